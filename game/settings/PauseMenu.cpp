// PauseMenu: building the gear and the panel, the pause itself, the switches, keys and focus.
#include "game/settings/PauseMenu.hpp"
#include <cmath>
#include <functional>
#include <string>
#include "engine/core/Application.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/RunLocal.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/input/Input.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Screen.hpp"
#include "engine/ui/Text.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/settings/GameAudio.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

constexpr Color kInk = Color::FromHex(0x264653);
constexpr Color kOn = Color::FromHex(0x2A9D8F);
constexpr Color kOff = Color::FromHex(0xB4BCC2);
// Knob offset from the track's centre, right for on and left for off. The track is 200 wide and
// the knob 80, so at 52 the knob's edge sits at 92, 8 short of the track's end.
constexpr float kKnobTravel = 52.0f;

// The pause menu of the run being hosted (one per run: a preview beside the game has its own).
struct PauseMenuSlot {
    Ref<PauseMenu> menu;
};
Ref<PauseMenu>& Instance() { return RunLocal<PauseMenuSlot>::Get().menu; }

// The new object joins its parent's scene, so everything built under the menu's root is persistent
// too. One anchor point serves as both corners, which makes `size` the element's actual size.
SceneObject* Element(const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    SceneObject* o = SceneObject::Create(name, parent.scene());
    o->transform().SetParent(&parent.transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchor);
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

Image* Fill(SceneObject& o, Color c, ImageShape shape, float radius = 24.0f) {
    auto* img = o.AddComponent<Image>();
    img->color = c;
    img->shape = shape;
    img->cornerRadius = radius;
    return img;
}

Text* Label(SceneObject& parent, const std::string& text, Vector2 position, Vector2 size, float fontSize, Color c,
            TextAlignment align = TextAlignment::MiddleCenter) {
    SceneObject* o = Element("Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = align;
    return t;
}

// The menu's buttons: a click runs the action, and the image darkens while pressed. Unlike the
// engine's Button it has no every-frame work (no interactable state to follow), so the gear that
// is on screen for the whole level costs nothing per frame.
class MenuButton final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    std::function<void()> action;
    Ref<Image> image;
    void OnPointerDown(const PointerEventData& e) override {
        // The first pointer down owns the press. If pointer 1 goes down and up while pointer 0
        // holds, the image stays dark until pointer 0 is released.
        if (pressedBy_ < 0) pressedBy_ = e.pointerId;
        Tint();
    }
    void OnPointerUp(const PointerEventData& e) override {
        if (e.pointerId == pressedBy_) pressedBy_ = -1;
        Tint();
    }
    void OnPointerClick(const PointerEventData&) override {
        if (action) action();
    }

protected:
    void OnDeactivate() override {
        // A button can be hidden in mid-press, for example when Esc closes the panel. A leftover
        // id would keep the image dark and stop the next press from being recorded.
        pressedBy_ = -1;
        Tint();
    }

private:
    void Tint() {
        if (Image* i = image.get()) i->setTint(pressedBy_ >= 0 ? Color(0.8f, 0.8f, 0.8f, 1.0f) : Color::white());
    }
    // Id of the pointer holding the button; -1 means none, and any id from 0 up counts as held.
    int pressedBy_ = -1;
};

void AddButton(SceneObject& o, Image* image, std::function<void()> onClick) {
    auto* b = o.AddComponent<MenuButton>();
    b->image = Ref<Image>(image);
    b->action = std::move(onClick);
}

const Vector2 kCentre{0.5f, 0.5f};

}  // namespace

PauseMenu* PauseMenu::Create() {
    SceneObject* root = SceneObject::Create("SettingsCanvas", &LifecycleHost::Current().persistentScene());
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    // Scaled like the level's interface, so the gear lines up with the bars beside it on every shape.
    canvas->screenMatchMode = CanvasScreenMatch::Shrink;
    root->AddComponent<GameAudio>();
    auto* menu = root->AddComponent<PauseMenu>();
    menu->Build();
    return menu;
}

PauseMenu* PauseMenu::Current() { return Instance().get(); }

bool PauseMenu::TakesPointer() {
    PauseMenu* m = Current();
    if (!m) return false;
    // Resume clears paused_ at once, so the frame number is what still claims the tap that closed
    // the panel. From the next frame on the numbers differ and taps pass again.
    if (m->paused_ || m->changedFrame_ == Time::frameCount()) return true;
    // A press on the gear is the gear's, though its click comes only with the release.
    if (!m->gear_ || !m->gear_->activeInHierarchy()) return false;
    auto* rt = m->gear_->GetComponent<RectTransform>();
    return rt && rt->GetScreenRect().Contains(Input::primaryPointerPosition());
}

