// Hud: finds the level's pieces, builds the display's canvas and runs its parts once per frame.
#include "game/hud/Hud.hpp"
#include <algorithm>
#include <cmath>
#include <utility>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/camera/GameCamera.hpp"
#include "game/core/Bus.hpp"
#include "game/economy/CoinText.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"
#include "game/settings/PauseMenu.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/zones/SellArea.hpp"
#include "game/zones/WorldPrompt.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;
using Vorland::Tessel::Common::LevelStartEvent;

// The bounds are those of a signed 16-bit number. OnFirstFrame copies the value to the canvas
// once, so changing the field after that doesn't move the display in front of or behind other
// canvases.
VORLAND_REGISTER_TYPE(RegisterType<Hud>("Vorland.Game.Hud").Field("sortingOrder", &Hud::sortingOrder, Between(-32768, 32767)));

int32_t HudContext::Carried() const { return player ? static_cast<int32_t>(player->collectedFood()) : 0; }
int32_t HudContext::Capacity() const { return player ? static_cast<int32_t>(player->playerCapacityMaxAmount) : 0; }
// Returns -1 when there is no shop or all three upgrades are sold out, so callers must test for a
// negative result before comparing it with a balance. With prices 50, 30 and 40 and the second
// bought four times, best becomes 50, the 30 is skipped and 40 is returned.
int32_t HudContext::CheapestUpgrade() const {
    if (!shop) return -1;
    int32_t best = -1;
    // An upgrade is on sale until it has been bought four times (the shop's own limit).
    for (auto [price, count] : {std::pair{shop->capacityButtonPrice, shop->capacityClickCount},
                                std::pair{shop->speedButtonPrice, shop->speedClickCount}, std::pair{shop->sizeButtonPrice, shop->sizeClickCount}})
        if (count <= 3 && (best < 0 || price < best)) best = price;
    return best;
}

// All subscriptions collect in one holder that OnDeactivate clears whole, so a handler added here
// needs no matching line there.
void Hud::OnActivate() {
    subscriptions_ += Subscribe<&Hud::OnEatenFood>(this);
    subscriptions_ += Subscribe<&Hud::OnDollarCollected>(this);
    subscriptions_ += Subscribe<&Hud::OnSellPanelClosed>(this);
    subscriptions_ += Subscribe<&Hud::OnChangedCapacity>(this);
    subscriptions_ += Subscribe<&Hud::OnChangedSpeed>(this);
    subscriptions_ += Subscribe<&Hud::OnChangedSize>(this);
    subscriptions_ += Subscribe<&Hud::OnLevelStart>(this);
    subscriptions_ += Subscribe<&Hud::OnLevelCompleted>(this);
}

void Hud::OnDeactivate() {
    subscriptions_.Clear();
}

void Hud::OnDestroyed() { feedback_.Teardown(); }

