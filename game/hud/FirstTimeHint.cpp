// FirstTimeHint: the one-time walk-through of the first level.
#include "game/hud/FirstTimeHint.hpp"
#include <cmath>
#include "framework/prefs/PlayerPrefsEntries.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/player/Player.hpp"
#include "game/shop/GameCanvas.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
using namespace HudWidgets;
using Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryBool;

namespace {
PlayerPrefsEntryBool& Shown() {
    static PlayerPrefsEntryBool entry(FirstTimeHint::StoreKey);
    return entry;
}
// Seconds each passing prompt stays up at most.
constexpr float kEatSeconds = 3.5f, kPickUpSeconds = 5.0f, kUpgradeSeconds = 9.0f;
// The banner hangs from the top of the safe area, a gap below the top bar (the coin panel, 40
// from the edge and 110 tall, and the food-left bar 18 below it and 66 tall), so it never covers
// them on any screen shape; while the shop is open it sits the same gap below the shop panel.
constexpr float kBannerHeight = 120, kTopBarBottom = 40 + 110 + 18 + 66, kBannerGap = 24;
}  // namespace

bool FirstTimeHint::CanAffordUpgrade(const HudContext& ctx) {
    const int32_t cheapest = ctx.CheapestUpgrade();
    return cheapest >= 0 && PlayerPrefsEntries::Coin().Value() >= cheapest;
}

void FirstTimeHint::Build(HudContext& ctx) {
    if (Shown().Value()) return;
    Transform& root = ctx.canvas->transform();
    Image& banner = Panel(root, "HintBanner", {0.5f, 1.0f}, {0, 0}, {820, kBannerHeight}, Rgb(0x1D3557, 0.88f));
    banner.cornerRadius = 60;
    banner.GetComponent<RectTransform>()->fitSafeArea = true;
    ctx.panels.push_back(Ref<RectTransform>(banner.GetComponent<RectTransform>()));
    banner_ = Ref<SceneObject>(banner.sceneObject());
    bannerRect_ = Ref<RectTransform>(banner.GetComponent<RectTransform>());
    bannerText_ = Ref<Text>(&Label(banner.transform(), "Text", "", {0.5f, 0.5f}, {0, 0}, {800, 110}, 56, Color::white()));
    banner.sceneObject().SetActive(false);

    // The hand: a fingertip over a palm, swinging along a faint track where a drag would go.
    SceneObject& hand = Element(root, "HintHand", {0.5f, 0.24f}, {0, 0}, {10, 10});
    hand_ = Ref<SceneObject>(&hand);
    Panel(hand.transform(), "Track", {0.5f, 0.5f}, {0, 40}, {420, 18}, Rgb(0xFFFFFF, 0.35f)).cornerRadius = 9;
    SceneObject& mover = Element(hand.transform(), "Mover", {0.5f, 0.5f}, {0, 0}, {10, 10});
    handRect_ = Ref<RectTransform>(mover.GetComponent<RectTransform>());
    Panel(mover.transform(), "Halo", {0.5f, 0.5f}, {0, 40}, {110, 110}, Rgb(0xFFFFFF, 0.35f), ImageShape::Circle);
    Panel(mover.transform(), "Palm", {0.5f, 0.5f}, {10, -80}, {120, 150}, Rgb(0xFFE0C2)).cornerRadius = 50;
    Panel(mover.transform(), "Finger", {0.5f, 0.5f}, {0, 10}, {52, 120}, Rgb(0xFFE0C2)).cornerRadius = 26;
    Panel(mover.transform(), "Nail", {0.5f, 0.5f}, {0, 50}, {30, 30}, Rgb(0xFFF5EC), ImageShape::Circle);
    Label(hand.transform(), "Caption", "Drag to move", {0.5f, 0.5f}, {0, 200}, {700, 100}, 72, Color::white());
    hand.SetActive(false);
}

void FirstTimeHint::OnLevelStart(int32_t levelIndex) {
    // Only Off can become Drag, so restarting the first level does not restart a walk-through
    // under way.
    if (step_ == Step::Off && hand_ && levelIndex == 0) step_ = Step::Drag;
}

