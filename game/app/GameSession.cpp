// GameSession: Vorland's parts of a run: autoplay, per-level coins and upgrades, coins in the report.
#include "game/app/GameSession.hpp"
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include "engine/app/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Screen.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "engine/app/Log.hpp"
#include "game/autoplay/Autoplayer.hpp"
#include "game/core/Saturating.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/player/Player.hpp"
#include "game/settings/PauseMenu.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace Host = Vorland::Tessel::Common::Host;

// Supplies the game's own part of a run on top of a host session: its name and data locations, an
// optional autoplayer ticked before each frame, and one record per loaded level. Loading a level
// appends a record, the event handlers add coins and upgrades to the last one, and ending the
// level fills in its outcome. The report then matches the records to its own level list by
// position. Events that arrive before the first record exists are dropped.
Host::GameInfo VorlandGameInfo() {
    Host::GameInfo g;
    g.name = "vorland";
    g.description = "Vorland: eat, grow fat, sell for coins, buy upgrades, and clear every level of its food.";
    g.dataFolder = "vorland";
    g.assetsRoot = VORLAND_ASSETS_DIR;
    // The level progress keeps the framework's own keys: every store written so far holds them.
    g.progressKeys = {PlayerPrefsEntries::Coin().Key()};
    g.sceneExample = "Scenes/Level3";
    return g;
}

// The base is initialised before options_, so HostSession receives the options while they are
// still intact and the move comes last.
GameSession::GameSession(GameOptions options) : HostSession(options, VorlandGameInfo()), options_(std::move(options)) {}

// Defined here because the header only forward-declares Autoplayer, and unique_ptr needs the
// complete type to delete it.
GameSession::~GameSession() = default;

void GameSession::OnPrepare(Runtime& runtime) {
    // Without autoplay the pointer stays null, which turns off both the tick and the trace.
    if (options_.autoplay) autoplayer_ = std::make_unique<Autoplayer>(runtime);
    // VORLAND_AUTOPLAY_TRACE=1 prints the autoplayer's state twice a second, for looking into a level.
    trace_ = autoplayer_ && std::getenv("VORLAND_AUTOPLAY_TRACE") != nullptr;
}

void GameSession::OnStart() {
    subscriptions_ += EB::EventBus<DollarCollectedEvent>::Subscribe({this, &GameSession::OnDollarCollected});
    subscriptions_ += EB::EventBus<ChangedCapacityEvent>::Subscribe({this, &GameSession::OnChangedCapacity});
    subscriptions_ += EB::EventBus<ChangedSpeedEvent>::Subscribe({this, &GameSession::OnChangedSpeed});
    subscriptions_ += EB::EventBus<ChangedSizeEvent>::Subscribe({this, &GameSession::OnChangedSize});
    subscriptions_ += EB::EventBus<EatenFoodEvent>::Subscribe({this, &GameSession::OnEatenFood});
    PauseMenu::Create();
}

void GameSession::OnBeforeFrame() {
    if (autoplayer_) autoplayer_->Tick();
}

void GameSession::OnAfterFrame() {
    if (trace_ && frames() % 30 == 0) std::fprintf(stderr, "[trace] t=%.1f %s\n", simulatedSeconds(), autoplayer_->Describe().c_str());
    // A headless autoplay that gets nowhere would run to its --seconds or forever: it ends with the
    // place it is stuck at, so that a --levels run always ends (a headless run stops at its first error).
    if (autoplayer_ && options_.headless && !stuckReported_ && simulatedSeconds() - lastProgress_ >= kStuckSeconds) {
        stuckReported_ = true;
        const int level = levels_.empty() ? 0 : levels_.back().index + 1;
        Vorland::Engine::Log::Error("Autoplay: no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) +
                                    " simulated seconds (no food eaten, no coin, no win) on level " + std::to_string(level) + "; stuck at: " +
                                    autoplayer_->Describe());
    }
}

