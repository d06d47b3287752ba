// Procedural meshes: sizes, outward winding (which back-face culling relies on), blend shapes.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/Exceptions.hpp"
#include "engine/render/MeshFactory.hpp"

using namespace Vorland::Engine;

namespace {

TEST(MeshFactoryTest, KindsHaveTheirSizesAndFaceOutwards) {
    struct Case { const char* kind; Vector3 min, max; };
    const Case cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},     {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},       {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"plane", {-5, 0, -5}, {5, 0, 5}},                      {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"character", {-0.55f, 0, -0.55f}, {0.55f, 1.8f, 0.55f}},  // standing on the origin
        {"ring", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        MeshData m = MeshFactory::Create(c.kind);
        EXPECT_TRUE(Vector3::Distance(m.boundsMin, c.min) < 1e-3f && Vector3::Distance(m.boundsMax, c.max) < 1e-3f) << c.kind;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.kind;
        int inward = 0, triangles = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                          cc = m.vertices[m.indices[i + 2]].position;
            const Vector3 n = Vector3::Cross(b - a, cc - a);
            if (n.sqrMagnitude() < 1e-12f) continue;  // degenerate at a pole or a closed mouth
            // The face's painted details (eyes, mouth) are not part of the convex body.
            if (m.vertices[m.indices[i]].paint > 0) continue;
            ++triangles;
            const Vector3 centroid = (a + b + cc) / 3.0f;
            // Every kind but the ring is convex or nearly so about its centre; the plane faces up;
            // the ring's inner wall faces its hole, as its vertex normals say.
            const std::string kind = c.kind;
            const Vector3 outward = kind == "plane" ? Vector3::up()
                                    : kind == "ring" ? m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal + m.vertices[m.indices[i + 2]].normal
                                                     : centroid - (c.min + c.max) * 0.5f;
            if (Vector3::Dot(n, outward) < 0) ++inward;
        }
        EXPECT_GT(triangles, 0) << c.kind;
        EXPECT_EQ(inward, 0) << c.kind;
        for (const MeshVertex& v : m.vertices) ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f) << c.kind;
    }
}

TEST(MeshFactoryTest, FoodKindsFitTheirTriggerShowTheirColourAndFaceOutwards) {
    for (const char* kind : {"apple", "burger", "donut", "cupcake", "candy", "lollipop", "icecream", "carrot", "cheese", "pizza", "sushi"}) {
        SCOPED_TRACE(kind);
        for (bool coarse : {false, true}) {
            MeshData m = MeshFactory::Create(kind, coarse);
            // Inside the unit box about the origin, like the food's trigger sphere of radius 0.5.
            for (float v : {m.boundsMin.x, m.boundsMin.y, m.boundsMin.z}) EXPECT_GE(v, -0.52f);
            for (float v : {m.boundsMax.x, m.boundsMax.y, m.boundsMax.z}) EXPECT_LE(v, 0.52f);
            EXPECT_GT(m.boundsMax.y - m.boundsMin.y, 0.1f);
            EXPECT_NEAR(m.boundsMin.y, -0.5f, 1e-4f) << "food rests on the ground, at the bottom of its trigger";
            // Some of it takes the renderer's colour (the level's palette), some is painted.
            int body = 0, painted = 0;
            for (const MeshVertex& v : m.vertices) (v.paint > 0 ? painted : body)++;
            EXPECT_GT(body, 0);
            EXPECT_GT(painted, 0);
            // The parts are not convex together, so each triangle is checked against its own
            // vertex normals: a part turned inside out or lit from within shows here.
            int against = 0;
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
                const Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
                if (n.sqrMagnitude() < 1e-14f) continue;
                if (Vector3::Dot(n, a.normal + b.normal + c.normal) <= 0) ++against;
            }
            EXPECT_EQ(against, 0);
            for (const MeshVertex& v : m.vertices) ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
        }
        EXPECT_LT(MeshFactory::Create(kind, true).vertices.size(), MeshFactory::Create(kind).vertices.size());
    }
}

TEST(MeshFactoryTest, UnknownKindNamesTheKnownOnes) {
    try {
        MeshFactory::Create("teapot");
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("teapot"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("sphere"), std::string::npos);
    }
}

// The dark vertices of the face: their vertical extent is the mouth's opening.
float MouthHeight(const std::vector<MeshVertex>& verts) {
    float lo = 1e9f, hi = -1e9f;
    for (const MeshVertex& v : verts)
        if (v.paint > 0 && v.tint.x > 0.3f && v.tint.y < 0.2f) {  // the mouth's paint, not the eyes'
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
    return hi - lo;
}

float Width(const std::vector<MeshVertex>& verts) {
    float w = 0;
    for (const MeshVertex& v : verts) w = std::max(w, std::fabs(v.position.x));
    return 2 * w;
}

TEST(MeshFactoryTest, CharacterBlendShapesOpenTheMouthAndFattenTheBody) {
    const MeshData body = MeshFactory::Character();
    ASSERT_EQ(body.blendShapes.size(), 2u);
    std::vector<MeshVertex> rest, mouthOpen, fat, overFat;
    body.Deform({}, rest);
    body.Deform({100, 0}, mouthOpen);
    body.Deform({0, 100}, fat);
    body.Deform({0, 200}, overFat);
    EXPECT_LT(MouthHeight(rest), 0.05f) << "closed: a thin line";
    EXPECT_GT(MouthHeight(mouthOpen), 0.15f) << "open: a visible hole";
    EXPECT_NEAR(Width(rest), 1.1f, 1e-3f);
    EXPECT_GT(Width(fat), 1.5f) << "fat widens the body";
    EXPECT_GT(Width(overFat), Width(fat)) << "weights above 100 extrapolate";
    // Normals follow the deformation.
    for (const MeshVertex& v : fat) ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
}

}  // namespace
