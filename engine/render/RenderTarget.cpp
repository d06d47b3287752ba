// RenderTarget: framebuffer set-up, the multisample resolve and the read-back with rows top-first.
#include "engine/render/RenderTarget.hpp"
#include <algorithm>
#include <cstring>
#include <string>
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine {

// Builds offscreen framebuffers and reads their pixels back. The constructor makes a drawing
// framebuffer with depth and, when multisampled, a second plain one that ReadPixels resolves into.
// Construction leaves whichever was made last bound, so Bind must come before drawing. ReadPixels
// also changes the binding. Make frees its own partial buffers when it fails, and the constructor
// frees what succeeded before.
void RenderTarget::Make(Buffers& b, int width, int height, int samples, bool depth) {
    glGenFramebuffers(1, &b.framebuffer);
    glGenRenderbuffers(1, &b.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, b.colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    if (depth) {
        glGenRenderbuffers(1, &b.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.colour);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Free(b);
        // Drains the errors left by the failed set-up, so that a later Gl::Check does not blame an
        // unrelated step for them.
        while (glGetError() != GL_NO_ERROR) {
        }
        throw RenderException("The offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
                              " pixels is incomplete (status " + std::to_string(status) + ").");
    }
}

void RenderTarget::Free(Buffers& b) {
    if (b.depth) glDeleteRenderbuffers(1, &b.depth);
    if (b.colour) glDeleteRenderbuffers(1, &b.colour);
    if (b.framebuffer) glDeleteFramebuffers(1, &b.framebuffer);
    // Zeroed names make a second Free do nothing, and let the destructor free a resolve_ that was
    // never made.
    b = {};
}

RenderTarget::RenderTarget(int width, int height, int samples) : width_(width), height_(height) {
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        throw RenderException("An offscreen frame of " + std::to_string(width) + "x" + std::to_string(height) +
                              " pixels cannot be made (each side must be 1 to " + std::to_string(maxSize) + ").");
    samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    // A driver maximum of 1 would leave one sample here; it becomes 0, so no resolve buffer is
    // made. Asking for 8 with a maximum of 4 gives 4.
    if (samples_ <= 1) samples_ = 0;
    Make(draw_, width, height, samples_, true);
    if (samples_) {
        try {
            Make(resolve_, width, height, 0, false);
        } catch (...) {
            // The destructor does not run for a constructor that throws, so draw_ has to be freed
            // by hand.
            Free(draw_);
            throw;
        }
    }
    try {
        Gl::Check("Creating an offscreen framebuffer");
    } catch (...) {
        Free(resolve_);
        Free(draw_);
        throw;
    }
}

RenderTarget::~RenderTarget() {
    Free(resolve_);
    Free(draw_);
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, draw_.framebuffer); }

FrameImage RenderTarget::ReadPixels() const {
    if (samples_) {
        // glReadPixels cannot read a multisampled framebuffer, so the colour is first blitted to
        // resolve_, with equal rectangles as a resolve requires.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.framebuffer);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_.framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, draw_.framebuffer);
    }
    FrameImage img;
    img.width = width_;
    img.height = height_;
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    Gl::Check("Reading the frame's pixels");
    img.rgba.resize(bottomUp.size());
    // GL returns the bottom row first: with a height of 3, row 0 is copied to row 2 and row 2 to
    // row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(height_ - 1 - y) * rowBytes], &bottomUp[static_cast<size_t>(y) * rowBytes], rowBytes);
    return img;
}

}  // namespace Vorland::Engine
