// Extensions: finding the closed form of a class template among a type and its bases.
#pragma once
#include <string>
#include <type_traits>
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::Utility {

namespace detail {
template <template <class...> class Target>
struct AncestorProbe {
    template <class... A>
    static Target<A...>* Probe(const Target<A...>*);
    static void Probe(...);
};
}  // namespace detail

// `type` is the nearest of T, its base, that base's base... that is a specialisation of Target
// (found through the public, unambiguous base chain); `found` says whether there is one.
template <template <class...> class Target, class T>
struct ClosedGenericAncestor {
private:
    using Probed = decltype(detail::AncestorProbe<Target>::Probe(static_cast<const T*>(nullptr)));

public:
    static constexpr bool found = !std::is_void_v<Probed>;
    using type = std::remove_pointer_t<Probed>;
};

namespace Extensions {
// True when T or one of its bases is a specialisation of Target; its readable name is stored in
// foundClosedGenericType, which is cleared otherwise.
template <template <class...> class Target, class T>
bool TryGetClosedGenericAncestorType(std::string& foundClosedGenericType) {
    if constexpr (ClosedGenericAncestor<Target, T>::found) {
        foundClosedGenericType = TypeName<typename ClosedGenericAncestor<Target, T>::type>::Get();
        return true;
    } else {
        foundClosedGenericType.clear();
        return false;
    }
}
}  // namespace Extensions

}  // namespace Vorland::Tessel::Common::Utility
