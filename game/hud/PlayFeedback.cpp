// PlayFeedback: bites, the capacity meter, flying bills, the coin counter and the shop's answers.
#include "game/hud/PlayFeedback.hpp"
#include <algorithm>
#include <cmath>
#include "engine/ui/Button.hpp"
#include "game/core/Bus.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/player/Player.hpp"
#include "game/shop/GameCanvas.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
using namespace HudWidgets;

namespace {
constexpr float kMeterWidth = 330, kMeterHeight = 110;
// A bill spends its first kBillToBody seconds reaching the character's body and the rest of
// kBillLife on the way to the counter. UpdateBills divides by the difference, so kBillLife must
// stay the longer of the two.
constexpr float kBillLife = PlayFeedback::kBillSeconds, kBillToBody = 0.22f;
constexpr float kShakeSeconds = 0.45f, kPopSeconds = 0.3f, kPulseSeconds = 0.22f;
constexpr Color kGold{1.0f, 0.82f, 0.30f, 1.0f};
constexpr Color kRefused{1.0f, 0.35f, 0.37f, 1.0f};

// The centre of an element in the display's canvas units (`scale`: the display canvas's factor).
Vector2 ScreenCentre(float scale, const SceneObject& o) {
    const auto* rt = o.GetComponent<RectTransform>();
    // An element without a rect transform or without a screen rect gives {0, 0}. Otherwise the
    // pixel centre is divided by the canvas factor: x = 540 at a factor of 1.5 becomes 360 canvas
    // units.
    const auto r = rt ? rt->TryGetScreenRect() : std::nullopt;
    return r ? r->center() * (1.0f / scale) : Vector2{};
}
}  // namespace

