// MenuManager: the scene's one manager of menus, showing at most one menu at a time.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/RunLocal.hpp"
#include "engine/core/Ref.hpp"
#include "framework/flow/MenuBase.hpp"

namespace Vorland::Tessel::Common::MenuManagement {

// At creation the manager registers itself (a second live manager destroys its own component
// instead), then deactivates every listed menu's scene object in order, opening the initial one
// when it comes up. Opening a menu first closes the showing one: the old menu's object is
// deactivated, its OnClose runs, the new menu's object is activated, its OnOpen runs.
//
// The registration (one per run) outlives scenes; a destroyed manager counts as absent, and so does
// one whose destruction is already scheduled for the end of the frame (a level replaced within one
// frame hands over to the next level's manager at once).
class MenuManager : public Vorland::Engine::Behaviour {
public:
    // Designer-set: the menus hidden at creation.
    std::vector<Vorland::Engine::Ref<Menu<>>> menus;
    // Designer-set: whether `menus[initialMenuIndex]` is opened at creation.
    bool hasInitialMenu = false;
    int32_t initialMenuIndex = 0;

    // The registered manager, or else the first one found in the loaded scenes (inactive objects
    // included); empty when there is none.
    static Vorland::Engine::Ref<MenuManager> Instance();

    // Opens `menu` unless it is the one showing. An empty or destroyed menu raises
    // TesselCommonException before anything changes.
    void OpenMenu(const Vorland::Engine::Ref<Menu<>>& menu);
    // Closes whatever menu is showing (the argument is not consulted). With no menu showing it
    // raises TesselCommonException and nothing changes.
    void CloseMenu(const Vorland::Engine::Ref<Menu<>>& menu);

    // The showing menu, or empty.
    const Vorland::Engine::Ref<Menu<>>& activeMenu() const { return _activeMenu; }

protected:
    void OnCreate() override;

private:
    void Initialise();
    void InternalOpen(const Vorland::Engine::Ref<Menu<>>& menu);
    void InternalClose();

    // The registration, one per run (RunLocal).
    struct Registration {
        Vorland::Engine::Ref<MenuManager> instance;
    };
    static Vorland::Engine::Ref<MenuManager>& InstanceSlot() { return Vorland::Engine::RunLocal<Registration>::Get().instance; }
    Vorland::Engine::Ref<Menu<>> _activeMenu;
};

}  // namespace Vorland::Tessel::Common::MenuManagement
