// The frame loop and the runtime's bookkeeping of lifecycle lists, scenes and destruction.
#include "engine/app/Runtime.hpp"
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include "engine/app/LayerLinks.hpp"
#include "engine/core/Log.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/routines/RoutineScheduler.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/EventSystem.hpp"

namespace Vorland::Engine {

Runtime* Runtime::current_ = nullptr;

namespace {
// Indices of the runtime's moment lists, matching Behaviour's moment bits (bit i: list i).
constexpr int kFrameList = 0, kPhysicsStepList = 1, kLateFrameList = 2;
static_assert(Behaviour::FrameMoment == 1 << kFrameList && Behaviour::PhysicsStepMoment == 1 << kPhysicsStepList &&
              Behaviour::LateFrameMoment == 1 << kLateFrameList && Behaviour::MomentCount == 3);
}  // namespace

namespace {
std::vector<std::function<void()>>& StartupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

namespace {
// The runtimes alive now, in order of making. Never freed: a runtime may be destroyed during static
// destruction.
std::vector<const Runtime*>& LiveRuntimes() {
    static auto* live = new std::vector<const Runtime*>();
    return *live;
}
}  // namespace

bool Runtime::IsLive(const Runtime* runtime) {
    if (!runtime) return false;
    const auto& live = LiveRuntimes();
    return std::find(live.begin(), live.end(), runtime) != live.end();
}

void Runtime::MakeCurrent(Runtime* runtime) {
    if (runtime == current_) return;
    current_ = runtime;
    Time::Bind(runtime ? &runtime->time_ : nullptr);
    Screen::Bind(runtime);
    Application::Bind(runtime);
    Input::Bind(runtime ? runtime->services_.TryGet<InputState>() : nullptr);
    SetCurrent(runtime);
}

Runtime::Scope::Scope(Runtime& runtime) : previous_(current_) { MakeCurrent(&runtime); }

Runtime::Scope::~Scope() { MakeCurrent(IsLive(previous_) ? previous_ : nullptr); }

Runtime::Runtime() {
    Runtime* const previous = current_;
    LiveRuntimes().push_back(this);
    MakeCurrent(this);
    try {
        StartServices();
    } catch (...) {
        services_.Clear();
        std::erase(LiveRuntimes(), this);
        MakeCurrent(IsLive(previous) ? previous : nullptr);
        throw;
    }
    // Made beside a run that is current (a preview made by the game's frame): that run goes on.
    if (IsLive(previous)) MakeCurrent(previous);
}

// The one place the run's engine services are made, lowest layer first, so each one's dependencies
// exist before it and outlive it (services go in reverse order). Each is handed what it uses: the
// frame stages (this runtime), the scene list (this runtime), the services it is built on. Stages
// of one frame step run in the order registered here: input latches before the UI event system
// reads it. Services of the layers above (renderer, audio) are made by the host that owns the
// window or the sound device.
void Runtime::StartServices() {
    routines_ = std::make_unique<RoutineScheduler>(time_);
    InputState& input = services_.Make<InputState>();
    AddStage(FrameStage::Input, [&input] { input.BeginFrame(); });
    Input::Bind(&input);  // made current before its input existed
    AssetDatabase& assets = services_.Make<AssetDatabase>();
    services_.Make<SceneManager>(*this, *this, assets);
    services_.Make<PhysicsWorld>(*this);
    services_.Make<TweenManager>(*this);
    services_.Make<EventSystem>(*this, input);
}

Runtime::~Runtime() {
    // The teardown runs with this run current (its objects' last moments reach their own services),
    // and the run that was current before comes back after, unless it was this one.
    Runtime* const previous = current_;
    MakeCurrent(this);
    // Scenes first (their moments may still use services), then services in reverse order. A
    // destruction moment that throws here is logged; the object it ran for is finished on the
    // next attempt (its moments do not run twice), so every object still goes through its moments.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        for (size_t attempt = 0, bound = (*it)->objects().size() + 1; attempt <= bound; ++attempt) {
            try {
                (*it)->DestroyAllObjects();
                break;
            } catch (const std::exception& e) {
                Log::Error(std::string("Runtime: an error while shutting down: ") + e.what());
            } catch (...) {
                Log::Error("Runtime: an error while shutting down (not a standard exception).");
            }
        }
    }
    FlushGraveyard();
    services_.Clear();
    Input::Bind(nullptr);  // the input state was the first service made, so the last one gone
    FlushGraveyard();
    // Anything a scene still holds is released while the routine scheduler exists: behaviours
    // stop their routines as they go.
    scenes_.clear();
    FlushGraveyard();
    routines_.reset();
    std::erase(LiveRuntimes(), this);
    MakeCurrent(IsLive(previous) ? previous : nullptr);
}

