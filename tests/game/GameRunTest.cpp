// Whole runs of the game: autoplay through every shipped level, progress across restarts, bad modded data.
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/animation/Camera.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/prefs/KeyValueStoreException.hpp"
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include <nlohmann/json.hpp>
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;
namespace LM = Vorland::Tessel::Common::LevelManagement;
namespace fs = std::filesystem;

namespace {
// The text with its first `from` replaced by `to` (unchanged when absent).
std::string ReplaceFirst(std::string s, const std::string& from, const std::string& to) {
    if (auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}
// Any leftover folder of the same name is deleted first, so the caller starts with an empty one;
// the process id keeps parallel runs apart.
fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("vorland-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
// The result of Step is dropped, so running out of time is not reported here; callers that depend
// on the wins check levelsWon afterwards. The limit counts simulated seconds.
void RunUntilFinished(GameFixture& f, double maxSeconds) {
    f.Step([&] { return f.session->Finished(); }, maxSeconds);
}
}  // namespace

TEST_F(GameFixture, AutoplayWinsEightLevelsInARowInOneRun) {
    GameOptions o;
    o.autoplay = true;
    o.levels = 8;
    StartGame(o);
    // The limit allows 120 s for each of the eight levels, the same bound that is checked per
    // level below.
    RunUntilFinished(*this, 8 * 120.0);
    ASSERT_EQ(session->levelsWon(), 8) << session->ReportJson();
    for (const LevelRecord& r : session->levels()) {
        // Records of levels that were not won have no finished time or pay to judge.
        if (!r.won) continue;
        EXPECT_LT(r.seconds, 120.0) << "level " << r.index;
        EXPECT_GT(r.coinsEarned, 0) << "level " << r.index;
    }
    // Levels past the first two need upgrades: the autoplayer bought them through the shop's buttons.
    int upgrades = 0;
    // Unlike the loop above, this sum also takes in records of levels that were not won.
    for (const LevelRecord& r : session->levels()) upgrades += r.capacity + r.size;
    EXPECT_GE(upgrades, 6);
    // The sink has been attached since StartGame, so this covers the whole run from boot to the
    // last win.
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(GameFixture, TheCameraKeepsItsViewingDirectionThroughAPlayedLevel) {
    GameOptions o;
    o.autoplay = true;
    o.levels = 1;
    StartGame(o);
    // Lets a few frames pass before the reference rotation is taken.
    StepSeconds(0.1);
    Vorland::Engine::Camera* cam = Vorland::Engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Quaternion start = cam->transform().rotation();
    // The limits start inverted, so the first position sets both ends of each range.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    int frames = 0;
    Step([&] {
        // The pointer is compared with the current main camera before it is used, because a change
        // of level may replace the camera; the watch then ends.
        if (session->Finished() || Vorland::Engine::Camera::main() != cam) return true;
        const Vector3 p = player()->transform().position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so this bound allows a turn of
        // about 0.16 degrees.
        EXPECT_GT(std::fabs(Quaternion::Dot(cam->transform().rotation(), start)), 0.999999f) << "turned at frame " << frames;
        ++frames;
        return false;
    }, 120.0);
    // A character that hardly moved would give the camera no reason to turn, so the run must have
    // covered some ground in both directions for the check to mean anything.
    EXPECT_GT(maxX - minX, 4.0f) << "the run went left and right";
    EXPECT_GT(maxZ - minZ, 4.0f) << "and back and forth";
    // The result of Step was ignored, so this is what catches a run that timed out or lost its
    // camera before the win.
    EXPECT_EQ(session->levelsWon(), 1);
}

TEST_F(GameFixture, ARestartResumesAfterTheLastWonLevelWithTheStoredBalance) {
    fs::path data = TempDir("resume");
    {
        GameOptions o;
        o.autoplay = true;
        o.levels = 2;
        o.dataDir = data.string();
        StartGame(o);
        RunUntilFinished(*this, 240.0);
        ASSERT_EQ(session->levelsWon(), 2);
        // A balance other than zero is stored on purpose: only then does the zero after the
        // restart show that it was cleared.
        PlayerPrefsEntries::Coin().SetValue(37);  // the balance held at the win screen when the game stops
        // Host, session and store handle must be gone before the second start opens the same
        // folder.
        EndGame();
    }
    // This run has no autoplay, so nobody earns or spends coins between the start and the checks.
    GameOptions o;
    o.dataDir = data.string();
    StartGame(o);
    auto& loader = LM::LevelServiceLocator::Instance().ActiveLoader();
    // Two wins cover the indices 0 and 1, so the next level is index 2.
    EXPECT_EQ(loader.CurrentLevelIndex(), 2) << "the run resumes at the level after the last one won";
    EXPECT_EQ(loader.VirtualCurrentLevelIndex(), 2) << "a persistent loader continues the virtual count";
    EXPECT_EQ(Coins(), 0) << "the level after a recorded win starts as the win menu's button starts it";
    // The game is closed before its data folder is deleted, so that the store is no longer in use.
    EndGame();
    fs::remove_all(data);
}

TEST_F(GameFixture, ResetProgressStartsFromTheFirstLevel) {
    fs::path data = TempDir("reset");
    {
        GameOptions o;
        o.autoplay = true;
        o.levels = 1;
        o.dataDir = data.string();
        StartGame(o);
        RunUntilFinished(*this, 120.0);
        EndGame();
    }
    GameOptions o;
    o.dataDir = data.string();
    // The first run has won a level, so without this option the start would be at index 1 and not
    // 0.
    o.resetProgress = true;
    StartGame(o);
    EXPECT_EQ(LM::LevelServiceLocator::Instance().ActiveLoader().CurrentLevelIndex(), 0);
    EndGame();
    fs::remove_all(data);
}

TEST(GameModdedData, BadLevelDataGivesTheLoadersErrorAndAFailingExit) {
    // Each case pairs a name, used for the trace and the folder, with a function that spoils the
    // text of a level. The lambdas capture nothing and so convert to plain function pointers.
    struct Case {
        const char* name;
        std::string (*corrupt)(std::string);
        bool failsBeforeStart;
    } cases[] = {
        {"malformed", [](std::string s) { return s.substr(0, s.size() / 2); }, true},
        {"unknownType", [](std::string s) { return ReplaceFirst(s, "\"Vorland.Game.Food\"", "\"Vorland.Game.Fod\""); }, true},
        {"wrongKind", [](std::string s) { return ReplaceFirst(s, "\"price\": 5", "\"price\": \"lots\""); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path mod = TempDir(std::string("mod-") + c.name);
        // The whole asset folder is copied and only the copy is changed, so the other tests keep
        // sound data and the single spoiled level is the only difference.
        fs::copy(VORLAND_ASSETS_DIR, mod, fs::copy_options::recursive);
        fs::path level = mod / "Scenes" / "Level1.json";
        std::stringstream ss;
        // The whole file is read, and the temporary stream closed, before the next statement opens
        // the same path and truncates it.
        ss << std::ifstream(level).rdbuf();
        std::ofstream(level, std::ios::trunc) << c.corrupt(ss.str());

        auto log = std::make_shared<CaptureLogSink>();
        Log::AddSink(log);
        {
            // The block ends the session and then the host, in reverse order of declaration,
            // before the sink, the store and the folder are taken away.
            HeadlessHost host;
            GameOptions o;
            o.headless = true;
            o.quiet = true;
            o.memoryStore = true;
            o.assetsDir = mod.string();
            o.seconds = 30;
            GameSession session(o);
            if (c.failsBeforeStart) {
                try {
                    session.Prepare(host.runtime());
                    FAIL() << "malformed data must be refused before the run";
                } catch (const DataException& e) {
                    // The message must name the file, so that someone who edits levels can find
                    // the faulty one.
                    EXPECT_NE(std::string(e.what()).find("Level1.json"), std::string::npos) << e.what();
                }
            } else {
                // As the program does: an error line or an escaping error ends the run with a failing exit.
                std::string error;
                try {
                    session.Prepare(host.runtime());
                    host.Boot();
                    session.Start();
                    while (!session.Finished()) {
                        session.BeforeFrame();
                        host.StepFrame();
                        session.AfterFrame();
                    }
                    EXPECT_EQ(session.ExitCode(), 1);
                    for (auto& e : log->entries)
                        if (e.level == LogLevel::Error) error += e.message + "\n";
                } catch (const DataException& e) {
                    error = e.what();
                }
                EXPECT_LT(session.simulatedSeconds(), 29.0) << "the run stops at the error";
                EXPECT_NE(error.find("Level1.json"), std::string::npos) << "the error names the file: " << error;
                EXPECT_NE(error.find("/objects/"), std::string::npos) << "and the place in it: " << error;
            }
        }
        Log::RemoveSink(log);
        // The store is set for the whole process, so it is taken out here to keep it from reaching
        // the next case or test.
        PlayerPrefsStore::Set(nullptr);
        fs::remove_all(mod);
    }
}

TEST(GameFailureReport, NamesTheKindOfEveryFailureAndKeepsTheStoresForTheReport) {
    using Vorland::Tessel::Common::Core::TesselCommonException;
    // This failure also has to reach the report's store entry, which is checked after the loop.
    const KeyValueStoreException store("/data/prefs.sqlite", KeyValueStoreException::Cause::Io, "prefs.sqlite: disk I/O error");
    struct Case {
        // A reference keeps the exception's real type, which decides the kind named in the
        // message. Temporaries bound to it in a braced list live as long as the array, so they are
        // still valid in the loop.
        const std::exception& error;
        // A stage is put in front of the kind of failure, as the window case shows.
        const char* stage;
        std::string expected;
    } cases[] = {
        {DataException("Scenes/Level3.json: /objects/2: the field \"price\" is not a number"), "",
         "vorland: bad data: Scenes/Level3.json: /objects/2: the field \"price\" is not a number"},
        {TesselCommonException("No instances of X is registered!"), "", "vorland: programming error: No instances of X is registered!"},
        {ArgumentOutOfRangeException("index", "7", "Index was out of range."), "",
         "vorland: programming error: Index was out of range. (Parameter 'index')\nActual value was 7."},
        {InvalidOperationException("Sequence contains no elements"), "", "vorland: programming error: Sequence contains no elements"},
        {std::runtime_error("no GL context"), "cannot open a window (try --headless)",
         "vorland: cannot open a window (try --headless): I/O failure: no GL context"},
        {store, "", "vorland: store failure: prefs.sqlite: disk I/O error"},
    };
    PlayerPrefsStore::Set(std::make_shared<MemoryKeyValueStore>());
    auto log = std::make_shared<CaptureLogSink>();
    Log::AddSink(log);
    {
        GameOptions o;
        o.memoryStore = true;
        GameSession session(o);
        for (const Case& c : cases) {
            // The log is emptied before each failure, so the single entry checked below belongs to
            // this case.
            log->Clear();
            session.ReportFailure(c.error, c.stage);
            // Stops the test unless there is exactly one entry, because the next lines read the
            // first one.
            ASSERT_EQ(log->entries.size(), 1u);
            EXPECT_EQ(log->entries[0].level, LogLevel::Error);
            EXPECT_EQ(log->entries[0].message, c.expected);
        }
        // The store failure was reported last, after five others. The report carries its message
        // with its own introduction, not with the prefix of the log line.
        const auto report = nlohmann::json::parse(session.ReportJson());
        EXPECT_EQ(report["store"]["error"], "A write to the preferences store failed: prefs.sqlite: disk I/O error") << report.dump(2);
    }
    Log::RemoveSink(log);
    PlayerPrefsStore::Set(nullptr);
}

TEST(GameInputScript, ParsesStepsAndReportsBadOnesByPosition) {
    // One step of each kind, with times in rising order.
    auto steps = ParseInputScript(R"([{"at": 0.5, "joystick": [0.3, -1]}, {"at": 1, "tap": [540, 900]},
                                      {"at": 2, "pointer": {"id": 2, "phase": "down", "pos": [10, 20]}},
                                      {"at": 3, "key": "W"}, {"at": 4, "click": "NextLevelButton"}])",
                                  "script.json");
    // An assertion that ends the test, since the next lines index into the list.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, InputStep::Kind::Joystick);
    EXPECT_EQ(steps[2].pointerId, 2);
    // Each entry pairs a bad script with a part its message must contain. Positions count from 0,
    // so /1 is the second step. 1e999 does not fit a double at all, while 1e300 does and is caught
    // by the range instead. The id 4294967296 is 2 to the 32nd and would become 0 if cut to 32
    // bits before the check. Two steps at the same time are accepted: in the ordering case /2 is
    // named, not /1.
    struct Bad { const char* json; const char* says; } bad[] = {
        {"{}", "must be a JSON array"},
        {R"([{"tap": [1, 2]}])", "/0: \"at\""},
        {R"([{"at": 1, "tap": [1]}])", "two numbers"},
        {R"([{"at": 1, "tap": [1, 2], "key": "W"}])", "exactly one"},
        {R"([{"at": 1, "joystick": [2, 0]}])", "[-1, 1]"},
        {R"([{"at": 1, "pointer": {"id": 1, "phase": "sideways", "pos": [0, 0]}}])", "\"phase\""},
        {"[", "script.json: malformed JSON at line 1, column 2: "},
        {"[{\"at\": 1e999}]", "script.json: malformed JSON at line 1, column 9: the number 1e999 is too large"},
        {R"([{"at": 1, "tap": [1e300, 0]}])", "script.json: /0: \"tap\" numbers must lie in [-1000000, 1000000]"},
        {R"([{"at": 1, "pointer": {"id": 4294967296, "phase": "down", "pos": [0, 0]}}])", "script.json: /0: a pointer \"id\" is a number from 0 to 1000"},
        {R"([{"at": 1, "click": "\u00e9"}, {"at": 2, "tap": "\u00e9"}])", "script.json: /1: \"tap\" must be an array"},
        // Steps are written in the order they run: the first one out of order is named.
        {R"([{"at": 1, "tap": [1, 2]}, {"at": 1, "key": "W"}, {"at": 0.5, "key": "W"}])",
         "script.json: /2: \"at\" 0.5 is earlier than the step before it (1)"},
        {R"([{"at": 1, "tap": [1, 2], "at": 2}])", "script.json: /0/at: the key \"at\" appears twice"},
        {R"([{"at": -0.0001, "tap": [1, 2]}])", "/0: \"at\" must be a number of seconds"},
    };
    for (auto& b : bad) {
        try {
            ParseInputScript(b.json, "script.json");
            // Records the failure without leaving the test, so the remaining scripts are still
            // tried.
            ADD_FAILURE() << b.json;
        } catch (const DataException& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
            // The JSON library starts its own messages with this tag; the player should see the
            // parser's wording instead.
            EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
        }
    }
}
