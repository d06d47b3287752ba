// Mat3: the small symmetric 3x3 matrices of the solver (world-space inverse inertia).
#pragma once
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

struct Mat3 {
    float m[3][3]{};

    Vector3 operator*(Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // Adds s * u * u^T.
    void AddOuter(Vector3 u, float s) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] += s * u[i] * u[j];
    }
    // Removes every coupling with world axis k (a frozen rotation axis).
    void ZeroAxis(int k) {
        for (int i = 0; i < 3; ++i) m[i][k] = m[k][i] = 0.0f;
    }
};

}  // namespace Vorland::Engine
