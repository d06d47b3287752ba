// AsyncOperation: an engine operation that completes at a later end of frame (scene loads and unloads).
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace Vorland::Engine {

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    // Called once when the operation completes; a callback added after completion runs at once.
    void OnCompleted(std::function<void(AsyncOperation&)> fn) {
        if (done_) fn(*this);
        else callbacks_.push_back(std::move(fn));
    }
    // Engine internals.
    void SetProgress(float p) { progress_ = p; }
    void Complete() {
        if (done_) return;
        done_ = true;
        auto cbs = std::move(callbacks_);
        callbacks_.clear();
        for (auto& cb : cbs) cb(*this);
    }

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

}  // namespace Vorland::Engine
