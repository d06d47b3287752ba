// FirstTimeHint: the first level's walk-through for a new player — an animated hand with
// "Drag to move" until the first move, then short prompts when the character is full, when the
// cash is out, and when an upgrade is within reach. It is shown once: the store remembers it
// under "HintShown" from the first move on, so later runs with the same data never show it.
#pragma once
#include <string>
#include "game/hud/HudContext.hpp"
#include "game/hud/HudWidgets.hpp"

namespace Vorland::Game {

class FirstTimeHint {
public:
    // The shop's prompt names the ring on the floor; it shows only while the balance covers a price.
    static constexpr const char* kShopPrompt = "Spend coins at UPGRADE";
    static bool CanAffordUpgrade(const HudContext& ctx);
    enum class Step { Off, Drag, Eat, Full, PickUp, Upgrade, Done };
    // The store key that remembers the hint was shown.
    static constexpr const char* StoreKey = "HintShown";

    // Builds the hint's elements unless the store has seen it.
    void Build(HudContext& ctx);
    // Play began: the walk-through starts when this is the first level.
    void OnLevelStart(int32_t levelIndex);
    void Update(HudContext& ctx, float dt);
    void OnSaleStarted() { saleStarted_ = true; }
    void OnDollarCollected() { ++pickups_; }
    void OnPurchase() { purchased_ = true; }
    void SetVisible(bool visible);

    Step step() const { return step_; }
    // Whether the "Drag to move" hand was shown in this run.
    bool dragShown() const { return dragShown_; }
    const std::string& prompt() const { return prompt_; }

private:
    void Go(Step s, const std::string& prompt);
    Step step_ = Step::Off;
    bool dragShown_ = false, saleStarted_ = false, purchased_ = false, visible_ = true;
    int pickups_ = 0;
    float stepTime_ = 0, time_ = 0;
    std::string prompt_;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> banner_, hand_;
    Vorland::Engine::Ref<Vorland::Engine::Text> bannerText_;
    Vorland::Engine::Ref<Vorland::Engine::RectTransform> handRect_, bannerRect_;
};

}  // namespace Vorland::Game
