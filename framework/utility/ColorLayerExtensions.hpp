// Extensions: colour alpha replacement and layer-mask membership tests.
#pragma once
#include <cstdint>
#include "engine/math/Color.hpp"
#include "engine/ui/Graphic.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

inline Engine::Color WithAlpha(Engine::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
// Reads the image's colour and writes it back with the alpha replaced.
inline void SetColorAlpha(Engine::Graphic& image, float alpha) { image.color = WithAlpha(image.color, alpha); }

// Whether bit number rawLayer of the mask is set; the bit number is taken modulo 32 (32 tests bit 0).
inline bool ContainsLayerRaw(int32_t layerMask, int rawLayer) {
    return (static_cast<uint32_t>(layerMask) >> (static_cast<uint32_t>(rawLayer) & 31u) & 1u) != 0;
}
// Whether every bit of shiftedLayer is set in the mask (0 is contained in every mask).
inline bool ContainsLayerShifted(int32_t layerMask, int32_t shiftedLayer) {
    return (static_cast<uint32_t>(layerMask) & static_cast<uint32_t>(shiftedLayer)) == static_cast<uint32_t>(shiftedLayer);
}

}  // namespace Vorland::Tessel::Common::Utility::Extensions
