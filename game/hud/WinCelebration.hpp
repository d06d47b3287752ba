// WinCelebration: the win screen's confetti and its summary of the level (coins earned, time),
// drawn above the win menu while it shows.
#pragma once
#include <array>
#include <string>
#include "game/hud/HudContext.hpp"
#include "game/hud/HudWidgets.hpp"

namespace Vorland::Game {

class WinCelebration {
public:
    void Build(HudContext& ctx);
    // Called every frame; starts the show when the win menu opens and ends it when it closes.
    void Update(HudContext& ctx, double now, float dt);
    bool showing() const { return showing_; }
    const std::string& summary() const { return summary_; }
    int confettiFalling() const;

    // "0:42" for 42 seconds; minutes grow past 59.
    static std::string FormatTime(double seconds);

private:
    struct Piece {
        Vorland::Engine::Ref<Vorland::Engine::RectTransform> rect;
        Vorland::Engine::Vector2 at, velocity, size;
        float spin = 0, phase = 0;
        bool falling = false;
    };
    void Start(HudContext& ctx, double now);
    std::array<Piece, 80> pieces_;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> panel_;
    Vorland::Engine::Ref<Vorland::Engine::Text> coinsText_, timeText_;
    bool showing_ = false;
    float showTime_ = 0;
    std::string summary_;
    HudRandom random_;
};

}  // namespace Vorland::Game
