// Tests of levels that carry their own menus and state machine, loaded one after the other by both loaders.
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "framework/flow/Menu.hpp"
#include "framework/flow/MenuManager.hpp"
#include "framework/flow/StateMachine.hpp"
#include "tests/framework/levels/LevelWorld.hpp"

namespace Vorland::Tests::Levels {

// Loads levels that each bring their own menus, manager and state machine, and checks that the
// newest level's objects answer the global lookups. The component types are registered by name so
// that the level text can create them. One test runs with each of three loader kinds, because they
// differ in when the old level disappears; it compares the root name of whatever Instance returns
// before and after a switch. The last test covers a boot scene whose component starts the first
// load by itself.
class StartMenu final : public Tessel::Common::MenuManagement::Menu<StartMenu> {
public:
    static constexpr std::string_view TypeName = "StartMenu";
};
class WinMenu final : public Tessel::Common::MenuManagement::Menu<WinMenu> {
public:
    static constexpr std::string_view TypeName = "WinMenu";
};
// Counts entries so a test can tell a state entered once from one never entered or entered twice.
class WaitState final : public Tessel::StateMachine::State {
public:
    int entered = 0;

protected:
    void OnEnter() override { ++entered; }
    void OnExit() override {}
};

// The registered names must match the type and component strings in the level text below.
VORLAND_REGISTER_TYPE(Tessel::Common::MenuManagement::WithMenuFields(Engine::RegisterType<StartMenu>("Tests.Levels.StartMenu")));
VORLAND_REGISTER_TYPE(Tessel::Common::MenuManagement::WithMenuFields(Engine::RegisterType<WinMenu>("Tests.Levels.WinMenu")));
VORLAND_REGISTER_TYPE(Engine::RegisterType<WaitState>("Tests.Levels.WaitState"));

namespace {

using Tessel::Common::MenuManagement::Menu;
using Tessel::Common::MenuManagement::MenuManager;

// Each level: a start and a win menu, a manager opening the start menu, and a one-state flow.
std::string LevelWithFlow(int) {
    // The text starts with a comma because it continues an object that the caller has already
    // begun. A ref names an object id and component picks the type on it; the state machine refers
    // to its own object this way. The level number is ignored, so all levels have the same
    // content.
    return R"(, "children": [
        {"id": "start", "name": "Start", "components": [{"type": "Tests.Levels.StartMenu"}]},
        {"id": "win", "name": "Win", "components": [{"type": "Tests.Levels.WinMenu"}]},
        {"id": "manager", "name": "Manager", "components": [{"type": "Vorland.Tessel.Common.MenuManagement.MenuManager",
            "menus": [{"ref": "start", "component": "Tests.Levels.StartMenu"}, {"ref": "win", "component": "Tests.Levels.WinMenu"}],
            "hasInitialMenu": true, "initialMenuIndex": 0}]},
        {"id": "flow", "name": "Flow", "components": [{"type": "Tests.Levels.WaitState"},
            {"type": "Vorland.Tessel.StateMachine.StateMachine", "states": [{"ref": "flow", "component": "Tests.Levels.WaitState"}]}]}
    ])";
}

// The name of the level root that holds a component.
std::string LevelOf(const Engine::Component* c) {
    // A missing instance becomes a readable mismatch in the comparison, not a null dereference.
    if (!c) return "(none)";
    return c->transform().root().sceneObject().name();
}

class LevelFlow : public ::testing::TestWithParam<LoaderKind> {};

