// EnumNames: the designer-facing names of an enumeration's values, declared next to the enumeration.
//
//   enum class LoadSceneMode { Single = 0, Additive = 1 };
//   VORLAND_ENUM_NAMES(LoadSceneMode, {"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive});
//
// Use the macro at namespace scope, in the namespace that declares the enumeration (for an enumeration
// nested in a class, the class's namespace): the table is found by argument-dependent lookup, so it
// works across namespaces without specialising anything in this one.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vorland::Engine {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires(E* p) {
    { VorlandEnumNames(p) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

// The declared names of E, in declaration order.
template <HasEnumNames E>
std::span<const EnumName<E>> EnumNames() {
    return VorlandEnumNames(static_cast<E*>(nullptr));
}

// The first declared name of the value, or nullopt when the value has none.
template <HasEnumNames E>
std::optional<std::string_view> EnumToName(E value) {
    for (const auto& n : EnumNames<E>())
        if (n.value == value) return std::string_view(n.name);
    return std::nullopt;
}

// The value of a declared name (exact, case-sensitive), or nullopt.
template <HasEnumNames E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& n : EnumNames<E>())
        if (name == n.name) return n.value;
    return std::nullopt;
}

}  // namespace Vorland::Engine

#define VORLAND_ENUM_NAMES(EnumType, ...)                                                                      \
    [[maybe_unused]] inline std::span<const ::Vorland::Engine::EnumName<EnumType>> VorlandEnumNames(EnumType*) { \
        static const ::Vorland::Engine::EnumName<EnumType> names[] = {__VA_ARGS__};                          \
        return names;                                                                                          \
    }
