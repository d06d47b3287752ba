// GameHost: a game's whole program in one call. RunGame reads the standard command line, opens the
// game's store in its own data folder, points the engine at the game's designer data, boots, loads
// the first scene and runs the frames: headless on a virtual clock, in a window, or in the browser
// page, with screenshots, input scripts and the JSON report. A game brings what is its own through
// GameHooks: extra options, its session (per-frame work, report fields) and its page state.
//
//   int main(int argc, char** argv) {
//       Vorland::Tessel::Common::Host::GameHooks hooks;
//       return Vorland::Tessel::Common::Host::RunGame(argc, argv, {.name = "mygame", .dataFolder = "mygame",
//                                                               .assetsRoot = MYGAME_ASSETS}, hooks);
//   }
//
// Include this header from the program's main only: with the renderer linked (VORLAND_HAS_RENDER),
// RunGame brings the window, the offscreen screenshots and the page's canvas with it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "framework/host/HostSession.hpp"

namespace CLI {
class App;
}
namespace Vorland::Engine {
class AssetDatabase;
}

namespace Vorland::Tessel::Common::Host {

struct GameHooks {
    // The game's own on/off switches ("--autoplay"), read on the command line and, in the browser
    // page, from the few options the page passes (the page has no command-line parser).
    struct Flag {
        std::string name;  // with its dashes: "--autoplay"
        std::string help;
        bool* value = nullptr;
    };
    std::vector<Flag> flags;
    // Adds the game's own options (and their checks) to the command line before it is read; the
    // native programs only: the page reads the standard options and `flags`, nothing else.
    std::function<void(CLI::App&)> addOptions;
    // The session of one run from the parsed standard options (default: a plain HostSession).
    std::function<std::unique_ptr<HostSession>(const HostOptions&, const GameInfo&)> makeSession;
    // The game's own findings for --check-data (levels that cannot be won), one line each, after
    // the engine's and the framework's checks found the data readable.
    std::function<std::vector<std::string>(Vorland::Engine::AssetDatabase&)> checkData;
};

// A host the run drives frame by frame.
class IFrameHost {
public:
    virtual ~IFrameHost() = default;
    virtual Vorland::Engine::Runtime& runtime() = 0;
    // Runs the start-up hooks (once); before the first scene.
    virtual void Boot() = 0;
    virtual void StepFrame(float deltaSeconds) = 0;
    // Seconds per frame of the target frame rate.
    virtual double FrameInterval() const = 0;
};

// What the renderer adds to a host when the program links it: windows and pictures of a frame.
struct Presentation {
    // Opens a window (the page's canvas in the browser) of this logical size; throws when it cannot.
    std::function<std::unique_ptr<IFrameHost>(int width, int height)> openWindow;
    // Draws the runtime's current frame into a PNG file.
    std::function<void(Vorland::Engine::Runtime&, const std::string& path)> screenshot;
};

// The host with the presentation given (an empty one: headless only, and --screenshot is refused).
// The exit status: 0 when the run ended as asked; 1 on an error during the run; 2 on a bad --screen
// or --at; 3 when no window can be opened; other non-zero values on bad options.
int RunGameWith(int argc, char** argv, const GameInfo& game, const GameHooks& hooks, const Presentation& presentation);

}  // namespace Vorland::Tessel::Common::Host

#ifdef VORLAND_HAS_RENDER
#include <algorithm>
#include "engine/render/Renderer.hpp"
#include "engine/window/OffscreenContext.hpp"
#include "engine/window/WindowHost.hpp"

namespace Vorland::Tessel::Common::Host {

namespace Presentations {
class Window final : public IFrameHost {
public:
    Window(int width, int height) : host_(Options(width, height)) {}
    Vorland::Engine::Runtime& runtime() override { return host_.runtime(); }
    void Boot() override { host_.Boot(); }
    void StepFrame(float deltaSeconds) override { host_.StepFrame(deltaSeconds); }
    double FrameInterval() const override { return host_.FrameInterval(); }

private:
    static Vorland::Engine::WindowHostOptions Options(int width, int height) {
        Vorland::Engine::WindowHostOptions o;
        o.screenWidth = width;
        o.screenHeight = height;
        // The window opens in the logical screen's shape, its longer side 960 units.
        const double scale = 960.0 / std::max({width, height, 1});
        o.window.width = std::max(1, static_cast<int>(width * scale + 0.5));
        o.window.height = std::max(1, static_cast<int>(height * scale + 0.5));
        return o;
    }
    Vorland::Engine::WindowHost host_;
};

inline Presentation Rendered() {
    Presentation p;
    p.openWindow = [](int width, int height) -> std::unique_ptr<IFrameHost> { return std::make_unique<Window>(width, height); };
#ifndef __EMSCRIPTEN__
    // The page takes no --screenshot (a browser makes its own), so its PNG writer stays out of the page.
    p.screenshot = [](Vorland::Engine::Runtime& runtime, const std::string& path) {
        Vorland::Engine::Renderer& renderer = runtime.Service<Vorland::Engine::Renderer>();
        renderer.SetOffscreenContextFactory(Vorland::Engine::OffscreenContext::Factory());
        renderer.RenderToPng(path);
    };
#endif
    return p;
}
}  // namespace Presentations

inline int RunGame(int argc, char** argv, const GameInfo& game, const GameHooks& hooks = {}) {
    return RunGameWith(argc, argv, game, hooks, Presentations::Rendered());
}

}  // namespace Vorland::Tessel::Common::Host
#else
namespace Vorland::Tessel::Common::Host {
inline int RunGame(int argc, char** argv, const GameInfo& game, const GameHooks& hooks = {}) {
    return RunGameWith(argc, argv, game, hooks, {});
}
}  // namespace Vorland::Tessel::Common::Host
#endif
