// TypeName<T>: the readable name of a type that log texts and error messages show (GetFormattedName).
//
// The rule, applied recursively to type arguments:
//  - a framework or game type: its simple name, without namespace. A type declares it next to its
//    definition, in its own namespace, with VORLAND_TYPE_NAME(Type); a type that carries the
//    authoring constant `static constexpr ... TypeName = "Type"` needs no declaration.
//  - a class template over types: its simple name, then "<", the names of its arguments joined
//    with ", ", then ">", e.g. "EventBus<LevelCompletedEvent>". Declared once per template, next to
//    it, with VORLAND_TEMPLATE_TYPE_NAME(Template).
//  - standard types read as C++ spells them, without "std::" and without defaulted arguments
//    (allocators, comparers, hashers): "int", "float", "bool", "string", "vector<int>",
//    "map<string, vector<int>>", "optional<float>". Fixed-width integers read as the type they
//    alias on this platform ("int" for int32_t). A pointer adds "*"; const and references are dropped.
// A type with no declared name fails to compile, with a message saying what to declare.
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include "engine/core/Ref.hpp"

namespace Vorland::Tessel::Common::Utility {

// Carries a type to the name hooks, which are found by argument-dependent lookup in the type's own
// namespace (and in this one).
template <class T>
struct TypeTag {
    using type = T;
};

// Worst match for every tag: a type without a hook falls through to the next source of its name.
void VorlandTypeName(...) = delete;

namespace detail {
template <class>
inline constexpr bool kNoTypeName = false;

// The void test comes first (requirements are checked in order): some standard libraries fail
// hard, instead of answering false, when asked whether a string can be made from void.
template <class T>
concept HasTypeNameHook = requires {
    requires !std::is_void_v<decltype(VorlandTypeName(TypeTag<T>{}))>;
    requires std::constructible_from<std::string, decltype(VorlandTypeName(TypeTag<T>{}))>;
};

template <class T>
concept HasTypeNameConstant = requires { { T::TypeName } -> std::convertible_to<std::string_view>; };
}  // namespace detail

template <class T>
struct TypeName {
    // Computed once per type, on first use.
    static const std::string& Get() {
        static const std::string name = Compute();
        return name;
    }

private:
    static std::string Compute() {
        if constexpr (detail::HasTypeNameHook<T>) {
            return std::string(VorlandTypeName(TypeTag<T>{}));
        } else if constexpr (detail::HasTypeNameConstant<T>) {
            return std::string(std::string_view(T::TypeName));
        } else {
            static_assert(detail::kNoTypeName<T>,
                          "This type has no readable name: declare VORLAND_TYPE_NAME(Type) next to it, in its namespace "
                          "(or VORLAND_TEMPLATE_TYPE_NAME(Template) for a class template).");
            return {};
        }
    }
};

namespace detail {
template <class... Args>
std::string GenericName(std::string_view simpleName, const Args&... argumentNames) {
    std::string out(simpleName);
    out += '<';
    bool first = true;
    ((out += (first ? "" : ", "), out += argumentNames, first = false), ...);
    out += '>';
    return out;
}
}  // namespace detail

// Standard and engine types.
constexpr std::string_view VorlandTypeName(TypeTag<void>) { return "void"; }
constexpr std::string_view VorlandTypeName(TypeTag<bool>) { return "bool"; }
constexpr std::string_view VorlandTypeName(TypeTag<char>) { return "char"; }
constexpr std::string_view VorlandTypeName(TypeTag<signed char>) { return "signed char"; }
constexpr std::string_view VorlandTypeName(TypeTag<unsigned char>) { return "unsigned char"; }
constexpr std::string_view VorlandTypeName(TypeTag<short>) { return "short"; }
constexpr std::string_view VorlandTypeName(TypeTag<unsigned short>) { return "unsigned short"; }
constexpr std::string_view VorlandTypeName(TypeTag<int>) { return "int"; }
constexpr std::string_view VorlandTypeName(TypeTag<unsigned int>) { return "unsigned int"; }
constexpr std::string_view VorlandTypeName(TypeTag<long>) { return "long"; }
constexpr std::string_view VorlandTypeName(TypeTag<unsigned long>) { return "unsigned long"; }
constexpr std::string_view VorlandTypeName(TypeTag<long long>) { return "long long"; }
constexpr std::string_view VorlandTypeName(TypeTag<unsigned long long>) { return "unsigned long long"; }
constexpr std::string_view VorlandTypeName(TypeTag<float>) { return "float"; }
constexpr std::string_view VorlandTypeName(TypeTag<double>) { return "double"; }
constexpr std::string_view VorlandTypeName(TypeTag<long double>) { return "long double"; }
constexpr std::string_view VorlandTypeName(TypeTag<std::string>) { return "string"; }
constexpr std::string_view VorlandTypeName(TypeTag<std::string_view>) { return "string_view"; }

template <class T>
std::string VorlandTypeName(TypeTag<T*>) { return TypeName<std::remove_cv_t<T>>::Get() + "*"; }
template <class T, class A>
std::string VorlandTypeName(TypeTag<std::vector<T, A>>) { return detail::GenericName("vector", TypeName<T>::Get()); }
template <class T, class A>
std::string VorlandTypeName(TypeTag<std::list<T, A>>) { return detail::GenericName("list", TypeName<T>::Get()); }
template <class T, std::size_t N>
std::string VorlandTypeName(TypeTag<std::array<T, N>>) { return detail::GenericName("array", TypeName<T>::Get(), std::to_string(N)); }
template <class K, class V, class C, class A>
std::string VorlandTypeName(TypeTag<std::map<K, V, C, A>>) { return detail::GenericName("map", TypeName<K>::Get(), TypeName<V>::Get()); }
template <class K, class V, class H, class E, class A>
std::string VorlandTypeName(TypeTag<std::unordered_map<K, V, H, E, A>>) {
    return detail::GenericName("unordered_map", TypeName<K>::Get(), TypeName<V>::Get());
}
template <class T, class C, class A>
std::string VorlandTypeName(TypeTag<std::set<T, C, A>>) { return detail::GenericName("set", TypeName<T>::Get()); }
template <class T, class H, class E, class A>
std::string VorlandTypeName(TypeTag<std::unordered_set<T, H, E, A>>) { return detail::GenericName("unordered_set", TypeName<T>::Get()); }
template <class T>
std::string VorlandTypeName(TypeTag<std::optional<T>>) { return detail::GenericName("optional", TypeName<T>::Get()); }
template <class A, class B>
std::string VorlandTypeName(TypeTag<std::pair<A, B>>) { return detail::GenericName("pair", TypeName<A>::Get(), TypeName<B>::Get()); }
template <class T>
std::string VorlandTypeName(TypeTag<Engine::Ref<T>>) { return detail::GenericName("Ref", TypeName<T>::Get()); }

namespace Extensions {
// The readable name of T (rules at the top of this file); const and references are dropped.
template <class T>
const std::string& GetFormattedName() { return TypeName<std::remove_cvref_t<T>>::Get(); }
}  // namespace Extensions

namespace Utils {
template <class T>
const std::string& GetFormattedName() { return Extensions::GetFormattedName<T>(); }
}  // namespace Utils

}  // namespace Vorland::Tessel::Common::Utility

// Declares the readable name of a non-template type; place it right after the type, in its namespace.
#define VORLAND_TYPE_NAME(Type)                                                                    \
    constexpr std::string_view VorlandTypeName(::Vorland::Tessel::Common::Utility::TypeTag<Type>) { \
        return #Type;                                                                              \
    }

// Declares the readable-name rule of a class template whose parameters are all types; place it
// right after the template, in its namespace.
#define VORLAND_TEMPLATE_TYPE_NAME(Template)                                                                   \
    template <class... VorlandTypeArgs>                                                                        \
    std::string VorlandTypeName(::Vorland::Tessel::Common::Utility::TypeTag<Template<VorlandTypeArgs...>>) {   \
        return ::Vorland::Tessel::Common::Utility::detail::GenericName(                                        \
            #Template, ::Vorland::Tessel::Common::Utility::TypeName<VorlandTypeArgs>::Get()...);               \
    }
