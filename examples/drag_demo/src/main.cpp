// The drag demo's program: chooses the assets folder, boots the framework and shows the runner
// scene, steered by dragging across the screen: in a window (the mouse or a finger) when the
// package has the renderer, else or with --headless through a scripted drag on a virtual clock,
// after which it prints where the runner came to rest.
//   drag_demo [--headless] [--assets DIR] [--drag INCHES] [--screenshot FILE]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include "RunnerDemoPlayerController.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/Transform.hpp"
#include "engine/scenes/SceneManager.hpp"
#ifdef VORLAND_HAS_RENDER
#include "engine/render/Renderer.hpp"
#include "engine/window/OffscreenContext.hpp"
#include "engine/window/WindowHost.hpp"
#endif

using namespace Vorland::Engine;
using Vorland::Common::Input::Demo::Drag::RunnerDemoPlayerController;

namespace {

struct ErrorCounter final : ILogSink {
    void Write(LogLevel level, std::string_view) override { count += level == LogLevel::Error; }
    size_t count = 0;
};

int Run(int argc, char** argv) {
    std::filesystem::path assets = DRAG_DEMO_ASSETS;
    float dragInches = 0.5f;
    std::string shot;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--assets") assets = value();
        else if (a == "--drag") dragInches = std::stof(value());
        else if (a == "--screenshot") shot = value();
        else if (a == "--headless") headless = true;
        else throw std::runtime_error("unknown option " + a);
    }
#ifndef VORLAND_HAS_RENDER
    headless = true;  // a package without the renderer has no window to open
#endif
    auto errors = std::make_shared<ErrorCounter>();
    Log::AddSink(errors);

#ifdef VORLAND_HAS_RENDER
    if (!headless) {
        // A window: real time, the pointer steers; closing the window ends the run.
        WindowHost host;
        host.runtime().Service<AssetDatabase>().SetRoot(assets);
        host.Boot();  // the framework's bootstrap: loads Resources/ModuleRegistry (no modules here)
        host.runtime().Service<SceneManager>().LoadScene(host.runtime().Service<AssetDatabase>().BuildScenes().front());
        host.Run();
        Log::RemoveSink(errors);
        return errors->count > 0 ? 1 : 0;
    }
#endif
    // Headless: press in the middle of the screen, drag right by the asked inches over half a
    // second, let go, and give the runner two seconds to catch up with its target.
    HeadlessHost host;
    host.runtime().Service<AssetDatabase>().SetRoot(assets);
    host.Boot();
    auto& scenes = host.runtime().Service<SceneManager>();
    scenes.LoadScene(host.runtime().Service<AssetDatabase>().BuildScenes().front());
    host.StepFrame();
    auto* runner = scenes.FindObjectOfType<RunnerDemoPlayerController>();
    if (!runner) throw std::runtime_error("the first scene has no RunnerDemoPlayerController");
    const Vector2 press{host.options().screenWidth / 2.0f, host.options().screenHeight / 2.0f};
    host.PointerDown(0, press);
    host.StepFrame();
    constexpr int kDragFrames = 30;
    for (int f = 1; f <= kDragFrames; ++f) {
        host.PointerMove(0, {press.x + dragInches * host.options().screenDpi * f / kDragFrames, press.y});
        host.StepFrame();
    }
    host.PointerUp(0, {press.x + dragInches * host.options().screenDpi, press.y});
    host.StepSeconds(2);
    std::printf("dragged %g inches: the runner is at x = %.2f (target %.2f)\n", dragInches, runner->transform().position().x,
                runner->targetPosX());
    if (!shot.empty()) {
#ifdef VORLAND_HAS_RENDER
        Renderer& renderer = host.runtime().Service<Renderer>();
        renderer.SetOffscreenContextFactory(OffscreenContext::Factory());
        renderer.RenderToPng(shot);
#else
        Log::Error("this package has no renderer: --screenshot cannot draw");
#endif
    }
    Log::RemoveSink(errors);
    return errors->count > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drag_demo: %s\n", e.what());
        return 2;
    }
}
