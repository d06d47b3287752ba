// CameraView: a perspective view of the scene (pose, field of view, clip planes, sky colour) and
// its projection of world points to the screen.
#pragma once
#include "engine/math/Math.hpp"

namespace Vorland::Engine {

struct CameraView {
    Vector3 position{0, 8, -10};
    Quaternion rotation = Quaternion::Euler(35, 0, 0);
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color clearColor{0.53f, 0.78f, 0.95f, 1.0f};

    Matrix4x4 View() const { return Matrix4x4::TRS(position, rotation, Vector3::one()).InverseAffine(); }
    Matrix4x4 Projection(float aspect) const { return Matrix4x4::Perspective(fieldOfView, aspect, nearClip, farClip); }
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
