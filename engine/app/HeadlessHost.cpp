// HeadlessHost: stepping the virtual clock and feeding input.
#include "engine/app/HeadlessHost.hpp"

namespace Vorland::Engine {

// Drives a Runtime by hand: each step advances it by the same frame time, and input injected
// between steps is for the next one. The negated test also replaces a NaN frame time.
HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(options), runtime_(std::make_unique<Runtime>()) {
    if (!(options_.frameTime > 0)) options_.frameTime = 1.0f / 60.0f;
    runtime_->isHeadless = true;
    runtime_->screenWidth = options_.screenWidth;
    runtime_->screenHeight = options_.screenHeight;
    runtime_->screenDpi = options_.screenDpi;
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Boot() { runtime_->RunStartupHooks(); }

void HeadlessHost::StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

void HeadlessHost::StepSeconds(double seconds) {
    // The small slack keeps rounding in the summed clock from costing an extra frame.
    double end = runtime_->time().realtime + seconds - 1e-9;
    while (runtime_->time().realtime < end) StepFrame();
}

void HeadlessHost::Tap(Vector2 pos) {
    PointerDown(0, pos);
    StepFrame();
    // Takes effect only when the caller steps another frame.
    PointerUp(0, pos);
}

void HeadlessHost::PressKey(KeyCode k) {
    KeyDown(k);
    StepFrame();
    KeyUp(k);
}

}  // namespace Vorland::Engine
