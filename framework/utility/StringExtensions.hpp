// Extensions: the text before a phrase.
#pragma once
#include <string>
#include <string_view>

namespace Vorland::Tessel::Common::Utility::Extensions {

// The text before the first exact occurrence of phrase; the whole text when it does not occur;
// "" for an empty phrase.
inline std::string Before(std::string_view text, std::string_view phrase) {
    const size_t at = text.find(phrase);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

}  // namespace Vorland::Tessel::Common::Utility::Extensions
