// PlayFeedback: what answers the player's actions — a pop of particles and a floating "+N" for
// each bite, the capacity meter ("3/5") with its full state, bills flying from a pickup through
// the character to the coin counter (which pulses as they land), the coin icon beside the
// balance, a pop on a purchase, and a shake with "Need N more" on a refused one.
#pragma once
#include <array>
#include <string>
#include <vector>
#include "engine/animation/ParticleEffect.hpp"
#include "game/hud/HudContext.hpp"
#include "game/hud/HudEvents.hpp"
#include "game/hud/HudWidgets.hpp"

namespace Vorland::Engine {
class Button;
}

namespace Vorland::Game {

class PlayFeedback {
public:
    // How long a bill takes from its pickup to the counter.
    static constexpr float kBillSeconds = 0.75f;
    void Build(HudContext& ctx);
    void Update(HudContext& ctx, const HudWidgets::Projector& projector, float dt);
    void SetVisible(bool visible);
    // Removes the display's listeners from the shop's buttons.
    void Teardown();

    // Moments, recorded when they happen and shown at the next update.
    void OnEaten(Vorland::Engine::Vector3 at, Vorland::Engine::Color color, int32_t price);
    void OnDollarCollected(Vorland::Engine::Vector3 at);
    void OnPurchase(UpgradeKind kind);
    void OnTileClicked(UpgradeKind kind) { clicked_[static_cast<int>(kind)] = true; }

    // The meter's figure: "3/5" up to the capacity, then how far over it the bag is ("+2" under
    // the FULL caption, for a big item that filled it past the top).
    static std::string MeterText(int32_t carried, int32_t capacity);

    // For tests and the closing figures.
    const std::string& meterText() const { return meterText_; }
    bool fullShowing() const { return fullShown_; }
    int popupsShowing() const;
    int billsFlying() const;
    const std::string& lastRefusal() const { return lastRefusal_; }

private:
    struct Popup {
        Vorland::Engine::Ref<Vorland::Engine::Text> text;
        Vorland::Engine::Ref<Vorland::Engine::RectTransform> rect;
        Vorland::Engine::Vector2 from;
        float age = -1, life = 0, rise = 150.0f;
        Vorland::Engine::Color color;
    };
    struct Bill {
        Vorland::Engine::Ref<Vorland::Engine::SceneObject> root;
        Vorland::Engine::Ref<Vorland::Engine::RectTransform> rect;
        Vorland::Engine::Vector3 from;
        float age = -1;
    };
    struct Tile {
        Vorland::Engine::Ref<Vorland::Engine::SceneObject> object;
        Vorland::Engine::Ref<Vorland::Engine::RectTransform> rect;
        Vorland::Engine::Vector2 home;
        float shake = -1, pop = -1;
        int listener = 0;
        Vorland::Engine::Ref<Vorland::Engine::Button> button;
    };
    Popup& NextPopup();
    // A text that rises by `rise` canvas units (negative: sinks) and fades over `life` seconds.
    void ShowText(const std::string& text, Vorland::Engine::Vector2 at, Vorland::Engine::Color color, float size, float life,
                  float rise = 150.0f);
    void UpdateMeter(const HudContext& ctx, float dt);
    void UpdateBills(const HudContext& ctx, const HudWidgets::Projector& projector, float dt);
    void UpdateTiles(HudContext& ctx, float dt);
    Vorland::Engine::Vector2 CounterPoint(const HudContext& ctx, float scale) const;

    bool visible_ = true;
    float time_ = 0;
    std::array<Popup, 10> popups_;
    size_t nextPopup_ = 0;
    std::array<Bill, 24> bills_;
    size_t nextBill_ = 0;
    int flying_ = 0;  // bills under way (an age of 0 or more), kept as they start and land
    struct Eaten {
        Vorland::Engine::Vector3 at;
        Vorland::Engine::Color color;
        int32_t price;
    };
    std::vector<Eaten> eaten_;
    std::vector<Vorland::Engine::Vector3> collected_;
    Vorland::Engine::Ref<Vorland::Engine::ParticleEffect> pop_;

    Vorland::Engine::Ref<Vorland::Engine::SceneObject> meter_;
    Vorland::Engine::Ref<Vorland::Engine::Image> meterBack_;
    Vorland::Engine::Ref<Vorland::Engine::RectTransform> meterFill_;
    Vorland::Engine::Ref<Vorland::Engine::Image> meterFillImage_;
    Vorland::Engine::Ref<Vorland::Engine::Text> meterLabel_, meterCaption_;
    std::string meterText_;
    bool fullShown_ = false;
    int32_t shownCarried_ = -1, shownCapacity_ = -1;
    float fullTime_ = 0;

    Vorland::Engine::Ref<Vorland::Engine::SceneObject> coinIcon_;
    float counterPulse_ = -1;

    std::array<Tile, 3> tiles_;
    std::array<bool, 3> clicked_{};
    std::array<bool, 3> bought_{};
    std::string lastRefusal_;
    Vorland::Engine::Object* sender_ = nullptr;
};

}  // namespace Vorland::Game