// Fills the shared context first, then makes the canvas, then builds the parts, because their
// Build methods read the context: the guide, for one, hangs the arrow under worldRoot and puts its
// bar on the canvas.
void Hud::OnFirstFrame() {
    auto& scenes = Services().Get<SceneManager>();
    ctx_.player = Ref<Player>(scenes.FindObjectOfType<Player>(true));
    if (auto* gameplay = scenes.FindObjectOfType<GameplayState>(true)) ctx_.foodParent = gameplay->foodParent;
    if (auto* sell = scenes.FindObjectOfType<SellArea>(true)) ctx_.sellSpot = Ref<Transform>(&sell->transform());
    if (auto* coins = scenes.FindObjectOfType<CoinText>(true)) ctx_.coinLabel = coins->coinText;
    ctx_.shop = Ref<GameCanvas>(scenes.FindObjectOfType<GameCanvas>(true));
    ctx_.win = Ref<WinCanvas>(scenes.FindObjectOfType<WinCanvas>(true));
    ctx_.arrow = Ref<ArrowRotateScript>(scenes.FindObjectOfType<ArrowRotateScript>(true));
    if (auto* prompt = scenes.FindObjectOfType<UpgradeCanvas>(true); prompt && prompt->upgradePanel)
        upgradePromptText_ = Ref<Text>(prompt->upgradePanel->GetComponentInChildren<Text>(true));
    // Only a starting value: OnLevelStart overwrites it with the index its event carries.
    if (auto* loader = LM::LevelServiceLocator::Instance().TryActiveLoader()) ctx_.levelIndex = loader->CurrentLevelIndex();
    ctx_.worldRoot = &transform();
    // Collects the rectangles that the guide's edge markers keep off. A null object, or one
    // without a RectTransform, is skipped. A closed panel may be listed too, since the guide
    // passes over inactive ones when it places markers.
    auto panel = [&](SceneObject* o) {
        if (auto* rt = o ? o->GetComponent<RectTransform>() : nullptr) ctx_.panels.push_back(Ref<RectTransform>(rt));
    };
    // The label's parent is registered rather than the label, so the label must sit under one.
    if (ctx_.coinLabel) panel(&ctx_.coinLabel->transform().parent()->sceneObject());
    if (ctx_.shop && ctx_.shop->upgradePanel) panel(ctx_.shop->upgradePanel.get());
    if (PauseMenu* menu = PauseMenu::Current()) panel(menu->gear());

    SceneObject* canvasObject = SceneObject::Create("HudCanvas", sceneObject().scene());
    canvasObject->transform().SetParent(&transform(), false);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpace;
    // The same scaling as the level's interface, so that the display's pieces line up with the
    // coin panel and the shop on every screen shape.
    canvas->screenMatchMode = CanvasScreenMatch::Shrink;
    canvas->sortingOrder = sortingOrder;
    ctx_.canvas = Ref<Canvas>(canvas);

    // The guide and the hint add their own bar and banner to ctx_.panels as they build. built_ is
    // set last because OnLateFrame does nothing until it is true.
    guide_.Build(ctx_);
    feedback_.Build(ctx_);
    hint_.Build(ctx_);
    win_.Build(ctx_);
    built_ = true;
}

void Hud::OnLateFrame() {
    if (!built_ || !ctx_.canvas) return;
    const float dt = Time::deltaTime();
    // Refreshed before any part runs, so that the guide and the feedback place their pieces with
    // this frame's projection.
    projector_.Refresh(*ctx_.canvas);
    const HudWidgets::Projector& projector = projector_;
    ctx_.winShowing = ctx_.win && ctx_.win->sceneObject().activeInHierarchy();
    // Once the confetti is down, the win menu stands over a still field: its frames need drawing
    // only when the player touches the screen (the music plays on).
    if (ctx_.winShowing && win_.showing() && win_.confettiFalling() == 0 && Application::frameNeed() == FrameNeed::Every)
        Application::setFrameNeed(FrameNeed::OnChange);
    // The play display shows from the first tap until the win menu covers the field.
    const bool playVisible = ctx_.playing && (!ctx_.winShowing || Time::time() < ctx_.payoutUntil);
    // The parts are told only when the state changes, but they are still updated below while
    // hidden: the guide keeps its food count current and the hint can still move on a step.
    if (playVisible != playVisible_) {
        playVisible_ = playVisible;
        guide_.SetVisible(playVisible);
        feedback_.SetVisible(playVisible);
        hint_.SetVisible(playVisible);
    }
    // The upgrade prompt over the character says whether the shop has something for the balance.
    if (Text* prompt = upgradePromptText_.get(); prompt && prompt->sceneObject().activeInHierarchy()) {
        // The text is made again only when the price or the balance differs from the last pair.
        // promptMade_ forces the first one, whatever values the pair starts with.
        const int32_t cheapest = ctx_.CheapestUpgrade(), balance = PlayerPrefsEntries::Coin().Value();
        if (!promptMade_ || cheapest != promptCheapest_ || balance != promptBalance_) {
            promptText_ = UpgradePromptText(cheapest, balance);
            promptMade_ = true;
            promptCheapest_ = cheapest;
            promptBalance_ = balance;
        }
        if (prompt->text != promptText_) prompt->text = promptText_;
    }
    guide_.Update(ctx_, projector, dt);
    feedback_.Update(ctx_, projector, dt);
    hint_.Update(ctx_, dt);
    win_.Update(ctx_, Time::time(), dt);
}

std::string Hud::UpgradePromptText(int32_t cheapest, int32_t balance) {
    // This test must come first: with -1 for sold out, a balance of 0 would pass the next one and
    // print "UPGRADE: -1".
    if (cheapest < 0) return "UPGRADE: MAX";
    if (balance >= cheapest) return "UPGRADE: " + std::to_string(cheapest);
    // A price of 50 and a balance of 20 give "need 30". The subtraction is done in 64 bits so that
    // a negative balance can't overflow it.
    return "UPGRADE: need " + std::to_string(static_cast<int64_t>(cheapest) - balance);
}

