// The persistent store's file: where it lives, what survives, and files it must refuse without touching.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include "engine/prefs/DataFolderLock.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "tests/engine/prefs/TempDir.hpp"

using namespace Vorland::Engine;
using Vorland::Engine::Testing::ReadBytes;
using Vorland::Engine::Testing::TempDir;
using Vorland::Engine::Testing::WriteBytes;
using Journal = SqliteKeyValueStore::Journal;

namespace {

// Tests that loop over this list prove the same promise for both ways SQLite can journal a commit.
// Name labels the failures and, in one test, the folders that keep the two runs apart.
const Journal kJournals[] = {Journal::WriteAheadLog, Journal::Rollback};
const char* Name(Journal j) { return j == Journal::WriteAheadLog ? "WriteAheadLog" : "Rollback"; }

// Runs fn in a forked child; returns how the child ended (waitpid status).
template <class Fn>
pid_t Fork(Fn fn) {
    // The parent gets the child's pid back at once and has to pass it to Wait for the status. The
    // child runs on a copy of the parent's memory, so whatever it changes in captured variables
    // stays unseen here; results travel by exit code, pipe or file.
    pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            // Nothing may leave this block by return or throw: the child would then carry on with
            // the rest of the test body as a second test process. An exception therefore becomes
            // exit code 99, apart from the small codes the callbacks return.
            code = fn();
        } catch (...) {
            code = 99;
        }
        // _exit rather than exit: the child must not run the exit handlers, nor flush the buffered
        // output, that it inherited from the test runner.
        _exit(code);
    }
    return pid;
}

// Blocks until that child ends. The result is the raw wait status, so read it with WIFEXITED,
// WIFSIGNALED and their kin; an exit code of 4, for one, is not the number 4 here.
int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Restores an environment variable at the end of a test.
struct EnvVar {
    std::string name;
    // Empty means the variable was not set at all, which differs from set to "": the destructor
    // unsets it in the first case and puts the empty string back in the second.
    std::optional<std::string> saved;
    explicit EnvVar(std::string n) : name(std::move(n)) {
        // The text is copied at once because the pointer from getenv may go stale with the next
        // setenv or unsetenv.
        if (const char* v = std::getenv(name.c_str())) saved = v;
    }
    ~EnvVar() {
        if (saved) setenv(name.c_str(), saved->c_str(), 1);
        else unsetenv(name.c_str());
    }
    // nullptr removes the variable, while "" leaves it present but empty. The folder test needs
    // both states.
    void Set(const char* v) { v ? setenv(name.c_str(), v, 1) : unsetenv(name.c_str()); }
};

}  // namespace

// XDG_DATA_HOME goes through four states: absolute, relative, empty and unset. Only the absolute
// one is used; the other three must give the same folder under HOME.
TEST(SqliteKeyValueStoreTest, DataFolderFollowsXdgDataHomeThenHome) {
    EnvVar xdg("XDG_DATA_HOME"), home("HOME");
    home.Set("/home/player");
    xdg.Set("/data/xdg");
    EXPECT_EQ(SqliteKeyValueStore::DefaultDataDir("vorland"), std::filesystem::path("/data/xdg/vorland"));
    xdg.Set("relative/dir");
    EXPECT_EQ(SqliteKeyValueStore::DefaultDataDir("vorland"), std::filesystem::path("/home/player/.local/share/vorland")) << "a relative XDG_DATA_HOME is ignored";
    xdg.Set("");
    EXPECT_EQ(SqliteKeyValueStore::DefaultDataDir("vorland"), std::filesystem::path("/home/player/.local/share/vorland"));
    xdg.Set(nullptr);
    EXPECT_EQ(SqliteKeyValueStore::DefaultDataDir("vorland"), std::filesystem::path("/home/player/.local/share/vorland"));
    EXPECT_EQ(SqliteKeyValueStore::DefaultDataDir("coin_dash"), std::filesystem::path("/home/player/.local/share/coin_dash")) << "each game its own";
    // The name must be one plain path component. Joined to the base, "" or "." would mean the
    // shared data folder itself, ".." its parent, "a/b" a deeper folder, and "/abs" would replace
    // the base altogether.
    for (const char* bad : {"", ".", "..", "a/b", "/abs"}) EXPECT_THROW(SqliteKeyValueStore::DefaultDataDir(bad), std::invalid_argument) << bad;
    EXPECT_EQ(SqliteKeyValueStore::FileIn("/d"), std::filesystem::path("/d/prefs.sqlite3"));
}

