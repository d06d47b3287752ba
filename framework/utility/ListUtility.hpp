// ListUtility: last-element access and resizing of lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Tessel::Common::Utility::ListUtility {

// The last element; the element type's empty value (nullptr, 0, "") for an empty list.
template <class T, class A>
T GetLast(const std::vector<T, A>& list) {
    return list.empty() ? T{} : list.back();
}

// An empty list raises ArgumentOutOfRangeException.
template <class T, class A>
void RemoveLast(std::vector<T, A>& list) {
    if (list.empty()) throw Engine::ArgumentOutOfRangeException("index", "-1", "RemoveLast: the list is empty.");
    list.pop_back();
}

// Appends copies of c up to sz elements, or removes the elements from sz on; a negative sz raises
// ArgumentOutOfRangeException.
template <class T, class A>
void Resize(std::vector<T, A>& list, int32_t sz, const T& c) {
    if (sz < 0) throw Engine::ArgumentOutOfRangeException("sz", std::to_string(sz), "Resize: the size cannot be negative.");
    list.resize(static_cast<size_t>(sz), c);
}

}  // namespace Vorland::Tessel::Common::Utility::ListUtility
