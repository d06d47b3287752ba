// Preference entries: missing-key values, store round trips, booleans as integers, and survival across a restart.
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include "engine/app/Log.hpp"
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

// Exercises the typed preference entries, first over a memory store and then over an SQLite file.
// Entries work through one global PlayerPrefsStore, which has to be set before they read or write
// and is reset at the end of each test. Two entries on the same key see each other's writes, even
// if their types differ. The file tests open the same path again to show what persists, and insert
// rows by SQL to show how values of the wrong kind are read.
class PlayerPrefsEntryTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefsStore::Set(store); }
    void TearDown() override { PlayerPrefsStore::Set(nullptr); }
    // GoogleTest builds a new fixture for each test, so no key carries over from one to the next.
    // Members are initialised before SetUp runs, so the store exists when it is installed. Tests
    // can also read it directly, past the entries.
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

// Needs a store without the key "fresh" and deletes the key at the end, so it can run for several
// entry types in a row. The two values must differ, or the read after the second write would prove
// nothing.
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
    // Both arguments deduce the same V, so each must be a std::string. A bare literal would deduce
    // a char array and fail to compile.
    ExpectFreshKeyBehaviour<PlayerPrefsEntryString>(std::string(), std::string("hello"));
    ExpectFreshKeyBehaviour<PlayerPrefsEntryBool>(false, true);
}

TEST_F(PlayerPrefsEntryTest, BooleansAreStoredAsOneOrZeroAndReadAnyNonZeroAsTrue) {
    PlayerPrefsEntryInt asInt("flag");
    PlayerPrefsEntryBool asBool("flag");
    // Both entries use one key. The 5 reads as true, but writing true later stores 1, so the
    // original number does not come back through a boolean entry.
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
    // Read from the store without an entry, which checks the full key and the stored integer
    // together.
    EXPECT_EQ(store->GetInt("Vorland.Tessel.Common__DidCompleteAtLeastOnce"), 1);
}

// A game's own key prefix is chosen before the entries exist; once they do, only the same one is
// accepted (a changed key would lose the run's progress), and a prefix that is no key start is refused.
TEST_F(PlayerPrefsEntryTest, KeyPrefixIsFixedOnceTheEntriesExist) {
    using Gateway = Vorland::Tessel::Common::Core::PlayerPrefsGateway::LevelManagement;
    (void)Gateway::LastSuccessfulLevelIndex();
    // The call above creates the entries if no earlier test in the process has, so the outcome
    // does not depend on the test order.
    EXPECT_EQ(Gateway::KeyPrefix(), "Vorland.Tessel.Common__");
    EXPECT_NO_THROW(Gateway::UseKeyPrefix("Vorland.Tessel.Common__"));
    EXPECT_THROW(Gateway::UseKeyPrefix("CoinDash__"), std::logic_error);
    // The entries exist by now, so these prefixes must be refused for their form before they are
    // compared with the one in use. Otherwise a plain std::logic_error would come, which the check
    // for std::invalid_argument does not accept. The 201 characters test the length limit, the
    // last one a line break.
    for (const std::string& bad : {std::string(), std::string(201, 'k'), std::string("Bad\nKey__")})
        EXPECT_THROW(Gateway::UseKeyPrefix(bad), std::invalid_argument) << bad.size();
    EXPECT_EQ(Gateway::LastSuccessfulLevelIndex().Key(), "Vorland.Tessel.Common__LastSuccessfulLevelIndex");
}

TEST(PlayerPrefsEntryPersistence, ValuesSurviveARestartOfThePersistentStore) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("h3-prefs-" + std::to_string(::getpid()));
    // Ids are reused, so a directory left by an aborted run may have this name. Its old rows would
    // spoil the checks.
    std::filesystem::remove_all(dir);
    const auto file = SqliteKeyValueStore::FileIn(dir);
    PlayerPrefsStore::Set(std::make_shared<SqliteKeyValueStore>(file));
    PlayerPrefsEntryInt("Coin").SetValue(17);
    PlayerPrefsEntryBool("Done").SetValue(true);
    PlayerPrefsEntryString("Name").SetValue("level 3");
    PlayerPrefsStore::Set(nullptr);  // closes the file

    // A new store object on the same path: the first one is gone, so these values can only come
    // from the file.
    PlayerPrefsStore::Set(std::make_shared<SqliteKeyValueStore>(file));
    EXPECT_EQ(PlayerPrefsEntryInt("Coin").Value(), 17);
    EXPECT_TRUE(PlayerPrefsEntryBool("Done").Value());
    EXPECT_EQ(PlayerPrefsEntryString("Name").Value(), "level 3");
    // Drops the only reference to the store, so the file is closed before its directory is
    // removed.
    PlayerPrefsStore::Set(nullptr);
    std::filesystem::remove_all(dir);
}

