// SceneCollector: walking the loaded scenes for what the renderer draws.
#include "engine/render/SceneCollector.hpp"
#include <algorithm>
#include <cmath>
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/animation/ParticleEffect.hpp"
#include "engine/core/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene3d/DirectionalLight.hpp"
#include "engine/scene3d/MeshRenderer.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace Vorland::Engine {

namespace {

// Calls fn for every live object active in the hierarchy, in every loaded scene.
template <class Fn>
void ForEachActiveObject(const SceneHost& scenes, Fn&& fn) {
    for (const auto& scene : scenes.scenes()) {
        if (!scene->isLoaded()) continue;
        for (const auto& o : scene->objects())
            if (o->IsAlive() && o->activeInHierarchy()) fn(*o);
    }
}

// A level rectangle at height y, with edges along world x and z, that blob shadows can land on.
struct GroundPlane {
    float y, minX, maxX, minZ, maxZ;
};

// One blob shadow waiting for its ground: bottom is the centre's height less the half height, and
// radius is the larger horizontal half extent.
struct Caster {
    Vector3 centre;
    float bottom, radius;
};

// Each unknown mesh kind is reported once per run of the process, not every frame.
bool KnownOrReported(const std::string& kind, const SceneObject& o) {
    if (MeshKinds::IsKnown(kind)) return true;
    // Kept by kind, not by object: a second object asking for the same unknown kind gets false
    // too, but logs nothing.
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), kind) == reported.end()) {
        reported.push_back(kind);
        Log::Error("Renderer: '" + o.name() + "' asks for the unknown mesh kind '" + kind + "' (known: " + MeshKinds::KnownList() +
                   "); it is not drawn.");
    }
    return false;
}

// The view's side planes in view space, for culling bounding spheres.
struct ViewVolume {
    // View-space z grows away from the eye, so depths compare directly with nearZ and farZ.
    Matrix4x4 view;
    float nearZ, farZ;
    Vector3 planes[4];      // unit normals pointing out of the volume, through the eye
    float pixelsPerUnit;    // on-screen pixels of one unit at distance 1
    explicit ViewVolume(const CameraView& cam, float aspect, int viewportHeight) : view(cam.View()) {
        const Matrix4x4 p = cam.Projection(aspect);
        // For a perspective projection these are the tangents of the half angles of view, vertical
        // and horizontal. A point at depth z lies on a side plane when its |x| equals tx * z, or
        // its |y| equals ty * z, which is what the four normals below encode.
        const float ty = 1.0f / p.m[1][1], tx = 1.0f / p.m[0][0];
        nearZ = cam.nearClip;
        farZ = cam.farClip;
        planes[0] = Vector3{1, 0, -tx}.normalized();
        planes[1] = Vector3{-1, 0, -tx}.normalized();
        planes[2] = Vector3{0, 1, -ty}.normalized();
        planes[3] = Vector3{0, -1, -ty}.normalized();
        // With a height of 1080 and ty = 0.5 this is 1080, so a sphere of radius 0.5 covers 54
        // pixels at depth 10 and 27 at depth 20.
        pixelsPerUnit = static_cast<float>(viewportHeight) * 0.5f / ty;
    }
    // False when the sphere is wholly outside; else its on-screen radius in pixels.
    bool Visible(Vector3 centre, float radius, float& pixels) const {
        // The planes pass through the eye and their normals have unit length, so each dot product
        // is the signed distance outside that plane. With tx = 1 the point (3, 0, 1) is about 1.41
        // outside the first plane: a sphere of radius 1 there is culled, one of radius 2 is kept.
        const Vector3 v = view.MultiplyPoint(centre);
        if (v.z + radius < nearZ || v.z - radius > farZ) return false;
        for (const Vector3& n : planes)
            if (Vector3::Dot(n, v) > radius) return false;
        // A sphere that reaches the eye's plane has no usable projected size, and dividing by a z
        // near or below zero would give nonsense. The huge value keeps such a mesh on its fine
        // version.
        pixels = v.z > radius ? radius * pixelsPerUnit / v.z : 1e9f;
        return true;
    }
};

