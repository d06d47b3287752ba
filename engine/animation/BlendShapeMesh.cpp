// Blend-shape weights with their index check.
#include "engine/animation/BlendShapeMesh.hpp"
#include <string>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

// Both accessors check the index against blendShapeCount rather than the list's size, because the
// list may be shorter: a write grows it first, a read past its end gives 0.
void BlendShapeMesh::CheckIndex(int index) const {
    if (index < 0 || index >= blendShapeCount)
        throw ArgumentOutOfRangeException("index", std::to_string(index),
                                          "Blend shape index out of range: the mesh \"" + mesh + "\" has " + std::to_string(blendShapeCount) + " blend shapes.");
}

void BlendShapeMesh::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index);
    // Growing keeps existing weights: with a count of 3 and a list of {40}, it becomes {40, 0, 0}.
    if (blendShapeWeights.size() < static_cast<size_t>(blendShapeCount)) blendShapeWeights.resize(static_cast<size_t>(blendShapeCount), 0.0f);
    blendShapeWeights[static_cast<size_t>(index)] = weight;
}

float BlendShapeMesh::GetBlendShapeWeight(int index) const {
    CheckIndex(index);
    return static_cast<size_t>(index) < blendShapeWeights.size() ? blendShapeWeights[static_cast<size_t>(index)] : 0.0f;
}

}  // namespace Vorland::Engine
