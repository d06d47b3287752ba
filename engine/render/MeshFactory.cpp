// MeshFactory: boxes, surfaces of revolution and the character body with its two blend shapes.
#include "engine/render/MeshFactory.hpp"
#include <cmath>
#include "engine/core/Exceptions.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/scene3d/MeshKinds.hpp"

namespace Vorland::Engine {

namespace {

// A point of a profile revolved about Y: radius, height and the outward normal in (radial, y).
struct ProfilePoint {
    float r, y, nr, ny;
};

// Revolves the profile (bottom to top) about Y. Consecutive points are joined by a band of quads;
// repeat a point with another normal for a hard edge. A welded revolution shares the seam's
// vertices, so normals smoothed later have no crease there.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments, bool welded = false) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const uint32_t ring = static_cast<uint32_t>(welded ? segments : segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s < static_cast<int>(ring); ++s) {
            float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float sa = std::sin(a), ca = std::cos(a);
            m.vertices.push_back({{p.r * sa, p.y, p.r * ca}, Vector3{p.nr * sa, p.ny, p.nr * ca}.normalized(), {1, 1, 1}, 0});
        }
    }
    for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
        if (profile[i].r == profile[i + 1].r && profile[i].y == profile[i + 1].y) continue;  // a hard edge
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t next = (s + 1) % ring;
            uint32_t p00 = base + i * ring + s, p01 = base + i * ring + next, p10 = p00 + ring, p11 = p01 + ring;
            m.indices.insert(m.indices.end(), {p00, p01, p10, p01, p11, p10});
        }
    }
}

// Quarter-circle profile of a cap of radius r centred at height cy, from angle a0 to a1 (radians,
// 0 at the equator, +pi/2 at the top).
void AddArc(std::vector<ProfilePoint>& out, float r, float cy, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({r * std::cos(a), cy + r * std::sin(a), std::cos(a), std::sin(a)});
    }
}

MeshData Finish(MeshData m) {
    m.ComputeBounds();
    return m;
}

}  // namespace

MeshData MeshFactory::Create(const std::string& kind, bool coarse) {
    if (kind == MeshKinds::Box) return Box();
    if (kind == MeshKinds::Sphere) return coarse ? Sphere(10, 6) : Sphere();
    if (kind == MeshKinds::Capsule) return coarse ? Capsule(10, 3) : Capsule();
    if (kind == MeshKinds::Cylinder) return coarse ? Cylinder(10) : Cylinder();
    if (kind == MeshKinds::Plane) return Plane();
    if (kind == MeshKinds::Cone) return coarse ? Cone(10) : Cone();
    if (kind == MeshKinds::Ring) return coarse ? Ring(16) : Ring();
    if (kind == MeshKinds::Character) return Character();
    if (IsFood(kind)) return Food(kind, coarse);
    throw ArgumentException("Unknown mesh kind '" + kind + "' (known: " + MeshKinds::KnownList() + ").");
}

MeshData MeshFactory::Box() {
    MeshData m;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[a] * sign;
            // u x v = n
            Vector3 u = axes[(a + 1) % 3] * sign, v = axes[(a + 2) % 3];
            Vector3 c = n * 0.5f;
            uint32_t b = static_cast<uint32_t>(m.vertices.size());
            m.vertices.push_back({c - u * 0.5f - v * 0.5f, n, {1, 1, 1}});
            m.vertices.push_back({c + u * 0.5f - v * 0.5f, n, {1, 1, 1}});
            m.vertices.push_back({c + u * 0.5f + v * 0.5f, n, {1, 1, 1}});
            m.vertices.push_back({c - u * 0.5f + v * 0.5f, n, {1, 1, 1}});
            m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b + 1, b + 2, b + 3});
        }
    }
    return Finish(std::move(m));
}

MeshData MeshFactory::Sphere(int segments, int rings) {
    MeshData m;
    std::vector<ProfilePoint> p;
    AddArc(p, 0.5f, 0.0f, -Mathf::PI / 2, Mathf::PI / 2, rings);
    Revolve(m, p, segments);
    return Finish(std::move(m));
}

MeshData MeshFactory::Capsule(int segments, int capRings) {
    MeshData m;
    std::vector<ProfilePoint> p;
    AddArc(p, 0.5f, -0.5f, -Mathf::PI / 2, 0.0f, capRings);
    AddArc(p, 0.5f, 0.5f, 0.0f, Mathf::PI / 2, capRings);
    Revolve(m, p, segments);
    return Finish(std::move(m));
}

