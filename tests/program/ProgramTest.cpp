// The game program from outside: bad options, damaged or odd stores, and runs killed at random moments.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "tests/engine/prefs/TempDir.hpp"

extern char** environ;

using namespace Vorland::Engine;
using Vorland::Engine::Testing::ReadBytes;
using Vorland::Engine::Testing::TempDir;
using Vorland::Engine::Testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLevelKey = "Vorland.Tessel.Common__LastSuccessfulLevelIndex";
constexpr const char* kVirtualKey = "Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex";

// A started program with its standard output and error on pipes.
struct Program {
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string stdoutText, stderrText;

    explicit Program(const std::vector<std::string>& args) {
        int o[2], e[2];
        if (pipe2(o, O_CLOEXEC) != 0 || pipe2(e, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, o[1], 1);
        posix_spawn_file_actions_adddup2(&fa, e[1], 2);
        std::vector<std::string> all = {VORLAND_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, VORLAND_PROGRAM, &fa, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&fa);
        close(o[1]);
        close(e[1]);
        out = o[0];
        err = e[0];
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
        if (err >= 0) close(err);
    }
    // Reads what the program has written, for at most `ms` (until both pipes close when ms < 0).
    void Drain(int ms) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (out >= 0 || err >= 0) {
            int wait = -1;
            if (ms >= 0) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
                wait = left > 0 ? static_cast<int>(left) : 0;
            }
            pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
            const int ready = poll(fds, 2, wait);
            if (ready < 0 && errno != EINTR) return;
            for (int i = 0; ready > 0 && i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                int& fd = i == 0 ? out : err;
                if (n <= 0) {
                    close(fd);
                    fd = -1;
                } else {
                    (i == 0 ? stdoutText : stderrText).append(buf, static_cast<size_t>(n));
                }
            }
            if (ms >= 0 && Clock::now() >= end) return;
        }
    }
    // Waits for the end; the waitpid status.
    int Wait() {
        Drain(-1);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    int Kill() {
        kill(pid, SIGKILL);
        return Wait();
    }
};

struct Result {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out, err;
};

Result RunProgram(const std::vector<std::string>& args) {
    Program p(args);
    int status = p.Wait();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, p.stdoutText, p.stderrText};
}

nlohmann::json ReadJson(const fs::path& file) { return nlohmann::json::parse(ReadBytes(file)); }

// What SQLite's full check says about a file ("ok" for a sound one).
std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string result;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

// Data written with the engine's former bare type names passes the data check unchanged; a slip in
// such a name is told the registered name.
TEST(Program, CheckDataAcceptsTheOldTypeNamesAndSuggestsTheNewOnes) {
    const fs::path fixture = fs::path(VORLAND_ASSETS_DIR).parent_path() / "tests" / "data" / "oldnames";
    Result old = RunProgram({"--check-data", "--assets", fixture.string()});
    EXPECT_EQ(old.exitCode, 0) << old.err;
    EXPECT_NE(old.out.find("3 files read, 1 scenes built, 0 errors"), std::string::npos) << old.out;

    TempDir dir;
    fs::copy(fixture, dir.path, fs::copy_options::recursive);
    std::string scene = ReadBytes(dir.path / "Scenes" / "OldNames.json");
    scene.replace(scene.find("\"BoxCollider\""), 13, "\"BoxColider\"");
    WriteBytes(dir.path / "Scenes" / "OldNames.json", scene);
    Result slip = RunProgram({"--check-data", "--assets", dir.path.string()});
    EXPECT_EQ(slip.exitCode, 1);
    EXPECT_NE(slip.err.find("Scenes/OldNames.json: /objects/3/components/1/type: unknown component type \"BoxColider\"; did you mean "
                            "\"Vorland.Engine.BoxCollider\""),
              std::string::npos)
        << slip.err;
}

// The start-up's own data errors name the absolute folder they read, also for a relative --assets.
TEST(Program, StartUpDataErrorsNameTheAbsoluteFolder) {
    TempDir dir;
    fs::create_directories(dir.path / "empty");
    WriteBytes(dir.path / "empty" / "BuildScenes.json", "{\"scenes\": []}");
    const fs::path relative = fs::relative(dir.path / "empty", fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    Result empty = RunProgram({"--headless", "--memory-store", "--seconds", "1", "--assets", relative.string()});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find(fs::absolute(relative).lexically_normal().string() + "/BuildScenes.json: the build's scene list is missing or empty"),
              std::string::npos)
        << empty.err;

    Result scene = RunProgram({"--headless", "--memory-store", "--seconds", "1", "--scene", "Scenes/Nowhere"});
    EXPECT_EQ(scene.exitCode, 1);
    EXPECT_NE(scene.err.find("--scene: no scene Scenes/Nowhere under " + fs::absolute(VORLAND_ASSETS_DIR).string()), std::string::npos)
        << scene.err;
}

