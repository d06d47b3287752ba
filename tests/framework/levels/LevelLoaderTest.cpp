// Tests of the level loaders: the worked sequence with both loaders, selection rules, refusals and persistence across runs.
#include <gtest/gtest.h>
#include <limits>
#include "framework/levels/StartLevelChoice.hpp"
#include <string>
#include <vector>
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "framework/levels/SceneLevelDatabase.hpp"
#include "framework/levels/TemplateLevelDatabase.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/prefs/PlayerPrefsGateway.hpp"
#include "tests/framework/levels/LevelWorld.hpp"

namespace Vorland::Tests::Levels {
namespace {

using Vorland::Engine::Ref;
using Vorland::Engine::SceneObject;
using Vorland::Tessel::Common::Core::PlayerPrefsGateway;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tessel::Common::LevelManagement::StartLevelChoice;
using Vorland::Tessel::Common::LevelManagement::Databases::SceneLevelDatabase;
using Vorland::Tessel::Common::LevelManagement::Databases::TemplateLevelDatabase;

// The scene objects at the roots of every loaded scene except the start-up scene and the objects
// kept across scenes: the loaded level(s).
std::vector<std::string> LevelRoots(LevelWorld& w) {
    // A level root is recognised by name: `rfind("Level", 0) == 0` is a prefix test, so "Level0"
    // from a template and "Level0Root" from a scene both pass. The start-up scene is not skipped
    // explicitly; it stays out because the prefix filters its roots. A root object added elsewhere
    // under a name that starts with "Level" would be counted as a loaded level.
    std::vector<std::string> out;
    auto& rt = w.host().runtime();
    for (auto& scene : rt.scenes()) {
        if (scene.get() == &rt.persistentScene()) continue;
        for (SceneObject* o : scene->GetRootObjects())
            if (o->name().rfind("Level", 0) == 0) out.push_back(o->name());
    }
    return out;
}

// The parameter is the loader kind, so the one body below runs against the template loader and
// against the scene loader in both load modes.
class WorkedSequence : public ::testing::TestWithParam<LoaderKind> {};

// Three levels, Linear, Volatile, nothing stored: first level, win, fail and reload, win, win of
// the last level (which stores DidCompleteAtLeastOnce) and wrap-around to level 0.
TEST_P(WorkedSequence, EventsLogLinesAndLoadedLevelsFollowTheSequence) {
    const LoaderKind kind = GetParam();
    LevelWorld w({.kind = kind});
    w.Boot();
    ILevelLoader& loader = w.loader();
    ProgressionManager& progression = w.progression();
    // Two log prefixes are kept apart: `base` marks lines of the shared loading logic, `own` those
    // of the concrete loader. Searching for own + ": " skips the shared lines, because there
    // "(base)" stands between the name and the colon.
    const std::string base = kind == LoaderKind::Template ? "TemplateLevelLoader (base)" : "SceneLevelLoader (base)";
    const std::string own = kind == LoaderKind::Template ? "TemplateLevelLoader" : "SceneLevelLoader";
    // The name a level is loaded by differs from the name of its root object. Level 0 is logged as
    // "L0" or "Scenes/L0", while the object found in the scene is "Level0" or "Level0Root".
    auto levelId = [&](int i) { return kind == LoaderKind::Template ? "L" + std::to_string(i) : "Scenes/L" + std::to_string(i); };
    auto levelRoot = [&](int i) { return kind == LoaderKind::Template ? "Level" + std::to_string(i) : "Level" + std::to_string(i) + "Root"; };

    // 1. First level.
    loader.LoadFirstLevel();
    w.Settle();
    // The arguments are the level index before and after, the reload flag, then the virtual index
    // before and after. Both indices start at -1, meaning nothing is loaded yet, and the first
    // load moves both to 0.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(-1, 0, false, -1, 0), Completed(-1, 0, false, -1, 0)}));
    EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{levelRoot(0)}));
    if (kind == LoaderKind::SceneSingle)
        EXPECT_TRUE(w.Has(LogLevel::Info, base + ": Skipping unload because the loader specified it doesn't need an unload call."));
    else
        EXPECT_TRUE(w.Has(LogLevel::Info, base + ": Skipping unload because previousLevelIndex is -1."));
    // The exact list also proves that no "Unloading" line was written, since there is no previous
    // level at this point.
    EXPECT_EQ(w.Lines(LogLevel::Info, own + ": "), (std::vector<std::string>{own + ": Loading " + levelId(0), own + ": Cleaning up"}));
    // Without clearing, the exact comparison of the loader's own lines in step 2 would still find
    // those of step 1.
    w.ClearLog();

