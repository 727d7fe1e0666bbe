/*
 * Computes in double precision and rounds to float, raises to whole powers by repeated squaring,
 * and scales integer draws from the platform generator into floats.
 */
#include "foundation/MathFunctions.h"

#include <cmath>

#include "platform/os/Random.h"

namespace KV3 {

float Math_SinF(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

float Math_CosF(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

float Math_SqrtF(float value) {
    return static_cast<float>(std::sqrt(static_cast<double>(value)));
}

float Math_CeilF(float value) {
    return static_cast<float>(std::ceil(static_cast<double>(value)));
}

float Math_PowInt(float base, int exponent) {
    // Widened so that the most negative int can be negated.
    long long remaining = exponent;
    const bool reciprocal = remaining < 0;
    if (reciprocal) remaining = -remaining;
    float result = 1.0f;
    float square = base;
    // For 2 to the power -3, remaining starts at 3: result becomes 2, then 8, and 0.125 is
    // returned. Exponent 0 skips the loop and gives 1.
    while (remaining > 0) {
        if (remaining & 1) result *= square;
        remaining >>= 1;
        // Squaring past the last bit would be wasted and could overflow.
        if (remaining > 0) square *= square;
    }
    return reciprocal ? 1.0f / result : result;
}

float Math_Random01() {
    return static_cast<float>(plat::Random::Next()) * (1.0f / 32768.0f);
}

float Math_RandomSigned() {
    return static_cast<float>(plat::Random::Next()) * (1.0f / 32768.0f) * 2.0f - 1.0f;
}

}  // namespace KV3
