// Player: the steered character: movement, eating, carrying, showing the load, and applying upgrades.
#pragma once
#include "framework/event_bus/Subscription.hpp"
#include <cstdint>
#include "engine/animation/Animator.hpp"
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/animation/ParticleEffect.hpp"
#include "engine/core/Component.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Joystick.hpp"
#include "framework/motion/BaseTweenSettings.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Game {

// Implemented by zones; called by the character at trigger entry and exit.
class IPlayerInteractable {
public:
    virtual ~IPlayerInteractable() = default;
    // The price arrives as a copy, so an implementer can use it but cannot change the character's
    // own total through it.
    virtual void GetTrigger(int32_t totalFoodPrice) = 0;
    // Carries no amount: a zone that needs the price when the character leaves must keep it from
    // GetTrigger.
    virtual void ExitTrigger() = 0;
};

class Player : public Vorland::Engine::Behaviour {
public:
    Vorland::Tessel::Common::Snapshotting::BaseTweenSettings fatTweenSettings;
    Vorland::Tessel::Common::Snapshotting::BaseTweenSettings fitTweenSettings;
    Vorland::Engine::Ref<Vorland::Engine::Joystick> joystick;
    float movementSpeed = 0;
    Vorland::Engine::Ref<Vorland::Engine::RigidBody> rigidbody;
    Vorland::Engine::Ref<Vorland::Engine::BlendShapeMesh> playerSkinnedMeshRenderer;
    Vorland::Engine::Ref<Vorland::Engine::Animator> playerAnimator;
    Vorland::Engine::Ref<Vorland::Engine::Transform> playerTransform;
    Vorland::Engine::Ref<Vorland::Engine::Transform> playerFoodTransform;
    float playerFoodMaxAmount = 1.0f;
    float playerCapacityMaxAmount = 2.0f;
    Vorland::Engine::Ref<Vorland::Engine::ParticleEffect> eatEffect;
    Vorland::Engine::Ref<Vorland::Engine::ParticleEffect> waterEffect;
    float playerFoodIncrease = 1.4f;
    float playerSizeInscrease = 1.2f;
    float speedIncrease = 1.4f;
    // A whole number, unlike the three float increases above it, so a fractional capacity step
    // cannot be set here.
    int32_t capacityIncrease = 2;
    int32_t totalFoodPrice = 0;

    float collectedFood() const { return _collectedFood; }
    float blendValue() const { return blend; }
    float storedBlendShape() const { return playerBlendShape; }
    // Hands over the carried load's value and empties the bag, slimming the character back as a
    // sale does; 0 when nothing is carried. The level's win pays the last load out through it.
    int32_t TakeLoad();
    // Resumable routine that slims the character after a wait; nothing in the game starts it.
    Vorland::Engine::Routine WaitAndAnim(float waitTime);

    // Passing effects of the level's elements. A burst multiplies the walking speed by `factor`
    // for `seconds` (a new burst replaces the one running); a shove is a velocity of its own that
    // takes over from walking and fades back to it over `seconds`.
    void Boost(float factor, float seconds);
    void Shove(Vorland::Engine::Vector3 velocity, float seconds);
    // The factor on the walking speed now (1 without a burst), and whether a shove is running.
    float speedFactor() const { return boostLeft_ > 0 ? boostFactor_ : 1.0f; }
    bool shoved() const { return shoveLeft_ > 0; }

protected:
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // Tied to the physics step, so it gets no calls while PauseMenu holds the time scale at 0.
    void OnPhysicsStep() override;
    void OnTriggerEnter(Vorland::Engine::Collider& other) override;
    void OnTriggerExit(Vorland::Engine::Collider& other) override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void OnChangedSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
    void OnChangedSpeed(Vorland::Engine::Object* sender, const ChangedSpeedEvent& e);
    void OnChangedCapacity(Vorland::Engine::Object* sender, const ChangedCapacityEvent& e);
    void OnEatenFood(Vorland::Engine::Object* sender, const EatenFoodEvent& e);
    // GameAudio zeroes its own 64-bit carried count on this event; that count is independent of
    // the 32-bit totalFoodPrice here.
    void OnSellAreaTriggered(Vorland::Engine::Object* sender, const SellAreaTriggeredEvent& e);
    void OnSellAreaExitTriggered(Vorland::Engine::Object* sender, const SellAreaTriggerExitEvent& e);
    Vorland::Engine::Tween BlendTween(int shape, float from, float to, float duration);

    int32_t blendHash = 0;
    float _collectedFood = 0;
    float playerBlendShape = 0;
    float blend = 0.05f;
    Vorland::Engine::Tween fatTween;
    Vorland::Engine::Tween fitTween;
    Vorland::Engine::Tween mouthTween;
    float boostFactor_ = 1.0f, boostLeft_ = 0;
    Vorland::Engine::Vector3 shove_;
    float shoveLeft_ = 0, shoveTime_ = 0;
};

}  // namespace Vorland::Game
