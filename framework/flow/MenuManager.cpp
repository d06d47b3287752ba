// MenuManager: registration, initial menu and the open/close protocol.
#include "framework/flow/MenuManager.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "framework/flow/LiveRegistration.hpp"
#include "framework/modules/TesselCommonException.hpp"

namespace Vorland::Tessel::Common::MenuManagement {

using Vorland::Engine::Ref;
using Vorland::Tessel::Common::Core::TesselCommonException;

Ref<MenuManager> MenuManager::Instance() {
    // An empty search result is stored too, so later calls search again until a manager turns up.
    if (IsLiveRegistration(InstanceSlot())) return InstanceSlot();
    InstanceSlot() = FindLoadedComponent<MenuManager>();
    return InstanceSlot();
}

void MenuManager::OnCreate() {
    // Instance() may have registered this very manager before its OnCreate ran; without the
    // identity test it would then destroy itself.
    if (IsLiveRegistration(InstanceSlot()) && InstanceSlot().get() != this) {
        Object::Destroy(this);
        return;
    }
    InstanceSlot() = Ref<MenuManager>(this);
    Initialise();
}

void MenuManager::Initialise() {
    for (size_t i = 0; i < menus.size(); ++i) {
        menus[i]->sceneObject().SetActive(false);
        // With three menus and index 1, menu 1 is hidden and opened before menu 2 is hidden.
        if (hasInitialMenu && static_cast<size_t>(initialMenuIndex) == i && initialMenuIndex >= 0) InternalOpen(menus[i]);
    }
}

void MenuManager::OpenMenu(const Ref<Menu<>>& menu) {
    if (!menu)
        throw TesselCommonException("MenuManager: Cannot open a menu that does not exist" +
                                    std::string(menu.IsEmpty() ? "." : " any more (it has been destroyed)."));
    if (!EngineEquals(menu, _activeMenu)) InternalOpen(menu);
}

void MenuManager::CloseMenu(const Ref<Menu<>>& /*menu*/) { InternalClose(); }

void MenuManager::InternalOpen(const Ref<Menu<>>& menu) {
    // A destroyed menu tests false here, which skips InternalClose and its exception; the new menu
    // simply replaces it.
    if (_activeMenu) InternalClose();
    // Set before activation, so code run by SetActive or OnOpen already sees this menu as the
    // showing one.
    _activeMenu = menu;
    menu->sceneObject().SetActive(true);
    menu->OnOpen();
}

void MenuManager::InternalClose() {
    if (!_activeMenu) throw TesselCommonException("MenuManager: Cannot close a menu, no menu is showing.");
    Ref<Menu<>> closing = _activeMenu;
    closing->sceneObject().SetActive(false);
    closing->OnClose();
    // activeMenu() still names the closing menu during OnClose; the comparison keeps a different
    // menu that became active meanwhile.
    if (_activeMenu == closing) _activeMenu.reset();
}

// The index range ignores the list's length: 5 with three menus is within it, yet Initialise opens
// nothing.
VORLAND_REGISTER_TYPE(Vorland::Engine::RegisterType<MenuManager>("Vorland.Tessel.Common.MenuManagement.MenuManager")
                          .Field("menus", &MenuManager::menus)
                          .Field("hasInitialMenu", &MenuManager::hasInitialMenu)
                          .Field("initialMenuIndex", &MenuManager::initialMenuIndex, Engine::Between(0, 10000)));

}  // namespace Vorland::Tessel::Common::MenuManagement
