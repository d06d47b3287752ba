// OffscreenContext in the browser: there is none. The page always draws on its canvas; headless
// screenshots and tests belong to the desktop build.
#include "engine/window/OffscreenContext.hpp"
#include <memory>
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine {

OffscreenContext::OffscreenContext() {
    throw RenderException("The browser build has no offscreen context: it draws on the page's canvas.");
}

OffscreenContext::~OffscreenContext() = default;

// Never reached (no context is ever made here); the handles stay empty.
void OffscreenContext::MakeCurrent() {
    if (!display_ || !context_ || !surface_) throw RenderException("The browser build has no offscreen context.");
}

// The factory the window layer hands the renderer: asked for a context, it says there is none.
GlContextFactory OffscreenContext::Factory() {
    return [] { return std::unique_ptr<GlContext>(std::make_unique<OffscreenContext>()); };
}

}  // namespace Vorland::Engine
