// Column-major 4x4 float matrix for transforms and projections (m[column][row]).
#pragma once
#include <cmath>
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Engine {

// Builds, combines and inverts the matrices that carry points between spaces. Vectors are columns,
// so in a product the right-hand matrix acts first. TRS puts the scaled and rotated axes in
// columns 0 to 2 and the translation in column 3, which MultiplyPoint applies and MultiplyVector
// leaves out. InverseAffine ignores the bottom row, so it suits TRS matrices and their products
// but not Perspective.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                // Row rr of this matrix times column c of the other.
                for (int k = 0; k < 4; ++k) s += m[k][rr] * o.m[c][k];
                r.m[c][rr] = s;
            }
        return r;
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
        float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
        float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
        float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
        // Affine matrices give w = 1 and skip the division; Perspective needs it. A w of 0 has no
        // finite image, so the point is left undivided.
        if (w != 0.0f && w != 1.0f) { x /= w; y /= w; z /= w; }
        return {x, y, z};
    }
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
                m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        Matrix4x4 r;
        // Each column is the image of one scaled axis, so scale acts before rotation: s.x = 2
        // turned 90 degrees about Z gives column 0 as (0, 2, 0).
        Vector3 cx = q * Vector3{s.x, 0, 0}, cy = q * Vector3{0, s.y, 0}, cz = q * Vector3{0, 0, s.z};
        r.m[0][0] = cx.x; r.m[0][1] = cx.y; r.m[0][2] = cx.z; r.m[0][3] = 0;
        r.m[1][0] = cy.x; r.m[1][1] = cy.y; r.m[1][2] = cy.z; r.m[1][3] = 0;
        r.m[2][0] = cz.x; r.m[2][1] = cz.y; r.m[2][2] = cz.z; r.m[2][3] = 0;
        r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z; r.m[3][3] = 1;
        return r;
    }
    // Right-handed view looking along +Z of the eye's rotation (the renderer flips to GL clip space).
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Matrix4x4 r;
        // Dividing by 360 halves the angle as well as converting it to radians: 90 degrees gives
        // tan(45 degrees) = 1, so f = 1.
        float f = 1.0f / std::tan(fovYDegrees * Mathf::PI / 360.0f);
        r.m[0][0] = f / aspect; r.m[1][1] = f;
        // m[2][3] copies z into w for the later division. With near 1 and far 3 the terms are 2
        // and -3, so z = 1 maps to -1 and z = 3 to (6 - 3) / 3 = 1. Near and far must differ.
        r.m[2][2] = (farZ + nearZ) / (farZ - nearZ); r.m[2][3] = 1.0f;
        r.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ); r.m[3][3] = 0.0f;
        return r;
    }
    static Matrix4x4 Ortho(float l, float r_, float b, float t, float n, float f) {
        Matrix4x4 r;
        // Maps the box onto -1..1 on each axis. With l = 0 and r_ = 10 the x terms are 0.2 and -1,
        // so 0 goes to -1 and 10 to 1. Opposite bounds must differ.
        r.m[0][0] = 2 / (r_ - l); r.m[1][1] = 2 / (t - b); r.m[2][2] = 2 / (f - n);
        r.m[3][0] = -(r_ + l) / (r_ - l); r.m[3][1] = -(t + b) / (t - b); r.m[3][2] = -(f + n) / (f - n);
        return r;
    }
    // Inverse of a rigid transform with scale (rotation, scale and translation only).
    Matrix4x4 InverseAffine() const;
    // Sixteen floats, column after column, the layout OpenGL takes without a transpose.
    const float* data() const { return &m[0][0]; }
};

inline Matrix4x4 Matrix4x4::InverseAffine() const {
    // General 3x3 inverse plus translation.
    float a00 = m[0][0], a01 = m[1][0], a02 = m[2][0];
    float a10 = m[0][1], a11 = m[1][1], a12 = m[2][1];
    float a20 = m[0][2], a21 = m[1][2], a22 = m[2][2];
    float det = a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) + a02 * (a10 * a21 - a11 * a20);
    Matrix4x4 r;
    // A zero scale on an axis makes the determinant 0 and returns the identity instead of
    // infinities. So does a very small one: uniform scale 1e-7 gives about 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    float id = 1.0f / det;
    // Cofactors, transposed and divided by the determinant.
    float i00 = (a11 * a22 - a12 * a21) * id, i01 = (a02 * a21 - a01 * a22) * id, i02 = (a01 * a12 - a02 * a11) * id;
    float i10 = (a12 * a20 - a10 * a22) * id, i11 = (a00 * a22 - a02 * a20) * id, i12 = (a02 * a10 - a00 * a12) * id;
    float i20 = (a10 * a21 - a11 * a20) * id, i21 = (a01 * a20 - a00 * a21) * id, i22 = (a00 * a11 - a01 * a10) * id;
    r.m[0][0] = i00; r.m[1][0] = i01; r.m[2][0] = i02;
    r.m[0][1] = i10; r.m[1][1] = i11; r.m[2][1] = i12;
    r.m[0][2] = i20; r.m[1][2] = i21; r.m[2][2] = i22;
    float tx = m[3][0], ty = m[3][1], tz = m[3][2];
    // The translation is undone after the 3x3 part, so it passes through the inverse: scale 2 with
    // offset 6 inverts to scale 0.5 with offset -3.
    r.m[3][0] = -(i00 * tx + i01 * ty + i02 * tz);
    r.m[3][1] = -(i10 * tx + i11 * ty + i12 * tz);
    r.m[3][2] = -(i20 * tx + i21 * ty + i22 * tz);
    return r;
}

}  // namespace Vorland::Engine
