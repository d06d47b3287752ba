// Saturating: the game's arithmetic on coins, prices, counts and capacities. Designer values are
// bounded at load, but they compound (prices multiply on every purchase, earnings add up over a
// session), so every such sum, product and float-to-integer step stops at the type's limits instead
// of overflowing.
#pragma once
#include <cmath>
#include <limits>
#include <type_traits>

namespace Vorland::Game {

template <class I>
    requires std::is_integral_v<I>
constexpr I SaturatingAdd(I a, I b) {
    I r{};
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

template <class I>
    requires std::is_integral_v<I>
constexpr I SaturatingMul(I a, I b) {
    I r{};
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) != (b < 0) ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

// A float as the integer type, clamped to its range (NaN gives 0).
template <class I, class F>
    requires(std::is_integral_v<I> && std::is_floating_point_v<F>)
constexpr I SaturatingCast(F v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (v <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

}  // namespace Vorland::Game
