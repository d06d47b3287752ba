// EventSystem: routes the frame's raw pointer events to the UI elements under the pointers.
//
// A per-run service, made by the runtime at its start and handed the frame stages and the input
// state. In the Input stage, after InputState has latched the frame's input, it takes
// InputState::frameEvents() in order. A pointer going down hits the topmost graphic under it that
// takes hits (screen-space canvases only; see UiDrawList for the order, CanvasGroup for blocking);
// from that element up through its ancestors it finds, for each interface, the nearest object with
// an active handler, and remembers them for the press. The down handler is called at once; every
// movement of the pressed pointer goes to the drag handler; the release goes to the up handler
// wherever it happens, then to the click handler when the release is over the same click handler.
// Each pointer id is tracked on its own. Handlers may destroy or deactivate anything: a target
// that is gone is skipped.
#pragma once
#include <map>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace Vorland::Engine {

class Canvas;
class Graphic;
class SceneObject;
class StageHost;

class EventSystem {
public:
    EventSystem(StageHost& stages, InputState& input);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The current run's event system (created on first use).
    static EventSystem& Current();

    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    // Active root canvases in draw order (the last is on top).
    std::vector<Canvas*> RootCanvases() const;

    // Graphics that take hits at a screen point, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
    Graphic* RaycastTopmost(Vector2 screenPoint) const;

    // Routes one raw pointer event (what the Input stage does for each of the frame's events).
    void ProcessEvent(const PointerEvent& e);
    bool IsPointerPressed(int pointerId) const { return presses_.count(pointerId) != 0; }

private:
    struct Press {
        PointerEventData data;
        Ref<SceneObject> downTarget, dragTarget, upTarget, clickTarget;
        // The drag target's handlers, read again whenever a component has been attached anywhere
        // since (Component::membershipVersion()); one destroyed since is skipped by its Ref.
        std::vector<std::pair<Ref<Component>, IDragHandler*>> dragHandlers;
        uint64_t dragHandlersAt = 0;
    };
    void Down(int id, Vector2 pos);
    void Move(int id, Vector2 pos);
    void Up(int id, Vector2 pos);

    std::vector<Ref<Canvas>> canvases_;
    std::map<int, Press> presses_;
    // The frame's events being routed (a copy: a handler may inject more for the next frame),
    // kept so that a frame with a moving pointer allocates nothing.
    std::vector<PointerEvent> batch_;
    StageHost& stages_;
    int stageId_ = 0;
};

}  // namespace Vorland::Engine
