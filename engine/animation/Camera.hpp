// Camera: a perspective view from its scene object (looking along +Z), for the renderer.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/EnumNames.hpp"
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace Vorland::Engine {

// Extra textures a camera renders for materials that read them (flag bits, combined with |).
enum class DepthTextureMode : int32_t { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr DepthTextureMode& operator|=(DepthTextureMode& a, DepthTextureMode b) { return a = a | b; }
VORLAND_ENUM_NAMES(DepthTextureMode, {"None", DepthTextureMode::None}, {"Depth", DepthTextureMode::Depth},
                   {"DepthNormals", DepthTextureMode::DepthNormals}, {"MotionVectors", DepthTextureMode::MotionVectors});

class Camera : public Behaviour {
public:
    ~Camera() override;
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // Higher depth draws later (on top).
    float depth = 0;

    // The camera to render with: the active camera tagged "MainCamera", else the first active one,
    // else nullptr.
    static Camera* main();
    // Active and enabled cameras, in activation order.
    static const std::vector<Camera*>& allCameras();

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace Vorland::Engine
