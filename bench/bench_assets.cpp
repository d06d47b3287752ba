// Hot paths of designer data: copying an object template (pickups are spawned every 0.1 s; one
// with the sold pickup's components, destroyed through a frame as the game does),
// building a scene of many objects with references, parsing a level's text (with the place of any
// error and the nesting bound, beside the library's plain parse), the start-up check that builds
// every named scene once, and the lookup of a type by its name in data.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include <fstream>
#include <sstream>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/assets/JsonText.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/scenes/SceneManager.hpp"

using namespace Vorland::Engine;

namespace {

class BenchPickup : public Behaviour {
public:
    int value = 0;
    float spin = 0;
    Vector3 axis;
    Ref<Transform> look;
};
VORLAND_REGISTER_TYPE(RegisterType<BenchPickup>("Bench.Pickup")
                          .Field("value", &BenchPickup::value)
                          .Field("spin", &BenchPickup::spin)
                          .Field("axis", &BenchPickup::axis)
                          .Field("look", &BenchPickup::look));

const char* kPickup = R"({"id": "root", "name": "Dollar", "transform": {"scale": [0.5, 0.5, 0.5]},
  "components": [{"type": "Bench.Pickup", "value": 1, "spin": 90, "axis": [0, 1, 0], "look": {"ref": "look"}}],
  "children": [{"id": "look", "name": "Look", "transform": {"position": [0, 0.2, 0]}}]})";

void BM_InstantiateTemplate(benchmark::State& state) {
    HeadlessHost host;
    auto& sm = host.runtime().Service<SceneManager>();
    ObjectTemplate t(nlohmann::json::parse(kPickup), "Bench.json");
    for (auto _ : state) {
        SceneObject* o = sm.Instantiate(t, Vector3{1, 0, 0}, Quaternion{});
        benchmark::DoNotOptimize(o);
        Object::DestroyImmediate(o);
        host.runtime().FlushGraveyard();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// A sold pickup as the game spawns them: one object with a mesh, a body, a box and a behaviour,
// made at a point, switched on, and later destroyed and freed at the end of a frame.
const char* kSoldPickup = R"({"name": "Bill", "transform": {"scale": [0.55, 0.12, 0.3]},
  "components": [{"type": "Vorland.Engine.MeshRenderer", "mesh": "box", "color": "#52B788", "castShadow": true},
                 {"type": "Vorland.Engine.RigidBody", "mass": 0.2, "useGravity": true, "velocity": [1.2, 4.0, 1.0], "drag": 0.5},
                 {"type": "Vorland.Engine.BoxCollider", "size": [1, 1, 1]},
                 {"type": "Bench.Pickup", "value": 1, "spin": 90, "axis": [0, 1, 0]}]})";

void BM_InstantiateSoldPickup(benchmark::State& state) {
    HeadlessHost host;
    auto& sm = host.runtime().Service<SceneManager>();
    ObjectTemplate t(nlohmann::json::parse(kSoldPickup), "Bench.json");
    for (auto _ : state) {
        SceneObject* o = sm.Instantiate(t, Vector3{1, 0.5f, 0}, Quaternion::identity());
        benchmark::DoNotOptimize(o);
        Object::Destroy(o);
        host.StepFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateSoldPickup)->Unit(benchmark::kMicrosecond);

// A scene of N pickups, each referring to its neighbour, built and committed synchronously.
void BM_LoadScene(benchmark::State& state) {
    HeadlessHost host;
    auto& db = host.runtime().Service<AssetDatabase>();
    // An empty assets folder: the scene is registered in code, and no build list applies.
    const auto empty = std::filesystem::temp_directory_path() / "vorland-bench-assets";
    std::filesystem::create_directories(empty);
    db.SetRoot(empty);
    auto& sm = host.runtime().Service<SceneManager>();
    const auto n = static_cast<int>(state.range(0));
    nlohmann::json objects = nlohmann::json::array();
    auto id = [](int i) {
        std::string s = std::to_string(i);
        s.insert(s.begin(), 'p');
        return s;
    };
    for (int i = 0; i < n; ++i)
        objects.push_back({{"id", id(i)}, {"components", {{{"type", "Bench.Pickup"}, {"value", i}, {"look", {{"ref", id((i + 1) % n)}}}}}}});
    db.Register(std::make_unique<SceneAsset>(objects, "Bench.json"), "Bench/Scene");
    for (auto _ : state) {
        Scene& s = sm.LoadScene("Bench/Scene");
        benchmark::DoNotOptimize(&s);
        host.runtime().FlushGraveyard();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

std::string ShippedLevelText() {
    std::ifstream in(std::filesystem::path(VORLAND_ASSETS_DIR) / "Scenes" / "Level8.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BM_ParseLevelText(benchmark::State& state) {
    const std::string text = ShippedLevelText();
    for (auto _ : state) benchmark::DoNotOptimize(ParseJsonText(text, "Scenes/Level8.json"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLevelText)->Unit(benchmark::kMicrosecond);

// The floor: the JSON library's own parse of the same text, with no error place or depth bound.
void BM_ParseLevelTextLibrary(benchmark::State& state) {
    const std::string text = ShippedLevelText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLevelTextLibrary)->Unit(benchmark::kMicrosecond);

// What a start adds before the first level: the build list, the resources and every named scene.
void BM_StartupDataCheck(benchmark::State& state) {
    for (auto _ : state) {
        AssetDatabase db;
        db.SetRoot(VORLAND_ASSETS_DIR);
        benchmark::DoNotOptimize(CheckDesignerData(db, false).ok());
    }
}
BENCHMARK(BM_StartupDataCheck)->Unit(benchmark::kMillisecond);

// The type lookup behind every "type" and "component" name in data: by the registered name (0), by
// an engine type's former bare name (1, older data), and for a name nothing has (2, an error).
void BM_FindTypeByName(benchmark::State& state) {
    const std::vector<std::string> engine = {"MeshRenderer", "BoxCollider", "SphereCollider", "RigidBody", "RectTransform", "Text", "Image", "Button"};
    std::vector<std::string> names;
    for (const auto& n : engine)
        names.push_back(state.range(0) == 0 ? "Vorland.Engine." + n : state.range(0) == 1 ? n : n + "Missing");
    const TypeRegistry& types = TypeRegistry::Instance();
    for (auto _ : state)
        for (const auto& n : names) benchmark::DoNotOptimize(types.Find(n));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_FindTypeByName)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
