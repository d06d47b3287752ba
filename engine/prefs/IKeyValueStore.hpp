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
// store: on disk, surviving a crash of the process), or, inside a Batch, when the batch commits.
// A failure of the store throws KeyValueStoreException and leaves the stored values as they were.
//
// Main thread only; no instance is shared between threads.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    // Groups the writes and deletes made while it lives into one commit: Commit() makes them
    // durable together; a batch that ends without Commit (an exception on the way) drops them, so
    // the store holds either all of them or none. Reads inside a batch see its writes. Batches
    // nest: an inner batch joins the outermost one, which alone commits or drops them all.
    class Batch {
    public:
        explicit Batch(IKeyValueStore& store) : store_(&store) { store_->BeginBatch(); }
        ~Batch() {
            if (store_) store_->RollbackBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Throws KeyValueStoreException when the commit fails; the batch's writes are then dropped.
        // A second Commit does nothing.
        void Commit() {
            IKeyValueStore* store = store_;
            store_ = nullptr;
            if (store) store->CommitBatch();
        }

    private:
        IKeyValueStore* store_;
    };

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return ReadInt(key).value_or(defaultValue); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) { return ReadFloat(key).value_or(defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        auto v = ReadString(key);
        return v ? std::move(*v) : std::string(defaultValue);
    }
    void SetInt(std::string_view key, int32_t value) { WriteInt(key, value); }
    void SetFloat(std::string_view key, float value) { WriteFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) { WriteString(key, value); }

    // The stored value when the key holds one of this kind (no default is applied).
    std::optional<int32_t> TryGetInt(std::string_view key) { return ReadInt(key); }
    std::optional<float> TryGetFloat(std::string_view key) { return ReadFloat(key); }
    std::optional<std::string> TryGetString(std::string_view key) { return ReadString(key); }

    // True when the key holds a value of any kind.
    virtual bool HasKey(std::string_view key) = 0;
    // Removes the key and its value; a missing key is no error.
    virtual void DeleteKey(std::string_view key) = 0;
    // Removes every key.
    virtual void DeleteAll() = 0;
    // Folds what the store has written into its main file and gives back the space of its log,
    // at a quiet moment (a level's end, the end of a run). Every write is durable without it.
    virtual void Compact() {}

protected:
    // The stored value when the key holds one of this kind, otherwise nothing.
    virtual std::optional<int32_t> ReadInt(std::string_view key) = 0;
    virtual std::optional<float> ReadFloat(std::string_view key) = 0;
    virtual std::optional<std::string> ReadString(std::string_view key) = 0;
    virtual void WriteInt(std::string_view key, int32_t value) = 0;
    virtual void WriteFloat(std::string_view key, float value) = 0;
    virtual void WriteString(std::string_view key, std::string_view value) = 0;
    // The batch operations (see Batch). Rollback is called only for an uncommitted batch and must
    // not throw; a failed commit has dropped the batch's writes before it throws. A store that
    // keeps these as they are commits each write on its own.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}
    virtual void RollbackBatch() noexcept {}
};

}  // namespace Vorland::Engine
