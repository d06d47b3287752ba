// Extensions: every helper of the Extensions holder in one include (each part lives in its own header).
#pragma once
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"
#include "framework/utility/CollectionExtensions.hpp"
#include "framework/utility/ColorLayerExtensions.hpp"
#include "framework/utility/NumericExtensions.hpp"
#include "framework/utility/RandomUtils.hpp"
#include "framework/utility/RoutineExtensions.hpp"
#include "framework/utility/SceneObjectExtensions.hpp"
#include "framework/utility/StringExtensions.hpp"
#include "framework/utility/TransformExtensions.hpp"
#include "framework/utility/TypeExtensions.hpp"
#include "framework/utility/VectorExtensions.hpp"
