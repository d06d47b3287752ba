// Extensions: the numeric helpers.
#include "framework/utility/NumericExtensions.hpp"
#include <cmath>
#include <cstdlib>
#include "engine/math/Mathf.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/modules/ValueText.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

namespace {
constexpr const char* kZeroModDetails = "Right-hand side operand a modulo operation cannot be 0.";

template <class T>
std::string WithSign(T value) {
    // Only the plus is added here; the minus of a negative value comes from ValueText.
    return (value > 0 ? "+" : "") + ValueText(value);
}
}  // namespace

float MoveTowardsZero(float value, float delta) {
    // Capping the step at the distance to 0 stops the result from changing sign: value -3 with
    // delta 5 gives step 3 and result 0.
    const float step = Engine::Mathf::Clamp(delta, 0.0f, std::fabs(value));
    const float result = value < 0 ? value + step : value - step;
    return Engine::Mathf::Approximately(result, 0.0f) ? 0.0f : result;
}

// Shifts the target to 0, moves, then shifts back: 10 towards 4 by 2 becomes 6, then 4, then 8. A
// near-zero remaining distance therefore lands on the target itself.
float MoveTowards(float value, float target, float delta) { return MoveTowardsZero(value - target, delta) + target; }

float ConvertRange(float value, float curMin, float curMax, float newMin, float newMax) {
    // For example, 5 from 0..10 into 100..200 is 5 * 100 / 10 + 100 = 150.
    return ((value - curMin) * (newMax - newMin)) / (curMax - curMin) + newMin;
}
float ConvertRangeFrom01(float value, float newMin, float newMax) { return (newMax - newMin) * value + newMin; }
float ConvertRangeTo01(float value, float curMin, float curMax) { return (value - curMin) / (curMax - curMin); }
float NormalizeRange(float value, float curMin, float curMax) { return ConvertRangeTo01(value, curMin, curMax); }

int32_t ModuloNonNegative(int32_t num, int32_t mod) {
    if (mod == 0) throw Core::TesselCommonException::FromArgumentOutOfRange("mod", mod, kZeroModDetails);
    const int64_t m = mod;
    // The inner % keeps the sign of num, so |m| is added to lift it and the outer % brings it back
    // below |m|: -7 mod 3 goes -1, 2, 2, and 7 mod 3 goes 1, 4, 1.
    return static_cast<int32_t>((static_cast<int64_t>(num) % m + std::llabs(m)) % m);
}

float ModuloNonNegative(float num, float mod) {
    if (mod == 0.0f) throw Core::TesselCommonException::FromArgumentOutOfRange("mod", mod, kZeroModDetails);
    // Same steps as the integer form: -5.5 mod 2 goes -1.5, 0.5, 0.5. A tiny negative remainder
    // may round up to |mod| in the sum, and the outer fmod then yields 0.
    return std::fmod(std::fmod(num, mod) + std::fabs(mod), mod);
}

std::string ToNumberWithSign(int32_t value) { return WithSign(value); }
std::string ToNumberWithSign(float value) { return WithSign(value); }
std::string ToNumberWithSign(double value) { return WithSign(value); }

}  // namespace Vorland::Tessel::Common::Utility::Extensions

namespace Vorland::Tessel::Common::Utility::MathUtility {
int Sign(float f) { return f > 0 ? 1 : (f < 0 ? -1 : 0); }
}  // namespace Vorland::Tessel::Common::Utility::MathUtility
