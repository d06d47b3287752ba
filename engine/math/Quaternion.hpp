// Unit quaternion rotations (x, y, z, w), angles in degrees; euler order applied as Z, then X, then Y.
#pragma once
#include "engine/math/Mathf.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

// Stores rotations and converts them to and from axis and angle, euler angles and directions. In a
// product the right-hand rotation acts first, which Euler uses to get its order. q and -q are the
// same rotation, so the interpolations flip one input when the dot product is negative, and Angle
// takes its absolute value. The constructor and the product do not normalise, while rotating a
// vector expects unit length.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    constexpr bool operator==(const Quaternion&) const = default;

    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates a vector.
    Vector3 operator*(Vector3 v) const {
        // The product q * v * inverse(q) written as two cross products; it is a pure rotation only
        // for a unit quaternion.
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    constexpr Quaternion conjugate() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        // A quaternion of almost no length holds no rotation; the identity avoids dividing by
        // zero.
        if (m < 1e-12f) return identity();
        return {x / m, y / m, z / m, w / m};
    }
    static Quaternion Inverse(const Quaternion& q) {
        // Dividing by the squared length makes this right for non-unit input too; for a unit
        // quaternion it equals the conjugate.
        float n = Dot(q, q);
        if (n < 1e-20f) return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.normalized();
        // A quaternion holds half the angle: 90 degrees about Y gives (0, 0.707, 0, 0.707).
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation by z degrees about Z, then x about X, then y about Y (all in world axes).
    static Quaternion Euler(float ex, float ey, float ez) {
        // eulerAngles is derived from this exact order, so the two must change together.
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in [0, 360) that give this rotation back through Euler().
    Vector3 eulerAngles() const {
        Quaternion q = normalized();
        // The sine of the X angle for the order that Euler uses.
        float sinx = 2.0f * (q.w * q.x - q.y * q.z);
        float ex, ey, ez;
        // Near X = 90 or -90 degrees, Y and Z turn about the same line and only their combination
        // can be recovered. Z is set to 0 and Y takes the whole turn. The branch also keeps asin
        // away from values that rounding pushed past 1.
        if (std::fabs(sinx) >= 0.99999f) {
            ex = std::copysign(Mathf::PI / 2.0f, sinx);
            ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
            ez = 0.0f;
        } else {
            ex = std::asin(sinx);
            ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
            ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
        }
        auto wrap = [](float r) {
            float d = r * Mathf::Rad2Deg;
            d = std::fmod(d, 360.0f);
            if (d < 0) d += 360.0f;
            // A tiny negative angle plus 360 can round to exactly 360 in float; this brings it
            // back to 0.
            if (d >= 360.0f) d -= 360.0f;
            return d;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }
    // Rotation whose forward (+Z) axis points along forward, with up as close to upwards as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up()) {
        Vector3 f = forward.normalized();
        if (f.sqrMagnitude() == 0.0f) return identity();
        Vector3 r = Vector3::Cross(upwards, f);
        // upwards is parallel to the direction or zero, so it gives no right axis. World up stands
        // in, or world forward when the direction is itself nearly vertical.
        if (r.sqrMagnitude() < 1e-12f) {
            r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
        }
        r = r.normalized();
        Vector3 u = Vector3::Cross(f, r);
        // Columns r, u, f form the rotation matrix.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float tr = m00 + m11 + m22;
        Quaternion q;
        // The branches choose a component that is not small, because s is four times that
        // component and divides the others. No rotation has trace 3, s = 4 and w = 1; a half turn
        // about Y has trace -1 and takes the m11 branch with y = 1.
        if (tr > 0) {
            float s = std::sqrt(tr + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }
    // Shortest-path spherical interpolation, t clamped to [0, 1].
    // At its ends (t <= 0, t >= 1) the clamped slerp returns its input unchanged, not a renormalised copy.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        if (t <= 0.0f) return a;
        if (t >= 1.0f) return b;
        return SlerpUnclamped(a, b, t);
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
        if (t == 0.0f) return a;
        if (t == 1.0f) return b;
        float d = Dot(a, b);
        // A negative dot product means the long way round; negating b keeps its rotation and
        // shortens the path.
        if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // For nearly equal rotations sin(th) approaches 0 and the division below loses precision,
        // so a normalised straight blend is used.
        if (d > 0.9995f) {
            Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
            return r.normalized();
        }
        float th = std::acos(d);
        float s = std::sin(th);
        // th is half the angle between the rotations. At 90 degrees apart th is 45, and t = 0.5
        // weighs both by sin(22.5) / sin(45), about 0.541.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
    }
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
        // Normalising brings the straight blend back to unit length; unlike Slerp, the turning
        // speed is not constant over t.
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
    }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b) {
        // The cap keeps rounding from passing acos a value above 1. Below, angles under about 0.16
        // degrees are reported as 0.
        float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
        return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float a = Angle(from, to);
        // Avoids a division by zero and lands exactly on the target. Otherwise 90 degrees apart
        // with a limit of 30 gives t = 1/3.
        if (a == 0.0f) return to;
        return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / a));
    }
    static Quaternion FromToRotation(Vector3 from, Vector3 to) {
        Vector3 a = from.normalized(), b = to.normalized();
        float d = Vector3::Dot(a, b);
        if (d > 0.999999f) return identity();
        // Opposite directions have no single axis, so one perpendicular to a is taken: from X, or
        // from Y when a lies along X.
        if (d < -0.999999f) {
            Vector3 axis = Vector3::Cross(Vector3::right(), a);
            if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
            return AngleAxis(180.0f, axis);
        }
        Vector3 c = Vector3::Cross(a, b);
        // Adding 1 to the cosine halves the angle once normalised: X to Y gives (0, 0, 1, 1), then
        // (0, 0, 0.707, 0.707), 90 degrees about Z.
        return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
    }
};

}  // namespace Vorland::Engine
