// The level elements' rules: golden worth, speed bursts, the blocker's patrol and shove, gates
// that open on an eaten group, the feast bell's raised prices and the magnet's pull.
#include "game/elements/Elements.hpp"
#include <algorithm>
#include <cmath>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Saturating.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Runs the level elements, each reacting to a trigger touch or its own frame or physics step.
// PlayerOf decides whether a touching collider belongs to the character; pads, blockers, bells and
// magnets ignore anything else. The bell and the magnet are spent on first use, then count left_
// down to zero in their own updates. Prices go up through Raise, once for golden food and until
// End for the bell. The magnet asks the gates through Holds, so locked food stays put.
VORLAND_REGISTER_TYPE(RegisterType<GoldenFood>("Vorland.Game.GoldenFood").Field("multiplier", &GoldenFood::multiplier, Between(2, 100)));
VORLAND_REGISTER_TYPE(RegisterType<SpeedPad>("Vorland.Game.SpeedPad")
                          .Field("boost", &SpeedPad::boost, Between(1, 5))
                          .Field("duration", &SpeedPad::duration, Above(0, 60)));
VORLAND_REGISTER_TYPE(RegisterType<Blocker>("Vorland.Game.Blocker")
                          .Field("travel", &Blocker::travel, Between(-1000, 1000))
                          .Field("speed", &Blocker::speed, Above(0, 50))
                          .Field("push", &Blocker::push, Between(0, 50))
                          .Field("pushSeconds", &Blocker::pushSeconds, Above(0, 5)));
VORLAND_REGISTER_TYPE(RegisterType<Gate>("Vorland.Game.Gate").Field("key", &Gate::key).Field("locked", &Gate::locked).Field("door", &Gate::door));
VORLAND_REGISTER_TYPE(RegisterType<Magnet>("Vorland.Game.Magnet")
                          .Field("radius", &Magnet::radius, Above(0, 100))
                          .Field("pull", &Magnet::pull, Above(0, 100))
                          .Field("duration", &Magnet::duration, Above(0, 600)));
VORLAND_REGISTER_TYPE(RegisterType<FeastBell>("Vorland.Game.FeastBell")
                          .Field("multiplier", &FeastBell::multiplier, Between(2, 100))
                          .Field("duration", &FeastBell::duration, Above(0, 600)));

namespace {
// The food's own upper bound on a price (its designer-data range).
constexpr int32_t kMaxPrice = 1'000'000;

// The product saturates before the cap is applied, so it cannot wrap: 400,000 times 3 gives
// 1,000,000, and 10 times 3 gives 30.
int32_t Raise(int32_t price, int32_t multiplier) { return std::min(SaturatingMul(price, multiplier), kMaxPrice); }
}  // namespace

// Falling back to the attached body's object covers a character whose collider sits on a child
// object.
Player* PlayerOf(Collider& collider) {
    if (auto* p = collider.sceneObject().GetComponent<Player>()) return p;
    if (RigidBody* body = collider.attachedRigidBody()) return body->sceneObject().GetComponent<Player>();
    return nullptr;
}

void GoldenFood::OnFirstFrame() {
    if (applied_) return;
    applied_ = true;
    if (auto* food = GetComponent<Food>()) food->price = Raise(food->price, multiplier);
}

void SpeedPad::OnTriggerEnter(Collider& other) {
    if (Player* p = PlayerOf(other)) p->Boost(boost, duration);
}

void Blocker::OnFirstFrame() {
    origin_ = transform().position();
    started_ = true;
}

void Blocker::OnPhysicsStep() {
    if (!started_) return;
    const float length = travel.magnitude();
    // A travel this short gives no path to follow, and its length is a divisor below.
    if (length < 1e-3f) return;
    const float dt = Time::fixedDeltaTime();
    // Back and forth along the travel: the phase runs 0..2 and folds back at 1.
    phase_ = std::fmod(phase_ + static_cast<double>(speed * dt / length), 2.0);
    // With a travel of 6 and a speed of 2, one way takes 3 s; a phase of 1.5 folds to 0.5, halfway
    // back.
    const float along = static_cast<float>(phase_ <= 1.0 ? phase_ : 2.0 - phase_);
    const Vector3 before = transform().position();
    const Vector3 now = origin_ + travel * along;
    transform().setPosition(now);
    velocity_ = dt > 0 ? (now - before) / dt : Vector3{};
}

void Blocker::Bump(Collider& other) {
    Player* p = PlayerOf(other);
    // Enter and stay both land here, so the shoved() test keeps a lasting touch from restarting
    // the shove each time. A push of 0 turns shoving off.
    if (!p || p->shoved() || push <= 0) return;
    Vector3 away = p->transform().position() - transform().position();
    away.y = 0;
    // Straight on top of the roller: out along the way it rolls.
    if (away.sqrMagnitude() < 1e-4f) away = velocity_.sqrMagnitude() > 1e-6f ? velocity_ : Vector3{0, 0, -1};
    p->Shove(away.normalized() * push, pushSeconds);
}

