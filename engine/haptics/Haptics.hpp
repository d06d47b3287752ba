// Haptics: a short vibration of the device, where the platform has one (phones in a browser);
// elsewhere the call does nothing. Requests are counted on every platform, so a headless run
// can see that the game asked for them.
#pragma once
#include <cstdint>

namespace Vorland::Engine {

class Haptics {
public:
    // Vibrates for `milliseconds` (clamped to 1..1000; a request of 0 or less does nothing).
    static void Vibrate(int milliseconds);
    static uint64_t requests();
};

}  // namespace Vorland::Engine
