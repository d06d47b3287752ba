// OffscreenContext: an OpenGL ES 3.0 context with no window and no display server (EGL surfaceless),
// for headless screenshots, tests and benchmarks. Draw into a framebuffer object.
#pragma once
#include <string>
#include "engine/render/GlContext.hpp"

namespace Vorland::Engine {

class OffscreenContext final : public GlContext {
public:
    // Throws RenderException naming every way tried when no context can be made.
    OffscreenContext();
    ~OffscreenContext() override;
    // Makes OffscreenContexts: what this platform hands the renderer for drawing with no window.
    static GlContextFactory Factory();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent() override;
    void DrawableSize(int& width, int& height) const override { width = height = 0; }
    // "EGL surfaceless", "EGL device" or "EGL default display": how the context was made.
    const std::string& method() const { return method_; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;  // a 1x1 pbuffer where surfaceless contexts are not offered
    std::string method_;
};

}  // namespace Vorland::Engine
