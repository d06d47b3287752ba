// ValueText: the number forms, written once for every type that shows a number.
#include "framework/modules/ValueText.hpp"
#include <fmt/format.h>

namespace Vorland::Tessel::Common::Utility::detail {

std::string NumberText(long long v) { return fmt::format("{}", v); }
std::string NumberText(unsigned long long v) { return fmt::format("{}", v); }
std::string NumberText(float v) { return fmt::format("{}", v); }
std::string NumberText(double v) { return fmt::format("{}", v); }
std::string NumberText(long double v) { return fmt::format("{}", v); }

}  // namespace Vorland::Tessel::Common::Utility::detail
