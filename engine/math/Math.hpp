// All of the engine's math types in one include.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
