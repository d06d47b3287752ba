// The camera's back-off on size upgrades, the depth-texture switch, the indicator arrow, and the game's module.
#pragma once
#include "framework/event_bus/Subscription.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/animation/FollowCameraRig.hpp"
#include "engine/core/Component.hpp"
#include "framework/modules/SingletonModule.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Game {

// Declares three scene behaviours and the game's config module. The first follows size upgrades
// through the event bus while it is active; the second switches on a camera's depth texture at
// activation; the third turns its own transform by a target's position each frame.
class Camera : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::FollowCameraRig> vcam;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    // Holds the bus registration: clearing it at deactivation is what stops the size events.
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void OnChangeSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
};

class EnableDepthBuffer : public Vorland::Engine::Behaviour {
public:
    // May be left empty, in which case Set() fills it from the same object. The full name is
    // needed because plain Camera here means the behaviour above.
    Vorland::Engine::Ref<Vorland::Engine::Camera> cam;
    void Set();
    // Leaves the depth flag on: once switched on, it stays.
    void Unset() {}

protected:
    void OnCreate() override;
    void OnActivate() override { Set(); }
    void OnDeactivate() override { Unset(); }
};

class ArrowRotateScript : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Transform> target;

protected:
    void OnFrame() override;
};

}  // namespace Vorland::Game

namespace Vorland::Game::Core {

struct SharedConfiguration {};

struct Constants {
    static constexpr const char* GameName = "GAME NAME HERE";
    static constexpr const char* MenuPrefix = "Vorland/GAME NAME HERE";
};

class GameConfig : public Vorland::Tessel::Common::ModuleManagement::SingletonModule<GameConfig> {
public:
    static constexpr const char* TypeName = "GameConfig";
    static constexpr const char* MenuName = "Vorland/GAME NAME HERE/GameConfig";
    const SharedConfiguration& Shared() const { return shared_; }

private:
    // Owned by value, so the reference from Shared() is valid only as long as the module.
    SharedConfiguration shared_;
};

}  // namespace Vorland::Game::Core