// A footprint (half extents on the ground) that a round blob shadow stands for.
bool BlobFits(Vector3 half) {
    const float a = std::fabs(half.x), b = std::fabs(half.z);
    // The longer side may be at most twice the shorter: half extents 1 by 0.5 pass, 1 by 0.4 do
    // not. The small constant absorbs rounding at the limit.
    return std::max(a, b) <= 2.0f * std::min(a, b) + 1e-4f;
}

// Below this on-screen radius a curved mesh's coarse version looks the same.
constexpr float kCoarseBelowPixels = 28.0f;

float GroundUnder(const std::vector<GroundPlane>& planes, const Caster& c, float fallback, bool& found) {
    float best = -INFINITY;
    for (const GroundPlane& p : planes)
        if (c.centre.x >= p.minX && c.centre.x <= p.maxX && c.centre.z >= p.minZ && c.centre.z <= p.maxZ && p.y <= c.bottom + 0.05f)
            best = std::max(best, p.y);
    // With no plane below, the fallback height counts only if it is not above the caster either;
    // otherwise found is false and the caster gets no shadow.
    found = best > -INFINITY || fallback <= c.bottom + 0.05f;
    return best > -INFINITY ? best : fallback;
}

}  // namespace

// The plane is flat and 10 units wide, and the character's origin is at its feet (y from 0 to
// 1.8). Any other kind gets the unit box, so a new mesh of another size needs its own line here or
// culling, detail and shadows will use the wrong extents.
SceneCollector::Bounds SceneCollector::MeshBounds(const std::string& kind) {
    if (kind == MeshKinds::Plane) return {{}, {5, 0, 5}};
    if (kind == MeshKinds::Capsule || kind == MeshKinds::Cylinder) return {{}, {0.5f, 1, 0.5f}};
    if (kind == MeshKinds::Character) return {{0, 0.9f, 0}, {0.55f, 0.9f, 0.55f}};
    return {{}, {0.5f, 0.5f, 0.5f}};
}

