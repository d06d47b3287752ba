// The two designer settings of every level loader: level order after completion, and virtual index persistence.
#pragma once
#include <cstdint>
#include "engine/assets/EnumNames.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

enum class LevelLoadMethodAfterCompletion : int32_t {
    // After the last level has been completed, continue in database order, wrapping to index 0.
    Linear = 0,
    // After the last level has been completed, pick a random level other than the current one.
    Randomized = 1,
};
VORLAND_ENUM_NAMES(LevelLoadMethodAfterCompletion, {"Linear", LevelLoadMethodAfterCompletion::Linear},
                   {"Randomized", LevelLoadMethodAfterCompletion::Randomized});

enum class VirtualLevelIndexPersistence : int32_t {
    // The virtual level index starts from scratch in every run.
    Volatile = 0,
    // The virtual level index continues from the stored last successful virtual index.
    Persistent = 1,
};
VORLAND_ENUM_NAMES(VirtualLevelIndexPersistence, {"Volatile", VirtualLevelIndexPersistence::Volatile},
                   {"Persistent", VirtualLevelIndexPersistence::Persistent});

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
