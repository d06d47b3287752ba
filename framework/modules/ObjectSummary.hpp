// ToObjectSummaryString: a value's public members, one "Name: value" line each, properties first.
//
// A record declares its public members once, right after its definition and in its namespace:
//
//   struct LevelCompletedEvent { int32_t LevelIndex() const; bool IsSuccess() const; ... };
//   VORLAND_MEMBERS(LevelCompletedEvent, LevelIndex, IsSuccess)
//
// Each name is taken as &Type::name: a member function with no arguments (or a static function) is
// a property, a data member (or a static variable) is a field. The summary lists the properties in
// the declared order, then the fields in the declared order. A type that declares no member list
// has no members to show and summarises as the empty text.
#pragma once
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include "framework/modules/TypeName.hpp"
#include "framework/modules/ValueText.hpp"

namespace Vorland::Tessel::Common::Utility {

namespace detail {
template <class Owner, class Access>
struct MemberInfo {
    const char* name;
    Access access;
    // Properties are functions (member or static); fields are data (member or static).
    static constexpr bool isProperty = std::is_member_function_pointer_v<Access> ||
                                       (std::is_pointer_v<Access> && std::is_function_v<std::remove_pointer_t<Access>>);

    std::string Read(const Owner& owner) const {
        if constexpr (std::is_member_pointer_v<Access>)
            return ValueText(std::invoke(access, owner));
        else if constexpr (isProperty)
            return ValueText(access());
        else
            return ValueText(*access);
    }
};

template <class Owner, class Access>
constexpr MemberInfo<Owner, Access> Member(const char* name, Access access) {
    return {name, access};
}
}  // namespace detail

void VorlandMembers(...) = delete;

namespace detail {
template <class T>
concept HasMemberList = requires { VorlandMembers(TypeTag<T>{}); } &&
                        !std::is_void_v<decltype(VorlandMembers(TypeTag<T>{}))>;

template <bool Properties, class T, class Members>
void AppendMembers(std::string& out, const T& object, const Members& members) {
    std::apply([&](const auto&... member) {
        auto one = [&](const auto& m) {
            if constexpr (std::remove_cvref_t<decltype(m)>::isProperty == Properties) {
                out += m.name;
                out += ": ";
                out += m.Read(object);
                out += '\n';
            }
        };
        (one(member), ...);
    }, members);
}
}  // namespace detail

namespace Extensions {
// "Name: value\n" for each property, then for each field; "" for a type without members.
template <class T>
std::string ToObjectSummaryString(const T& object) {
    using U = std::remove_cvref_t<T>;
    std::string out;
    if constexpr (detail::HasMemberList<U>) {
        const auto members = VorlandMembers(TypeTag<U>{});
        detail::AppendMembers<true>(out, object, members);
        detail::AppendMembers<false>(out, object, members);
    }
    return out;
}
}  // namespace Extensions

}  // namespace Vorland::Tessel::Common::Utility

// Applies M(Type, name) to each of up to 24 names, separated by commas.
#define VORLAND_MEMBERS_NTH_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                             _20, _21, _22, _23, _24, N, ...) N
#define VORLAND_MEMBERS_COUNT_(...) \
    VORLAND_MEMBERS_NTH_(__VA_ARGS__, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VORLAND_MEMBERS_CAT_(a, b) VORLAND_MEMBERS_CAT2_(a, b)
#define VORLAND_MEMBERS_CAT2_(a, b) a##b
#define VORLAND_MEMBER_(T, n) ::Vorland::Tessel::Common::Utility::detail::Member<T>(#n, &T::n)
#define VORLAND_MEMBERS_N1(T, a) VORLAND_MEMBER_(T, a)
#define VORLAND_MEMBERS_N2(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N1(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N3(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N2(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N4(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N3(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N5(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N4(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N6(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N5(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N7(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N6(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N8(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N7(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N9(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N8(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N10(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N9(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N11(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N10(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N12(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N11(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N13(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N12(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N14(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N13(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N15(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N14(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N16(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N15(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N17(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N16(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N18(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N17(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N19(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N18(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N20(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N19(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N21(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N20(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N22(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N21(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N23(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N22(T, __VA_ARGS__)
#define VORLAND_MEMBERS_N24(T, a, ...) VORLAND_MEMBER_(T, a), VORLAND_MEMBERS_N23(T, __VA_ARGS__)

// Declares the public members of Type for its summary (see the top of this file); at most 24 names.
#define VORLAND_MEMBERS(Type, ...)                                                          \
    inline auto VorlandMembers(::Vorland::Tessel::Common::Utility::TypeTag<Type>) {         \
        return ::std::make_tuple(                                                           \
            VORLAND_MEMBERS_CAT_(VORLAND_MEMBERS_N, VORLAND_MEMBERS_COUNT_(__VA_ARGS__))(Type, __VA_ARGS__)); \
    }
