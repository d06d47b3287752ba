// WindowHost: a runtime driven by real time in a window — the counterpart of HeadlessHost for
// people playing. It owns the runtime, the window and the renderer's attachment to it.
#pragma once
#include <memory>
#include "engine/app/Runtime.hpp"
#include "engine/window/Window.hpp"

namespace Vorland::Engine {

class Renderer;

struct WindowHostOptions {
    WindowOptions window;
    int screenWidth = 1080;  // the logical screen, in pixels
    int screenHeight = 1920;
};

class WindowHost {
public:
    // Opens the window; throws RenderException when it cannot (no display, no GL ES 3.0).
    explicit WindowHost(WindowHostOptions options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    Runtime& runtime() { return *runtime_; }
    Window& window() { return *window_; }
    Renderer& renderer();
    // Runs the start-up hooks (once); call before loading the first scene.
    void Boot();

    // Frames with real time until the window closes or Runtime::quitRequested: each frame takes
    // the window's events, runs Runtime::Frame with the real time since the previous frame (the
    // renderer draws and presents in its Render stage), then waits out the rest of the frame
    // interval of the target frame rate.
    void Run();
    // One frame now: events, then Runtime::Frame(deltaSeconds). After a resize the logical
    // screen's density (Runtime::screenDpi) follows the new scale.
    void StepFrame(float deltaSeconds);
    // Seconds per frame for Runtime::targetFrameRate (60 frames per second when it is -1 or 0).
    double FrameInterval() const;

private:
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Window> window_;
    void UpdateDpi();
    int drawableWidth_ = 0, drawableHeight_ = 0;
};

}  // namespace Vorland::Engine