    // 2. Win, then SmartLoad loads the next level.
    progression.HandleLevelComplete(true);
    loader.SmartLoad();
    w.Settle();
    // The win moves the level index and the virtual index together, 0 to 1.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(0, 1, false, 0, 1), Completed(0, 1, false, 0, 1)}));
    EXPECT_TRUE(w.Has(LogLevel::Info, base + ".SmartLoad: Calling LoadNextLevel.\nBecause the first level of the session is already loaded "
                                             "before, and the current level was completed with a success."));
    // The unload line comes before the load line. Single mode has none, because its loader states
    // that it needs no unload call. The template loader names the instance it removes ("Level0"),
    // the additive one the scene path ("Scenes/L0").
    std::vector<std::string> expectedOwn;
    if (kind != LoaderKind::SceneSingle) expectedOwn.push_back(own + ": Unloading " + (kind == LoaderKind::Template ? levelRoot(0) : levelId(0)));
    expectedOwn.push_back(own + ": Loading " + levelId(1));
    expectedOwn.push_back(own + ": Cleaning up");
    EXPECT_EQ(w.Lines(LogLevel::Info, own + ": "), expectedOwn);
    EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{levelRoot(1)}));
    w.ClearLog();

    // 3. Fail, then SmartLoad reloads: the virtual index stays.
    progression.HandleLevelComplete(false);
    loader.SmartLoad();
    w.Settle();
    // For a reload the before and after values are equal in both pairs, and the flag is what tells
    // it from a new level.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(1, 1, true, 1, 1), Completed(1, 1, true, 1, 1)}));
    EXPECT_TRUE(w.Has(LogLevel::Info, base + ".SmartLoad: Calling ReloadCurrentLevel.\nBecause the first level of the session is already "
                                             "loaded before, and the current level was completed with a fail."));
    EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{levelRoot(1)}));

    // 4. Win of level 1.
    progression.HandleLevelComplete(true);
    loader.SmartLoad();
    w.Settle();
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(1, 2, false, 1, 2), Completed(1, 2, false, 1, 2)}));
    // Levels 0 and 1 are won but level 2 is not, so the key must not have been written at all, not
    // even as false.
    EXPECT_FALSE(PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().HasValue());

    // 5. Win of the last level: stored as completed at least once; Linear wraps to level 0.
    progression.HandleLevelComplete(true);
    // Checked before SmartLoad on purpose: the value is stored when the win is reported, not when
    // the following load starts.
    EXPECT_TRUE(PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().Value());
    loader.SmartLoad();
    w.Settle();
    // Here the two indices part. With three levels the one after 2 is 0, while the virtual index
    // keeps counting from 2 to 3.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(2, 0, false, 2, 3), Completed(2, 0, false, 2, 3)}));
    EXPECT_EQ(loader.CurrentLevelIndex(), 0);
    EXPECT_EQ(loader.VirtualCurrentLevelIndex(), 3);
    EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{levelRoot(0)}));
    // The log was last cleared after step 2, so these two checks cover the reload, the last win
    // and the wrap-around.
    EXPECT_EQ(w.Lines(LogLevel::Error).size(), 0u);
    EXPECT_EQ(w.Lines(LogLevel::Warning).size(), 0u);
}

// KindName turns the parameter into the test name suffix, so a failure shows which loader it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Loaders, WorkedSequence, ::testing::Values(LoaderKind::Template, LoaderKind::SceneSingle, LoaderKind::SceneAdditive),
                         [](const auto& info) { return KindName(info.param); });

