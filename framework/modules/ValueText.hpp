// ValueText: the default text form of a value in log texts, summaries and error messages.
//
//  - bool: "true" / "false"; char: the character; other numbers: decimal, floats in their shortest
//    round-trip form ("1.5", "0.1", "1e+20", "nan", "inf")
//  - text: as it is
//  - an enumeration: its member name when the enumeration declares its names, otherwise its number
//  - the engine's vectors and quaternions: "(x, y, z)"; colours: "RGBA(r, g, b, a)"
//  - a reference or pointer to an engine object: the object's name, or "null" when it is absent
//  - a type with a `std::string ToString() const`: that text
//  - any other type with a readable name (TypeName.hpp): that name
// A type can give its own text with an overload `std::string VorlandValueText(const T&)` in its namespace.
#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include "engine/core/Object.hpp"
#include "engine/assets/EnumNames.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::Utility {

void VorlandValueText(...) = delete;

namespace detail {
// Decimal, floats in their shortest round-trip form of their own width (ValueText.cpp).
std::string NumberText(long long v);
std::string NumberText(unsigned long long v);
std::string NumberText(float v);
std::string NumberText(double v);
std::string NumberText(long double v);
template <class N>
std::string ArithmeticText(N v) {
    if constexpr (std::is_floating_point_v<N>)
        return NumberText(v);
    else if constexpr (std::is_signed_v<N>)
        return NumberText(static_cast<long long>(v));
    else
        return NumberText(static_cast<unsigned long long>(v));
}

// The void test comes first (requirements are checked in order): some standard libraries fail
// hard, instead of answering false, when asked whether a string can be made from void.
template <class T>
concept HasValueTextHook = requires(const T& v) {
    requires !std::is_void_v<decltype(VorlandValueText(v))>;
    requires std::constructible_from<std::string, decltype(VorlandValueText(v))>;
};
template <class T>
concept HasToString = requires(const T& v) { { v.ToString() } -> std::convertible_to<std::string>; };
}  // namespace detail

template <class T>
std::string ValueText(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (detail::HasValueTextHook<U>) {
        return std::string(VorlandValueText(value));
    } else if constexpr (std::is_same_v<U, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<U, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_arithmetic_v<U>) {
        return detail::ArithmeticText(value);
    } else if constexpr (std::is_enum_v<U>) {
        if constexpr (Engine::HasEnumNames<U>) {
            if (auto name = Engine::EnumToName(value)) return std::string(*name);
        }
        return detail::ArithmeticText(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<U, Engine::Vector2>) {
        return "(" + detail::NumberText(value.x) + ", " + detail::NumberText(value.y) + ")";
    } else if constexpr (std::is_same_v<U, Engine::Vector3>) {
        return "(" + detail::NumberText(value.x) + ", " + detail::NumberText(value.y) + ", " + detail::NumberText(value.z) + ")";
    } else if constexpr (std::is_same_v<U, Engine::Quaternion>) {
        return "(" + detail::NumberText(value.x) + ", " + detail::NumberText(value.y) + ", " + detail::NumberText(value.z) + ", " +
               detail::NumberText(value.w) + ")";
    } else if constexpr (std::is_same_v<U, Engine::Color>) {
        return "RGBA(" + detail::NumberText(value.r) + ", " + detail::NumberText(value.g) + ", " + detail::NumberText(value.b) + ", " +
               detail::NumberText(value.a) + ")";
    } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Engine::Object, std::remove_cv_t<std::remove_pointer_t<U>>>) {
        return value && value->IsAlive() ? value->name() : std::string("null");
    } else if constexpr (requires { value.get(); value.IsEmpty(); }) {
        return ValueText(value.get());
    } else if constexpr (detail::HasToString<U>) {
        return value.ToString();
    } else {
        return TypeName<U>::Get();
    }
}

}  // namespace Vorland::Tessel::Common::Utility
