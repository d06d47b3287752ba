// The four concrete preference entries: integer, float, string and boolean (stored as the integer 1 or 0).
#pragma once
#include <cstdint>
#include <string>
#include "framework/prefs/PlayerPrefsEntryBase.hpp"

namespace Vorland::Tessel::Common::PlayerPrefsUtils {

// Missing key: 0.
class PlayerPrefsEntryInt final : public PlayerPrefsEntryBase<int32_t> {
public:
    explicit PlayerPrefsEntryInt(std::string key);
};

// Missing key: 0.0.
class PlayerPrefsEntryFloat final : public PlayerPrefsEntryBase<float> {
public:
    explicit PlayerPrefsEntryFloat(std::string key);
};

// Missing key: "".
class PlayerPrefsEntryString final : public PlayerPrefsEntryBase<std::string> {
public:
    explicit PlayerPrefsEntryString(std::string key);
};

// Stored as an integer under its key: true reads any non-zero integer; writes store 1 or 0. An
// integer entry with the same key sees the same number. Missing key: false.
class PlayerPrefsEntryBool final : public PlayerPrefsEntryBase<bool> {
public:
    explicit PlayerPrefsEntryBool(std::string key);

private:
    static bool GetBool(const std::string& key);
    static void SetBool(const std::string& key, const bool& value);
};

}  // namespace Vorland::Tessel::Common::PlayerPrefsUtils
