// The enumeration-name tables live in core; this header stays so that existing includes keep building.
#pragma once
#include "engine/core/EnumNames.hpp"