// Every refused value gives a clear message (no 309-digit bounds) and a non-zero exit.
TEST(Program, BadOptionValuesAreRefusedClearly) {
    TempDir dir;
    const std::string data = (dir.path / "data").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--seconds", "nan"}, "--seconds: expected a finite number, got 'nan'"},
        {{"--seconds", "inf"}, "--seconds: expected a finite number"},
        {{"--seconds", "0"}, "--seconds: must be in (0, 1e+07], got 0"},
        {{"--frame-time", "nan"}, "--frame-time: expected a finite number"},
        {{"--frame-time", "1e-40"}, "--frame-time: must be in [0.0001, 0.5], got 1e-40"},
        {{"--frame-time", "-1"}, "--frame-time: must be in [0.0001, 0.5]"},
        {{"--at", "1e999"}, "--at: expected a finite number"},
        {{"--at", "-2"}, "--at: must be in [0, 1e+07], got -2"},
        {{"--screen", "16384x16384"}, "--screen: expected WxH with each side between 16 and 4096"},
        {{"--screen", "100x9"}, "--screen: expected WxH"},
        {{"--seconds", "2", "--at", "5", "--screenshot", "x.png"}, "--at: 5 is past the end of the run (--seconds 2)"},
        {{"--levels", "0"}, "--levels"},
        {{"--level", "0"}, "--level"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunProgram(args);
        EXPECT_GT(r.exitCode, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 300u) << "a short message: " << r.err;
    }
}

// A run that ends before --at writes no screenshot and fails; a failed report write fails the run;
// --quiet prints nothing on standard error, the screenshot note included.
TEST(Program, MissedScreenshotAndFailedReportExitNonZeroAndQuietIsQuiet) {
    TempDir dir;
    const std::string data = (dir.path / "data").string();
    const fs::path shot = dir.path / "late.png";
    Result late = RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", data, "--screen", "64x96", "--screenshot", shot.string(),
                       "--at", "500"});
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_NE(late.err.find("before --at 500 s; no screenshot was written"), std::string::npos) << late.err;
    EXPECT_FALSE(fs::exists(shot));

    Result report = RunProgram({"--headless", "--seconds", "0.5", "--data-dir", data, "--report", (dir.path / "missing" / "r.json").string()});
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_NE(report.err.find("Cannot write the report"), std::string::npos) << report.err;

#ifdef VORLAND_HAS_RENDER
    const fs::path quietShot = dir.path / "quiet.png";
    Result quiet = RunProgram({"--headless", "--quiet", "--seconds", "0.5", "--data-dir", data, "--screen", "64x96", "--screenshot", quietShot.string()});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(fs::exists(quietShot));
#endif
}

// A level's scene and --level both start the game on that level through the level database, so
// the win is recorded.
TEST(Program, StartingOnOneLevelRecordsItsWin) {
    for (const std::vector<std::string>& start : {std::vector<std::string>{"--scene", "Scenes/Level3"}, {"--level", "3"}}) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--autoplay", "--levels", "1", "--quiet", "--data-dir", (dir.path / "data").string(),
                                         "--report", (dir.path / "r.json").string()};
        args.insert(args.end(), start.begin(), start.end());
        Result r = RunProgram(args);
        ASSERT_EQ(r.exitCode, 0) << start[0] << r.err;
        EXPECT_NE(r.out.find("Level 3 "), std::string::npos) << r.out;
        const nlohmann::json report = ReadJson(dir.path / "r.json");
        EXPECT_EQ(report["levelsWon"], 1);
        EXPECT_EQ(report["prefs"][kLevelKey], 2) << start[0];
    }
    TempDir dir;
    Result beyond = RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", (dir.path / "data").string(), "--level", "99"});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_NE(beyond.err.find("Cannot start on level 99"), std::string::npos) << beyond.err;
}

