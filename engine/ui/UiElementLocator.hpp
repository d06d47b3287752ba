// UiElementLocator: finds UI elements by scene-object name and where they are on screen, for
// headless drivers and input scripts ("click the button named Next").
#pragma once
#include <optional>
#include <string>
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

class SceneObject;

class UiElementLocator {
public:
    // The first object of that name, active in the hierarchy, under an active screen-space canvas,
    // searching the loaded scenes in order, each depth-first; nullptr when there is none.
    static SceneObject* Find(const std::string& objectName);
    // The centre of that element's rectangle in screen pixels (origin bottom-left).
    static std::optional<Vector2> ScreenCenter(const std::string& objectName);
    // Taps the element's centre through a host that taps screen points (HeadlessHost: down now, up
    // one frame later); false, with nothing injected, when no such element is on screen.
    template <class Host>
    static bool Tap(Host& host, const std::string& objectName) {
        auto c = ScreenCenter(objectName);
        if (!c) return false;
        host.Tap(*c);
        return true;
    }
};

}  // namespace Vorland::Engine
