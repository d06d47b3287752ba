// SceneCollector: what the loaded scenes show this frame, gathered for the renderer's passes —
// mesh instances grouped by kind, blend-shape meshes, blob shadows, particles, the light, the
// camera and the interface items. Reads components only; makes no GL call.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "engine/render/CameraView.hpp"
#include "engine/render/GpuMesh.hpp"
#include "engine/render/UiBatch.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace Vorland::Engine {

class SceneHost;

struct ScreenOverlay;

struct LightSetup {
    Vector3 direction = Quaternion::Euler(65, -30, 0) * Vector3::forward();  // the way the light travels
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambientSky{0.55f, 0.6f, 0.7f, 1.0f};
    Color ambientGround{0.35f, 0.33f, 0.3f, 1.0f};
};

struct BlendShapeItem {
    int64_t id = 0;  // the component's instance id: its deformed copy is kept across frames
    std::string kind;
    std::vector<float> weights;
    Matrix4x4 model;
    Color color;
};

struct BlobShadow {
    float x, y, z, radius;
    float darkness;
};

struct ParticleQuad {
    float x, y, z, size;
    float r, g, b, a;
};

struct WorldCanvasBatch {
    Matrix4x4 canvasToWorld;
    UiBatch batch;
};

// Instances of one mesh kind at one level of detail.
struct BatchKey {
    std::string kind;
    bool coarse = false;
    // Spelled out: not every standard library's string has a three-way comparison yet.
    bool operator==(const BatchKey&) const = default;
    bool operator<(const BatchKey& o) const { return kind != o.kind ? kind < o.kind : coarse < o.coarse; }
};

struct SceneContents {
    std::map<BatchKey, std::vector<MeshInstance>> opaque, transparent;
    int culled = 0;  // mesh renderers wholly outside the view
    std::vector<BlendShapeItem> blendShapeMeshes;
    std::vector<BlobShadow> shadows;
    std::vector<ParticleQuad> particles;
    LightSetup light;
    std::vector<UiDrawItem> ui;  // every visible interface graphic, in drawing order
    bool hasText = false;
};

class SceneCollector {
public:
    // Everything active in the loaded scenes as seen by the camera on a viewport of that aspect
    // and height in pixels: mesh renderers wholly outside the view are left out, and those that
    // cover few pixels take the coarse mesh. Blob shadows fall on the highest plane under the
    // object, or on groundHeight where no plane lies under it.
    static SceneContents Collect(const SceneHost& scenes, float groundHeight, const CameraView& camera, float aspect, int viewportHeight);
    // The first active camera of the scenes.
    static std::optional<CameraView> FindCamera();
    // Interface items of world-space canvases (one batch per canvas) and of the screen-space
    // canvases (one batch in logical screen pixels). Without a font, text is left out.
    static std::vector<WorldCanvasBatch> WorldCanvases(const SceneContents& scene, const Font* font);
    static UiBatch ScreenUi(const SceneContents& scene, const Font* font);
    static bool NeedsFont(const SceneContents& scene, const ScreenOverlay& overlay);
    // A mesh kind's bounds at unit scale: centre and half extents.
    struct Bounds {
        Vector3 centre, half;
    };
    static Bounds MeshBounds(const std::string& kind);
};

}  // namespace Vorland::Engine
