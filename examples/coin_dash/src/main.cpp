// Coin Dash's program: the framework's host runs it (the standard options, the store in the game's
// own data folder, boot, the first scene, headless and windowed runs, screenshots and the report);
// the game adds its autopilot and a line for each level won.
//   coin_dash [--headless] [--autoplay] [--levels N] [--seconds S] [--data-dir DIR | --memory-store]
//             [--screenshot FILE --at S] [--report FILE] ... (coin_dash --help lists them all)
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include "CoinDash.hpp"
#include "framework/host/GameHost.hpp"

namespace Host = Vorland::Tessel::Common::Host;

namespace {

// Coin Dash's part of a run: a line for each level won, with the stored total.
class DashSession final : public Host::HostSession {
public:
    using HostSession::HostSession;

private:
    void OnLevelEnded(const Host::LevelResult& level) override {
        if (!level.won || !hostOptions().reportWins) return;
        std::printf("level %d won in %.1f s (total %d)\n", level.index + 1, level.seconds, CoinDash::CoinCounter::TotalCoins().Value());
        std::fflush(stdout);
    }
    // The stored total beside the standard fields (none when the store could not be read).
    void AddReportFields(nlohmann::json& report) const override {
        const nlohmann::json& prefs = report["prefs"];
        const std::string key = CoinDash::CoinCounter::TotalCoins().Key();
        report["totalCoins"] = prefs.is_object() && prefs.contains(key) ? prefs[key] : nlohmann::json(nullptr);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Host::GameInfo game;
    game.name = "coin_dash";
    game.description = "Coin Dash: roll over every coin of the level; arrow keys or WASD steer.";
    game.dataFolder = "coin_dash";         // its own store: $XDG_DATA_HOME/coin_dash/prefs.sqlite3
    game.assetsRoot = COIN_DASH_ASSETS;    // the program owns its designer data
    game.progressKeyPrefix = "CoinDash__";  // the framework's level progress, under this game's own keys
    game.progressKeys = {CoinDash::CoinCounter::TotalCoins().Key()};
    game.sceneExample = "Scenes/Dash2";

    Host::GameHooks hooks;
    hooks.addOptions = [](CLI::App& app) {
        app.add_flag("--autoplay", CoinDash::DashPlayer::autopilot, "The sphere heads for the nearest coin by itself");
    };
    hooks.makeSession = [](const Host::HostOptions& o, const Host::GameInfo& g) { return std::make_unique<DashSession>(o, g); };
    return Host::RunGame(argc, argv, game, hooks);
}
