// HostSession: one run of a game on a host's runtime. It owns what every game built on the framework
// needs from its program: the preferences store in the game's own data folder, the designer data,
// the random seed, timed input scripts, the stop conditions, a record per level and the JSON report,
// and the run's one report point for failures. A game derives from it for what is its own.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Object.hpp"
#include "framework/event_bus/Subscription.hpp"

namespace Vorland::Engine {
class Runtime;
}
namespace Vorland::Tessel::Common::LevelManagement::Events {
class LevelCompletedEvent;
class LevelLoadCompletedEvent;
}  // namespace Vorland::Tessel::Common::LevelManagement::Events

namespace Vorland::Tessel::Common::Host {

// What makes one game a game of its own to the host: its name in messages, the folder its
// progress is kept in, its designer data and the keys its progress lives under.
struct GameInfo {
    std::string name;         // the program's name, the prefix of its error lines ("vorland: bad data: ...")
    std::string description;  // the first line of --help
    // The folder under the per-user data folder ($XDG_DATA_HOME or ~/.local/share) that holds this
    // game's store; two games never share one. A single folder name, not a path.
    std::string dataFolder;
    // The designer data the program ships (the folder holding BuildScenes.json and Resources/);
    // --assets DIR runs another copy. The engine has no folder of its own.
    std::string assetsRoot;
    // The start of the framework's level-progress keys in this game's store (empty: the framework's
    // own prefix, the keys every stored game so far was written with).
    std::string progressKeyPrefix;
    // The game's own stored values that --reset-progress forgets and the report shows (the level
    // progress keys are always among them).
    std::vector<std::string> progressKeys;
    // The --scene example in --help (a scene of this game's designer data).
    std::string sceneExample = "Scenes/Level1";
};

// The standard options of a run (the command line of RunGame, or set by a test).
struct HostOptions {
    bool headless = false;
    int levels = -1;          // stop after this many won levels (-1: never)
    double seconds = -1;      // stop after this many simulated seconds (-1: never)
    std::string inputScript;  // file with a JSON array of timed input steps
    std::string dataDir;      // folder of the preferences store (empty: the game's per-user data folder)
    bool resetProgress = false;
    std::optional<int32_t> seed;
    std::string assetsDir;    // designer data (empty: the game's own assets folder)
    std::string reportPath;   // JSON report written at exit
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool watch = false;       // rebuild the level being played when a file of the assets folder changes (AssetWatch)
    float frameTime = 1.0f / 60.0f;
    std::string screenshotPath;
    double screenshotAt = -1;
    bool quiet = false;       // no console log sink
    bool verbose = false;     // the console shows detail entries too (one per pickup)
    std::string firstScene;   // start from this scene instead of build position 0;
                              // a scene of the level database starts on that level instead (as startLevel)
    int startLevel = 0;       // start the session on this level of the level database (1-based; 0: the stored progress)
    bool memoryStore = false; // keep preferences in memory: the run stores nothing
    std::string audioOut;     // write the mixed sound to this WAV file (headless: on the virtual clock)
    bool reportWins = true;   // a line on standard output for each level won
    int pageSpeed = 1;        // the page: game frames run per animation frame, the last one drawn
                              // (its tests' autoplayed levels on a slow software renderer; 1 for play)
};

// One timed step of an input script.
struct InputStep {
    double at = 0;
    enum class Kind { Tap, Pointer, Joystick, Key, Click } kind = Kind::Tap;
    float x = 0, y = 0;
    int pointerId = 0;
    std::string phase;  // down, move, up
    std::string text;   // key name or object name
};

// The longest input script read (a script is a few kilobytes; a device or a huge file is refused).
constexpr std::uintmax_t kMaxInputScriptBytes = 16u * 1024 * 1024;

// A name taken from an input script as a message shows it (cut to 80 characters).
std::string ShownName(const std::string& name);

// Parses an input script (its steps in time order; a repeated member is refused); throws DataException (a std::runtime_error) naming the file, the step and what is wrong.
std::vector<InputStep> ParseInputScript(const std::string& jsonText, const std::string& fileName);

// What the host keeps of each level the run loaded.
struct LevelResult {
    int index = -1;
    int virtualIndex = -1;
    bool won = false;
    double seconds = 0;
};

class HostSession {
public:
    HostSession(HostOptions options, GameInfo game);
    virtual ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Before the host boots: the store, the designer data, the random seed, the input script.
    // Throws with a clear text on bad options or data (the caller reports it and exits non-zero).
    void Prepare(Vorland::Engine::Runtime& runtime);
    // After the host booted: event subscriptions and the first scene (build position 0).
    void Start();
    // Around every frame of the host.
    void BeforeFrame();
    void AfterFrame();
    bool Finished() const;
    // Error lines logged during the run; a headless run ends at the first one (bad designer data,
    // a refused level load) and exits non-zero.
    size_t errorsLogged() const;
    int ExitCode() const { return errorsLogged() > 0 ? 1 : 0; }
    // Ends the run: the report file when asked for. Safe to call more than once (only the first
    // writes). False when the report could not be written (an error line says why).
    bool Finish();
    // The run's one report point for a failure that ended a stage of the run: writes one error line
    // naming its kind, prefixed by `stage` when given, and records a store failure so the report can
    // say what happened to the store.
    void ReportFailure(const std::exception& e, std::string_view stage = {});

