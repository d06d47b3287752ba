// DebugLogger: the framework's logging facade; its Info exists only outside player builds.
#pragma once
#include <string_view>

namespace Vorland::Tessel::Common::Core {

// Warning and Error always write to the engine log. Info is compiled out of player builds
// (VORLAND_PLAYER_BUILD=1) together with its argument: call it through VORLAND_DEBUG_INFO(text),
// which expands to nothing there, so the argument expression is never evaluated. In player builds
// DebugLogger::Info is not declared at all, so a direct call cannot slip into a shipped build.
struct DebugLogger {
#if !VORLAND_PLAYER_BUILD
    static void Info(std::string_view str);
#endif
    static void Warning(std::string_view str);
    static void Error(std::string_view str);
};

}  // namespace Vorland::Tessel::Common::Core

#if VORLAND_PLAYER_BUILD
#define VORLAND_DEBUG_INFO(...) static_cast<void>(0)
#else
#define VORLAND_DEBUG_INFO(...) ::Vorland::Tessel::Common::Core::DebugLogger::Info(__VA_ARGS__)
#endif
