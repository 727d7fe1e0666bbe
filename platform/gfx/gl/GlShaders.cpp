/*
 * Translates sampler states and colours into their GL form and wraps shader compilation and
 * linking. SetSamplerStates reads one stage's states and converts them through AddressMode,
 * MinFilter and ArgbToFloats before setting them on the sampler object. Shaders from
 * CompileShaderStage go to LinkShaderProgram, which takes them over. Both return 0 on failure
 * after deleting the object they made, so the caller has nothing to release.
 */
#include "platform/gfx/gl/GlShaders.h"

#include <vector>

namespace plat::gfx {
namespace {

GLint AddressMode(uint32_t address) {
    switch (address) {
    case AddressMirror:
    case AddressMirrorOnce: return GL_MIRRORED_REPEAT;
    case AddressClamp: return GL_CLAMP_TO_EDGE;
    case AddressBorder: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// GL folds the mip filter into the minification filter: linear with a point mip filter gives
// GL_LINEAR_MIPMAP_NEAREST. Mip values other than point and linear choose a filter that reads the
// base level alone.
GLint MinFilter(uint32_t min, uint32_t mip) {
    const bool linear = min == FilterLinear || min == FilterAnisotropic;
    if (mip == FilterPoint) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == FilterLinear) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR : GL_NEAREST;
}

}  // namespace

void ArgbToFloats(uint32_t argb, float out[4]) {
    // 0x80FF0000 gives 1, 0, 0 and 128 / 255, about 0.502.
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

void SetSamplerStates(const GlFunctions& gl, GLuint sampler, uint32_t stage, const PipelineState& state) {
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(state.Get(stage, SamplerState::AddressU)));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(state.Get(stage, SamplerState::AddressV)));
    const bool magLinear = state.Get(stage, SamplerState::MagFilter) >= FilterLinear;
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    gl.SamplerParameteri(
        sampler, GL_TEXTURE_MIN_FILTER,
        MinFilter(state.Get(stage, SamplerState::MinFilter), state.Get(stage, SamplerState::MipFilter)));
    float border[4];
    ArgbToFloats(state.Get(stage, SamplerState::BorderColor), border);
    gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
}

GLuint CompileShaderStage(const GlFunctions& gl, GLenum kind, const char* source, std::string* log) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character is kept, so the text is a terminated string even when the
    // driver reports no log.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    if (log != nullptr) *log = text.data();
    gl.DeleteShader(shader);
    return 0;
}

GLuint LinkShaderProgram(const GlFunctions& gl, GLuint vertex, GLuint fragment, std::string* log) {
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    // GL only marks an attached shader for deletion and frees it once the program lets go of it,
    // so the linked program keeps working.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    char text[2048] = {};
    gl.GetProgramInfoLog(program, sizeof text, nullptr, text);
    if (log != nullptr) *log = text;
    gl.DeleteProgram(program);
    return 0;
}

}  // namespace plat::gfx