MeshData MeshFactory::Cylinder(int segments) {
    MeshData m;
    Revolve(m, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}, {0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}, {0.5f, 1, 0, 1}, {0, 1, 0, 1}}, segments);
    return Finish(std::move(m));
}

MeshData MeshFactory::Ring(int segments) {
    MeshData m;
    // Around the band's cross-section as the cylinder goes: out along the bottom, up the outside,
    // in along the top, down the inside.
    constexpr float in = 0.42f, out = 0.5f;
    Revolve(m, {{in, -0.5f, 0, -1}, {out, -0.5f, 0, -1}, {out, -0.5f, 1, 0}, {out, 0.5f, 1, 0}, {out, 0.5f, 0, 1}, {in, 0.5f, 0, 1},
                {in, 0.5f, -1, 0}, {in, -0.5f, -1, 0}},
            segments);
    return Finish(std::move(m));
}

MeshData MeshFactory::Torus(float major, float minor, int segments, int sides, float a0, float a1) {
    MeshData m;
    std::vector<ProfilePoint> p;
    // Bottom to top on the outside, so the band winding faces outward.
    for (int i = 0; i <= sides; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(sides);
        p.push_back({major + minor * std::cos(a), minor * std::sin(a), std::cos(a), std::sin(a)});
    }
    Revolve(m, p, segments);
    return Finish(std::move(m));
}

MeshData MeshFactory::Lathe(const std::vector<Vector2>& profile, int segments) {
    MeshData m;
    std::vector<ProfilePoint> p;
    auto bandNormal = [&](size_t i) {  // outward normal of the band from point i to i + 1, in (radial, y)
        Vector2 d = profile[i + 1] - profile[i];
        Vector2 n{d.y, -d.x};
        float len = n.magnitude();
        return len > 1e-6f ? n / len : Vector2{0, 1};
    };
    for (size_t i = 0; i < profile.size(); ++i) {
        const bool hasPrev = i > 0 && !(profile[i - 1] == profile[i]);
        const bool hasNext = i + 1 < profile.size() && !(profile[i + 1] == profile[i]);
        Vector2 n = hasPrev && hasNext ? (bandNormal(i - 1) + bandNormal(i)).normalized() : hasPrev ? bandNormal(i - 1) : hasNext ? bandNormal(i) : Vector2{0, 1};
        p.push_back({profile[i].x, profile[i].y, n.x, n.y});
    }
    Revolve(m, p, segments);
    return Finish(std::move(m));
}

MeshData MeshFactory::Plane() {
    MeshData m;
    const Vector3 n = Vector3::up();
    m.vertices = {{{-5, 0, -5}, n, {1, 1, 1}}, {{-5, 0, 5}, n, {1, 1, 1}}, {{5, 0, 5}, n, {1, 1, 1}}, {{5, 0, -5}, n, {1, 1, 1}}};
    // u = +Z, v = +X: u x v = +Y
    m.indices = {0, 1, 3, 1, 2, 3};
    return Finish(std::move(m));
}

MeshData MeshFactory::Cone(int segments) {
    MeshData m;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const float nr = 1.0f, ny = 0.5f;
    Revolve(m, {{0, -0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, nr, ny}, {0, 0.5f, nr, ny}}, segments);
    return Finish(std::move(m));
}

namespace {

// Two eyes on the head of the body built by Character (before its final scaling). Each eye moves
// with the body vertex nearest to it, so the blend shapes carry it along.
void AddEyes(MeshData& m, BlendShape& mouth, BlendShape& fat) {
    constexpr float eyeY = 0.62f, eyeArc = 0.16f, eyeRadius = 0.075f, flatten = 0.5f;
    const Vector3 headCentre{0, 0.5f, 0};
    const MeshData ball = MeshFactory::Sphere(12, 8);  // radius 0.5
    const size_t bodyVertices = m.vertices.size();
    for (float side : {-1.0f, 1.0f}) {
        const float r = std::sqrt(0.25f - (eyeY - 0.5f) * (eyeY - 0.5f));
        const float angle = side * eyeArc / r;
        const Vector3 surface{r * std::sin(angle), eyeY, r * std::cos(angle)};
        const Vector3 n = (surface - headCentre).normalized();
        size_t anchor = 0;
        float best = 1e9f;
        for (size_t i = 0; i < bodyVertices; ++i)
            if (float d = Vector3::SqrDistance(m.vertices[i].position, surface); d < best) { best = d; anchor = i; }
        // Local frame with cross(t1, n) = t2, so the ball's winding stays outward.
        const Vector3 t1 = Vector3::Cross(Vector3::up(), n).normalized();
        const Vector3 t2 = Vector3::Cross(t1, n);
        const Vector3 centre = surface - n * (eyeRadius * flatten * 0.3f);
        const Vector3 glint = (n * 0.8f + Vector3::up() * 0.5f - t1 * 0.3f).normalized();
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (const MeshVertex& bv : ball.vertices) {
            const Vector3 u = bv.position * 2.0f;  // unit sphere
            MeshVertex v;
            v.position = centre + (t1 * u.x + n * (u.y * flatten) + t2 * u.z) * eyeRadius;
            v.normal = (t1 * u.x + n * (u.y / flatten) + t2 * u.z).normalized();
            const bool highlight = Vector3::Dot((t1 * u.x + n * u.y + t2 * u.z).normalized(), glint) > 0.9f;
            v.tint = highlight ? Vector3{1, 1, 1} : Vector3{0.04f, 0.04f, 0.06f};
            v.paint = 1;
            m.vertices.push_back(v);
            mouth.positionDeltas.push_back(mouth.positionDeltas[anchor]);
            fat.positionDeltas.push_back(fat.positionDeltas[anchor]);
        }
        for (uint32_t idx : ball.indices) m.indices.push_back(base + idx);
    }
}

}  // namespace

