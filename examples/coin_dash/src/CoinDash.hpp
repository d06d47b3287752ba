// Coin Dash's components and its one event: a sphere that rolls over trigger coins, and a counter
// that completes the level when every coin of it is taken.
#pragma once
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "framework/flow/Menu.hpp"
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"
#include "framework/prefs/PlayerPrefsEntries.hpp"

namespace CoinDash {

// Published on the event bus by a coin when the player takes it.
class CoinCollectedEvent {
public:
    explicit CoinCollectedEvent(int32_t value) : value_(value) {}
    int32_t Value() const { return value_; }

private:
    int32_t value_;
};
VORLAND_TYPE_NAME(CoinCollectedEvent)
VORLAND_MEMBERS(CoinCollectedEvent, Value)

// The player's sphere: arrow keys or WASD steer it; with the autopilot on (the --autoplay option)
// it heads for the nearest coin. It moves a kinematic rigid body, so the physics step reports the
// coins' triggers.
class DashPlayer final : public Vorland::Engine::Behaviour {
public:
    float speed = 6.0f;  // metres per second

    static inline bool autopilot = false;

    void OnPhysicsStep() override;

private:
    Vorland::Engine::Vector3 Steering() const;
};

// A coin: a trigger that publishes CoinCollectedEvent once and hides itself.
class Coin final : public Vorland::Engine::Behaviour {
public:
    int32_t value = 1;

    void OnTriggerEnter(Vorland::Engine::Collider& other) override;
};

// The win menu: the level's MenuManager hides it at creation and shows it when the level is won.
class WinMenu final : public Vorland::Tessel::Common::MenuManagement::Menu<WinMenu> {};
VORLAND_TYPE_NAME(WinMenu)

// Counts the level's coins; when `coinsToWin` are taken it adds them to the stored total, declares
// the level a success, opens the win menu and, `nextLevelDelay` seconds later, loads the next level.
class CoinCounter final : public Vorland::Engine::Behaviour {
public:
    int32_t coinsToWin = 10;
    float nextLevelDelay = 1.0f;

    // The stored total over every run: one preference entry, kept by the store the program chose.
    static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryInt& TotalCoins();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    void OnCoinCollected(Vorland::Engine::Object* sender, const CoinCollectedEvent& e);

    int32_t taken_ = 0;
    float winTimer_ = -1.0f;
};

}  // namespace CoinDash
