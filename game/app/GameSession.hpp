// GameSession: one run of Vorland on the framework's host: the standard run of HostSession plus what
// is this game's own: autoplay, the coins and upgrades of each level, and the coins in the report.
#pragma once
#include <memory>
#include <vector>
#include "framework/host/HostSession.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Game {

class Autoplayer;

using Vorland::Tessel::Common::Host::InputStep;
using Vorland::Tessel::Common::Host::ParseInputScript;

// The standard options plus the game's own.
struct GameOptions : Vorland::Tessel::Common::Host::HostOptions {
    bool autoplay = false;  // the game plays itself through the same inputs a person uses
};

// Vorland to the host: its name, data folder, designer data and the stored values of its progress.
Vorland::Tessel::Common::Host::GameInfo VorlandGameInfo();

struct LevelRecord {
    int index = -1;
    int virtualIndex = -1;
    bool won = false;
    double seconds = 0;
    int coinsEarned = 0;
    int capacity = 0, speed = 0, size = 0;
};

class GameSession final : public Vorland::Tessel::Common::Host::HostSession {
public:
    explicit GameSession(GameOptions options);
    ~GameSession() override;

    const std::vector<LevelRecord>& levels() const { return levels_; }
    const GameOptions& options() const { return options_; }

private:
    void OnPrepare(Vorland::Engine::Runtime& runtime) override;
    void OnStart() override;
    void OnBeforeFrame() override;
    void OnAfterFrame() override;
    void OnLevelLoaded(const Vorland::Tessel::Common::Host::LevelResult& level) override;
    void OnLevelEnded(const Vorland::Tessel::Common::Host::LevelResult& level) override;
    void AddReportFields(nlohmann::json& report) const override;
    void AddPageState(nlohmann::json& state) const override;

    void OnDollarCollected(Vorland::Engine::Object* sender, const DollarCollectedEvent& e);
    void OnChangedCapacity(Vorland::Engine::Object* sender, const ChangedCapacityEvent& e);
    void OnChangedSpeed(Vorland::Engine::Object* sender, const ChangedSpeedEvent& e);
    void OnChangedSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
    void OnEatenFood(Vorland::Engine::Object* sender, const EatenFoodEvent& e);

    GameOptions options_;
    std::unique_ptr<Autoplayer> autoplayer_;
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    std::vector<LevelRecord> levels_;
    bool trace_ = false;
    // The last simulated second that brought progress (a level loaded, food eaten, a coin, a win).
    static constexpr double kStuckSeconds = 120;
    double lastProgress_ = 0;
    bool stuckReported_ = false;
};

}  // namespace Vorland::Game
