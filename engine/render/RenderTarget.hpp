// RenderTarget: an offscreen framebuffer (colour and depth) that frames are drawn into and read back.
#pragma once
#include "engine/render/Gl.hpp"
#include "engine/render/FrameImage.hpp"

namespace Vorland::Engine {

class RenderTarget {
public:
    // Needs a current context; throws RenderException when the framebuffer is incomplete or the
    // size is not positive or beyond the driver's limit.
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    FrameImage ReadPixels() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_, height_;
};

}  // namespace Vorland::Engine
