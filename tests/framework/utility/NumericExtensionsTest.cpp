// Numeric helpers: moving towards zero, range conversion, non-negative modulo, signs and layer tests.
#include <climits>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "framework/modules/TesselCommonException.hpp"
#include "framework/utility/ColorLayerExtensions.hpp"
#include "framework/utility/NumericExtensions.hpp"
#include "framework/utility/StringExtensions.hpp"
#include "framework/utility/VectorExtensions.hpp"
#include "tests/framework/modules/ExpectThrow.hpp"

namespace {

using namespace Vorland::Tessel::Common::Utility;
using namespace Vorland::Tessel::Common::Utility::Extensions;
using Vorland::Tessel::Common::Core::TesselCommonException;

// Fixes the numeric helpers at their boundaries: overshoot, empty ranges, extreme integers, signed
// zero and NaN. The tests are independent and stateless, each calling pure functions on literals.
// Exact comparison is used where the result must be exact, and float-tolerant comparison where
// rounding may enter.
TEST(MoveTowardsZero, StepsAtMostDeltaAndNeverPastZero) {
    EXPECT_EQ(MoveTowardsZero(3, 5), 0.0f);
    EXPECT_EQ(MoveTowardsZero(-3, 1), -2.0f);
    // A negative delta does not push the value away from zero; it stays where it is.
    EXPECT_EQ(MoveTowardsZero(2, -1), 2.0f);
    EXPECT_EQ(MoveTowardsZero(1e-45f, 0), 0.0f);  // vanishingly small snaps to exactly 0
    EXPECT_EQ(MoveTowards(1, 4, 10), 4.0f);
    EXPECT_EQ(MoveTowards(1, 4, 1), 2.0f);
}

TEST(ConvertRange, MapsLinearlyWithoutClamping) {
    EXPECT_FLOAT_EQ(ConvertRange(15, 10, 20, 0, 100), 50);
    // (30 - 10) / (20 - 10) = 2, so the result is 2 * 100 = 200, beyond the target range.
    EXPECT_FLOAT_EQ(ConvertRange(30, 10, 20, 0, 100), 200);
    EXPECT_FLOAT_EQ(ConvertRangeFrom01(0.25f, 4, 8), 5);
    EXPECT_FLOAT_EQ(ConvertRangeTo01(5, 4, 8), 0.25f);
    EXPECT_FLOAT_EQ(NormalizeRange(5, 4, 8), 0.25f);
    // An empty source range gives 1 / 0, which is infinity in floating point and raises no error.
    EXPECT_TRUE(std::isinf(ConvertRangeTo01(5, 4, 4)));
}

TEST(ModuloNonNegative, IsNeverNegativeWhateverTheSigns) {
    struct Case {
        int num, mod, expected;
    };
    // Only the magnitude of the modulus counts: -5 with -3 leaves -2, and adding 3 gives 1.
    // INT_MIN with -1 needs care because the plain % overflows, and the magnitude of INT_MIN does
    // not fit an int, yet -1 still has to come out as INT_MAX.
    for (const Case& c : {Case{7, 3, 1}, Case{-1, 3, 2}, Case{-3, 3, 0}, Case{5, -3, 2}, Case{-5, -3, 1}, Case{-1, -3, 2},
                          // Large moduli and the extremes: no overflow.
                          Case{-1, INT_MAX, INT_MAX - 1}, Case{INT_MIN, INT_MAX, INT_MAX - 1}, Case{INT_MIN, -1, 0},
                          Case{-1, INT_MIN, INT_MAX}, Case{INT_MAX, INT_MIN, INT_MAX}})
        EXPECT_EQ(ModuloNonNegative(c.num, c.mod), c.expected) << c.num << " mod " << c.mod;
    EXPECT_FLOAT_EQ(ModuloNonNegative(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(ModuloNonNegative(-1.0f, -3.0f), 2.0f);
}

TEST(ModuloNonNegative, ZeroModulusRaisesTheModError) {
    const std::string details = "\nDetails: Right-hand side operand a modulo operation cannot be 0.";
    using Vorland::Tests::ThrowsWithMessage;
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([] { ModuloNonNegative(5, 0); },
                                                         "mod is out of range with a value of 0" + details));
    // Negative zero equals zero and is refused too, but the message keeps its sign.
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([] { ModuloNonNegative(5.0f, -0.0f); },
                                                         "mod is out of range with a value of -0" + details));
}

TEST(Sign, ThreeWay) {
    EXPECT_EQ(MathUtility::Sign(0.0f), 0);
    // NaN is neither above nor below zero, so it falls through to 0.
    EXPECT_EQ(MathUtility::Sign(std::nanf("")), 0);
    EXPECT_EQ(MathUtility::Sign(-0.1f), -1);
    EXPECT_EQ(MathUtility::Sign(3.0f), 1);
}

TEST(ToNumberWithSign, PlusOnlyAboveZero) {
    EXPECT_EQ(ToNumberWithSign(5), "+5");
    EXPECT_EQ(ToNumberWithSign(0), "0");
    EXPECT_EQ(ToNumberWithSign(-2.5f), "-2.5");
    EXPECT_EQ(ToNumberWithSign(1.5), "+1.5");
    // NaN fails the test for being above zero, so it gets no plus.
    EXPECT_EQ(ToNumberWithSign(std::nanf("")), "nan");
}

TEST(Before, CutsAtTheFirstOccurrence) {
    EXPECT_EQ(Before("List`1", "`"), "List");
    // Text without the separator comes back whole.
    EXPECT_EQ(Before("Plain", "`"), "Plain");
    EXPECT_EQ(Before("abc", ""), "");
    EXPECT_EQ(Before("a-b-c", "-"), "a");
}

TEST(Layers, RawBitsWrapAndShiftedMasksAreSubsets) {
    // The raw form takes a layer number and wraps it at 32 bits, so 32 addresses bit 0.
    EXPECT_TRUE(ContainsLayerRaw(0b1, 32));
    EXPECT_TRUE(ContainsLayerRaw(INT_MIN, 31));
    EXPECT_FALSE(ContainsLayerRaw(0b10, 0));
    EXPECT_TRUE(ContainsLayerShifted(0, 0));
    EXPECT_TRUE(ContainsLayerShifted(0b110, 0b100));
    // The shifted form takes a mask, and every bit of it must be present: 0b110 & 0b101 is 0b100,
    // so bit 0 is missing.
    EXPECT_FALSE(ContainsLayerShifted(0b110, 0b101));
}

TEST(VectorHelpers, ReplaceIsolateClampAndDivide) {
    using Vorland::Engine::Vector2;
    using Vorland::Engine::Vector3;
    EXPECT_EQ(WithY(Vector3(1, 2, 3), 9), Vector3(1, 9, 3));
    EXPECT_EQ(OnlyZ(Vector3(1, 2, 3)), Vector3(0, 0, 3));
    EXPECT_EQ(ClampNeg1Pos1(Vector2(-3, 0.5f)), Vector2(-1, 0.5f));
    // Division runs per component with no check for zero: 1/0 is infinite, 0/0 is NaN and 4/2 is
    // 2.
    const Vector3 d = Vector3Utility::Divide(Vector3(1, 0, 4), Vector3(0, 0, 2));
    EXPECT_TRUE(std::isinf(d.x));
    EXPECT_TRUE(std::isnan(d.y));
    EXPECT_EQ(d.z, 2);
    // The lowest finite float, not the smallest positive one.
    EXPECT_EQ(Vector3Utility::MinValue.x, -3.4028235e38f);
    EXPECT_EQ(WithAlpha(Vorland::Engine::Color(1, 0.5f, 0.25f, 1), 0.1f), Vorland::Engine::Color(1, 0.5f, 0.25f, 0.1f));
}

}  // namespace
