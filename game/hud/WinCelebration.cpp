// WinCelebration: confetti and the level summary over the win menu.
#include "game/hud/WinCelebration.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "game/flow/WinCanvas.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
using namespace HudWidgets;

namespace {
// Builds a hidden summary panel and a fixed pool of confetti pieces once, then reuses them for
// every win. Update polls the win menu each frame: it calls Start once the menu is open and the
// payout is over, moves the pieces while the show runs, and hides everything when the menu closes,
// so reopening the menu starts a new show. The falling flag of a piece decides whether Update
// still moves it.
constexpr uint32_t kConfettiColours[] = {0xFF595E, 0xFFCA3A, 0x8AC926, 0x1982C4, 0x6A4C93, 0xFF924C, 0xFFFFFF};
constexpr float kGravity = 520;  // canvas units per second squared
}  // namespace

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and prints 1:00 rather than 0:60.
// Zero, negative and NaN inputs give 0:00.
std::string WinCelebration::FormatTime(double seconds) {
    const long total = seconds > 0 ? static_cast<long>(std::lround(seconds)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
    return buf;
}

void WinCelebration::Build(HudContext& ctx) {
    Transform& root = ctx.canvas->transform();
    // Between the win label and the next-level button.
    Image& panel = Panel(root, "WinSummary", {0.5f, 0.51f}, {0, 0}, {720, 170}, Rgb(0x1D3557, 0.85f));
    panel.cornerRadius = 40;
    panel_ = Ref<SceneObject>(panel.sceneObject());
    Coin(panel.transform(), "Coin", {0.5f, 0.5f}, {-300, 0}, 84);
    coinsText_ = Ref<Text>(&Label(panel.transform(), "Coins", "", {0.5f, 0.5f}, {-130, 0}, {260, 110}, 72, Rgb(0xFFD166)));
    Panel(panel.transform(), "Clock", {0.5f, 0.5f}, {60, 0}, {76, 76}, Rgb(0xA8DADC), ImageShape::Circle);
    Panel(panel.transform(), "Hand", {0.5f, 0.5f}, {60, 12}, {8, 30}, Rgb(0x1D3557)).cornerRadius = 4;
    Panel(panel.transform(), "Hand2", {0.5f, 0.5f}, {70, 0}, {26, 8}, Rgb(0x1D3557)).cornerRadius = 4;
    timeText_ = Ref<Text>(&Label(panel.transform(), "Time", "", {0.5f, 0.5f}, {210, 0}, {240, 110}, 72, Color::white()));
    panel.sceneObject().SetActive(false);
    // Colours repeat every 7 pieces and circles every 3, so the two cycles drift apart and each
    // colour appears in both shapes.
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Image& img = Panel(root, "Confetti", {0, 0}, {0, 0}, {20, 30}, Rgb(kConfettiColours[i % std::size(kConfettiColours)]),
                           i % 3 == 0 ? ImageShape::Circle : ImageShape::Rect);
        pieces_[i].rect = Ref<RectTransform>(img.GetComponent<RectTransform>());
        img.sceneObject().SetActive(false);
    }
}

int WinCelebration::confettiFalling() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.falling; }));
}

void WinCelebration::Start(HudContext& ctx, double now) {
    showing_ = true;
    showTime_ = 0;
    const std::string coins = "+" + std::to_string(ctx.coinsEarned);
    const std::string time = FormatTime(ctx.PlaySeconds(now));
    summary_ = coins + " coins, " + time;
    if (coinsText_) coinsText_->text = coins;
    if (timeText_) timeText_->text = time;
    if (panel_) panel_->SetActive(true);
    const Vector2 size = ctx.canvas->RootLayout().local.size();
    for (Piece& p : pieces_) {
        if (!p.rect) continue;
        // Pieces start 20 to 700 units above the top edge, so they drift into view one after
        // another instead of as a single row.
        p.at = {random_.Range(0, size.x), size.y + random_.Range(20, 700)};
        p.velocity = {random_.Range(-90, 90), -random_.Range(150, 420)};
        p.size = {random_.Range(16, 30), random_.Range(24, 40)};
        p.spin = random_.Range(5, 12);
        p.phase = random_.Range(0, 6.28f);
        p.falling = true;
        p.rect->sceneObject().SetActive(true);
    }
}

void WinCelebration::Update(HudContext& ctx, double now, float dt) {
    const bool win = ctx.win && ctx.win->sceneObject().activeInHierarchy();
    // The summary counts the last load's payout: it waits until those bills have landed.
    if (win && !showing_ && now >= ctx.payoutUntil) Start(ctx, now);
    if (!win && showing_) {
        showing_ = false;
        if (panel_) panel_->SetActive(false);
        for (Piece& p : pieces_) {
            p.falling = false;
            if (p.rect) p.rect->sceneObject().SetActive(false);
        }
    }
    if (!showing_) return;
    showTime_ += dt;
    if (panel_) {
        // The summary pops in: a quick overshoot, then rest.
        const float t = std::min(1.0f, showTime_ / 0.35f);
        // With t at 0.5 the scale is about 1.09; it peaks at 1.15 near t = 0.71, a quarter second
        // in, and is set to exactly 1 from t = 1.
        const float s = t < 1 ? 0.6f + 0.55f * std::sin(t * 2.2f) : 1.0f;
        panel_->transform().setLocalScale({s, s, 1});
    }
    for (Piece& p : pieces_) {
        if (!p.falling) continue;
        // Half of kGravity applies, 260 units per second squared, and the fall is capped at 520: a
        // piece starting at -150 reaches the cap after about 1.4 seconds.
        p.velocity.y = std::max(p.velocity.y - kGravity * dt * 0.5f, -520.0f);
        // The sway is added for this step only and not stored in the velocity, so it swings around
        // the piece's own drift instead of building up.
        p.at = p.at + Vector2{p.velocity.x + 60.0f * std::sin(p.phase), p.velocity.y} * dt;
        p.phase += p.spin * dt;
        // Tumbling: the piece's width follows the cosine of its turn.
        p.rect->sizeDelta = {std::max(3.0f, p.size.x * std::fabs(std::cos(p.phase))), p.size.y};
        p.rect->anchoredPosition = p.at;
        // Pieces are at most 40 units high, so at -60 they are wholly below the bottom edge and
        // can be hidden without a visible pop.
        if (p.at.y < -60) {
            p.falling = false;
            p.rect->sceneObject().SetActive(false);
        }
    }
}

}  // namespace Vorland::Game