// Hiding acts at once, while showing waits for the next Update. Steps still advance while hidden.
void FirstTimeHint::SetVisible(bool visible) {
    visible_ = visible;
    if (!visible) {
        if (banner_) banner_->SetActive(false);
        if (hand_) hand_->SetActive(false);
    }
}

void FirstTimeHint::Go(Step s, const std::string& prompt) {
    step_ = s;
    // Restarts the step's time limit and the banner's pop-in; time_ runs on, so the swaying does
    // not jump.
    stepTime_ = 0;
    prompt_ = prompt;
    if (bannerText_) bannerText_->text = prompt;
}

void FirstTimeHint::Update(HudContext& ctx, float dt) {
    if (step_ == Step::Off || step_ == Step::Done || !ctx.playing || !ctx.player) return;
    time_ += dt;
    stepTime_ += dt;
    const Player& p = *ctx.player;
    switch (step_) {
        case Step::Drag: {
            dragShown_ = true;
            prompt_ = "Drag to move";
            const bool moved = p.joystick && (p.joystick->Horizontal() != 0 || p.joystick->Vertical() != 0);
            if (moved) {
                Shown().SetValue(true);
                Go(Step::Eat, "Eat the food!");
            }
            break;
        }
        case Step::Eat:
            if (ctx.Full()) Go(Step::Full, "Full! Go to the SELL spot");
            else if (stepTime_ > kEatSeconds) prompt_.clear();
            break;
        case Step::Full:
            if (saleStarted_) Go(Step::PickUp, "Pick up the cash!");
            break;
        case Step::PickUp:
            if ((pickups_ > 0 && stepTime_ > 2.0f) || stepTime_ > kPickUpSeconds) Go(Step::Upgrade, CanAffordUpgrade(ctx) ? kShopPrompt : "");
            break;
        case Step::Upgrade:
            if (purchased_) Go(Step::Done, "");
            else if (!CanAffordUpgrade(ctx)) {
                // Nothing to buy yet: no prompt, and its time starts when the coins cover a price.
                prompt_.clear();
                stepTime_ = 0;
            }
            else if (ctx.shop && ctx.shop->upgradePanel && ctx.shop->upgradePanel->activeInHierarchy()) prompt_ = "Tap a tile to buy";
            else if (stepTime_ > kUpgradeSeconds) Go(Step::Done, "");
            else prompt_ = kShopPrompt;
            break;
        default:
            break;
    }
    if (!visible_) return;
    const bool drag = step_ == Step::Drag;
    if (hand_) hand_->SetActive(drag);
    if (drag && handRect_) handRect_->anchoredPosition = {170.0f * std::sin(time_ * 2.6f), 0};
    if (banner_) {
        // While the shop panel is open only the shop's own prompt shows, below the panel.
        const bool shopOpen = ctx.shop && ctx.shop->upgradePanel && ctx.shop->upgradePanel->activeInHierarchy();
        const bool show = !drag && !prompt_.empty() && step_ != Step::Done && (!shopOpen || step_ == Step::Upgrade);
        banner_->SetActive(show);
        if (show) {
            bannerText_->text = prompt_;
            const float pop = std::min(1.0f, stepTime_ * 6.0f);
            banner_->transform().setLocalScale({0.8f + 0.2f * pop, 0.8f + 0.2f * pop, 1});
            const float bob = 6.0f * std::sin(time_ * 3.0f);
            bannerRect_->anchoredPosition = {0, -(kTopBarBottom + kBannerGap + kBannerHeight / 2) + bob};
            if (shopOpen && ctx.canvas) {
                const auto* shopRect = ctx.shop->upgradePanel->GetComponent<RectTransform>();
                if (shopRect && shopRect->canvas()) {
                    const float f = ctx.canvas->scaleFactor();
                    const Rect below = shopRect->GetScreenRect();
                    const Vector2 centre = bannerRect_->GetScreenRect().center();
                    bannerRect_->MovePivotToScreenPoint({centre.x, below.y - (kBannerGap + kBannerHeight / 2) * f});
                    bannerRect_->anchoredPosition.y += bob;
                }
            }
        }
    }
}

}  // namespace Vorland::Game
