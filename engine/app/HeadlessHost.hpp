// HeadlessHost: a runtime with no window, on a virtual clock at a fixed frame time, with injected input.
#pragma once
#include <memory>
#include "engine/app/Runtime.hpp"
#include "engine/input/Input.hpp"

namespace Vorland::Engine {

struct HeadlessOptions {
    float frameTime = 1.0f / 60.0f;  // seconds of real time per frame
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 160.0f;
};

class HeadlessHost {
public:
    explicit HeadlessHost(HeadlessOptions options = {});
    ~HeadlessHost();

    Runtime& runtime() { return *runtime_; }
    const HeadlessOptions& options() const { return options_; }
    // Runs the start-up hooks (once); call before loading the first scene.
    void Boot();

    // A frame runs with this host's runtime current (Runtime::Frame makes it so for its length).
    void StepFrame() { runtime_->Frame(options_.frameTime); }
    void StepFrames(int n);
    // Frames until at least this many seconds of real time have passed.
    void StepSeconds(double seconds);
    // Frames until the condition holds or the bound (seconds) runs out; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred pred, double maxSeconds) {
        double end = runtime_->time().realtime + maxSeconds;
        while (!pred()) {
            if (runtime_->time().realtime >= end) return false;
            StepFrame();
        }
        return true;
    }

    // Input for the next frame (screen pixels, origin bottom-left).
    void PointerDown(int id, Vector2 pos) { input().InjectPointer({id, PointerPhase::Down, pos}); }
    void PointerMove(int id, Vector2 pos) { input().InjectPointer({id, PointerPhase::Move, pos}); }
    void PointerUp(int id, Vector2 pos) { input().InjectPointer({id, PointerPhase::Up, pos}); }
    // Down now, up one frame later.
    void Tap(Vector2 pos);
    void KeyDown(KeyCode k) { input().InjectKey(k, true); }
    void KeyUp(KeyCode k) { input().InjectKey(k, false); }
    // Down and up over two frames.
    void PressKey(KeyCode k);
    InputState& input() { return runtime_->Service<InputState>(); }

private:
    HeadlessOptions options_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace Vorland::Engine
