// Food meshes: each a handful of primitives placed, scaled and turned into one mesh, so a level's
// food of one kind stays one instanced draw however many there are. The part that carries a level's
// palette takes the renderer's colour (paint 0); the rest is painted in fixed colours (stems,
// leaves, buns, wafers). Every kind fits the unit box about the origin, like the food's trigger
// sphere, and rests on its bottom.
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/render/MeshFactory.hpp"
#include "engine/scene3d/MeshKinds.hpp"

namespace Vorland::Engine {

namespace {

// Builds one mesh per food kind from generated primitives. Food picks a branch by the kind's name,
// and each primitive goes through Add with a Part that says how to scale, turn, move and colour
// it. Add copies the vertices into the growing mesh and renumbers the indices, so nothing links
// back to the primitive afterwards. Once all parts are in, the whole mesh is shifted vertically as
// one and its bounds are computed again.
struct Part {
    Vector3 scale{1, 1, 1};
    Vector3 euler{};  // degrees
    Vector3 offset{};
    // Painted colour; a part without one takes the renderer's colour.
    bool painted = false;
    Vector3 tint{1, 1, 1};
};

// Callers give the offset before the angles because most parts need no turn, while Part stores the
// angles first. Swapping the two in this initialiser would still compile, since both are Vector3.
Part Body(Vector3 scale, Vector3 offset, Vector3 euler = {}) { return {scale, euler, offset, false, {1, 1, 1}}; }
Part Paint(Vector3 tint, Vector3 scale, Vector3 offset, Vector3 euler = {}) { return {scale, euler, offset, true, tint}; }

// Appends `src` scaled, then turned, then moved. Normals follow the inverse-transpose of the scale.
void Add(MeshData& dst, const MeshData& src, const Part& p) {
    const Quaternion q = Quaternion::Euler(p.euler);
    // Taken before any vertex is appended, because the source indices count from 0: with 100
    // vertices already in `dst`, source index 5 becomes 105. `dst` and `src` must be different
    // meshes, as the loop grows one while walking the other.
    const uint32_t base = static_cast<uint32_t>(dst.vertices.size());
    for (const MeshVertex& v : src.vertices) {
        MeshVertex o = v;
        o.position = q * Vector3::Scale(v.position, p.scale) + p.offset;
        // Dividing by the scale tilts normals towards a flattened axis: (0.6, 0.8, 0) under scale
        // (1, 0.5, 1) becomes (0.6, 1.6, 0). The length changes, hence the normalising after the
        // turn. An axis scaled to 0 contributes 0 instead of a division by zero.
        Vector3 n{p.scale.x != 0 ? v.normal.x / p.scale.x : 0, p.scale.y != 0 ? v.normal.y / p.scale.y : 0,
                  p.scale.z != 0 ? v.normal.z / p.scale.z : 0};
        o.normal = (q * n).normalized();
        o.tint = p.painted ? p.tint : Vector3{1, 1, 1};
        o.paint = p.painted ? 1.0f : 0.0f;
        dst.vertices.push_back(o);
    }
    // A mirrored scale would turn the triangles inside out; keep them facing outward.
    const bool flip = p.scale.x * p.scale.y * p.scale.z < 0;
    // Writing the bound as `i + 2 < size` avoids unsigned underflow on an empty list and drops an
    // incomplete last triangle. Swapping the last two corners reverses the winding; two negative
    // axes cancel out and need no swap.
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        dst.indices.push_back(base + src.indices[i]);
        dst.indices.push_back(base + src.indices[flip ? i + 2 : i + 1]);
        dst.indices.push_back(base + src.indices[flip ? i + 1 : i + 2]);
    }
}

// A straight prism over a convex polygon in XZ (any winding), from y0 to y1, with flat faces.
MeshData Prism(const std::vector<Vector2>& polygon, float y0, float y1) {
    // Fans both caps out from the average of the corners, which lies inside because the polygon is
    // convex. Needs at least three corners that are not all on one line.
    MeshData m;
    Vector2 centre{};
    for (Vector2 p : polygon) centre = centre + p;
    centre = centre / static_cast<float>(polygon.size());
    // Swaps two corners when the triangle's own normal opposes `n`, which is why the polygon may
    // run either way round. Corners are never shared between triangles, so each keeps its flat
    // normal: an edge yields four triangles and 12 vertices, a three-sided prism 36.
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) < 0) std::swap(b, c);
        uint32_t i = static_cast<uint32_t>(m.vertices.size());
        for (Vector3 p : {a, b, c}) m.vertices.push_back({p, n, {1, 1, 1}, 0});
        m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
    };
    const Vector3 c0{centre.x, y0, centre.y}, c1{centre.x, y1, centre.y};
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vector2 a2 = polygon[i], b2 = polygon[(i + 1) % polygon.size()];
        Vector3 a0{a2.x, y0, a2.y}, b0{b2.x, y0, b2.y}, a1{a2.x, y1, a2.y}, b1{b2.x, y1, b2.y};
        tri(c1, a1, b1, Vector3::up());
        tri(c0, a0, b0, Vector3::down());
        // The perpendicular of an edge can point in or out, so its sign is checked against the
        // direction from the centre to the edge's middle. For the cheese edge (-0.42, -0.30) to
        // (0.46, 0), `side` is (0.30, -0.88) and `mid` about (0.147, -0.15); the dot product is
        // positive, so it is kept.
        Vector2 mid = (a2 + b2) * 0.5f - centre;
        Vector2 e = b2 - a2;
        Vector2 side{e.y, -e.x};
        if (side.x * mid.x + side.y * mid.y < 0) side = -side;
        Vector3 n = Vector3{side.x, 0, side.y}.normalized();
        tri(a0, b0, b1, n);
        tri(a0, b1, a1, n);
    }
    return m;
}

