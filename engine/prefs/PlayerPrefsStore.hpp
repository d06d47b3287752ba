// PlayerPrefsStore: the process-wide holder of the active key-value store that preferences use.
#pragma once
#include <memory>
#include "engine/prefs/IKeyValueStore.hpp"

namespace Vorland::Engine {

// The program configures the persistent store once at start-up (Set); until then, or after
// Set(nullptr), Get() gives a fresh in-memory store, so tests and tools need no disk.
// The store outlives runtimes: it is process state, not per-run state. Main thread only.
class PlayerPrefsStore {
public:
    // The configured store, or the in-memory default. The reference stays valid until the next Set.
    static IKeyValueStore& Get();
    // Makes this store the active one; nullptr drops it (Get() then creates an empty in-memory store).
    static void Set(std::shared_ptr<IKeyValueStore> store);
    // True when a store was given through Set.
    static bool IsConfigured();

private:
    static std::shared_ptr<IKeyValueStore>& Slot();
    static bool& Configured();
};

}  // namespace Vorland::Engine
