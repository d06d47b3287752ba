// GameHost: the standard command line, the runs (headless, window, page) and the program's one catch.
#include "framework/host/GameHost.hpp"
#include <algorithm>
#include <iterator>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/LayerLinks.hpp"
#include "engine/app/Log.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "framework/host/SetupCheck.hpp"
#ifdef __EMSCRIPTEN__
#include <charconv>
#include "framework/host/PageRun.hpp"
#else
#include <CLI/CLI.hpp>
#endif

namespace Vorland::Tessel::Common::Host {

using namespace Vorland::Engine;

namespace {

// The bounds of the numeric options, shown in --help and in the refusals.
#ifndef __EMSCRIPTEN__
constexpr double kMaxSeconds = 1e7;        // simulated seconds (about 115 days)
constexpr double kMinFrameTime = 1e-4;     // a finer step would make a run of any length take hours
constexpr double kMaxFrameTime = 0.5;      // coarser steps let the character pass through walls
#endif
constexpr int kMinScreenSide = 16;
constexpr int kMaxScreenSide = 4096;       // 4096x4096 is 64 MiB per frame buffer
constexpr int kMaxLevels = 1000000;

// A number written the short way ("0.0001", "1e+07"), for messages.
std::string Short(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Numbers on the command line are written the plain decimal way: the C library's readers also take
// hexadecimal, leading blanks and a plus sign, which no one means on purpose.
bool Digits(const std::string& text, size_t& at, size_t most = std::string::npos) {
    const size_t start = at;
    while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9') ++at;
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

#ifndef __EMSCRIPTEN__
// [-]digits[.digits] or [-].digits, then an optional exponent e[+-]digits.
bool PlainDecimal(const std::string& text) {
    size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    const bool whole = Digits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!Digits(text, at) && !whole) return false;
    } else if (!whole) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!Digits(text, at)) return false;
    }
    return at == text.size();
}

bool PlainWhole(const std::string& text) {
    size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    return Digits(text, at) && at == text.size();
}

CLI::Validator PlainInteger() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (!PlainWhole(text)) return "expected a whole number in plain decimal, got '" + text + "'";
            return {};
        },
        "INTEGER");
}

// A finite number in [lo, hi] (lo itself excluded when loOpen); refuses nan, inf and text.
CLI::Validator FiniteIn(double lo, double hi, bool loOpen = false) {
    const std::string range = std::string(loOpen ? "(" : "[") + Short(lo) + ", " + Short(hi) + "]";
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end == text.c_str() || *end != '\0') return "expected a number, got '" + text + "'";
            if (!std::isfinite(v)) return "expected a finite number, got '" + text + "'";
            if (!PlainDecimal(text)) return "expected a number in plain decimal, got '" + text + "'";
            if (v < lo || v > hi || (loOpen && v == lo)) return "must be in " + range + ", got " + text;
            return {};
        },
        "NUMBER in " + range);
}
#endif

// SIGTERM and SIGINT end a run after the frame in progress: the session sees the request as a
// quit, the report is written and the store compacted as at any end, and the exit status is
// 128 + the signal's number. A second signal of either kind ends the process at once.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

