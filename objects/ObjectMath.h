#pragma once
#include "foundation/CGMatrix.h"

namespace KV3 {

// Angles are stored in degrees and turned in radians.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The matrix that moves by the offset.
inline CGMatrix Translation(const CGVector3& offset) {
    CGMatrix move;
    move.SetTranslationV(offset);
    return move;
}

}  // namespace KV3
