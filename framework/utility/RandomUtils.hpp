// Utils and Extensions: random letters, integers with exclusions, list picks, and draws with a pass condition.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include "engine/math/Random.hpp"
#include "framework/modules/TesselCommonException.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

// Random integer in [0, count) from the engine's shared source; 0 for an empty list (no usable index).
template <class List>
int32_t GetRandomIndex(const List& list) {
    const size_t n = list.size();
    return static_cast<int32_t>(Engine::Random::Below(n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n)));
}

// A copy of the element at GetRandomIndex; an empty list raises std::out_of_range.
template <class List>
auto GetRandomItem(const List& list) {
    if (list.empty()) throw std::out_of_range("GetRandomItem: Index was out of range: the list is empty.");
    return list[static_cast<size_t>(GetRandomIndex(list))];
}

}  // namespace Vorland::Tessel::Common::Utility::Extensions

namespace Vorland::Tessel::Common::Utility::Utils {

// A to Z in alphabetical order.
inline constexpr std::array<char, 26> EnglishAlphabetUppercase = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                                                  'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};

// How many draws ConditionalGenerate tries before it gives up (see there).
inline constexpr int64_t kConditionalGenerateMaxAttempts = 1'000'000;

template <class T>
T Identity(T value) {
    return value;
}

// One random letter A to Z that does not occur in `except`; every letter excluded raises
// std::out_of_range (no candidate to pick).
char GetRandomUppercaseEnglishLetter(std::string_view except = {});
// `length` independent letters as above; "" without drawing when length <= 0.
std::string GetRandomUppercaseString(int32_t length, std::string_view excludedLetters = {});

// Draws Random::Range(minInclusive, maxExclusive) until the value is not excluded and returns it.
// When no integer can pass (an empty range, or every value excluded) it raises
// TesselCommonException instead of drawing for ever.
int32_t GetRandomIntExcept(int32_t minInclusive, int32_t maxExclusive, int32_t except);
int32_t GetRandomIntExcept(int32_t minInclusive, int32_t maxExclusive, std::span<const int32_t> except);
int32_t GetRandomIntExcept(int32_t minInclusive, int32_t maxExclusive, const std::vector<int32_t>& except);

// Calls the generator until a value passes and returns it, so the result is distributed as the
// generator's values that pass. The generator runs at least once. After maxAttempts values that
// all failed it raises TesselCommonException rather than loop for ever: a condition that nothing
// passes, or one so rare that nearly nothing does, is a caller's error.
template <class PassCondition, class Generator>
std::invoke_result_t<Generator&> ConditionalGenerate(PassCondition&& passCondition, Generator&& generator,
                                                     int64_t maxAttempts = kConditionalGenerateMaxAttempts) {
    for (int64_t attempt = 0; attempt < maxAttempts || attempt == 0; ++attempt) {
        std::invoke_result_t<Generator&> value = generator();
        if (passCondition(value)) return value;
    }
    throw Core::TesselCommonException("ConditionalGenerate: none of " + std::to_string(maxAttempts) +
                                      " generated values passed the condition. Make sure that some value can pass it.");
}

}  // namespace Vorland::Tessel::Common::Utility::Utils