// The next level's menus and manager take over at once, also when the previous level (a template
// instance) is only destroyed at the end of the frame; its menus then open and close normally.
TEST_P(LevelFlow, EachLevelsMenusAndStatesTakeOverFromThePreviousLevel) {
    const LoaderKind kind = GetParam();
    LevelWorld w({.kind = kind, .levels = 2, .levelContent = LevelWithFlow});
    w.Boot();
    // The level root's name depends on the loader: "Level0" for a template instance, "Level0Root"
    // for a level loaded as a scene.
    const std::string level0 = kind == LoaderKind::Template ? "Level0" : "Level0Root";
    const std::string level1 = kind == LoaderKind::Template ? "Level1" : "Level1Root";

    w.loader().LoadFirstLevel();
    w.Settle();
    EXPECT_EQ(LevelOf(MenuManager::Instance().get()), level0);
    EXPECT_EQ(LevelOf(Menu<StartMenu>::Instance().get()), level0);
    EXPECT_TRUE(Menu<StartMenu>::Instance()->sceneObject().activeSelf());
    EXPECT_FALSE(Menu<WinMenu>::Instance()->sceneObject().activeSelf());
    // Level 0 is left with its win menu showing, so the start menu seen later has to come from
    // level 1's own manager.
    Menu<WinMenu>::Open();

    w.loader().LoadNextLevel();
    // Only the template loader has the next level in place when the call returns; the scene
    // loaders are checked after Settle.
    if (kind == LoaderKind::Template) {
        // Same frame: the old level is still live, the new one is already in charge.
        EXPECT_EQ(LevelOf(MenuManager::Instance().get()), level1);
        EXPECT_EQ(LevelOf(Menu<StartMenu>::Instance().get()), level1);
    }
    w.Settle();
    EXPECT_EQ(LevelOf(MenuManager::Instance().get()), level1);
    // Looked up again after the switch, since level 0's menus are gone by now.
    Engine::Ref<StartMenu> start = Menu<StartMenu>::Instance();
    Engine::Ref<WinMenu> win = Menu<WinMenu>::Instance();
    ASSERT_TRUE(start);
    ASSERT_TRUE(win);
    EXPECT_EQ(LevelOf(start.get()), level1);
    EXPECT_EQ(LevelOf(win.get()), level1);
    EXPECT_TRUE(start->sceneObject().activeSelf());
    EXPECT_EQ(MenuManager::Instance()->activeMenu().get(), start.get());
    Menu<WinMenu>::Open();
    EXPECT_FALSE(start->sceneObject().activeSelf());
    EXPECT_TRUE(win->sceneObject().activeSelf());
    // Closing leaves nothing showing; the start menu is not brought back.
    Menu<WinMenu>::Close();
    EXPECT_FALSE(win->sceneObject().activeSelf());

    auto* flow = w.host().runtime().Service<Engine::SceneManager>().FindObjectOfType<WaitState>();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(LevelOf(flow), level1);
    // Level 1's own state, entered once: the switch neither skipped its first frame nor entered it
    // twice.
    EXPECT_EQ(flow->entered, 1);
    EXPECT_EQ(w.Lines(LogLevel::Error).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Loaders, LevelFlow, ::testing::Values(LoaderKind::Template, LoaderKind::SceneSingle, LoaderKind::SceneAdditive),
                         [](const auto& info) { return KindName(info.param); });

TEST(LoadFirstLevelOnInit, LoadsTheFirstLevelAtItsFirstFrame) {
    LevelWorld w({.kind = LoaderKind::SceneAdditive});
    // The boot scene holds only the component under test, so any load must come from it.
    w.Write("Scenes/Boot", R"({"type": "Scene", "objects": [{"name": "Boot", "components": [
        {"type": "Vorland.Tessel.Common.LevelManagement.LoadFirstLevelOnInit"}]}]})");
    w.Boot();
    w.host().runtime().Service<Engine::SceneManager>().LoadScene("Scenes/Boot");
    // Loading the boot scene is not enough; the level load begins with the first frame.
    EXPECT_FALSE(w.loader().HasFirstLevelOfTheSessionLoaded());
    w.host().StepFrame();
    EXPECT_TRUE(w.loader().HasFirstLevelOfTheSessionLoaded());
    w.Settle();
    // Exactly one started and one completed event, so the load was requested a single time.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(-1, 0, false, -1, 0), Completed(-1, 0, false, -1, 0)}));
    // Further frames must not trigger the load again.
    w.host().StepFrames(3);
    EXPECT_EQ(w.loader().CurrentLevelIndex(), 0);
    EXPECT_TRUE(w.TakeEvents().empty());
}

}  // namespace
}  // namespace Vorland::Tests::Levels
