// Player: movement in the physics step, contacts with food and zones, load display and upgrades.
#include "game/player/Player.hpp"
#include <algorithm>
#include <cmath>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "framework/utility/NumericExtensions.hpp"
#include "game/core/Bus.hpp"
#include "game/core/Saturating.hpp"
#include "game/food/Food.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Turns stick input into body velocity on each physics step and keeps the carried load, which
// trigger contacts and bus events read and change. Touching food offers it the mouth position, the
// limits and the current load; the load itself grows only when an EatenFoodEvent arrives. A sale
// event or TakeLoad empties it again. The load's price and amount change together, while blend
// shape 1 on the mesh shows how full the character is and playerBlendShape remembers a weight from
// which later tweens start. Upgrade events multiply the base figures, and bursts and shoves act on
// top of them without altering them.
VORLAND_REGISTER_TYPE(RegisterType<Player>("Vorland.Game.Player")
                          .Field("fatTweenSettings", &Player::fatTweenSettings)
                          .Field("fitTweenSettings", &Player::fitTweenSettings)
                          .Field("joystick", &Player::joystick)
                          .Field("movementSpeed", &Player::movementSpeed, Above(0, 1000))
                          .Field("rigidbody", &Player::rigidbody)
                          .Field("playerSkinnedMeshRenderer", &Player::playerSkinnedMeshRenderer)
                          .Field("playerAnimator", &Player::playerAnimator)
                          .Field("playerTransform", &Player::playerTransform)
                          .Field("playerFoodTransform", &Player::playerFoodTransform)
                          .Field("playerFoodMaxAmount", &Player::playerFoodMaxAmount, Above(0, 10000))
                          .Field("playerCapacityMaxAmount", &Player::playerCapacityMaxAmount, Between(1, 1'000'000))
                          .Field("eatEffect", &Player::eatEffect)
                          .Field("waterEffect", &Player::waterEffect)
                          .Field("playerFoodIncrease", &Player::playerFoodIncrease, Above(0, 100))
                          .Field("playerSizeInscrease", &Player::playerSizeInscrease, Above(0, 100))
                          .Field("speedIncrease", &Player::speedIncrease, Above(0, 100))
                          .Field("capacityIncrease", &Player::capacityIncrease, Between(1, 100)));

void Player::OnFirstFrame() { blendHash = Animator::StringToHash("Blend"); }

// Every handler's subscription is held in subscriptions_, which OnDeactivate clears. Without that
// pairing, a second activation would leave two subscriptions and one upgrade event would multiply
// its figure twice.
void Player::OnActivate() {
    subscriptions_ += Subscribe<&Player::OnChangedSize>(this);
    subscriptions_ += Subscribe<&Player::OnChangedSpeed>(this);
    subscriptions_ += Subscribe<&Player::OnChangedCapacity>(this);
    subscriptions_ += Subscribe<&Player::OnEatenFood>(this);
    subscriptions_ += Subscribe<&Player::OnSellAreaTriggered>(this);
    subscriptions_ += Subscribe<&Player::OnSellAreaExitTriggered>(this);
}

void Player::OnDeactivate() {
    subscriptions_.Clear();
}

void Player::OnPhysicsStep() {
    float h = joystick->Horizontal();
    float v = joystick->Vertical();
    // The stick's direction on the ground (zero for a stick at rest).
    const Vector3 d = Vector3{h, 0, v}.normalized();
    const float dt = Time::fixedDeltaTime();
    // Normalizing the stick drops its tilt: (0.3, 0.4) becomes (0.6, 0.8), so any push past rest
    // walks at full speed. The factor is read before the timer is reduced, so even a burst shorter
    // than one step affects one step.
    Vector3 velocity = d * (movementSpeed * speedFactor());
    boostLeft_ = std::max(0.0f, boostLeft_ - dt);
    if (shoveLeft_ > 0) {
        // k falls from 1 to 0 over the shove: with 0.2 of 0.5 seconds left it is 0.4, giving 40%
        // shove and 60% walking. Shove sets shoveTime_ together with shoveLeft_, so the divisor is
        // above zero here.
        const float k = shoveLeft_ / shoveTime_;
        velocity = velocity * (1 - k) + shove_ * k;
        shoveLeft_ = std::max(0.0f, shoveLeft_ - dt);
    }
    rigidbody->velocity = velocity;
    // A stick at rest gives no direction to look along, so the last facing is kept. The test uses
    // the stick and not the velocity, so a shoved character with an idle stick slides without
    // turning or walking.
    if (d.sqrMagnitude() >= Mathf::VectorEpsilonSqr) {
        transform().setRotation(Quaternion::LookRotation(d));
        playerAnimator->SetFloat(blendHash, blend);
    } else {
        playerAnimator->SetFloat(blendHash, 0.0f);
    }
}