TEST(LevelLoader, StartupRegistersTheLoaderAndReportsVirtualIndexRecovery) {
    struct Case {
        std::string persistence;
        std::optional<int> stored;
        std::string line;
        int virtualIndex;
    };
    // The first case stores 6 under Volatile and still expects -1: the stored value must be
    // ignored, not merely absent. The second is Persistent with nothing stored, the third
    // Persistent with a value to recover.
    const std::vector<Case> cases = {
        {"Volatile", 6, "SceneLevelLoader (base): Skipping virtual level index recovery because VirtualLevelIndexPersistence is Volatile.", -1},
        {"Persistent", std::nullopt,
         "SceneLevelLoader (base): Skipping virtual level index recovery because VirtualLevelIndexPersistence is Persistent, but "
         "LastSuccessfulVirtualLevelIndex does not have a value.",
         -1},
        {"Persistent", 6,
         "SceneLevelLoader (base): Recovering virtual level index because VirtualLevelIndexPersistence is Persistent and found "
         "LastSuccessfulVirtualLevelIndex of 6.",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LevelWorld w({.kind = LoaderKind::SceneSingle, .persistence = c.persistence});
        // The value has to be in the store before Boot, because recovery happens during start-up
        // and its result is checked before any level is loaded.
        if (c.stored) PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex().SetValue(*c.stored);
        w.Boot();
        EXPECT_TRUE(w.Has(LogLevel::Info, c.line));
        EXPECT_TRUE(w.Has(LogLevel::Info, "LevelServiceLocator: Registering level loader (SceneLevelLoader)"));
        EXPECT_TRUE(w.Has(LogLevel::Info, "LevelServiceLocator: Registering level database (SceneLevelDatabase)"));
        EXPECT_TRUE(w.Has(LogLevel::Info, "LevelServiceLocator: Registering progression manager (ProgressionManager)"));
        EXPECT_EQ(w.loader().VirtualCurrentLevelIndex(), c.virtualIndex);
        w.loader().LoadFirstLevel();
        w.Settle();
        // The first load counts on from the recovered value: -1 becomes 0 and 6 becomes 7.
        EXPECT_EQ(w.loader().VirtualCurrentLevelIndex(), c.virtualIndex + 1);
    }
}

// One world is used throughout, so each step starts from the indices the previous one left. The
// expected events depend on this order.
TEST(LevelLoader, IndexCorrectionsAndReloadDetection) {
    LevelWorld w({.levels = 5});
    w.Boot();
    ILevelLoader& loader = w.loader();

    // Reload before anything loaded: index -1 becomes 0, loaded as a reload.
    loader.ReloadCurrentLevel();
    w.Settle();
    EXPECT_TRUE(w.Has(LogLevel::Warning, "TemplateLevelLoader (base): Level index negative. Given: -1. Assuming 0."));
    // The level index is corrected from -1 to 0, but the virtual index stays at -1, because a
    // reload does not advance it.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(-1, 0, true, -1, -1), Completed(-1, 0, true, -1, -1)}));

    // Too high: the remainder is used; level 2 is not current, so it is not a reload.
    loader.LoadLevelWithIndex(7);
    w.Settle();
    EXPECT_TRUE(w.Has(LogLevel::Warning, "TemplateLevelLoader (base): Level index too high. Given: 7 LevelCount: 5. Applying modulo operator."));
    // 7 modulo 5 is 2. The current level was 0, so this is a new level and the virtual index makes
    // its first step, from -1 to 0.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(0, 2, false, -1, 0), Completed(0, 2, false, -1, 0)}));

    // The current index without isReload is a reload; with isReload false it counts as a new level.
    loader.LoadLevelWithIndex(2);
    w.Settle();
    // `back()` picks the last event, which is the completed one. Level 2 is already current, so
    // the request counts as a reload and the virtual index stays at 0.
    EXPECT_EQ(w.TakeEvents().back(), Completed(2, 2, true, 0, 0));
    loader.LoadLevelWithIndex(2, false);
    w.Settle();
    // The explicit false overrides the comparison with the current index: the same level 2 is
    // loaded again, but the virtual index goes from 0 to 1.
    EXPECT_EQ(w.TakeEvents().back(), Completed(2, 2, false, 0, 1));
    // Levels have been loaded several times by now, yet the flag is still false: neither
    // ReloadCurrentLevel nor LoadLevelWithIndex sets it.
    EXPECT_FALSE(loader.HasFirstLevelOfTheSessionLoaded());

    // LoadFirstLevel twice: the second warns and loads anyway.
    loader.LoadFirstLevel();
    w.Settle();
    EXPECT_TRUE(loader.HasFirstLevelOfTheSessionLoaded());
    // The warning depends on that flag and not on whether a level is open, so this first call
    // stays silent although level 2 was loaded.
    EXPECT_EQ(w.Lines(LogLevel::Warning, "LoadFirstLevel is called").size(), 0u);
    loader.LoadFirstLevel();
    w.Settle();
    EXPECT_TRUE(w.Has(LogLevel::Warning, "TemplateLevelLoader (base): LoadFirstLevel is called, but first level has already loaded. Continuing anyway."));
    // The first call took the virtual index from 1 to 2, the second from 2 to 3. Level 0 follows
    // level 0 here and is still reported as a new level, not as a reload.
    EXPECT_EQ(w.TakeEvents().back(), Completed(0, 0, false, 2, 3));
}

// Covers both ends of the loading window: a request right after the load was started, and one made
// from inside the completed event, before the loader has left its loading state.
TEST(LevelLoader, RequestsDuringALoadAreRefused) {
    LevelWorld w({.kind = LoaderKind::SceneAdditive});
    w.Boot();
    ILevelLoader& loader = w.loader();
    // A listener of the completed event asks for another load: IsLoading is still true.
    w.onCompleted = [&] { loader.LoadNextLevel(); };
    loader.LoadFirstLevel();
    // The additive load does not finish within the call, which gives the next request a load to
    // collide with.
    EXPECT_TRUE(loader.IsLoading());
    loader.LoadLevelWithIndex(2);  // same frame, scene still loading
    w.Settle();
    // The callback captures the local `loader` by reference and would ask for another load on any
    // later completion, so it is removed once its one call is done.
    w.onCompleted = nullptr;
    // One refusal comes from LoadLevelWithIndex(2) above, the other from LoadNextLevel in the
    // callback.
    EXPECT_EQ(w.Lines(LogLevel::Error, "SceneLevelLoader (base): Already loading a level! Ignoring load request.").size(), 2u);
    // A refused request raises neither a started nor a completed event, so just the pair of the
    // first load is left.
    EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(-1, 0, false, -1, 0), Completed(-1, 0, false, -1, 0)}));
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_EQ(loader.CurrentLevelIndex(), 0);
}