void Runtime::StopRoutines(const Behaviour& host) { routines_->StopAll(host); }

void Runtime::ReportError(const std::string& message) { Log::Error(message); }

Runtime& Runtime::Current() {
    if (!current_) throw InvalidOperationException(NoCurrentRunMessage);
    return *current_;
}

int Runtime::AddStage(FrameStage stage, StageFn fn) {
    int id = ++lastStageId_;
    stages_[static_cast<int>(stage)].push_back({id, std::move(fn)});
    return id;
}

void Runtime::RemoveStage(int id) {
    for (auto& v : stages_)
        for (auto& e : v)
            if (e.id == id) e.fn = nullptr;
}

void Runtime::RunStage(FrameStage s) {
    auto& v = stages_[static_cast<int>(s)];
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].fn) {
            auto fn = v[i].fn;  // the entry may be removed while it runs
            fn();
        }
    std::erase_if(v, [](const StageEntry& e) { return !e.fn; });
}

void Runtime::Frame(float unscaledDelta) {
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta)) unscaledDelta = 0;
    const Scope current(*this);  // whoever steps this runtime, its frame runs as the current run
    inFrame_ = true;
    struct Guard {
        Runtime* r;
        ~Guard() { r->inFrame_ = false; r->time_.inPhysicsStep = false; }
    } guard{this};

    TimeState& t = time_;
    t.realtime += unscaledDelta;
    float clamped = std::min(unscaledDelta, t.maximumDeltaTime);
    t.unscaledDeltaTime = clamped;
    t.deltaTime = clamped * t.timeScale;
    t.unscaledTime += clamped;
    t.time += static_cast<double>(t.deltaTime);
    ++t.frameCount;

    // The first error of the frame skips the rest of its moments and stages, but the end of the
    // frame still runs (destruction requested in this frame, completion of scene operations), so
    // an error never delays it; then the error leaves Frame and nothing is drawn.
    // The moments' loops keep no handlers of their own: an error restores their bookkeeping here,
    // so each behaviour's call is a plain call (where exceptions are not free to pass through
    // a handler, as in the browser build, a handler per call would cost more than the call).
    const int iterating = iterating_;
    const float frameDelta = t.deltaTime;
    std::exception_ptr error;
    try {
        RunMoments();
    } catch (...) {
        error = std::current_exception();
        iterating_ = iterating;
        t.inPhysicsStep = false;
        t.deltaTime = frameDelta;
    }
    try {
        RunDeferredDestroy();
        RunStage(FrameStage::EndOfFrame);
        RunDeferredDestroy();
    } catch (...) {
        if (!error) error = std::current_exception();
        else ReportSecondaryError(std::current_exception());
    }
    FlushGraveyard();
    Compact();
    if (error) std::rethrow_exception(error);
    if (drawFrame) RunStage(FrameStage::Render);
}

// Kept out of line: inlined into Frame's handler, every behaviour's call would be inside it.
[[gnu::noinline]] void Runtime::RunMoments() {
    RunStage(FrameStage::Input);
    RunFixedSteps();
    RunFirstFrames();
    RunEveryFrame(0);
    routines_->ResumeDue();
    RunStage(FrameStage::Tween);
    RunEveryFrame(1);
    RunStage(FrameStage::Late);
}