MeshData MeshFactory::Character() {
    // A capsule-like body sampled finely enough that the face reads at phone size: the mouth is
    // painted vertices on the front (+Z), whatever the body's colour, and the eyes are small
    // flattened spheres set into the head that move with it.
    constexpr int segments = 64;
    constexpr float radius = 0.5f;
    std::vector<ProfilePoint> p;
    AddArc(p, radius, -0.5f, -Mathf::PI / 2, 0.0f, 16);
    for (int i = 1; i < 24; ++i) {
        float y = -0.5f + static_cast<float>(i) / 24.0f;
        p.push_back({radius, y, 1, 0});
    }
    AddArc(p, radius, 0.5f, 0.0f, Mathf::PI / 2, 20);
    MeshData m;
    Revolve(m, p, segments, true);

    constexpr float mouthY = 0.3f, mouthHalfWidth = 0.22f, mouthHalfHeight = 0.15f, closedSquash = 0.08f;
    const Vector3 mouthTint{0.55f, 0.08f, 0.1f};

    BlendShape mouth{"MouthOpen", std::vector<Vector3>(m.vertices.size())};
    BlendShape fat{"BodyFat", std::vector<Vector3>(m.vertices.size())};
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        const float r = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
        const Vector3 radial = r > 1e-6f ? Vector3{v.position.x / r, 0, v.position.z / r} : Vector3{};
        // Arc length along the surface from the front meridian.
        const float arc = std::atan2(v.position.x, v.position.z) * r;
        const float y = v.position.y;

        const float dm = (arc / mouthHalfWidth) * (arc / mouthHalfWidth) + ((y - mouthY) / mouthHalfHeight) * ((y - mouthY) / mouthHalfHeight);
        if (dm < 1.0f && v.position.z > 0) {
            v.tint = mouthTint;
            v.paint = 1;
            const float closedY = mouthY + (y - mouthY) * closedSquash;
            v.position.y = closedY;
            // Open: back to the full ellipse, pushed into the head towards its middle.
            mouth.positionDeltas[i] = Vector3{0, y - closedY, 0} - radial * (0.16f * (1.0f - dm));
        }
        // Fat: the belly swells most, the head and feet little.
        const float belly = std::exp(-((y + 0.15f) / 0.6f) * ((y + 0.15f) / 0.6f));
        fat.positionDeltas[i] = radial * (0.32f * belly * (r / radius)) + Vector3{0, -0.04f * belly, 0};
    }
    AddEyes(m, mouth, fat);
    // Built 2 tall and 1 wide about the origin; the character stands on its feet at the origin,
    // 1.8 tall and 1.1 wide, like the capsule that carries it.
    const Vector3 size{1.1f, 0.9f, 1.1f};
    for (MeshVertex& v : m.vertices) v.position = Vector3::Scale(v.position, size) + Vector3{0, 0.9f, 0};
    for (Vector3& d : mouth.positionDeltas) d = Vector3::Scale(d, size);
    for (Vector3& d : fat.positionDeltas) d = Vector3::Scale(d, size);
    m.blendShapes.push_back(std::move(mouth));
    m.blendShapes.push_back(std::move(fat));
    m.smoothNormals = true;
    m.RecomputeNormals();
    return Finish(std::move(m));
}

}  // namespace Vorland::Engine
