#include "platform/gfx/EffectSource.h"

namespace plat::gfx {
namespace {

const char* const kVertexPrelude = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform mat4 kv3_world;
uniform vec2 kv3_pixelShift;
uniform vec4 kv3_clipPlane;
)";

// The same conventions as the device's built-in program: the clip plane in
// world space (when KV3_CLIP is 1), the half-pixel shift, depth from 0..1 to GL's -1..1.
const char* const kVertexEpilogue = R"(#undef main
void main() {
    kv3_effectMain();
#if KV3_CLIP
    gl_ClipDistance[0] = dot(kv3_clipPlane, kv3_world * vec4(a_position, 1.0));
#endif
    gl_Position.xy += kv3_pixelShift * gl_Position.w;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
}
)";

const char* const kFragmentPrelude = R"(#version 330 core
uniform int kv3_alphaFunc;
uniform float kv3_alphaRef;
out vec4 o_color;
)";

// The alpha test (when KV3_ALPHA_TEST is 1) with the compare functions
// numbered as CompareFunc.
const char* const kFragmentEpilogue = R"(#undef main
bool kv3_alphaPasses(float alpha) {
    float a = floor(alpha * 255.0 + 0.5);
    if (kv3_alphaFunc == 1) return false;
    if (kv3_alphaFunc == 2) return a < kv3_alphaRef;
    if (kv3_alphaFunc == 3) return a == kv3_alphaRef;
    if (kv3_alphaFunc == 4) return a <= kv3_alphaRef;
    if (kv3_alphaFunc == 5) return a > kv3_alphaRef;
    if (kv3_alphaFunc == 6) return a != kv3_alphaRef;
    if (kv3_alphaFunc == 7) return a >= kv3_alphaRef;
    return true;
}
void main() {
    kv3_effectMain();
#if KV3_ALPHA_TEST
    if (!kv3_alphaPasses(o_color.a)) discard;
#endif
}
)";

const char* UniformType(EffectParameterType type) {
    switch (type) {
    case EffectParameterType::Matrix: return "mat4";
    case EffectParameterType::Vector: return "vec4";
    case EffectParameterType::Float: return "float";
    case EffectParameterType::Int: return "int";
    case EffectParameterType::Texture: return "sampler2D";
    }
    return "float";
}

void AppendUniforms(const EffectDesc& desc, std::string* out) {
    for (const EffectParameterDesc& parameter : desc.parameters) {
        *out += "uniform ";
        *out += UniformType(parameter.type);
        *out += ' ';
        *out += parameter.name;
        *out += ";\n";
    }
}

void AppendSource(const EffectSourceDesc& source, std::string* out) {
    if (source.firstLine == 0) return;
    *out += "#line ";
    *out += std::to_string(source.firstLine);
    *out += '\n';
    *out += source.text;
}

std::string Stage(const EffectDesc& desc, const char* prelude, const EffectSourceDesc& own, const char* epilogue) {
    std::string text = prelude;
    AppendUniforms(desc, &text);
    AppendSource(desc.common, &text);
    // The effect's main runs first; the added main finishes its outputs.
    text += "#define main kv3_effectMain\n";
    AppendSource(own, &text);
    text += epilogue;
    return text;
}

}  // namespace

EffectProgramSource BuildEffectPassSource(const EffectDesc& desc, const EffectPassDesc& pass) {
    return EffectProgramSource{Stage(desc, kVertexPrelude, pass.vertex, kVertexEpilogue),
                               Stage(desc, kFragmentPrelude, pass.fragment, kFragmentEpilogue)};
}

EffectProgramSource EffectVariantSource(const EffectProgramSource& source, bool clip, bool alphaTest) {
    const std::string defines = std::string("#define KV3_CLIP ") + (clip ? "1" : "0") + "\n#define KV3_ALPHA_TEST " +
                                (alphaTest ? "1" : "0") + "\n";
    const auto withDefines = [&defines](const std::string& text) {
        const size_t line = text.find('\n');
        if (line == std::string::npos) return text + "\n" + defines;
        return text.substr(0, line + 1) + defines + text.substr(line + 1);
    };
    return EffectProgramSource{withDefines(source.vertex), withDefines(source.fragment)};
}

uint32_t EffectTextureStage(const EffectDesc& desc, size_t parameter) {
    uint32_t stage = 0;
    for (size_t i = 0; i < parameter && i < desc.parameters.size(); ++i) {
        if (desc.parameters[i].type == EffectParameterType::Texture) ++stage;
    }
    return stage;
}

}  // namespace plat::gfx
