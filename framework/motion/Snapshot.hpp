// Snapshot: an immutable pose (position, rotation, scale) captured from a transform in chosen spaces,
// compared, interpolated, formatted and written back.
//
// A snapshot does not remember the spaces it was taken in; whoever writes it back must use matching
// spaces. Equality comes in two kinds: Equals is exact (float by float), while == and ApproxEquals
// allow 1e-5 of distance in position and scale and a rotation dot product above 0.999999 (a
// quaternion and its negation, the same orientation, are not approximately equal).
#pragma once
#include <any>
#include <cstdint>
#include <locale>
#include <string>
#include <string_view>
#include "engine/core/Space.hpp"
#include "engine/core/Transform.hpp"

namespace Vorland::Tessel::Common::Snapshotting {

class Snapshot {
public:
    // The identity pose at the origin with unit scale.
    Snapshot() = default;
    Snapshot(Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector3 scale)
        : position_(position), rotation_(rotation), scale_(scale) {}
    Snapshot(const Snapshot& source) = default;
    Snapshot& operator=(const Snapshot&) = default;
    // Reads position, rotation, then scale, each in its space (World scale: the world scale as the
    // engine reports it). A space other than World or Local throws ArgumentOutOfRangeException naming
    // "positionGetSpace", "rotationGetSpace" or "scaleGetSpace", when that part's turn comes.
    Snapshot(const Engine::Transform& transform, Engine::Space positionGetSpace, Engine::Space rotationGetSpace, Engine::Space scaleGetSpace);
    // Position and rotation in getSpace; the scale local when getLocalScale, else in getSpace.
    Snapshot(const Engine::Transform& transform, Engine::Space getSpace, bool getLocalScale);

    Engine::Vector3 Position() const { return position_; }
    Engine::Quaternion Rotation() const { return rotation_; }
    Engine::Vector3 Scale() const { return scale_; }

    // Position and scale move by t clamped to [0, 1]; the rotation by the engine's spherical
    // interpolation (which clamps t itself).
    static Snapshot Lerp(const Snapshot& a, const Snapshot& b, float t);
    Snapshot LerpTowards(const Snapshot& other, float t) const { return Lerp(*this, other, t); }
    Snapshot WithPosition(Engine::Vector3 position) const { return {position, rotation_, scale_}; }
    Snapshot WithRotation(Engine::Quaternion rotation) const { return {position_, rotation, scale_}; }
    Snapshot WithScale(Engine::Vector3 scale) const { return {position_, rotation_, scale}; }

    // Writes the selected parts: position, then rotation, then local scale. A bad space throws when its
    // part's turn comes, after the parts before it have been written.
    void SetTransform(Engine::Transform& transform, Engine::Space setSpace, bool setPosition, bool setRotation, bool setLocalScale) const;
    void SetTransform(Engine::Transform& transform, bool setPosition, Engine::Space positionSetSpace, bool setRotation,
                      Engine::Space rotationSetSpace, bool setLocalScale) const;
    // A space other than World or Local throws ArgumentOutOfRangeException (no parameter name).
    void SetTransformPosition(Engine::Transform& transform, Engine::Space setSpace) const;
    void SetTransformRotation(Engine::Transform& transform, Engine::Space setSpace) const;
    void SetTransformLocalScale(Engine::Transform& transform) const;

    bool ApproxEquals(const Snapshot& other) const;
    // False unless `other` holds a Snapshot (an empty std::any is no object).
    bool ApproxEquals(const std::any& other) const;
    bool Equals(const Snapshot& other) const;
    bool Equals(const std::any& other) const;
    // Consistent with Equals.
    int32_t GetHashCode() const;
    bool operator==(const Snapshot& other) const { return ApproxEquals(other); }
    bool operator!=(const Snapshot& other) const { return !ApproxEquals(other); }

    // "Snapshot[ P: (x, y, z) | R: (x, y, z, w) | S: (x, y, z) ]", every number in `format`: "F<n>"
    // fixed-point, "N<n>" with digit groups, "E<n>" exponent, "G<n>" general (n optional); empty or
    // absent means "F1". Without a locale the text is culture-independent (a full stop as decimal
    // separator); with one, its decimal point and group separator are used. Another format throws
    // ArgumentException.
    std::string ToString() const { return ToString({}); }
    std::string ToString(std::string_view format) const { return ToString(format, std::locale::classic()); }
    std::string ToString(std::string_view format, const std::locale& formatProvider) const;

    Snapshot Clone() const { return *this; }

private:
    Engine::Vector3 position_{};
    Engine::Quaternion rotation_{};
    Engine::Vector3 scale_{1, 1, 1};
};

// Text of one float in a numeric format (the rules of Snapshot::ToString).
std::string FormatNumber(float value, std::string_view format, const std::locale& formatProvider);

}  // namespace Vorland::Tessel::Common::Snapshotting
