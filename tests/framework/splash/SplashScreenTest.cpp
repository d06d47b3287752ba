// The splash sequence: stage order and timing on a virtual clock, stage templates, the scene load.
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/prefs/TempDir.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/splash/SplashScreenConfigModule.hpp"
#include "framework/splash/SplashScreenController.hpp"
#include "framework/splash/SplashScreenLifetimeEvent.hpp"
#include "tests/framework/modules/ExpectThrow.hpp"
#include "tests/framework/modules/LogCapture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::SplashScreen;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tessel::Common::EventBus::EventBus;
using Vorland::Tessel::Common::EventBus::EventBusConfigModule;
using Vorland::Tessel::Common::EventBus::EventListener;
using Vorland::Tessel::Common::ModuleManagement::ModuleRegistry;
using Events::SplashScreenLifetimeEvent;
using Bus = EventBus<SplashScreenLifetimeEvent>;

namespace {
// Drives the splash sequence end to end on a headless host whose clock moves only as frames are
// stepped, and checks what the controller announces, creates and loads. A fixture writes a small
// scene project to a temporary directory, registers the modules, listens on the event bus and
// builds the logo and controller objects. Each stage event lands in a listener that snapshots the
// time, the logo's alpha and whether the stage's template is already present, so a test steps
// frames first and reads the recorded snapshots afterwards. Tests that run the sequence twice
// destroy the previous controller before starting again, because the bus listener stays attached
// for the fixture's whole life.
SceneObject* FindByName(const std::string& name) {
    // Held in a std::function because the lambda calls itself by name for each child.
    std::function<SceneObject*(SceneObject&)> search = [&](SceneObject& o) -> SceneObject* {
        // A destroyed object never matches, so a null result can mean either destroyed or never
        // created. The object is tested before its children.
        if (o.name() == name && o.IsAlive()) return &o;
        for (Transform* c : o.transform().children())
            if (SceneObject* f = search(c->sceneObject())) return f;
        return nullptr;
    };
    for (const auto& s : Runtime::Current().scenes())
        for (SceneObject* root : s->GetRootObjects())
            if (SceneObject* f = search(*root)) return f;
    return nullptr;
}

// What the listener saw at the moment of one event. Values are copied out here because the logo
// and controller may be gone by the time a test checks them.
struct Seen {
    SplashScreenLifetimeStage stage;
    double realtime;
    // Looked up during the event itself, so false means the stage's templates had not been created
    // yet.
    bool templateOfStageExists;
    // Holds -1 when there is no live logo, a value outside the 0 to 1 range of a real alpha.
    float logoAlpha;
};

// Members are destroyed in reverse order, so the host, declared first, outlives the modules,
// templates and references below it.
struct SplashTest : ::testing::Test {
    HeadlessHost host;
    Testing::TempDir dir;
    Vorland::Tests::LogCapture log;
    // One instance serves every Start of a test, unlike config, which is replaced each time.
    std::unique_ptr<EventBusConfigModule> busConfig = std::make_unique<EventBusConfigModule>(EventBusConfigModule::Settings{.logEmit = false});
    std::unique_ptr<SplashScreenConfigModule> config;
    // Owns the templates that the settings refer to. The unique_ptr keeps each address stable
    // while the vector grows.
    std::vector<std::unique_ptr<ObjectTemplate>> templates;
    ModuleRegistry registry;
    Ref<CanvasGroup> logo;
    Ref<SplashScreenController> controller;
    std::vector<Seen> seen;
    std::function<void(SplashScreenLifetimeStage)> onStage;

    SplashTest() {
        std::filesystem::create_directories(dir.path / "Scenes");
        // The order fixes the build indices: Splash is 0, Menu is 1 and Custom is 2, so loading
        // build index one must bring in Menu.
        Testing::WriteBytes(dir.path / "BuildScenes.json", R"({"scenes": ["Scenes/Splash", "Scenes/Menu", "Scenes/Custom"]})");
        Testing::WriteBytes(dir.path / "Scenes/Splash.json", R"({"type": "Scene", "objects": []})");
        // The root object's name is the evidence of which scene was loaded.
        Testing::WriteBytes(dir.path / "Scenes/Menu.json", R"({"type": "Scene", "objects": [{"name": "MenuRoot"}]})");
        Testing::WriteBytes(dir.path / "Scenes/Custom.json", R"({"type": "Scene", "objects": [{"name": "CustomRoot"}]})");
        host.runtime().Service<AssetDatabase>().SetRoot(dir.path);
    }
    ~SplashTest() override {
        // Runs before any member is destroyed, so no listener pointing at this fixture is left on
        // the bus. A test that never called Start has nothing to remove.
        if (listening) Bus::RemoveListener(EventListener<SplashScreenLifetimeEvent>(this, &SplashTest::OnStage));
    }
    bool listening = false;

