// PauseMenu: the gear button in the top-left corner and the pause panel it opens, with the
// sound, music and vibration switches and a resume button. The game pauses on the gear, on Esc
// or P, and when the window (or the browser tab) loses focus; Esc, P or the resume button
// carry on. A paused game's clock stands still (time scale 0: no physics, tweens or routine
// waits advance) and its sounds hold where they are.
//
// The gear shows once a level is loaded (not over the splash screen), inside the screen's safe
// area. On a touch screen the card says nothing about keys.
// The menu lives in the run's persistent scene, so it stays across level loads, and its canvas
// sorts above every level canvas.
#pragma once
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/settings/GameSettings.hpp"

namespace Vorland::Engine {
class SceneObject;
}

namespace Vorland::Game {

class GameAudio;

class PauseMenu final : public Vorland::Engine::Behaviour {
public:
    static constexpr int kSortingOrder = 100;

    // Builds the menu's objects under the persistent scene (the canvas, the gear, the panel).
    static PauseMenu* Create();
    // The run's menu, or nullptr.
    static PauseMenu* Current();
    // True while the game is paused, in the frame the menu opened or closed, and for a press on
    // the gear: the start screen's "tap to play" ignores those taps.
    static bool TakesPointer();

    void Pause();
    void Resume();
    bool paused() const { return paused_; }
    // The gear button's object (other interface keeps off it).
    Vorland::Engine::SceneObject* gear() const { return gear_; }
    void Toggle(GameSettings::Switch s);

protected:
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Build();
    void ShowSwitches();
    Vorland::Engine::SceneObject* panel_ = nullptr;
    Vorland::Engine::SceneObject* gear_ = nullptr;
    Vorland::Engine::SceneObject* keysLine_ = nullptr;  // the card's word on keys, hidden on a touch screen
    Vorland::Engine::Ref<Vorland::Engine::Image> tracks_[3];
    Vorland::Engine::Ref<Vorland::Engine::RectTransform> knobs_[3];
    Vorland::Engine::Ref<GameAudio> audio_;
    bool paused_ = false;
    bool wasFocused_ = true;
    float savedScale_ = 1.0f;
    int64_t changedFrame_ = -1;
};

}  // namespace Vorland::Game
