// Tests of the progression manager: guarded reports, the stored progress entries and the completed event.
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelStartEvent.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/prefs/PlayerPrefsGateway.hpp"
#include "tests/framework/levels/LevelWorld.hpp"

namespace Vorland::Tests::Levels {
namespace {

using Vorland::Tessel::Common::LevelStartEvent;
using Vorland::Tessel::Common::Core::PlayerPrefsGateway;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tessel::Common::LevelManagement::Events::LevelCompletedEvent;
using Gateway = PlayerPrefsGateway::LevelManagement;

// Checks what the progression manager makes of a reported level result: the stored progress
// entries, the published event and the flags it keeps. Reports wraps a LevelWorld and gathers each
// LevelCompletedEvent through g_results, because the listener is a plain function without state.
// StartAfter() seeds the stored indices, boots and loads a level, after which a test calls
// HandleLevelComplete() and compares `results` and the Gateway values. The entries live in the
// store that the world installs, so they can be seeded only once the Reports object exists.
struct Result {
    int level, virtualLevel;
    bool success;
    int score;
    bool operator==(const Result&) const = default;
};
std::vector<Result>* g_results = nullptr;
void OnLevelCompleted(Engine::Object*, const LevelCompletedEvent& e) {
    if (g_results) g_results->push_back({e.LevelIndex(), e.VirtualLevelIndex(), e.IsSuccess(), e.Score()});
}

// A world of ten template levels that records LevelCompletedEvent.
struct Reports {
    LevelWorld world;
    std::vector<Result> results;
    // Options passed by a test replace this default whole: {.levels = 3} also falls back to
    // "Volatile" persistence.
    explicit Reports(WorldOptions options = {.levels = 10, .persistence = "Persistent"}) : world(std::move(options)) {}
    void Boot() {
        world.Boot();
        g_results = &results;
        Tessel::Common::EventBus::EventBus<LevelCompletedEvent>::AddListener(&OnLevelCompleted);
    }
    ~Reports() {
        // The pointer matches only if Boot() got past the start-up, so a world that never booted
        // removes no listener. This runs before the members are destroyed, while the world is
        // still up.
        if (g_results == &results) Tessel::Common::EventBus::EventBus<LevelCompletedEvent>::RemoveListener(&OnLevelCompleted);
        g_results = nullptr;
    }
    // Loads the level after `lastWon` as the first level, with `storedVirtual` as the recovered count.
    void StartAfter(int lastWon, int storedVirtual) {
        // Written before the load, which continues from them: lastWon 3 and storedVirtual 12 make
        // level 4 the first level, with virtual index 13.
        Gateway::LastSuccessfulLevelIndex().SetValue(lastWon);
        Gateway::LastSuccessfulVirtualLevelIndex().SetValue(storedVirtual);
        Boot();
        world.loader().LoadFirstLevel();
        world.Settle();
    }
};

TEST(ProgressionManager, ReportsWriteTheProgressEntriesAndPublishTheResult) {
    // `event` is the expected published result; the fields after it are what the store must hold
    // once the report is handled.
    struct Case {
        const char* what;
        int lastWon, storedVirtual;
        bool success;
        Result event;
        int storedLevel, storedVirtualAfter;
        std::optional<bool> didComplete;
    };
    // Levels run from 0 to 9, so lastWon 8 loads the last one, 9, with virtual index 21. A win
    // stores 9 and 21 and creates the completed-once entry; a failure is published too but leaves
    // 8 and 20 in the store.
    const std::vector<Case> cases = {
        {"win of level 4 of 10", 3, 12, true, {4, 13, true, 0}, 4, 13, std::nullopt},
        {"win of the last level", 8, 20, true, {9, 21, true, 0}, 9, 21, true},
        {"failure of the last level", 8, 20, false, {9, 21, false, 0}, 8, 20, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no entry or handled flag carries over from the case before.
        Reports r;
        r.StartAfter(c.lastWon, c.storedVirtual);
        r.world.progression().HandleLevelComplete(c.success);
        EXPECT_EQ(r.results, (std::vector<Result>{c.event}));
        EXPECT_EQ(Gateway::LastSuccessfulLevelIndex().Value(), c.storedLevel);
        EXPECT_EQ(Gateway::LastSuccessfulVirtualLevelIndex().Value(), c.storedVirtualAfter);
        // Compares only whether the entry exists; nullopt in the table means it must not have been
        // written.
        EXPECT_EQ(Gateway::DidCompleteAtLeastOnce().HasValue(), c.didComplete.has_value());
        EXPECT_EQ(r.world.progression().WasLatestCompleteASuccess(), c.success);
        EXPECT_TRUE(r.world.progression().DidHandleCompleteForCurrentLevel());
    }
}

TEST(ProgressionManager, AFailureMakesSmartLoadReloadTheLevel) {
    Reports r;
    r.StartAfter(8, 20);
    r.world.progression().HandleLevelComplete(false);
    // Drops the events of the first load, so the last event checked below comes from SmartLoad().
    r.world.TakeEvents();
    r.world.loader().SmartLoad();
    r.world.Settle();
    // Level 9 loads again as a reload, and its virtual index stays at 21 instead of counting on to
    // 22.
    EXPECT_EQ(r.world.TakeEvents().back(), Completed(9, 9, true, 21, 21));
    // The new load clears the handled flag, so the level can be reported again.
    EXPECT_FALSE(r.world.progression().DidHandleCompleteForCurrentLevel());
}

TEST(ProgressionManager, ASecondReportForTheSameLevelIsIgnoredUntilTheNextLoad) {
    Reports r;
    r.StartAfter(3, 12);
    // The scores 5 and 6 show which report got through: only the one with 5 is published.
    r.world.progression().HandleLevelComplete(true, 5);
    r.world.progression().HandleLevelComplete(true, 6);
    EXPECT_TRUE(r.world.Has(LogLevel::Warning, "ProgressionManager: Complete of level 4 already handled! Ignoring."));
    EXPECT_EQ(r.results, (std::vector<Result>{{4, 13, true, 5}}));
    // A reload reopens the level.
    r.world.loader().ReloadCurrentLevel();
    r.world.Settle();
    r.world.progression().HandleLevelComplete(false, 7);
    // The reload keeps virtual index 13 even though the earlier win already stored 13.
    EXPECT_EQ(r.results.back(), (Result{4, 13, false, 7}));
}

TEST(ProgressionManager, AReportForAnotherLevelLeavesTheCurrentOneOpen) {
    Reports r;
    r.StartAfter(4, 12);  // level 5, virtual 13
    // The arguments are success, score, level and virtual index. Level 2 is named while the
    // virtual index falls back to the current 13, and the stored level becomes 2 although it was 4
    // before: the latest win counts, not the highest.
    r.world.progression().HandleLevelComplete(true, 0, 2);
    EXPECT_EQ(r.results, (std::vector<Result>{{2, 13, true, 0}}));
    EXPECT_EQ(Gateway::LastSuccessfulLevelIndex().Value(), 2);
    EXPECT_FALSE(r.world.progression().DidHandleCompleteForCurrentLevel());
    // Here the level falls back to the current 5 and the virtual index is overridden with 40. That
    // still counts as a report for the current level, so it closes it.
    r.world.progression().HandleLevelComplete(true, 0, std::nullopt, 40);
    EXPECT_EQ(r.results.back(), (Result{5, 40, true, 0}));
    EXPECT_EQ(Gateway::LastSuccessfulVirtualLevelIndex().Value(), 40);
    EXPECT_TRUE(r.world.progression().DidHandleCompleteForCurrentLevel());
}

TEST(ProgressionManager, BeforeAnyLoadTheSafetyChecksDecideWhetherTheReportCounts) {
    {
        Reports r;
        r.Boot();
        // Outside the editor the checks are on by default, so the report is logged as an error and
        // neither published nor stored.
        r.world.progression().HandleLevelComplete(true);
        EXPECT_TRUE(r.world.Has(LogLevel::Error, "ProgressionManager: Cannot handle level complete, no levels are loaded yet!"));
        EXPECT_TRUE(r.results.empty());
        EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
        // Without the checks (the editor's default) the report is handled and stores -1.
        r.world.progression().HandleLevelComplete(true, 0, std::nullopt, std::nullopt, false);
        EXPECT_EQ(r.results, (std::vector<Result>{{-1, -1, true, 0}}));
        EXPECT_EQ(Gateway::LastSuccessfulLevelIndex().Value(), -1);
    }
    {
        Reports r;
        // Set before the start-up. In the editor the checks are off by default, and that includes
        // the guard against repeats: both reports are published.
        r.world.host().runtime().isEditor = true;
        r.Boot();
        r.world.progression().HandleLevelComplete(false);
        r.world.progression().HandleLevelComplete(false);
        EXPECT_EQ(r.results.size(), 2u);
    }
}

TEST(ProgressionManager, ProgressDataAndTheCurrentLevelRecord) {
    Reports r({.levels = 3});
    r.Boot();
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
    Gateway::LastSuccessfulVirtualLevelIndex().SetValue(4);
    // A stored virtual index alone does not count as progress; the report of a win at the end of
    // this test makes it true.
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
    const LevelStartEvent before = LevelStartEvent::CurrentLevel();
    EXPECT_EQ(before.LevelIndex, -1);
    EXPECT_EQ(before.VirtualIndex, -1);
    r.world.loader().LoadLevelWithIndex(1);
    r.world.Settle();
    const LevelStartEvent after = LevelStartEvent::CurrentLevel();
    EXPECT_EQ(after.LevelIndex, 1);
    // With "Volatile" persistence the count starts at -1 and passes over the stored 4, so the
    // first load gets 0 and not 5.
    EXPECT_EQ(after.VirtualIndex, 0);
    EXPECT_EQ(Tessel::Common::Utility::Extensions::ToObjectSummaryString(after),
              "CurrentLevel: LevelStartEvent\nLevelIndex: 1\nVirtualIndex: 0\n");
    r.world.progression().HandleLevelComplete(true, 0, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(ProgressionManager::HasAnyProgressionData());
}

TEST(ProgressionManager, WithoutALoaderTheReportFailsBeforeAnythingChanges) {
    Reports r({.levels = 3, .withLoader = false});
    r.Boot();
    // The checks are switched off so that they cannot be what stops the report. The exception
    // leaves no event, stored entry or success flag behind.
    EXPECT_THROW(r.world.progression().HandleLevelComplete(true, 0, std::nullopt, std::nullopt, false), TesselCommonException);
    EXPECT_TRUE(r.results.empty());
    EXPECT_FALSE(ProgressionManager::HasAnyProgressionData());
    EXPECT_FALSE(r.world.progression().WasLatestCompleteASuccess());
    // The current-level record asks the loader too, so it fails in the same way.
    EXPECT_THROW(LevelStartEvent::CurrentLevel(), TesselCommonException);
}

}  // namespace
}  // namespace Vorland::Tests::Levels