void Runtime::ReportSecondaryError(std::exception_ptr e) {
    // Only the frame's first error leaves Frame; a later one is logged rather than lost.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Log::Error(std::string("Runtime: a second error in the same frame: ") + ex.what());
    } catch (...) {
        Log::Error("Runtime: a second error in the same frame (not a standard exception).");
    }
}

void Runtime::RunFixedSteps() {
    TimeState& t = time_;
    t.physicsAccumulator += static_cast<double>(t.deltaTime);
    float savedDelta = t.deltaTime;
    while (t.physicsAccumulator + 1e-7 >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
        t.physicsAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inPhysicsStep = true;
        t.deltaTime = t.fixedDeltaTime;
        ++iterating_;  // restored by Frame on an error
        MomentList& l = moments_[kPhysicsStepList];
        size_t n = l.items.size();
        for (size_t i = 0; i < n; ++i)
            if (l.ready[i]) l.items[i]->OnPhysicsStep();
        --iterating_;
        RunStage(FrameStage::PhysicsSimulate);
        t.inPhysicsStep = false;
        t.deltaTime = savedDelta;
    }
    if (t.physicsAccumulator < 0) t.physicsAccumulator = 0;
}

void Runtime::RunFirstFrames() {
    // Behaviours activated while this runs get their first frame here too, before any every-frame moment.
    for (size_t i = 0; i < firstFrame_.size(); ++i) {
        Behaviour* b = firstFrame_[i];
        if (!b) continue;
        firstFrame_[i] = nullptr;
        b->pendingSlot_ = -1;
        if (!b->activated_ || b->firstFrameDone_) continue;
        b->firstFrameDone_ = true;
        for (int k = 0; k < Behaviour::MomentCount; ++k)
            if (b->momentSlot_[k] >= 0) moments_[k].ready[static_cast<size_t>(b->momentSlot_[k])] = 1;
        b->OnFirstFrame();
    }
    firstFrame_.clear();
}

void Runtime::RunEveryFrame(int which) {
    ++iterating_;  // restored by Frame on an error
    // A behaviour deactivated during the loop leaves a hole (ready 0); one activated during
    // it is appended past n, or has not had its first frame.
    if (which == 0) {
        MomentList& l = moments_[kFrameList];
        size_t n = l.items.size();
        for (size_t i = 0; i < n; ++i)
            if (l.ready[i]) l.items[i]->OnFrame();
    } else {
        MomentList& l = moments_[kLateFrameList];
        size_t n = l.items.size();
        for (size_t i = 0; i < n; ++i)
            if (l.ready[i]) l.items[i]->OnLateFrame();
    }
    --iterating_;
}

void Runtime::RunDeferredDestroy() {
    std::exception_ptr error;
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        std::vector<Ref<Object>> refs;
        refs.swap(destroyQueue_);
        // Queued objects may die before their turn (a parent took them along).
        for (auto& r : refs) {
            if (!r) continue;
            // One failing destruction moment must not leave the rest of the queue alive for good.
            try {
                Object::DestroyImmediate(r.get());
            } catch (...) {
                if (!error) error = std::current_exception();
                else ReportSecondaryError(std::current_exception());
            }
        }
    }
    if (error) std::rethrow_exception(error);
}

void Runtime::Compact() {
    for (int k = 0; k < Behaviour::MomentCount; ++k) CompactList(k);
}

void Runtime::CompactList(int k) {
    MomentList& l = moments_[k];
    if (iterating_ || l.holes == 0) return;
    size_t w = 0;
    for (size_t i = 0; i < l.items.size(); ++i) {
        if (Behaviour* b = l.items[i]) {
            b->momentSlot_[k] = static_cast<int32_t>(w);
            l.ready[w] = l.ready[i];
            l.items[w++] = b;
        }
    }
    l.items.resize(w);
    l.ready.resize(w);
    l.holes = 0;
}

