// Haptics: the browser's vibration call on the web build; a counter elsewhere.
#include "engine/haptics/Haptics.hpp"
#include <algorithm>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Vorland::Engine {

namespace {
uint64_t g_requests = 0;
}

#ifdef __EMSCRIPTEN__
// Browsers without the call (desktop Safari, Firefox on desktop) simply have no vibration.
EM_JS(void, vorland_vibrate, (int ms), {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') {
        try { navigator.vibrate(ms); } catch (e) {}
    }
});
#endif

void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    ++g_requests;
#ifdef __EMSCRIPTEN__
    vorland_vibrate(std::min(milliseconds, 1000));
#endif
}

uint64_t Haptics::requests() { return g_requests; }

}  // namespace Vorland::Engine
