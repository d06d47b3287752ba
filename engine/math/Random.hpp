// Random: the engine's one shared source of random numbers (a seeded PCG32 generator).
#pragma once
#include <cstdint>

namespace Vorland::Engine {

// Process-wide and main-thread only. Until InitState is called the state is that of seed 0, so an
// unseeded run is reproducible; a program that wants a new sequence per run seeds it at start-up.
// The same seed gives the same sequence on every platform.
class Random {
public:
    static void InitState(int32_t seed);

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty
    // (maxExclusive <= minInclusive). Any int32 bounds, without overflow or bias.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform float between the two bounds, both included (the order of the bounds does not matter).
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1], both included.
    static float value();

    // Uniform integer in [0, bound); 0 when bound is 0.
    static uint32_t Below(uint32_t bound);
    // The next 32 raw bits.
    static uint32_t NextBits();
};

}  // namespace Vorland::Engine