// Progress stored before the host took over the start-up: the same keys in the same default data
// folder ($XDG_DATA_HOME/vorland), so a player's game goes on where it was.
TEST(Program, StoredProgressOfEarlierBuildsStillLoads) {
    TempDir dir;
    const fs::path file = SqliteKeyValueStore::FileIn(dir.path / "vorland");
    {
        SqliteKeyValueStore store(file);
        store.SetInt("Coin", 123);
        store.SetInt(kLevelKey, 4);
        store.SetInt(kVirtualKey, 4);
        store.SetInt("Vorland.Tessel.Common__DidCompleteAtLeastOnce", 0);
    }
    // The program reads the default folder from the environment it is started with.
    const char* before = std::getenv("XDG_DATA_HOME");
    const bool had = before != nullptr;
    const std::string kept = had ? before : "";
    auto restore = [&] { had ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME"); };
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    Result r = RunProgram({"--headless", "--seconds", "3", "--quiet", "--report", (dir.path / "r.json").string()});
    restore();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = ReadJson(dir.path / "r.json");
    ASSERT_FALSE(report["levels"].empty());
    EXPECT_EQ(report["levels"][0]["index"], 5) << "the level after the last one won";
    EXPECT_EQ(report["levels"][0]["virtualIndex"], 5);
    EXPECT_EQ(report["coins"], 123);
    EXPECT_EQ(report["prefs"][kLevelKey], 4);

    // --memory-store neither reads nor writes that store.
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    Result memory = RunProgram({"--headless", "--autoplay", "--levels", "1", "--memory-store", "--quiet", "--report", (dir.path / "m.json").string()});
    restore();
    ASSERT_EQ(memory.exitCode, 0) << memory.err;
    EXPECT_EQ(ReadJson(dir.path / "m.json")["levels"][0]["index"], 0);
    EXPECT_EQ(SqliteKeyValueStore(file).GetInt(kLevelKey), 4);
}

// Stores the program meets on a player's disk. A damaged file is refused, left byte-identical, and
// the report says the store could not be read; odd values are recovered with a warning naming the key.
TEST(Program, DamagedAndOddStores) {
    // A store as the game leaves it: coins and progress after one won level.
    TempDir seed;
    const fs::path seedData = seed.path / "data";
    ASSERT_EQ(RunProgram({"--headless", "--autoplay", "--levels", "1", "--quiet", "--data-dir", seedData.string()}).exitCode, 0);
    const std::string sound = ReadBytes(SqliteKeyValueStore::FileIn(seedData));
    ASSERT_GE(sound.size(), 8192u);

    struct Case {
        const char* name;
        std::string (*damage)(std::string);
    };
    const Case damaged[] = {
        {"truncated to 5000 bytes", [](std::string s) { return s.substr(0, 5000); }},
        {"page 2 overwritten",
         [](std::string s) {
             for (size_t i = 4096; i < 8192; ++i) s[i] = static_cast<char>(0x5A ^ (i * 7));
             return s;
         }},
    };
    for (const Case& c : damaged) {
        TempDir dir;
        const fs::path file = SqliteKeyValueStore::FileIn(dir.path);
        const std::string bytes = c.damage(sound);
        WriteBytes(file, bytes);
        Result r = RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", dir.path.string(), "--report", (dir.path / "r.json").string()});
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("the database is damaged"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(ReadBytes(file) == bytes) << c.name << ": the file was changed";
        const nlohmann::json report = ReadJson(dir.path / "r.json");
        EXPECT_EQ(report["store"]["readable"], false) << c.name;
        EXPECT_NE(report["store"]["error"].get<std::string>().find("could not be read"), std::string::npos);
        EXPECT_TRUE(report["coins"].is_null()) << c.name << ": no made-up balance";
    }

    struct Odd {
        const char* name;
        std::string sql;
        const char* warning;
        int firstLevel;  // the level index the run starts on
    };
    const Odd odd[] = {
        {"negative level index", std::string("UPDATE prefs SET value = -4 WHERE key = '") + kLevelKey + "'",
         "The stored Vorland.Tessel.Common__LastSuccessfulLevelIndex is -4", 0},
        {"coins as text", "UPDATE prefs SET value = 'lots' WHERE key = 'Coin'", "'Coin' is not a 32-bit integer", 1},
        {"coins as a 64-bit number", "UPDATE prefs SET value = 1099511627776 WHERE key = 'Coin'", "'Coin' is not a 32-bit integer", 1},
        {"coins as a float", "UPDATE prefs SET value = 2.5 WHERE key = 'Coin'", "'Coin' is not a 32-bit integer", 1},
    };
    for (const Odd& c : odd) {
        TempDir dir;
        const fs::path file = SqliteKeyValueStore::FileIn(dir.path);
        WriteBytes(file, sound);
        Exec(file, c.sql);
        Result r = RunProgram({"--headless", "--seconds", "3", "--data-dir", dir.path.string(), "--report", (dir.path / "r.json").string()});
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.name << ": " << r.err;
        const nlohmann::json report = ReadJson(dir.path / "r.json");
        ASSERT_FALSE(report["levels"].empty()) << c.name;
        EXPECT_EQ(report["levels"][0]["index"], c.firstLevel) << c.name;
        EXPECT_EQ(report["store"]["readable"], true);
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

// Runs killed with SIGKILL at random moments: after each, the store passes SQLite's full check,
// every win the program reported is still stored, and no win is stored by halves.
TEST(Program, KillAtRandomMomentsLosesNoCommitAndNoHalfWin) {
    // The starting store: one level won. Then one whole run from a copy of it, to know how long
    // three levels take on this machine and build.
    TempDir seedDir;
    ASSERT_EQ(RunProgram({"--headless", "--autoplay", "--levels", "1", "--quiet", "--data-dir", seedDir.path.string()}).exitCode, 0);
    TempDir probe;
    fs::copy_file(SqliteKeyValueStore::FileIn(seedDir.path), SqliteKeyValueStore::FileIn(probe.path));
    // The moments its wins are reported are noted too: the win's writes come right before.
    std::vector<int> winMs;
    const auto t0 = std::chrono::steady_clock::now();
    auto sinceStart = [&] { return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 1000); };
    {
        Program whole({"--headless", "--autoplay", "--levels", "3", "--quiet", "--data-dir", probe.path.string()});
        size_t seen = 0;
        while (whole.out >= 0) {
            whole.Drain(1);
            for (size_t at; (at = whole.stdoutText.find(" won in ", seen)) != std::string::npos; seen = at + 1) winMs.push_back(sinceStart());
        }
        const int status = whole.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << whole.stderrText;
    }
    const int runMs = sinceStart();
    ASSERT_EQ(winMs.size(), 3u);

    std::mt19937 random(20261225);
    const int trials = 40;
    const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int killedMidWay = 0, runs = 0, winsSeen = 0;
    for (int trial = 0; trial < trials && std::chrono::steady_clock::now() < budget; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Every trial starts from the same store (one won level), so the kill moments spread over
        // a run as long as the probe's: the first wins, the sales and the loads between them.
        TempDir dir;
        const fs::path file = SqliteKeyValueStore::FileIn(dir.path);
        fs::copy_file(SqliteKeyValueStore::FileIn(seedDir.path), file);

        Program p({"--headless", "--autoplay", "--levels", "3", "--quiet", "--data-dir", dir.path.string()});
        // Half the kills fall anywhere in the run, half in the few milliseconds before a win is reported.
        int delay = std::uniform_int_distribution<int>(0, runMs)(random);
        if (trial % 2 == 1) {
            const int win = winMs[std::uniform_int_distribution<size_t>(0, winMs.size() - 1)(random)];
            delay = std::max(0, win - std::uniform_int_distribution<int>(0, 4)(random));
        }
        p.Drain(delay);
        const int status = p.Kill();
        if (WIFSIGNALED(status)) ++killedMidWay;
        ++runs;

        ASSERT_EQ(IntegrityCheck(file), "ok");
        SqliteKeyValueStore store(file);  // its own quick check refuses a damaged file
        const std::optional<int32_t> level = store.TryGetInt(kLevelKey);
        const std::optional<int32_t> virtualLevel = store.TryGetInt(kVirtualKey);
        // Each printed win was committed before it was printed: the last one is stored (or a later one).
        int lastPrinted = -1;
        for (size_t at = p.stdoutText.find("Level "); at != std::string::npos; at = p.stdoutText.find("Level ", at + 1)) {
            const size_t won = p.stdoutText.find(" won in ", at);
            if (won == std::string::npos) break;
            lastPrinted = std::stoi(p.stdoutText.substr(at + 6)) - 1;
            ++winsSeen;
        }
        if (lastPrinted >= 0) {
            ASSERT_TRUE(level.has_value()) << p.stdoutText;
            EXPECT_TRUE(*level == lastPrinted || *level == (lastPrinted + 1) % 8) << *level << " after " << p.stdoutText;
        } else {
            ASSERT_TRUE(level.has_value()) << "the stored progress is kept";
            EXPECT_TRUE(*level == 0 || *level == 1) << *level;
        }
        // The two progress keys of a win are written together, so they always agree (a fresh
        // start counts the virtual index with the level index), and the balance stays readable.
        ASSERT_TRUE(virtualLevel.has_value());
        EXPECT_EQ(*virtualLevel, *level) << "half a win";
        EXPECT_TRUE(store.TryGetInt("Coin").has_value());
        if (std::chrono::steady_clock::now() >= budget) break;
    }
    std::printf("%d runs of %d ms, %d killed while running, %d wins reported before the kill\n", runs, runMs, killedMidWay, winsSeen);
    EXPECT_GT(killedMidWay, 0) << "some kills must land while the program runs";
}
