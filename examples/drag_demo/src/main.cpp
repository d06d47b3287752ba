// The drag demo's program: the framework's host runs it (the standard options, boot, the runner
// scene, windowed and headless runs, screenshots); the demo adds a scripted drag for headless runs.
//   drag_demo                                   a window: drag with the mouse or a finger
//   drag_demo --headless --drag 0.5             press mid-screen, drag right half an inch, let go,
//                                               and print where the runner came to rest
//   drag_demo --help                            every option of the host
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include "RunnerDemoPlayerController.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Screen.hpp"
#include "framework/host/GameHost.hpp"

namespace Host = Vorland::Tessel::Common::Host;
using namespace Vorland::Engine;
using Vorland::Common::Input::Demo::Drag::RunnerDemoPlayerController;

namespace {

// A headless run with --drag: from the second frame, press in the middle of the screen, drag right
// by the asked inches over half a second, let go, give the runner two seconds to catch up with its
// target, print where it is, and end the run.
class DragSession final : public Host::HostSession {
public:
    DragSession(Host::HostOptions options, Host::GameInfo game, float inches)
        : HostSession(std::move(options), std::move(game)), inches_(inches) {}

private:
    static constexpr int kFirstFrame = 2;   // the scene's first frame has run: the runner is live
    static constexpr int kDragFrames = 30;  // half a second at 60 frames a second
    static constexpr int kSettleFrames = 120;

    void OnBeforeFrame() override {
        const int64_t k = frames() - kFirstFrame;
        if (k < 0 || k > kDragFrames) return;
        const float w = static_cast<float>(runtime()->screenWidth), h = static_cast<float>(runtime()->screenHeight);
        const Vector2 press{w / 2.0f, h / 2.0f};
        const float dx = inches_ * Screen::dpi() * static_cast<float>(k) / kDragFrames;
        const PointerPhase phase = k == 0 ? PointerPhase::Down : k == kDragFrames ? PointerPhase::Up : PointerPhase::Move;
        runtime()->Service<InputState>().InjectPointer({0, phase, {press.x + dx, press.y}});
    }

    void OnAfterFrame() override {
        if (reported_ || frames() < kFirstFrame + kDragFrames + kSettleFrames) return;
        reported_ = true;
        auto* runner = runtime()->Service<SceneManager>().FindObjectOfType<RunnerDemoPlayerController>();
        if (!runner) throw std::runtime_error("the first scene has no RunnerDemoPlayerController");
        std::printf("dragged %g inches: the runner is at x = %.2f (target %.2f)\n", inches_, runner->transform().position().x,
                    runner->targetPosX());
        std::fflush(stdout);
    }

    float inches_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Host::GameInfo game;
    game.name = "drag_demo";
    game.description = "Drag demo: a runner on a track, steered sideways by dragging anywhere on the screen.";
    game.dataFolder = "drag_demo";
    game.assetsRoot = DRAG_DEMO_ASSETS;  // the program owns its designer data
    game.sceneExample = "Scenes/RunnerDemo";

    float inches = 0;
    Host::GameHooks hooks;
    hooks.addOptions = [&](CLI::App& app) {
        app.add_option("--drag", inches, "With --headless: drag right by INCHES (-10 to 10), then print where the runner rests")
            ->check(CLI::Range(-10.0f, 10.0f));
    };
    hooks.makeSession = [&](const Host::HostOptions& standard, const Host::GameInfo& g) -> std::unique_ptr<Host::HostSession> {
        Host::HostOptions o = standard;
        if (inches == 0 || !o.headless) return std::make_unique<Host::HostSession>(o, g);
        // The drag and the settling take 152 frames; the run ends after them unless asked otherwise.
        if (o.seconds < 0) o.seconds = 160.0 * o.frameTime;
        return std::make_unique<DragSession>(o, g, inches);
    };
    return Host::RunGame(argc, argv, game, hooks);
}
