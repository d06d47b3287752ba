// Autoplayer: plays the game through the same inputs a person uses (taps, the on-screen joystick, buttons).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/app/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Vector3.hpp"
#include "game/autoplay/NavGrid.hpp"
#include "game/core/KeptSearch.hpp"

namespace Vorland::Game {

class Player;
class GameCanvas;
class Food;

class Autoplayer {
public:
    explicit Autoplayer(Vorland::Engine::Runtime& runtime) : runtime_(runtime) {}
    // Looks at the running level and injects the input for the next frame.
    void Tick();
    // What it is doing now (for logs and reports).
    const std::string& goal() const { return goal_; }
    // One line on the state of play (goal, character, load, the path being walked), for traces.
    std::string Describe() const;

private:
    struct Plan {
        bool found = false;
        int size = 0, capacity = 0;
    };
    static Plan CheapestUnlock(const Player& player, const GameCanvas& shop, const std::vector<Food*>& foods);
    void Steer(Vorland::Engine::Vector3 from, Vorland::Engine::Vector3 to);
    // Walks towards `to` around the level's walls and obstacles: straight when the way is clear,
    // otherwise along a grid path, kept while the goal stays put and the walk makes progress.
    void WalkTo(Vorland::Engine::Vector3 from, Vorland::Engine::Vector3 to);
    // The walkability grid of the level now playing, built once per level from its static colliders.
    void EnsureGrid(const Player& player);
    void ReleaseStick();
    bool ClickObject(const std::string& objectName);
    void Tap(Vorland::Engine::Vector2 pos);

    // What it looks for in the level (the character, the zones, the menus, food, pickups), kept
    // between frames per type, in scene order, as Refs (KeptSearch): searched again only when a
    // search for that type may answer differently (a level load, a spawn or a re-parenting of one
    // of its kind), each member asked at use whether it is still alive and active.
    struct KeptBase {
        virtual ~KeptBase() = default;
    };
    template <class T>
    struct Kept;
    template <class T>
    KeptSearch<T>& Keep() const;
    // The first active T, and every active T, in scene order (as SceneManager finds them); the
    // list lives in storage the next FindAllActive<T> reuses.
    template <class T>
    T* FindActive() const;
    template <class T>
    const std::vector<T*>& FindAllActive() const;
    Vorland::Engine::SceneManager& Scenes() const;
    mutable std::vector<std::unique_ptr<KeptBase>> kept_;  // by KeptSlot<T>()
    mutable Vorland::Engine::SceneManager* scenes_ = nullptr;  // the run's, looked up once

    void Down(int id, Vorland::Engine::Vector2 p) { runtime_.Service<Vorland::Engine::InputState>().InjectPointer({id, Vorland::Engine::PointerPhase::Down, p}); }
    void Move(int id, Vorland::Engine::Vector2 p) { runtime_.Service<Vorland::Engine::InputState>().InjectPointer({id, Vorland::Engine::PointerPhase::Move, p}); }
    void Up(int id, Vorland::Engine::Vector2 p) { runtime_.Service<Vorland::Engine::InputState>().InjectPointer({id, Vorland::Engine::PointerPhase::Up, p}); }
    Vorland::Engine::Runtime& runtime_;
    std::string goal_;
    bool stickDown_ = false;
    Vorland::Engine::Vector2 stickOrigin_;
    float stickReach_ = -1;  // screen pixels the handle is pushed, found at the first move of a press
    Vorland::Engine::Vector2 reachScreen_;  // the screen's size then
    int cooldownFrames_ = 0;
    bool winSeen_ = false;  // the win screen has been looked at before its button is tapped
    bool pointerHeld_ = false;
    int leaveZoneFrames_ = 0;
    NavGrid grid_;
    int gridLevel_ = 0;  // instance id of the character the grid was built for
    int gridGates_ = 0;  // gates open when it was built
    int eating_ = 0;     // instance id of the food it walks to
    // The frame's food lists, in storage kept between frames.
    std::vector<Food*> foods_, edible_;
    std::vector<Vorland::Engine::Vector3> path_;
    Vorland::Engine::Vector3 pathGoal_;
    int pathAge_ = 0;
    Vorland::Engine::Vector3 progressMark_;
    int stuckFrames_ = 0;
};

}  // namespace Vorland::Game
