// RenderTarget: an offscreen framebuffer (colour and depth) that frames are drawn into and read back,
// optionally multisampled (edges smoothed; resolved into a plain framebuffer before reading).
#pragma once
#include "engine/render/FrameImage.hpp"
#include "engine/render/Gl.hpp"

namespace Vorland::Engine {

class RenderTarget {
public:
    // Needs a current context; throws RenderException when the framebuffer is incomplete or the
    // size is not positive or beyond the driver's limit. Samples above the driver's maximum are
    // lowered to it; 0 or 1 means no multisampling.
    RenderTarget(int width, int height, int samples = 0);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the framebuffer to draw into.
    void Bind() const;
    // Resolves the samples (when multisampled) and reads the pixels.
    FrameImage ReadPixels() const;
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    struct Buffers {
        GLuint framebuffer = 0, colour = 0, depth = 0;
    };
    static void Make(Buffers& b, int width, int height, int samples, bool depth);
    static void Free(Buffers& b);
    Buffers draw_, resolve_;  // resolve_ only when multisampled
    int width_, height_, samples_ = 0;
};

}  // namespace Vorland::Engine
