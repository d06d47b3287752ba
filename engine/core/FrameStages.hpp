// FrameStages: the points of the frame loop where engine services plug in their work, and the
// interface through which they do it. The runtime implements it and hands it to each service it
// makes, so a service of a lower layer registers its stage without naming the runtime.
#pragma once
#include <functional>

namespace Vorland::Engine {

// The stages at which engine systems plug into the frame loop (see Runtime::Frame for the order).
enum class FrameStage {
    Input,            // poll input, feed the UI event system
    PhysicsSimulate,  // inside each fixed step, after the every-physics-step moments: simulate, then contacts
    Tween,            // tweens advance
    Late,             // camera rig follow, world-space canvases
    EndOfFrame,       // after deferred destruction: completion of asynchronous scene operations
    Render,           // drawing (absent headless)
    Count
};

class StageHost {
public:
    using StageFn = std::function<void()>;
    // Registers work for a stage; stages of one kind run in the order registered. The returned id
    // removes it again (also while the stage runs: the entry is skipped from then on).
    virtual int AddStage(FrameStage stage, StageFn fn) = 0;
    virtual void RemoveStage(int id) = 0;

protected:
    StageHost() = default;
    ~StageHost() = default;
    StageHost(const StageHost&) = delete;
    StageHost& operator=(const StageHost&) = delete;
};

}  // namespace Vorland::Engine
