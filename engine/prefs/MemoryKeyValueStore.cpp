// MemoryKeyValueStore: writes and deletes on the in-memory map.
#include "engine/prefs/MemoryKeyValueStore.hpp"

namespace Vorland::Engine {

// A key that is absent is left alone without an error.
void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryKeyValueStore::Write(std::string_view key, Value v) {
    if (auto it = values_.find(key); it != values_.end()) it->second = std::move(v);
    else values_.emplace(std::string(key), std::move(v));
}

void MemoryKeyValueStore::BeginBatch() {
    // Only the outermost batch takes the copy; a nested one just raises the depth, so the values
    // saved stay those from before the first batch.
    if (batchDepth_++ == 0) beforeBatch_ = values_;
}

void MemoryKeyValueStore::CommitBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) beforeBatch_.clear();
}

void MemoryKeyValueStore::RollbackBatch() noexcept {
    if (batchDepth_ > 0 && --batchDepth_ == 0) {
        // Swapping allocates nothing, which suits a noexcept method.
        values_.swap(beforeBatch_);
        beforeBatch_.clear();
    }
}

}  // namespace Vorland::Engine
