// JsonText: designer-data text parsed into JSON, with errors a modder can act on.
//
// Every failure is a DataException "<file>: malformed JSON at line L, column C: <what>" in our own
// words (no library prefixes). Nesting deeper than kMaxJsonDepth arrays and objects is refused where
// the parse reaches it, so nothing downstream (copies, the object builder) can run out of stack on it.
// A key repeated in one object is refused: "<file>: <pointer of the key>: the key "k" appears twice
// in one object; ...".
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>

namespace Vorland::Engine {

inline constexpr std::size_t kMaxJsonDepth = 1000;

// `shownAs` names the text in errors (a file path under the assets folder, an input script's path).
nlohmann::json ParseJsonText(std::string_view text, const std::string& shownAs);

}  // namespace Vorland::Engine
