// Ease: the named easing functions (a 32-bit enumeration) and their evaluation by switch.
//
// Every function maps progress p in [0, 1] to an eased fraction with f(0) = 0 and f(1) = 1; the back
// and elastic families overshoot in between. Evaluate is inline because the tween step calls it for
// every running tween.
#pragma once
#include <cmath>
#include <cstdint>
#include "engine/core/EnumNames.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Engine {

// Computes eased fractions without any state: Evaluate picks the formula by enumeration value and
// leaves the higher powers and the bounces to the EaseMath helpers. Values count up from 0 without
// gaps and EaseCount is taken from InOutBounce, so that one must stay last. A new ease needs an
// enumerator, an entry in the name list, a string at the same position in EaseName's table and a
// case in the switch; without the case it eases linearly.
enum class Ease : int32_t {
    Linear = 0,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Designer data names an ease by its name ("OutQuad") or its number.
VORLAND_ENUM_NAMES(Ease,
{"Linear", Ease::Linear},
                   {"InSine", Ease::InSine},
                   {"OutSine", Ease::OutSine},
                   {"InOutSine", Ease::InOutSine},
                   {"InQuad", Ease::InQuad},
                   {"OutQuad", Ease::OutQuad},
                   {"InOutQuad", Ease::InOutQuad},
                   {"InCubic", Ease::InCubic},
                   {"OutCubic", Ease::OutCubic},
                   {"InOutCubic", Ease::InOutCubic},
                   {"InQuart", Ease::InQuart},
                   {"OutQuart", Ease::OutQuart},
                   {"InOutQuart", Ease::InOutQuart},
                   {"InQuint", Ease::InQuint},
                   {"OutQuint", Ease::OutQuint},
                   {"InOutQuint", Ease::InOutQuint},
                   {"InExpo", Ease::InExpo},
                   {"OutExpo", Ease::OutExpo},
                   {"InOutExpo", Ease::InOutExpo},
                   {"InCirc", Ease::InCirc},
                   {"OutCirc", Ease::OutCirc},
                   {"InOutCirc", Ease::InOutCirc},
                   {"InBack", Ease::InBack},
                   {"OutBack", Ease::OutBack},
                   {"InOutBack", Ease::InOutBack},
                   {"InElastic", Ease::InElastic},
                   {"OutElastic", Ease::OutElastic},
                   {"InOutElastic", Ease::InOutElastic},
                   {"InBounce", Ease::InBounce},
                   {"OutBounce", Ease::OutBounce},
                   {"InOutBounce", Ease::InOutBounce});

// The number of named eases; every value in [0, EaseCount) is a valid Ease.
inline constexpr int32_t EaseCount = static_cast<int32_t>(Ease::InOutBounce) + 1;

// The display name of an ease ("OutQuad"), or "" for a value outside the enumeration.
const char* EaseName(Ease e);

namespace EaseMath {
// With this value InBack dips to about -0.1, near p = 0.42.
inline constexpr float kBack = 1.70158f;           // overshoot of the back family
// The in-out form halves each side's amplitude; the larger constant brings the overshoot back to
// about 0.1.
inline constexpr float kBackInOut = kBack * 1.525f;
// Radians per unit of 10p, which gives a wave period of 0.3 in p.
inline constexpr float kElastic = 2.0f * Mathf::PI / 3.0f;
// Applied to 20p, which gives a wave period of 0.225 in p.
inline constexpr float kElasticInOut = 2.0f * Mathf::PI / 4.5f;

// Four parabolas that meet at height 1. Because n equals d * d, the first one reaches exactly 1 at
// p = 1/d.
inline float OutBounce(float p) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (p < 1.0f / d) return n * p * p;
    // Shifting p centres the arc on its lowest point, 0.75 here. For p = 0.5 the shifted value is
    // about -0.04545, and the result is 0.015625 + 0.75 = 0.765625.
    if (p < 2.0f / d) { p -= 1.5f / d; return n * p * p + 0.75f; }
    if (p < 2.5f / d) { p -= 2.25f / d; return n * p * p + 0.9375f; }
    p -= 2.625f / d;
    return n * p * p + 0.984375f;
}
// Expects n of at least 1; anything lower returns b unchanged.
inline float Pow(float b, int n) {
    float r = b;
    for (int i = 1; i < n; ++i) r *= b;
    return r;
}
// In-out of the polynomial of degree n.
inline float InOutPow(float p, int n) {
    // The factor 2^(n-1) makes both halves meet at 0.5. For n = 3, p = 0.25 gives 4 * 0.015625 =
    // 0.0625, and p = 0.75 gives 1 - 0.125 * 0.5 = 0.9375.
    return p < 0.5f ? Pow(2.0f, n - 1) * Pow(p, n) : 1.0f - Pow(-2.0f * p + 2.0f, n) * 0.5f;
}
}  // namespace EaseMath

