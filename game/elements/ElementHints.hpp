// ElementHints: the one-time introduction of each level element. When a level starts that holds an
// element the player has not been told about, a short banner names what it does; the store
// remembers each element's hint under its own key ("HintShown.GoldenFood" and so on), from the
// moment it shows, so it is shown once per data folder. Several new ones show one after another.
// While a feast bell's bonus runs, a small label counts it down.
#pragma once
#include <deque>
#include <string>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"
#include "framework/event_bus/Subscription.hpp"
#include "framework/levels/LevelStartEvent.hpp"
#include "game/core/KeptSearch.hpp"

namespace Vorland::Game {

class FeastBell;
class WinCanvas;

class ElementHints : public Vorland::Engine::Behaviour {
public:
    // Designer-set: the banner's canvas order, above the level's interface and display.
    int sortingOrder = 6;

    struct Hint {
        const char* element;  // the type's short name, e.g. "GoldenFood"
        const char* key;      // the store key that remembers it was shown
        const char* text;
    };
    // Every element's hint, in the order they are met.
    static const std::vector<Hint>& All();

    // The text on the banner now ("" when none shows), and the feast countdown's text.
    const std::string& showing() const { return showing_; }
    std::string feastText() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void OnLevelStart(Vorland::Engine::Object* sender, const Vorland::Tessel::Common::LevelStartEvent& e);
    void Build();
    std::deque<const Hint*> queue_;
    std::string showing_;
    float shownFor_ = 0;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> banner_, feast_;
    Vorland::Engine::Ref<Vorland::Engine::Text> bannerText_, feastLabel_;
    // Looked at every frame: kept between frames, searched again when the scene changes.
    mutable KeptSearch<FeastBell> bells_;
    KeptSearch<WinCanvas> wins_;
};

}  // namespace Vorland::Game
