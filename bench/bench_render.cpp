// One offscreen frame of a level-like scene (ground, walls, the character, a UI bar) with N food
// items, at 540 x 960 on whatever GL ES driver is present (the software rasterizer on servers);
// and the interface font's baking, which the first frame with text waits for.
#include <benchmark/benchmark.h>
#include <optional>
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/RenderException.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/window/OffscreenContext.hpp"

using namespace Vorland::Engine;

namespace {

MeshRenderer* Spawn(const char* mesh, Vector3 pos, Color color, Vector3 scale, bool shadow = false) {
    SceneObject* o = SceneObject::Create(mesh);
    o->transform().setPosition(pos);
    o->transform().setLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->color = color;
    r->castShadow = shadow;
    return r;
}

void BM_RenderFrame(benchmark::State& state) {
    const int food = static_cast<int>(state.range(0));
    HeadlessHost host;
    Renderer& renderer = host.runtime().Service<Renderer>();
    renderer.SetOffscreenContextFactory(OffscreenContext::Factory());
    CameraView cam;
    cam.position = {0, 14, -12};
    cam.rotation = Quaternion::LookRotation(Vector3{0, 0, 4} - cam.position);
    renderer.cameraOverride = cam;
    Spawn("plane", {0, 0, 0}, {0.45f, 0.75f, 0.4f}, {3, 1, 4});
    for (float x : {-15.0f, 15.0f}) Spawn("box", {x, 1, 0}, {0.8f, 0.8f, 0.85f}, {1, 2, 40});
    SceneObject* player = SceneObject::Create("Player");
    player->transform().setPosition({0, 1, -4});
    auto* body = player->AddComponent<BlendShapeMesh>();
    body->SetBlendShapeWeight(1, 40);
    // Food on a grid over the part of the field in view, alternating spheres and boxes.
    const int columns = 25, rows = 40;
    for (int i = 0; i < food; ++i) {
        const float x = -4.0f + 8.0f * static_cast<float>(i % columns) / columns;
        const float z = -2.0f + 16.0f * static_cast<float>((i / columns) % rows) / rows;
        Spawn(i % 2 ? "sphere" : "box", {x, 0.15f, z}, {0.9f, 0.4f, 0.3f}, {0.3f, 0.3f, 0.3f}, true);
    }
    renderer.overlay.panels.push_back({{40, 1700}, {1040, 1880}, 40, {0, 0, 0, 0.4f}});
    renderer.overlay.labels.push_back({"Coins 1234", {40, 1700}, {1040, 1880}, 100, Color::white()});
    try {
        renderer.RenderOffscreen(540, 960);  // context, shaders, meshes and font made outside the timing
    } catch (const RenderException& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        body->SetBlendShapeWeight(0, static_cast<float>(state.iterations() % 100));  // a talking mouth re-deforms each frame
        renderer.RenderOffscreen(540, 960);
    }
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["objects"] = renderer.lastFrameStats().meshInstances + renderer.lastFrameStats().blendShapeMeshes;
    state.counters["culled"] = renderer.lastFrameStats().culled;
    state.SetLabel(renderer.deviceDescription());
}

// The font read and its glyphs baked with their outline's widened copy: arg 0 the printable
// ASCII a font bakes at once, arg 1 also the rest of Latin-1 (baked at a text's first use).
void BM_BakeFont(benchmark::State& state) {
    for (auto _ : state) {
        Font font;
        if (state.range(0)) font.Layout("\xC3\xA9", 48);
        benchmark::DoNotOptimize(font.rimAtlas().data());
    }
}

}  // namespace

BENCHMARK(BM_BakeFont)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
