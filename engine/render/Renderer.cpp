// Renderer: the GPU state, the collection of what the scenes show, and the passes of one frame.
#include "engine/render/Renderer.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Gl.hpp"
#include "engine/render/GpuMesh.hpp"
#include "engine/render/MeshFactory.hpp"
#include "engine/render/RenderException.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/SceneCollector.hpp"
#include "engine/render/Shaders.hpp"

namespace Vorland::Engine {

namespace {

// How often a drawn frame reads GL's error flag (see the end of DrawScene).
#ifdef __EMSCRIPTEN__
constexpr int kFramesPerErrorCheck = 120;
#else
// The count that DrawScene compares against goes up by one per frame: with 1 the flag is read on
// each frame, with 120 it is read on the 120th, 240th and so on.
constexpr int kFramesPerErrorCheck = 1;
#endif

// GL_FALSE sends the values untransposed, so the matrix data must lie column by column, as GL
// expects.
void SetMatrix(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.data()); }

// Blending of translucent things over the frame: the colour mixes by the source's alpha, and the
// frame's own alpha only ever grows, so an opaque frame stays opaque (screenshots included).
void BlendOver() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

}  // namespace

// Everything here belongs to one GL context. The destructors call glDelete functions, which act on
// the current context, so the owner must make the right context current before it lets go of this
// state.
struct Renderer::Gpu {
    // GL objects it owns (nested here: the state holds them, so they cannot be file-local types).
    struct Program {
        // 0 means nothing was built. The destructor tests for it, so a set-up that throws halfway
        // can still be unwound.
        GLuint id = 0;
        ~Program() {
            if (id) glDeleteProgram(id);
        }
    };

    // A streaming vertex buffer with its attribute layout, for quads built each frame. What it
    // holds is sent again only when a frame's quads differ from the last ones (a still interface).
    struct StreamBuffer {
        GLuint vao = 0, buffer = 0;
        // Bytes allocated on the GPU, which may exceed the bytes in use; the size of uploaded
        // tells how many were sent last.
        size_t capacity = 0;
        std::vector<unsigned char> uploaded;
        ~StreamBuffer() {
            if (buffer) glDeleteBuffers(1, &buffer);
            if (vao) glDeleteVertexArrays(1, &vao);
        }
        // Storage grows to twice the need and never shrinks: 400 bytes into an empty buffer
        // allocate 800, a later 600 fit without reallocation, and 900 allocate 1800. The buffer
        // keeps its GL name when it grows, so the attribute layout recorded in the vertex array
        // stays valid.
        void Upload(const void* data, size_t bytes) {
            // The sizes are compared first, so memcmp never reads past either block. Returning
            // here leaves the buffer unbound, which drawing does not mind because it goes through
            // the vertex array.
            if (bytes == uploaded.size() && std::memcmp(uploaded.data(), data, bytes) == 0) return;
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            if (bytes > capacity) {
                capacity = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
            const auto* b = static_cast<const unsigned char*>(data);
            uploaded.assign(b, b + bytes);
        }
    };

    Program mesh, blob, particle, ui;
    GLint meshViewProjection = -1, meshToLight = -1, meshLightColor = -1, meshAmbientSky = -1, meshAmbientGround = -1, meshEye = -1;
    GLint blobViewProjection = -1, particleViewProjection = -1, particleRight = -1, particleUp = -1, uiMatrix = -1, uiFont = -1;
    // Filled by Mesh() on first use. The full and the coarse version of a kind have separate keys
    // and so separate entries.
    std::map<BatchKey, std::unique_ptr<GpuMesh>> meshes;
    std::map<std::string, MeshData> meshData;  // kept for blend-shape deformation
    // Deformed copies per blend-shape component, by instance id, with the weights they show.
    struct Deformed {
        std::unique_ptr<GpuMesh> mesh;
        std::vector<float> weights;
        std::string kind;
        int64_t lastFrame = 0;
    };
    // DrawScene stamps an entry with the frame that showed it. An entry with an older stamp is
    // dropped at the end of the blend-shape pass and its mesh moves to the spares.
    std::map<int64_t, Deformed> deformed;
    // Deformed copies no longer shown, by mesh kind, for the next blend-shape item of that kind
    // (things that appear and go often, such as food being eaten, need no new GL objects).
    std::map<std::string, std::vector<std::unique_ptr<GpuMesh>>> spareDeformed;
    // Deform's output, shared by all blend-shape items: it has to be uploaded before the next item
    // is deformed.
    std::vector<MeshVertex> scratch;
    // World canvases take turns in uiVertices, each overwriting the one before. The screen
    // interface has its own buffer, so its last contents survive the frame and an unchanged screen
    // costs no upload.
    StreamBuffer blobInstances, particleInstances, uiVertices, screenUiVertices;
    GLuint quadCorners = 0;
    GLuint fontTexture = 0;
    std::unique_ptr<Font> font;
    uint32_t fontVersion = 0;  // the font's atlas as the texture holds it
    // Set when making the font throws, and never cleared here: text stays off, with one log entry
    // rather than one per frame, until the whole GPU state is rebuilt.
    bool fontFailed = false;
    int64_t frame = 0;