TEST(SqliteKeyValueStoreTest, CreatesMissingFoldersAndKeepsValuesAcrossReopen) {
    TempDir dir;
    for (Journal j : kJournals) {
        auto file = SqliteKeyValueStore::FileIn(dir.path / Name(j) / "nested");
        {
            // This store must be closed by the end of its scope, so that the values checked below
            // come from the file and not from the memory of the object that wrote them.
            SqliteKeyValueStore store(file, {j});
            store.SetInt("Coin", 120);
            store.SetFloat("volume", 0.25f);
            store.SetString("name", "Ann");
            store.SetInt("gone", 1);
            store.DeleteKey("gone");
        }
        ASSERT_TRUE(std::filesystem::is_regular_file(file));
        SqliteKeyValueStore reopened(file, {j});
        EXPECT_EQ(reopened.journal(), j);
        EXPECT_EQ(reopened.GetInt("Coin"), 120) << Name(j);
        EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);
        EXPECT_EQ(reopened.GetString("name"), "Ann");
        EXPECT_FALSE(reopened.HasKey("gone"));
    }
}

TEST(SqliteKeyValueStoreTest, OpeningTheOtherJournalModeKeepsTheValues) {
    TempDir dir;
    // The value passes through three openings: Rollback writes 1, WriteAheadLog reads 1 and writes
    // 2, Rollback reads 2. The last step fails if anything still in the log is lost on the way
    // back.
    auto file = SqliteKeyValueStore::FileIn(dir.path);
    { SqliteKeyValueStore(file, {Journal::Rollback}).SetInt("k", 1); }
    { SqliteKeyValueStore wal(file, {Journal::WriteAheadLog}); EXPECT_EQ(wal.GetInt("k"), 1); wal.SetInt("k", 2); }
    SqliteKeyValueStore back(file, {Journal::Rollback});
    EXPECT_EQ(back.GetInt("k"), 2);
}

