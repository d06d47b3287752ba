// BlendShapeMesh: a mesh with blend shapes (morph targets) and their weights, for the renderer to draw.
#pragma once
#include <string>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace Vorland::Engine {

class BlendShapeMesh : public Component {
public:
    // The mesh kind the renderer builds ("character" has shape 0 = mouth open, 1 = body fat).
    std::string mesh = "character";
    Color color = Color::white();
    // Designer-set starting weights; the list grows to blendShapeCount.
    std::vector<float> blendShapeWeights;
    int blendShapeCount = 2;

    // 0 is the base mesh, 100 the full shape; values beyond extrapolate (negative ones too).
    // An index outside [0, blendShapeCount) throws ArgumentOutOfRangeException and changes nothing.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    // The weight as a fraction (weight / 100), which is how the renderer applies it.
    float GetBlendShapeFactor(int index) const { return GetBlendShapeWeight(index) / 100.0f; }

private:
    void CheckIndex(int index) const;
};

}  // namespace Vorland::Engine
