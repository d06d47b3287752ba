// vorland: the game program (a window by default; --headless for a windowless run on a virtual clock).
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "game/app/GameSession.hpp"
#ifdef VORLAND_HAS_RENDER
#include "engine/render/Renderer.hpp"
#include "engine/window/WindowHost.hpp"
#endif

using namespace Vorland::Engine;
using Vorland::Game::GameOptions;
using Vorland::Game::GameSession;

namespace {

// Takes the screenshot once the run reaches its time (headless: --at; window: the first frame after it).
struct Screenshot {
    std::string path;
    double at = -1;
    bool done = false;
    void Maybe(Runtime& rt) {
        if (done || path.empty() || rt.time().realtime + 1e-9 < std::max(0.0, at)) return;
        done = true;
#ifdef VORLAND_HAS_RENDER
        rt.Service<Renderer>().RenderToPng(path);
        std::fprintf(stderr, "[info] Screenshot written to %s\n", path.c_str());
#else
        Log::Error("This build has no renderer; --screenshot is ignored");
#endif
    }
};

int RunHeadless(GameSession& session, const GameOptions& o) {
    HeadlessOptions ho;
    ho.frameTime = o.frameTime;
    ho.screenWidth = o.screenWidth;
    ho.screenHeight = o.screenHeight;
    HeadlessHost host(ho);
    Screenshot shot{o.screenshotPath, o.screenshotAt};
    int code = 0;
    try {
        session.Prepare(host.runtime());
        host.Boot();
        session.Start();
        // Without any stop condition a headless run would never end: bound it.
        bool bounded = o.levels > 0 || o.seconds > 0;
        const double safety = bounded ? 1e12 : 60.0;
        while (!session.Finished() && host.runtime().time().realtime < safety) {
            session.BeforeFrame();
            host.StepFrame();
            session.AfterFrame();
            shot.Maybe(host.runtime());
        }
        if (!shot.done && !shot.path.empty()) {
            shot.at = 0;
            shot.Maybe(host.runtime());
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("vorland: ") + e.what());
        code = 1;
    }
    if (code == 0) code = session.ExitCode();
    session.Finish();
    std::printf("%lld frames, %.2f simulated seconds, %d levels won\n", static_cast<long long>(session.frames()), session.simulatedSeconds(),
                session.levelsWon());
    return code;
}

#ifdef VORLAND_HAS_RENDER
int RunWindow(GameSession& session, const GameOptions& o) {
    WindowHostOptions wo;
    wo.screenWidth = o.screenWidth;
    wo.screenHeight = o.screenHeight;
    std::unique_ptr<WindowHost> host;
    try {
        host = std::make_unique<WindowHost>(wo);
    } catch (const std::exception& e) {
        Log::Error(std::string("vorland: cannot open a window (") + e.what() + "); try --headless");
        return 3;
    }
    Screenshot shot{o.screenshotPath, o.screenshotAt};
    int code = 0;
    try {
        session.Prepare(host->runtime());
        host->Boot();
        session.Start();
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        while (!session.Finished() && !host->runtime().quitRequested) {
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
    } catch (const std::exception& e) {
        Log::Error(std::string("vorland: ") + e.what());
        code = 1;
    }
    session.Finish();
    return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    GameOptions o;
    CLI::App app{"Vorland: eat, grow fat, sell for coins, buy upgrades, and clear every level of its food."};
    app.add_flag("--headless", o.headless, "Run with no window on a virtual clock at a fixed frame time");
    app.add_flag("--autoplay", o.autoplay, "The game plays itself through the same inputs a person uses");
    app.add_option("--levels", o.levels, "Stop after N won levels")->check(CLI::PositiveNumber);
    app.add_option("--seconds", o.seconds, "Stop after S simulated seconds")->check(CLI::PositiveNumber);
    app.add_option("--input-script", o.inputScript, "Replay a JSON array of timed input steps")->check(CLI::ExistingFile);
    app.add_option("--data-dir", o.dataDir, "Folder of the preferences store (default: $XDG_DATA_HOME/vorland)");
    app.add_flag("--reset-progress", o.resetProgress, "Forget the stored coins and level progress before starting");
    std::optional<int32_t> seed;
    app.add_option("--seed", seed, "Seed of the shared random source");
    app.add_option("--assets", o.assetsDir, "Run on another copy of the designer data")->check(CLI::ExistingDirectory);
    app.add_option("--report", o.reportPath, "Write a JSON report of the run to FILE at exit");
    std::string screen = "1080x1920";
    app.add_option("--screen", screen, "Logical screen size WxH (default 1080x1920, portrait)");
    app.add_option("--frame-time", o.frameTime, "Seconds per frame in headless runs (default 1/60)")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.screenshotPath, "Write a PNG of the frame to FILE (at --at seconds)");
    app.add_option("--at", o.screenshotAt, "Simulated second at which --screenshot is taken")->check(CLI::NonNegativeNumber);
    app.add_flag("--quiet", o.quiet, "No log lines on standard error");
    app.add_option("--scene", o.firstScene, "Start from this scene instead of the splash (e.g. Scenes/RunnerDemo)");
    bool listTypes = false;
    app.add_flag("--list-types", listTypes, "Print every designer-data type with its fields as JSON Schema, then exit");
    CLI11_PARSE(app, argc, argv);
    if (listTypes) {
        std::printf("%s\n", TypeRegistry::Instance().JsonSchema().dump(1).c_str());
        return 0;
    }
    o.seed = seed;
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(screen.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
        std::fprintf(stderr, "--screen: expected WxH between 16x16 and 16384x16384, e.g. 1080x1920, got '%s'\n", screen.c_str());
        return 2;
    }
    o.screenWidth = w;
    o.screenHeight = h;
    if (!o.quiet) Log::AddSink(std::make_shared<ConsoleLogSink>());

    GameSession session(o);
#ifdef VORLAND_HAS_RENDER
    if (!o.headless) return RunWindow(session, o);
#else
    if (!o.headless) {
        std::fprintf(stderr, "This build has no window; running headless.\n");
    }
#endif
    return RunHeadless(session, o);
}
