// HudContext: what the heads-up display's parts share — the level objects they read, the canvas
// they draw on, and the level's running figures. The Hud component fills it; the parts only read
// the level through it and never change gameplay state.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace Vorland::Game {

class Player;
class GameCanvas;
class WinCanvas;
class ArrowRotateScript;

struct HudContext {
    Vorland::Engine::Ref<Player> player;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> foodParent;
    Vorland::Engine::Ref<Vorland::Engine::Transform> sellSpot;
    Vorland::Engine::Ref<Vorland::Engine::Text> coinLabel;
    Vorland::Engine::Ref<GameCanvas> shop;
    Vorland::Engine::Ref<WinCanvas> win;
    Vorland::Engine::Ref<ArrowRotateScript> arrow;
    // The display's own screen-space canvas, drawn above the level's interface.
    Vorland::Engine::Ref<Vorland::Engine::Canvas> canvas;
    // The interface's panels on screen (the display's own and the level's): the food markers keep
    // off them. Each part adds its own when it builds; inactive ones are skipped.
    std::vector<Vorland::Engine::Ref<Vorland::Engine::RectTransform>> panels;
    // The Hud's object: world-space pieces (the arrow, particle pops) live under it.
    Vorland::Engine::Transform* worldRoot = nullptr;
    // Play began (the first tap) and when, in game seconds; the win screen is showing.
    bool playing = false;
    double playStart = 0;
    double playEnd = -1;  // the moment of the win (game seconds), -1 before it
    bool winShowing = false;
    int32_t coinsEarned = 0;  // collected in this level
    int32_t levelIndex = -1;
    // Until this moment (game seconds) the win's payout of the last load is still flying to the
    // counter: the play display stays and the win summary waits.
    double payoutUntil = -1;

    // Carried capacity units and the whole capacity, as the food's test counts them.
    int32_t Carried() const;
    int32_t Capacity() const;
    bool Full() const { return player && Carried() >= Capacity(); }
    // The price of the cheapest upgrade still on sale in the shop; -1 when every one is bought
    // out or there is no shop.
    int32_t CheapestUpgrade() const;
    // Seconds of play so far (or up to the win).
    double PlaySeconds(double now) const { return playing ? (playEnd >= 0 ? playEnd : now) - playStart : 0; }
};

// A small deterministic random source of the display's own, so effects never draw from the
// game's shared random numbers (which would change what autoplay does).
struct HudRandom {
    uint32_t state = 0x9E3779B9u;
    float Next01() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next01(); }
};

}  // namespace Vorland::Game
