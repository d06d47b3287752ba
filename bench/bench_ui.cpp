// Interface benchmarks: an element's screen rectangle asked again and again (the heads-up display's
// panels, the joystick's scale, every frame) and a dragging finger routed to its handler.
#include <benchmark/benchmark.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

using namespace Vorland::Engine;

namespace {

// A canvas with a chain of `depth` nested elements; returns the innermost one.
RectTransform* Chain(int depth) {
    SceneObject* parent = SceneObject::Create("Canvas");
    parent->AddComponent<Canvas>();
    RectTransform* rt = nullptr;
    for (int i = 0; i < depth; ++i) {
        SceneObject* o = SceneObject::Create("Element");
        o->transform().SetParent(&parent->transform(), false);
        rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = {10.0f * static_cast<float>(i), 5};
        rt->sizeDelta = {400.0f - 40.0f * static_cast<float>(i), 300};
        parent = o;
    }
    return rt;
}

// The same element asked with nothing changed in between (the common case).
void BM_UiScreenRectUnchanged(benchmark::State& state) {
    HeadlessHost host;
    const RectTransform* rt = Chain(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rt->GetScreenRect());
}
BENCHMARK(BM_UiScreenRectUnchanged)->Arg(2)->Arg(5);

// The element moved before each question: every answer is computed.
void BM_UiScreenRectMoved(benchmark::State& state) {
    HeadlessHost host;
    RectTransform* rt = Chain(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        rt->anchoredPosition.x = (x += 1.0f);
        benchmark::DoNotOptimize(rt->GetScreenRect());
    }
}
BENCHMARK(BM_UiScreenRectMoved)->Arg(2)->Arg(5);

// The element scaled before each question under a still chain (a pulsing icon in a panel): the
// answer is one step from the parent's kept placement.
void BM_UiScreenRectPulsed(benchmark::State& state) {
    HeadlessHost host;
    RectTransform* rt = Chain(static_cast<int>(state.range(0)));
    float s = 1;
    for (auto _ : state) {
        s = s > 1.2f ? 1.0f : s + 0.01f;
        rt->transform().setLocalScale({s, s, 1});
        benchmark::DoNotOptimize(rt->GetScreenRect());
    }
}
BENCHMARK(BM_UiScreenRectPulsed)->Arg(2)->Arg(5);

class DragCounter final : public Behaviour, public IDragHandler {
public:
    int drags = 0;
    void OnDrag(const PointerEventData&) override { ++drags; }
};

// One pressed finger moving: a drag event routed to the element's handler per iteration.
void BM_PointerDrag(benchmark::State& state) {
    HeadlessHost host;
    RectTransform* pad = Chain(3);
    pad->sizeDelta = {1000, 1000};
    pad->sceneObject().AddComponent<Image>();
    auto* counter = pad->sceneObject().AddComponent<DragCounter>();
    EventSystem& events = EventSystem::Current();
    events.ProcessEvent({0, PointerPhase::Down, {540, 960}});
    float x = 540;
    for (auto _ : state) events.ProcessEvent({0, PointerPhase::Move, {x += 0.5f, 960}});
    benchmark::DoNotOptimize(counter->drags);
}
BENCHMARK(BM_PointerDrag);

}  // namespace

BENCHMARK_MAIN();
