// Snapshot: capture, interpolation, writing back, equality, hash and text.
#include "framework/motion/Snapshot.hpp"
#include <cmath>
#include <limits>
#include <string>
#include <fmt/format.h>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Portable.hpp"
#include "framework/motion/SpaceCheck.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

using namespace Engine;

// Captures a pose from a transform, blends two poses, writes one back, and compares, hashes and
// prints them. Reading and writing pick the world or local accessor by a Space switch whose
// default branch throws. Exact equality and the hash treat floats by matching rules, so a change
// to one needs a matching change to the other; approximate equality stands apart and has no hash.
// Text runs from ToString through FormatNumber, which formats in the C locale first and then
// adjusts exponent and separators.
Snapshot::Snapshot(const Transform& transform, Space positionGetSpace, Space rotationGetSpace, Space scaleGetSpace) {
    switch (positionGetSpace) {
        case Space::Local: position_ = transform.localPosition(); break;
        case Space::World: position_ = transform.position(); break;
        default: throw BadSpace("positionGetSpace", positionGetSpace);
    }
    switch (rotationGetSpace) {
        case Space::Local: rotation_ = transform.localRotation(); break;
        case Space::World: rotation_ = transform.rotation(); break;
        default: throw BadSpace("rotationGetSpace", rotationGetSpace);
    }
    switch (scaleGetSpace) {
        case Space::Local: scale_ = transform.localScale(); break;
        case Space::World: scale_ = transform.lossyScale(); break;
        default: throw BadSpace("scaleGetSpace", scaleGetSpace);
    }
}

// Delegates to the three-space constructor, so a bad getSpace is reported as "positionGetSpace".
Snapshot::Snapshot(const Transform& transform, Space getSpace, bool getLocalScale)
    : Snapshot(transform, getSpace, getSpace, getLocalScale ? Space::Local : getSpace) {}

Snapshot Snapshot::Lerp(const Snapshot& a, const Snapshot& b, float t) {
    const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // The ends give their snapshot's values exactly (a + (b - a) * 1 can differ from b in its last bit).
    auto lerp = [c](Vector3 x, Vector3 y) {
        if (c <= 0.0f) return x;
        if (c >= 1.0f) return y;
        // For example, x from 2 to 6 at 0.25 gives 2 + 4 * 0.25 = 3.
        return Vector3{x.x + (y.x - x.x) * c, x.y + (y.y - x.y) * c, x.z + (y.z - x.z) * c};
    };
    return {lerp(a.position_, b.position_), Quaternion::Slerp(a.rotation_, b.rotation_, t), lerp(a.scale_, b.scale_)};
}

void Snapshot::SetTransform(Transform& transform, Space setSpace, bool setPosition, bool setRotation, bool setLocalScale) const {
    SetTransform(transform, setPosition, setSpace, setRotation, setSpace, setLocalScale);
}

void Snapshot::SetTransform(Transform& transform, bool setPosition, Space positionSetSpace, bool setRotation, Space rotationSetSpace,
                            bool setLocalScale) const {
    if (setPosition) SetTransformPosition(transform, positionSetSpace);
    if (setRotation) SetTransformRotation(transform, rotationSetSpace);
    if (setLocalScale) SetTransformLocalScale(transform);
}

void Snapshot::SetTransformPosition(Transform& transform, Space setSpace) const {
    switch (setSpace) {
        case Space::World: transform.setPosition(position_); break;
        case Space::Local: transform.setLocalPosition(position_); break;
        default: throw BadSpace("", setSpace, false);
    }
}

void Snapshot::SetTransformRotation(Transform& transform, Space setSpace) const {
    switch (setSpace) {
        case Space::World: transform.setRotation(rotation_); break;
        case Space::Local: transform.setLocalRotation(rotation_); break;
        default: throw BadSpace("", setSpace, false);
    }
}

// Scale is written as local whatever space it was read in: a World capture holds lossyScale, so
// under a scaled parent writing it back can change the object's world size.
void Snapshot::SetTransformLocalScale(Transform& transform) const { transform.setLocalScale(scale_); }

