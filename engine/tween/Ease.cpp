// Display names of the named eases.
#include "engine/tween/Ease.hpp"

namespace Vorland::Engine {

// Turns an ease into text by indexing a fixed table, whose order must match the enumeration. The
// range check keeps a value cast from a stray number from reading outside the table.
const char* EaseName(Ease e) {
    static const char* const names[EaseCount] = {
        "Linear",
        "InSine", "OutSine", "InOutSine",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
    };
    auto i = static_cast<int32_t>(e);
    return i >= 0 && i < EaseCount ? names[i] : "";
}

}  // namespace Vorland::Engine
