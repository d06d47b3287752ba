// Random: PCG32 (XSH RR) with unbiased bounded draws by multiply-and-reject.
#include "engine/math/Random.hpp"

namespace Vorland::Engine {

namespace {
// Random values all start in NextBits, which advances one shared 64-bit state and scrambles the
// value held before the step. Below reduces those bits to a bounded integer; the Range overloads
// and value build on these. A draw by one caller therefore shifts what the next one receives.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

struct State {
    uint64_t s = 0;
    void Seed(int32_t seed) {
        s = 0;
        Step();
        s += static_cast<uint64_t>(static_cast<uint32_t>(seed));
        Step();
    }
    void Step() { s = s * kMultiplier + kIncrement; }
    State() { Seed(0); }
};

State& Current() {
    static State state;
    return state;
}
}  // namespace

void Random::InitState(int32_t seed) { Current().Seed(seed); }

uint32_t Random::NextBits() {
    State& st = Current();
    const uint64_t old = st.s;
    st.Step();
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::Below(uint32_t bound) {
    if (bound == 0) return 0;
    // Lemire: the high word of bits * bound, rejecting the few low words that would bias it.
    uint64_t m = static_cast<uint64_t>(NextBits()) * bound;
    auto low = static_cast<uint32_t>(m);
    if (low < bound) {
        // Equals 2^32 mod bound: for a bound of 10 it is 6, so low words 0 to 5 are redrawn. It is
        // less than bound, so a low word of at least bound needs no division.
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextBits()) * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting because the span can reach 4294967295.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + Below(span));
}

// 24 bits convert to float exactly, and dividing by 2^24 - 1 makes 1 reachable.
float Random::value() { return static_cast<float>(NextBits() >> 8) / static_cast<float>((1u << 24) - 1u); }

float Random::Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * value(); }

}  // namespace Vorland::Engine