// Needs ctx.canvas and ctx.worldRoot set. It must run once per level scene, because it also shifts
// the level's own coin label and adds listeners to the shop's buttons.
void PlayFeedback::Build(HudContext& ctx) {
    Transform& root = ctx.canvas->transform();
    SceneObject* popObject = SceneObject::Create("EatPop", ctx.worldRoot->sceneObject().scene());
    popObject->transform().SetParent(ctx.worldRoot, false);
    auto* pop = popObject->AddComponent<ParticleEffect>();
    // With no steady emission and no loop, the effect gives one burst of 18 per Play. The cap of
    // 120 leaves room for six whole bursts alive at once when bites come quickly.
    pop->emissionRate = 0;
    pop->burst = 18;
    pop->loop = false;
    pop->duration = 0.05f;
    pop->lifetime = 0.5f;
    pop->startSpeed = 4.5f;
    pop->spreadAngle = 75;
    pop->gravity = 9;
    pop->startSize = 0.2f;
    pop->endSize = 0.03f;
    pop->maxParticles = 120;
    pop_ = Ref<ParticleEffect>(pop);

    // Texts and bills are made up front, hidden, and reused in turn. Their {0, 0} anchor is the
    // canvas's lower left corner, the origin Projector::Project measures from, so projected points
    // can be assigned to anchoredPosition unchanged.
    for (Popup& p : popups_) {
        Text& t = Label(root, "Popup", "", {0, 0}, {0, 0}, {520, 110}, 72, kGold);
        p.text = Ref<Text>(&t);
        p.rect = Ref<RectTransform>(t.GetComponent<RectTransform>());
        t.sceneObject().SetActive(false);
    }
    for (Bill& b : bills_) {
        Image& bill = Panel(root, "Bill", {0, 0}, {0, 0}, {84, 46}, Rgb(0x52B788));
        bill.cornerRadius = 8;
        // Band and seal are children of the bill, so moving, scaling or hiding the root carries
        // them along.
        Panel(bill.transform(), "Band", {0.5f, 0.5f}, {0, 0}, {70, 30}, Rgb(0x2D6A4F)).cornerRadius = 5;
        Panel(bill.transform(), "Seal", {0.5f, 0.5f}, {0, 0}, {24, 24}, Rgb(0x95D5B2), ImageShape::Circle);
        b.root = Ref<SceneObject>(bill.sceneObject());
        b.rect = Ref<RectTransform>(bill.GetComponent<RectTransform>());
        bill.sceneObject().SetActive(false);
    }

    // The capacity meter, top left beside the settings gear (130 wide at 40 from the edge),
    // mirroring the coin panel.
    Image& back = Panel(root, "CapacityMeter", {0, 1}, {200 + kMeterWidth / 2, -40 - kMeterHeight / 2}, {kMeterWidth, kMeterHeight},
                        Rgb(0x264653, 0.8f));
    meter_ = Ref<SceneObject>(back.sceneObject());
    back.GetComponent<RectTransform>()->fitSafeArea = true;
    // Registered so that the food markers keep off the meter.
    ctx.panels.push_back(Ref<RectTransform>(back.GetComponent<RectTransform>()));
    meterBack_ = Ref<Image>(&back);
    meterCaption_ = Ref<Text>(&Label(back.transform(), "Caption", "BAG", {0, 0.5f}, {70, 8}, {120, 70}, 40, Rgb(0xA8DADC)));
    meterLabel_ = Ref<Text>(&Label(back.transform(), "Count", "0/0", {1, 0.5f}, {-100, 8}, {190, 90}, 64, Color::white()));
    Image& track = Panel(back.transform(), "Track", {0.5f, 0}, {0, 20}, {kMeterWidth - 40, 16}, Rgb(0x000000, 0.35f));
    track.cornerRadius = 8;
    Image& fill = Panel(track.transform(), "Fill", {0, 0.5f}, {0, 0}, {0, 16}, Rgb(0xFFD166));
    fill.cornerRadius = 8;
    meterFill_ = Ref<RectTransform>(fill.GetComponent<RectTransform>());
    // Element pins the pivot at the centre. With it on the left edge instead, the width
    // UpdateMeter sets grows the bar to the right only, from the track's left end.
    meterFill_->pivot = {0, 0.5f};
    meterFillImage_ = Ref<Image>(&fill);

    // A coin beside the balance, inside the coin panel; the number moves over to make room.
    if (ctx.coinLabel) {
        if (Transform* panel = ctx.coinLabel->transform().parent()) {
            coinIcon_ = Ref<SceneObject>(&Coin(*panel, "CoinIcon", {0, 0.5f}, {58, 0}, 74));
            if (auto* rt = ctx.coinLabel->GetComponent<RectTransform>()) {
                // With a centred pivot the left edge moves 34 + 40 = 74 units right, exactly the
                // coin's diameter, and the right edge 6 units left.
                rt->anchoredPosition.x += 34;
                rt->sizeDelta.x -= 80;
            }
        }
    }

    // The shop's tiles: a tap is followed by a purchase or, at the next update, by a refusal.
    if (ctx.shop) {
        // The order capacity, speed, size is a shared index: it is cast to UpgradeKind here,
        // OnPurchase casts back, and UpdateTiles picks price and click count by it. All of these
        // must change together.
        const Ref<Image> images[3] = {ctx.shop->capacityImage, ctx.shop->speedImage, ctx.shop->sizeImage};
        for (int k = 0; k < 3; ++k) {
            if (!images[k]) continue;
            Tile& t = tiles_[k];
            t.object = Ref<SceneObject>(images[k]->sceneObject());
            t.rect = Ref<RectTransform>(t.object->GetComponent<RectTransform>());
            if (auto* b = t.object->GetComponent<Button>()) {
                t.button = Ref<Button>(b);
                const UpgradeKind kind = static_cast<UpgradeKind>(k);
                // The listener captures this object, so its handle is kept for Teardown to remove
                // it.
                t.listener = b->onClick.AddListener([this, kind] { OnTileClicked(kind); });
            }
        }
    }
    sender_ = ctx.worldRoot ? &ctx.worldRoot->sceneObject() : nullptr;
}