MeshData FinishFood(MeshData m) {
    m.ComputeBounds();
    return m;
}

const Vector3 kBrown{0.42f, 0.26f, 0.12f}, kLeaf{0.30f, 0.62f, 0.22f}, kBun{0.88f, 0.60f, 0.30f}, kPatty{0.40f, 0.22f, 0.12f},
    kCream{0.98f, 0.94f, 0.84f}, kWhite{0.97f, 0.97f, 0.97f}, kCherry{0.85f, 0.08f, 0.15f}, kWafer{0.86f, 0.63f, 0.36f},
    kDough{0.90f, 0.66f, 0.38f}, kNori{0.10f, 0.16f, 0.12f}, kRind{0.86f, 0.62f, 0.16f};
const Vector3 kSprinkles[] = {{0.95f, 0.25f, 0.35f}, {0.25f, 0.55f, 0.95f}, {0.98f, 0.85f, 0.20f}, {0.35f, 0.80f, 0.45f}, {0.97f, 0.97f, 0.97f}};

}  // namespace

// Matches the exact, case-sensitive name. The list has to stay in step with the branches of Food,
// which throws for a kind it has no branch for.
bool MeshFactory::IsFood(const std::string& kind) {
    namespace K = MeshKinds;
    for (const char* k : {K::Apple, K::Burger, K::Donut, K::Cupcake, K::Candy, K::Lollipop, K::IceCream, K::Carrot, K::Cheese, K::Pizza, K::Sushi})
        if (kind == k) return true;
    return false;
}