TEST(LevelLoader, RandomModeNeverRepeatsTheCurrentLevelAndFallsBackWithOneLevel) {
    {
        LevelWorld w({.levels = 3, .method = "Randomized"});
        // Random mode needs both the Randomized method and this stored flag; the last block of the
        // test leaves the flag out and gets no random mode.
        PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
        w.Boot();
        ILevelLoader& loader = w.loader();
        EXPECT_TRUE(loader.IsInRandomLevelMode());
        loader.LoadFirstLevel();
        w.Settle();
        // A single draw could differ from the current level by chance. Twelve in a row make it
        // very likely that a selection without the exclusion would be noticed.
        for (int i = 0; i < 12; ++i) {
            const int before = loader.CurrentLevelIndex();
            loader.LoadNextLevel();
            w.Settle();
            EXPECT_NE(loader.CurrentLevelIndex(), before);
            EXPECT_GE(loader.CurrentLevelIndex(), 0);
            EXPECT_LT(loader.CurrentLevelIndex(), 3);
        }
    }
    {
        // One level: the linear rule loads index 0 again, as a new level.
        LevelWorld w({.levels = 1, .method = "Randomized"});
        PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce().SetValue(true);
        w.Boot();
        w.loader().LoadFirstLevel();
        w.Settle();
        w.loader().LoadNextLevel();
        w.Settle();
        // With one level there is no other to draw, and excluding the current one would leave
        // nothing. Index 0 is loaded again with the reload flag false, so the virtual index still
        // goes from 0 to 1.
        EXPECT_EQ(w.TakeEvents().back(), Completed(0, 0, false, 0, 1));
    }
    {
        // Randomized without a completed database yet plays in order.
        LevelWorld w({.levels = 3, .method = "Randomized"});
        w.Boot();
        EXPECT_FALSE(w.loader().IsInRandomLevelMode());
    }
}

