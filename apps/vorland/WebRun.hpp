// WebRun: the game in the browser page, its frames driven by the page's animation frames.
#pragma once
#ifdef __EMSCRIPTEN__
#include "game/app/GameSession.hpp"

namespace Vorland::Apps {

// Opens the canvas, starts the session and hands the frame loop to the browser; returns at once
// (the page keeps running it). The session must outlive the page: main's frame is never unwound.
int RunWeb(Vorland::Game::GameSession& session, const Vorland::Game::GameOptions& options);

}  // namespace Vorland::Apps
#endif
