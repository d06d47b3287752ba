// UiElementLocator: searching the loaded scenes for UI elements.
#include "engine/ui/UiElementLocator.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Vorland::Engine {

namespace {
// An object for which ComputeUiPlacement gives no placement counts as off screen, and so does one
// whose canvas has any render mode other than ScreenSpace.
bool OnScreen(const SceneObject& o) {
    auto p = ComputeUiPlacement(o);
    return p && p->canvas->renderMode == CanvasRenderMode::ScreenSpace;
}

// Tests the object before its children, so a parent wins over a descendant of the same name. An
// inactive object ends the search of its whole subtree, while a name match that is not on screen
// does not: its children are still tried.
SceneObject* Search(SceneObject& o, const std::string& name) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name && OnScreen(o)) return &o;
    for (Transform* c : o.transform().children())
        if (SceneObject* f = Search(c->sceneObject(), name)) return f;
    return nullptr;
}
}  // namespace

SceneObject* UiElementLocator::Find(const std::string& objectName) {
    for (const auto& scene : LifecycleHost::Current().services().Get<SceneManager>().scenes())
        for (SceneObject* root : scene->GetRootObjects())
            if (SceneObject* f = Search(*root, objectName)) return f;
    return nullptr;
}

std::optional<Vector2> UiElementLocator::ScreenCenter(const std::string& objectName) {
    SceneObject* o = Find(objectName);
    if (!o) return std::nullopt;
    // Find returns an object only after OnScreen got a placement for it, so p is used without a
    // check.
    auto p = ComputeUiPlacement(*o);
    const Rect r = p->layout.CanvasRect();
    // The scale factor turns canvas units into pixels: a centre of (100, 200) at factor 0.5 gives
    // (50, 100).
    return r.center() * p->canvas->scaleFactor();
}

}  // namespace Vorland::Engine