void PauseMenu::Build() {
    Instance() = Ref<PauseMenu>(this);
    audio_ = Ref<GameAudio>(sceneObject().GetComponent<GameAudio>());
    SceneObject& root = sceneObject();

    // The gear: a round white button with a cog of eight teeth drawn from circles.
    SceneObject* gear = gear_ = Element("SettingsButton", root, {0, 1}, {0, 1}, {40, -40}, {130, 130});
    gear->GetComponent<RectTransform>()->fitSafeArea = true;
    AddButton(*gear, Fill(*gear, Color(1, 1, 1, 0.92f), ImageShape::Circle), [this] { Pause(); });
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        SceneObject* tooth = Element("Tooth", *gear, kCentre, kCentre, {38.0f * std::cos(a), 38.0f * std::sin(a)}, {30, 30});
        Fill(*tooth, kInk, ImageShape::Circle);
    }
    Fill(*Element("Cog", *gear, kCentre, kCentre, {0, 0}, {78, 78}), kInk, ImageShape::Circle);
    Fill(*Element("Hub", *gear, kCentre, kCentre, {0, 0}, {30, 30}), Color::white(), ImageShape::Circle);

    // The panel: a dimmed screen that takes every tap, and a card in the middle.
    panel_ = Element("PausePanel", root, {0, 0}, kCentre, {0, 0}, {0, 0});
    auto* dim = panel_->GetComponent<RectTransform>();
    dim->anchorMin = {0, 0};
    dim->anchorMax = {1, 1};
    Fill(*panel_, Color(0, 0, 0, 0.55f), ImageShape::Rect);
    SceneObject* card = Element("PauseCard", *panel_, kCentre, kCentre, {0, 0}, {860, 1120});
    Fill(*card, Color::white(), ImageShape::Rounded, 56.0f);
    Label(*card, "PAUSED", {0, 430}, {800, 140}, 100, kInk);

    const char* names[] = {"SoundSwitch", "MusicSwitch", "VibrationSwitch"};
    const char* titles[] = {"SOUND", "MUSIC", "VIBRATION"};
    for (int i = 0; i < 3; ++i) {
        SceneObject* row = Element(names[i], *card, kCentre, kCentre, {0, 230.0f - 175.0f * static_cast<float>(i)}, {760, 150});
        const auto which = static_cast<GameSettings::Switch>(i);
        AddButton(*row, Fill(*row, Color::FromHex(0xEEF4F3), ImageShape::Rounded, 40.0f), [this, which] { Toggle(which); });
        Label(*row, titles[i], {-110, 0}, {480, 120}, 64, kInk, TextAlignment::MiddleLeft);
        SceneObject* track = Element("Track", *row, kCentre, kCentre, {250, 0}, {200, 96});
        tracks_[i] = Ref<Image>(Fill(*track, kOn, ImageShape::Rounded, 48.0f));
        SceneObject* knob = Element("Knob", *track, kCentre, kCentre, {kKnobTravel, 0}, {80, 80});
        Fill(*knob, Color::white(), ImageShape::Circle);
        knobs_[i] = Ref<RectTransform>(knob->GetComponent<RectTransform>());
    }

    SceneObject* resume = Element("ResumeButton", *card, kCentre, kCentre, {0, -330}, {560, 170});
    AddButton(*resume, Fill(*resume, Color::FromHex(0xE9C46A), ImageShape::Rounded, 56.0f), [this] { Resume(); });
    Label(*resume, "RESUME", {0, 0}, {520, 150}, 80, kInk);
    // Only where there are keys: a phone's player has none.
    keysLine_ = &Label(*card, "Esc or P also pauses and resumes", {0, -480}, {800, 60}, 38, Color::FromHex(0x6B7780))->sceneObject();

    ShowSwitches();
    panel_->SetActive(false);
    gear_->SetActive(false);
}

void PauseMenu::ShowSwitches() {
    for (int i = 0; i < 3; ++i) {
        // Read from the store each time, with no copy kept here, so the display cannot drift from
        // what GameAudio applies.
        const bool on = GameSettings::Get(static_cast<GameSettings::Switch>(i));
        if (Image* t = tracks_[i].get()) t->color = on ? kOn : kOff;
        if (RectTransform* k = knobs_[i].get()) k->anchoredPosition = {on ? kKnobTravel : -kKnobTravel, 0};
    }
}

void PauseMenu::Pause() {
    changedFrame_ = Time::frameCount();
    if (paused_) return;
    paused_ = true;
    savedScale_ = Time::timeScale();
    Time::setTimeScale(0.0f);
    if (GameAudio* a = audio_.get()) a->SetPaused(true);
    ShowSwitches();
    if (keysLine_) keysLine_->SetActive(!Screen::touchScreen());
    if (panel_) panel_->SetActive(true);
}

void PauseMenu::Resume() {
    changedFrame_ = Time::frameCount();
    if (!paused_) return;
    paused_ = false;
    // Returns to the scale found at the pause, so a game running at 0.5 resumes at 0.5 and not at
    // 1.
    Time::setTimeScale(savedScale_);
    if (GameAudio* a = audio_.get()) a->SetPaused(false);
    if (panel_) panel_->SetActive(false);
}

void PauseMenu::Toggle(GameSettings::Switch s) {
    // Store first: ApplySettings and ShowSwitches both read the value back from GameSettings, and
    // would otherwise act on the old one.
    GameSettings::Set(s, !GameSettings::Get(s));
    if (GameAudio* a = audio_.get()) a->ApplySettings();
    ShowSwitches();
}

void PauseMenu::OnFrame() {
    const auto* loader = LM::LevelServiceLocator::Instance().TryActiveLoader();
    const bool inLevel = loader && loader->CurrentLevelIndex() >= 0;
    if (gear_->activeSelf() != inLevel) gear_->SetActive(inLevel);
    // Like the gear, the keys and focus pause only a level (the splash runs on).
    if ((inLevel || paused_) && (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P))) {
        if (paused_) Resume();
        else Pause();
    }
    // Losing focus pauses once; coming back leaves the panel open until the player resumes.
    const bool focused = Services().Get<InputState>().focused;
    if (inLevel && wasFocused_ && !focused) Pause();
    wasFocused_ = focused;
    // A paused game has nothing that moves by itself: its frames can wait for the player's touch.
    // (The level's display lowers this further in its late frame while a menu covers a still field.)
    Application::setFrameNeed(paused_ ? FrameNeed::Still : FrameNeed::Every);
}

void PauseMenu::OnDestroyed() {
    // The time scale outlives the menu, so a menu destroyed while paused would leave the clock at
    // 0. It is restored only while a LifecycleHost is still current.
    if (paused_ && LifecycleHost::TryCurrent()) Time::setTimeScale(savedScale_);
}

}  // namespace Vorland::Game
