// ReferenceEqualityComparer<T>: equality by object identity, never by value.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include "engine/core/Ref.hpp"

namespace Vorland::Tessel::Common::Utility {

// For pointers and Refs the identity is the object pointed to; for other types it is the address
// of the value itself, so two distinct values are unequal however alike they are.
template <class T>
class ReferenceEqualityComparer {
public:
    // One shared instance per element type.
    static const ReferenceEqualityComparer& Default() {
        static const ReferenceEqualityComparer instance;
        return instance;
    }
    bool Equals(const T& a, const T& b) const {
        if constexpr (IsRef) return a == b;  // the same object, dead or alive
        else return Identity(a) == Identity(b);
    }
    size_t GetHashCode(const T& obj) const { return std::hash<const void*>{}(Identity(obj)); }

private:
    static constexpr bool IsRef = requires(const T& v) { v.get(); v.IsEmpty(); };
    static const void* Identity(const T& v) {
        if constexpr (std::is_pointer_v<T>) return static_cast<const void*>(v);
        else if constexpr (IsRef) return static_cast<const void*>(v.get());
        else return static_cast<const void*>(std::addressof(v));
    }
};

}  // namespace Vorland::Tessel::Common::Utility
