// vorland: the game program (a window by default; --headless for a windowless run on a virtual
// clock). The framework's host runs it; the game adds autoplay and its own session.
#include <memory>
#include "framework/host/GameHost.hpp"
#include "game/app/GameSession.hpp"
#ifndef __EMSCRIPTEN__
#include "game/autoplay/LevelCheck.hpp"
#endif

namespace Host = Vorland::Tessel::Common::Host;

int main(int argc, char** argv) {
    bool autoplay = false;
    Host::GameHooks hooks;
    hooks.flags.push_back({"--autoplay", "The game plays itself through the same inputs a person uses", &autoplay});
#ifndef __EMSCRIPTEN__
    // --check-data is a command-line tool: the page leaves the level check out.
    hooks.checkData = [](Vorland::Engine::AssetDatabase& db) { return Vorland::Game::CheckLevelsCanBeWon(db); };
#endif
    hooks.makeSession = [&](const Host::HostOptions& standard, const Host::GameInfo&) -> std::unique_ptr<Host::HostSession> {
        Vorland::Game::GameOptions o;
        static_cast<Host::HostOptions&>(o) = standard;
        o.autoplay = autoplay;
        return std::make_unique<Vorland::Game::GameSession>(o);
    };
    return Host::RunGame(argc, argv, Vorland::Game::VorlandGameInfo(), hooks);
}
