// The level flow states: first tap, win detection, and recording the win.
#include "game/flow/LevelStates.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "framework/flow/StateMachine.hpp"
#include "framework/levels/LevelStartEvent.hpp"
#include "framework/levels/ProgressionManager.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/core/Bus.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/player/Player.hpp"
#include "game/settings/PauseMenu.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;

VORLAND_REGISTER_TYPE(RegisterType<EntryState>("Vorland.Game.EntryState"));
VORLAND_REGISTER_TYPE(RegisterType<GameplayState>("Vorland.Game.GameplayState").Field("foodParent", &GameplayState::foodParent));
VORLAND_REGISTER_TYPE(RegisterType<FinishState>("Vorland.Game.FinishState"));

bool StartTapThisFrame() {
    // A tap that opened or closed the pause menu is not the first tap of the level.
    if (!Input::GetPrimaryPointerDown() || PauseMenu::TakesPointer()) return false;
    try {
        const auto* loader = LM::LevelServiceLocator::Instance().TryActiveLoader();
        return !(loader && loader->IsLoading());
    } catch (const Vorland::Tessel::Common::Core::TesselCommonException&) {
        return true;  // a scene without level management (a demo, a test) has no load to wait for
    }
}

void EntryState::OnFrame() {
    if (StartTapThisFrame()) StateMachine->TransitionToNextState();
}

void GameplayState::OnEnter() { Publish(this, Vorland::Tessel::Common::LevelStartEvent::CurrentLevel()); }

void GameplayState::OnFrame() {
    if (foodParent->transform().childCount() == 0 && !_isWin) {
        _isWin = true;
        StateMachine->TransitionToNextState();
    }
}

void FinishState::OnEnter() {
    // The food still carried at the last bite is paid as a sale would pay it, as the level is
    // won: its value reaches the balance as one pickup from the character (the display flies its
    // bills to the counter before the summary), so the last load is never lost.
    if (auto* player = Services().Get<SceneManager>().FindObjectOfType<Player>(false)) {
        const int32_t load = player->TakeLoad();
        if (load > 0) Publish(player, DollarCollectedEvent(load));
    }
    LM::LevelServiceLocator::Instance().ActiveProgressionManager().HandleLevelComplete(true);
    Vorland::Tessel::Common::MenuManagement::Menu<WinCanvas>::Open();
}

}  // namespace Vorland::Game
