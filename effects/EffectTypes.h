#pragma once
#include <cstdint>

namespace KV3 {

// The record that travels with named and routed effect events: what
// happened and where. Events the base class fires itself (fades, reset)
// carry no context at all.
struct EffectEventContext {
    int32_t kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// EffectEventContext::kind values.
constexpr int32_t kEffectContextFrameMarker = 1;
constexpr int32_t kEffectContextDeadPS = 2;
constexpr int32_t kEffectContextDeadParticle = 3;
constexpr int32_t kEffectContextBornParticle = 4;

// The eight parameter floats an effect copies out before its
// dynamic-parameter procs run and copies back afterwards.
struct EffectParamBlock {
    static constexpr int32_t kPosX = 0;
    static constexpr int32_t kPosY = 1;
    static constexpr int32_t kPosZ = 2;
    static constexpr int32_t kScaleX = 3;
    static constexpr int32_t kScaleY = 4;
    static constexpr int32_t kScaleZ = 5;
    static constexpr int32_t kAngleZ = 6;  // radians
    static constexpr int32_t kAlpha = 7;
    static constexpr int32_t kCount = 8;

    float values[kCount] = {};
};

// Reports the change of an "External" logic variable to the effect's host:
// the variable's name, the user pointer stored with the callback and the new
// value (0 or 1).
using ExtVarChangedCallback = void (*)(const char16_t* name, void* user, uint8_t value);

}  // namespace KV3