void Blocker::OnTriggerEnter(Collider& other) { Bump(other); }
void Blocker::OnTriggerStay(Collider& other) { Bump(other); }

// Walks up from the food itself through its parents, so food at any depth under locked counts.
// Without a locked group nothing is held.
bool Gate::Holds(const Food& food) const {
    if (open_ || !locked) return false;
    for (const Transform* t = &food.transform(); t; t = t->parent())
        if (&t->sceneObject() == locked.get()) return true;
    return false;
}

void Gate::OnFrame() {
    if (open_) return;
    // The key group is gone once its last food was eaten (an emptied group removes itself), or
    // when it is still there with nothing left in it.
    if (!key || key->transform().childCount() == 0) Open();
}

void Gate::Open() {
    // Set before the door is looked at, so a gate without a door still opens and releases its
    // locked food.
    open_ = true;
    if (!door) return;
    for (auto* c : door->GetComponentsInChildren<Collider>(true)) c->setEnabled(false);
    Transform& t = door->transform();
    const Vector3 p = t.localPosition();
    // The door drops by its local y scale plus 0.05: from y 1.5 with scale 3 it ends at -1.55.
    Tweens::LocalMove(t, Vector3{p.x, p.y - t.localScale().y - 0.05f, p.z}, 0.8f);
}

void FeastBell::OnTriggerEnter(Collider& other) {
    if (rung_ || !PlayerOf(other)) return;
    rung_ = true;
    left_ = duration;
    for (Food* f : Services().Get<SceneManager>().FindObjectsOfType<Food>(false)) {
        if (!f->isTrigger()) continue;  // already eaten, on its way into the character
        // The old price is stored because the cap would lose it: 600,000 doubled is held at
        // 1,000,000, and half of that is not 600,000.
        raised_.push_back({Ref<Food>(f), f->price});
        f->price = Raise(f->price, multiplier);
    }
    // The bell itself is spent: it shrinks away where it stood.
    Tweens::Scale(transform(), Vector3::zero(), 0.4f);
}

// active() turns false once left_ reaches 0, so End runs a single time. The shrunken bell must
// stay alive until then, or the prices would not go back.
void FeastBell::OnFrame() {
    if (!active()) return;
    left_ = std::max(0.0f, left_ - Time::deltaTime());
    if (left_ <= 0) End();
}

void FeastBell::End() {
    // Food destroyed meanwhile has an empty handle, and food already eaten keeps its raised price.
    for (Raised& r : raised_)
        if (r.food && r.food->isTrigger()) r.food->price = r.before;
    raised_.clear();
}

void Magnet::OnTriggerEnter(Collider& other) {
    if (used_) return;
    Player* p = PlayerOf(other);
    if (!p) return;
    used_ = true;
    left_ = duration;
    player_ = Ref<Player>(p);
    Tweens::Scale(transform(), Vector3::zero(), 0.4f);
}

void Magnet::OnPhysicsStep() {
    if (!active()) return;
    const float dt = Time::fixedDeltaTime();
    // Time runs down before the checks below, so a full bag uses up the magnet too.
    left_ = std::max(0.0f, left_ - dt);
    Player* p = player_.get();
    if (!p || p->collectedFood() >= p->playerCapacityMaxAmount) return;
    auto& scenes = Services().Get<SceneManager>();
    const std::vector<Gate*> gates = scenes.FindObjectsOfType<Gate>(false);
    const Vector3 to = p->transform().position();
    const float step = pull * dt;
    for (Food* f : scenes.FindObjectsOfType<Food>(false)) {
        if (!f->isTrigger() || f->size > p->playerFoodMaxAmount || static_cast<float>(f->capacity) >= p->playerCapacityMaxAmount) continue;
        Vector3 at = f->transform().position();
        Vector3 d{to.x - at.x, 0, to.z - at.z};
        const float dist = d.magnitude();
        if (dist > radius || dist < 1e-3f) continue;
        if (std::any_of(gates.begin(), gates.end(), [f](Gate* g) { return g->Holds(*f); })) continue;
        // Only through open air: the first solid thing on the way must be the character.
        RaycastHit hit;
        const Vector3 eye{at.x, 0.5f, at.z};
        if (Physics::Raycast(eye, d, hit, dist, Physics::AllLayers, false) && hit.collider && PlayerOf(*hit.collider) != p) continue;
        // d has length dist, so the fraction moves the food by at most step and never past the
        // character: a pull of 6 over 0.02 s is 0.12, or 4% of a distance of 3.
        f->transform().setPosition(at + d * (std::min(step, dist) / dist));
    }
}

}  // namespace Vorland::Game
