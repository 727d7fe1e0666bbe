#pragma once

namespace KV3 {

// The tolerance of the engine's geometry tests (the float nearest 0.00001).
constexpr float kMathTolerance = 0.00001f;

// Single-precision wrappers: the argument is widened, the double-precision
// function computes, and the result is rounded to float.
float Math_SinF(float radians);
float Math_CosF(float radians);
float Math_SqrtF(float value);
float Math_CeilF(float value);

// base raised to a whole power by repeated squaring in float arithmetic; a
// negative power gives the reciprocal of the positive one.
float Math_PowInt(float base, int exponent);

// Draws from the engine-wide generator (one draw per call).
// A uniform float in [0, 1): the value times 1/32768.
float Math_Random01();
// A uniform float in [-1, 1): the value times 1/32768, doubled, minus 1.
float Math_RandomSigned();

}  // namespace KV3
