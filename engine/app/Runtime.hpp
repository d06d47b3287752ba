// Runtime: the host's state for one run (clock, scenes, lifecycle lists, systems) and the frame loop.
//
// The engine's layers, lowest first; a layer includes only layers below it (scripts/check_layers.py
// fails the tests on any include that runs up):
//   math < core < time, input < routines < assets < scenes
//        < physics, ui, animation, tween, scene3d, prefs, haptics, audio < app < render < window
// No layer below this one names the runtime; it hands each what it uses through interfaces and small
// structs those layers define, and implements or fills them:
//  - core: LifecycleHost (activation, first frames, deferred destruction, release, the routines, and
//    services(): the handle through which a component finds its service, a collider its physics
//    world, a canvas its event system), StageHost (the frame stages a service plugs into), and
//    ServiceTable (the run's services; lazily made ones are handed a ServiceContext), and the
//    application settings (ApplicationSettings, read and set through Application::Bind).
//  - time, input and routines: the clock and the input state, bound at start (Time::Bind,
//    Input::Bind, the scheduler's clock); ui: the screen settings (Screen::Bind).
//  - scenes: SceneHost, the run's list of scenes, which the scene manager loads into.
// The engine's services are made in one place, StartServices, lowest layer first, each handed its
// stages, scene list and the services it is built on. The renderer makes its offscreen context
// through the factory the window layer hands it. The few global entry points are this runtime's
// Current() (for hosts), LifecycleHost::Current() beneath it with Services() over it (how the
// framework and the game reach a service), and the static lookups the game's code uses (Time::,
// Input::, Screen::, Application::, Physics::, TweenManager::Current(), EventSystem::Current()).
#pragma once
#include <algorithm>
#include <type_traits>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>
#include "engine/core/Application.hpp"
#include "engine/core/FrameStages.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scenes/SceneHost.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Screen.hpp"

namespace Vorland::Engine {

class Behaviour;
class Object;
class Scene;
class SceneObject;
class RoutineScheduler;

class Runtime final : public LifecycleHost, public StageHost, public SceneHost, public ScreenSettings, public ApplicationSettings {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current run: the runtime a host is stepping (a Scope below). Several runtimes may live at
    // once (a test's two runs, a level preview beside the game); the static lookups beneath
    // (LifecycleHost::Current(), Services(), Time::, Input::, Screen::, Application::, and the
    // run-local state above them) answer the current one. A runtime made while no run is current
    // becomes current and stays so, as a program's one run does; one made while another run is
    // current leaves that one current once it is made. Current() throws InvalidOperationException
    // when no run is current.
    static Runtime& Current();
    static Runtime* TryCurrent() { return current_; }
    // Whether the runtime is alive (made and not yet destroyed); a host's pointer may outlive it.
    static bool IsLive(const Runtime* runtime);

    // Makes a runtime the current run for the scope's lifetime, then gives back the run that was
    // current before (or none, when that one is gone by then). Hosts hold one while they step their
    // runtime or work on its scenes; Frame holds one itself. Scopes nest; main thread only.
    class Scope {
    public:
        explicit Scope(Runtime& runtime);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* previous_;
    };

    // One frame of the loop, in this order:
    //  1. Input stage.
    //  2. Fixed steps of fixedDeltaTime while the scaled clock has time for them: every-physics-step
    //     moments, then the PhysicsSimulate stage (simulation, trigger and collision moments).
    //  3. First-frame moments of behaviours that have not had one.
    //  4. Every-frame moments.
    //  5. Routines whose waits have ended resume.
    //  6. Tween stage.
    //  7. Late-frame moments, then the Late stage.
    //  8. End of frame: deferred destruction, then the EndOfFrame stage.
    //  9. Render stage, unless drawFrame is false.
    // An exception from a moment or routine skips the rest of steps 1-7 and leaves Frame after step 8
    // (the end of the frame still runs, so requested destruction is never delayed); render is skipped.
    void Frame(float unscaledDelta);

    TimeState& time() { return time_; }
    RoutineScheduler& routines() override { return *routines_; }
    void StopRoutines(const Behaviour& host) override;
    void ReportError(const std::string& message) override;

    // Systems register per-stage work; the returned id removes it again.
    using StageFn = StageHost::StageFn;
    int AddStage(FrameStage stage, StageFn fn) override;
    void RemoveStage(int id) override;