TEST(SqliteKeyValueStoreTest, FileThatIsNotAStoreIsRefusedAndLeftByteIdentical) {
    struct Case { const char* name; std::string bytes; const char* cause; };
    std::string foreignDb;
    {
        TempDir tmp;
        auto p = tmp.path / "foreign.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
        // The table has the store's own table name, prefs, but different columns, so a check for
        // the name alone would take this database for a store.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER, blob BLOB); INSERT INTO prefs VALUES (1, x'00ff');", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        foreignDb = ReadBytes(p);
    }
    std::string damaged;
    {
        TempDir tmp;
        auto p = SqliteKeyValueStore::FileIn(tmp.path);
        { SqliteKeyValueStore(p, {Journal::Rollback}).SetInt("Coin", 3); }
        damaged = ReadBytes(p);
        // A SQLite file starts with a 100-byte header. It is left whole, so the file still looks
        // like a database and the damage lies only in what follows.
        for (size_t i = 100; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5 ^ (i * 31));
    }
    // A store of several pages, then cut short and with its second page overwritten: SQLite reads
    // both without complaint until a query reaches the damage, so the store's check must find it.
    std::string truncated, overwrittenPage;
    {
        TempDir tmp;
        auto p = SqliteKeyValueStore::FileIn(tmp.path);
        {
            SqliteKeyValueStore store(p, {Journal::Rollback});
            // The batch turns 400 writes into one commit; without it each SetString would commit
            // by itself.
            IKeyValueStore::Batch batch(store);
            for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
            batch.Commit();
        }
        const std::string whole = ReadBytes(p);
        // Guards the two cuts below: with 4096-byte pages there must be more than five, or the
        // damage might miss the data or run past the end.
        ASSERT_GT(whole.size(), 5u * 4096u);
        // 5000 bytes keep the first page whole and 904 bytes of the second.
        truncated = whole.substr(0, 5000);
        overwrittenPage = whole;
        for (size_t i = 4096; i < 8192; ++i) overwrittenPage[i] = static_cast<char>(0x5A ^ (i * 7));
    }
    const Case cases[] = {
        {"damaged store", damaged, ""},
        {"store truncated to 5000 bytes", truncated, "damaged"},
        {"store with its second page overwritten", overwrittenPage, "damaged"},
        {"short text", "volume=3\n", "not a database"},
        {"long text", std::string(9000, 'z'), "not a database"},
        {"binary", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(600, '\0'), "not a database"},
        {"another program's database", foreignDb, "another program"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto file = SqliteKeyValueStore::FileIn(dir.path);
        WriteBytes(file, c.bytes);
        try {
            // The store is opened in write-ahead mode, whatever the bytes are, so a switch of
            // journal mode made before the check would alter the file or leave a side file, and
            // the checks after the catch would show it.
            SqliteKeyValueStore store(file, {Journal::WriteAheadLog, 50});
            ADD_FAILURE() << c.name << ": opened";
        } catch (const KeyValueStoreException& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(file.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.cause), std::string::npos) << msg;  // "" matches any cause text
            EXPECT_EQ(e.GetCause(), KeyValueStoreException::Cause::NotADatabase) << msg;
        }
        // Compared inside EXPECT_TRUE, so a failure prints the case's name and not thousands of
        // binary bytes.
        EXPECT_TRUE(ReadBytes(file) == c.bytes) << c.name << ": the file was changed";
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(file.string() + side)) << c.name << side;
    }
}