// The setter holds its own reference to the mesh and checks it on each call, since the tween can
// outlive the mesh. The start is the caller's value, not the weight the mesh has at that moment.
Tween Player::BlendTween(int shape, float from, float to, float duration) {
    Ref<BlendShapeMesh> mesh = playerSkinnedMeshRenderer;
    Tween t = Tweens::To([from] { return from; }, [mesh, shape](float value) {
        if (mesh) mesh->SetBlendShapeWeight(shape, value);
    }, to, duration);
    t.SetTarget(mesh.get());
    return t;
}

void Player::OnTriggerEnter(Collider& other) {
    SceneObject& o = other.sceneObject();
    IPlayerInteractable* zone = o.GetComponent<IPlayerInteractable>();
    IFoodInteractable* food = o.GetComponent<IFoodInteractable>();
    // The zone's reaction may destroy things; the food is used only while it is still alive.
    Ref<Object> foodLife = food ? Ref<Object>(dynamic_cast<Object*>(food)) : Ref<Object>();
    // The zone goes first and gets the load's price as it was on contact. The food's arguments are
    // read afterwards, so if the zone's reaction empties the bag, the food sees the emptied load.
    if (zone) zone->GetTrigger(totalFoodPrice);
    if (food && foodLife) {
        food->GetFoodTrigger(*playerFoodTransform, playerFoodMaxAmount, SaturatingCast<int32_t>(playerCapacityMaxAmount),
                             SaturatingCast<int32_t>(_collectedFood), totalFoodPrice);
        mouthTween.Kill(false);
        mouthTween = BlendTween(0, playerBlendShape, 100.0f, fatTweenSettings.Duration);
        // The callback runs after this method has returned, when the character may already be
        // gone, so it holds a checked reference instead of a bare this.
        Ref<Player> self(this);
        mouthTween.OnComplete([self] {
            if (!self) return;
            self->BlendTween(0, self->playerBlendShape, 0.0f, self->fatTweenSettings.Duration);
        });
        fatTweenSettings.ApplySettings(mouthTween);
    }
}

void Player::OnTriggerExit(Collider& other) {
    if (auto* zone = other.sceneObject().GetComponent<IPlayerInteractable>()) zone->ExitTrigger();
}

void Player::OnEatenFood(Vorland::Engine::Object*, const EatenFoodEvent& e) {
    fatTween.Kill(false);
    eatEffect->Play();
    blend += 0.1f;
    float w = playerSkinnedMeshRenderer->GetBlendShapeWeight(1);
    // Saturating keeps a huge total at the type's limit. A sum that wrapped to a negative number
    // would make TakeLoad report 0 for a full bag.
    totalFoodPrice = SaturatingAdd(totalFoodPrice, e.Price);
    _collectedFood += static_cast<float>(e.Capacity);
    // Starting from the weight now on the mesh lets a bite during an earlier tween carry on from
    // the visible shape without a jump.
    playerBlendShape = w;
    // Maps an empty bag to 0 and a full one to 120: with a capacity of 5, two units carried give
    // 48.
    float t = Vorland::Tessel::Common::Utility::Extensions::ConvertRange(_collectedFood, 0.0f, playerCapacityMaxAmount, 0.0f, 120.0f);
    fatTween = BlendTween(1, playerBlendShape, t, fatTweenSettings.Duration);
    fatTweenSettings.ApplySettings(fatTween);
    if (t >= 0.5f) waterEffect->Play();
    else waterEffect->Stop();
}

