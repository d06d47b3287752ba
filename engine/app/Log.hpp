// The log lives in core (engine/core/Log.hpp); this name stays so that existing includes keep building.
#pragma once
#include "engine/core/Log.hpp"
