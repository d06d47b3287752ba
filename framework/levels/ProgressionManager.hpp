// ProgressionManager: records level results, guards against repeated reports and stores the player's progress.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include "engine/core/Object.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "framework/modules/SingletonModule.hpp"

namespace Vorland::Tessel::Common::LevelManagement {

// Registers with the LevelServiceLocator in the first bootstrap pass and listens to
// LevelLoadCompletedEvent from the second: every completed load reopens the level for a report.
// The stored progress entries (PlayerPrefsGateway::LevelManagement) are written here only.
class ProgressionManager final : public ModuleManagement::SingletonModule<ProgressionManager> {
public:
    static constexpr std::string_view TypeName = "ProgressionManager";
    static constexpr std::string_view MenuName = "Vorland/ProgressionManager";

    // The completion of the level now loaded has been handled; cleared by every completed load.
    bool DidHandleCompleteForCurrentLevel() const { return didHandleCompleteForCurrentLevel_; }
    // Outcome of the latest handled completion; never cleared.
    bool WasLatestCompleteASuccess() const { return wasLatestCompleteASuccess_; }

    // LastSuccessfulLevelIndex or DidCompleteAtLeastOnce holds a stored value.
    static bool HasAnyProgressionData();

    // Reports the end of the current level (or of the level given by the override). Without an
    // active loader or database in the locator it raises TesselCommonException before anything
    // changes. `canPerformSafetyChecks` without a value: on outside the editor, off inside it.
    void HandleLevelComplete(bool isSuccess, int32_t score = 0, std::optional<int32_t> levelIndexOverride = std::nullopt,
                             std::optional<int32_t> virtualLevelIndexOverride = std::nullopt,
                             std::optional<bool> canPerformSafetyChecks = std::nullopt, bool canSetDidHandleCompleteForCurrentLevel = true,
                             bool canSetLastSuccessfulLevelIndex = true, bool canSetLastSuccessfulVirtualLevelIndex = true,
                             bool canSetDidCompleteAtLeastOnce = true, bool canSetWasLatestCompleteASuccess = true);

protected:
    void Init() override;
    void InitSecondPass() override;

private:
    void OnLevelLoadComplete(Engine::Object* sender, const Events::LevelLoadCompletedEvent& e);
    // The bus listener: forwards to the subscribed manager while it is live. The bus's lists
    // outlive runs and modules, so it binds no module directly and is registered once per process.
    static void ForwardLevelLoadComplete(Engine::Object* sender, const Events::LevelLoadCompletedEvent& e);

    bool didHandleCompleteForCurrentLevel_ = false;
    bool wasLatestCompleteASuccess_ = false;
};

}  // namespace Vorland::Tessel::Common::LevelManagement
