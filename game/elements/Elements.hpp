// The level elements that vary play between levels: golden food, speed pads, patrolling blockers,
// gates opened by eating a group of food, the feast bell and the magnet. Each is an ordinary designer-data
// component placed by the level's scene; none of them is needed for a level to work, and a level
// without them plays as before.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Game {

class Player;
class Food;

// On a food object: the food is worth `multiplier` times the price it was given (the product is
// capped at the price's own upper bound). Applied once, at its first frame (before play starts
// for the food a level is loaded with).
class GoldenFood : public Vorland::Engine::Behaviour {
public:
    int32_t multiplier = 3;
    bool applied() const { return applied_; }

protected:
    void OnFirstFrame() override;

private:
    bool applied_ = false;
};

// A pad on the floor (a trigger): the character crossing it walks `boost` times faster for
// `duration` seconds. It works every time it is crossed.
class SpeedPad : public Vorland::Engine::Behaviour {
public:
    float boost = 1.6f;
    float duration = 2.5f;

protected:
    void OnTriggerEnter(Vorland::Engine::Collider& other) override;
};

// A roller that patrols from where it stands to `travel` away and back at `speed` metres per
// second; a character it touches is shoved away from it at `push` metres per second, the shove
// fading out over `pushSeconds`. It is a trigger: it never blocks a path for good, it only delays.
class Blocker : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Vector3 travel{6, 0, 0};
    float speed = 2.0f;
    float push = 8.0f;
    float pushSeconds = 0.35f;

    // Where the patrol started, and the roller's ground velocity now (for players that dodge it).
    Vorland::Engine::Vector3 origin() const { return origin_; }
    Vorland::Engine::Vector3 velocity() const { return velocity_; }

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Vorland::Engine::Collider& other) override;
    void OnTriggerStay(Vorland::Engine::Collider& other) override;

private:
    void Bump(Vorland::Engine::Collider& other);
    Vorland::Engine::Vector3 origin_, velocity_;
    double phase_ = 0;
    bool started_ = false;
};

// A door in a wall that opens once the food under `key` is gone (eaten, or the group removed).
// `door` is the solid part: its colliders are switched off at once and it sinks into the ground.
// `locked` is the food behind it, so guidance and the autoplayer can tell it is out of reach.
class Gate : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> key;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> locked;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> door;

    bool isOpen() const { return open_; }
    // Whether `food` sits under this gate's locked group while the gate is still closed.
    bool Holds(const Food& food) const;

protected:
    void OnFrame() override;

private:
    void Open();
    bool open_ = false;
};

// A bell to walk into: once rung, every food still in the level is worth `multiplier` times as
// much for `duration` seconds (the prices go back for what is left afterwards). It rings once.
class FeastBell : public Vorland::Engine::Behaviour {
public:
    int32_t multiplier = 2;
    float duration = 12.0f;

    bool rung() const { return rung_; }
    bool active() const { return rung_ && left_ > 0; }
    float secondsLeft() const { return left_; }

protected:
    void OnFrame() override;
    void OnTriggerEnter(Vorland::Engine::Collider& other) override;

private:
    void End();
    struct Raised {
        Vorland::Engine::Ref<Food> food;
        int32_t before;
    };
    std::vector<Raised> raised_;
    bool rung_ = false;
    float left_ = 0;
};

// A pickup to walk into: for `duration` seconds after, the food the character can eat now that lies
// within `radius` metres, in clear sight of it, is drawn towards it at `pull` metres per second (and
// eaten on arrival, as usual). Food behind a closed gate stays put, and nothing is drawn while the
// bag is full. It is used once.
class Magnet : public Vorland::Engine::Behaviour {
public:
    float radius = 4.5f;
    float pull = 6.0f;
    float duration = 8.0f;

    bool used() const { return used_; }
    bool active() const { return used_ && left_ > 0; }

protected:
    void OnPhysicsStep() override;
    void OnTriggerEnter(Vorland::Engine::Collider& other) override;

private:
    Vorland::Engine::Ref<Player> player_;
    bool used_ = false;
    float left_ = 0;
};

// The character a collider belongs to (its own or its body's object), or nullptr.
Player* PlayerOf(Vorland::Engine::Collider& collider);

}  // namespace Vorland::Game
