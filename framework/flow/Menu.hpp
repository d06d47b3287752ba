// Menu<T>: a per-type singleton menu, opened and closed through its type without holding a reference to it.
#pragma once
#include <string>
#include "engine/core/RunLocal.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventList.hpp"
#include "framework/flow/LiveRegistration.hpp"
#include "framework/flow/MenuBase.hpp"
#include "framework/flow/MenuManager.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::MenuManagement {

// A menu type X derives from Menu<X>. Its scene object always carries a canvas (added at creation
// when the designer data has none). The registration (one per T and run) outlives
// scenes: a destroyed menu counts as absent and is never dereferenced, and so does one whose
// destruction is already scheduled for the end of the frame, so that the menus of a level that
// replaces another within one frame take over at once. A second live menu of the same type
// destroys its own menu component (its scene object and canvas stay).
template <class T>
class Menu : public Menu<> {
public:
    // Raised with this menu after it has been opened or closed; designers bind entries in the
    // editor, code adds listeners (removed again when the menu is destroyed).
    Vorland::Engine::EventListT<T*> OpenEvent;
    Vorland::Engine::EventListT<T*> CloseEvent;

    // The menu of type T: the registered one, else the first found in the loaded scenes (inactive
    // objects included, so menus the manager hid before their creation are found). May be empty.
    static Vorland::Engine::Ref<T> Instance() {
        if (IsLiveRegistration(InstanceSlot())) return InstanceSlot();
        InstanceSlot() = FindLoadedComponent<T>();
        return InstanceSlot();
    }

    // Asks the scene's manager to open this type's menu. Raises TesselCommonException, with
    // nothing opened or closed, when there is no manager or no menu of this type.
    static void Open() {
        Vorland::Engine::Ref<MenuManager> manager = MenuManager::Instance();
        if (!manager)
            throw Core::TesselCommonException(Name() + ": Cannot open the menu, there is no MenuManager in the loaded scenes.");
        Vorland::Engine::Ref<T> menu = Instance();
        if (!menu) throw Core::TesselCommonException(Name() + ": Cannot open the menu, there is no " + Name() + " in the loaded scenes.");
        manager->OpenMenu(menu);
    }

    // Asks the scene's manager to close the showing menu; does nothing without a manager. With no
    // menu showing the manager raises TesselCommonException.
    static void Close() {
        Vorland::Engine::Ref<MenuManager> manager = MenuManager::Instance();
        if (!manager) return;
        manager->CloseMenu(Instance());
    }

    void OnOpen() override { OpenEvent.Invoke(static_cast<T*>(this)); }
    void OnClose() override { CloseEvent.Invoke(static_cast<T*>(this)); }

protected:
    Menu() = default;

    void OnCreate() override {
        if (!this->template GetComponent<Vorland::Engine::Canvas>()) this->sceneObject().template AddComponent<Vorland::Engine::Canvas>();
        if (IsLiveRegistration(InstanceSlot()) && static_cast<Menu*>(InstanceSlot().get()) != this) {
            Vorland::Engine::Object::Destroy(this);
            return;
        }
        InstanceSlot() = Vorland::Engine::Ref<T>(static_cast<T*>(this));
    }

    void OnDestroyed() override {
        OpenEvent.RemoveAllListeners();
        CloseEvent.RemoveAllListeners();
    }

private:
    static std::string Name() { return Utility::Utils::GetFormattedName<T>(); }

    // The registration, one per run (RunLocal).
    struct Registration {
        Vorland::Engine::Ref<T> instance;
    };
    static Vorland::Engine::Ref<T>& InstanceSlot() { return Vorland::Engine::RunLocal<Registration>::Get().instance; }
};

// The designer fields every menu has, for a concrete menu's registration:
//   VORLAND_REGISTER_TYPE(WithMenuFields(Engine::RegisterType<WinCanvas>("Vorland.Game.WinCanvas")).Field(...));
// Data gives "OpenEvent" and "CloseEvent" as event lists whose operations take the menu or nothing.
template <class T>
Vorland::Engine::TypeBuilder<T> WithMenuFields(Vorland::Engine::TypeBuilder<T> builder) {
    builder.Field("OpenEvent", &Menu<T>::OpenEvent).Field("CloseEvent", &Menu<T>::CloseEvent);
    return builder;
}

}  // namespace Vorland::Tessel::Common::MenuManagement