void Hud::OnEatenFood(Object* sender, const EatenFoodEvent& e) {
    // Needed because a piece eaten from inside a cake leaves the food parent's child count
    // unchanged, and that count is all the guide compares by itself.
    guide_.MarkDirty();
    Vector3 at = ctx_.player ? ctx_.player->transform().position() : Vector3{};
    Color color = HudWidgets::Rgb(0xFFD166);
    // If the sender isn't a Food, the effect falls back to the character's place and the default
    // colour. A food without its own MeshRenderer keeps that colour as well.
    if (auto* food = dynamic_cast<Food*>(sender)) {
        at = food->transform().position();
        if (auto* mr = food->GetComponent<MeshRenderer>()) color = mr->color;
    }
    feedback_.OnEaten(at, color, e.Price);
}

void Hud::OnDollarCollected(Object* sender, const DollarCollectedEvent& e) {
    // Coins and the hint's pickup count go up once per event, however many bills are drawn for it
    // below.
    ctx_.coinsEarned += e.DollarPrice;
    hint_.OnDollarCollected();
    Vector3 at = ctx_.player ? ctx_.player->transform().position() : Vector3{};
    if (auto* dollar = dynamic_cast<Component*>(sender)) at = dollar->transform().position();
    if (ctx_.player && sender == ctx_.player.get()) {
        // The win's payout of the last load: a handful of bills leave the character together.
        const int bills = std::clamp(e.DollarPrice, 1, 6);
        // Spreads the bills evenly on a ring of radius 0.7, each 0.15 higher than the last: four
        // stand at 0, 90, 180 and 270 degrees, at heights 0.4 to 0.85. The clamp to at least 1
        // also keeps the division valid for a price of 0.
        for (int i = 0; i < bills; ++i) {
            const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(bills);
            feedback_.OnDollarCollected(at + Vector3{0.7f * std::cos(a), 0.4f + 0.15f * static_cast<float>(i), 0.7f * std::sin(a)});
        }
        // OnLateFrame keeps the play display up over the win menu until this time, so the bills
        // can finish their flight.
        ctx_.payoutUntil = Time::time() + PlayFeedback::kBillSeconds + 0.1;
        return;
    }
    feedback_.OnDollarCollected(at);
}

void Hud::OnSellPanelClosed(Object*, const SellPanelClosedEvent&) {
    // Sent as the character enters the sell zone, before the load is reset.
    if (!ctx_.player || ctx_.player->totalFoodPrice <= 0) return;
    // The hint never clears this flag, so a visit with nothing to sell has to return above;
    // otherwise the walk-through would later skip past its sell prompt.
    hint_.OnSaleStarted();
    Publish(this, SaleStartedEvent(ctx_.player->totalFoodPrice));
}

void Hud::OnPurchase(UpgradeKind kind) {
    feedback_.OnPurchase(kind);
    hint_.OnPurchase();
}
void Hud::OnChangedCapacity(Object*, const ChangedCapacityEvent&) { OnPurchase(UpgradeKind::Capacity); }
void Hud::OnChangedSpeed(Object*, const ChangedSpeedEvent&) { OnPurchase(UpgradeKind::Speed); }
void Hud::OnChangedSize(Object*, const ChangedSizeEvent&) { OnPurchase(UpgradeKind::Size); }

void Hud::OnLevelStart(Object*, const LevelStartEvent& e) {
    ctx_.levelIndex = e.LevelIndex;
    // The walk-through begins only if the hint's hand already exists, so for the first level this
    // event has to arrive after OnFirstFrame.
    hint_.OnLevelStart(e.LevelIndex);
    ctx_.playing = true;
    ctx_.playStart = Time::time();
    ctx_.playEnd = -1;
}

void Hud::OnLevelCompleted(Object*, const LM::Events::LevelCompletedEvent& e) {
    // A failed level leaves playEnd at -1. playing stays true, which lets the payout show after a
    // win.
    if (e.IsSuccess() && ctx_.playing) ctx_.playEnd = Time::time();
}

}  // namespace Vorland::Game
