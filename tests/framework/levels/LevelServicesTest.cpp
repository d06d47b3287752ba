// Tests of the level service locator's registrations and of the level databases' indexed access.
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include "engine/app/Log.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/levels/ProgressionManager.hpp"
#include "framework/levels/SceneLevelDatabase.hpp"
#include "framework/levels/SceneLevelLoader.hpp"
#include "framework/levels/TemplateLevelLoader.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "tests/framework/levels/LevelWorld.hpp"

namespace Vorland::Tests::Levels {
namespace {

using Vorland::Engine::CaptureLogSink;
using Vorland::Engine::Log;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tessel::Common::LevelManagement::Databases::SceneLevelDatabase;

// Gives each test a locator of its own, so registrations do not carry over, and captures the log,
// which is the only trace of an ignored registration.
struct LocatorTest : ::testing::Test {
    std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
    LevelServiceLocator locator;
    void SetUp() override { Log::AddSink(log); }
    // Log is shared by the whole process. A sink left behind would go on collecting lines from
    // later tests.
    void TearDown() override { Log::RemoveSink(log); }
};

TEST_F(LocatorTest, EachServiceIsRegisteredOnceAndAnotherOneIsRefused) {
    // The loaders are never booted; their addresses are enough, because the locator tells services
    // apart by identity and not by type.
    SceneLevelLoader first, second;
    locator.RegisterActiveLoader(&first);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "LevelServiceLocator: Registering level loader (SceneLevelLoader)"));
    // The same pointer again is harmless and only warned about, whereas a different instance of
    // the same type raises.
    locator.RegisterActiveLoader(&first);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "LevelServiceLocator: The same level loader is trying to register itself again. Ignoring."));
    try {
        locator.RegisterActiveLoader(&second);
        FAIL() << "expected TesselCommonException";
    } catch (const TesselCommonException& e) {
        EXPECT_STREQ(e.what(),
                     "LevelServiceLocator: Multiple level loaders detected! Check the module registry and make sure there is only one level "
                     "loader registered.");
    }
    // The refused registration must not have replaced the loader that was there first.
    EXPECT_EQ(&locator.ActiveLoader(), &first);

    SceneLevelDatabase database, other;
    locator.RegisterActiveDatabase(&database);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "LevelServiceLocator: Registering level database (SceneLevelDatabase)"));
    EXPECT_THROW(locator.RegisterActiveDatabase(&other), TesselCommonException);
    EXPECT_EQ(&locator.ActiveDatabase(), &database);
}

// An empty slot holds null, so registering null compares equal to what is held and takes the
// branch for a repeated registration: a warning, no exception and nothing stored.
TEST_F(LocatorTest, AnAbsentInstanceCountsAsTheSameOneAndNothingIsStored) {
    locator.RegisterActiveLoader(nullptr);
    locator.RegisterActiveDatabase(nullptr);
    locator.RegisterActiveProgressionManager(nullptr);
    EXPECT_EQ(log->Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "LevelServiceLocator: The same level database is trying to register itself again. Ignoring."));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "LevelServiceLocator: The same progression manager is trying to register itself again. Ignoring."));
    // The Try accessors report an empty slot as null, for callers that can do without the service;
    // the plain ones return a reference and so have to raise.
    EXPECT_EQ(locator.TryActiveLoader(), nullptr);
    EXPECT_EQ(locator.TryActiveDatabase(), nullptr);
    EXPECT_EQ(locator.TryActiveProgressionManager(), nullptr);
    // The accessors raise rather than hand out nothing.
    EXPECT_THROW(locator.ActiveLoader(), TesselCommonException);
    EXPECT_THROW(locator.ActiveDatabase(), TesselCommonException);
    EXPECT_THROW(locator.ActiveProgressionManager(), TesselCommonException);
}

