// PlayerPrefsGateway: the level-progress entries on the framework's persistent keys.
#include "framework/prefs/PlayerPrefsGateway.hpp"
#include <mutex>
#include <stdexcept>
#include "framework/modules/Constants.hpp"

namespace Vorland::Tessel::Common::Core {

namespace {
// The framework's own prefix: its keys minus the value's name.
std::string DefaultPrefix() {
    // The constant ends with the value's name, so cutting that many characters leaves the prefix:
    // 47 characters minus the 24 of "LastSuccessfulLevelIndex" leave the 23 of
    // "Vorland.Tessel.Common__".
    const std::string key = Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex;
    return key.substr(0, key.size() - std::string_view("LastSuccessfulLevelIndex").size());
}

// The lock guards both fields, since the prefix may change only while fixed is false.
struct PrefixChoice {
    std::mutex lock;
    std::string prefix = DefaultPrefix();
    bool fixed = false;  // the entries exist
};
PrefixChoice& Choice() {
    // Built on the first call, so it is ready even when another file's static initializer asks for
    // it.
    static PrefixChoice choice;
    return choice;
}

// With the framework's prefix the keys are exactly its constants.
std::string Key(const std::string& prefix, const char* constant, std::string_view name) {
    // A game prefix such as "MyGame_" gives "MyGame_LastSuccessfulLevelIndex".
    return prefix == DefaultPrefix() ? std::string(constant) : prefix + std::string(name);
}

struct LevelManagementEntries {
    explicit LevelManagementEntries(const std::string& prefix)
        : lastSuccessfulLevelIndex{Key(prefix, Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex, "LastSuccessfulLevelIndex")},
          didCompleteAtLeastOnce{Key(prefix, Constants::PlayerPrefsKeys::DidCompleteAtLeastOnce, "DidCompleteAtLeastOnce")},
          lastSuccessfulVirtualLevelIndex{
              Key(prefix, Constants::PlayerPrefsKeys::LastSuccessfulVirtualLevelIndex, "LastSuccessfulVirtualLevelIndex")} {}
    PlayerPrefsUtils::PlayerPrefsEntryInt lastSuccessfulLevelIndex;
    PlayerPrefsUtils::PlayerPrefsEntryBool didCompleteAtLeastOnce;
    PlayerPrefsUtils::PlayerPrefsEntryInt lastSuccessfulVirtualLevelIndex;
};
const LevelManagementEntries& Entries() {
    // The initializer runs once, and threads arriving meanwhile wait for it. All three accessors
    // therefore return references into the same object.
    static const LevelManagementEntries entries = [] {
        PrefixChoice& c = Choice();
        std::lock_guard hold(c.lock);
        // Set under the lock that UseKeyPrefix takes, so another prefix either arrives before the
        // keys are built or is refused.
        c.fixed = true;
        return LevelManagementEntries(c.prefix);
    }();
    return entries;
}
}  // namespace

const PlayerPrefsUtils::PlayerPrefsEntryInt& PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex() {
    return Entries().lastSuccessfulLevelIndex;
}
const PlayerPrefsUtils::PlayerPrefsEntryBool& PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce() {
    return Entries().didCompleteAtLeastOnce;
}
const PlayerPrefsUtils::PlayerPrefsEntryInt& PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex() {
    return Entries().lastSuccessfulVirtualLevelIndex;
}

void PlayerPrefsGateway::LevelManagement::UseKeyPrefix(std::string_view prefix) {
    if (prefix.empty() || prefix.size() > 200) throw std::invalid_argument("The progress key prefix must be 1 to 200 bytes long");
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 and count as a
    // control character, but as unsigned it is 195 and passes.
    for (const char ch : prefix)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            throw std::invalid_argument("The progress key prefix must not hold control characters");
    PrefixChoice& c = Choice();
    std::lock_guard hold(c.lock);
    // Tested before fixed, so repeating the current choice stays allowed after the entries exist.
    if (c.prefix == prefix) return;
    if (c.fixed)
        throw std::logic_error("The progress keys already start with \"" + c.prefix + "\" in this run; \"" + std::string(prefix) +
                               "\" must be chosen before the level progress is first used");
    c.prefix = std::string(prefix);
}

std::string PlayerPrefsGateway::LevelManagement::KeyPrefix() {
    PrefixChoice& c = Choice();
    // Reading the prefix does not fix it; the returned copy is made while the lock is held.
    std::lock_guard hold(c.lock);
    return c.prefix;
}

}  // namespace Vorland::Tessel::Common::Core