    // Frees the two bare GL names; the programs, buffers and meshes free themselves afterwards as
    // members.
    ~Gpu() {
        if (fontTexture) glDeleteTextures(1, &fontTexture);
        if (quadCorners) glDeleteBuffers(1, &quadCorners);
    }

    // Builds and uploads the mesh the first time its key is asked for. The mesh is made before the
    // map is touched, so an unknown kind throws and leaves no empty entry behind.
    GpuMesh& Mesh(const BatchKey& key) {
        auto it = meshes.find(key);
        if (it != meshes.end()) return *it->second;
        return *meshes.emplace(key, std::make_unique<GpuMesh>(MeshFactory::Create(key.kind, key.coarse))).first->second;
    }
    // Holds the undeformed, full-detail vertices on the CPU side, because each deformation starts
    // from them again and not from the shape shown last.
    const MeshData& Data(const std::string& kind) {
        auto it = meshData.find(kind);
        if (it == meshData.end()) it = meshData.emplace(kind, MeshFactory::Create(kind)).first;
        return it->second;
    }
};

Renderer::Renderer(Runtime& runtime) : runtime_(runtime) {}

// The stage goes first, because its callback holds a pointer to this object. The GL objects are
// then freed while the context they live in is current.
Renderer::~Renderer() {
    if (stageId_)
        runtime_.RemoveStage(stageId_);
    if (gpu_) {
        try {
            if (window_) window_->MakeCurrent();
            else if (offscreen_) offscreen_->MakeCurrent();
        } catch (...) {
            // The context is gone already; its objects went with it.
        }
        target_.reset();
        gpu_.reset();
    }
}

// Builds nothing itself: the next EnsureGpu makes the programs and buffers in the window's
// context.
void Renderer::AttachWindow(GlContext& window) {
    // Objects of another context go with it.
    if (gpu_) {
        if (offscreen_) offscreen_->MakeCurrent();
        target_.reset();
        gpu_.reset();
    }
    // Comes after the GPU objects are released, since they may live in this context.
    offscreen_.reset();
    window_ = &window;
    // The stage is added once; attaching another window later keeps it, and the callback then
    // draws into whatever window_ points to.
    if (!stageId_) stageId_ = runtime_.AddStage(FrameStage::Render, [this] { RenderWindowFrame(); });
}

// Afterwards the renderer can still draw offscreen, where EnsureGpu makes a context through the
// factory. A second call finds no window and returns.
void Renderer::DetachWindow() {
    if (!window_) return;
    if (gpu_) {
        window_->MakeCurrent();
        target_.reset();
        gpu_.reset();
    }
    window_ = nullptr;
    if (stageId_) {
        runtime_.RemoveStage(stageId_);
        stageId_ = 0;
    }
}

// Makes the right context current on each call, as other code may have switched it, but builds the
// GPU state once. An attached window takes precedence over the offscreen context.
void Renderer::EnsureGpu() {
    if (window_) window_->MakeCurrent();
    else {
        if (!offscreen_) {
            if (!offscreenFactory_)
                throw RenderException("The renderer has no way to make an offscreen context: the platform layer must hand it one (SetOffscreenContextFactory).");
            offscreen_ = offscreenFactory_();
            if (!offscreen_) throw RenderException("The offscreen context factory made no context.");
        }
        offscreen_->MakeCurrent();
    }
    if (gpu_) return;
    // The state is built in a local and moved into gpu_ after the final error check. If a shader
    // or a check throws, gpu_ stays null and the next call starts afresh.
    auto gpu = std::make_unique<Gpu>();
    device_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " / " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gpu->mesh.id = Gl::BuildProgram("mesh", Shaders::MeshVertex, Shaders::MeshFragment);
    gpu->meshViewProjection = Gl::Uniform(gpu->mesh.id, "uViewProjection");
    gpu->meshToLight = Gl::Uniform(gpu->mesh.id, "uToLight");
    gpu->meshLightColor = Gl::Uniform(gpu->mesh.id, "uLightColor");
    gpu->meshAmbientSky = Gl::Uniform(gpu->mesh.id, "uAmbientSky");
    gpu->meshAmbientGround = Gl::Uniform(gpu->mesh.id, "uAmbientGround");
    gpu->meshEye = Gl::Uniform(gpu->mesh.id, "uEye");
    gpu->blob.id = Gl::BuildProgram("blob shadow", Shaders::BlobVertex, Shaders::BlobFragment);
    gpu->blobViewProjection = Gl::Uniform(gpu->blob.id, "uViewProjection");
    gpu->particle.id = Gl::BuildProgram("particle", Shaders::ParticleVertex, Shaders::ParticleFragment);
    gpu->particleViewProjection = Gl::Uniform(gpu->particle.id, "uViewProjection");
    gpu->particleRight = Gl::Uniform(gpu->particle.id, "uCameraRight");
    gpu->particleUp = Gl::Uniform(gpu->particle.id, "uCameraUp");
    gpu->ui.id = Gl::BuildProgram("interface", Shaders::UiVertex, Shaders::UiFragment);
    gpu->uiMatrix = Gl::Uniform(gpu->ui.id, "uMatrix");
    gpu->uiFont = Gl::Uniform(gpu->ui.id, "uFont");

    // Blob shadows and particles: instanced quads over one shared buffer of six corners.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &gpu->quadCorners);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->quadCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    // Location 0 is the shared corner; the per-instance attributes follow from location 1, packed
    // without gaps. For {4, 1} the stride is 5 floats (20 bytes), with location 1 at byte 0 and
    // location 2 at byte 16.
    auto instancedQuads = [&](Gpu::StreamBuffer& s, std::initializer_list<int> attributeSizes) {
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.buffer);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->quadCorners);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
        int stride = 0;
        for (int n : attributeSizes) stride += n;
        GLuint location = 1;
        int offset = 0;
        for (int n : attributeSizes) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, n, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride * sizeof(float)),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(float)));
            // Advances the attribute once per instance, not per vertex, so the six corners of a
            // quad all read the same record.
            glVertexAttribDivisor(location, 1);
            ++location;
            offset += n;
        }
        glBindVertexArray(0);
    };
    // The arrays of these structs are copied to the GPU byte for byte, so their sizes must equal
    // the attribute sums below: 4 + 1 and 4 + 4 floats. A new field needs a matching entry in the
    // list.
    static_assert(sizeof(BlobShadow) == 5 * sizeof(float) && sizeof(ParticleQuad) == 8 * sizeof(float));
    instancedQuads(gpu->blobInstances, {4, 1});
    instancedQuads(gpu->particleInstances, {4, 4});
    // Each attribute is named by its first field and reads the floats that follow it, so the
    // fields of a group in UiVertex must stay next to each other and in order.
    for (Gpu::StreamBuffer* ui : {&gpu->uiVertices, &gpu->screenUiVertices}) {
        Gpu::StreamBuffer& s = *ui;
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.buffer);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, lx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, hx)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, cr)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
        glBindVertexArray(0);
    }
    // The font texture starts as one blank texel, so the interface pass can sample it before (or
    // without) a font.
    glGenTextures(1, &gpu->fontTexture);
    glBindTexture(GL_TEXTURE_2D, gpu->fontTexture);
    const uint8_t blank = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    // The texture has no mipmaps, and GL's default minifying filter needs them: without this line
    // the texture would count as incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Gl::Check("Setting up the renderer");
    gpu_ = std::move(gpu);
}