namespace {
// Compared with squared distances, which saves the square root.
constexpr float kSqrEpsilon = Engine::Mathf::VectorEpsilonSqr;
constexpr float kDotThreshold = 0.999999f;

float SqrDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Value equality in which NaN equals NaN (and +0 equals -0).
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Floats that compare equal must hash alike though their bits differ: both zeros give 0, and every
// NaN payload gives the bits of +infinity. Sharing that value with infinity is only a collision.
int32_t FloatHash(float f) {
    if (f == 0.0f) return 0;  // +0 and -0
    if (std::isnan(f)) return Vorland::Portable::BitCast<int32_t>(std::numeric_limits<float>::infinity());
    return Vorland::Portable::BitCast<int32_t>(f);
}
// Shl and Mul work on unsigned values so that overflow wraps modulo 2^32; signed overflow in a
// multiplication would be undefined.
int32_t Shl(int32_t v, int n) { return static_cast<int32_t>(static_cast<uint32_t>(v) << n); }
int32_t Sar(int32_t v, int n) { return v >> n; }  // arithmetic in C++20
int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// The differing shifts make the hash depend on component order: (1, 0, 0) gives 0x3F800000, but
// (0, 1, 0) gives 0xFE000000.
int32_t VectorHash(Vector3 v) { return FloatHash(v.x) ^ Shl(FloatHash(v.y), 2) ^ Sar(FloatHash(v.z), 2); }
int32_t QuaternionHash(Quaternion q) {
    return FloatHash(q.x) ^ Shl(FloatHash(q.y), 2) ^ Sar(FloatHash(q.z), 2) ^ Sar(FloatHash(q.w), 1);
}
}  // namespace

bool Snapshot::ApproxEquals(const Snapshot& other) const {
    // Written as a negated "less than" so that a NaN distance also returns false; "greater or
    // equal" would let it through. The rotation test below does the same.
    if (!(SqrDistance(position_, other.position_) < kSqrEpsilon)) return false;
    const Quaternion& a = rotation_;
    const Quaternion& b = other.rotation_;
    if (!(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w > kDotThreshold)) return false;
    return SqrDistance(scale_, other.scale_) < kSqrEpsilon;
}

bool Snapshot::ApproxEquals(const std::any& other) const {
    // The pointer form of any_cast yields null for an empty or differently typed value instead of
    // throwing.
    const auto* s = std::any_cast<Snapshot>(&other);
    return s && ApproxEquals(*s);
}

bool Snapshot::Equals(const Snapshot& o) const {
    // A NaN in position or scale makes a snapshot unequal even to itself, while NaNs in the same
    // rotation component match.
    return position_.x == o.position_.x && position_.y == o.position_.y && position_.z == o.position_.z &&
           SameValue(rotation_.x, o.rotation_.x) && SameValue(rotation_.y, o.rotation_.y) && SameValue(rotation_.z, o.rotation_.z) &&
           SameValue(rotation_.w, o.rotation_.w) && scale_.x == o.scale_.x && scale_.y == o.scale_.y && scale_.z == o.scale_.z;
}

bool Snapshot::Equals(const std::any& other) const {
    const auto* s = std::any_cast<Snapshot>(&other);
    return s && Equals(*s);
}

int32_t Snapshot::GetHashCode() const {
    return Mul(Mul(VectorHash(position_), 397) ^ QuaternionHash(rotation_), 397) ^ VectorHash(scale_);
}

