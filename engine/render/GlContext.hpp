// GlContext: an OpenGL ES 3.0 context the renderer draws with, on a window or offscreen.
#pragma once
#include <functional>
#include <memory>

namespace Vorland::Engine {

class GlContext {
public:
    virtual ~GlContext() = default;
    // Makes the context current on this thread; throws RenderException when that fails.
    virtual void MakeCurrent() = 0;
    // The size in pixels of the default framebuffer (0 x 0 for an offscreen context, which has none).
    virtual void DrawableSize(int& width, int& height) const = 0;
    // Shows the default framebuffer (no effect offscreen).
    virtual void Present() {}
};

// Makes a context with no window (for headless drawing); the platform layer provides it, so the
// renderer never names a platform's context type. Throws RenderException when none can be made.
using GlContextFactory = std::function<std::unique_ptr<GlContext>()>;

}  // namespace Vorland::Engine
