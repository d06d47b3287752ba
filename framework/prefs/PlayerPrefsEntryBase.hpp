// PlayerPrefsEntryBase<TValue>: one key of the persistent key-value store bound to one value type.
#pragma once
#include <string>
#include <utility>
#include "engine/prefs/PlayerPrefsStore.hpp"

namespace Vorland::Tessel::Common::PlayerPrefsUtils {

// The read and write operations of an entry type (framework-internal).
template <class TValue>
using PlayerPrefsGetter = TValue (*)(const std::string& key);
template <class TValue>
using PlayerPrefsSetter = void (*)(const std::string& key, const TValue& value);

// An entry keeps no copy of the value: every read and write is one call on the active store
// (engine PlayerPrefsStore), so two entries with the same key see each other's writes at once.
// Reading never creates the key; writing any value, the missing-key value too, creates it.
// Failures of the store (KeyValueStoreException) reach the caller unchanged. Main thread only.
template <class TValue>
class PlayerPrefsEntryBase {
public:
    const std::string& Key() const { return key_; }
    // Whether the store holds any value under Key.
    bool HasValue() const { return Engine::PlayerPrefsStore::Get().HasKey(key_); }
    // The stored value, or the type's missing-key value.
    TValue Value() const { return _getter(key_); }
    void SetValue(const TValue& value) const { _setter(key_, value); }
    // Removes Key and its value; HasValue is false afterwards.
    void Delete() const { Engine::PlayerPrefsStore::Get().DeleteKey(key_); }

protected:
    PlayerPrefsEntryBase(std::string key, PlayerPrefsGetter<TValue> getter, PlayerPrefsSetter<TValue> setter)
        : key_(std::move(key)), _getter(getter), _setter(setter) {}
    ~PlayerPrefsEntryBase() = default;

private:
    const std::string key_;
    const PlayerPrefsGetter<TValue> _getter;
    const PlayerPrefsSetter<TValue> _setter;
};

}  // namespace Vorland::Tessel::Common::PlayerPrefsUtils
