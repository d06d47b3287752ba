// GameSession: one run of the game on a host's runtime: start-up, scripted or automatic input,
// stop conditions, per-level records and the JSON report.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Object.hpp"
#include "framework/event_bus/Subscription.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Engine {
class Runtime;
}
namespace Vorland::Tessel::Common::LevelManagement::Events {
class LevelCompletedEvent;
class LevelLoadCompletedEvent;
}  // namespace Vorland::Tessel::Common::LevelManagement::Events

namespace Vorland::Game {

class Autoplayer;

struct GameOptions {
    bool headless = false;
    bool autoplay = false;
    int levels = -1;          // stop after this many won levels (-1: never)
    double seconds = -1;      // stop after this many simulated seconds (-1: never)
    std::string inputScript;  // file with a JSON array of timed input steps
    std::string dataDir;      // folder of the preferences store (empty: the per-user data folder)
    bool resetProgress = false;
    std::optional<int32_t> seed;
    std::string assetsDir;    // designer data (empty: the assets folder of this checkout)
    std::string reportPath;   // JSON report written at exit
    int screenWidth = 1080;
    int screenHeight = 1920;
    float frameTime = 1.0f / 60.0f;
    std::string screenshotPath;
    double screenshotAt = -1;
    bool quiet = false;       // no console log sink
    std::string firstScene;   // start from this scene instead of build position 0 (e.g. Scenes/Boot);
                              // a scene of the level database starts on that level instead (as startLevel)
    int startLevel = 0;       // start the session on this level of the level database (1-based; 0: the stored progress)
    bool memoryStore = false; // keep preferences in memory (tests)
    std::string audioOut;     // write the mixed sound to this WAV file (headless: on the virtual clock)
    bool reportWins = true;   // a line on standard output for each level won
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

// Parses an input script; throws DataException (a std::runtime_error) naming the file, the step and what is wrong.
std::vector<InputStep> ParseInputScript(const std::string& jsonText, const std::string& fileName);

struct LevelRecord {
    int index = -1;
    int virtualIndex = -1;
    bool won = false;
    double seconds = 0;
    int coinsEarned = 0;
    int capacity = 0, speed = 0, size = 0;
};

class GameSession {
public:
    explicit GameSession(GameOptions options);
    ~GameSession();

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
    // The game's one report point for a failure that ended a stage of the run (the error policy of
    // docs/ARCHITECTURE.md): writes one error line naming its kind, prefixed by `stage` when given,
    // and records a store failure so the report can say what happened to the store.
    void ReportFailure(const std::exception& e, std::string_view stage = {});

    int64_t frames() const { return frames_; }
    double simulatedSeconds() const;
    int levelsWon() const { return levelsWon_; }
    const std::vector<LevelRecord>& levels() const { return levels_; }
    std::string ReportJson() const;
    const GameOptions& options() const { return options_; }

private:
    void OnLevelLoadCompleted(Vorland::Engine::Object* sender, const Vorland::Tessel::Common::LevelManagement::Events::LevelLoadCompletedEvent& e);
    void OnLevelCompleted(Vorland::Engine::Object* sender, const Vorland::Tessel::Common::LevelManagement::Events::LevelCompletedEvent& e);
    void OnDollarCollected(Vorland::Engine::Object* sender, const DollarCollectedEvent& e);
    void OnChangedCapacity(Vorland::Engine::Object* sender, const ChangedCapacityEvent& e);
    void OnChangedSpeed(Vorland::Engine::Object* sender, const ChangedSpeedEvent& e);
    void OnChangedSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
    void RunScript();

    GameOptions options_;
    Vorland::Engine::Runtime* runtime_ = nullptr;
    std::unique_ptr<Autoplayer> autoplayer_;
    std::shared_ptr<class ErrorCounter> errors_;
    std::vector<InputStep> script_;
    size_t scriptPos_ = 0;
    // The run's own listeners, removed when the session goes (quietly, if the run is already over).
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    int64_t frames_ = 0;
    int levelsWon_ = 0;
    std::vector<LevelRecord> levels_;
    double levelStart_ = 0;
    bool finished_ = false;
    bool reportWritten_ = true;
    std::string storeError_;       // why the preferences store could not be opened (empty: it is open)
    std::string storeWriteError_;  // a later failure of the open store that ended the run
    bool trace_ = false;
    int stickPointer_ = 9;
    bool stickDown_ = false;
};

}  // namespace Vorland::Game
