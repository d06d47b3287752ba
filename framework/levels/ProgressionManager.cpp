// ProgressionManager: the completion report, its guards and the progress entries it writes.
#include "framework/levels/ProgressionManager.hpp"
#include <algorithm>
#include <fmt/format.h>
#include "engine/app/Log.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/RunLocal.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/prefs/PlayerPrefsGateway.hpp"

namespace Vorland::Tessel::Common::LevelManagement {

using Core::PlayerPrefsGateway;

namespace {
// The manager whose second pass subscribed in the run being hosted; the bus listener (on that
// run's bus) forwards to it while it is live. One per run (RunLocal), like the bus's lists.
struct SubscriberSlot {
    Engine::Ref<ProgressionManager> manager;
};
// Returned by reference so that InitSecondPass can replace the manager held for this run.
Engine::Ref<ProgressionManager>& Subscriber() { return Engine::RunLocal<SubscriberSlot>::Get().manager; }

// False whenever the application is not running, so the default in HandleLevelComplete then keeps
// the safety checks on.
bool IsEditor() { return Engine::Application::running() && Engine::Application::isEditor(); }
}  // namespace

bool ProgressionManager::HasAnyProgressionData() {
    // Tests whether an entry exists, not what it holds: a stored index 0 counts as progress. A
    // stored virtual index alone does not.
    return PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().HasValue() ||
           PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().HasValue();
}

void ProgressionManager::Init() { LevelServiceLocator::Instance().RegisterActiveProgressionManager(this); }

void ProgressionManager::InitSecondPass() {
    using Bus = EventBus::EventBus<Events::LevelLoadCompletedEvent>;
    // Built from a static function, so each manager's second pass makes an equal listener, which
    // the search below relies on to find an earlier registration.
    const Bus::Listener listener(&ProgressionManager::ForwardLevelLoadComplete);
    // Set even when the listener is already on the bus, so the latest manager to run its second
    // pass takes over the events.
    Subscriber() = Engine::Ref<ProgressionManager>(this);
    const auto& listeners = Bus::Listeners();
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) Bus::AddListener(listener);
}

void ProgressionManager::ForwardLevelLoadComplete(Engine::Object* sender, const Events::LevelLoadCompletedEvent& e) {
    // With no manager in the slot, or a destroyed one, the event is dropped.
    if (ProgressionManager* manager = Subscriber().get()) manager->OnLevelLoadComplete(sender, e);
}

void ProgressionManager::OnLevelLoadComplete(Engine::Object* /*sender*/, const Events::LevelLoadCompletedEvent& /*e*/) {
    didHandleCompleteForCurrentLevel_ = false;
}

void ProgressionManager::HandleLevelComplete(bool isSuccess, int32_t score, std::optional<int32_t> levelIndexOverride,
                                             std::optional<int32_t> virtualLevelIndexOverride, std::optional<bool> canPerformSafetyChecks,
                                             bool canSetDidHandleCompleteForCurrentLevel, bool canSetLastSuccessfulLevelIndex,
                                             bool canSetLastSuccessfulVirtualLevelIndex, bool canSetDidCompleteAtLeastOnce,
                                             bool canSetWasLatestCompleteASuccess) {
    // Both services are needed whatever the report; resolved first so a missing one changes nothing.
    const LevelServiceLocator& locator = LevelServiceLocator::Instance();
    const Loaders::ILevelLoader& loader = locator.ActiveLoader();
    const Databases::ILevelDatabase& database = locator.ActiveDatabase();

    // An explicit value wins over the environment: true turns the checks on in the editor too.
    const bool safetyChecks = canPerformSafetyChecks.has_value() ? *canPerformSafetyChecks : !IsEditor();
    if (safetyChecks) {
        if (!loader.HasFirstLevelOfTheSessionLoaded()) {
            Engine::Log::Error("ProgressionManager: Cannot handle level complete, no levels are loaded yet!");
            return;
        }
        // Looks at the loaded level only, before the overrides are read: once that level is
        // handled, a report for another level is refused as well.
        if (didHandleCompleteForCurrentLevel_) {
            Engine::Log::Warning(
                fmt::format("{0}: Complete of level {1} already handled! Ignoring.", "ProgressionManager", loader.CurrentLevelIndex()));
            return;
        }
    }

    // Comes after the guards, so a refused report leaves the latest outcome as it was.
    if (canSetWasLatestCompleteASuccess) wasLatestCompleteASuccess_ = isSuccess;
    // The two overrides are independent. With the loader at index 2 and virtual index 7,
    // overriding only the level with 4 reports 4 and 7.
    const int32_t levelIndex = levelIndexOverride.value_or(loader.CurrentLevelIndex());
    const int32_t virtualLevelIndex = virtualLevelIndexOverride.value_or(loader.VirtualCurrentLevelIndex());
    // A report for a level other than the loaded one leaves the loaded level open for its own
    // report.
    if (canSetDidHandleCompleteForCurrentLevel && levelIndex == loader.CurrentLevelIndex()) didHandleCompleteForCurrentLevel_ = true;

    // A failure writes no progress entry but still reaches the event below.
    if (isSuccess) {
        // The keys of one win commit together: a crash can never leave half a win in the store.
        Engine::IKeyValueStore::Batch batch(Engine::PlayerPrefsStore::Get());
        if (canSetLastSuccessfulLevelIndex) PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().SetValue(levelIndex);
        if (canSetLastSuccessfulVirtualLevelIndex)
            PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex().SetValue(virtualLevelIndex);
        // Only the last database index counts: with 5 levels, a win at index 4 stores true, while
        // one at index 3 leaves the entry untouched.
        if (canSetDidCompleteAtLeastOnce && levelIndex == database.LevelCount() - 1)
            PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
        // Committed before the event is emitted, so its listeners run after the win has been
        // written.
        batch.Commit();
    }

    EventBus::EventBus<Events::LevelCompletedEvent>::Emit(this, Events::LevelCompletedEvent(levelIndex, virtualLevelIndex, isSuccess, score));
}

// The part after the last dot has to stay the simple class name, because RuntimeTypeName cuts it
// out there in Emscripten builds.
VORLAND_REGISTER_TYPE(Engine::RegisterType<ProgressionManager>("Vorland.Tessel.Common.LevelManagement.ProgressionManager"));

}  // namespace Vorland::Tessel::Common::LevelManagement
