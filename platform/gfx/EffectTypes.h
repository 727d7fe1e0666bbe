#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::gfx {

// The kinds of effect parameters and the GLSL uniforms they become:
// matrix mat4, vector vec4, float float, int int, texture sampler2D.
enum class EffectParameterType : uint32_t { Matrix = 1, Vector = 2, Float = 3, Int = 4, Texture = 5 };

// How many floats a parameter of the type holds; 0 for the kinds without floats.
inline size_t FloatCount(EffectParameterType type) {
    switch (type) {
    case EffectParameterType::Matrix: return 16;
    case EffectParameterType::Vector: return 4;
    case EffectParameterType::Float: return 1;
    default: return 0;
    }
}

// Names a parameter or a technique of one effect; 0 names nothing.
using EffectHandle = uint32_t;
constexpr EffectHandle kNoEffectHandle = 0;

// Begin flags. Without flags End gives back every render state, sampler
// state and texture the technique's passes changed.
constexpr uint32_t kEffectDoNotSaveState = 0x1;
constexpr uint32_t kEffectDoNotSaveSamplerState = 0x4;

// One parameter's value as a pass drew with it (the device's record).
struct EffectValue {
    std::string name;
    EffectParameterType type = EffectParameterType::Float;
    // Matrix: 16 floats row by row; vector: 4; float: 1; otherwise empty.
    std::vector<float> floats;
    int32_t integer = 0;   // int parameters
    uint32_t texture = 0;  // texture parameters: the texture's id, 0 for none
    bool operator==(const EffectValue&) const = default;
};

}  // namespace plat::gfx