void Runtime::RegisterActivated(Behaviour* b) {
    if (b->registered_) return;
    b->registered_ = true;
    ++activatedCount_;
    const uint8_t ready = b->firstFrameDone_ ? 1 : 0;
    for (int k = 0; k < Behaviour::MomentCount; ++k) {
        if (!(b->moments_ & (1u << k))) continue;
        MomentList& l = moments_[k];
        b->momentSlot_[k] = static_cast<int32_t>(l.items.size());
        l.items.push_back(b);
        l.ready.push_back(ready);
    }
}

void Runtime::UnregisterActivated(Behaviour* b) {
    if (!b->registered_) return;
    b->registered_ = false;
    --activatedCount_;
    for (int k = 0; k < Behaviour::MomentCount; ++k) {
        const int32_t slot = b->momentSlot_[k];
        if (slot < 0) continue;
        MomentList& l = moments_[k];
        l.items[static_cast<size_t>(slot)] = nullptr;
        l.ready[static_cast<size_t>(slot)] = 0;
        b->momentSlot_[k] = -1;
        ++l.holes;
        // Outside a frame, compact once holes are half the list: tearing down a scene of N behaviours
        // stays linear instead of compacting the whole list after each one.
        if (!inFrame_ && l.holes * 2 >= l.items.size()) CompactList(k);
    }
}

void Runtime::QueueFirstFrame(Behaviour* b) {
    if (b->pendingSlot_ >= 0) return;
    b->pendingSlot_ = static_cast<int32_t>(firstFrame_.size());
    firstFrame_.push_back(b);
}

void Runtime::UnqueueFirstFrame(Behaviour* b) {
    if (b->pendingSlot_ < 0) return;
    firstFrame_[static_cast<size_t>(b->pendingSlot_)] = nullptr;
    b->pendingSlot_ = -1;
}

void Runtime::QueueDestroy(Object* o) { destroyQueue_.emplace_back(o); }

void Runtime::Bury(std::unique_ptr<Object> o) { graveyard_.push_back(std::move(o)); }

void Runtime::FlushGraveyard() {
    while (!graveyard_.empty()) {
        auto g = std::move(graveyard_);
        graveyard_.clear();
        g.clear();
    }
}

Scene& Runtime::CreateScene(const std::string& path) {
    scenes_.push_back(std::make_unique<Scene>(path, ++lastSceneHandle_));
    return *scenes_.back();
}

Scene& Runtime::activeScene() {
    if (!activeScene_) activeScene_ = &CreateScene("Untitled");
    return *activeScene_;
}

void Runtime::setActiveScene(Scene* s) { activeScene_ = s; }

Scene& Runtime::persistentScene() {
    if (!persistentScene_) persistentScene_ = &CreateScene("KeepAcrossScenes");
    return *persistentScene_;
}

void Runtime::DestroyScene(Scene& s) {
    s.setLoaded(false);
    s.DestroyAllObjects();
    if (activeScene_ == &s) activeScene_ = nullptr;
    if (persistentScene_ == &s) persistentScene_ = nullptr;
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& p) {
        if (p.get() != &s) return false;
        // Objects may still point at it until the graveyard is flushed.
        return true;
    });
    if (!activeScene_) {
        for (auto& p : scenes_)
            if (p.get() != persistentScene_) { activeScene_ = p.get(); break; }
    }
}

Scene* Runtime::FindSceneByPath(const std::string& path) const {
    for (auto& s : scenes_)
        if (s->path() == path && s->isLoaded()) return s.get();
    return nullptr;
}

void Runtime::RegisterStartupHook(std::function<void()> hook) { StartupHooks().push_back(std::move(hook)); }

void Runtime::RunStartupHooks() {
    if (startupRan_) return;
    // Types, modules and these hooks register from static initialisers: a layer linked plainly
    // loses them silently, so its absence is named here rather than as a missing type later.
    LayerLinks::RequireExpectedLayers();
    startupRan_ = true;
    const Scope current(*this);
    for (auto& h : StartupHooks()) h();
}

}  // namespace Vorland::Engine
