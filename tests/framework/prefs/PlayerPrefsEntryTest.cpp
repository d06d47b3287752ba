// Preference entries: missing-key values, store round trips, booleans as integers, and survival across a restart.
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "framework/prefs/PlayerPrefsEntries.hpp"
#include "framework/prefs/PlayerPrefsGateway.hpp"

namespace {

using namespace Vorland::Tessel::Common::PlayerPrefsUtils;
using Vorland::Engine::MemoryKeyValueStore;
using Vorland::Engine::PlayerPrefsStore;
using Vorland::Engine::SqliteKeyValueStore;

class PlayerPrefsEntryTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefsStore::Set(store); }
    void TearDown() override { PlayerPrefsStore::Set(nullptr); }
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

template <class Entry, class V>
void ExpectFreshKeyBehaviour(const V& missing, const V& written) {
    Entry entry("fresh");
    EXPECT_FALSE(entry.HasValue());
    EXPECT_EQ(entry.Value(), missing);
    EXPECT_FALSE(entry.HasValue()) << "reading must not create the key";
    entry.SetValue(missing);
    EXPECT_TRUE(entry.HasValue()) << "writing the missing-key value creates the key";
    entry.SetValue(written);
    EXPECT_EQ(Entry("fresh").Value(), written) << "a second entry on the key sees the write";
    entry.Delete();
    EXPECT_FALSE(entry.HasValue());
    EXPECT_EQ(entry.Value(), missing);
}

TEST_F(PlayerPrefsEntryTest, EachTypeReadsItsMissingValueAndRoundTrips) {
    ExpectFreshKeyBehaviour<PlayerPrefsEntryInt>(0, -42);
    ExpectFreshKeyBehaviour<PlayerPrefsEntryFloat>(0.0f, 2.5f);
    ExpectFreshKeyBehaviour<PlayerPrefsEntryString>(std::string(), std::string("hello"));
    ExpectFreshKeyBehaviour<PlayerPrefsEntryBool>(false, true);
}

TEST_F(PlayerPrefsEntryTest, BooleansAreStoredAsOneOrZeroAndReadAnyNonZeroAsTrue) {
    PlayerPrefsEntryInt asInt("flag");
    PlayerPrefsEntryBool asBool("flag");
    asInt.SetValue(5);
    EXPECT_TRUE(asBool.Value());
    asBool.SetValue(false);
    EXPECT_EQ(asInt.Value(), 0);
    asBool.SetValue(true);
    EXPECT_EQ(asInt.Value(), 1);
}

TEST_F(PlayerPrefsEntryTest, GatewayEntriesUseTheFrameworkKeys) {
    using Gateway = Vorland::Tessel::Common::Core::PlayerPrefsGateway::LevelManagement;
    EXPECT_EQ(Gateway::LastSuccessfulLevelIndex().Key(), "Vorland.Tessel.Common__LastSuccessfulLevelIndex");
    EXPECT_EQ(Gateway::DidCompleteAtLeastOnce().Key(), "Vorland.Tessel.Common__DidCompleteAtLeastOnce");
    EXPECT_EQ(Gateway::LastSuccessfulVirtualLevelIndex().Key(), "Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex");
    Gateway::DidCompleteAtLeastOnce().SetValue(true);
    EXPECT_EQ(store->GetInt("Vorland.Tessel.Common__DidCompleteAtLeastOnce"), 1);
}

TEST(PlayerPrefsEntryPersistence, ValuesSurviveARestartOfThePersistentStore) {
    const auto dir = std::filesystem::temp_directory_path() / ("h3-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = SqliteKeyValueStore::FileIn(dir);
    PlayerPrefsStore::Set(std::make_shared<SqliteKeyValueStore>(file));
    PlayerPrefsEntryInt("Coin").SetValue(17);
    PlayerPrefsEntryBool("Done").SetValue(true);
    PlayerPrefsEntryString("Name").SetValue("level 3");
    PlayerPrefsStore::Set(nullptr);  // closes the file

    PlayerPrefsStore::Set(std::make_shared<SqliteKeyValueStore>(file));
    EXPECT_EQ(PlayerPrefsEntryInt("Coin").Value(), 17);
    EXPECT_TRUE(PlayerPrefsEntryBool("Done").Value());
    EXPECT_EQ(PlayerPrefsEntryString("Name").Value(), "level 3");
    PlayerPrefsStore::Set(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
