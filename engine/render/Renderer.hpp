// Renderer: draws the loaded scenes — lit procedural meshes (instanced per mesh kind), blend-shape
// meshes, blob shadows, particles, world-space and screen-space UI — into a window or offscreen.
//
// A runtime service (`runtime.Service<Renderer>()`), handed its runtime when it is made: the frame
// stage it draws in and the logical screen come from there. It makes no GL call until it draws:
// with a window attached (AttachWindow) it draws every frame in the FrameStage::Render stage and
// presents; without one (headless runs, tests) it draws only when asked (RenderToPng,
// RenderToImage), on an offscreen context that it makes at the first request, through the factory the platform
// layer hands it (SetOffscreenContextFactory).
// The logical screen (Runtime::screenWidth x screenHeight) is letterboxed into the window.
// Draw calls per frame depend on the mesh kinds in view, not on the number of objects: all
// objects of one kind go in one instanced call (two when some are small enough for the coarse
// version of the mesh); objects wholly outside the view are left out.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/render/CameraView.hpp"
#include "engine/render/FrameImage.hpp"
#include "engine/render/GlContext.hpp"
#include "engine/render/UiBatch.hpp"

namespace Vorland::Engine {

class GpuMesh;
class Runtime;
class RenderTarget;
class Font;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;  // objects drawn through the instanced mesh passes
    int culled = 0;         // mesh renderers left out, wholly outside the view
    int blendShapeMeshes = 0;
    int shadows = 0;
    int particles = 0;
    int uiQuads = 0;
};

// Shapes and labels drawn above the UI in logical screen pixels, kept until cleared (tools,
// diagnostics and tests that need text without a UI tree).
struct ScreenOverlay {
    struct Panel { Vector2 min, max; float cornerRadius; Color color; };
    struct Label { std::string text; Vector2 min, max; float fontSize; Color color; };
    std::vector<Panel> panels;
    std::vector<Label> labels;
    void Clear() { panels.clear(); labels.clear(); }
};

class Renderer {
public:
    explicit Renderer(Runtime& runtime);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into this window's context from now on, every frame; the context must outlive the
    // renderer or be detached first (DetachWindow).
    void AttachWindow(GlContext& window);
    void DetachWindow();
    // Where the offscreen context comes from when there is no window (the platform layer hands it
    // down, e.g. OffscreenContext::Factory()); drawing offscreen without one throws RenderException.
    void SetOffscreenContextFactory(GlContextFactory factory) { offscreenFactory_ = std::move(factory); }

    // Draws one frame of the current scenes offscreen and writes it as a PNG. A size of 0 means
    // the window's letterboxed view, or half the logical screen when there is no window.
    // Throws RenderException naming the path (or the GL failure) when it cannot.
    void RenderToPng(const std::filesystem::path& path, int width = 0, int height = 0);
    // Draws one frame offscreen and reads it back, with screenshotSamples samples per pixel.
    FrameImage RenderToImage(int width, int height);
    // Samples per pixel of screenshots and read-back frames (smooth edges); 0 or 1 for none.
    int screenshotSamples = 4;
    // Draws one frame offscreen and waits until the GPU has finished it, with no read-back (the
    // offscreen frame is kept for the next call of the same size).
    void RenderOffscreen(int width, int height);
    // Draws the frame into the attached window and presents it (the Render stage calls this).
    void RenderWindowFrame();

    // The view used for the next frame: the override when set, else the first active camera of
    // the scenes, else a default view.
    CameraView ActiveCamera() const;
    std::optional<CameraView> cameraOverride;
    // Height of the ground where no plane lies under an object (blob shadows).
    float defaultGroundHeight = 0.0f;

    ScreenOverlay overlay;
    const RenderStats& lastFrameStats() const { return stats_; }
    // "OpenGL ES 3.2 Mesa ... / llvmpipe ..." once a context is in use, else empty.
    const std::string& deviceDescription() const { return device_; }

private:
    struct Gpu;
    void EnsureGpu();
    void DrawScene(int width, int height);
    GlContextFactory offscreenFactory_;
    std::unique_ptr<GlContext> offscreen_;
    GlContext* window_ = nullptr;
    std::unique_ptr<Gpu> gpu_;
    std::unique_ptr<RenderTarget> target_;  // the last offscreen frame, reused while its size holds
    int targetSamples_ = 0;
    RenderTarget& Target(int width, int height, int samples);
    Runtime& runtime_;
    int stageId_ = 0;
    RenderStats stats_;
    int framesSinceErrorCheck_ = 0;
    std::string device_;
};

}  // namespace Vorland::Engine