void CatchStopSignals() {
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() { return stopSignal != 0; }

// The exit status of a run that a stop signal ended, else the run's own.
int WithStopSignal(int code) { return stopSignal != 0 ? 128 + static_cast<int>(stopSignal) : code; }

// Takes the screenshot once the run reaches its time (headless: --at; window: the first frame after it).
struct Screenshot {
    const Presentation& presentation;
    std::string path;
    double at = -1;
    bool quiet = false;
    bool done = false;
    void Maybe(Runtime& rt) {
        if (done || path.empty() || rt.time().realtime + 1e-9 < std::max(0.0, at)) return;
        done = true;
        if (!presentation.screenshot) {
            Log::Error("This build has no renderer; --screenshot is ignored");
            return;
        }
        presentation.screenshot(rt, path);
        if (!quiet) std::fprintf(stderr, "[info] Screenshot written to %s\n", path.c_str());
    }
    // A run that ended before --at wrote no screenshot: that is a failure, not the last frame.
    bool Missed(double endedAt) const {
        if (done || path.empty()) return false;
        Log::Error("--screenshot: the run ended at " + Short(endedAt) + " s, before --at " + Short(at) + " s; no screenshot was written to " + path);
        return true;
    }
};

// The program's one catch: runs a stage of the run and gives its exit status; a failure (any kind
// of the error policy, docs/ARCHITECTURE.md) is reported by the session and gives `failureCode`.
template <class Stage>
int Guarded(HostSession& session, int failureCode, Stage&& stage, std::string_view name = {}) {
    try {
        return stage();
    } catch (const std::exception& e) {
        session.ReportFailure(e, name);
        return failureCode;
    }
}

// Ends the run and its report whatever happened before; returns the exit code with the report's outcome.
int Finish(HostSession& session, int code) {
    const int finished = Guarded(session, 1, [&] { return session.Finish() ? 0 : 1; });
    return code != 0 ? code : finished;
}

int RunHeadless(HostSession& session, const HostOptions& o, const Presentation& presentation) {
    HeadlessOptions ho;
    ho.frameTime = o.frameTime;
    ho.screenWidth = o.screenWidth;
    ho.screenHeight = o.screenHeight;
    HeadlessHost host(ho);
    // The session's work between frames (loading, input scripts, the report) is on this run.
    const Runtime::Scope current(host.runtime());
    Screenshot shot{presentation, o.screenshotPath, o.screenshotAt, o.quiet};
    int code = Guarded(session, 1, [&] {
        session.Prepare(host.runtime());
        host.Boot();
        session.Start();
        // Without any stop condition a headless run would never end: bound it.
        bool bounded = o.levels > 0 || o.seconds > 0;
        const double safety = bounded ? 1e12 : 60.0;
        while (!session.Finished() && !StopRequested() && host.runtime().time().realtime < safety) {
            session.BeforeFrame();
            host.StepFrame();
            session.AfterFrame();
            shot.Maybe(host.runtime());
        }
        return !StopRequested() && shot.Missed(host.runtime().time().realtime) ? 1 : 0;
    });
    if (code == 0) code = session.ExitCode();
    code = WithStopSignal(Finish(session, code));
    std::printf("%lld frames, %.2f simulated seconds, %d levels won\n", static_cast<long long>(session.frames()), session.simulatedSeconds(),
                session.levelsWon());
    return code;
}

int RunWindow(HostSession& session, const HostOptions& o, const Presentation& presentation) {
    std::unique_ptr<IFrameHost> host;
    const int opened = Guarded(
        session, 3, [&] {
            host = presentation.openWindow(o.screenWidth, o.screenHeight);
            return 0;
        },
        "cannot open a window (try --headless)");
    if (opened != 0) return Finish(session, opened);
    // The session's work between frames (loading, input scripts, the report) is on this run.
    const Runtime::Scope current(host->runtime());
    Screenshot shot{presentation, o.screenshotPath, o.screenshotAt, o.quiet};
    const int code = Guarded(session, 1, [&] {
        session.Prepare(host->runtime());
        host->Boot();
        session.Start();
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!session.Finished() && !StopRequested() && !host->runtime().quitRequested) {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            session.BeforeFrame();
            host->StepFrame(dt);
            session.AfterFrame();
            shot.Maybe(host->runtime());
            auto spent = Clock::now() - now;
            auto interval = std::chrono::duration<double>(host->FrameInterval());
            if (spent < interval) std::this_thread::sleep_for(interval - spent);
        }
        return !StopRequested() && shot.Missed(host->runtime().time().realtime) ? 1 : 0;
    });
    return WithStopSignal(Finish(session, code));
}

