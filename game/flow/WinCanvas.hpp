// The level's menus: the start screen, the win screen and the (unused) fail screen.
#pragma once
#include "framework/modules/TypeName.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Button.hpp"
#include "framework/flow/Menu.hpp"

namespace Vorland::Game {

// Each menu passes itself to the Menu template, which gives it its own static Open(), as in
// Menu<WinCanvas>::Open(). Where a menu overrides OnActivate or OnDeactivate, it must call the
// template's version too, since the override replaces it.
class MainCanvas : public Vorland::Tessel::Common::MenuManagement::Menu<MainCanvas> {
public:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> moveCanvas;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

class WinCanvas : public Vorland::Tessel::Common::MenuManagement::Menu<WinCanvas> {
public:
    Vorland::Engine::Ref<Vorland::Engine::Button> nextLevelButton;
    void OnNextLevelButtonClicked();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    // The id from AddListener, renewed at each activation and needed to remove exactly that
    // listener on deactivation.
    int listenerId_ = 0;
};

class DieCanvas : public Vorland::Tessel::Common::MenuManagement::Menu<DieCanvas> {
public:
    Vorland::Engine::Ref<Vorland::Engine::Button> tryAgainButton;
    void OnTryAgainButtonClicked();

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    int listenerId_ = 0;
};

VORLAND_TYPE_NAME(MainCanvas)
VORLAND_TYPE_NAME(WinCanvas)
VORLAND_TYPE_NAME(DieCanvas)

}  // namespace Vorland::Game
