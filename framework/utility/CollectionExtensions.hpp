// Extensions: circular navigation, trimming, searching, comparing, ordering, filtering and joining of lists and sequences.
//
// A "list" is a std::vector; a "read-only list" is any random-access range; a "sequence" is any
// range that can be walked from begin to end (counting it walks it unless it has size()).
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Ref.hpp"
#include "framework/modules/ValueText.hpp"
#include "framework/utility/LazyViews.hpp"
#include "framework/utility/NumericExtensions.hpp"
#include "framework/utility/RandomUtils.hpp"

namespace Vorland::Tessel::Common::Utility {

// Equality by the element type's operator==.
template <class T>
struct DefaultEqualityComparer {
    bool Equals(const T& a, const T& b) const { return a == b; }
};

namespace detail {
template <class Seq>
int32_t CountOf(const Seq& source) {
    size_t n;
    if constexpr (requires { source.size(); }) n = static_cast<size_t>(source.size());
    else n = static_cast<size_t>(std::distance(std::begin(source), std::end(source)));
    if (n > static_cast<size_t>(INT32_MAX)) throw std::length_error("The sequence has more than 2147483647 elements.");
    return static_cast<int32_t>(n);
}
// index + 1 without int32 overflow, then wrapped into [0, count).
int32_t WrapNext(int64_t index, int32_t count);

template <class T>
bool IsAbsent(const T& v) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) return v == nullptr;
    else if constexpr (requires { v.IsEmpty(); }) return v.IsEmpty();
    else if constexpr (requires { v.has_value(); }) return !v.has_value();
    else return false;
}
}  // namespace detail

namespace Extensions {

// ModuloNonNegative(index, number of elements); an empty sequence raises its "mod" error.
template <class Seq>
int32_t WrapIndex(const Seq& source, int32_t index) {
    return ModuloNonNegative(index, detail::CountOf(source));
}

// 0 <= suspiciousIndex < number of elements.
template <class Seq>
bool ContainsIndex(const Seq& source, int32_t suspiciousIndex) {
    return suspiciousIndex >= 0 && suspiciousIndex < detail::CountOf(source);
}

// The first i with comparer.Equals(list[i], item), the count read again at every step; -1 when none.
template <class List, class T, class Comparer>
int32_t IndexOf(const List& source, const T& item, const Comparer& equalityComparer) {
    for (size_t i = 0; i < std::size(source); ++i)
        if (equalityComparer.Equals(source[i], item)) return static_cast<int32_t>(i);
    return -1;
}
template <class List, class T>
int32_t IndexOf(const List& source, const T& item) {
    return IndexOf(source, item, DefaultEqualityComparer<std::remove_cvref_t<decltype(source[0])>>{});
}

// WrapIndex(list, currentIndex + 1); the sum is formed without overflow.
template <class List>
int32_t GetNextIndexCircular(const List& source, int32_t currentIndex) {
    return detail::WrapNext(currentIndex, detail::CountOf(source));
}
// The index after currentItem's first position (default equality); an item not in the list gives 0.
template <class List, class T>
    requires(!std::is_integral_v<T>)
int32_t GetNextIndexCircular(const List& source, const T& currentItem) {
    return detail::WrapNext(IndexOf(source, currentItem), detail::CountOf(source));
}
template <class List, class T, class Comparer>
int32_t GetNextIndexCircular(const List& source, const T& currentItem, const Comparer& equalityComparer) {
    return detail::WrapNext(IndexOf(source, currentItem, equalityComparer), detail::CountOf(source));
}
template <class List, class Current>
const auto& GetNextItemCircular(const List& source, const Current& current) {
    return source[static_cast<size_t>(GetNextIndexCircular(source, current))];
}
template <class List, class T, class Comparer>
const auto& GetNextItemCircular(const List& source, const T& currentItem, const Comparer& equalityComparer) {
    return source[static_cast<size_t>(GetNextIndexCircular(source, currentItem, equalityComparer))];
}

// Removes the elements from keepLength on; a negative keepLength raises ArgumentOutOfRangeException
// before anything is removed.
template <class T, class A>
void TrimEnd(std::vector<T, A>& list, int32_t keepLength) {
    if (keepLength < 0)
        throw Engine::ArgumentOutOfRangeException("keepLength", std::to_string(keepLength), "keepLength cannot be negative.");
    while (list.size() > static_cast<size_t>(keepLength)) list.pop_back();
}

// Removes and returns the last element; an empty list raises InvalidOperationException
// ("Sequence contains no elements") and is left as it is.
template <class T, class A>
T PopLast(std::vector<T, A>& list) {
    if (list.empty()) throw Engine::InvalidOperationException("Sequence contains no elements");
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

// Sorted copies of both (operator<) compared element by element: the same elements with the same
// multiplicities, in any order.
template <class SeqA, class SeqB>
bool HasSameElementsWith(const SeqA& first, const SeqB& second) {
    std::vector<Views::ElementOf<SeqA>> a(std::begin(first), std::end(first));
    std::vector<Views::ElementOf<SeqB>> b(std::begin(second), std::end(second));
    std::stable_sort(a.begin(), a.end());
    std::stable_sort(b.begin(), b.end());
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Lazy, stable ascending order by the elements' own ordering (keyed by Utils::Identity).
template <class Seq>
auto Order(Seq&& source) {
    using E = Views::ElementOf<std::remove_cvref_t<Seq>>;
    auto key = [](const E& e) { return Utils::Identity<E>(e); };
    return Views::OrderView<Seq, decltype(key)>(std::forward<Seq>(source), key);
}

// Unpacks a map entry: auto [k, v] does the same; this form serves code that fills two variables.
template <class K, class V, class KeyOut, class ValueOut>
void Deconstruct(const std::pair<K, V>& pair, KeyOut& key, ValueOut& value) {
    key = pair.first;
    value = pair.second;
}

// Lazy: drops absent elements (null pointers, empty Refs, empty optionals). A plain absence test,
// not the liveness test: a reference to a destroyed object still passes.
template <class Seq>
auto WhereNotNull(Seq&& source) {
    auto present = [](const auto& e) { return !detail::IsAbsent(e); };
    return Views::FilterView<Seq, decltype(present)>(std::forward<Seq>(source), present);
}

// Lazy: count copies of the item; a negative count raises ArgumentOutOfRangeException at once.
template <class T>
Views::RepeatView<T> Repeat(T item, int32_t count) {
    if (count < 0) throw Engine::ArgumentOutOfRangeException("count", std::to_string(count), "count cannot be negative.");
    return Views::RepeatView<T>(std::move(item), static_cast<size_t>(count));
}

// The elements' default texts joined with the separator; an absent element counts as "".
template <class Seq>
std::string JoinToString(const Seq& source, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& e : source) {
        if (!first) out += separator;
        first = false;
        if (!detail::IsAbsent(e)) out += ValueText(e);
    }
    return out;
}

}  // namespace Extensions

}  // namespace Vorland::Tessel::Common::Utility