#ifndef __EMSCRIPTEN__
// --check-data: every asset and scene file read and built once, every error printed.
int CheckData(const GameInfo& game, const GameHooks& hooks, const std::string& assetsDir) {
    try {
        LayerLinks::RequireExpectedLayers();
        AssetDatabase db;
        const std::string root = assetsDir.empty() ? game.assetsRoot : assetsDir;
        if (root.empty()) throw DataException("no assets folder (give one with --assets DIR)");
        db.SetRoot(root);
        DataCheckResult r = CheckDesignerData(db, true);
        for (std::string& e : CheckGameSetup(db)) r.errors.push_back(std::move(e));
        // The game's own look at its levels needs data that builds; on broken data it would only repeat.
        if (r.ok() && hooks.checkData)
            for (std::string& e : hooks.checkData(db)) r.errors.push_back(db.WithFolder(std::move(e)));
        for (const auto& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::printf("%s: %d files read, %d scenes built, %zu error%s\n", db.root().string().c_str(), r.filesChecked, r.scenesBuilt, r.errors.size(),
                    r.errors.size() == 1 ? "" : "s");
        return r.ok() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s --check-data: %s\n", game.name.c_str(), EscapeInvalidUtf8(e.what()).c_str());
        return 1;
    }
}
#endif

#ifdef __EMSCRIPTEN__
// More game frames than this per animation frame would make one animation frame a long stall.
constexpr int kMaxPageSpeed = 16;

// The page's options, which web/vorland-page.js builds from the page's address: the store's
// folder, the switches, a seed, a level count, a first level and a speed. Read without the command-line parser, whose code
// would be a good part of what the page downloads; a bad value is refused as on the command line.
// Returns 0, or the exit status of a refusal (printed).
int ReadPageOptions(int argc, char** argv, const GameHooks& hooks, HostOptions& o) {
    // The options that take a count from 1: the won levels to stop after, the first level, the speed.
    struct Counted {
        const char* name;
        int most;
        int HostOptions::*field;
    };
    static constexpr Counted kCounted[] = {
        {"--levels", kMaxLevels, &HostOptions::levels},
        {"--level", kMaxLevels, &HostOptions::startLevel},
        {"--speed", kMaxPageSpeed, &HostOptions::pageSpeed},
    };
    const auto whole = [](const char* text, long long lo, long long hi, long long& out) {
        const char* end = text + std::strlen(text);
        const auto [at, ec] = std::from_chars(text, end, out);
        return ec == std::errc() && at == end && at != text && out >= lo && out <= hi;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (name == "--reset-progress") {
            o.resetProgress = true;
        } else if (name == "--memory-store") {
            o.memoryStore = true;
        } else if (name == "--quiet") {
            o.quiet = true;
        } else if (name == "--data-dir" && value) {
            o.dataDir = value;
            ++i;
        } else if (const auto counted = std::find_if(std::begin(kCounted), std::end(kCounted), [&](const Counted& c) { return name == c.name; });
                   counted != std::end(kCounted) && value) {
            if (!whole(value, 1, counted->most, n)) {
                std::fprintf(stderr, "%s: expected a whole number from 1 to %d, got '%s'\n", counted->name, counted->most, value);
                return 105;
            }
            o.*counted->field = static_cast<int>(n);
            ++i;
        } else if (name == "--seed" && value) {
            if (!whole(value, INT32_MIN, INT32_MAX, n)) {
                std::fprintf(stderr, "--seed: expected a 32-bit integer, got '%s'\n", value);
                return 105;
            }
            o.seed = static_cast<int32_t>(n);
            ++i;
        } else {
            const auto flag = std::find_if(hooks.flags.begin(), hooks.flags.end(), [&](const GameHooks::Flag& f) { return f.name == name; });
            if (flag == hooks.flags.end() || !flag->value) {
                std::fprintf(stderr, "The page does not take the option '%s'%s\n", argv[i],
                             name == "--data-dir" || name == "--levels" || name == "--level" || name == "--seed" || name == "--speed" ? " without a value" : "");
                return 109;
            }
            *flag->value = true;
        }
    }
    return 0;
}
#endif

int Run(int argc, char** argv, const GameInfo& game, const GameHooks& hooks, const Presentation& presentation) {
    HostOptions o;
    std::string screen = "1080x1920";
#ifdef __EMSCRIPTEN__
    if (const int refused = ReadPageOptions(argc, argv, hooks, o)) return refused;
#else
    CLI::App app{game.description};
    app.add_flag("--headless", o.headless, "Run with no window on a virtual clock at a fixed frame time");
    app.add_option("--levels", o.levels, "Stop after N won levels (1 to " + std::to_string(kMaxLevels) + ")")
        ->check(PlainInteger())
        ->check(CLI::Range(1, kMaxLevels));
    app.add_option("--seconds", o.seconds, "Stop after S simulated seconds (0 < S <= " + Short(kMaxSeconds) + ")")->check(FiniteIn(0, kMaxSeconds, true));
    app.add_option("--input-script", o.inputScript, "Replay a JSON array of timed input steps")->check(CLI::ExistingFile);
    CLI::Option* dataDir = app.add_option("--data-dir", o.dataDir, "Folder of the preferences store (default: $XDG_DATA_HOME/" + game.dataFolder + ")");
    app.add_flag("--memory-store", o.memoryStore, "Keep the preferences in memory: the run reads no stored progress and stores nothing")
        ->excludes(dataDir);
    app.add_flag("--reset-progress", o.resetProgress, "Forget the stored progress before starting");
    std::optional<int32_t> seed;
    app.add_option("--seed", seed, "Seed of the shared random source (a 32-bit integer)")->check(PlainInteger());
    app.add_option("--assets", o.assetsDir, "Run on another copy of the designer data")->check(CLI::ExistingDirectory);
    app.add_option("--report", o.reportPath, "Write a JSON report of the run to FILE at exit (a failed write exits non-zero)");
    app.add_option("--screen", screen,
                   "Logical screen size WxH, each side " + std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide) +
                       " (default 1080x1920, portrait)");
    app.add_option("--frame-time", o.frameTime,
                   "Seconds per frame in headless runs, " + Short(kMinFrameTime) + " to " + Short(kMaxFrameTime) + " (default 1/60)")
        ->check(FiniteIn(kMinFrameTime, kMaxFrameTime));
    app.add_option("--screenshot", o.screenshotPath, "Write a PNG of the frame to FILE (at --at seconds)");
    app.add_option("--at", o.screenshotAt,
                   "Simulated second at which --screenshot is taken (0 to " + Short(kMaxSeconds) + "); a run that ends before it fails")
        ->check(FiniteIn(0, kMaxSeconds));
    app.add_option("--audio-out", o.audioOut, "Write the mixed sound to a WAV file (headless: on the virtual clock)");
    app.add_flag("--watch", o.watch,
                 "Rebuild the level being played when a file of the assets folder changes (within 0.5 s, the character put back, "
                 "progress untouched); bad data is shown on screen and in the log and the last good level keeps running");
    app.add_flag("--quiet", o.quiet, "No log lines or notes on standard error");
    app.add_flag("--verbose", o.verbose, "Also log the detail lines written once per happening (each pickup collected)");
    CLI::Option* scene = app.add_option("--scene", o.firstScene,
                   "Start from this scene instead of the first of the build's scene list; a scene of the level database (e.g. " +
                       game.sceneExample + ") starts the game on that level, as --level does");
    app.add_option("--level", o.startLevel,
                   "Start the game on level N of the level database (1-based) instead of the stored progress; its win is recorded as usual")
        ->check(PlainInteger())
        ->check(CLI::Range(1, kMaxLevels))
        ->excludes(scene);
    app.footer("Exit status: 0 when the run ended as asked; 1 on an error during the run (bad data, a damaged store, a failed "
               "screenshot or report); 2 on a bad --screen or --at; 3 when no window can be opened; other non-zero values on bad options.");
    bool checkData = false;
    app.add_flag("--check-data", checkData,
                 "Validate all designer data (of --assets DIR, or the built-in folder), print every error, exit 0 if none or 1; plays nothing");
    bool listTypes = false;
    app.add_flag("--list-types", listTypes, "Print every designer-data type with its fields as JSON Schema, then exit");
    for (const GameHooks::Flag& f : hooks.flags) {
        if (f.value) app.add_flag(f.name, *f.value, f.help);
    }
    if (hooks.addOptions) hooks.addOptions(app);
    CLI11_PARSE(app, argc, argv);
    if (checkData) return CheckData(game, hooks, o.assetsDir);
    if (listTypes) {
        try {
            LayerLinks::RequireExpectedLayers();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s --list-types: %s\n", game.name.c_str(), e.what());
            return 1;
        }
        std::printf("%s\n", TypeRegistry::Instance().JsonSchema().dump(1).c_str());
        return 0;
    }
    // An empty folder name would silently mean the player's own progress folder.
    if (dataDir->count() > 0 && o.dataDir.empty()) {
        std::fprintf(stderr, "--data-dir: the folder name is empty; name a folder, or leave the option out for the player's own progress\n");
        return 2;
    }
    o.seed = seed;
#endif
    int w = 0, h = 0;
    size_t at = 0;
    const bool plain = Digits(screen, at, 5) && at < screen.size() && screen[at++] == 'x' && Digits(screen, at, 5) && at == screen.size();
    if (!plain || std::sscanf(screen.c_str(), "%dx%d", &w, &h) != 2 || w < kMinScreenSide || h < kMinScreenSide || w > kMaxScreenSide ||
        h > kMaxScreenSide) {
        std::fprintf(stderr, "--screen: expected WxH with each side between %d and %d, e.g. 1080x1920, got '%s'\n", kMinScreenSide,
                     kMaxScreenSide, screen.c_str());
        return 2;
    }
    o.screenWidth = w;
    o.screenHeight = h;
    if (o.screenshotAt >= 0 && o.seconds > 0 && o.screenshotAt > o.seconds) {
        std::fprintf(stderr, "--at: %s is past the end of the run (--seconds %s); no frame would be taken\n", Short(o.screenshotAt).c_str(),
                     Short(o.seconds).c_str());
        return 2;
    }
    if (!o.quiet) Log::AddSink(std::make_shared<ConsoleLogSink>(o.verbose));
    CatchStopSignals();

    std::unique_ptr<HostSession> session = hooks.makeSession ? hooks.makeSession(o, game) : std::make_unique<HostSession>(o, game);
    if (!o.headless) {
#ifdef __EMSCRIPTEN__
        // The page runs the frames; this returns into the browser and the session lives on with it.
        if (presentation.openWindow) return RunInPage(std::move(session), presentation);
#endif
        if (presentation.openWindow) return RunWindow(*session, o, presentation);
        if (!o.quiet) std::fprintf(stderr, "This build has no window; running headless.\n");
    }
    return RunHeadless(*session, o, presentation);
}

}  // namespace

int RunGameWith(int argc, char** argv, const GameInfo& game, const GameHooks& hooks, const Presentation& presentation) {
    // A game that does not say where its progress goes would share another's store.
    if (game.dataFolder.empty()) {
        std::fprintf(stderr, "%s: the game names no data folder (GameInfo::dataFolder); its progress would have nowhere of its own\n",
                     game.name.empty() ? "game" : game.name.c_str());
        return 1;
    }
    return Run(argc, argv, game, hooks, presentation);
}

}  // namespace Vorland::Tessel::Common::Host
