// Utils: random letters and integers with exclusions.
#include "framework/utility/RandomUtils.hpp"
#include <algorithm>
#include <fmt/format.h>

namespace Vorland::Tessel::Common::Utility::Utils {

char GetRandomUppercaseEnglishLetter(std::string_view except) {
    std::vector<char> candidates;
    candidates.reserve(EnglishAlphabetUppercase.size());
    for (char c : EnglishAlphabetUppercase)
        if (except.find(c) == std::string_view::npos) candidates.push_back(c);
    return Extensions::GetRandomItem(candidates);
}

std::string GetRandomUppercaseString(int32_t length, std::string_view excludedLetters) {
    std::string out;
    for (int32_t i = 0; i < length; ++i) out += GetRandomUppercaseEnglishLetter(excludedLetters);
    return out;
}

int32_t GetRandomIntExcept(int32_t minInclusive, int32_t maxExclusive, std::span<const int32_t> except) {
    // The excluded values inside the range, ascending and without repeats.
    std::vector<int32_t> excluded;
    for (int32_t e : except)
        if (e >= minInclusive && e < maxExclusive) excluded.push_back(e);
    std::sort(excluded.begin(), excluded.end());
    excluded.erase(std::unique(excluded.begin(), excluded.end()), excluded.end());

    const int64_t span = maxExclusive > minInclusive ? static_cast<int64_t>(maxExclusive) - minInclusive : 0;
    const int64_t passing = span - static_cast<int64_t>(excluded.size());
    if (passing <= 0)
        throw Core::TesselCommonException(fmt::format(
            "GetRandomIntExcept: no integer in [{}, {}) passes the exclusions. Make sure at least one value can be returned.",
            minInclusive, maxExclusive));

    // Draw until a value passes, as ConditionalGenerate does, so a seed gives the same sequence as
    // the plain draw-until-pass loop. At least one value passes (checked above), so this ends.
    for (;;) {
        const int32_t value = Engine::Random::Range(minInclusive, maxExclusive);
        if (!std::binary_search(excluded.begin(), excluded.end(), value)) return value;
    }
}

int32_t GetRandomIntExcept(int32_t minInclusive, int32_t maxExclusive, int32_t except) {
    return GetRandomIntExcept(minInclusive, maxExclusive, std::span<const int32_t>(&except, 1));
}

int32_t GetRandomIntExcept(int32_t minInclusive, int32_t maxExclusive, const std::vector<int32_t>& except) {
    return GetRandomIntExcept(minInclusive, maxExclusive, std::span<const int32_t>(except));
}

}  // namespace Vorland::Tessel::Common::Utility::Utils
