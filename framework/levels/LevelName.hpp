// Utils::GetLevelName: the readable name of a level, "Level_" and its zero-based index.
#pragma once
#include <cstdint>
#include <string>

namespace Vorland::Tessel::Common::Utility::Utils {

// "Level_{0}" with the unchanged index in decimal: 0 gives "Level_0", -1 gives "Level_-1".
inline std::string GetLevelName(int32_t levelIndex) { return "Level_" + std::to_string(levelIndex); }

}  // namespace Vorland::Tessel::Common::Utility::Utils
