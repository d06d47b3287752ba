// Menu<>: the abstract menu that the manager shows and hides, whatever its concrete type.
#pragma once
#include "engine/core/Component.hpp"

namespace Vorland::Tessel::Common::MenuManagement {

// `Menu<>` is the abstract menu; `Menu<T>` (Menu.hpp) is the per-type singleton menu deriving
// from it. One name for both, told apart by the type argument.
template <class T = void>
class Menu;

template <>
class Menu<void> : public Vorland::Engine::Behaviour {
public:
    // Called after the manager has activated this menu's scene object.
    virtual void OnOpen() = 0;
    // Called after the manager has deactivated this menu's scene object.
    virtual void OnClose() = 0;
};

}  // namespace Vorland::Tessel::Common::MenuManagement