// Rows of another kind than the entry reads (written by hand, by another version, or damaged):
// the missing-key value is used, after one warning naming the key; the next write replaces the row.
TEST(PlayerPrefsEntryPersistence, StoredValuesOfTheWrongKindWarnNamingTheKey) {
    const auto dir = std::filesystem::temp_directory_path() / ("h3-prefs-kinds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = SqliteKeyValueStore::FileIn(dir);
    { SqliteKeyValueStore create(file); }
    // The block above created the file with its table and closed it again, so this raw connection
    // finds the table ready and has the file to itself.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Each row is key, kind, value. The three Coin rows have the kind an int entry reads, but hold
    // a text, 2 to the power 40, which does not fit 32 bits, and a fraction. FloatKind and
    // StringKind hold integers under the kinds of the float and string entries. OddKind has a kind
    // that no entry here reads, and FloatFlag is a float row read as a boolean.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('TextCoin', 0, 'abc'), ('BigCoin', 0, 1099511627776), ('FloatCoin', 0, 2.5), "
                           "('FloatKind', 1, 3), ('StringKind', 2, 7), ('OddKind', 9, 1), ('FloatFlag', 1, 1.0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto log = std::make_shared<Vorland::Engine::CaptureLogSink>();
    Vorland::Engine::Log::AddSink(log);
    PlayerPrefsStore::Set(std::make_shared<SqliteKeyValueStore>(file));
    // The entries have different types, so each row wraps its own read in a closure that tells
    // whether the missing-key value came back.
    struct Case {
        const char* key;
        std::function<bool()> readsMissing;
    };
    const Case cases[] = {
        {"TextCoin", [] { return PlayerPrefsEntryInt("TextCoin").Value() == 0; }},
        {"BigCoin", [] { return PlayerPrefsEntryInt("BigCoin").Value() == 0; }},
        {"FloatCoin", [] { return PlayerPrefsEntryInt("FloatCoin").Value() == 0; }},
        {"FloatKind", [] { return PlayerPrefsEntryFloat("FloatKind").Value() == 0.0f; }},
        {"StringKind", [] { return PlayerPrefsEntryString("StringKind").Value().empty(); }},
        {"OddKind", [] { return PlayerPrefsEntryInt("OddKind").Value() == 0; }},
        {"FloatFlag", [] { return !PlayerPrefsEntryBool("FloatFlag").Value(); }},
    };
    for (const Case& c : cases) {
        // Cleared for each key, so the count below belongs to this key alone.
        log->Clear();
        EXPECT_TRUE(c.readsMissing()) << c.key;
        // The closure makes a new entry object each time, yet the second read adds no warning.
        // What was already reported is therefore remembered outside the entry.
        EXPECT_TRUE(c.readsMissing()) << c.key;
        // Fatal on failure, because the next line reads the first log entry.
        ASSERT_EQ(log->Count(Vorland::Engine::LogLevel::Warning), 1u) << c.key << ": one warning, however often it is read";
        EXPECT_NE(log->entries[0].message.find(std::string("'") + c.key + "'"), std::string::npos) << log->entries[0].message;
        // An int entry serves for all the keys here, since HasValue asks whether the key exists
        // and not what kind its row has.
        EXPECT_TRUE(PlayerPrefsEntryInt(c.key).HasValue()) << "the row is kept until a write replaces it";
    }
    log->Clear();
    // The write replaces the text row with a proper integer, so the read after it has nothing to
    // warn about.
    PlayerPrefsEntryInt("TextCoin").SetValue(12);
    EXPECT_EQ(PlayerPrefsEntryInt("TextCoin").Value(), 12);
    EXPECT_EQ(PlayerPrefsEntryInt("Missing").Value(), 0);
    EXPECT_EQ(log->Count(Vorland::Engine::LogLevel::Warning), 0u) << "a missing key or a replaced row reads without a warning";
    // The sink was added to the global log, which would otherwise keep it and feed it during later
    // tests.
    Vorland::Engine::Log::RemoveSink(log);
    PlayerPrefsStore::Set(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