TEST(SqliteKeyValueStoreTest, PathThatIsAFolderIsRefused) {
    TempDir dir;
    auto file = SqliteKeyValueStore::FileIn(dir.path);
    std::filesystem::create_directories(file);
    try {
        SqliteKeyValueStore store(file);
        ADD_FAILURE() << "opened a folder";
    } catch (const KeyValueStoreException& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// Another process holds an exclusive write lock: opening fails with a clear error, a write of an
// already open store fails and keeps the old value, and after the lock ends nothing is lost.
TEST(SqliteKeyValueStoreTest, FileLockedByAnotherProcessFailsClearlyAndLosesNothing) {
    for (Journal j : kJournals) {
        TempDir dir;
        auto file = SqliteKeyValueStore::FileIn(dir.path);
        // Opened before the child takes its lock, so this store's later failure is one of writing,
        // not of opening.
        SqliteKeyValueStore early(file, {j, 50});
        early.SetInt("before", 1);

        // Two pipes set the order: the child sends a byte on ready once it holds the lock, then
        // waits on go until the parent has made its attempts. Without them the parent could try
        // before the lock exists or after it has ended.
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t child = Fork([&] {
            // The child opens its own connection, since a SQLite connection such as early must not
            // be used across a fork. Return codes 1 to 4 tell which step failed.
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
            // In rollback mode EXCLUSIVE shuts out readers and writers; in write-ahead mode it
            // shuts out only other writers. Opening a store is expected to fail under either.
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs VALUES ('child', 0, 7);", nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
            char c = 'r';
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) return 3;
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 4;
            sqlite3_close(db);
            return 0;
        });
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << Name(j);

        try {
            SqliteKeyValueStore second(file, {j, 50});
            ADD_FAILURE() << Name(j) << ": opened a locked file";
        } catch (const KeyValueStoreException& e) {
            std::string msg = e.what();
            EXPECT_EQ(e.GetCause(), KeyValueStoreException::Cause::Locked) << msg;
            EXPECT_NE(msg.find(file.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find("locked by another process"), std::string::npos) << msg;
        }
        try {
            early.SetInt("before", 2);
            ADD_FAILURE() << Name(j) << ": wrote into a locked file";
        } catch (const KeyValueStoreException& e) {
            EXPECT_NE(std::string(e.what()).find("Writing 'before'"), std::string::npos) << e.what();
        }

        ASSERT_EQ(write(go[1], &c, 1), 1);
        // Waiting for the child's exit makes sure its COMMIT is done and the lock gone before the
        // file is opened again.
        int status = Wait(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Name(j) << " child status " << status;
        for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

        {
            SqliteKeyValueStore after(file, {j});
            // Still 1: the refused write of 2 must not turn up later, once the lock is free.
            EXPECT_EQ(after.GetInt("before"), 1) << Name(j);
            EXPECT_EQ(after.GetInt("child"), 7);
        }
        // The first connection still works. Its reads come from its memory copy, taken when it
        // opened, so the other process's row shows at the next open, and its write keeps that row.
        early.SetInt("before", 3);
        EXPECT_EQ(early.GetInt("before"), 3);
        SqliteKeyValueStore reopened(file, {j});
        EXPECT_EQ(reopened.GetInt("before"), 3) << Name(j);
        EXPECT_EQ(reopened.GetInt("child"), 7);
    }
}

// A batch's writes reach the file together, in one commit, or not at all (dropped, or killed).
TEST(SqliteKeyValueStoreTest, BatchCommitsTogetherOrNotAtAll) {
    for (Journal j : kJournals) {
        TempDir dir;
        auto file = SqliteKeyValueStore::FileIn(dir.path);
        {
            SqliteKeyValueStore store(file, {j});
            store.SetInt("a", 1);
            {
                // Never committed, so the end of this scope drops it.
                IKeyValueStore::Batch batch(store);
                store.SetInt("a", 2);
                store.SetString("b", "two");
                EXPECT_EQ(store.GetInt("a"), 2) << "reads inside a batch see its writes";
            }
            // Reads are served from the memory copy, so this shows the drop undoing that copy too:
            // a goes from 2 back to 1, and b is gone.
            EXPECT_EQ(store.GetInt("a"), 1) << Name(j) << ": a dropped batch leaves the values as they were";
            EXPECT_FALSE(store.HasKey("b"));
            IKeyValueStore::Batch batch(store);
            store.SetInt("a", 3);
            {
                // A nested batch commits while the outer one is open. The outer must still take b
                // afterwards and commit, leaving a = 3, b = "three" and c = 4 for the check after
                // the kill.
                IKeyValueStore::Batch inner(store);
                store.SetInt("c", 4);
                inner.Commit();
            }
            store.SetString("b", "three");
            batch.Commit();
        }
        pid_t child = Fork([&] {
            SqliteKeyValueStore store(file, {j});
            IKeyValueStore::Batch batch(store);
            store.SetInt("a", 9);
            store.SetInt("c", 9);
            // SIGKILL cannot be caught, so no destructor gets to roll back or commit. Both nines
            // must vanish on the next open; the return after it only serves the lambda's type.
            kill(getpid(), SIGKILL);
            return 5;
        });
        int status = Wait(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << Name(j) << " child status " << status;
        SqliteKeyValueStore reopened(file, {j});
        EXPECT_EQ(reopened.GetInt("a"), 3) << Name(j);
        EXPECT_EQ(reopened.GetInt("c"), 4) << Name(j);
        EXPECT_EQ(reopened.GetString("b"), "three") << Name(j);
    }
}

// A process killed right after a write returns still has that write on disk.
TEST(SqliteKeyValueStoreTest, WriteSurvivesSigkillRightAfterItReturns) {
    for (Journal j : kJournals) {
        TempDir dir;
        auto file = SqliteKeyValueStore::FileIn(dir.path);
        { SqliteKeyValueStore(file, {j}).SetInt("Coin", 5); }
        pid_t child = Fork([&] {
            SqliteKeyValueStore store(file, {j});
            store.SetString("name", "Bo");
            // Two writes to one key in a row: finding 41 afterwards would mean the last commit had
            // not reached the file when SetInt returned.
            store.SetInt("Coin", 41);
            store.SetInt("Coin", 42);
            kill(getpid(), SIGKILL);
            return 5;
        });
        int status = Wait(child);
        // The signal is checked because a child that ended normally would have closed its store,
        // and the test would then prove nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << Name(j) << " child status " << status;
        SqliteKeyValueStore reopened(file, {j});
        EXPECT_EQ(reopened.GetInt("Coin"), 42) << Name(j);
        EXPECT_EQ(reopened.GetString("name"), "Bo");
    }
}

// Every write is a commit of its own; the write-ahead log stays within its bound however many
// there are, and Compact and the close give its room back.
TEST(SqliteKeyValueStoreTest, WriteAheadLogStaysBounded) {
    TempDir dir;
    const auto file = SqliteKeyValueStore::FileIn(dir.path);
    const std::filesystem::path wal = file.string() + "-wal";
    uintmax_t largest = 0;
    {
        SqliteKeyValueStore store(file);
        ASSERT_EQ(store.journal(), Journal::WriteAheadLog);
        for (int i = 0; i < 3000; ++i) {
            store.SetInt("Coin", i);
            // Only 40 keys are reused, so the data stays small while 6000 commits pass through the
            // log; growth of the log therefore comes from the number of commits.
            store.SetString("k" + std::to_string(i % 40), std::string(200, 'x'));
            if (i % 10 == 0) largest = std::max(largest, std::filesystem::file_size(wal));
        }
        // A log is a 32-byte header plus, for each page, a 24-byte frame header and the 4096-byte
        // page. Twenty frames make 20 * 4120 + 32 = 82432 bytes: the 16 of the bound and four for
        // the last commit.
        EXPECT_LE(largest, 20u * (4096 + 24) + 32) << "16 pages and the commit that crosses the bound";
        store.Compact();
        // Compact has to cut the log file to nothing, not merely mark its space for reuse, and the
        // store must still answer afterwards.
        EXPECT_EQ(std::filesystem::file_size(wal), 0u);
        EXPECT_EQ(store.GetInt("Coin", 0), 2999);
    }
    EXPECT_FALSE(std::filesystem::exists(wal)) << "the close folds the log in";
    SqliteKeyValueStore again(file);
    EXPECT_EQ(again.GetInt("Coin", 0), 2999);
}

// One process per data folder: a second hold on it, even in the same process, is refused by name
// without touching the folder; the hold goes with its owner.
TEST(SqliteKeyValueStoreTest, DataFolderIsHeldByOneOwner) {
    TempDir dir;
    // Held in an optional so that reset() below can end the hold in mid-test.
    std::optional<DataFolderLock> first(std::in_place, dir.path);
    EXPECT_TRUE(first->held());
    try {
        // Same process on purpose: POSIX record locks belong to the process and would grant this
        // second hold.
        DataFolderLock second(dir.path);
        ADD_FAILURE() << "a second hold";
    } catch (const KeyValueStoreException& e) {
        EXPECT_EQ(e.GetCause(), KeyValueStoreException::Cause::Locked);
        EXPECT_NE(std::string(e.what()).find("The data folder " + dir.path.string() + " is in use by another copy of the game"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(SqliteKeyValueStore::FileIn(dir.path)));
    first.reset();
    // The temporary lock ends with this statement, so the folder is free again straight after.
    EXPECT_TRUE(DataFolderLock(dir.path).held()) << "free again once the first hold is gone";

    // A lock file that is a link or not a regular file is refused rather than followed.
    TempDir other;
    // /dev/null can be opened and written without error, so only a look at what the lock's path
    // really is can bring about the refusal.
    std::filesystem::create_symlink("/dev/null", other.path / DataFolderLock::FileName);
    EXPECT_THROW(DataFolderLock{other.path}, KeyValueStoreException);
}