// Takes back the listeners Build added. It has to run before this object goes away while the
// shop's buttons may still be clicked; tiles that never got a button are passed over.
void PlayFeedback::Teardown() {
    for (Tile& t : tiles_)
        if (t.button && t.listener) t.button->onClick.RemoveListener(t.listener);
}

void PlayFeedback::SetVisible(bool visible) {
    visible_ = visible;
    // UpdateMeter sets this again at each update and also asks for ctx.playing, so before play
    // begins the meter does not stay shown.
    if (meter_) meter_->SetActive(visible);
    if (visible) return;
    // Texts and bills still under way would show through the menu that covers the field.
    for (Popup& p : popups_) {
        // A negative age marks a slot as idle, for bills and tiles' animations too.
        p.age = -1;
        if (p.text) p.text->sceneObject().SetActive(false);
    }
    for (Bill& b : bills_) {
        b.age = -1;
        if (b.root) b.root->SetActive(false);
    }
    // flying_ equals the number of bills with an age of 0 or more, so it is cleared together with
    // them. Bills dropped here never land and give no counter pulse.
    flying_ = 0;
}

// Events are only queued, since placing their effects takes the frame's projector; the next Update
// plays them and empties both queues.
void PlayFeedback::OnEaten(Vector3 at, Color color, int32_t price) { eaten_.push_back({at, color, price}); }
void PlayFeedback::OnDollarCollected(Vector3 at) { collected_.push_back(at); }
void PlayFeedback::OnPurchase(UpgradeKind kind) {
    const int k = static_cast<int>(kind);
    // Tells UpdateTiles that a tap on this tile was answered by a purchase, so no refusal follows.
    // Setting pop to 0 starts the tile's swell.
    bought_[k] = true;
    tiles_[k].pop = 0;
}

// Hands out the slots in a ring. When all are in use the one handed out longest ago is taken over,
// even if its text is still showing.
PlayFeedback::Popup& PlayFeedback::NextPopup() {
    Popup& p = popups_[nextPopup_];
    nextPopup_ = (nextPopup_ + 1) % popups_.size();
    return p;
}

// Only starts the text. Position, scale and fade come from the popup loop at the end of Update,
// which runs after the calls made there, so a new text is placed in the same update. A negative
// rise makes it sink.
void PlayFeedback::ShowText(const std::string& text, Vector2 at, Color color, float size, float life, float rise) {
    Popup& p = NextPopup();
    if (!p.text) return;
    p.text->text = text;
    p.text->fontSize = size;
    p.color = color;
    p.from = at;
    p.age = 0;
    p.life = life;
    p.rise = rise;
    p.text->sceneObject().SetActive(true);
}

int PlayFeedback::popupsShowing() const {
    return static_cast<int>(std::count_if(popups_.begin(), popups_.end(), [](const Popup& p) { return p.age >= 0 && p.age < p.life; }));
}
int PlayFeedback::billsFlying() const { return flying_; }

// Where bills land: the coin icon, else the balance label, else the canvas corner.
Vector2 PlayFeedback::CounterPoint(const HudContext& ctx, float scale) const {
    if (const SceneObject* icon = coinIcon_.get()) return ScreenCentre(scale, *icon);
    if (const Text* label = ctx.coinLabel.get()) return ScreenCentre(scale, label->sceneObject());
    return {0, 0};
}

