// CameraView: a perspective view of the scene (pose, field of view, clip planes, sky colour) and
// its projection of world points to the screen.
#pragma once
#include <cmath>
#include "engine/animation/Camera.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Math.hpp"

namespace Vorland::Engine {

struct CameraView {
    Vector3 position{0, 8, -10};
    Quaternion rotation = Quaternion::Euler(35, 0, 0);
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color clearColor{0.53f, 0.78f, 0.95f, 1.0f};

    // The view of a scene camera: the one function the renderer and anything drawn over its
    // picture (a HUD placing markers on the screen) take the view from, so both agree.
    static CameraView Of(const Camera& cam) {
        CameraView v;
        v.position = cam.transform().position();
        v.rotation = cam.transform().rotation();
        v.fieldOfView = cam.fieldOfView;
        v.nearClip = cam.nearClipPlane;
        v.farClip = cam.farClipPlane;
        v.clearColor = cam.clearColor;
        return v;
    }

    Matrix4x4 View() const { return Matrix4x4::TRS(position, rotation, Vector3::one()).InverseAffine(); }
    // Out-of-range settings are brought into range (field of view 1 to 179 degrees, near above 0,
    // far beyond near), so a bad camera draws something instead of nothing at all.
    Matrix4x4 Projection(float aspect) const {
        const float fov = std::isfinite(fieldOfView) ? Mathf::Clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
        const float n = std::isfinite(nearClip) && nearClip > 1e-4f ? nearClip : 1e-4f;
        const float f = std::isfinite(farClip) && farClip > n * 1.001f ? farClip : n * 1000.0f;
        return Matrix4x4::Perspective(fov, aspect > 0 && std::isfinite(aspect) ? aspect : 1.0f, n, f);
    }
    // Pixel coordinates (origin bottom-left) of a world point on a width x height image, and its
    // depth in front of the camera in z (negative: behind the camera).
    Vector3 WorldToScreenPoint(Vector3 world, int width, int height) const {
        Vector3 v = View().MultiplyPoint(world);
        Matrix4x4 p = Projection(static_cast<float>(width) / static_cast<float>(height));
        float cx = p.m[0][0] * v.x, cy = p.m[1][1] * v.y;
        float w = v.z != 0.0f ? v.z : 1e-6f;
        return {(cx / w * 0.5f + 0.5f) * static_cast<float>(width), (cy / w * 0.5f + 0.5f) * static_cast<float>(height), v.z};
    }
};

}  // namespace Vorland::Engine