    void OnStage(Object*, const SplashScreenLifetimeEvent& e) {
        // Indexed by the numeric stage value, so this order must match the enum. Tests that want
        // the lookup to find something must give their templates these names.
        static const char* const names[] = {"Before-in", "After-in", "Before-out", "After-out"};
        seen.push_back({e.LifetimeStage(), Time::realtimeSinceStartup(), FindByName(names[static_cast<int>(e.LifetimeStage())]) != nullptr,
                        logo ? logo->alpha : -1.0f});
        // Called after the snapshot is stored, so a hook that throws still leaves its stage in
        // seen.
        if (onStage) onStage(e.LifetimeStage());
    }

    Ref<ObjectTemplate> Template(const std::string& name) {
        templates.push_back(std::make_unique<ObjectTemplate>(
            nlohmann::json{{"name", name}, {"transform", {{"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}}}}, "Templates/" + name + ".json"));
        return Ref<ObjectTemplate>(templates.back().get());
    }

    // Registers the modules and builds the splash scene; the sequence starts at the next frame.
    void Start(SplashScreenConfigModule::Settings settings, bool registerConfig = true) {
        // The right-hand side is built before the old module is deleted, so tests that call Start
        // twice reset config first to keep the two lifetimes apart.
        config = std::make_unique<SplashScreenConfigModule>(std::move(settings));
        // Drops the entries of an earlier Start, so that Bootstrap is handed only the modules
        // added below.
        registry.modules.clear();
        if (!listening) registry.modules.emplace_back(busConfig.get());  // once: it stays registered
        // When skipped, config still exists and can be called directly; it is merely unknown to
        // the registry.
        if (registerConfig) registry.modules.emplace_back(config.get());
        registry.Bootstrap();
        // Added once, after Bootstrap has processed the bus settings. A second registration would
        // risk recording stages twice.
        if (!listening) Bus::AddListener(EventListener<SplashScreenLifetimeEvent>(this, &SplashTest::OnStage));
        listening = true;
        logo = Ref<CanvasGroup>(SceneObject::Create("Logo")->AddComponent<CanvasGroup>());
        controller = Ref<SplashScreenController>(SceneObject::Create("Splash")->AddComponent<SplashScreenController>());
        // Must be set before the caller steps a frame, since that is when the sequence begins.
        controller->logo = logo;
    }
    std::vector<SplashScreenLifetimeStage> Stages() const {
        std::vector<SplashScreenLifetimeStage> out;
        for (const auto& s : seen) out.push_back(s.stage);
        return out;
    }
    bool Logged(const std::string& line) const { return log.sink->Contains(LogLevel::Info, line); }
};

const std::vector<SplashScreenLifetimeStage> kAllStages = {SplashScreenLifetimeStage::BeforeFadeIn, SplashScreenLifetimeStage::AfterFadeIn,
                                                           SplashScreenLifetimeStage::BeforeFadeOut, SplashScreenLifetimeStage::AfterFadeOut};

TEST_F(SplashTest, FadesRunOnTheScaledClockAndTheHoldOnRealTime) {
    struct Case { float timeScale; double fadeIn, hold, fadeOut; };
    // The default fades last 0.5 s of scaled time, so at half speed each takes 0.5 / 0.5 = 1 s of
    // real time, while the 2 s hold stays the same in both cases.
    const Case cases[] = {{1.0f, 0.5, 2.0, 0.5}, {0.5f, 1.0, 2.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        seen.clear();
        // On the second pass the finished controller and its logo are removed, so only the new
        // pair exists.
        if (controller) {
            Object::DestroyImmediate(&controller->sceneObject());
            Object::DestroyImmediate(&logo->sceneObject());
            config.reset();
        }
        Time::setTimeScale(c.timeScale);
        SplashScreenConfigModule::Settings s;
        s.sceneLoadBehaviour = SplashSceneLoadBehaviour::Disabled;
        Start(s);
        ASSERT_TRUE(host.StepUntil([&] { return seen.size() == 4; }, 10));
        EXPECT_EQ(Stages(), kAllStages);
        const double frame = 1.0 / 60.0;
        // Stage changes fall on frame boundaries, so each interval may be off by up to two frames,
        // about 0.033 s.
        EXPECT_NEAR(seen[1].realtime - seen[0].realtime, c.fadeIn, 2 * frame);
        EXPECT_NEAR(seen[2].realtime - seen[1].realtime, c.hold, 2 * frame);
        EXPECT_NEAR(seen[3].realtime - seen[2].realtime, c.fadeOut, 2 * frame);
        EXPECT_FLOAT_EQ(seen[1].logoAlpha, 1);
        EXPECT_FLOAT_EQ(seen[3].logoAlpha, 0);
    }
}

TEST_F(SplashTest, WithTheDefaultsTheNextSceneLoadsAboutThreeSecondsAfterTheFirstFrame) {
    Start({});
    ASSERT_TRUE(host.StepUntil([&] { return FindByName("MenuRoot") != nullptr; }, 10));
    ASSERT_EQ(seen.size(), 4u);
    // 0.5 s fade in, 2 s hold and 0.5 s fade out add up to 3 s.
    EXPECT_NEAR(Time::realtimeSinceStartup() - seen[0].realtime, 3.0, 0.1);
    EXPECT_TRUE(Logged("SplashScreenController: SceneLoadBehaviour is SceneWithBuildIndexOne. Will load scene at Scenes/Menu."));
    EXPECT_EQ(FindByName("Splash"), nullptr) << "the splash scene is replaced";
}

TEST_F(SplashTest, EachStageCreatesItsTemplatesAfterItsEvent) {
    SplashScreenConfigModule::Settings s;
    s.templatesToInstantiateBeforeFadeIn = {Template("Before-in")};
    s.templatesToInstantiateAfterFadeIn = {Template("After-in"), Template("After-in-2")};
    s.templatesToInstantiateBeforeFadeOut = {Template("Before-out")};
    s.templatesToInstantiateAfterFadeOut = {Template("After-out")};
    s.sceneLoadBehaviour = SplashSceneLoadBehaviour::Disabled;
    Start(s);
    // A single frame is enough for both the first event and the templates of that stage.
    host.StepFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].templateOfStageExists) << "the event comes before the stage's templates";
    SceneObject* first = FindByName("Before-in");
    ASSERT_NE(first, nullptr) << "created before the logo fades in";
    // One frame of a 0.5 s fade raises alpha by about 0.033, so the fade has barely begun.
    EXPECT_LT(logo->alpha, 0.1f);
    EXPECT_EQ(first->transform().position(), (Vector3{1, 2, 3})) << "at the template's own pose";
    EXPECT_EQ(first->transform().parent(), nullptr);

    ASSERT_TRUE(host.StepUntil([&] { return seen.size() == 4; }, 10));
    for (const Seen& x : seen) EXPECT_FALSE(x.templateOfStageExists);
    for (const char* n : {"After-in", "After-in-2", "Before-out", "After-out"}) EXPECT_NE(FindByName(n), nullptr) << n;
}

TEST_F(SplashTest, TheLoadBehaviourChoosesTheSceneAndItsLogLine) {
    struct Case { SplashSceneLoadBehaviour behaviour; const char* line; const char* loadedRoot; };
    const Case cases[] = {
        {SplashSceneLoadBehaviour::CustomScene, "SplashScreenController: SceneLoadBehaviour is CustomScene. Will load scene at Scenes/Custom.", "CustomRoot"},
        {SplashSceneLoadBehaviour::Disabled, "SplashScreenController: SceneLoadBehaviour is Disabled. Will not perform any scene load operations.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        seen.clear();
        // Without this, a line logged by the previous case could satisfy the check.
        log.sink->Clear();
        // After the custom scene has loaded, the old controller went with the replaced scene, so
        // the reference has to be tested first.
        if (controller) Object::DestroyImmediate(&controller->sceneObject());
        config.reset();
        SplashScreenConfigModule::Settings s;
        s.sceneLoadBehaviour = c.behaviour;
        // Set for both cases; the Disabled case shows that a configured path alone does not
        // trigger a load.
        s.sceneToLoad.scenePath = "Scenes/Custom";
        s.waitDuration = 0;
        Start(s);
        ASSERT_TRUE(host.StepUntil([&] { return seen.size() == 4; }, 10));
        // The load follows the last stage event, so a few more frames let it finish, or show that
        // nothing happens.
        host.StepFrames(3);
        EXPECT_TRUE(Logged(c.line));
        if (c.loadedRoot) {
            EXPECT_NE(FindByName(c.loadedRoot), nullptr);
        } else {
            EXPECT_NE(FindByName("Splash"), nullptr) << "the splash scene stays loaded";
            EXPECT_EQ(host.runtime().Service<SceneManager>().sceneCount(), 1);
        }
    }
}

TEST_F(SplashTest, AnUnknownLoadBehaviourFailsAfterTheLastStageAndLoadsNothing) {
    SplashScreenConfigModule::Settings s;
    s.sceneLoadBehaviour = static_cast<SplashSceneLoadBehaviour>(7);
    s.waitDuration = 0;
    Start(s);
    try {
        // The condition never holds, so only the exception from the sequence can end the loop
        // early.
        host.StepUntil([&] { return false; }, 3);
        FAIL() << "expected the sequence to fail";
    } catch (const TesselCommonException& e) {
        EXPECT_EQ(std::string(e.what()), "SceneLoadBehaviour is out of range with a value of 7");
    }
    // The value is rejected only when the load is due, after all four events have gone out.
    EXPECT_EQ(Stages(), kAllStages);
    host.StepFrames(2);
    EXPECT_NE(FindByName("Splash"), nullptr);
}

TEST_F(SplashTest, AZeroHoldStillWaitsForRealTimeToPassTheDeadline) {
    SplashScreenConfigModule::Settings s;
    s.waitDuration = 0;
    s.sceneLoadBehaviour = SplashSceneLoadBehaviour::Disabled;
    Start(s);
    ASSERT_TRUE(host.StepUntil([&] { return seen.size() == 3; }, 10));
    const double hold = seen[2].realtime - seen[1].realtime;
    // The clock stands still within a frame, so a positive gap proves that at least one frame
    // boundary lies between the two events.
    EXPECT_GT(hold, 0.0);
    EXPECT_LT(hold, 2.5 / 60.0);
}

TEST_F(SplashTest, StoppingTheControllerOrAFailingListenerEndsTheSequence) {
    SplashScreenConfigModule::Settings s;
    s.templatesToInstantiateAfterFadeIn = {Template("After-in")};
    s.sceneLoadBehaviour = SplashSceneLoadBehaviour::Disabled;
    Start(s);
    onStage = [](SplashScreenLifetimeStage st) {
        if (st == SplashScreenLifetimeStage::AfterFadeIn) throw std::runtime_error("listener failed");
    };
    // The listener's exception travels through the bus and the controller out of the frame step.
    EXPECT_THROW(host.StepUntil([&] { return false; }, 2), std::runtime_error);
    EXPECT_EQ(FindByName("After-in"), nullptr) << "the failing stage creates no templates";
    // With the hook gone, the silence that follows comes from the ended sequence and not from
    // repeated throws.
    onStage = nullptr;
    host.StepSeconds(4);
    // The two entries are BeforeFadeIn and the failing AfterFadeIn, which was recorded before the
    // hook threw.
    EXPECT_EQ(seen.size(), 2u);

    // Deactivated during the hold: the later stages never come.
    seen.clear();
    Object::DestroyImmediate(&controller->sceneObject());
    Object::DestroyImmediate(&logo->sceneObject());
    config.reset();
    SplashScreenConfigModule::Settings plain;
    plain.sceneLoadBehaviour = SplashSceneLoadBehaviour::Disabled;
    Start(plain);
    ASSERT_TRUE(host.StepUntil([&] { return seen.size() == 2; }, 2));
    controller->sceneObject().SetActive(false);
    // The remaining hold and fade need about 2.5 s, so 5 s would have been ample for the later
    // stages.
    host.StepSeconds(5);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SplashTest, SettingsErrors) {
    // Without the module the sequence stops at its first use of the settings.
    Start({}, false);
    EXPECT_TRUE(Vorland::Tests::ThrowsWithMessage<TesselCommonException>(
        [&] { host.StepFrame(); },
        "No instances of SplashScreenConfigModule is registered! Make sure you have an instance registered on the ModuleRegistry."));
    // Calls the module directly, which works although it was never registered.
    EXPECT_TRUE(Vorland::Tests::ThrowsWithMessage<TesselCommonException>(
        [&] { config->GetTemplatesToInstantiate(static_cast<SplashScreenLifetimeStage>(9)); }, "lifetimeStage is out of range with a value of 9"));
}

}  // namespace