void PlayFeedback::Update(HudContext& ctx, const Projector& projector, float dt) {
    time_ += dt;
    float body = 1.0f;
    // The character's scale stretches the height offsets, so head and chest points stay right as
    // it grows.
    if (ctx.player && ctx.player->playerTransform) body = ctx.player->playerTransform->localScale().x;
    const Vector3 head = ctx.player ? ctx.player->transform().position() + Vector3{0, 2.3f * body, 0} : Vector3{};
    for (const Eaten& e : eaten_) {
        // One effect serves all bites: it is moved, recoloured and played again for each, even
        // while the display is hidden. Only the text depends on visibility and a camera.
        if (pop_) {
            pop_->transform().setPosition(e.at);
            pop_->startColor = WithAlpha(e.color, 1.0f);
            pop_->endColor = WithAlpha(e.color, 0.0f);
            pop_->Play();
        }
        if (visible_ && projector.valid()) {
            // Beside the head, clear of the prompts that hover over it.
            const float side = (nextPopup_ % 2 == 0) ? 1.0f : 0.8f;
            const Vector2 centre = projector.Project(head).at, chest = projector.Project(head - Vector3{0, 1.2f * body, 0}).at;
            // The reach follows the character's size on screen. If head and chest are 200 units
            // apart it is 180, and the text starts 220 or 184 units right of the chest; the floor
            // of 90 serves a distant camera.
            const float reach = std::max(90.0f, std::fabs(centre.y - chest.y) * 0.9f);
            ShowText("+" + std::to_string(e.price), chest + Vector2{reach * side + 40.0f, 0}, kGold, 80, 0.9f);
        }
    }
    eaten_.clear();
    for (const Vector3& at : collected_) {
        Bill& b = bills_[nextBill_];
        nextBill_ = (nextBill_ + 1) % bills_.size();
        if (!b.root) continue;
        // Kept as a world point and projected anew each frame, so the start stays on the pickup's
        // place while the camera moves.
        b.from = at;
        // A slot taken over in mid-flight is already counted.
        if (b.age < 0) ++flying_;
        b.age = 0;
        // A bill started while the display is hidden still runs its time unseen, and its landing
        // pulses the counter.
        b.root->SetActive(visible_);
    }
    collected_.clear();
    UpdateBills(ctx, projector, dt);
    UpdateMeter(ctx, dt);
    // Must come before the popup loop, as it may show a refusal text.
    UpdateTiles(ctx, dt);

    for (Popup& p : popups_) {
        if (!p.text || p.age < 0) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.age = -1;
            p.text->sceneObject().SetActive(false);
            continue;
        }
        const float t = p.age / p.life;
        // Fast at first, then slowing: half way through its life the text has covered 0.75 of its
        // rise.
        const float rise = 1.0f - (1.0f - t) * (1.0f - t);
        p.rect->anchoredPosition = p.from + Vector2{0, p.rise * rise};
        // Starts at almost 1.45 times its size and settles to 1 after a sixth of its life, 0.15 s
        // for a bite's text.
        const float grow = 1.0f + 0.45f * std::max(0.0f, 1.0f - t * 6.0f);
        p.text->transform().setLocalScale({grow, grow, 1});
        // Opaque for the first 60 percent of its life, then fading evenly: at t = 0.8 the alpha is
        // 0.5.
        p.text->color = WithAlpha(p.color, t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f);
    }

    if (counterPulse_ >= 0) {
        counterPulse_ += dt;
        // Half a sine wave: 1.25 times the size at 0.11 s. The last step uses exactly 0, so the
        // scale returns to 1 before the pulse is marked idle. Another bill landing meanwhile
        // starts it over.
        const float k = counterPulse_ >= kPulseSeconds ? 0.0f : std::sin(Mathf::PI * counterPulse_ / kPulseSeconds);
        const float s = 1.0f + 0.25f * k;
        if (ctx.coinLabel) ctx.coinLabel->transform().setLocalScale({s, s, 1});
        if (coinIcon_) coinIcon_->transform().setLocalScale({s, s, 1});
        if (counterPulse_ >= kPulseSeconds) counterPulse_ = -1;
    }
}

