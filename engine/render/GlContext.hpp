// GlContext: an OpenGL ES 3.0 context the renderer draws with, on a window or offscreen.
#pragma once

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

}  // namespace Vorland::Engine
