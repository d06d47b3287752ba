// The concrete preference entries: one store call per read or write.
#include "framework/prefs/PlayerPrefsEntries.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"

namespace Vorland::Tessel::Common::PlayerPrefsUtils {

using Engine::PlayerPrefsStore;

namespace {
int32_t GetInt(const std::string& key) { return PlayerPrefsStore::Get().GetInt(key); }
void SetInt(const std::string& key, const int32_t& value) { PlayerPrefsStore::Get().SetInt(key, value); }
float GetFloat(const std::string& key) { return PlayerPrefsStore::Get().GetFloat(key); }
void SetFloat(const std::string& key, const float& value) { PlayerPrefsStore::Get().SetFloat(key, value); }
std::string GetString(const std::string& key) { return PlayerPrefsStore::Get().GetString(key); }
void SetString(const std::string& key, const std::string& value) { PlayerPrefsStore::Get().SetString(key, value); }
}  // namespace

PlayerPrefsEntryInt::PlayerPrefsEntryInt(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetInt, &SetInt) {}
PlayerPrefsEntryFloat::PlayerPrefsEntryFloat(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetFloat, &SetFloat) {}
PlayerPrefsEntryString::PlayerPrefsEntryString(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetString, &SetString) {}
PlayerPrefsEntryBool::PlayerPrefsEntryBool(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetBool, &SetBool) {}

bool PlayerPrefsEntryBool::GetBool(const std::string& key) { return PlayerPrefsStore::Get().GetInt(key) != 0; }
void PlayerPrefsEntryBool::SetBool(const std::string& key, const bool& value) { PlayerPrefsStore::Get().SetInt(key, value ? 1 : 0); }

}  // namespace Vorland::Tessel::Common::PlayerPrefsUtils