TEST(LevelLoader, FirstLevelResumesAfterTheLastWonLevel) {
    struct Case {
        std::optional<int> lastWon;
        int expected;
    };
    // The first level is the one after the last won: nothing stored gives 0, 1 gives 2, and 3, the
    // last of four, wraps around to 0.
    for (const Case c : {Case{std::nullopt, 0}, Case{1, 2}, Case{3, 0}}) {
        LevelWorld w({.levels = 4});
        if (c.lastWon) PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().SetValue(*c.lastWon);
        w.Boot();
        w.loader().LoadFirstLevel();
        w.Settle();
        // The stored value is printed on failure, with -1 standing for "nothing stored".
        EXPECT_EQ(w.loader().CurrentLevelIndex(), c.expected) << (c.lastWon ? *c.lastWon : -1);
    }
}

// Stored progress outside the level list (a damaged or hand-edited store) is recovered: a warning
// names the key and the value, play starts from the first level, the other keys stay.
TEST(LevelLoader, StoredProgressOutOfRangeStartsFromTheFirstLevel) {
    // The values lie on both sides of the valid range 0 to 3, with 4 as the first one past the
    // end. The two limits of the integer type are included because adding or subtracting 1 there
    // could overflow.
    for (const int stored : {-2, -4, std::numeric_limits<int32_t>::min(), 4, 99, std::numeric_limits<int32_t>::max()}) {
        LevelWorld w({.levels = 4, .persistence = "Persistent"});
        PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().SetValue(stored);
        PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex().SetValue(6);
        w.Boot();
        w.loader().LoadFirstLevel();
        w.Settle();
        // Plain wrapping would not give this for each value: a stored 4 would lead to (4 + 1)
        // modulo 4, which is level 1. For 99 it would also give 0, and there the warning checked
        // next shows that the value was rejected.
        EXPECT_EQ(w.loader().CurrentLevelIndex(), 0) << stored;
        const auto warnings = w.Lines(LogLevel::Warning, "Vorland.Tessel.Common__LastSuccessfulLevelIndex is " + std::to_string(stored));
        EXPECT_EQ(warnings.size(), 1u) << stored;
        EXPECT_TRUE(w.Lines(LogLevel::Error).empty()) << stored;
        EXPECT_EQ(PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex().Value(), 6) << "the other keys are kept";
        // The virtual count is recovered independently of the bad level index: it continues from 6
        // to 7 although play starts again at level 0.
        EXPECT_EQ(w.loader().VirtualCurrentLevelIndex(), 7);
    }
    // A virtual index below -1 starts the count afresh, with a warning.
    LevelWorld w({.levels = 4, .persistence = "Persistent"});
    PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex().SetValue(-9);
    w.Boot();
    w.loader().LoadFirstLevel();
    w.Settle();
    // The count restarts from -1, so the first load makes it 0; continuing from the stored value
    // would have given -8.
    EXPECT_EQ(w.loader().VirtualCurrentLevelIndex(), 0);
    EXPECT_EQ(w.Lines(LogLevel::Warning, "LastSuccessfulVirtualLevelIndex is -9").size(), 1u);
}

