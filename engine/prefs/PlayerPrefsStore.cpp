// PlayerPrefsStore: the active store and its in-memory fallback.
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/prefs/MemoryKeyValueStore.hpp"

namespace Vorland::Engine {

// A static inside the function is created at the first call, so the slot is ready even for a
// caller that runs during static initialisation.
std::shared_ptr<IKeyValueStore>& PlayerPrefsStore::Slot() {
    static std::shared_ptr<IKeyValueStore> store;
    return store;
}

bool& PlayerPrefsStore::Configured() {
    static bool configured = false;
    return configured;
}

IKeyValueStore& PlayerPrefsStore::Get() {
    auto& s = Slot();
    // The fallback leaves Configured() untouched, so IsConfigured() still answers false.
    if (!s) s = std::make_shared<MemoryKeyValueStore>();
    return *s;
}

void PlayerPrefsStore::Set(std::shared_ptr<IKeyValueStore> store) {
    // Tested before the move below, which empties the pointer.
    Configured() = store != nullptr;
    Slot() = std::move(store);
}

bool PlayerPrefsStore::IsConfigured() { return Configured(); }

}  // namespace Vorland::Engine
