// DebugLogger: forwards to the engine log at the matching level.
#include "framework/modules/DebugLogger.hpp"
#include "engine/app/Log.hpp"

namespace Vorland::Tessel::Common::Core {

#if !VORLAND_PLAYER_BUILD
void DebugLogger::Info(std::string_view str) { Engine::Log::Info(str); }
#endif
void DebugLogger::Warning(std::string_view str) { Engine::Log::Warning(str); }
void DebugLogger::Error(std::string_view str) { Engine::Log::Error(str); }

}  // namespace Vorland::Tessel::Common::Core