MeshData MeshFactory::Food(const std::string& kind, bool coarse) {
    namespace K = MeshKinds;
    // `coarse` lowers only the segment counts; the placement of the parts is the same in both
    // versions.
    const int seg = coarse ? 10 : 24;
    const MeshData ball = Sphere(seg, coarse ? 6 : 14), tube = Cylinder(seg), cone = Cone(seg);
    MeshData m;
    if (kind == K::Apple) {
        Add(m, Lathe({{0, -0.40f}, {0.18f, -0.44f}, {0.38f, -0.30f}, {0.46f, -0.06f}, {0.42f, 0.20f}, {0.26f, 0.36f}, {0.08f, 0.30f}, {0, 0.26f}}, seg),
            Body({1, 1, 1}, {}));
        Add(m, tube, Paint(kBrown, {0.06f, 0.10f, 0.06f}, {0.02f, 0.36f, 0}, {0, 0, -12}));
        Add(m, ball, Paint(kLeaf, {0.22f, 0.04f, 0.11f}, {0.13f, 0.42f, 0}, {0, 0, -28}));
    } else if (kind == K::Burger) {
        Add(m, tube, Paint(kBun, {0.86f, 0.08f, 0.86f}, {0, -0.30f, 0}));
        Add(m, tube, Paint(kPatty, {0.94f, 0.07f, 0.94f}, {0, -0.16f, 0}));
        // The only Body part of the burger, so the cheese is what shows the renderer's colour.
        Add(m, Box(), Body({0.66f, 0.04f, 0.66f}, {0, -0.07f, 0}, {0, 45, 0}));  // cheese, corners hanging out
        Add(m, tube, Paint(kLeaf, {0.98f, 0.025f, 0.98f}, {0, -0.03f, 0}));
        Add(m, Lathe({{0, -0.02f}, {0.44f, -0.02f}, {0.44f, -0.02f}, {0.46f, 0.06f}, {0.40f, 0.20f}, {0.24f, 0.30f}, {0, 0.33f}}, seg),
            Paint(kBun, {1, 1, 1}, {}));
        for (int i = 0; i < 7; ++i) {  // seeds on the top bun
            // Odd seeds sit on an outer ring and even ones on an inner ring, and the height falls
            // with the radius to follow the bun: about 0.285 at 0.16 and 0.259 at 0.26. The turn
            // by -a points each seed's long side outward.
            float a = 2.0f * Mathf::PI * static_cast<float>(i) / 7.0f, r = i % 2 ? 0.26f : 0.16f;
            float h = 0.30f - r * r * 0.6f;
            Add(m, ball, Paint(kCream, {0.07f, 0.03f, 0.04f}, {r * std::cos(a), h, r * std::sin(a)}, {0, -a * Mathf::Rad2Deg, 0}));
        }
    } else if (kind == K::Donut) {
        Add(m, Torus(0.28f, 0.17f, seg, coarse ? 6 : 12), Paint(kDough, {1, 0.85f, 1}, {0, -0.05f, 0}));
        // The icing shares the dough's scale and offset but has a slightly thicker tube, 0.178
        // against 0.17, so it lies just over the dough instead of in the same surface. Change both
        // lines together.
        Add(m, Torus(0.28f, 0.178f, seg, coarse ? 4 : 10, -0.35f, Mathf::PI + 0.35f), Body({1, 0.85f, 1}, {0, -0.05f, 0}));  // icing
        for (int i = 0; i < 14; ++i) {
            // Spreads the sprinkles unevenly but identically on every run. For i = 5, i % 3 is 2,
            // giving an angle of 5.6/14 of a turn (144 degrees) and a radius of 0.37.
            float a = 2.0f * Mathf::PI * (static_cast<float>(i) + 0.3f * static_cast<float>(i % 3)) / 14.0f, r = 0.21f + 0.08f * static_cast<float>(i % 3);
            Add(m, Box(), Paint(kSprinkles[i % 5], {0.07f, 0.02f, 0.02f}, {r * std::cos(a), 0.105f, r * std::sin(a)}, {0, static_cast<float>(i) * 53.0f, 0}));
        }
    } else if (kind == K::Cupcake) {
        Add(m, Lathe({{0, -0.45f}, {0.26f, -0.45f}, {0.26f, -0.45f}, {0.36f, -0.05f}, {0.36f, -0.05f}, {0, -0.05f}}, coarse ? 10 : 16),
            Paint(kCream, {1, 1, 1}, {}));  // the paper cup, faceted like pleats
        Add(m, Torus(0.24f, 0.13f, seg, coarse ? 6 : 10), Body({1, 1, 1}, {0, 0.02f, 0}));
        Add(m, Torus(0.14f, 0.11f, seg, coarse ? 6 : 10), Body({1, 1, 1}, {0, 0.15f, 0}));
        Add(m, ball, Body({0.22f, 0.2f, 0.22f}, {0, 0.25f, 0}));
        Add(m, ball, Paint(kCherry, {0.13f, 0.13f, 0.13f}, {0, 0.38f, 0}));
        Add(m, tube, Paint(kBrown, {0.02f, 0.05f, 0.02f}, {0.03f, 0.46f, 0}, {0, 0, -25}));
    } else if (kind == K::Candy) {
        Add(m, ball, Body({0.58f, 0.46f, 0.46f}, {}));
        // Opposite quarter turns about z lay the two cones along x as mirror images.
        Add(m, cone, Paint(kWhite, {0.36f, 0.22f, 0.36f}, {0.34f, 0, 0}, {0, 0, 90}));
        Add(m, cone, Paint(kWhite, {0.36f, 0.22f, 0.36f}, {-0.34f, 0, 0}, {0, 0, -90}));
        Add(m, Torus(0.2f, 0.035f, seg, 6), Paint(kWhite, {1, 1, 1}, {0.12f, 0, 0}, {0, 0, 90}));
        Add(m, Torus(0.2f, 0.035f, seg, 6), Paint(kWhite, {1, 1, 1}, {-0.12f, 0, 0}, {0, 0, 90}));
    } else if (kind == K::Lollipop) {
        // Scaling comes before the turn, so the thin y scale of 0.06 ends up along z and the disc
        // stands upright. The rings below take the same turn and are placed at z = 0.06 and -0.06,
        // one set for each face.
        Add(m, tube, Body({0.64f, 0.06f, 0.64f}, {0, 0.14f, 0}, {90, 0, 0}));
        for (float z : {0.06f, -0.06f}) {
            Add(m, Torus(0.2f, 0.035f, seg, 6), Paint(kWhite, {1, 1, 1}, {0, 0.14f, z}, {90, 0, 0}));
            Add(m, Torus(0.09f, 0.03f, seg, 6), Paint(kWhite, {1, 1, 1}, {0, 0.14f, z}, {90, 0, 0}));
        }
        Add(m, tube, Paint(kWhite, {0.05f, 0.16f, 0.05f}, {0, -0.33f, 0}));
    } else if (kind == K::IceCream) {
        Add(m, cone, Paint(kWafer, {0.44f, 0.58f, 0.44f}, {0, -0.21f, 0}, {180, 0, 0}));
        Add(m, Torus(0.2f, 0.05f, seg, 6), Paint(kWafer, {1, 1, 1}, {0, 0.07f, 0}));
        Add(m, ball, Body({0.5f, 0.46f, 0.5f}, {0, 0.20f, 0}));
        Add(m, ball, Paint(kCherry, {0.1f, 0.1f, 0.1f}, {0, 0.45f, 0}));
    } else if (kind == K::Carrot) {
        Add(m, Lathe({{0, -0.46f}, {0.08f, -0.30f}, {0.16f, 0.0f}, {0.22f, 0.22f}, {0.18f, 0.30f}, {0, 0.30f}}, seg), Body({1, 1, 1}, {}));
        // Fans the leaves out: i = 0 sits at x = -0.05 turned +20 degrees, i = 1 is upright in the
        // middle, and i = 2 mirrors the first.
        for (int i = 0; i < 3; ++i)
            Add(m, ball, Paint(kLeaf, {0.07f, 0.26f, 0.07f}, {0.05f * static_cast<float>(i - 1), 0.36f, 0}, {0, 0, 20.0f * static_cast<float>(1 - i)}));
    } else if (kind == K::Cheese) {
        Add(m, Prism({{-0.42f, -0.30f}, {0.46f, 0.0f}, {-0.42f, 0.30f}}, -0.2f, 0.2f), Body({1, 1, 1}, {}));
        // Three spots lie on the top face at y = 0.2. The one at x = -0.42 is on the back face, so
        // the test against -0.41 picks it out and turns its thin side to face along x.
        for (Vector3 h : {Vector3{-0.2f, 0.2f, 0.05f}, Vector3{0.05f, 0.2f, -0.05f}, Vector3{-0.3f, 0.2f, -0.15f}, Vector3{-0.42f, 0.0f, 0.1f}})
            Add(m, ball, Paint(kRind, {0.1f, 0.03f, 0.1f}, h, h.x < -0.41f ? Vector3{0, 0, 90} : Vector3{}));
    } else if (kind == K::Pizza) {
        Add(m, Prism({{-0.40f, -0.34f}, {0.48f, 0.0f}, {-0.40f, 0.34f}}, -0.06f, 0.02f), Body({1, 1, 1}, {}));
        // The quarter turn about x lays the crust's long side along z, following the back edge of
        // the slice.
        Add(m, Capsule(seg, coarse ? 3 : 6), Paint(kDough, {0.12f, 0.38f, 0.12f}, {-0.42f, -0.01f, 0}, {90, 0, 0}));
        for (Vector3 p : {Vector3{-0.18f, 0.025f, 0.1f}, Vector3{-0.2f, 0.025f, -0.13f}, Vector3{0.1f, 0.025f, 0.0f}})
            Add(m, tube, Paint(kCherry, {0.14f, 0.01f, 0.14f}, p));
    } else if (kind == K::Sushi) {
        // Each inner cylinder is slightly taller than the one around it (0.30, 0.31, 0.32), so its
        // ends stay visible and no two end faces share a plane.
        Add(m, tube, Paint(kNori, {0.8f, 0.30f, 0.8f}, {0, -0.12f, 0}));
        Add(m, tube, Paint(kWhite, {0.7f, 0.31f, 0.7f}, {0, -0.12f, 0}));
        Add(m, tube, Body({0.32f, 0.32f, 0.32f}, {0, -0.12f, 0}));
        Add(m, ball, Body({0.62f, 0.18f, 0.5f}, {0, 0.24f, 0}));  // a topping of the same fish
    } else {
        throw ArgumentException("Unknown food mesh kind '" + kind + "'.");
    }
    // Food stands on the ground at the bottom of its trigger sphere, so every kind rests at y = -0.5.
    m.ComputeBounds();
    // The bounds stay fixed during the loop, so every vertex moves by the same amount: a lowest
    // point of -0.46 moves the mesh down by 0.04. They are stale afterwards, which is why
    // FinishFood computes them again.
    for (MeshVertex& v : m.vertices) v.position.y -= m.boundsMin.y + 0.5f;
    return FinishFood(std::move(m));
}

}  // namespace Vorland::Engine