// The program's start-level choice (--level) replaces the stored progress once.
TEST(LevelLoader, StartLevelChoiceIsTakenByTheFirstLoadOnly) {
    {
        LevelWorld w({.levels = 4});
        PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex().SetValue(0);
        // The choice is a zero-based index and is set through a static call, before Boot. The
        // stored progress of 0 would lead to level 1, so reaching level 2 shows that the choice
        // won.
        StartLevelChoice::Set(2);
        w.Boot();
        w.loader().LoadFirstLevel();
        w.Settle();
        EXPECT_EQ(w.loader().CurrentLevelIndex(), 2);
        EXPECT_TRUE(w.loader().HasFirstLevelOfTheSessionLoaded());
        // Take hands the choice out once. Finding it empty here shows that LoadFirstLevel has
        // consumed it, so a later first load goes back to the stored progress.
        EXPECT_FALSE(StartLevelChoice::Take().has_value()) << "taken";
    }
    {
        LevelWorld w({.levels = 4});
        // With four levels the valid choices are 0 to 3, so 4 is the first invalid one. The
        // message counts from one and therefore speaks of level 5.
        StartLevelChoice::Set(4);
        w.Boot();
        w.loader().LoadFirstLevel();
        w.Settle();
        // An invalid choice is not corrected by modulo or replaced by level 0: nothing is loaded
        // and the index stays at -1.
        EXPECT_EQ(w.loader().CurrentLevelIndex(), -1);
        EXPECT_EQ(w.Lines(LogLevel::Error, "Cannot start on level 5: the database has 4 levels").size(), 1u);
    }
}

TEST(LevelLoader, TemplateReloadReplacesTheInstanceAtTheOriginAtTheEndOfTheFrame) {
    LevelWorld w({.levels = 2});
    w.Boot();
    // The concrete type is used because the test needs CurrentLevelRuntime, the reference to the
    // live template instance.
    auto& loader = TemplateLevelLoader::Instance();
    loader.LoadFirstLevel();
    w.Settle();
    // A Ref follows the life of its object and tests false once that object is destroyed. The
    // checks before and after the frame step rely on this.
    Ref<SceneObject> first = loader.CurrentLevelRuntime();
    ASSERT_TRUE(first);
    // The template's own position is ignored: the level stands at the origin.
    EXPECT_EQ(first->transform().position(), Engine::Vector3(0, 0, 0));
    // Moving the old instance makes the later origin check meaningful: an instance that was merely
    // kept or copied would stand at (3, 0, 1).
    first->transform().setPosition({3, 0, 1});
    loader.ReloadCurrentLevel();
    // Inside the frame both exist: the old one is destroyed at its end.
    EXPECT_TRUE(first);
    Ref<SceneObject> second = loader.CurrentLevelRuntime();
    // The addresses are compared while both objects are alive, so the new one cannot have been
    // given the old one's memory.
    EXPECT_NE(first.get(), second.get());
    // Exactly one frame is stepped instead of settling, to pin down that the old instance is gone
    // by the end of the frame in which the reload was asked for.
    w.host().StepFrame();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->transform().position(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{"Level0"}));
}

TEST(LevelLoader, APreviousLevelThatIsGoneIsNotUnloadedAndTheLoadGoesOn) {
    LevelWorld w({.levels = 2});
    w.Boot();
    auto& loader = TemplateLevelLoader::Instance();
    loader.LoadFirstLevel();
    w.Settle();
    // The level is destroyed behind the loader's back: its index still says 0, but the reference
    // to the instance is no longer valid.
    Engine::Object::DestroyImmediate(loader.CurrentLevelRuntime().get());
    loader.LoadNextLevel();
    w.Settle();
    EXPECT_TRUE(w.Has(LogLevel::Error,
                      "TemplateLevelLoader (base): Skipping unload because previousLevelIndex is 0, but previousLevelRuntime is invalid!"));
    // The shared logic skips the unload before the concrete loader gets to log or destroy
    // anything.
    EXPECT_EQ(w.Lines(LogLevel::Info, "TemplateLevelLoader: Unloading").size(), 0u);
    EXPECT_EQ(loader.CurrentLevelIndex(), 1);
    EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{"Level1"}));
}

