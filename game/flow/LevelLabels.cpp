// Level labels: both read the active loader and database through the level service locator; while
// no loader or database is registered they leave their text as the designer wrote it.
#include "game/flow/LevelLabels.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/levels/ILevelDatabase.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;

// The two labels pull their values from the loader instead of waiting for an event. The number is
// polled every frame but written only on a change, while the title is chosen once per activation.
VORLAND_REGISTER_TYPE(RegisterType<LevelNumberLabel>("Vorland.Game.LevelNumberLabel")
                          .Field("levelText", &LevelNumberLabel::levelText)
                          .Field("prefix", &LevelNumberLabel::prefix));
VORLAND_REGISTER_TYPE(RegisterType<LevelCompleteTitle>("Vorland.Game.LevelCompleteTitle")
                          .Field("title", &LevelCompleteTitle::title)
                          .Field("levelCompleteText", &LevelCompleteTitle::levelCompleteText)
                          .Field("allClearedText", &LevelCompleteTitle::allClearedText));

namespace {
// Looked up at each call and not kept, so a loader registered later is still found.
LM::Loaders::ILevelLoader* Loader() {
    return LM::LevelServiceLocator::Instance().TryActiveLoader();
}
}  // namespace

void LevelNumberLabel::OnFrame() {
    auto* loader = Loader();
    if (!loader || !levelText || !loader->HasFirstLevelOfTheSessionLoaded()) return;
    const int number = DisplayNumber(loader->VirtualCurrentLevelIndex());
    // shown_ starts at -1 and DisplayNumber gives at least 1, so the first number is always
    // written.
    if (number == shown_) return;
    shown_ = number;
    levelText->text = prefix + std::to_string(number);
}

void LevelCompleteTitle::OnActivate() {
    auto* loader = Loader();
    auto* database = LM::LevelServiceLocator::Instance().TryActiveDatabase();
    if (!loader || !database || !title) return;
    // This takes the database index, not the running count: with 20 levels, index 19 gives the
    // all-cleared title each time that level is won.
    title->text = IsLastLevel(loader->CurrentLevelIndex(), database->LevelCount()) ? allClearedText : levelCompleteText;
}

}  // namespace Vorland::Game
