// PromptCanvas: the two world prompts' subscriptions, following and growth, instantiated once per kind.
#include "game/zones/WorldPrompt.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "game/core/Bus.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Both type names stay as the designer data and stored levels write them.
VORLAND_REGISTER_TYPE(RegisterType<SellCanvas>("Vorland.Game.SellCanvas")
                          .Field("target", &SellCanvas::target)
                          .Field("sellPanel", &SellCanvas::sellPanel)
                          .Field("growthRate", &SellCanvas::growthRate, Between(0, 100)));
VORLAND_REGISTER_TYPE(RegisterType<UpgradeCanvas>("Vorland.Game.UpgradeCanvas")
                          .Field("target", &UpgradeCanvas::target)
                          .Field("upgradePanel", &UpgradeCanvas::upgradePanel)
                          .Field("growthRate", &UpgradeCanvas::growthRate, Between(0, 100)));

// Both kinds share the ChangedSizeEvent handler, so one size upgrade grows the sell and the
// upgrade panel alike while their canvases are active.
template <class OpenEvent, class CloseEvent>
void PromptCanvas<OpenEvent, CloseEvent>::OnActivate() {
    subscriptions_ += Subscribe<&PromptCanvas::OnOpened>(this);
    subscriptions_ += Subscribe<&PromptCanvas::OnClosed>(this);
    subscriptions_ += Subscribe<&PromptCanvas::OnChangedSize>(this);
}

template <class OpenEvent, class CloseEvent>
void PromptCanvas<OpenEvent, CloseEvent>::OnDeactivate() {
    subscriptions_.Clear();
}

template <class OpenEvent, class CloseEvent>
void PromptCanvas<OpenEvent, CloseEvent>::OnFrame() {
    // Runs whether or not the panel is shown, so a prompt that opens is already over the
    // character. The target must be set, as it is dereferenced every frame.
    WorldPrompt::FollowOnGround(transform(), *target);
}

template <class OpenEvent, class CloseEvent>
void PromptCanvas<OpenEvent, CloseEvent>::OnOpened(Object*, const OpenEvent&) { Panel()->SetActive(true); }
template <class OpenEvent, class CloseEvent>
void PromptCanvas<OpenEvent, CloseEvent>::OnClosed(Object*, const CloseEvent&) { Panel()->SetActive(false); }
template <class OpenEvent, class CloseEvent>
void PromptCanvas<OpenEvent, CloseEvent>::OnChangedSize(Object*, const ChangedSizeEvent&) {
    // Growth adds up linearly: from a scale of 1 with a rate of 0.1, three size upgrades give 1.3.
    WorldPrompt::Grow(*Panel(), growthRate);
}

// The member bodies exist only in this file, and the header's extern declarations make other files
// link to these two instantiations. A new event pair needs a line in both places.
template class PromptCanvas<SellCanvasOpenedEvent, SellPanelClosedEvent>;
template class PromptCanvas<UpgradeCanvasOpenedEvent, UpgradeCanvasClosedEvent>;

}  // namespace Vorland::Game
