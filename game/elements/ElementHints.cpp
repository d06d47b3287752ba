// ElementHints: which elements a level holds, the banner for each new one, the feast countdown.
#include "game/elements/ElementHints.hpp"
#include <cmath>
#include <cstdio>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/prefs/PlayerPrefsEntries.hpp"
#include "game/core/Bus.hpp"
#include "game/elements/Elements.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/hud/HudWidgets.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
using namespace HudWidgets;
using Vorland::Tessel::Common::LevelStartEvent;
using Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryBool;

// Queues a one-time banner for each element kind found at level start whose hint is still unseen,
// and shows them one at a time. The level-start event fills queue_; OnLateFrame drains it, writes
// the store key, times the banner and refreshes the feast label. The widgets are built at the
// first frame, and until then OnLateFrame returns early while the queue keeps its entries. A
// visible win screen hides both widgets and holds back the rest of the queue.
VORLAND_REGISTER_TYPE(RegisterType<ElementHints>("Vorland.Game.ElementHints").Field("sortingOrder", &ElementHints::sortingOrder, Between(-32768, 32767)));

namespace {
// Seconds a banner stays up.
constexpr float kBannerSeconds = 4.5f;

template <class T>
bool InLevel() {
    return Services().Get<SceneManager>().FindObjectOfType<T>(false) != nullptr;
}

// The names must match the element strings in All(): a hint with no branch here counts as absent
// and is never queued, so a new element needs a line in both places.
bool Present(const std::string& element) {
    if (element == "GoldenFood") return InLevel<GoldenFood>();
    if (element == "SpeedPad") return InLevel<SpeedPad>();
    if (element == "Blocker") return InLevel<Blocker>();
    if (element == "Gate") return InLevel<Gate>();
    if (element == "FeastBell") return InLevel<FeastBell>();
    if (element == "Magnet") return InLevel<Magnet>();
    return false;
}
}  // namespace

const std::vector<ElementHints::Hint>& ElementHints::All() {
    // Built once and never changed, which matters because queue_ holds pointers into this vector.
    static const std::vector<Hint> hints = {
        {"GoldenFood", "HintShown.GoldenFood", "Golden food sells for much more!"},
        {"SpeedPad", "HintShown.SpeedPad", "Run over the arrows for a burst of speed"},
        {"Blocker", "HintShown.Blocker", "Mind the rollers: they bump you back"},
        {"Gate", "HintShown.Gate", "Eat the ringed food to open the gate"},
        {"FeastBell", "HintShown.FeastBell", "Ring the bell: food pays more for a while"},
        {"Magnet", "HintShown.Magnet", "Grab the magnet: nearby food flies to you"},
    };
    return hints;
}

void ElementHints::OnActivate() { subscriptions_ += Subscribe<&ElementHints::OnLevelStart>(this); }
void ElementHints::OnDeactivate() { subscriptions_.Clear(); }

void ElementHints::OnFirstFrame() { Build(); }

void ElementHints::Build() {
    SceneObject* canvasObject = SceneObject::Create("ElementHintCanvas", sceneObject().scene());
    canvasObject->transform().SetParent(&transform(), false);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpace;
    canvas->sortingOrder = sortingOrder;
    Transform& root = canvasObject->transform();

    Image& banner = Panel(root, "ElementHint", {0.5f, 0.70f}, {0, 0}, {960, 120}, Rgb(0x6A4C93, 0.92f));
    banner.cornerRadius = 60;
    banner_ = Ref<SceneObject>(&banner.sceneObject());
    bannerText_ = Ref<Text>(&Label(banner.transform(), "Text", "", {0.5f, 0.5f}, {0, 0}, {920, 110}, 46, Color::white()));
    banner.sceneObject().SetActive(false);

    Image& feast = Panel(root, "FeastTimer", {0.5f, 0.83f}, {0, 0}, {420, 90}, Rgb(0xE76F51, 0.92f));
    feast.cornerRadius = 45;
    feast_ = Ref<SceneObject>(&feast.sceneObject());
    feastLabel_ = Ref<Text>(&Label(feast.transform(), "Text", "", {0.5f, 0.5f}, {0, 0}, {400, 80}, 48, Color::white()));
    feast.sceneObject().SetActive(false);
}

void ElementHints::OnLevelStart(Object*, const LevelStartEvent&) {
    // Hints still waiting from the previous level are dropped without their keys being written, so
    // a later level with that element can queue them again.
    queue_.clear();
    for (const Hint& h : All()) {
        if (!Present(h.element)) continue;
        PlayerPrefsEntryBool shown(h.key);
        if (!shown.Value()) queue_.push_back(&h);
    }
}

std::string ElementHints::feastText() const {
    for (FeastBell* bell : bells_.Active(Services().Get<SceneManager>())) {
        // The first bell still running wins, so two at once show one countdown.
        if (!bell->active()) continue;
        char buf[64];
        // Rounding up keeps the last moment at 1 s rather than 0: 11.2 seconds left reads 12, and
        // 0.3 reads 1.
        std::snprintf(buf, sizeof buf, "FEAST x%d  %.0f s", static_cast<int>(bell->multiplier), std::ceil(bell->secondsLeft()));
        return buf;
    }
    return "";
}

void ElementHints::OnLateFrame() {
    if (!banner_ || !bannerText_) return;
    auto* win = wins_.FirstActive(Services().Get<SceneManager>());
    const bool winShowing = win && win->sceneObject().activeInHierarchy();
    if (showing_.empty() && !queue_.empty() && !winShowing) {
        const Hint* h = queue_.front();
        queue_.pop_front();
        // The key is set as the banner goes up, not when it is queued, so hints still waiting stay
        // unseen in the store.
        PlayerPrefsEntryBool(h->key).SetValue(true);
        showing_ = h->text;
        shownFor_ = 0;
        bannerText_->text = showing_;
    }
    if (!showing_.empty()) {
        shownFor_ += Time::deltaTime();
        // Clearing the text ends the banner; the next one starts no sooner than the following
        // frame, because the queue was already checked above.
        if (shownFor_ > kBannerSeconds || winShowing) showing_.clear();
    }
    banner_->SetActive(!showing_.empty());
    if (!showing_.empty()) {
        // The scale grows from 0.8 to 1 over the first sixth of a second: at 0.1 s pop is 0.6 and
        // the scale 0.92.
        const float pop = std::min(1.0f, shownFor_ * 6.0f);
        banner_->transform().setLocalScale({0.8f + 0.2f * pop, 0.8f + 0.2f * pop, 1});
    }
    if (feast_ && feastLabel_) {
        const std::string text = winShowing ? "" : feastText();
        feast_->SetActive(!text.empty());
        if (!text.empty()) feastLabel_->text = text;
    }
}

}  // namespace Vorland::Game
