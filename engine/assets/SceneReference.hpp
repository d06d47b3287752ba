// SceneReference: a designer-assigned reference to a scene, by the scene's path under the assets folder.
#pragma once
#include <string>

namespace Vorland::Engine {

struct SceneReference {
    // "Scenes/Level1" (no extension); empty when nothing is assigned. Data gives {"scene": "Scenes/Level1"}.
    std::string scenePath;
    bool IsEmpty() const { return scenePath.empty(); }
    bool operator==(const SceneReference&) const = default;
};

}  // namespace Vorland::Engine
