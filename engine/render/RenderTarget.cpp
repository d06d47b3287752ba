// RenderTarget: framebuffer set-up and the read-back with rows flipped to top-first.
#include "engine/render/RenderTarget.hpp"
#include <cstring>
#include <string>
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine {

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        throw RenderException("An offscreen frame of " + std::to_string(width) + "x" + std::to_string(height) +
                              " pixels cannot be made (each side must be 1 to " + std::to_string(maxSize) + ").");
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteFramebuffers(1, &framebuffer_);
        throw RenderException("The offscreen framebuffer is incomplete (status 0x" + std::to_string(status) + ").");
    }
    Gl::Check("Creating an offscreen framebuffer");
}

RenderTarget::~RenderTarget() {
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

FrameImage RenderTarget::ReadPixels() const {
    FrameImage img;
    img.width = width_;
    img.height = height_;
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height_));
    Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    Gl::Check("Reading the frame's pixels");
    img.rgba.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(height_ - 1 - y) * rowBytes], &bottomUp[static_cast<size_t>(y) * rowBytes], rowBytes);
    return img;
}

}  // namespace Vorland::Engine