void GameSession::OnEatenFood(Object*, const EatenFoodEvent&) { lastProgress_ = simulatedSeconds(); }

void GameSession::OnLevelLoaded(const Host::LevelResult& level) {
    lastProgress_ = simulatedSeconds();
    LevelRecord r;
    r.index = level.index;
    r.virtualIndex = level.virtualIndex;
    levels_.push_back(r);
}

void GameSession::OnLevelEnded(const Host::LevelResult& level) {
    lastProgress_ = simulatedSeconds();
    if (levels_.empty()) return;
    LevelRecord& r = levels_.back();
    r.won = level.won;
    r.seconds = level.seconds;
    if (r.won && options_.reportWins) {
        std::printf("Level %d (virtual %d) won in %.1f s: %d coins earned, upgrades capacity %d, speed %d, size %d\n", r.index + 1,
                    r.virtualIndex + 1, r.seconds, r.coinsEarned, r.capacity, r.speed, r.size);
        std::fflush(stdout);
    }
}

void GameSession::OnDollarCollected(Object*, const DollarCollectedEvent& e) {
    lastProgress_ = simulatedSeconds();
    if (!levels_.empty()) levels_.back().coinsEarned = SaturatingAdd(levels_.back().coinsEarned, e.DollarPrice);
}
void GameSession::OnChangedCapacity(Object*, const ChangedCapacityEvent&) {
    if (!levels_.empty()) ++levels_.back().capacity;
}
void GameSession::OnChangedSpeed(Object*, const ChangedSpeedEvent&) {
    if (!levels_.empty()) ++levels_.back().speed;
}
void GameSession::OnChangedSize(Object*, const ChangedSizeEvent&) {
    if (!levels_.empty()) ++levels_.back().size;
}

void GameSession::AddReportFields(nlohmann::json& report) const {
    // If the report has no levels yet, this adds a null entry whose size is 0, and the loop does
    // not run.
    nlohmann::json& levels = report["levels"];
    for (size_t i = 0; i < levels.size() && i < levels_.size(); ++i) {
        const LevelRecord& r = levels_[i];
        levels[i]["coinsEarned"] = r.coinsEarned;
        levels[i]["upgrades"] = {{"capacity", r.capacity}, {"speed", r.speed}, {"size", r.size}};
    }
    // The balance as stored; none when the store could not be read (no made-up zero).
    const nlohmann::json& prefs = report["prefs"];
    const std::string coin = PlayerPrefsEntries::Coin().Key();
    // The order of tests matters: the const operator[] must not be given a missing key, so
    // contains comes first. A stored value that is not a number also gives null.
    report["coins"] = prefs.is_object() && prefs.contains(coin) && prefs[coin].is_number() ? prefs[coin] : nlohmann::json(nullptr);
}

void GameSession::AddPageState(nlohmann::json& state) const {
    nlohmann::json position = nullptr;
    if (Runtime* rt = liveRuntime()) {
        if (auto* p = rt->Service<SceneManager>().FindObjectOfType<Player>()) {
            const Vector3 at = p->transform().position();
            position = {at.x, at.y, at.z};
        }
    }
    state["player"] = {{"position", position}};
    // The logical screen the game lays out on, the pause, and the game clock (which a hidden page
    // must not advance).
    const PauseMenu* pause = PauseMenu::Current();
    state["paused"] = pause && pause->paused();
    if (Runtime* rt = liveRuntime()) {
        const Rect safe = Screen::safeArea();
        state["screen"] = {{"width", rt->screenWidth}, {"height", rt->screenHeight}, {"touch", rt->touchScreen},
                           {"safeArea", {safe.x, safe.y, safe.width, safe.height}}};
        state["gameTime"] = rt->time().time;
        state["frameNeed"] = std::string(EnumToName(rt->frameNeed).value_or("?"));
    }
}

}  // namespace Vorland::Game
