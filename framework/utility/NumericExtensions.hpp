// Extensions: moving towards zero, range conversion, non-negative modulo and signed number text.
#pragma once
#include <cstdint>
#include <string>

namespace Vorland::Tessel::Common::Utility::Extensions {

// Moves value towards 0 by at most delta (a negative delta counts as 0), never past 0; a result
// that is approximately 0 becomes exactly 0.
float MoveTowardsZero(float value, float delta);
// Moves value towards target by at most delta, without overshooting.
float MoveTowards(float value, float target, float delta);

// ((value - curMin) * (newMax - newMin)) / (curMax - curMin) + newMin; no clamping, no guard
// against a zero-width range (infinity or NaN).
float ConvertRange(float value, float curMin, float curMax, float newMin, float newMax);
float ConvertRangeFrom01(float value, float newMin, float newMax);
float ConvertRangeTo01(float value, float curMin, float curMax);
// Identical to ConvertRangeTo01.
float NormalizeRange(float value, float curMin, float curMax);

// The remainder r with 0 <= r < |mod| and r = num modulo |mod|; the sign of mod does not matter.
// Any int32 operands, without overflow (the sum is formed in 64 bits). A zero mod (for floats,
// either zero) raises TesselCommonException from FromArgumentOutOfRange("mod", mod,
// "Right-hand side operand a modulo operation cannot be 0.").
int32_t ModuloNonNegative(int32_t num, int32_t mod);
// Float form with the truncating remainder in 32-bit precision.
float ModuloNonNegative(float num, float mod);

// "+" before values above 0, then the value's default text: 5 -> "+5", 0 -> "0", -2.5 -> "-2.5",
// NaN -> "nan".
std::string ToNumberWithSign(int32_t value);
std::string ToNumberWithSign(float value);
std::string ToNumberWithSign(double value);

}  // namespace Vorland::Tessel::Common::Utility::Extensions

namespace Vorland::Tessel::Common::Utility::MathUtility {
// 1 above 0, -1 below 0, otherwise 0 (zero and NaN).
int Sign(float f);
}  // namespace Vorland::Tessel::Common::Utility::MathUtility
