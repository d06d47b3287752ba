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
    // The logical screen, in pixels, until the window reports its size: from then on its width
    // stays and its height follows the window's shape (LogicalScreenFit).
    int screenWidth = 1080;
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
    // screen's shape, its safe area and its density (Runtime::screenDpi) follow the window.
    void StepFrame(float deltaSeconds);
    // Seconds per frame for Runtime::targetFrameRate (60 frames per second when it is -1 or 0).
    double FrameInterval() const;

private:
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Window> window_;
    void FollowWindow();
    int drawableWidth_ = 0, drawableHeight_ = 0;
    int logicalWidth_ = 1080;
};

}  // namespace Vorland::Engine