    int64_t frames() const { return frames_; }
    double simulatedSeconds() const;
    int levelsWon() const { return levelsWon_; }
    const std::vector<LevelResult>& levelResults() const { return levels_; }
    std::string ReportJson() const;
    // The report with what a page shows besides it (the browser's state hook).
    std::string PageStateJson() const;
    const HostOptions& hostOptions() const { return options_; }
    const GameInfo& game() const { return game_; }
    Vorland::Engine::Runtime* runtime() const { return runtime_; }
    // The runtime this session prepared while it is still alive (current or not); nullptr before
    // Prepare and once that run has ended.
    Vorland::Engine::Runtime* liveRuntime() const;
    // The live reload of --watch (null without it, and before Start).
    const class AssetWatch* assetWatch() const { return watch_.get(); }

protected:
    // The game's own parts of a run, called at the matching points of the host's.
    virtual void OnPrepare(Vorland::Engine::Runtime&) {}
    virtual void OnStart() {}
    virtual void OnBeforeFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnLevelLoaded(const LevelResult&) {}
    // After the host recorded the end of the level (`level.won` says how it ended).
    virtual void OnLevelEnded(const LevelResult&) {}
    // The game's fields of the report: `report` holds the host's (its "levels" in load order).
    virtual void AddReportFields(nlohmann::json&) const {}
    // The game's fields of the page's state beside the report.
    virtual void AddPageState(nlohmann::json&) const {}
    // The store's value of one of the game's progress keys as the report shows it.
    nlohmann::json StoredValue(const std::string& key) const;

private:
    void OnLevelLoadCompleted(Vorland::Engine::Object* sender, const LevelManagement::Events::LevelLoadCompletedEvent& e);
    void OnLevelCompleted(Vorland::Engine::Object* sender, const LevelManagement::Events::LevelCompletedEvent& e);
    void RunScript();
    std::vector<std::string> ReportedKeys() const;

    HostOptions options_;
    GameInfo game_;
    Vorland::Engine::Runtime* runtime_ = nullptr;
    std::shared_ptr<class ErrorCounter> errors_;
    std::vector<InputStep> script_;
    size_t scriptPos_ = 0;
    // The run's own listeners, removed when the session goes (quietly, if the run is already over).
    EventBus::Subscriptions subscriptions_;
    std::unique_ptr<class AssetWatch> watch_;
    int64_t frames_ = 0;
    int levelsWon_ = 0;
    std::vector<LevelResult> levels_;
    double levelStart_ = 0;
    bool finished_ = false;
    bool reportWritten_ = true;
    std::string storeError_;       // why the preferences store could not be opened (empty: it is open)
    std::string storeWriteError_;  // a later failure of the open store that ended the run
    int stickPointer_ = 9;
    bool stickDown_ = false;
};

}  // namespace Vorland::Tessel::Common::Host
