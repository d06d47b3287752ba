// IKeyValueStore: the persistent key-value store of integers, floats and strings under text keys.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vorland::Engine {

// A stored value keeps the kind it was written with: reading it as another kind returns the
// default (an integer key read as a float gives the float default, not a conversion). Writing a
// key of another kind replaces the old value and its kind. HasKey and DeleteKey see every kind.
//
// Reads never create a key. Every write is complete when the call returns (for the persistent
// store: on disk, surviving a crash of the process). A failure of the store throws
// KeyValueStoreException and leaves the stored values as they were.
//
// Main thread only; no instance is shared between threads.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return ReadInt(key).value_or(defaultValue); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) { return ReadFloat(key).value_or(defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        auto v = ReadString(key);
        return v ? std::move(*v) : std::string(defaultValue);
    }
    void SetInt(std::string_view key, int32_t value) { WriteInt(key, value); }
    void SetFloat(std::string_view key, float value) { WriteFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) { WriteString(key, value); }

    // True when the key holds a value of any kind.
    virtual bool HasKey(std::string_view key) = 0;
    // Removes the key and its value; a missing key is no error.
    virtual void DeleteKey(std::string_view key) = 0;
    // Removes every key.
    virtual void DeleteAll() = 0;

protected:
    // The stored value when the key holds one of this kind, otherwise nothing.
    virtual std::optional<int32_t> ReadInt(std::string_view key) = 0;
    virtual std::optional<float> ReadFloat(std::string_view key) = 0;
    virtual std::optional<std::string> ReadString(std::string_view key) = 0;
    virtual void WriteInt(std::string_view key, int32_t value) = 0;
    virtual void WriteFloat(std::string_view key, float value) = 0;
    virtual void WriteString(std::string_view key, std::string_view value) = 0;
};

}  // namespace Vorland::Engine
