// FrameImage: RGBA8 pixels read back from a frame, rows from the top, and writing it as a PNG file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>
#include "engine/math/Color.hpp"

namespace Vorland::Engine {

struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top

    // The pixel at (x, y) with y from the bottom (the screen's convention); throws std::out_of_range outside.
    Color At(int x, int yFromBottom) const;
    // Writes a PNG through a temporary file renamed into place, so a failed write leaves any
    // existing file untouched; throws RenderException naming the path and the cause.
    void WritePng(const std::filesystem::path& path) const;
};

}  // namespace Vorland::Engine