TEST_F(LocatorTest, ADestroyedProgressionManagerCountsAsNotHeld) {
    // The unique_ptrs keep the memory of both managers until the test ends. DestroyImmediate ends
    // only the engine-side life of the object, which is the state the locator has to notice.
    auto first = std::make_unique<ProgressionManager>();
    auto second = std::make_unique<ProgressionManager>();
    locator.RegisterActiveProgressionManager(first.get());
    EXPECT_THROW(locator.RegisterActiveProgressionManager(second.get()),
                 TesselCommonException);
    Engine::Object::DestroyImmediate(first.get());
    // The slot was never cleared by a call; the destroyed manager is recognised when the slot is
    // read.
    EXPECT_EQ(locator.TryActiveProgressionManager(), nullptr);
    // The same call raised a few lines above. It succeeds now because the first manager no longer
    // counts as held.
    locator.RegisterActiveProgressionManager(second.get());
    // One line for each accepted registration, first and second; the refused attempt logged none
    // at this level.
    EXPECT_EQ(log->Count(LogLevel::Info), 2u);
    EXPECT_EQ(&locator.ActiveProgressionManager(), second.get());
}

TEST(LevelDatabase, IndexedAccessWithinTheListOnly) {
    SceneLevelDatabase database;
    database.levels = {{"Scenes/A"}, {"Scenes/B"}, {"Scenes/C"}};
    EXPECT_EQ(database.LevelCount(), 3);
    EXPECT_EQ(database.GetLevelWithIndex(2).scenePath, "Scenes/C");
    // Three entries make 0 to 2 valid. The database itself applies no modulo or clamping, unlike
    // the loader, so 3 and -1 raise.
    EXPECT_THROW(database.GetLevelWithIndex(3), std::out_of_range);
    EXPECT_THROW(database.GetLevelWithIndex(-1), std::out_of_range);
}

TEST(LevelDatabase, EmptyDatabasesReportWithTheirOwnPrefix) {
    LevelWorld w({.kind = LoaderKind::Template, .levels = 0});
    w.Boot();
    // Comparing the full list shows that the empty database is the sole error of the start-up,
    // reported under the concrete type's name.
    EXPECT_EQ(w.Lines(LogLevel::Error),
              (std::vector<std::string>{
                  "TemplateLevelDatabase (base): Level count is 0. Did you forget to register your levels on the level database?"}));
    EXPECT_TRUE(w.Has(LogLevel::Info, "LevelServiceLocator: Registering level database (TemplateLevelDatabase)"));
}

// The bus names and summarises the records member by member, in declaration order.
TEST(LevelEvents, RecordsListTheirMembersInDeclarationOrder) {
    using Tessel::Common::Utility::Extensions::ToObjectSummaryString;
    // Five values are passed but six members are listed: the level name is derived from the index
    // after the load, so 12 gives "Level_12". The started record has no such member.
    EXPECT_EQ(ToObjectSummaryString(LevelLoadCompletedEvent(-1, 12, false, 4, 5)),
              "CurrentLevelIndexBeforeLoad: -1\nCurrentLevelIndexAfterLoad: 12\nIsReload: false\nVirtualLevelIndexBeforeLoad: 4\n"
              "VirtualLevelIndexAfterLoad: 5\nCurrentLevelNameAfterLoad: Level_12\n");
    EXPECT_EQ(ToObjectSummaryString(LevelLoadStartedEvent(2, 2, true, 7, 7)),
              "CurrentLevelIndexBeforeLoad: 2\nCurrentLevelIndexAfterLoad: 2\nIsReload: true\nVirtualLevelIndexBeforeLoad: 7\n"
              "VirtualLevelIndexAfterLoad: 7\n");
    using Tessel::Common::LevelManagement::Events::LevelCompletedEvent;
    EXPECT_EQ(ToObjectSummaryString(LevelCompletedEvent(3, 9, true, 40)), "LevelIndex: 3\nVirtualLevelIndex: 9\nIsSuccess: true\nScore: 40\n");
    // The type name appears without its namespaces.
    EXPECT_EQ(Tessel::Common::EventBus::EventBus<LevelCompletedEvent>::TypeName(), "EventBus<LevelCompletedEvent>");
}

}  // namespace
}  // namespace Vorland::Tests::Levels
