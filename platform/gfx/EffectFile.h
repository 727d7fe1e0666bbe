#pragma once
#include "platform/gfx/EffectTypes.h"
#include "platform/gfx/States.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::gfx {

// What an effect file describes (the format is told in data/csh/README.md).
// Line numbers count from 1 in the file's text.

struct EffectParameterDesc {
    std::string name;
    EffectParameterType type = EffectParameterType::Float;
    // The default: matrix 16 floats row by row (identity when none is
    // given), vector 4, float 1; zero otherwise.
    float floats[16] = {};
    int32_t integer = 0;
    int line = 0;
};

// A state's value: a constant, or the current value of an int or float
// parameter read when a pass begins or commits.
struct EffectStateValue {
    uint32_t constant = 0;
    int32_t parameter = -1;  // index into the parameters, -1 for a constant
};

struct EffectRenderStateDesc {
    RenderState state = RenderState::ZEnable;
    EffectStateValue value;
};

struct EffectSamplerStateDesc {
    uint32_t texture = 0;  // index of the texture parameter
    SamplerState state = SamplerState::AddressU;
    EffectStateValue value;
};

// GLSL text with the file line of its first line (0 when there is none).
struct EffectSourceDesc {
    std::string text;
    int firstLine = 0;
};

struct EffectPassDesc {
    std::string name;
    int line = 0;
    std::vector<EffectRenderStateDesc> renderStates;
    std::vector<EffectSamplerStateDesc> samplerStates;
    EffectSourceDesc vertex;
    EffectSourceDesc fragment;
};

struct EffectTechniqueDesc {
    std::string name;
    int line = 0;
    // The least shader versions the technique needs (0: none), as the
    // device's capabilities report them.
    uint32_t vertexShaderVersion = 0;
    uint32_t pixelShaderVersion = 0;
    std::vector<EffectPassDesc> passes;
};

struct EffectDesc {
    std::vector<EffectParameterDesc> parameters;
    // GLSL given to both stages of every pass, before their own text.
    EffectSourceDesc common;
    std::vector<EffectTechniqueDesc> techniques;

    // The index of the named parameter, -1 when there is none.
    int32_t FindParameter(std::string_view name) const;
};

// Limits of one effect file.
constexpr size_t kEffectMaxFileBytes = 1u << 20;
constexpr size_t kEffectMaxParameters = 256;
constexpr size_t kEffectMaxTextures = kStageCount;
constexpr size_t kEffectMaxTechniques = 64;
constexpr size_t kEffectMaxPasses = 16;
constexpr size_t kEffectMaxErrors = 20;

// Reads an effect file's text. False with one line per error in `errors`
// ("line 12: ..."); the description is then incomplete.
bool ParseEffectText(std::string_view text, EffectDesc* desc, std::string* errors);

}  // namespace plat::gfx