// The eased fraction for progress p (callers pass p in [0, 1]). A value outside the enumeration
// eases linearly.
[[gnu::always_inline]] inline float Evaluate(Ease e, float p) {
    using namespace EaseMath;
    switch (e) {
        case Ease::Linear: return p;
        case Ease::InSine: return 1.0f - std::cos(p * Mathf::PI * 0.5f);
        case Ease::OutSine: return std::sin(p * Mathf::PI * 0.5f);
        case Ease::InOutSine: return -(std::cos(Mathf::PI * p) - 1.0f) * 0.5f;
        case Ease::InQuad: return p * p;
        // The same as 1 - (1 - p)^2, multiplied out.
        case Ease::OutQuad: return p * (2.0f - p);
        case Ease::InOutQuad: return InOutPow(p, 2);
        case Ease::InCubic: return p * p * p;
        case Ease::OutCubic: return 1.0f - Pow(1.0f - p, 3);
        case Ease::InOutCubic: return InOutPow(p, 3);
        case Ease::InQuart: return Pow(p, 4);
        case Ease::OutQuart: return 1.0f - Pow(1.0f - p, 4);
        case Ease::InOutQuart: return InOutPow(p, 4);
        case Ease::InQuint: return Pow(p, 5);
        case Ease::OutQuint: return 1.0f - Pow(1.0f - p, 5);
        case Ease::InOutQuint: return InOutPow(p, 5);
        // At p = 0 the power would still be 2^-10, about 0.001, so the start is pinned to 0. The
        // end needs no such test, as 2^0 is exactly 1.
        case Ease::InExpo: return p <= 0.0f ? 0.0f : std::exp2(10.0f * p - 10.0f);
        case Ease::OutExpo: return p >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * p);
        case Ease::InOutExpo:
            if (p <= 0.0f) return 0.0f;
            if (p >= 1.0f) return 1.0f;
            return p < 0.5f ? std::exp2(20.0f * p - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * p + 10.0f)) * 0.5f;
        // fmax keeps the root's argument from going negative when p lies slightly outside the
        // range, which would give NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - p * p));
        case Ease::OutCirc: return std::sqrt(std::fmax(0.0f, 1.0f - (p - 1.0f) * (p - 1.0f)));
        case Ease::InOutCirc:
            return p < 0.5f ? (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * p * p))) * 0.5f
                            : (std::sqrt(std::fmax(0.0f, 1.0f - Pow(-2.0f * p + 2.0f, 2))) + 1.0f) * 0.5f;
        case Ease::InBack: return (kBack + 1.0f) * p * p * p - kBack * p * p;
        case Ease::OutBack: {
            // q runs from -1 to 0, which makes this the mirror image 1 - InBack(1 - p).
            float q = p - 1.0f;
            return 1.0f + (kBack + 1.0f) * q * q * q + kBack * q * q;
        }
        case Ease::InOutBack: {
            constexpr float c = kBackInOut;
            if (p < 0.5f) return (4.0f * p * p * ((c + 1.0f) * 2.0f * p - c)) * 0.5f;
            // q runs from -1 to 0 over the second half. At p = 0.5 both branches give 0.5 whatever
            // c is, so the curve has no jump.
            float q = 2.0f * p - 2.0f;
            return (q * q * ((c + 1.0f) * q + c) + 2.0f) * 0.5f;
        }
        case Ease::InElastic:
            // Without this test the formula would start at about -0.0005 instead of 0.
            if (p <= 0.0f) return 0.0f;
            if (p >= 1.0f) return 1.0f;
            return -std::exp2(10.0f * p - 10.0f) * std::sin((10.0f * p - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (p <= 0.0f) return 0.0f;
            // The decaying wave has not died out at p = 1 and would leave about 1.0005, so the end
            // is pinned.
            if (p >= 1.0f) return 1.0f;
            return std::exp2(-10.0f * p) * std::sin((10.0f * p - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            if (p <= 0.0f) return 0.0f;
            if (p >= 1.0f) return 1.0f;
            // At p = 0.5 the power is 1 and the sine is -1, so both branches give 0.5.
            return p < 0.5f ? -(std::exp2(20.0f * p - 10.0f) * std::sin((20.0f * p - 11.125f) * kElasticInOut)) * 0.5f
                            : (std::exp2(-20.0f * p + 10.0f) * std::sin((20.0f * p - 11.125f) * kElasticInOut)) * 0.5f + 1.0f;
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - p);
        case Ease::OutBounce: return OutBounce(p);
        case Ease::InOutBounce:
            // Each half plays a full bounce at half height. For p = 0.25 this is (1 -
            // OutBounce(0.5)) * 0.5 = (1 - 0.765625) * 0.5 = 0.1171875.
            return p < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * p)) * 0.5f : (1.0f + OutBounce(2.0f * p - 1.0f)) * 0.5f;
    }
    return p;
}

}  // namespace Vorland::Engine