TEST(LevelLoader, EmptyDatabaseIsReportedAndEveryLoadRefusedWithoutChange) {
    LevelWorld w({.kind = LoaderKind::SceneSingle, .levels = 0});
    w.Boot();
    // The empty list is reported once, at start-up, before any load is requested. The database is
    // still registered, so the loader can find it and name it in its refusals.
    EXPECT_EQ(w.Lines(LogLevel::Error, "Level count is").size(), 1u);
    EXPECT_TRUE(w.Has(LogLevel::Error,
                      "SceneLevelDatabase (base): Level count is 0. Did you forget to register your levels on the level database?"));
    EXPECT_TRUE(w.Has(LogLevel::Info, "LevelServiceLocator: Registering level database (SceneLevelDatabase)"));
    ILevelLoader& loader = w.loader();
    loader.LoadFirstLevel();
    loader.LoadNextLevel();
    loader.ReloadCurrentLevel();
    loader.LoadLevelWithIndex(3);
    // One refusal for each of the four entry points. An index of 3 must be refused before the
    // usual correction, which would otherwise take it modulo a level count of 0.
    EXPECT_EQ(w.Lines(LogLevel::Error, "the level database SceneLevelDatabase has no levels. Ignoring load request.").size(), 4u);
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_FALSE(loader.HasFirstLevelOfTheSessionLoaded());
    EXPECT_EQ(loader.CurrentLevelIndex(), -1);
    // A refusal comes before the started event, so listeners never see a load that has no
    // completion.
    EXPECT_TRUE(w.TakeEvents().empty());
}

TEST(LevelLoader, UnloadableEntriesAreRefusedAndALaterValidRequestWorks) {
    {
        LevelWorld w({.kind = LoaderKind::SceneAdditive, .levels = 2});
        w.Boot();
        // The list is replaced after Boot, so the entries are judged when a level is requested and
        // not at start-up.
        SceneLevelDatabase::Instance().levels = {{"Scenes/Missing"}, {""}, {"Scenes/L1"}};
        ILevelLoader& loader = w.loader();
        loader.LoadFirstLevel();
        EXPECT_TRUE(w.Has(LogLevel::Error,
                          "SceneLevelLoader (base): Cannot load level 0: the engine knows no scene \"Scenes/Missing\". Ignoring load request."));
        // A refused first level does not use up the first load of the session.
        EXPECT_FALSE(loader.HasFirstLevelOfTheSessionLoaded());
        loader.LoadLevelWithIndex(1);
        EXPECT_TRUE(w.Has(LogLevel::Error,
                          "SceneLevelLoader (base): Cannot load level 1: its entry in the level database holds no scene. Ignoring load request."));
        EXPECT_FALSE(loader.IsLoading());
        EXPECT_EQ(loader.CurrentLevelIndex(), -1);
        loader.LoadLevelWithIndex(2);
        w.Settle();
        EXPECT_EQ(loader.CurrentLevelIndex(), 2);
        // The index and the asset name differ here: entry 2 refers to Scenes/L1, whose root object
        // is "Level1Root".
        EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{"Level1Root"}));
    }
    {
        LevelWorld w({.levels = 2});
        w.Boot();
        // The same rule for the template loader: a null entry is refused on request, and its
        // neighbour at index 1 stays usable.
        TemplateLevelDatabase::Instance().levels[0] = nullptr;
        ILevelLoader& loader = w.loader();
        loader.LoadFirstLevel();
        EXPECT_TRUE(w.Has(LogLevel::Error,
                          "TemplateLevelLoader (base): Cannot load level 0: its entry in the level database holds no object template. Ignoring load "
                          "request."));
        EXPECT_FALSE(loader.IsLoading());
        loader.LoadLevelWithIndex(1);
        w.Settle();
        EXPECT_EQ(loader.CurrentLevelIndex(), 1);
    }
}