// Walks the objects once, sorting each component into its list, and places the shadows only
// afterwards, because a floor may come later in the walk than the object standing on it.
SceneContents SceneCollector::Collect(const SceneHost& scenes, float groundHeight, const CameraView& camera, float aspect, int viewportHeight) {
    SceneContents out;
    const ViewVolume volume(camera, aspect, viewportHeight);
    std::vector<GroundPlane> planes;
    std::vector<Caster> casters;
    bool lightFound = false;
    ForEachActiveObject(scenes, [&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (!c->IsAlive()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
                // The kind is checked last, so a disabled or fully transparent renderer neither
                // logs an unknown kind nor casts a shadow.
                if (!mr->isActiveAndEnabled() || mr->color.a <= 0.0f || !KnownOrReported(mr->mesh, o)) continue;
                const Transform& t = o.transform();
                const Matrix4x4 model = t.localToWorldMatrix();
                const Bounds b = MeshBounds(mr->mesh);
                // Mirrored objects have negative scale and so negative half extents, hence the
                // fabs wherever a single component is used below.
                const Vector3 half = Vector3::Scale(b.half, t.lossyScale());
                const Vector3 pos = t.TransformPoint(b.centre);
                // Shadows of objects just outside the view may still fall inside it. A blob is a
                // disc: only round-ish footprints get one (a wall's would smear over the floor).
                if (mr->castShadow && BlobFits(half))
                    casters.push_back({pos, pos.y - std::fabs(half.y), std::max(std::fabs(half.x), std::fabs(half.z))});
                // Recorded before the culling test, so a floor whose bounds are out of view still
                // counts as ground for the casters.
                if (mr->mesh == MeshKinds::Plane)
                    planes.push_back({pos.y, pos.x - std::fabs(half.x), pos.x + std::fabs(half.x), pos.z - std::fabs(half.z), pos.z + std::fabs(half.z)});
                float pixels = 0;
                // The length of the half extents is the half diagonal of the box, so the sphere
                // encloses it however the object is turned.
                if (!volume.Visible(pos, half.magnitude(), pixels)) {
                    ++out.culled;
                    continue;
                }
                auto& batches = mr->color.a < 1.0f ? out.transparent : out.opaque;
                // The coarse flag is part of the key, so near and far instances of one kind land
                // in separate batches: at 27 pixels a capsule goes to the coarse one, at 54 to the
                // fine one.
                batches[{mr->mesh, pixels < kCoarseBelowPixels}].emplace_back(model, mr->color);
            } else if (auto* bs = dynamic_cast<BlendShapeMesh*>(c.get())) {
                // These meshes skip the view test and the coarse version: each visible one becomes
                // its own item, with its weights in blend-shape index order.
                if (bs->color.a <= 0.0f || !KnownOrReported(bs->mesh, o)) continue;
                const Transform& t = o.transform();
                BlendShapeItem item{bs->GetInstanceID(), bs->mesh, {}, t.localToWorldMatrix(), bs->color};
                for (int i = 0; i < bs->blendShapeCount; ++i) item.weights.push_back(bs->GetBlendShapeWeight(i));
                out.blendShapeMeshes.push_back(std::move(item));
                // The character moves: it always has its blob.
                const Bounds b = MeshBounds(bs->mesh);
                const Vector3 half = Vector3::Scale(b.half, t.lossyScale());
                const Vector3 pos = t.TransformPoint(b.centre);
                casters.push_back({pos, pos.y - std::fabs(half.y), std::max(std::fabs(half.x), std::fabs(half.z))});
            } else if (auto* fx = dynamic_cast<ParticleEffect*>(c.get())) {
                if (!fx->isActiveAndEnabled()) continue;
                for (const Particle& p : fx->particles())
                    if (p.color.a > 0.0f && p.size > 0.0f)
                        out.particles.push_back({p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
            } else if (auto* light = dynamic_cast<DirectionalLight*>(c.get())) {
                // The first enabled light in walk order wins, and a disabled one does not use up
                // the place. With none, out.light keeps the defaults of LightSetup.
                if (lightFound || !light->isActiveAndEnabled()) continue;
                lightFound = true;
                out.light.direction = o.transform().forward();
                out.light.color = light->color;
                out.light.intensity = light->intensity;
                out.light.ambientSky = light->ambientSky;
                out.light.ambientGround = light->ambientGround;
            }
        }
    });
    for (const Caster& c : casters) {
        bool found = false;
        const float ground = GroundUnder(planes, c, groundHeight, found);
        if (!found) continue;
        // The ground may be up to 0.05 above the bottom, which would otherwise give a negative
        // height and a fade above 1 before the clamp.
        const float height = std::max(0.0f, c.bottom - ground);
        // Wider casters keep their shadow to a greater height. For radius 0.5 the range is 5
        // units: at height 1 the fade is 0.8 and the darkness 0.44, and from height 5 on there is
        // no shadow.
        const float fade = std::clamp(1.0f - height / (3.0f + c.radius * 4.0f), 0.0f, 1.0f);
        if (fade <= 0.0f) continue;
        // The lift of 0.01 keeps the disc from lying in the same plane as the floor, where the two
        // would flicker through each other.
        out.shadows.push_back({c.centre.x, ground + 0.01f, c.centre.z, c.radius * 1.25f, 0.55f * fade});
    }
    out.ui = CollectUiDrawItems();
    for (const UiDrawItem& item : out.ui)
        if (auto* text = dynamic_cast<Text*>(item.graphic); text && !text->text.empty()) { out.hasText = true; break; }
    return out;
}

std::optional<CameraView> SceneCollector::FindCamera() {
    const Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    return CameraView::Of(*cam);
}

bool SceneCollector::NeedsFont(const SceneContents& scene, const ScreenOverlay& overlay) { return scene.hasText || !overlay.labels.empty(); }

namespace {

// Both canvas paths end here. r is already in the batch's units, and scale brings corner radius
// and font size into those units; a graphic that is neither Image nor Text adds nothing.
void AddItem(UiBatch& batch, const UiDrawItem& item, const Rect& r, float scale, const Font* font) {
    const Color color = item.color();
    if (color.a <= 0.0f) return;
    if (auto* image = dynamic_cast<Image*>(item.graphic)) {
        if (image->shape >= ImageShape::Coin) {
            // Maps by position: Coin becomes icon 1, the next shape icon 2, and so on. The shapes
            // from Coin onwards must therefore stay last in ImageShape and in the same order as
            // UiIcon.
            batch.AddIcon(r.min(), r.max(), static_cast<UiIcon>(static_cast<int>(image->shape) - static_cast<int>(ImageShape::Coin) + 1), color);
            return;
        }
        float radius = 0;
        if (image->shape == ImageShape::Rounded) radius = image->cornerRadius * scale;
        else if (image->shape == ImageShape::Circle) radius = std::min(r.width, r.height) * 0.5f;
        batch.AddRect(r.min(), r.max(), radius, color);
    } else if (auto* text = dynamic_cast<Text*>(item.graphic)) {
        if (!font) return;
        // The alignment value counts through a three by three grid row by row: 5 gives column 2
        // and row 1, so Right and Middle. Reordering that enum would break this.
        const int a = static_cast<int>(text->alignment);
        const TextHAlign h = a % 3 == 0 ? TextHAlign::Left : a % 3 == 1 ? TextHAlign::Center : TextHAlign::Right;
        const TextVAlign v = a / 3 == 0 ? TextVAlign::Top : a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
        batch.AddText(*font, text->text, r.min(), r.max(), text->fontSize * scale, color, h, v, text->outline);
    }
}

}  // namespace

std::vector<WorldCanvasBatch> SceneCollector::WorldCanvases(const SceneContents& scene, const Font* font) {
    std::vector<WorldCanvasBatch> out;
    Canvas* current = nullptr;
    for (const UiDrawItem& item : scene.ui) {
        if (!item.canvas || item.canvas->renderMode != CanvasRenderMode::WorldSpace) continue;
        // Only a change of canvas opens a batch, so the items of one canvas must be consecutive in
        // scene.ui; a canvas that came back later would get a second batch.
        if (item.canvas != current) {
            current = item.canvas;
            // Canvas units to world space as the canvas maps its points.
            const Vector3 o = current->CanvasToWorld({0, 0});
            // World offsets of one canvas unit along each axis. If a unit is 0.01 in the world and
            // the origin maps to (2, 1, 0), the unrotated canvas point (100, 50) lands at (3, 1.5,
            // 0).
            const Vector3 ex = current->CanvasToWorld({1, 0}) - o, ey = current->CanvasToWorld({0, 1}) - o;
            const Vector3 ez = Vector3::Cross(ex, ey);
            Matrix4x4 m;
            const Vector3 cols[4] = {ex, ey, ez, o};
            for (int c = 0; c < 4; ++c) {
                // The first index of m is the column, so the origin goes into the last one as the
                // translation.
                m.m[c][0] = cols[c].x;
                m.m[c][1] = cols[c].y;
                m.m[c][2] = cols[c].z;
                m.m[c][3] = c == 3 ? 1.0f : 0.0f;
            }
            out.push_back({m, {}});
        }
        AddItem(out.back().batch, item, item.canvasRect, 1.0f, font);
    }
    return out;
}

// All screen canvases share one batch filled in list order, so later items cover earlier ones. A
// font size of 20 on a canvas with scale factor 1.5 is laid out at 30.
UiBatch SceneCollector::ScreenUi(const SceneContents& scene, const Font* font) {
    UiBatch batch;
    for (const UiDrawItem& item : scene.ui)
        if (item.canvas && item.canvas->renderMode == CanvasRenderMode::ScreenSpace)
            AddItem(batch, item, item.screenRect(), item.canvas->scaleFactor(), font);
    return batch;
}

}  // namespace Vorland::Engine
