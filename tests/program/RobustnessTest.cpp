// The game program against a modder's mistakes, odd stores, a second copy, signals and loose options.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>
#include "engine/prefs/DataFolderLock.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "tests/engine/prefs/TempDir.hpp"

// The test's own environment, handed on to each started program by posix_spawn.
extern char** environ;

namespace RobustRuns {

using Vorland::Engine::DataFolderLock;
using Vorland::Engine::SqliteKeyValueStore;
using Vorland::Engine::Testing::ReadBytes;
using Vorland::Engine::Testing::TempDir;
using Vorland::Engine::Testing::WriteBytes;
namespace fs = std::filesystem;
using Json = nlohmann::json;

// A started program; its output goes to files, so that a test can signal it while it runs.
struct Started {
    // Above 0 only while there is a child still to be reaped; Wait sets it back to -1 once it has
    // collected the exit status, and the destructor relies on that.
    pid_t pid = -1;
    // As a member it is destroyed after the destructor's body has run, so the program is dead and
    // reaped before its log folder goes.
    TempDir logs;
    explicit Started(const std::vector<std::string>& args) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // These opens happen in the child, onto its descriptors 1 and 2. With files instead of
        // pipes the program cannot block on a full pipe that nobody reads, and the test can look
        // at the output while the run goes on.
        posix_spawn_file_actions_addopen(&fa, 1, (logs.path / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, (logs.path / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // By convention argv[0] is the program's own path; the caller's options follow it.
        std::vector<std::string> all = {VORLAND_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers reach into the strings of `all`, so `all` must neither change nor go out of
        // scope before posix_spawn has returned.
        for (auto& a : all) argv.push_back(a.data());
        // argv has to end with a null pointer, as posix_spawn gets no count.
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno, so anything but 0 is a
        // failure.
        if (posix_spawn(&pid, VORLAND_PROGRAM, &fa, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Started() {
        // Without this check a finished run would call kill(-1, SIGKILL), which signals every
        // process the user is allowed to signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait is short; it also keeps the child
            // from staying behind as a zombie.
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit code, or -1 when the program did not end within `seconds` (it is then killed).
    int Wait(double seconds = 120) {
        // The steady clock keeps the limit right even when the system time is set during the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        // With WNOHANG waitpid returns 0 while the child still runs, so the loop goes on just that
        // long.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                // The process number is free for reuse once it is reaped; clearing it stops the
                // destructor from signalling a stranger.
                pid = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid = -1;
        // A death by signal is told as shells do it: SIGKILL is 9, so it gives 137. A program that
        // catches a signal and itself exits with 128 + its number gives the same code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Reads the file as it stands, so during a run it may hold only the first part of the output.
    std::string out() const { return ReadBytes(logs.path / "out"); }
    std::string err() const { return ReadBytes(logs.path / "err"); }
};

struct Result {
    int code;
    std::string out, err;
};

// The output is read only after Wait has returned, so it is complete. On a timeout `code` is -1,
// which no normal exit can give, and the texts hold what was written before the kill.
Result RunToEnd(const std::vector<std::string>& args, double seconds = 120) {
    Started r(args);
    const int code = r.Wait(seconds);
    return {code, r.out(), r.err()};
}

// Whether some process holds the data folder's lock (the test's own try is released at once).
bool FolderHeld(const fs::path& dir) {
    // There is no O_CREAT here: the check must not make the lock file itself, and a missing folder
    // or file simply counts as not held, which suits polling before the program has got that far.
    const int fd = ::open((dir / DataFolderLock::FileName).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes flock fail at once instead of waiting for the holder. When the try succeeds
    // the test has the lock for a moment, and closing the descriptor gives it back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Polls about every 10 ms. The condition is tested before the clock, so it is tried at least once;
// the limit is only looked at between tries and does not cut short a slow condition.
bool WaitUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The ASSERT macros need a function returning void, and a failure here leaves only this function:
// the test is marked as failed but its caller goes on. sqlite3_open creates a missing file, which
// the view case builds on, and sqlite3_exec runs several statements split by semicolons.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search goes on one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A copy of the game's designer data, changed by `edit` (the files as JSON, by path without ".json").
struct DataCopy {
    TempDir dir;
    // An empty function tests as false, so DataCopy without an argument is a plain copy.
    explicit DataCopy(const std::function<void(DataCopy&)>& edit = {}) {
        // Copies the content of the assets folder into the existing temporary one; edits then
        // touch the copy and leave the shared assets as they are for the other cases.
        fs::copy(VORLAND_ASSETS_DIR, dir.path, fs::copy_options::recursive);
        if (edit) edit(*this);
    }
    // "Scenes/Level1" becomes <copy>/Scenes/Level1.json.
    fs::path File(const std::string& asset) const { return dir.path / (asset + ".json"); }
    Json Read(const std::string& asset) const { return Json::parse(ReadBytes(File(asset))); }
    void Write(const std::string& asset, const Json& j) const { WriteBytes(File(asset), j.dump(1)); }
    // The file is written only after `change` has returned, so an edit that throws, as ById does
    // for a missing id, leaves it as it was.
    void Edit(const std::string& asset, const std::function<void(Json&)>& change) const {
        Json j = Read(asset);
        change(j);
        Write(asset, j);
    }
    std::string path() const { return dir.path.string(); }
};

// Returns a reference into the array, so a change through it lands in the document; it can go
// stale once elements are added to or removed from that same array. The first match wins, and an
// object without an id is passed over.
Json& ById(Json& objects, const std::string& id) {
    for (Json& o : objects)
        if (o.value("id", "") == id) return o;
    // Throwing makes a case fail when its target is not there, instead of running on unchanged
    // data.
    throw std::runtime_error("no object " + id);
}
// Matches the end of the type name: "BoxCollider" finds "Vorland.Engine.BoxCollider".
Json& Component(Json& object, const std::string& typeEnd) {
    for (Json& c : object["components"]) {
        const std::string t = c["type"];
        // The length is compared first, because the unsigned subtraction would wrap round for a
        // type shorter than the wanted end.
        if (t.size() >= typeEnd.size() && t.compare(t.size() - typeEnd.size(), typeEnd.size(), typeEnd) == 0) return c;
    }
    throw std::runtime_error("no component " + typeEnd);
}
// Level 1's first food, and the level itself.
void EditLevel1(DataCopy& d, const std::function<void(Json& level, Json& food)>& change) {
    d.Edit("Scenes/Level1", [&](Json& level) { change(level, ById(level["objects"], "foodParent")["children"][0]); });
}
void DropModule(DataCopy& d, const std::string& module) {
    d.Edit("Resources/ModuleRegistry", [&](Json& r) {
        // The list is built anew, as erasing inside the range loop would spoil its iterators. The
        // other entries keep their order, which matters because the check also looks at the order
        // of modules. A name that is not listed changes nothing.
        Json kept = Json::array();
        for (const Json& m : r["modules"])
            if (m["asset"] != module) kept.push_back(m);
        r["modules"] = kept;
    });
}
// Four walls round the place (x, z), each 1.2 m high: nothing inside can be walked to.
void WallIn(Json& level, float x, float z) {
    // Each row is centre x, centre z, width along x, width along z. For (-4, 17) the first two
    // walls lie at z 15.5 and 18.5 and span x -6 to -2; the other two lie at x -5.8 and -2.2 and
    // span z 15.3 to 18.7. They overlap at the corners, so no gap is left.
    const float box[4][4] = {{x, z - 1.5f, 4, 0.4f}, {x, z + 1.5f, 4, 0.4f}, {x - 1.8f, z, 0.4f, 3.4f}, {x + 1.8f, z, 0.4f, 3.4f}};
    // The walls are centred at height 0.6 and scaled to 1.2, so they reach from 0 to 1.2. Their
    // ids are pen0 to pen3, so a second call on the same level would repeat them.
    for (int i = 0; i < 4; ++i)
        level["objects"].push_back({{"id", "pen" + std::to_string(i)},
                                    {"name", "Pen"},
                                    {"transform", {{"position", {box[i][0], 0.6, box[i][1]}}, {"scale", {box[i][2], 1.2, box[i][3]}}}},
                                    {"components", {{{"type", "Vorland.Engine.BoxCollider"}, {"size", {1, 1, 1}}}}}});
}


// A second copy on one data folder stops at once with one line and exit 1, touching nothing; a
// memory-store copy is not held back; a kill -9 of the holder lets the next start go on.
TEST(Robustness, OneCopyPerDataFolder) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    // The huge run time keeps this copy alive until the test kills it.
    Started first({"--headless", "--autoplay", "--seconds", "100000", "--quiet", "--data-dir", data.string()});
    // Without this wait the second copy could get to the lock first, and the wrong one would be
    // refused.
    ASSERT_TRUE(WaitUntil([&] { return FolderHeld(data); })) << "the first copy takes the folder";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(SqliteKeyValueStore::FileIn(data)); }));

    // A copy that waited for the lock instead of giving up would hit the 20 seconds and come back
    // as -1, not 1.
    Result second = RunToEnd({"--headless", "--seconds", "5", "--data-dir", data.string(), "--report", (dir.path / "r.json").string()}, 20);
    EXPECT_EQ(second.code, 1) << second.err;
    EXPECT_EQ(Count(second.err, "[error]"), 1u) << second.err;
    EXPECT_NE(second.err.find("The data folder " + data.string() + " is in use by another copy of the game"), std::string::npos) << second.err;
    EXPECT_EQ(Json::parse(ReadBytes(dir.path / "r.json"))["store"]["readable"], false) << "the report shows no values it did not read";

    // Runs while the first copy still holds its folder.
    Result memory = RunToEnd({"--headless", "--seconds", "1", "--memory-store", "--quiet"}, 20);
    EXPECT_EQ(memory.code, 0) << memory.err;

    kill(first.pid, SIGKILL);
    // Wait also reaps the process, so it is surely gone before the next start. The kernel drops a
    // flock when its holder's last descriptor closes, even after SIGKILL; a lock file left on disk
    // does not count as held.
    EXPECT_EQ(first.Wait(), 128 + SIGKILL);
    Result next = RunToEnd({"--headless", "--seconds", "1", "--quiet", "--data-dir", data.string()}, 20);
    EXPECT_EQ(next.code, 0) << next.err;
}

// SIGTERM and SIGINT end a run after its frame: the report is written and the store compacted,
// and the exit status is 128 + the signal.
TEST(Robustness, StopSignalsEndTheRunCleanly) {
    // Each signal gets its own folder and its own run, so nothing stored under the first can
    // satisfy the checks of the second.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const fs::path data = dir.path / "data";
        Started run({"--headless", "--autoplay", "--seconds", "100000", "--quiet", "--data-dir", data.string(), "--report", (dir.path / "r.json").string()});
        // Signalling only after a win gives the checks below something to find: a won level in the
        // report and a stored level index.
        ASSERT_TRUE(WaitUntil([&] { return run.out().find(" won in ") != std::string::npos; }, 60)) << run.err();
        kill(run.pid, signal);
        // The code alone would be the same for a program simply killed by the signal; the report
        // and the closed store below show that it ended in its own way.
        EXPECT_EQ(run.Wait(30), 128 + signal) << run.err();
        const Json report = Json::parse(ReadBytes(dir.path / "r.json"));
        EXPECT_GE(report["levelsWon"].get<int>(), 1);
        EXPECT_EQ(report["store"]["readable"], true);
        EXPECT_GE(report["prefs"]["Vorland.Tessel.Common__LastSuccessfulLevelIndex"].get<int>(), 0);
        // SQLite keeps its write-ahead log beside the database, under the full file name plus
        // "-wal", and removes it when the last connection closes in order.
        EXPECT_FALSE(fs::exists(fs::path(SqliteKeyValueStore::FileIn(data).string() + "-wal"))) << "the store was closed";
    }
}

// Options that would quietly mean something else are refused with their name.
TEST(Robustness, LooseOrConflictingOptionsAreRefused) {
    TempDir dir;
    const std::string data = (dir.path / "data").string();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Many of these values would pass the usual C number parsing, which skips leading spaces and
    // takes a plus sign or, for floating point, a 0x prefix; others have trailing characters or
    // options that exclude each other.
    const Case cases[] = {
        {{"--data-dir", ""}, "--data-dir: the folder name is empty"},
        {{"--data-dir", data, "--memory-store"}, "--data-dir excludes --memory-store"},
        {{"--memory-store", "--scene", "Scenes/Level3", "--level", "2"}, "excludes"},
        {{"--memory-store", "--seconds", "0x10"}, "--seconds: expected a number in plain decimal, got '0x10'"},
        {{"--memory-store", "--seconds", " 16"}, "plain decimal"},
        {{"--memory-store", "--frame-time", "+0.1"}, "plain decimal"},
        {{"--memory-store", "--levels", "0x3"}, "--levels: expected a whole number in plain decimal"},
        {{"--memory-store", "--seed", "010x"}, "--seed: expected a whole number in plain decimal"},
        {{"--memory-store", "--screen", " 100x100"}, "--screen: expected WxH"},
        {{"--memory-store", "--screen", "+100x+100"}, "--screen: expected WxH"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunToEnd(args, 20);
        // Any positive exit code will do, but a run that hangs gives -1 and fails here.
        EXPECT_GT(r.code, 0) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir.path / "data")) << c.says << ": nothing was stored";
    }
    // The counterpart: a fraction without a leading digit and a negative seed are still plain
    // decimal and must be taken.
    Result plain = RunToEnd({"--headless", "--memory-store", "--quiet", "--seconds", "0.5", "--frame-time", ".05", "--seed", "-7"}, 20);
    EXPECT_EQ(plain.code, 0) << plain.err;
}

// Input scripts are bounded and in time order; a name they carry is echoed cut short.
TEST(Robustness, InputScriptsAreBounded) {
    TempDir dir;
    const fs::path big = dir.path / "big.json";
    // 17 MiB of spaces in brackets is 17825794 bytes of valid JSON, an empty array, so its size is
    // the only reason to refuse it.
    WriteBytes(big, "[" + std::string(17 * 1024 * 1024, ' ') + "]");
    const fs::path named = dir.path / "named.json";
    WriteBytes(named, "[{\"at\": 0.1, \"key\": \"" + std::string(5000, 'K') + "\"}]");
    struct Case {
        std::string script;
        std::string says;
        int code;
    };
    // The first two scripts end the run with exit 1. /dev/zero has no end, so reading it whole
    // would never finish. The unknown key is only ignored, so that run exits with 0, and its 5000
    // letters are echoed as the first 80 and three dots.
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: the input script is not a regular file", 1},
        {big.string(), "the input script is larger than 16777216 bytes", 1},
        {named.string(), "unknown key \"" + std::string(80, 'K') + "...\" ignored", 0},
    };
    for (const Case& c : cases) {
        Result r = RunToEnd({"--headless", "--memory-store", "--seconds", "0.5", "--input-script", c.script}, 20);
        EXPECT_EQ(r.code, c.code) << c.script << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 400);
        // Echoing the 5000-letter name in full would break this bound.
        EXPECT_LT(r.err.size(), 2000u);
    }
}

// Stores that are not the game's own, or hold values out of range.
TEST(Robustness, ForeignStoresAndStoredValuesOutOfRange) {
    TempDir seed;
    // One real run makes a good store with level 1 won; its bytes are the starting point for the
    // trigger case and for all the out-of-range cases.
    ASSERT_EQ(RunToEnd({"--headless", "--autoplay", "--levels", "1", "--quiet", "--data-dir", seed.path.string()}).code, 0);
    const std::string sound = ReadBytes(SqliteKeyValueStore::FileIn(seed.path));
    struct Foreign {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* says;
    };
    TempDir fifoDir;
    const fs::path fifo = fifoDir.path / "fifo";
    // Opening a FIFO for reading normally blocks until a writer comes, so a program that opened it
    // without looking would hang until the time limit.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Foreign foreign[] = {
        {"a trigger that deletes rows",
         [&](const fs::path& f) {
             WriteBytes(f, sound);
             Sql(f, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
         },
         "its table 'prefs' carries the trigger 'wipe'"},
        {"prefs as a view",
         [](const fs::path& f) { Sql(f, "CREATE TABLE t (key, kind, value); CREATE VIEW prefs AS SELECT key, kind, value FROM t"); },
         "its 'prefs' is a view, not a table"},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f); }, "is not a regular file"},
        {"a link to a FIFO", [&](const fs::path& f) { fs::create_symlink(fifo, f); }, "is not a regular file"},
    };
    for (const Foreign& c : foreign) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = SqliteKeyValueStore::FileIn(dir.path);
        c.make(file);
        // A link is not read, because reading through the one to the FIFO would block the test
        // itself.
        const std::string before = fs::is_symlink(file) ? "" : ReadBytes(file);
        Result r = RunToEnd({"--headless", "--autoplay", "--seconds", "20", "--data-dir", dir.path.string()}, 30);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (!fs::is_symlink(file)) {
            // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
            EXPECT_TRUE(ReadBytes(file) == before) << "the file is left as it was";
        }
    }

    struct OutOfRange {
        const char* key;
        long long value;
        const char* says;
    };
    const OutOfRange odd[] = {
        {"Coin", INT_MIN, "CoinManager: The stored Coin is -2147483648, outside 0 to 1000000000; the balance starts at 0."},
        {"Coin", -1, "The stored Coin is -1"},
        {"Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex", INT_MAX,
         "The stored Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex is 2147483647, outside -1 to 1000000000; the virtual level index follows the "
         "level index (0)."},
    };
    for (const OutOfRange& c : odd) {
        SCOPED_TRACE(c.says);
        TempDir dir;
        const fs::path file = SqliteKeyValueStore::FileIn(dir.path);
        WriteBytes(file, sound);
        // An UPDATE that matches no row is no error in SQLite, so this needs the key to be in the
        // seed store already; otherwise the message check below fails.
        Sql(file, "UPDATE prefs SET value = " + std::to_string(c.value) + " WHERE key = '" + c.key + "'");
        Result r = RunToEnd({"--headless", "--autoplay", "--levels", "1", "--data-dir", dir.path.string(), "--report", (dir.path / "r.json").string()});
        // Shows only the last 2000 characters; the size test keeps the unsigned subtraction from
        // wrapping round on a short text.
        EXPECT_EQ(r.code, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos);
        const Json report = Json::parse(ReadBytes(dir.path / "r.json"));
        // The seed store already has level 1 won, so the one level of this run is level 2, and its
        // virtual index is 1, also where the stored one was thrown away and restarted from level
        // index 0.
        EXPECT_EQ(report["levelsWon"], 1) << "level 2 is won from a sane start";
        EXPECT_EQ(report["levels"][0]["virtualIndex"], 1);
        EXPECT_GE(report["coins"].get<int>(), 0);
        EXPECT_EQ(r.out.find("-2147483648"), std::string::npos);
    }
}