void PlayFeedback::UpdateBills(const HudContext& ctx, const Projector& projector, float dt) {
    // Without a camera the bills' ages stand still, and their flight goes on once there is one
    // again.
    if (!projector.valid() || flying_ == 0) return;
    const Vector2 counter = CounterPoint(ctx, projector.scale());
    const Player* player = ctx.player.get();
    float body = 1.0f;
    if (player && player->playerTransform) body = player->playerTransform->localScale().x;
    // Taken anew each frame, so bills follow a moving character. Without a character they head
    // straight for the counter.
    const Vector2 chest = player ? projector.Project(player->transform().position() + Vector3{0, 1.3f * body, 0}).at : counter;
    for (Bill& b : bills_) {
        if (b.age < 0) continue;
        SceneObject* root = b.root.get();
        if (!root) continue;
        b.age += dt;
        if (b.age >= kBillLife) {
            b.age = -1;
            --flying_;
            root->SetActive(false);
            counterPulse_ = 0;  // it lands: the counter pulses
            continue;
        }
        Vector2 at;
        float scale;
        if (b.age < kBillToBody) {
            const float t = b.age / kBillToBody;
            const Vector2 from = projector.Project(b.from).at;
            // The square makes the bill speed up towards the body, as if pulled in.
            at = from + (chest - from) * (t * t);
            scale = 1.0f + 0.3f * t;
        } else {
            // On to the counter along a curve that swings out to the side first.
            const float t = (b.age - kBillToBody) / (kBillLife - kBillToBody);
            // Control point of a quadratic curve from chest to counter. For a chest at (500, 800)
            // and a counter at (900, 1800) it is (380, 1350), and the bill passes (540, 1325) half
            // way.
            const Vector2 control = chest + Vector2{(counter.x - chest.x) * 0.1f - 160.0f, (counter.y - chest.y) * 0.55f};
            const float u = 1.0f - t;
            at = chest * (u * u) + control * (2 * u * t) + counter * (t * t);
            // Begins at the 1.3 the first stretch ended with, so the size does not jump, and
            // shrinks to 0.6.
            scale = 1.3f - 0.7f * t;
        }
        b.rect->anchoredPosition = at;
        root->transform().setLocalScale({scale, scale, 1});
    }
}

std::string PlayFeedback::MeterText(int32_t carried, int32_t capacity) {
    // An overload shows only the excess: 12 carried of 10 gives "+2", while 10 of 10 gives
    // "10/10". The subtraction is done in 64 bits so it cannot overflow.
    if (carried > capacity && capacity >= 0) return "+" + std::to_string(static_cast<int64_t>(carried) - capacity);
    return std::to_string(carried) + "/" + std::to_string(capacity);
}

void PlayFeedback::UpdateMeter(const HudContext& ctx, float dt) {
    SceneObject* meter = meter_.get();
    if (!meter || !ctx.player) return;
    meter->SetActive(visible_ && ctx.playing);
    const int32_t carried = ctx.Carried(), capacity = ctx.Capacity();
    const bool full = carried >= capacity;  // HudContext::Full with the player known
    // Restarts the pulse at the moment the bag fills. It compares with the previous update's
    // state, so it must precede the assignment to fullShown_.
    if (full && !fullShown_) fullTime_ = 0;
    fullTime_ += dt;
    // The texts and the fill change only with the load; the full state's pulse runs every frame.
    const bool changed = carried != shownCarried_ || capacity != shownCapacity_ || full != fullShown_;
    // On the update where the bag stops being full, changed is true, so the code below runs once
    // more and restores the plain colour and scale.
    if (!changed && !full) return;
    if (changed) {
        shownCarried_ = carried;
        shownCapacity_ = capacity;
        fullShown_ = full;
        meterText_ = MeterText(carried, capacity);
        meterLabel_->text = meterText_;
        meterCaption_->text = full ? "FULL" : "BAG";
        // A capacity of 0 or less counts as a full bar, which also avoids dividing by zero; an
        // overload is held at 1.
        const float f = capacity > 0 ? std::min(1.0f, static_cast<float>(carried) / static_cast<float>(capacity)) : 1.0f;
        meterFill_->sizeDelta.x = (kMeterWidth - 40) * f;
        // An empty bag hides the fill instead of leaving a bar of zero width.
        meterFill_->sceneObject().SetActive(f > 0);
        meterFillImage_->color = full ? Color::white() : Rgb(0xFFD166);
        meterCaption_->color = full ? Color::white() : Rgb(0xA8DADC);
    }
    meterBack_->color = full ? Color::Lerp(Rgb(0xE63946), Rgb(0xFF6B6B), 0.5f + 0.5f * std::sin(fullTime_ * 8.0f)) : Rgb(0x264653, 0.8f);
    const float s = full ? 1.0f + 0.05f * std::sin(fullTime_ * 8.0f) : 1.0f;
    meter->transform().setLocalScale({s, s, 1});
}

