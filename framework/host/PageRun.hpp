// PageRun: a game in the browser page, its frames driven by the page's animation frames.
#pragma once
#ifdef __EMSCRIPTEN__
#include <memory>
#include "framework/host/GameHost.hpp"

namespace Vorland::Tessel::Common::Host {

// Opens the canvas, starts the session and hands the frame loop to the browser; returns at once
// (the page keeps running it, and keeps the session for as long as the page lives).
int RunInPage(std::unique_ptr<HostSession> session, const Presentation& presentation);

}  // namespace Vorland::Tessel::Common::Host
#endif