    // Scenes.
    Scene& activeScene() override;
    void setActiveScene(Scene* s) override;
    // The scene that holds objects that survive scene changes.
    Scene& persistentScene() override;
    Scene& CreateScene(const std::string& path) override;
    // Destroys every object of the scene now and forgets the scene.
    void DestroyScene(Scene& s) override;
    const std::vector<std::unique_ptr<Scene>>& scenes() const override { return scenes_; }
    Scene* FindSceneByPath(const std::string& path) const override;

    // The application settings (platform, isEditor, targetFrameRate) come from ApplicationSettings:
    // the host sets them here, and Application reads them while this runtime runs.
    bool isHeadless = true;
    // While false, frames leave out their Render stage (a host that keeps the last picture on screen
    // sets it for frames nobody needs to see again).
    bool drawFrame = true;
    // The logical screen (screenWidth, screenHeight, screenDpi) comes from ScreenSettings: the
    // host sets it here, and Screen reads it while this runtime runs.
    bool quitRequested = false;

    // Start-up hooks run once, before the first scene's components reach creation.
    static void RegisterStartupHook(std::function<void()> hook);
    void RunStartupHooks();
    bool startupHooksRan() const { return startupRan_; }

    // Lifecycle bookkeeping (engine internals).
    void RegisterActivated(Behaviour* b) override;
    void UnregisterActivated(Behaviour* b) override;
    void QueueFirstFrame(Behaviour* b) override;
    void UnqueueFirstFrame(Behaviour* b) override;
    void QueueDestroy(Object* o) override;
    // Objects already dead whose memory can be released at a safe point.
    void Bury(std::unique_ptr<Object> o) override;
    void FlushGraveyard();
    bool inFrame() const { return inFrame_; }
    size_t activatedCount() const { return activatedCount_; }

    // Per-run services, destroyed in reverse order of creation after every scene is gone. The
    // engine's own (input, asset database, scene manager, physics world, tween manager, UI event
    // system) are made when the runtime starts, in that order, each handed what it uses
    // (Runtime::StartServices); a service of a higher layer (renderer, audio) is made by its host, or
    // at its first use (see ServiceTable). Asking a service's constructor for itself throws
    // InvalidOperationException.
    // A service whose constructor takes the runtime (a layer above the runtime, like the renderer)
    // is handed this one when it is made on first use.
    template <class T>
    T& Service() {
        if constexpr (std::is_constructible_v<T, Runtime&>) {
            if (T* t = services_.TryGet<T>()) return *t;
            return services_.Make<T>(*this);
        } else {
            return services_.Get<T>();
        }
    }
    template <class T>
    T* TryService() { return services_.TryGet<T>(); }
    ServiceTable& services() override { return services_; }

private:
    void StartServices();
    // Binds the static lookups to this runtime (nullptr: to none); nothing happens when it is current.
    static void MakeCurrent(Runtime* runtime);
    void RunStage(FrameStage s);
    void RunMoments();  // the frame's moments and stages up to Late, in order
    void RunFixedSteps();
    void RunFirstFrames();
    void RunEveryFrame(int which);
    void RunDeferredDestroy();
    static void ReportSecondaryError(std::exception_ptr e);
    void Compact();
    void CompactList(int list);

    static Runtime* current_;
    TimeState time_;
    std::unique_ptr<RoutineScheduler> routines_;
    struct StageEntry { int id; StageFn fn; };
    std::vector<StageEntry> stages_[static_cast<int>(FrameStage::Count)];
    int lastStageId_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    int lastSceneHandle_ = 0;

    // For each of the moments the loop calls on every active behaviour (each frame, each physics
    // step, late frame), the active and enabled behaviours whose type overrides it, in order of
    // activation (holes are nullptr until compaction), and beside each one whether it has had its
    // first frame: the loops test this byte instead of touching the behaviour. A behaviour is in
    // the same place relative to the others in every list it is on.
    struct MomentList {
        std::vector<Behaviour*> items;
        std::vector<uint8_t> ready;
        size_t holes = 0;
    };
    MomentList moments_[3];  // indexed as Behaviour::momentSlot_
    size_t activatedCount_ = 0;
    std::vector<Behaviour*> firstFrame_;
    // Refs, not pointers: a queued object may be destroyed and released before its turn.
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    bool inFrame_ = false;
    int iterating_ = 0;
    bool startupRan_ = false;
    // Last: its services are gone (cleared in the destructor) before anything they registered with.
    ServiceTable services_{*this};
};

}  // namespace Vorland::Engine
