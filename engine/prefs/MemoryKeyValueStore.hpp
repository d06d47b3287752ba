// MemoryKeyValueStore: a key-value store that lives in memory only (tests, and the default store).
#pragma once
#include <map>
#include <string>
#include <variant>
#include "engine/prefs/IKeyValueStore.hpp"

namespace Vorland::Engine {

// All three kinds share one map through Read and Write, so a key holds a single value: writing "x"
// as an integer and then as a float leaves only the float.
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    bool HasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values_.clear(); }
    size_t size() const { return values_.size(); }

protected:
    std::optional<int32_t> ReadInt(std::string_view key) override { return Read<int32_t>(key); }
    std::optional<float> ReadFloat(std::string_view key) override { return Read<float>(key); }
    std::optional<std::string> ReadString(std::string_view key) override { return Read<std::string>(key); }
    void WriteInt(std::string_view key, int32_t value) override { Write(key, value); }
    void WriteFloat(std::string_view key, float value) override { Write(key, value); }
    // The text is copied into a std::string because a view does not own its bytes, while the map
    // must keep them.
    void WriteString(std::string_view key, std::string_view value) override { Write(key, std::string(value)); }
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() noexcept override;

private:
    using Value = std::variant<int32_t, float, std::string>;
    template <class T>
    std::optional<T> Read(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        // A value stored under another kind reads as missing and is not converted: an integer 3
        // asked for as a float gives nullopt, though HasKey is true.
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }
    void Write(std::string_view key, Value v);

    using Map = std::map<std::string, Value, std::less<>>;
    // std::less<> lets find take a string_view directly, without building a std::string for each
    // lookup.
    Map values_;
    // The values when the outermost batch began, restored when it is dropped.
    Map beforeBatch_;
    int batchDepth_ = 0;
};

}  // namespace Vorland::Engine