// --check-data finds what the game would refuse at start, and levels that cannot be won, each
// named by its file (and pointer or object); the shipped data passes.
TEST(Robustness, CheckDataFindsWhatTheGameRefusesAndUnwinnableLevels) {
    // The shipped data must pass first, or the single change in each case below would prove
    // nothing.
    Result shipped = RunToEnd({"--check-data"});
    ASSERT_EQ(shipped.code, 0) << shipped.err;

    struct Case {
        const char* name;
        std::function<void(DataCopy&)> edit;
        std::string says;
    };
    // The numbers in the messages follow from the edits. The huge scene is 17 characters plus 17 x
    // 1048576 spaces, which is 17825809 bytes. Size 4 is just above the reachable 3.8416, while
    // capacity 32 equals the reachable 32 and is refused already, as equal counts as too heavy.
    const Case cases[] = {
        {"no module registry", [](DataCopy& d) { fs::remove(d.File("Resources/ModuleRegistry")); },
         "Resources/ModuleRegistry.json: the module registry is missing"},
        {"no level loader", [](DataCopy& d) { DropModule(d, "Modules/LevelLoader"); },
         "Resources/ModuleRegistry.json: /modules: the registry lists no level loader module"},
        {"no level service locator", [](DataCopy& d) { DropModule(d, "Modules/LevelServiceLocator"); },
         "Resources/ModuleRegistry.json: /modules: the registry lists no LevelServiceLocator module"},
        {"the locator after the loader",
         [](DataCopy& d) {
             d.Edit("Resources/ModuleRegistry", [](Json& r) {
                 Json& m = r["modules"];
                 // Appends the locator before the old entry goes, and the iterator is taken only
                 // after the append, which may move the array. Erasing index 2 relies on the
                 // shipped registry listing the locator third; elsewhere it would stay in twice
                 // and another module would be lost.
                 m.push_back({{"asset", "Modules/LevelServiceLocator"}});
                 m.erase(m.begin() + 2);
             });
         },
         "the LevelServiceLocator must be listed before the level loader"},
        {"an empty level list", [](DataCopy& d) { d.Edit("Modules/LevelDatabase", [](Json& j) { j["levels"] = Json::array(); }); },
         "Modules/LevelDatabase.json: /levels: the level database lists no levels"},
        {"the level start twice",
         [](DataCopy& d) {
             d.Edit("Scenes/Boot", [](Json& s) {
                 Json& cs = s["objects"][0]["components"];
                 // The copy lands at index 1, as the expected pointer says, only while the shipped
                 // object has a single component.
                 cs.push_back(cs[0]);
             });
         },
         "Scenes/Boot.json: /objects/0/components/1: a second LoadFirstLevelOnInit in the scene (the first is at /objects/0/components/0)"},
        {"a repeated key",
         [](DataCopy& d) { WriteBytes(d.File("Modules/GameConfig"), "{\"type\": \"x\", \"a\": {\"b\": 1, \"b\": 2}}"); },
         "Modules/GameConfig.json: /a/b: the key \"b\" appears twice in one object"},
        {"a FIFO", [](DataCopy& d) { mkfifo(d.File("Resources/Extra").c_str(), 0600); }, "Resources/Extra.json: the file is not a regular file"},
        {"a file above 16 MiB", [](DataCopy& d) { WriteBytes(d.File("Scenes/Huge"), "{\"type\": \"Scene\"}" + std::string(17u << 20, ' ')); },
         "Scenes/Huge.json: the file is 17825809 bytes, above the limit of 16777216 bytes (16 MiB)"},
        {"a scene of 100,001 objects",
         [](DataCopy& d) {
             // One object here and 100000 more in the loop make 100001, one above the limit. The
             // length is 32 characters, then 100000 times 3, then 2 to close: 300034 bytes, as in
             // the message.
             std::string text = "{\"type\": \"Scene\", \"objects\": [{}";
             for (int i = 0; i < 100000; ++i) text += ",{}";
             WriteBytes(d.File("Scenes/Crowd"), text + "]}");
         },
         "Scenes/Crowd.json: the scene holds more than 100000 objects (the file is 300034 bytes)"},
        {"food outside the field", [](DataCopy& d) { EditLevel1(d, [](Json&, Json& f) { f["transform"]["position"] = {40, 0.4, 3}; }); },
         "Scenes/Level1.json: the food FoodParent/Food at (40.0, 0.4, 3.0) lies outside the field"},
        {"food below the floor", [](DataCopy& d) { EditLevel1(d, [](Json&, Json& f) { f["transform"]["position"] = {0, -3, 3}; }); },
         "the food FoodParent/Food at (0.0, -3.0, 3.0) lies below the floor"},
        {"food walled in",
         [](DataCopy& d) {
             EditLevel1(d, [](Json& level, Json& f) {
                 // The food is placed before WallIn adds to the level's objects, so `f` is not
                 // used after that array may have moved.
                 f["transform"]["position"] = {-4, 0.4, 17};
                 WallIn(level, -4, 17);
             });
         },
         "the food FoodParent/Food at (-4.0, 0.4, 17.0) cannot be reached"},
        {"food too big for every upgrade", [](DataCopy& d) { EditLevel1(d, [](Json&, Json& f) { Component(f, "Game.Food")["size"] = 4; }); },
         "has size 4, more than the character can ever eat (3.8416 after 4 size upgrades)"},
        {"food too heavy for every upgrade", [](DataCopy& d) { EditLevel1(d, [](Json&, Json& f) { Component(f, "Game.Food")["capacity"] = 32; }); },
         "takes capacity 32, as much as or more than the character can ever carry (32 after 4 capacity upgrades)"},
        {"a character of no size",
         [](DataCopy& d) { EditLevel1(d, [](Json& level, Json&) { Component(ById(level["objects"], "player"), "CapsuleCollider")["radius"] = 0; }); },
         "Scenes/Level1.json: the character Player has no collider with a size"},
        {"food that cannot pay for its upgrades",
         [](DataCopy& d) {
             EditLevel1(d, [](Json& level, Json&) {
                 // 1.2 is far below the reachable 3.8416, so no single food is too big; it is the
                 // level as a whole that cannot earn the upgrades.
                 for (Json& f : ById(level["objects"], "foodParent")["children"]) Component(f, "Game.Food")["size"] = 1.2;
             });
         },
         "Scenes/Level1.json: the level's food cannot pay for the upgrades its own food needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataCopy data(c.edit);
        Result r = RunToEnd({"--check-data", "--assets", data.path()}, 60);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 1500);
        // Bad data has to be told as bad data, not surface as an internal error.
        EXPECT_EQ(r.err.find("programming error"), std::string::npos) << r.err.substr(0, 1500);
    }

    // Conservative: a pen one of whose walls carries a part of the game's own (a gate that may
    // open) is no sure obstacle, and the level passes.
    DataCopy gated([](DataCopy& d) {
        EditLevel1(d, [](Json& level, Json& f) {
            f["transform"]["position"] = {-4, 0.4, 17};
            WallIn(level, -4, 17);
            // The last object is pen3, the wall WallIn put at x + 1.8. The food and the walls are
            // the same as in the "food walled in" case, so this added part alone turns the refusal
            // into a pass.
            level["objects"].back()["components"].push_back({{"type", "Vorland.Game.Cake"}});
        });
    });
    Result gate = RunToEnd({"--check-data", "--assets", gated.path()}, 60);
    EXPECT_EQ(gate.code, 0) << gate.err.substr(0, 1500);

    // The game refuses the start-up's needs as bad data too, and a FIFO at once.
    const Case atStart[] = {
        {"no level loader", [](DataCopy& d) { DropModule(d, "Modules/LevelLoader"); }, "bad data: the designer data has 1 error"},
        {"a level scene as a FIFO",
         [](DataCopy& d) {
             // mkfifo fails when the path exists, so without the removal the shipped level would
             // stay in place.
             fs::remove(d.File("Scenes/Level1"));
             mkfifo(d.File("Scenes/Level1").c_str(), 0600);
         },
         "Scenes/Level1.json: the file is not a regular file"},
    };
    for (const Case& c : atStart) {
        SCOPED_TRACE(c.name);
        DataCopy data(c.edit);
        // Opening the FIFO and waiting for a writer would use up the 30 seconds and give -1
        // instead of 1.
        Result r = RunToEnd({"--headless", "--memory-store", "--seconds", "2", "--assets", data.path()}, 30);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 1500);
    }
}

// An autoplay that can get nowhere (food walled in, which the game still plays) ends with exit 1
// and a line saying where it is stuck, instead of running on to its --levels.
TEST(Robustness, StuckAutoplayEndsWithWhereItIsStuck) {
    DataCopy data([](DataCopy& d) {
        EditLevel1(d, [](Json& level, Json& f) {
            f["transform"]["position"] = {-4, 0.4, 17};
            WallIn(level, -4, 17);
        });
    });
    // The limit is 60 real seconds while the autoplay gives up after 120 simulated ones, so the
    // headless run has to go faster than the clock. If it never gave up, the code would be -1.
    Result r = RunToEnd({"--headless", "--autoplay", "--memory-store", "--level", "1", "--levels", "1", "--assets", data.path()}, 60);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Autoplay: no progress for 120 simulated seconds (no food eaten, no coin, no win) on level 1; stuck at: goal="), std::string::npos)
        << r.err.substr(r.err.size() > 1500 ? r.err.size() - 1500 : 0);
    EXPECT_NE(r.out.find("0 levels won"), std::string::npos) << r.out;
}

}  // namespace RobustRuns