void PlayFeedback::UpdateTiles(HudContext& ctx, float dt) {
    for (int k = 0; k < 3; ++k) {
        Tile& t = tiles_[k];
        // Tap and purchase are compared here, not in their handlers, so it does not matter which
        // of the two arrived first.
        if (clicked_[k] && !bought_[k] && ctx.shop && t.object) {
            const GameCanvas& shop = *ctx.shop;
            const int32_t price = k == 0 ? shop.capacityButtonPrice : k == 1 ? shop.speedButtonPrice : shop.sizeButtonPrice;
            const int32_t count = k == 0 ? shop.capacityClickCount : k == 1 ? shop.speedClickCount : shop.sizeClickCount;
            const int32_t balance = PlayerPrefsEntries::Coin().Value();
            // 0 means sold out, a positive value the shortfall, and -1 no refusal to show. A price
            // of 20 with a balance of 15 gives "Need 5 more".
            const int32_t missing = count > 3 ? 0 : (balance < price ? price - balance : -1);
            if (missing >= 0) {
                lastRefusal_ = missing > 0 ? "Need " + std::to_string(missing) + " more" : "MAX";
                // The resting place is stored only when no shake is running. A second tap during
                // one would otherwise store a displaced position, and the tile would stay off its
                // place.
                if (t.shake < 0 && t.rect) t.home = t.rect->anchoredPosition;
                t.shake = 0;
                // Under the tile, sinking away from it, so the panel above stays readable.
                const Vector2 below = ScreenCentre(ctx.canvas->scaleFactor(), *t.object) - Vector2{0, t.rect ? t.rect->sizeDelta.y * 0.5f + 90.0f : 240.0f};
                ShowText(lastRefusal_, below, kRefused, 60, 1.3f, -70.0f);
            }
        }
        // Both flags last for one update, so an earlier purchase cannot hide a later refusal.
        clicked_[k] = bought_[k] = false;
        if (t.shake >= 0 && t.rect) {
            t.shake += dt;
            if (t.shake >= kShakeSeconds) {
                t.shake = -1;
                t.rect->anchoredPosition = t.home;
            } else {
                // Nearly four swings in 0.45 s, their width falling evenly from 22 units to 0; the
                // branch above then puts the tile back exactly.
                const float offset = 22.0f * std::sin(t.shake * 55.0f) * (1.0f - t.shake / kShakeSeconds);
                t.rect->anchoredPosition = t.home + Vector2{offset, 0};
            }
        }
        if (t.pop >= 0 && t.object) {
            t.pop += dt;
            // The same half wave as the counter's, peaking at 1.18 after 0.15 s. It changes only
            // the scale and the shake only the position, so both can run at once.
            const float p = t.pop >= kPopSeconds ? 0.0f : std::sin(Mathf::PI * t.pop / kPopSeconds);
            const float s = 1.0f + 0.18f * p;
            t.object->transform().setLocalScale({s, s, 1});
            if (t.pop >= kPopSeconds) t.pop = -1;
        }
    }
}

}  // namespace Vorland::Game
