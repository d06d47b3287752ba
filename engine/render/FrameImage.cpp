// FrameImage: pixel access and PNG writing with stb_image_write.
#include "engine/render/FrameImage.hpp"
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include "engine/render/RenderException.hpp"
#include "engine/render/StbHeaders.hpp"

namespace Vorland::Engine {

// Reads single pixels from a frame's RGBA bytes and saves the frame as a PNG. At turns the
// caller's bottom-up y into the top-down row order of the buffer, while WritePng passes the rows
// on as stored.
Color FrameImage::At(int x, int yFromBottom) const {
    if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height)
        throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(yFromBottom) + ") is outside the " +
                                std::to_string(width) + "x" + std::to_string(height) + " image.");
    // In a 100-pixel-high image, y = 0 reads row 99 and y = 99 reads row 0.
    const size_t row = static_cast<size_t>(height - 1 - yFromBottom);
    const uint8_t* p = &rgba[(row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void FrameImage::WritePng(const std::filesystem::path& path) const {
    // The size check also keeps the PNG writer from reading past the end of `rgba`.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw RenderException("Cannot write '" + path.string() + "': the image is empty.");
    // The temporary file sits in the target's own directory, so the rename does not cross file
    // systems.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    if (!stbi_write_png(tmp.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        // Saved first, because removing the file may change errno.
        const int err = errno;
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw RenderException("Cannot write the PNG file '" + path.string() + "': " + (err ? std::strerror(err) : "write failed") + ".");
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw RenderException("Cannot write the PNG file '" + path.string() + "': " + ec.message() + ".");
    }
}

}  // namespace Vorland::Engine
