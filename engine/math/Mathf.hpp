// Scalar helpers in 32-bit float arithmetic: clamping, interpolation, angles and the approximate comparison.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Vorland::Engine {

struct Mathf {
    static constexpr float PI = std::numbers::pi_v<float>;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal); the floor of the approximate comparison.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    // The length below which a vector counts as zero (it has no direction), and its square, for
    // comparisons of squared lengths and distances (1e-5 squared in float arithmetic).
    static constexpr float VectorEpsilon = 1e-5f;
    static constexpr float VectorEpsilonSqr = VectorEpsilon * VectorEpsilon;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    // |a - b| < max(1e-6 * max(|a|, |b|), 8 * Epsilon)
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    // Exponential smoothing towards target; smoothTime in seconds, velocity carried by the caller.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * e;
        float result = target + (change + temp) * e;
        return result;
    }
    // Angle wrapped into (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = std::fmod(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        if (d <= -180.0f) d += 360.0f;
        return d;
    }
};

}  // namespace Vorland::Engine
