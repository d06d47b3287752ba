// The narrow phase: closest features of spheres and capsules (as swept points and segments), box signed
// distance for box against round shapes, separating axes with face clipping for two boxes; and ray tests.
#include "engine/physics/ShapeQueries.hpp"
#include <algorithm>
#include <cmath>

namespace Vorland::Engine {

namespace {

// Mostly compared with squared lengths, so a segment shorter than about 3e-5 units is treated as a
// point. In ClosestSegmentSegment it also scales with a * e, which makes the parallel test
// independent of the segments' lengths.
constexpr float kEps = 1e-9f;

// Parameter in [0, 1] of the point of segment ab closest to p.
float ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 <= kEps) return 0.0f;
    // The projection is clamped, so a point beyond either end maps to that end: for a segment from
    // x = 0 to 4, a point at x = 5 gives 1.25 and returns 1.
    return std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Parameters s, t in [0, 1] of the closest points of segments p1q1 and p2q2.
void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t) {
    // Minimizes the squared distance between the two lines, then clamps to the segments. Segments
    // without length are handled first, because the general case divides by both a and e.
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    if (a <= kEps && e <= kEps) {
        s = t = 0.0f;
        return;
    }
    if (a <= kEps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = Vector3::Dot(d1, r);
    if (e <= kEps) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = Vector3::Dot(d1, d2);
    float denom = a * e - b * b;
    // For parallel segments denom vanishes and many pairs are equally close, so s = 0 is picked
    // and t follows from it.
    s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    // When t leaves its range it is clamped and s is solved again for that end. With segments
    // (0,0,0)-(2,0,0) and (3,1,0)-(3,5,0), s is first clamped from 1.5 to 1, t comes out as -0.25
    // and becomes 0, and s is recomputed as 1.
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

void AddPoint(Manifold& m, Vector3 p, float sep) {
    // Points past the limit are dropped silently, so callers with more candidates must choose
    // which to keep before adding them.
    if (m.count >= Manifold::kMaxPoints) return;
    m.points[m.count] = p;
    m.separations[m.count] = sep;
    ++m.count;
}

// Spheres and capsules: the set of points within radius of a core segment (a sphere's is one point).
struct Round {
    Vector3 a, b;
    float r;
};
// Anything but a sphere is read as a capsule, so boxes must be sorted out before the call, as
// CollideAny does.
Round RoundOf(const WorldShape& s) {
    if (s.type == ShapeType::Sphere) return {s.center, s.center, s.radius};
    return {s.p0, s.p1, s.radius};
}

// The normal points from A to B. A positive margin accepts pairs that do not touch yet: two
// spheres of radius 0.5 with centres 1.2 apart have a separation of 0.2 and collide only if the
// margin is at least 0.2.
bool CollideRounds(const Round& A, const Round& B, float margin, Manifold& m) {
    float s, t;
    ClosestSegmentSegment(A.a, A.b, B.a, B.b, s, t);
    Vector3 ca = A.a + (A.b - A.a) * s, cb = B.a + (B.b - B.a) * t;
    Vector3 d = cb - ca;
    float dist = d.magnitude();
    float sep = dist - A.r - B.r;
    if (sep > margin) return false;
    Vector3 n;
    // Below this distance d is too short to give a reliable direction, and dividing by zero would
    // fill the normal with NaN.
    if (dist > 1e-6f) {
        n = d / dist;
    } else {
        // Cores cross: push apart across A's core, or upwards when A has no direction.
        Vector3 axis = A.b - A.a;
        Vector3 other = B.b - B.a;
        Vector3 c = Vector3::Cross(axis, other);
        // The cross product of the cores fails when they are parallel or one is a point. Then any
        // direction perpendicular to A's core serves, crossing it with right instead of up when
        // the core is nearly vertical, since that product would shrink towards zero.
        if (c.sqrMagnitude() > 1e-12f) n = c.normalized();
        else if (axis.sqrMagnitude() > 1e-12f) n = Vector3::Cross(axis, std::fabs(axis.normalized().y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
        else n = Vector3::up();  // two coincident points: any direction separates them
    }
    m = {};
    m.normal = n;
    m.separation = sep;
    Vector3 lenA = A.b - A.a, lenB = B.b - B.a;
    bool parallel = lenA.sqrMagnitude() > 1e-8f && lenB.sqrMagnitude() > 1e-8f &&
                    std::fabs(Vector3::Dot(lenA.normalized(), lenB.normalized())) > 0.995f;
    if (parallel) {
        // Side by side: one point at each end of the overlap, so the pair can rest without rocking.
        float u0 = ClosestOnSegment(B.a, A.a, A.b), u1 = ClosestOnSegment(B.b, A.a, A.b);
        float lo = std::min(u0, u1), hi = std::max(u0, u1);
        // Capsules placed end to end project onto a single parameter and fall through to the
        // one-point case. Side by side, with A's core from x = 0 to 4 and B's from x = 3 to 7, the
        // parameters are 0.75 and 1, giving points at x = 3 and x = 4.
        if (hi - lo > 1e-4f) {
            for (float u : {lo, hi}) {
                Vector3 pa = A.a + lenA * u;
                Vector3 pb = B.a + lenB * ClosestOnSegment(pa, B.a, B.b);
                // Each end gets its own separation along the shared normal, so slightly tilted
                // capsules report different depths at the two ends.
                float ps = Vector3::Dot(pb - pa, n) - A.r - B.r;
                AddPoint(m, pa + n * (A.r + ps * 0.5f), ps);
            }
            return true;
        }
    }
    // The point lies midway between the two surfaces. In the case of radius 0.5 and separation 0.2
    // it is 0.6 from A's core, 0.1 past A's surface.
    AddPoint(m, ca + n * (A.r + sep * 0.5f), sep);
    return true;
}

// Signed distance from a point (box-local) to a box of half-size h, and the outward unit gradient.
float BoxSdf(Vector3 p, Vector3 h, Vector3* gradient) {
    Vector3 q{std::fabs(p.x) - h.x, std::fabs(p.y) - h.y, std::fabs(p.z) - h.z};
    // Outside, only the axes on which the point exceeds the box add to the distance. For h = (1,
    // 1, 1), the point (2, 0.5, 0) gives q = (1, -0.5, -1) and a distance of 1.
    if (q.x > 0 || q.y > 0 || q.z > 0) {
        Vector3 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
        float len = o.magnitude();
        if (gradient) {
            Vector3 g{std::copysign(o.x, p.x), std::copysign(o.y, p.y), std::copysign(o.z, p.z)};
            *gradient = len > 0 ? g / len : Vector3::up();
        }
        return len;
    }
    // Inside, the largest q belongs to the nearest face, and the result is negative or zero. For h
    // = (1, 1, 1), the point (0.5, 0, 0) gives -0.5 with the gradient along +x. Ties go to the
    // earlier axis, and a zero coordinate counts as the positive side, so the gradient is never
    // zero.
    int axis = (q.x >= q.y && q.x >= q.z) ? 0 : (q.y >= q.z ? 1 : 2);
    if (gradient) {
        Vector3 g;
        g[axis] = p[axis] >= 0 ? 1.0f : -1.0f;
        *gradient = g;
    }
    return q[axis];
}

// BoxSdf without the gradient, for the searches that only compare distances (the same operations,
// so the same values).
inline float BoxDistance(Vector3 p, Vector3 h) {
    Vector3 q{std::fabs(p.x) - h.x, std::fabs(p.y) - h.y, std::fabs(p.z) - h.z};
    if (q.x > 0 || q.y > 0 || q.z > 0) return Vector3{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)}.magnitude();
    return (q.x >= q.y && q.x >= q.z) ? q.x : (q.y >= q.z ? q.y : q.z);
}

// Whether the distance along the core from p0 to p1 (box-local, evaluated as BoxDistance does) can only
// rise or only fall. The core must run along one box axis, so that each point a + (b - a) * t has one
// coordinate moving monotonically in t (rounding keeps order) and the others fixed. Then either the
// core stays on one side of the box's middle plane across that axis (every step of the distance keeps
// the order), or it crosses the plane while staying within the box's extent along that axis and outside
// the box across another axis (that coordinate drops out of the distance, which is constant).
bool DistanceMonotone(Vector3 p0, Vector3 p1, Vector3 h) {
    if (!std::isfinite(p0.sqrMagnitude()) || !std::isfinite(p1.sqrMagnitude())) return false;
    int moving = -1;
    for (int k = 0; k < 3; ++k) {
        if (p0[k] == p1[k]) continue;
        if (moving >= 0) return false;
        moving = k;
    }
    if (moving < 0 || (p0[moving] >= 0 && p1[moving] >= 0) || (p0[moving] <= 0 && p1[moving] <= 0)) return true;
    if (std::fabs(p0[moving]) - h[moving] > 0 || std::fabs(p1[moving]) - h[moving] > 0) return false;
    for (int k = 0; k < 3; ++k)
        if (k != moving && std::fabs(p0[k]) - h[k] > 0) return true;
    return false;
}

// Box A against a round shape B: the box's signed distance along B's core is convex, so a golden-section
// search finds the deepest (or nearest) core point.
bool CollideBoxRound(const WorldShape& box, const Round& B, float margin, Manifold& m) {
    Quaternion inv = Quaternion::Inverse(box.rotation);
    Vector3 a = inv * (B.a - box.center), b = inv * (B.b - box.center);
    const Vector3 h = box.halfExtents;
    auto point = [&](float t) { return a + (b - a) * t; };
    auto f = [&](float t) { return BoxDistance(point(t), h); };
    float tMin = 0.0f;
    float fEnds[2] = {0, 0};
    if ((b - a).sqrMagnitude() > kEps && DistanceMonotone(point(0.0f), point(1.0f), h)) {
        // A monotone distance (a standing capsule over a floor or beside an upright wall): the search
        // below would end at an end, the far one only when it is no farther; pick it straight away.
        fEnds[0] = f(0.0f);
        fEnds[1] = f(1.0f);
        tMin = fEnds[1] <= fEnds[0] ? 1.0f : 0.0f;
    } else if ((b - a).sqrMagnitude() > kEps) {
        const float g = 0.6180339887f;
        float lo = 0.0f, hi = 1.0f;
        float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        float f1 = f(x1), f2 = f(x2);
        for (int i = 0; i < 40; ++i) {
            if (f1 <= f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = f(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = f(x2);
            }
        }
        tMin = (lo + hi) * 0.5f;
        // The ends' distances are read once here and once more below.
        fEnds[0] = f(0.0f);
        fEnds[1] = f(1.0f);
        const float fMid = f(tMin);
        if (fEnds[0] <= fMid) tMin = 0.0f;
        if (fEnds[1] <= (tMin == 0.0f ? fEnds[0] : fMid)) tMin = 1.0f;
    }
    Vector3 gradLocal;
    Vector3 pMin = a + (b - a) * tMin;
    float dMin = BoxSdf(pMin, h, &gradLocal);
    float sep = dMin - B.r;
    if (sep > margin) return false;
    m = {};
    m.normal = box.rotation * gradLocal;
    m.separation = sep;
    auto emit = [&](Vector3 local) {
        float d = BoxDistance(local, h);
        Vector3 world = box.center + box.rotation * local;
        AddPoint(m, world - m.normal * ((B.r + d) * 0.5f), d - B.r);
    };
    float tol = 0.02f * B.r + 0.005f;
    if ((b - a).sqrMagnitude() > kEps && fEnds[0] <= dMin + tol && fEnds[1] <= dMin + tol) {
        // Lying along the surface: both ends carry it.
        emit(a);
        emit(b);
    } else {
        emit(pMin);
    }
    return true;
}

// Box axes in world space.
void AxesOf(const WorldShape& s, Vector3 axes[3]) {
    axes[0] = s.rotation * Vector3::right();
    axes[1] = s.rotation * Vector3::up();
    axes[2] = s.rotation * Vector3::forward();
}

// Half the length of the box's shadow on L. L must have unit length, otherwise the result is
// scaled and cannot be compared between axes.
float ProjectedRadius(const WorldShape& s, const Vector3 axes[3], Vector3 L) {
    return s.halfExtents.x * std::fabs(Vector3::Dot(axes[0], L)) + s.halfExtents.y * std::fabs(Vector3::Dot(axes[1], L)) +
           s.halfExtents.z * std::fabs(Vector3::Dot(axes[2], L));
}

// Clips a polygon to the half-space dot(n, p) <= d.
int ClipPolygon(const Vector3* in, int count, Vector3 n, float d, Vector3* out) {
    // Walks the edges in order, keeping inner corners and adding a point where an edge crosses the
    // plane. The strict comparisons stop a corner lying on the plane from being added twice. With
    // dp = -1 and dq = 3, the crossing is a quarter of the way along. The output must not alias
    // the input, which is still being read.
    int k = 0;
    for (int i = 0; i < count; ++i) {
        Vector3 p = in[i], q = in[(i + 1) % count];
        float dp = Vector3::Dot(n, p) - d, dq = Vector3::Dot(n, q) - d;
        if (dp <= 0) out[k++] = p;
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out[k++] = p + (q - p) * (dp / (dp - dq));
    }
    return k;
}

// Tests the 15 possible separating axes: three face normals of each box and nine edge cross
// products. The axis with the greatest separation, meaning the least penetration when the boxes
// overlap, decides the normal, which points from A to B.
bool CollideBoxes(const WorldShape& A, const WorldShape& B, float margin, Manifold& m) {
    Vector3 a[3], b[3];
    AxesOf(A, a);
    AxesOf(B, b);
    Vector3 d = B.center - A.center;
    // Best face axis and best edge axis; faces are preferred unless an edge axis separates clearly more.
    float bestFace = -INFINITY, bestEdge = -INFINITY;
    int faceIndex = -1, edgeI = -1, edgeJ = -1;
    Vector3 faceAxis, edgeAxis;
    for (int i = 0; i < 6; ++i) {
        Vector3 L = i < 3 ? a[i] : b[i - 3];
        float sep = std::fabs(Vector3::Dot(d, L)) - ProjectedRadius(A, a, L) - ProjectedRadius(B, b, L);
        // One axis with a gap wider than the margin proves the boxes apart, so the remaining work
        // is skipped.
        if (sep > margin) return false;
        if (sep > bestFace) {
            bestFace = sep;
            faceIndex = i;
            faceAxis = Vector3::Dot(d, L) >= 0 ? L : -L;
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vector3 L = Vector3::Cross(a[i], b[j]);
            float len = L.magnitude();
            if (len < 1e-4f) continue;  // parallel edges: the face axes cover them
            // Without unit length, separations on cross-product axes would be too small and not
            // comparable with those on the face axes.
            L = L / len;
            float sep = std::fabs(Vector3::Dot(d, L)) - ProjectedRadius(A, a, L) - ProjectedRadius(B, b, L);
            if (sep > margin) return false;
            if (sep > bestEdge) {
                bestEdge = sep;
                edgeI = i;
                edgeJ = j;
                edgeAxis = Vector3::Dot(d, L) >= 0 ? L : -L;
            }
        }
    m = {};
    // The bias keeps resting boxes on multi-point face contacts instead of flickering to a single
    // edge point. With bestFace at -0.10 the threshold is -0.085, so an edge at -0.09 loses and
    // one at -0.08 wins. The second condition matters for gaps above 0.2, where the biased
    // threshold falls below bestFace.
    if (edgeI >= 0 && bestEdge > 0.95f * bestFace + 0.01f && bestEdge > bestFace) {
        // Edge against edge: the closest points of the two supporting edges.
        Vector3 n = edgeAxis;
        Vector3 pa = A.center, pb = B.center;
        for (int k = 0; k < 3; ++k) {
            // Builds the midpoint of the edge of A that reaches furthest along n; the next line
            // does the same for B against n. The edge's own direction is skipped, since the point
            // must stay at the middle of the edge.
            if (k != edgeI) pa += a[k] * (A.halfExtents[k] * (Vector3::Dot(a[k], n) >= 0 ? 1.0f : -1.0f));
            if (k != edgeJ) pb += b[k] * (B.halfExtents[k] * (Vector3::Dot(b[k], n) >= 0 ? -1.0f : 1.0f));
        }
        Vector3 ea = a[edgeI] * A.halfExtents[edgeI], eb = b[edgeJ] * B.halfExtents[edgeJ];
        float s, t;
        ClosestSegmentSegment(pa - ea, pa + ea, pb - eb, pb + eb, s, t);
        // s and t run from 0 to 1 over the whole edge while ea and eb are half edges, hence the
        // factor 2.
        Vector3 ca = (pa - ea) + ea * (2.0f * s), cb = (pb - eb) + eb * (2.0f * t);
        m.normal = n;
        m.separation = bestEdge;
        AddPoint(m, (ca + cb) * 0.5f, bestEdge);
        return true;
    }
    // Face contact: the reference face is the face of the axis's owner; the incident face is the
    // other box's face most opposed to it, clipped to the reference face's sides.
    bool refIsA = faceIndex < 3;
    const WorldShape& R = refIsA ? A : B;
    const WorldShape& I = refIsA ? B : A;
    const Vector3* ra = refIsA ? a : b;
    const Vector3* ia = refIsA ? b : a;
    int refAxis = faceIndex % 3;
    Vector3 n = refIsA ? faceAxis : -faceAxis;  // outward normal of the reference face, towards the incident box
    int incAxis = 0;
    float most = 0;
    for (int k = 0; k < 3; ++k) {
        float dk = std::fabs(Vector3::Dot(ia[k], n));
        if (dk > most) {
            most = dk;
            incAxis = k;
        }
    }
    // The incident box's face must look back at the reference face, so its normal is chosen to
    // oppose n.
    Vector3 incNormal = Vector3::Dot(ia[incAxis], n) > 0 ? -ia[incAxis] : ia[incAxis];
    Vector3 incCenter = I.center + incNormal * I.halfExtents[incAxis];
    int u = (incAxis + 1) % 3, v = (incAxis + 2) % 3;
    Vector3 eu = ia[u] * I.halfExtents[u], ev = ia[v] * I.halfExtents[v];
    // The corners go round the face in order, which ClipPolygon relies on. Clipping a convex
    // polygon by one plane adds at most one corner, so the four side planes turn 4 corners into at
    // most 8, well within the 16 slots.
    Vector3 poly[16] = {incCenter + eu + ev, incCenter - eu + ev, incCenter - eu - ev, incCenter + eu - ev};
    int count = 4;
    Vector3 tmp[16];
    for (int k = 0; k < 3; ++k) {
        // Only the four side faces clip here. Depth along the reference normal is measured
        // afterwards for each point.
        if (k == refAxis) continue;
        for (float sgn : {1.0f, -1.0f}) {
            Vector3 sn = ra[k] * sgn;
            float sd = Vector3::Dot(sn, R.center) + R.halfExtents[k];
            count = ClipPolygon(poly, count, sn, sd, tmp);
            std::copy(tmp, tmp + count, poly);
            if (count == 0) break;
        }
        if (count == 0) break;
    }
    float refPlane = Vector3::Dot(n, R.center) + R.halfExtents[refAxis];
    Vector3 cand[16];
    float seps[16];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        float sep = Vector3::Dot(n, poly[i]) - refPlane;
        // Corners further above the reference face than the margin are dropped, so a tilted box
        // keeps only its near edge or corner. Those kept are moved half their separation, to lie
        // between the two faces.
        if (sep <= margin) {
            cand[kept] = poly[i] - n * (sep * 0.5f);
            seps[kept] = sep;
            ++kept;
        }
    }
    // n points out of the reference box, so it is turned round when that box is B, to keep the
    // normal running from A to B.
    m.normal = refIsA ? n : -n;
    m.separation = bestFace;
    // The axis tests already found the boxes within the margin, so a clip that leaves nothing
    // still yields one approximate point rather than a contact without points.
    if (kept == 0) {
        AddPoint(m, (A.center + B.center) * 0.5f, bestFace);
        return true;
    }
    if (kept <= Manifold::kMaxPoints) {
        for (int i = 0; i < kept; ++i) AddPoint(m, cand[i], seps[i]);
        return true;
    }
    // Too many points: keep the extremes along the two axes of the reference face.
    Vector3 t1 = ra[(refAxis + 1) % 3], t2 = ra[(refAxis + 2) % 3];
    // Holds the indices of the lowest and highest candidates along t1, then along t2. Strict
    // comparisons let the earlier candidate win a tie.
    int pick[4] = {0, 0, 0, 0};
    for (int i = 1; i < kept; ++i) {
        if (Vector3::Dot(cand[i], t1) < Vector3::Dot(cand[pick[0]], t1)) pick[0] = i;
        if (Vector3::Dot(cand[i], t1) > Vector3::Dot(cand[pick[1]], t1)) pick[1] = i;
        if (Vector3::Dot(cand[i], t2) < Vector3::Dot(cand[pick[2]], t2)) pick[2] = i;
        if (Vector3::Dot(cand[i], t2) > Vector3::Dot(cand[pick[3]], t2)) pick[3] = i;
    }
    for (int i = 0; i < 4; ++i) {
        // One corner can be the extreme in two directions; adding it twice would give it double
        // weight, so fewer than four points may result.
        bool dup = false;
        for (int j = 0; j < i; ++j) dup = dup || pick[j] == pick[i];
        if (!dup) AddPoint(m, cand[pick[i]], seps[pick[i]]);
    }
    return true;
}

void Flip(Manifold& m) { m.normal = -m.normal; }

// Ray against a sphere; t >= 0 of the entry, false when missed or behind.
bool RaySphere(Vector3 o, Vector3 dir, Vector3 c, float r, float maxT, float& t, Vector3& n) {
    // Solves the quadratic for a unit dir, whose leading coefficient is then 1. From (0, 0, -5)
    // along +z to a sphere of radius 1 at the origin, b = -5, cc = 24 and disc = 1, so the hit is
    // at 4.
    Vector3 oc = o - c;
    float b = Vector3::Dot(oc, dir);
    float cc = oc.sqrMagnitude() - r * r;
    if (cc <= 0) {
        t = 0;
        n = -dir;
        return true;
    }
    // The origin is outside at this point, so a ray heading away from the centre cannot hit.
    if (b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    n = (o + dir * hit - c).normalized();
    return true;
}

bool RayCapsule(Vector3 o, Vector3 dir, Vector3 p0, Vector3 p1, float r, float maxT, float& t, Vector3& n) {
    Vector3 axis = p1 - p0;
    float len2 = axis.sqrMagnitude();
    if (len2 <= kEps) return RaySphere(o, dir, p0, r, maxT, t, n);
    // Starting inside?
    Vector3 closest = p0 + axis * ClosestOnSegment(o, p0, p1);
    if ((o - closest).sqrMagnitude() <= r * r) {
        t = 0;
        n = -dir;
        return true;
    }
    bool found = false;
    float best = maxT;
    // The cylinder between the caps.
    float len = std::sqrt(len2);
    Vector3 ax = axis / len;
    Vector3 w = o - p0;
    // Removing the parts along the axis reduces the cylinder to a circle in the perpendicular
    // plane. dPerp is not unit length, so A stays in the quadratic and hit remains a distance
    // along the full ray.
    Vector3 dPerp = dir - ax * Vector3::Dot(dir, ax);
    Vector3 wPerp = w - ax * Vector3::Dot(w, ax);
    float A = dPerp.sqrMagnitude();
    // A ray parallel to the axis cannot enter through the side; only the caps can be hit.
    if (A > kEps) {
        float Bc = Vector3::Dot(dPerp, wPerp);
        float C = wPerp.sqrMagnitude() - r * r;
        float disc = Bc * Bc - A * C;
        if (disc >= 0) {
            float hit = (-Bc - std::sqrt(disc)) / A;
            if (hit >= 0 && hit <= best) {
                float along = Vector3::Dot(w + dir * hit, ax);
                // The quadratic describes an endless cylinder, so hits beyond the segment are left
                // to the caps.
                if (along >= 0 && along <= len) {
                    best = hit;
                    found = true;
                    Vector3 p = o + dir * hit;
                    n = (p - (p0 + ax * along)).normalized();
                }
            }
        }
    }
    for (Vector3 cap : {p0, p1}) {
        float ct;
        Vector3 cn;
        // Passing best as the limit lets a cap win only when it is no further than the hit found
        // so far.
        if (RaySphere(o, dir, cap, r, best, ct, cn) && ct <= best) {
            best = ct;
            n = cn;
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

bool RayBox(const WorldShape& s, Vector3 o, Vector3 dir, float maxT, float& t, Vector3& n) {
    Quaternion inv = Quaternion::Inverse(s.rotation);
    // The slab test runs in the box's frame. Rotation keeps lengths, so t is valid for the world
    // ray as well.
    Vector3 lo = inv * (o - s.center), ld = inv * dir;
    const Vector3 h = s.halfExtents;
    float tNear = 0, tFar = maxT;
    int nearAxis = -1;
    float nearSign = 0;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, and otherwise the axis sets no limit. Skipping it also avoids dividing by zero.
        if (std::fabs(ld[k]) < 1e-12f) {
            if (lo[k] < -h[k] || lo[k] > h[k]) return false;
            continue;
        }
        float inv_d = 1.0f / ld[k];
        float t1 = (-h[k] - lo[k]) * inv_d, t2 = (h[k] - lo[k]) * inv_d;
        float sgn = -1.0f;
        // t1 becomes the entry and t2 the exit. A ray moving in the positive direction enters
        // through the negative face, hence the sign -1, and a swap reverses it. With h = 1, lo =
        // -3 and ld = 1, entry is at 2, exit at 4 and the normal is negative.
        if (t1 > t2) {
            std::swap(t1, t2);
            sgn = 1.0f;
        }
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = k;
            nearSign = sgn;
        }
        tFar = std::min(tFar, t2);
        // Entering one slab after leaving another is a miss. Since tFar starts at maxT, this also
        // rejects boxes beyond the ray's reach.
        if (tNear > tFar) return false;
    }
    t = tNear;
    if (nearAxis < 0) {
        n = -dir;  // started inside
    } else {
        Vector3 ln;
        ln[nearAxis] = nearSign;
        n = s.rotation * ln;
    }
    return true;
}

}  // namespace

Bounds WorldShape::ComputeBounds() const {
    switch (type) {
        case ShapeType::Sphere:
            return Bounds(center, Vector3(radius, radius, radius) * 2.0f);
        case ShapeType::Capsule: {
            Vector3 r{radius, radius, radius};
            return Bounds::FromMinMax(Vector3::Min(p0, p1) - r, Vector3::Max(p0, p1) + r);
        }
        case ShapeType::Box: {
            Vector3 ax = rotation * Vector3::right(), ay = rotation * Vector3::up(), az = rotation * Vector3::forward();
            // Each world axis sums how far the three box axes reach along it. A box with half
            // sizes of 1 turned 45 degrees about y reaches about 1.414 along x and z, and 1 along
            // y.
            Vector3 e{std::fabs(ax.x) * halfExtents.x + std::fabs(ay.x) * halfExtents.y + std::fabs(az.x) * halfExtents.z,
                      std::fabs(ax.y) * halfExtents.x + std::fabs(ay.y) * halfExtents.y + std::fabs(az.y) * halfExtents.z,
                      std::fabs(ax.z) * halfExtents.x + std::fabs(ay.z) * halfExtents.y + std::fabs(az.z) * halfExtents.z};
            Bounds b;
            b.center = center;
            b.extents = e;
            return b;
        }
    }
    return {};
}

namespace {
bool CollideAny(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
    const bool boxA = a.type == ShapeType::Box, boxB = b.type == ShapeType::Box;
    if (!boxA && !boxB) return CollideRounds(RoundOf(a), RoundOf(b), margin, out);
    if (boxA && boxB) return CollideBoxes(a, b, margin, out);
    if (boxA) return CollideBoxRound(a, RoundOf(b), margin, out);
    // CollideBoxRound takes the box first, so its normal runs from b to a. Flipping restores the
    // a-to-b direction; points and separations do not depend on the order.
    if (!CollideBoxRound(b, RoundOf(a), margin, out)) return false;
    Flip(out);
    return true;
}
}  // namespace

bool Collide(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
    // A shape with a non-finite pose yields NaN distances, which no comparison above rejects: refuse them
    // here, so NaN never reaches the solver and spreads to the bodies it touches.
    return CollideAny(a, b, margin, out) && std::isfinite(out.separation) && std::isfinite(out.normal.sqrMagnitude());
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.type == ShapeType::Sphere && b.type == ShapeType::Sphere) {
        // The same distance and separation as the round-round test gives for two points.
        float sep = (b.center - a.center).magnitude() - a.radius - b.radius;
        // Touching shapes count as overlapping. NaN already fails the comparison, but an infinite
        // radius gives minus infinity, which only the finite check refuses.
        return sep <= 0.0f && std::isfinite(sep);
    }
    Manifold m;
    return Collide(a, b, 0.0f, m);
}

// The direction must have unit length for distance to be in world units and for the sphere test to
// hold. On a miss, distance and normal are left as they were.
bool RaycastShape(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance, Vector3& normal) {
    switch (s.type) {
        case ShapeType::Sphere:
            return RaySphere(origin, direction, s.center, s.radius, maxDistance, distance, normal);
        case ShapeType::Capsule:
            return RayCapsule(origin, direction, s.p0, s.p1, s.radius, maxDistance, distance, normal);
        case ShapeType::Box:
            return RayBox(s, origin, direction, maxDistance, distance, normal);
    }
    return false;
}

}  // namespace Vorland::Engine