// Empties price and amount in the same call, so no later reader finds one without the other, then
// slims the body from its present weight to 0. TakeLoad calls this directly as well, so it must
// not depend on the sender or the event.
void Player::OnSellAreaTriggered(Vorland::Engine::Object*, const SellAreaTriggeredEvent&) {
    fitTween.Kill(false);
    playerBlendShape = playerSkinnedMeshRenderer->GetBlendShapeWeight(1);
    _collectedFood = 0;
    totalFoodPrice = 0;
    blend = 0.05f;
    fitTween = BlendTween(1, playerBlendShape, 0.0f, fitTweenSettings.Duration);
    fitTweenSettings.ApplySettings(fitTween);
    waterEffect->Stop();
}

int32_t Player::TakeLoad() {
    // The price is copied first because the handler below zeroes it. The handler is called
    // directly and nothing is published on the bus. A load with an amount but no price is still
    // emptied and returns 0, and a second call in a row also returns 0.
    const int32_t value = totalFoodPrice;
    if (value <= 0 && _collectedFood <= 0) return 0;
    OnSellAreaTriggered(nullptr, SellAreaTriggeredEvent{});
    return value > 0 ? value : 0;
}

void Player::OnSellAreaExitTriggered(Vorland::Engine::Object*, const SellAreaTriggerExitEvent&) {
    playerBlendShape = playerSkinnedMeshRenderer->GetBlendShapeWeight(1);
}

// Upgrades compound: with a factor of 2, a capacity of 2 becomes 4, then 8. The body's shape is
// not recomputed here; the next bite measures the load against the new capacity.
void Player::OnChangedCapacity(Vorland::Engine::Object*, const ChangedCapacityEvent&) {
    playerCapacityMaxAmount = playerCapacityMaxAmount * static_cast<float>(capacityIncrease);
}

void Player::OnChangedSpeed(Vorland::Engine::Object*, const ChangedSpeedEvent&) { movementSpeed = movementSpeed * speedIncrease; }

void Player::OnChangedSize(Vorland::Engine::Object*, const ChangedSizeEvent&) {
    // Ends the running tweens on this transform first, so that two scalings do not write to it at
    // once.
    Tweens::Kill(playerTransform.get(), false);
    playerFoodMaxAmount = playerFoodMaxAmount * playerFoodIncrease;
    Vector3 s = playerTransform->localScale();
    Tweens::Scale(*playerTransform, {s.x * playerSizeInscrease, s.y * playerSizeInscrease, s.z * playerSizeInscrease}, 0.2f);
}

void Player::Boost(float factor, float seconds) {
    // Rejected input returns before anything is written, so a burst already running keeps its
    // factor and time. A factor between 0 and 1 is accepted and slows the character.
    if (!std::isfinite(factor) || !std::isfinite(seconds) || factor <= 0 || seconds <= 0) return;
    boostFactor_ = factor;
    boostLeft_ = seconds;
}

void Player::Shove(Vector3 velocity, float seconds) {
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.z) || !std::isfinite(seconds) || seconds <= 0) return;
    // The vertical part is dropped, which is why y is not checked above. Setting both timers to
    // the same value starts the blend at 1, so the first step moves by the shove alone.
    shove_ = Vector3{velocity.x, 0, velocity.z};
    shoveLeft_ = shoveTime_ = seconds;
}

// playerBlendShape is read after the wait, so the tween starts from the weight stored by then.
// Only the shape changes; the load is kept.
Routine Player::WaitAndAnim(float waitTime) {
    co_await WaitForSeconds{waitTime};
    fitTween = BlendTween(1, playerBlendShape, 0.0f, fitTweenSettings.Duration);
    fitTweenSettings.ApplySettings(fitTween);
}

}  // namespace Vorland::Game