TEST(LevelLoader, SmartLoadWithAnOpenLevelOrWithoutAManagerRaisesBeforeAnythingStarts) {
    {
        LevelWorld w({});
        w.Boot();
        w.loader().SmartLoad();  // first level: LoadFirstLevel
        w.Settle();
        // The events of the first load are taken away so that the emptiness check further down
        // sees just what the second SmartLoad raised.
        w.TakeEvents();
        try {
            w.loader().SmartLoad();
            // Reached when nothing was thrown; FAIL records the failure and leaves the test
            // function.
            FAIL() << "expected TesselCommonException";
        } catch (const TesselCommonException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "TemplateLevelLoader (base).SmartLoad: The first level of the session is already loaded, and the current level is not "
                      "completed yet. Cannot decide what to do.\nWhen a level is presently loaded, you need to call HandleLevelComplete on the "
                      "active ProgressionManager to declare the current level as completed before trying to load a new level.");
        }
        EXPECT_FALSE(w.loader().IsLoading());
        EXPECT_TRUE(w.TakeEvents().empty());
    }
    {
        LevelWorld w({.withProgressionManager = false});
        w.Boot();
        w.loader().SmartLoad();
        w.Settle();
        w.TakeEvents();
        // The first SmartLoad works without a manager, since it needs no result to decide. The
        // second has nothing to tell it whether the open level was won or lost, so it raises
        // instead of guessing.
        EXPECT_THROW(w.loader().SmartLoad(), TesselCommonException);
        EXPECT_FALSE(w.loader().IsLoading());
        EXPECT_TRUE(w.TakeEvents().empty());
    }
}

TEST(LevelLoader, SceneLoadModeOutsideTheEnumerationIsAnArgumentError) {
    LevelWorld w({.kind = LoaderKind::SceneAdditive});
    w.Boot();
    // The value is cast past the named modes, as a wrongly stored setting could be, and set before
    // the first load because the loader reads it when loading.
    SceneLevelLoader::Instance().levelSceneLoadMode = static_cast<Engine::LoadSceneMode>(7);
    EXPECT_THROW(w.loader().LoadFirstLevel(), Engine::ArgumentOutOfRangeException);
    // The loading state must not survive the exception; otherwise later requests would be refused
    // as "Already loading".
    EXPECT_FALSE(w.loader().IsLoading());
}

// Two runs one after the other share the assets and the SQLite file: the second resumes after
// the last won level and a Persistent loader continues the virtual count.
TEST(LevelLoader, ASecondRunResumesWhereTheFirstLeftOff) {
    // The process id keeps test processes running at the same time out of each other's store, and
    // the removal below clears what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("h8-persist-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::path assets;
    {
        LevelWorld w({.kind = LoaderKind::SceneSingle, .levels = 4, .persistence = "Persistent", .prefsFile = dir / "prefs.sqlite3"});
        // Keeps the assets on disk when this world is destroyed at the end of the block, as the
        // second world is built on the same directory.
        w.keepAssets = true;
        assets = w.assets();
        w.Boot();
        w.loader().LoadFirstLevel();
        w.Settle();
        w.progression().HandleLevelComplete(true);
        w.loader().SmartLoad();
        w.Settle();
        // This win is reported but no load follows, like a player quitting after a won level. The
        // store now holds 1 for both the level index and the virtual index.
        w.progression().HandleLevelComplete(true);
        EXPECT_EQ(w.loader().CurrentLevelIndex(), 1);
        EXPECT_EQ(w.loader().VirtualCurrentLevelIndex(), 1);
    }
    {
        LevelWorld w({.kind = LoaderKind::SceneSingle, .levels = 4, .persistence = "Persistent", .prefsFile = dir / "prefs.sqlite3"}, assets);
        w.Boot();
        EXPECT_TRUE(w.Has(LogLevel::Info,
                          "SceneLevelLoader (base): Recovering virtual level index because VirtualLevelIndexPersistence is Persistent and found "
                          "LastSuccessfulVirtualLevelIndex of 1."));
        EXPECT_TRUE(ProgressionManager::HasAnyProgressionData());
        w.loader().LoadFirstLevel();
        w.Settle();
        // The level index before the load is -1 again, because no level is open in a new run. The
        // last won level 1 leads to level 2, and the virtual index goes on from 1 to 2.
        EXPECT_EQ(w.TakeEvents(), (std::vector<LoadEvent>{Started(-1, 2, false, 1, 2), Completed(-1, 2, false, 1, 2)}));
        EXPECT_EQ(LevelRoots(w), (std::vector<std::string>{"Level2Root"}));
    }
    // Both directories are removed after the second world is gone, so neither the store nor the
    // assets are still in use.
    fs::remove_all(dir);
    fs::remove_all(assets);
}

}  // namespace
}  // namespace Vorland::Tests::Levels
