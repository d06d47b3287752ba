// Three-component float vector: positions, directions and scales. Y is up, +Z is forward.
#pragma once
#include <cmath>
#include "engine/math/Mathf.hpp"

namespace Vorland::Engine {

// Holds three floats and supplies the arithmetic, products, interpolation and comparisons on them.
// The binary operators and static helpers return new vectors; the compound assignments and the
// writable index change the vector in place. Lengths all derive from sqrMagnitude, and the methods
// that divide by a length deal with the zero or near-zero case first.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor is not tested, which is why normalized and MoveTowards rule out a zero length
    // beforehand.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact component equality (use Approx for tolerance).
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: any index other than 0 and 1 selects z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    // Enough for comparing lengths without a square root: (1, 2, 2) gives 9, where magnitude gives
    // 3.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or zero when the length is at most 1e-5.
    Vector3 normalized() const { float m = magnitude(); return m > Mathf::VectorEpsilon ? *this / m : Vector3{}; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // The order of the operands sets the sign: right cross up gives (0, 0, 1), which is
        // forward, and up cross right gives back.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr float SqrDistance(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    // Values of t outside [0, 1] extrapolate: from 0 to 10 on an axis, 1.5 gives 15.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Returning target itself avoids overshoot and rounding on the last step: from 0 to 10
        // with a maxDelta of 3 the stops are 3, 6, 9 and 10. The test for zero matters when
        // maxDelta is negative, as the division below would then yield NaN.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    // With fmin and fmax, a NaN component on one side yields the other side's number.
    static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 n) {
        float s = n.sqrMagnitude();
        if (s < 1e-12f) return v;
        // Dividing by the squared length means n need not be a unit vector: for v (3, 4, 0) and n
        // (0, 2, 0) the factor is 8 / 4 = 2, leaving (3, 0, 0).
        return v - n * (Dot(v, n) / s);
    }
    // Equality within 1e-5 in distance (squared below 9.9999994e-11).
    static bool Approx(Vector3 a, Vector3 b) { return SqrDistance(a, b) < Mathf::VectorEpsilonSqr; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace Vorland::Engine
