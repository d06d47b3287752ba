// WindowHost: start-up order of runtime, window and renderer, and the real-time paced loop.
#include "engine/window/WindowHost.hpp"
#include <chrono>
#include <thread>
#include "engine/input/Input.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/window/OffscreenContext.hpp"

namespace Vorland::Engine {

WindowHost::WindowHost(WindowHostOptions options) : runtime_(std::make_unique<Runtime>()) {
    runtime_->isHeadless = false;
    runtime_->screenWidth = options.screenWidth;
    runtime_->screenHeight = options.screenHeight;
    logicalWidth_ = options.screenWidth;
    window_ = std::make_unique<Window>(options.window);
    FollowWindow();
    const Runtime::Scope current(*runtime_);  // the renderer is made for this run, beside any other
    Renderer& renderer = runtime_->Service<Renderer>();
    renderer.SetOffscreenContextFactory(OffscreenContext::Factory());
    renderer.AttachWindow(*window_);
}

WindowHost::~WindowHost() {
    // The renderer's GPU objects go while the window's context still exists.
    if (auto* r = runtime_->TryService<Renderer>()) {
        const Runtime::Scope current(*runtime_);
        r->DetachWindow();
    }
    window_.reset();
    runtime_.reset();
}

Renderer& WindowHost::renderer() { return runtime_->Service<Renderer>(); }

void WindowHost::Boot() { runtime_->RunStartupHooks(); }

double WindowHost::FrameInterval() const {
    const int rate = runtime_->targetFrameRate > 0 ? runtime_->targetFrameRate : 60;
    return 1.0 / rate;
}

void WindowHost::FollowWindow() {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    const LogicalScreenFit::Size now{runtime_->screenWidth, runtime_->screenHeight};
    const LogicalScreenFit::Size fit = LogicalScreenFit::For(logicalWidth_, window_->WindowSize(), now);
    runtime_->screenWidth = fit.width;
    runtime_->screenHeight = fit.height;
    const Window::Insets insets = window_->SafeInsets({static_cast<float>(fit.width), static_cast<float>(fit.height)});
    runtime_->safeInsetLeft = insets.left;
    runtime_->safeInsetRight = insets.right;
    runtime_->safeInsetTop = insets.top;
    runtime_->safeInsetBottom = insets.bottom;
    runtime_->touchScreen = window_->TouchScreen();
    if (w == drawableWidth_ && h == drawableHeight_ && fit == now) return;
    drawableWidth_ = w;
    drawableHeight_ = h;
    // A display that reports no density keeps the runtime's value.
    const float dpi = window_->LogicalDpi({static_cast<float>(runtime_->screenWidth), static_cast<float>(runtime_->screenHeight)});
    if (dpi > 0) runtime_->screenDpi = dpi;
}

void WindowHost::StepFrame(float deltaSeconds) {
    // This run is current for the whole step: the window's events go to its input and screen.
    const Runtime::Scope current(*runtime_);
    // The shape first, so that this frame's pointer positions and layout use the same screen.
    FollowWindow();
    const Vector2 logical{static_cast<float>(runtime_->screenWidth), static_cast<float>(runtime_->screenHeight)};
    window_->PollEvents(runtime_->Service<InputState>(), logical);
    // A closed window ends the run like a quit request, so whoever drives the frames stops after this one.
    if (window_->closeRequested()) runtime_->quitRequested = true;
    runtime_->Frame(deltaSeconds);
}

void WindowHost::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto deadline = last;
    while (!window_->closeRequested() && !runtime_->quitRequested) {
        const auto now = Clock::now();
        const float delta = std::chrono::duration<float>(now - last).count();
        last = now;
        StepFrame(delta);
        if (window_->closeRequested() || runtime_->quitRequested) break;
        const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameInterval()));
        deadline += interval;
        const auto after = Clock::now();
        // After a long frame the schedule restarts from now instead of racing to catch up.
        if (deadline < after - interval) deadline = after;
        std::this_thread::sleep_until(deadline);
    }
}

}  // namespace Vorland::Engine
