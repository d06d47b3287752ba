// The framework's exception factories and their messages.
#include <gtest/gtest.h>
#include "engine/core/Exceptions.hpp"
#include "framework/modules/Constants.hpp"
#include "framework/modules/TesselCommonException.hpp"

namespace {

using Vorland::Engine::ArgumentOutOfRangeException;
using Vorland::Engine::NotSupportedException;
using namespace Vorland::Tessel::Common::Core;

// Compares the text built by the TesselCommonException factories, and the keys and messages in
// Constants, with literals. The out-of-range factory is called with an int and with the local
// Stage enum, whose registered names let the message show a word instead of a number. The engine
// exception wrapped inside is rethrown to reach its own parameter name and value.
enum class Stage { Before = 0, After = 1 };
// These names are what the factory prints for a Stage. A value with no name here falls back to its
// number.
VORLAND_ENUM_NAMES(Stage, {"Before", Stage::Before}, {"After", Stage::After})

TEST(TesselCommonException, OutOfRangeMessageAddsDetailsOnlyWhenTheyHaveText) {
    struct Case {
        std::string details, expected;
    };
    // Details made of spaces alone count as none, so the message ends after the value with no
    // "Details:" line.
    for (const Case& c : {Case{"", "lifetimeStage is out of range with a value of 7"},
                          Case{"   ", "lifetimeStage is out of range with a value of 7"},
                          Case{"Must be 0 to 3.", "lifetimeStage is out of range with a value of 7\nDetails: Must be 0 to 3."}}) {
        EXPECT_EQ(TesselCommonException::FromArgumentOutOfRange("lifetimeStage", 7, c.details).what(), c.expected);
    }
    EXPECT_STREQ(TesselCommonException::FromArgumentOutOfRange("stage", Stage::After, "").what(),
                 "stage is out of range with a value of After");
    // The cast is well defined, since a scoped enum has int as its underlying type unless told
    // otherwise. No name matches 9, so the digits appear.
    EXPECT_STREQ(TesselCommonException::FromArgumentOutOfRange("stage", static_cast<Stage>(9), "").what(),
                 "stage is out of range with a value of 9");
}

TEST(TesselCommonException, InnerExceptionCarriesMessageParameterAndValue) {
    auto e = TesselCommonException::FromArgumentOutOfRange("mod", 0, "Right-hand side operand a modulo operation cannot be 0.");
    const std::string message = "mod is out of range with a value of 0\nDetails: Right-hand side operand a modulo operation cannot be 0.";
    EXPECT_EQ(e.what(), message);
    // Must hold before the rethrow: std::rethrow_exception has undefined behaviour on a null
    // pointer.
    ASSERT_TRUE(e.InnerException());
    // The rethrow never returns, so no failure branch is needed after it. An inner exception of
    // another type would leave the test uncaught, which GoogleTest reports as a failure.
    try {
        std::rethrow_exception(e.InnerException());
    } catch (const ArgumentOutOfRangeException& inner) {
        EXPECT_EQ(inner.ParamName(), "mod");
        EXPECT_EQ(inner.ActualValue(), "0");
        // Only the beginning is compared, so the inner exception may append text of its own.
        EXPECT_EQ(std::string(inner.what()).substr(0, message.size()), message);
    }

    auto ns = TesselCommonException::FromNotSupported("no such stage");
    EXPECT_STREQ(ns.what(), "no such stage");
    EXPECT_THROW(std::rethrow_exception(ns.InnerException()), NotSupportedException);
}

TEST(Constants, ProgressKeysArePrefixedByTheFrameworkName) {
    // Progress is stored under these exact strings. A changed literal would leave values saved
    // earlier under a key that is no longer read.
    EXPECT_STREQ(Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex, "Vorland.Tessel.Common__LastSuccessfulLevelIndex");
    EXPECT_STREQ(Constants::PlayerPrefsKeys::DidCompleteAtLeastOnce, "Vorland.Tessel.Common__DidCompleteAtLeastOnce");
    EXPECT_STREQ(Constants::PlayerPrefsKeys::LastSuccessfulVirtualLevelIndex, "Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex");
    EXPECT_STREQ(Constants::Errors::InternalFramework,
                 "This is an internal error in the Vorland.Tessel.Common framework. Please report it as soon as possible.");
}

}  // namespace