CameraView Renderer::ActiveCamera() const {
    if (cameraOverride) return *cameraOverride;
    if (auto cam = SceneCollector::FindCamera()) return *cam;
    return CameraView{};
}

// Leaves the target bound with the viewport covering it, ready for DrawScene. EnsureGpu has to run
// first because making a framebuffer needs a current context.
RenderTarget& Renderer::Target(int width, int height, int samples) {
    EnsureGpu();
    // Compares the requested sample count, not target_->samples(), which the driver's limit may
    // have lowered. With 16 asked and 8 granted, comparing the granted count would rebuild the
    // target on each call.
    if (!target_ || target_->width() != width || target_->height() != height || targetSamples_ != samples) {
        // The old target is released before the new one is made, so the two never take up GPU
        // memory together. If the new one throws, target_ stays null and the next call tries
        // again.
        target_.reset();
        target_ = std::make_unique<RenderTarget>(width, height, samples);
        targetSamples_ = samples;
    }
    target_->Bind();
    glViewport(0, 0, width, height);
    return *target_;
}

FrameImage Renderer::RenderToImage(int width, int height) {
    RenderTarget& target = Target(width, height, screenshotSamples);
    DrawScene(width, height);
    FrameImage img = target.ReadPixels();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

void Renderer::RenderOffscreen(int width, int height) {
    // No multisampling here. The sample count is part of what Target matches, so alternating with
    // a multisampled RenderToImage rebuilds the target each time, even at the same size.
    Target(width, height, 0);
    DrawScene(width, height);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::RenderToPng(const std::filesystem::path& path, int width, int height) {
    if (width < 0 || height < 0)
        throw RenderException("Cannot take the screenshot '" + path.string() + "': the size " + std::to_string(width) + "x" +
                              std::to_string(height) + " is negative.");
    // One zero is enough to replace both numbers: 800 x 0 ignores the 800.
    if (width == 0 || height == 0) {
        const Runtime& rt = runtime_;
        const float aspect = static_cast<float>(std::max(rt.screenWidth, 1)) / static_cast<float>(std::max(rt.screenHeight, 1));
        // The fallback without a usable window: a logical screen of 1920 x 1080 gives 960 x 540,
        // and never less than one pixel.
        int w = std::max(rt.screenWidth / 2, 1), h = std::max(rt.screenHeight / 2, 1);
        if (window_) {
            int dw = 0, dh = 0;
            window_->DrawableSize(dw, dh);
            // A window without a drawable area keeps the fallback size. Otherwise the longer side
            // is cut to the logical aspect: for a 1920 x 1080 screen, a 2000 x 1000 window gives
            // 1778 x 1000 and an 800 x 800 window gives 800 x 450.
            if (dw > 0 && dh > 0) {
                // The letterboxed view inside the window.
                if (static_cast<float>(dw) / static_cast<float>(dh) > aspect) { h = dh; w = std::max(1, static_cast<int>(std::lround(static_cast<float>(dh) * aspect))); }
                else { w = dw; h = std::max(1, static_cast<int>(std::lround(static_cast<float>(dw) / aspect))); }
            }
        }
        width = w;
        height = h;
    }
    FrameImage img;
    // Adds the path to a drawing failure. WritePng stays outside the try, so its own errors pass
    // through unchanged.
    try {
        img = RenderToImage(width, height);
    } catch (const RenderException& e) {
        throw RenderException("Cannot take the screenshot '" + path.string() + "': " + e.what());
    }
    img.WritePng(path);
}

void Renderer::RenderWindowFrame() {
    if (!window_) return;
    EnsureGpu();
    int dw = 0, dh = 0;
    window_->DrawableSize(dw, dh);
    if (dw <= 0 || dh <= 0) return;  // minimised
    const Runtime& rt = runtime_;
    const float aspect = static_cast<float>(std::max(rt.screenWidth, 1)) / static_cast<float>(std::max(rt.screenHeight, 1));
    int vw = dw, vh = dh;
    // A window wider than the logical screen gets bars left and right, a narrower one above and
    // below. The view keeps the full extent of the other side.
    if (static_cast<float>(dw) / static_cast<float>(dh) > aspect) vw = std::max(1, static_cast<int>(std::lround(static_cast<float>(dh) * aspect)));
    else vh = std::max(1, static_cast<int>(std::lround(static_cast<float>(dw) / aspect)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // glClear obeys the scissor but not the viewport, so the scissor must be off for the black to
    // reach the whole window, bars included.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport((dw - vw) / 2, (dh - vh) / 2, vw, vh);
    // DrawScene clears to the camera's colour; the scissor confines that to the view and keeps the
    // bars black. For 1778 pixels in a window 2000 wide, the view starts at x = 111.
    glEnable(GL_SCISSOR_TEST);
    glScissor((dw - vw) / 2, (dh - vh) / 2, vw, vh);
    DrawScene(vw, vh);
    glDisable(GL_SCISSOR_TEST);
    window_->Present();
}

// Needs EnsureGpu to have run and the framebuffer and viewport to be set; width and height give
// the aspect and the pixel scale for collecting. The passes depend on their order: opaque things
// fill the depth buffer, blended ones are laid over them, and the screen interface comes last.
void Renderer::DrawScene(int width, int height) {
    Gpu& g = *gpu_;
    ++g.frame;
    stats_ = {};
    const CameraView cam = ActiveCamera();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const SceneContents scene = SceneCollector::Collect(runtime_, defaultGroundHeight, cam, aspect, height);
    // Read from right to left: world to camera, then camera to clip space.
    const Matrix4x4 viewProjection = cam.Projection(aspect) * cam.View();
    stats_.culled = scene.culled;

    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    glClearDepthf(1.0f);
    // glClear skips the depth buffer while depth writes are off, so they are turned on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise as seen from outside in the engine's left-handed view space.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Lit meshes.
    glUseProgram(g.mesh.id);
    SetMatrix(g.meshViewProjection, viewProjection);
    // The scene stores the way the light travels; the shader wants the way back to the light.
    const Vector3 toLight = -scene.light.direction.normalized();
    glUniform3f(g.meshToLight, toLight.x, toLight.y, toLight.z);
    const Color lc = scene.light.color * scene.light.intensity;
    glUniform3f(g.meshLightColor, lc.r, lc.g, lc.b);
    glUniform3f(g.meshAmbientSky, scene.light.ambientSky.r, scene.light.ambientSky.g, scene.light.ambientSky.b);
    glUniform3f(g.meshAmbientGround, scene.light.ambientGround.r, scene.light.ambientGround.g, scene.light.ambientGround.b);
    glUniform3f(g.meshEye, cam.position.x, cam.position.y, cam.position.z);

    auto drawBatches = [&](const std::map<BatchKey, std::vector<MeshInstance>>& batches) {
        for (const auto& [key, instances] : batches) {
            g.Mesh(key).Draw(instances);
            ++stats_.drawCalls;
            stats_.meshInstances += static_cast<int>(instances.size());
        }
    };
    drawBatches(scene.opaque);

    // Blend-shape meshes: one deformed copy each, refreshed when the weights change.
    std::vector<MeshInstance> one(1);
    for (const BlendShapeItem& item : scene.blendShapeMeshes) {
        // An id seen for the first time gets an empty entry here, and its missing mesh leads into
        // the branch below.
        auto& d = g.deformed[item.id];
        bool reshape = d.weights != item.weights;
        if (!d.mesh || d.kind != item.kind) {
            // When an instance changes kind, its old copy goes to the spares of the old kind,
            // whose vertices it was built from.
            if (d.mesh) g.spareDeformed[d.kind].push_back(std::move(d.mesh));
            auto& spare = g.spareDeformed[item.kind];
            if (!spare.empty()) {
                d.mesh = std::move(spare.back());
                spare.pop_back();
            } else {
                d.mesh = std::make_unique<GpuMesh>(g.Data(item.kind), true);
            }
            d.kind = item.kind;
            reshape = true;  // a spare copy still shows the shape of the thing it drew last
        }
        if (reshape) {
            // Deforming and uploading happen just for changed weights or a newly taken mesh; a
            // face that holds still costs one draw call and no upload.
            g.Data(item.kind).Deform(item.weights, g.scratch);
            d.mesh->UpdateVertices(g.scratch);
            d.weights = item.weights;
        }
        d.lastFrame = g.frame;
        one[0] = MeshInstance(item.model, item.color);
        const bool blend = item.color.a < 1.0f;
        if (blend) {
            glEnable(GL_BLEND);
            BlendOver();
        }
        d.mesh->Draw(one);
        if (blend) glDisable(GL_BLEND);
        ++stats_.drawCalls;
        ++stats_.blendShapeMeshes;
    }
    // Gives up the copies of instances not shown this frame. The mesh is moved out before the
    // entry is erased, and erase returns the next entry, so the loop steps forward once in either
    // branch.
    for (auto it = g.deformed.begin(); it != g.deformed.end();) {
        if (it->second.lastFrame == g.frame) {
            ++it;
            continue;
        }
        if (it->second.mesh) g.spareDeformed[it->second.kind].push_back(std::move(it->second.mesh));
        it = g.deformed.erase(it);
    }

    glEnable(GL_BLEND);
    BlendOver();
    // From here on things are tested against the depth of the opaque meshes but do not write their
    // own, so overlapping shadows or particles blend and do not cut each other out.
    glDepthMask(GL_FALSE);

    // Blob shadows on the ground, under everything drawn above it.
    if (!scene.shadows.empty()) {
        glUseProgram(g.blob.id);
        SetMatrix(g.blobViewProjection, viewProjection);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets pull the shadows slightly towards the viewer in depth, so they do not
        // flicker against the ground they lie on.
        glPolygonOffset(-1.0f, -4.0f);
        g.blobInstances.Upload(scene.shadows.data(), scene.shadows.size() * sizeof(BlobShadow));
        glBindVertexArray(g.blobInstances.vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(scene.shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        ++stats_.drawCalls;
        stats_.shadows = static_cast<int>(scene.shadows.size());
    }

    // Transparent meshes, after everything opaque.
    if (!scene.transparent.empty()) {
        glUseProgram(g.mesh.id);
        // Transparent meshes do write depth, so particles and world canvases behind them, drawn
        // later, are hidden. Writes go off again right after the pass.
        glDepthMask(GL_TRUE);
        drawBatches(scene.transparent);
        glDepthMask(GL_FALSE);
    }

    // Particles: camera-facing discs.
    if (!scene.particles.empty()) {
        glUseProgram(g.particle.id);
        SetMatrix(g.particleViewProjection, viewProjection);
        // The camera's own axes in world space: corners spread along them always face the view,
        // however the camera is turned.
        const Vector3 right = cam.rotation * Vector3::right(), up = cam.rotation * Vector3::up();
        glUniform3f(g.particleRight, right.x, right.y, right.z);
        glUniform3f(g.particleUp, up.x, up.y, up.z);
        glDisable(GL_CULL_FACE);
        g.particleInstances.Upload(scene.particles.data(), scene.particles.size() * sizeof(ParticleQuad));
        glBindVertexArray(g.particleInstances.vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(scene.particles.size()));
        glEnable(GL_CULL_FACE);
        ++stats_.drawCalls;
        stats_.particles = static_cast<int>(scene.particles.size());
    }

    // Interface: world-space canvases in the scene, then the screen on top.
    glDisable(GL_CULL_FACE);
    glUseProgram(g.ui.id);
    glActiveTexture(GL_TEXTURE0);
    // Must stay bound until the interface is drawn: the font's texture calls below name no texture
    // and act on this binding.
    glBindTexture(GL_TEXTURE_2D, g.fontTexture);
    glUniform1i(g.uiFont, 0);
    const Font* font = nullptr;
    // The font is made in the first frame that has text to show, so scenes without text never pay
    // for it.
    if (!g.font && !g.fontFailed && SceneCollector::NeedsFont(scene, overlay)) {
        try {
            g.font = std::make_unique<Font>();
            // The whole atlas, empty, then the rows that hold glyphs.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, g.font->atlasWidth(), g.font->atlasHeight(), 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
        } catch (const RenderException& e) {
            g.fontFailed = true;
            Log::Error(std::string("Renderer: text is not drawn: ") + e.what());
        }
    }
    // May be null, when no text was needed or the font failed; panels are still drawn then,
    // without text.
    font = g.font.get();
    // The texture follows the atlas, which grows when a text first shows a glyph not baked yet:
    // called after the interface's glyphs are laid out and before they are drawn.
    auto followFont = [&] {
        if (!font || font->atlasVersion() == g.fontVersion) return;
        g.fontVersion = font->atlasVersion();
        // Coverage in red, the outline's widened coverage in green.
        const size_t texels = static_cast<size_t>(font->atlasWidth()) * static_cast<size_t>(font->atlasRows());
        // The two atlases are interleaved, two bytes per texel: texel 3 puts its coverage at byte
        // 6 and its rim at byte 7.
        const std::vector<uint8_t>& cover = font->atlas();
        const std::vector<uint8_t>& rim = font->rimAtlas();
        std::vector<uint8_t> both(texels * 2);
        for (size_t i = 0; i < texels; ++i) {
            both[2 * i] = cover[i];
            both[2 * i + 1] = rim[i];
        }
        // The rows are packed tightly. With GL's default alignment of 4, a row of 3 texels (6
        // bytes) would be read as if it took 8, and the following rows would shift.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Sends just the rows in use; the texture was allocated at the full atlas height, so
        // growth needs no new texture.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font->atlasWidth(), font->atlasRows(), GL_RG, GL_UNSIGNED_BYTE, both.data());
    };
    auto drawUi = [&](Gpu::StreamBuffer& vertices, const UiBatch& batch, const Matrix4x4& m) {
        if (batch.empty()) return;
        SetMatrix(g.uiMatrix, m);
        vertices.Upload(batch.vertices().data(), batch.vertices().size() * sizeof(UiVertex));
        glBindVertexArray(vertices.vao);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices().size()));
        ++stats_.drawCalls;
        // A quad is two triangles, six vertices: 12 vertices count as 2 quads.
        stats_.uiQuads += static_cast<int>(batch.vertices().size() / 6);
    };
    const std::vector<WorldCanvasBatch> worldCanvases = SceneCollector::WorldCanvases(scene, font);
    followFont();
    for (const WorldCanvasBatch& wc : worldCanvases) drawUi(g.uiVertices, wc.batch, viewProjection * wc.canvasToWorld);

    // The screen interface ignores depth, so nothing in the scene can cover it.
    glDisable(GL_DEPTH_TEST);
    const Runtime& rt = runtime_;
    const float sw = static_cast<float>(std::max(rt.screenWidth, 1)), sh = static_cast<float>(std::max(rt.screenHeight, 1));
    // Maps logical pixels to the view whatever its real size: with a width of 1920, x = 0 lands on
    // the left edge, 960 in the middle and 1920 on the right edge.
    const Matrix4x4 screen = Matrix4x4::Ortho(0, sw, 0, sh, -1, 1);
    UiBatch screenBatch = SceneCollector::ScreenUi(scene, font);
    // The overlay is appended to the same batch, and its triangles are drawn in order, so it ends
    // up above the scenes' interface and its labels above its panels.
    for (const auto& p : overlay.panels) screenBatch.AddRect(p.min, p.max, p.cornerRadius, p.color);
    if (font)
        for (const auto& l : overlay.labels) screenBatch.AddText(*font, l.text, l.min, l.max, l.fontSize, l.color, TextHAlign::Center, TextVAlign::Middle, true);
    // Needed a second time: the screen texts and labels may have added glyphs since the world
    // canvases were laid out.
    followFont();
    drawUi(g.screenUiVertices, screenBatch, screen);

    // Unbound so that later buffer set-up cannot alter this vertex array by accident.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // GL keeps an error's flag until it is read, so an error of any frame is reported by the next
    // check. In the browser the check waits for the GPU process to finish every command sent so
    // far, which would put the whole drawing into the page's own work on every frame: it is made
    // every few seconds there, every frame elsewhere.
    if (++framesSinceErrorCheck_ >= kFramesPerErrorCheck) {
        framesSinceErrorCheck_ = 0;
        Gl::Check("Drawing a frame");
    }
}

}  // namespace Vorland::Engine
