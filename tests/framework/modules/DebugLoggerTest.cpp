// DebugLogger's levels, and Info compiled out of player builds together with its argument.
#include <string>
#include <gtest/gtest.h>
#include "framework/modules/DebugLogger.hpp"
#include "tests/framework/modules/LogCapture.hpp"

namespace {

using Vorland::Engine::LogLevel;
using Vorland::Tessel::Common::Core::DebugLogger;

// Checks that DebugLogger writes warnings and errors to the engine log at their own level, and
// that VORLAND_DEBUG_INFO drops its argument together with the message when VORLAND_PLAYER_BUILD
// is set.
TEST(DebugLogger, WritesEachLevelToTheEngineLog) {
    Vorland::Tests::LogCapture log;
    DebugLogger::Warning("w");
    DebugLogger::Error("e");
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[1].level, LogLevel::Error);
}

TEST(DebugLogger, InfoIsRemovedWithItsArgumentInPlayerBuilds) {
    Vorland::Tests::LogCapture log;
    int evaluated = 0;
    // The comma expression counts its own evaluation, so a dropped argument leaves `evaluated` at
    // 0. The inner parentheses stop the macro from taking the comma as a separator.
    VORLAND_DEBUG_INFO((++evaluated, std::string("progress")));
#if VORLAND_PLAYER_BUILD
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(log.entries().empty());
#else
    EXPECT_EQ(evaluated, 1);
    EXPECT_TRUE(log.sink->Contains(LogLevel::Info, "progress"));
#endif
}

}  // namespace
