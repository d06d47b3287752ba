// Extensions: the non-template part of circular navigation.
#include "framework/utility/CollectionExtensions.hpp"

namespace Vorland::Tessel::Common::Utility::detail {

int32_t WrapNext(int64_t index, int32_t count) {
    if (count == 0) return Extensions::ModuloNonNegative(0, 0);  // raises the "mod" error
    return static_cast<int32_t>(((index + 1) % count + count) % count);
}

}  // namespace Vorland::Tessel::Common::Utility::detail
