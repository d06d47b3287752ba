// The concrete preference entries: one store call per read or write.
#include "framework/prefs/PlayerPrefsEntries.hpp"
#include <set>
#include "engine/app/Log.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"

namespace Vorland::Tessel::Common::PlayerPrefsUtils {

using Engine::IKeyValueStore;
using Engine::PlayerPrefsStore;

namespace {

// A key that holds a value of another kind (text where an integer belongs, a float, a number
// too large for 32 bits) reads as the missing-key value; the warning says so before that value
// is used, once per key and store, so a value read every frame does not fill the log.
void WarnOtherKind(IKeyValueStore& store, const std::string& key, const char* kind, const char* missingValue) {
    if (!store.HasKey(key)) return;
    static const IKeyValueStore* warnedStore = nullptr;
    static std::set<std::string, std::less<>> warnedKeys;
    if (warnedStore != &store) {
        warnedStore = &store;
        warnedKeys.clear();
    }
    if (!warnedKeys.insert(key).second) return;
    Engine::Log::Warning("Preferences: the value stored under '" + key + "' is not " + kind + "; " + missingValue +
                         " is used instead (the next write replaces it).");
}

template <class T, class Read>
T ReadOrWarn(const std::string& key, Read read, const char* kind, const char* missingValue) {
    IKeyValueStore& store = PlayerPrefsStore::Get();
    if (std::optional<T> v = read(store)) return std::move(*v);
    WarnOtherKind(store, key, kind, missingValue);
    return T{};
}

int32_t GetInt(const std::string& key) {
    return ReadOrWarn<int32_t>(key, [&](IKeyValueStore& s) { return s.TryGetInt(key); }, "a 32-bit integer", "0");
}
void SetInt(const std::string& key, const int32_t& value) { PlayerPrefsStore::Get().SetInt(key, value); }
float GetFloat(const std::string& key) {
    return ReadOrWarn<float>(key, [&](IKeyValueStore& s) { return s.TryGetFloat(key); }, "a float", "0");
}
void SetFloat(const std::string& key, const float& value) { PlayerPrefsStore::Get().SetFloat(key, value); }
std::string GetString(const std::string& key) {
    return ReadOrWarn<std::string>(key, [&](IKeyValueStore& s) { return s.TryGetString(key); }, "a text", "the empty text");
}
void SetString(const std::string& key, const std::string& value) { PlayerPrefsStore::Get().SetString(key, value); }

}  // namespace

PlayerPrefsEntryInt::PlayerPrefsEntryInt(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetInt, &SetInt) {}
PlayerPrefsEntryFloat::PlayerPrefsEntryFloat(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetFloat, &SetFloat) {}
PlayerPrefsEntryString::PlayerPrefsEntryString(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetString, &SetString) {}
PlayerPrefsEntryBool::PlayerPrefsEntryBool(std::string key) : PlayerPrefsEntryBase(std::move(key), &GetBool, &SetBool) {}

bool PlayerPrefsEntryBool::GetBool(const std::string& key) { return GetInt(key) != 0; }
void PlayerPrefsEntryBool::SetBool(const std::string& key, const bool& value) { PlayerPrefsStore::Get().SetInt(key, value ? 1 : 0); }

}  // namespace Vorland::Tessel::Common::PlayerPrefsUtils