namespace {
struct NumberFormat {
    char kind = 'F';
    int digits = -1;  // -1: the kind's default
};

// Splits a format into an upper-case kind and a precision: "n3" becomes N with 3 digits. Empty
// text means one digit, but a bare "F" leaves -1 and so gets two digits in FormatNumber.
NumberFormat ParseFormat(std::string_view format) {
    if (format.empty()) return {'F', 1};
    NumberFormat f;
    char k = format[0];
    if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
    if (k != 'F' && k != 'N' && k != 'E' && k != 'G') throw ArgumentException("Format specifier was invalid: \"" + std::string(format) + "\".");
    f.kind = k;
    if (format.size() > 1) {
        // At most two digits follow the letter, so the precision stays within 0 to 99 and n cannot
        // overflow.
        if (format.size() > 3) throw ArgumentException("Format specifier was invalid: \"" + std::string(format) + "\".");
        int n = 0;
        for (char ch : format.substr(1)) {
            if (ch < '0' || ch > '9') throw ArgumentException("Format specifier was invalid: \"" + std::string(format) + "\".");
            n = n * 10 + (ch - '0');
        }
        f.digits = n;
    }
    return f;
}

// Puts the locale's decimal point and, for the number kind, its digit groups into a C-locale text.
std::string Localise(std::string text, bool group, const std::locale& loc) {
    const auto& np = std::use_facet<std::numpunct<char>>(loc);
    size_t dot = text.find('.');
    if (dot != std::string::npos) text[dot] = np.decimal_point();
    if (group) {
        size_t start = text[0] == '-' ? 1 : 0;
        size_t end = dot == std::string::npos ? text.size() : dot;
        std::string sep(1, np.thousands_sep());
        // Goes from right to left so that an insertion never shifts a position still to be
        // visited. "-1234567.00" has start 1 and end 8: separators go in at 5 and then 2, giving
        // "-1,234,567.00", and the loop stops as 2 is not above 4. Groups are always three digits,
        // whatever grouping the locale has.
        for (size_t i = end; i > start + 3;) {
            i -= 3;
            text.insert(i, sep);
        }
    }
    return text;
}

// Exponent with a sign and at least `minDigits` digits: "1.5e+03" -> "1.5E+003".
std::string FixExponent(std::string text, char e, size_t minDigits) {
    size_t p = text.find_first_of("eE");
    // General-format numbers often have no exponent and pass through unchanged.
    if (p == std::string::npos) return text;
    std::string mant = text.substr(0, p);
    char sign = text[p + 1] == '-' ? '-' : '+';
    size_t digitsAt = (text[p + 1] == '+' || text[p + 1] == '-') ? p + 2 : p + 1;
    std::string digits = text.substr(digitsAt);
    while (digits.size() < minDigits) digits.insert(0, "0");
    return mant + e + sign + digits;
}
}  // namespace

std::string FormatNumber(float value, std::string_view format, const std::locale& loc) {
    // Parsed before the NaN and infinity checks, so a bad format throws for those values too.
    const NumberFormat f = ParseFormat(format);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const double v = value;
    switch (f.kind) {
        case 'F': return Localise(fmt::format("{:.{}f}", v, f.digits < 0 ? 2 : f.digits), false, loc);
        case 'N': return Localise(fmt::format("{:.{}f}", v, f.digits < 0 ? 2 : f.digits), true, loc);
        case 'E': return Localise(FixExponent(fmt::format("{:.{}e}", v, f.digits < 0 ? 6 : f.digits), 'E', 3), false, loc);
        default: {
            // Formats the float itself, not the widened double: 0.1f prints as "0.1", where the
            // double would show 0.10000000149011612. "G0" takes this path as well.
            std::string s = f.digits <= 0 ? fmt::format("{}", value) : fmt::format("{:.{}g}", v, f.digits);
            return Localise(FixExponent(s, 'E', 2), false, loc);
        }
    }
}

std::string Snapshot::ToString(std::string_view format, const std::locale& loc) const {
    if (format.empty()) format = "F1";
    auto n = [&](float x) { return FormatNumber(x, format, loc); };
    // The default pose prints as "Snapshot[ P: (0.0, 0.0, 0.0) | R: (0.0, 0.0, 0.0, 1.0) | S:
    // (1.0, 1.0, 1.0) ]".
    return "Snapshot[ P: (" + n(position_.x) + ", " + n(position_.y) + ", " + n(position_.z) + ") | R: (" + n(rotation_.x) + ", " +
           n(rotation_.y) + ", " + n(rotation_.z) + ", " + n(rotation_.w) + ") | S: (" + n(scale_.x) + ", " + n(scale_.y) + ", " +
           n(scale_.z) + ") ]";
}

}  // namespace Vorland::Tessel::Common::Snapshotting
