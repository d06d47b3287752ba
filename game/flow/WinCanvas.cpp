// The start, win and fail menus and their buttons.
#include "game/flow/WinCanvas.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/core/Bus.hpp"
#include "game/events/GameEvents.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/settings/PauseMenu.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;
using Vorland::Tessel::Common::MenuManagement::Menu;

// MainCanvas polls for the first tap and then hands over to GameCanvas and the movement controls.
// The win and fail menus wait for a button instead, listening only while active, and pass the
// choice to the active level loader.
VORLAND_REGISTER_TYPE(RegisterType<MainCanvas>("Vorland.Game.MainCanvas").Field("moveCanvas", &MainCanvas::moveCanvas));
VORLAND_REGISTER_TYPE(RegisterType<WinCanvas>("Vorland.Game.WinCanvas").Field("nextLevelButton", &WinCanvas::nextLevelButton));
VORLAND_REGISTER_TYPE(RegisterType<DieCanvas>("Vorland.Game.DieCanvas").Field("tryAgainButton", &DieCanvas::tryAgainButton));

void MainCanvas::OnFirstFrame() { moveCanvas->SetActive(false); }

void MainCanvas::OnFrame() {
    if (!StartTapThisFrame()) return;
    // Copied before Open(), so that nothing after that call reads a member of this menu, which the
    // opening may have closed.
    Ref<SceneObject> controls = moveCanvas;
    Menu<GameCanvas>::Open();
    if (controls) controls->SetActive(true);
}

void WinCanvas::OnActivate() {
    Menu<WinCanvas>::OnActivate();
    Ref<WinCanvas> self(this);
    // The listener holds a handle, not a raw this, so a click arriving after the menu is gone does
    // nothing.
    listenerId_ = nextLevelButton->onClick.AddListener([self] {
        if (self) self->OnNextLevelButtonClicked();
    });
}

void WinCanvas::OnDeactivate() {
    Menu<WinCanvas>::OnDeactivate();
    // During scene teardown the button may be destroyed before the menu, hence the test.
    if (nextLevelButton) nextLevelButton->onClick.RemoveListener(listenerId_);
}

void WinCanvas::OnNextLevelButtonClicked() {
    // Published first, while the won level has not yet been told to make way for the next.
    Publish(this, NextLevelButtonClickedEvent{});
    LM::LevelServiceLocator::Instance().ActiveLoader().LoadNextLevel();
}

void DieCanvas::OnActivate() {
    Menu<DieCanvas>::OnActivate();
    Ref<DieCanvas> self(this);
    listenerId_ = tryAgainButton->onClick.AddListener([self] {
        if (self) self->OnTryAgainButtonClicked();
    });
}

void DieCanvas::OnDeactivate() {
    Menu<DieCanvas>::OnDeactivate();
    if (tryAgainButton) tryAgainButton->onClick.RemoveListener(listenerId_);
}

void DieCanvas::OnTryAgainButtonClicked() { LM::LevelServiceLocator::Instance().ActiveLoader().ReloadCurrentLevel(); }

}  // namespace Vorland::Game
