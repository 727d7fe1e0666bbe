/*
 * Draws the fixed-function texture stage with generated shaders. GlProgramKey::Of reduces the
 * pipeline state to what changes the shader text, Header writes that as #defines in front of the
 * two shared sources, and GlProgramCache keeps one linked program per packed key. Values that vary
 * without changing the code, such as matrices, factor and alpha reference, are uniforms instead.
 * The vertex source multiplies the pixel shift by w so that it survives the perspective division,
 * and maps depth from 0..w to GL's -w..w: z = 0 becomes -w and z = w stays w.
 */
#include "platform/gfx/gl/GlProgram.h"

#include "platform/gfx/gl/GlShaders.h"

namespace plat::gfx {
namespace {

// Matrices arrive as their 16 floats row by row; GLSL reads them column by
// column, so `M * v` computes the row vector v times M.
const char* const kVertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform mat4 u_world;
uniform mat4 u_viewProjection;
uniform vec2 u_pixelShift;
uniform vec4 u_clipPlane;
out vec4 v_color;
out vec2 v_texcoord;
void main() {
    vec4 world = u_world * vec4(a_position, 1.0);
    vec4 clip = u_viewProjection * world;
#if KV3_CLIP
    gl_ClipDistance[0] = dot(u_clipPlane, world);
#endif
    clip.xy += u_pixelShift * clip.w;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    v_color = a_color;
    v_texcoord = a_texcoord;
}
)";

// Operations and arguments are numbered as TextureOp and TextureArg; the
// key's operations arrive as the constants KV3_COLOR_OP and KV3_ALPHA_OP,
// so the compiler keeps only the arithmetic they select.
const char* const kFragmentSource = R"(
in vec4 v_color;
in vec2 v_texcoord;
uniform vec4 u_constant;
uniform vec4 u_factor;
uniform sampler2D u_texture;
uniform int u_alphaFunc;
uniform float u_alphaRef;
out vec4 o_color;
vec4 argument(int which, vec4 texel) {
    if (which == 2) return texel;
    if (which == 3) return u_factor;
    if (which == 6) return u_constant;
    return v_color;
}
vec4 combine(ivec4 op, vec4 texel) {
    vec4 a = argument(op.y, texel);
    vec4 b = argument(op.z, texel);
    if (op.x == 2) return a;
    if (op.x == 3) return b;
    if (op.x == 4) return a * b;
    if (op.x == 5) return min(a * b * 2.0, 1.0);
    if (op.x == 6) return min(a * b * 4.0, 1.0);
    if (op.x == 7) return min(a + b, 1.0);
    return v_color;
}
bool passes(float alpha) {
    float a = floor(alpha * 255.0 + 0.5);
    if (u_alphaFunc == 1) return false;
    if (u_alphaFunc == 2) return a < u_alphaRef;
    if (u_alphaFunc == 3) return a == u_alphaRef;
    if (u_alphaFunc == 4) return a <= u_alphaRef;
    if (u_alphaFunc == 5) return a > u_alphaRef;
    if (u_alphaFunc == 6) return a != u_alphaRef;
    if (u_alphaFunc == 7) return a >= u_alphaRef;
    return true;
}
void main() {
    const ivec4 colorOp = KV3_COLOR_OP;
    const ivec4 alphaOp = KV3_ALPHA_OP;
#if KV3_TEXTURE
    vec4 texel = texture(u_texture, v_texcoord);
#else
    vec4 texel = vec4(1.0);
#endif
    // A disabled colour operation turns the whole stage off.
    vec4 color = colorOp.x == 1 ? v_color : vec4(combine(colorOp, texel).rgb, combine(alphaOp, texel).a);
#if KV3_ALPHA_TEST
    if (!passes(color.a)) discard;
#endif
    o_color = color;
}
)";

// Arguments the program tells apart: texture, factor, constant; any other
// reads the diffuse colour (0 here).
uint8_t ArgumentCase(uint32_t argument) {
    // Folding the other arguments into 0 lets states that draw the same share one key and one
    // program.
    return argument == TextureArgTexture || argument == TextureArgFactor || argument == TextureArgConstant
               ? static_cast<uint8_t>(argument)
               : 0;
}

// Operations from disable (1) to add (7) are told apart; any other passes
// the diffuse colour through (0 here).
uint8_t OperationCase(uint32_t operation) {
    // The range check comes before the narrowing cast; without it, 257 would wrap to 1 and read as
    // disable.
    return operation >= TextureOpDisable && operation <= TextureOpAdd ? static_cast<uint8_t>(operation) : 0;
}

// The shader reads x as the operation and y and z as its arguments; the fourth component is
// padding. {4, 2, 0} gives ivec4(4, 2, 0, 0), the texel times the diffuse colour.
std::string Operation(const uint8_t op[3]) {
    return "ivec4(" + std::to_string(op[0]) + ", " + std::to_string(op[1]) + ", " + std::to_string(op[2]) + ", 0)";
}

std::string Header(const GlProgramKey& key) {
    // GLSL allows only comments and white space before #version, so this line has to stay first
    // and the header has to precede the source.
    std::string text = "#version 330 core\n";
    text += "#define KV3_CLIP " + std::to_string(key.clip ? 1 : 0) + "\n";
    text += "#define KV3_TEXTURE " + std::to_string(key.texture ? 1 : 0) + "\n";
    text += "#define KV3_ALPHA_TEST " + std::to_string(key.alphaTest ? 1 : 0) + "\n";
    text += "#define KV3_COLOR_OP " + Operation(key.colorOp) + "\n";
    text += "#define KV3_ALPHA_OP " + Operation(key.alphaOp) + "\n";
    return text;
}

}  // namespace

// Only stage 0 is read. The alpha function and reference are left out because uniforms carry them,
// so changing from less to greater with the test on keeps the same program.
GlProgramKey GlProgramKey::Of(const PipelineState& state, bool texture) {
    GlProgramKey key;
    key.colorOp[0] = OperationCase(state.Get(0, StageState::ColorOp));
    key.colorOp[1] = ArgumentCase(state.Get(0, StageState::ColorArg1));
    key.colorOp[2] = ArgumentCase(state.Get(0, StageState::ColorArg2));
    key.alphaOp[0] = OperationCase(state.Get(0, StageState::AlphaOp));
    key.alphaOp[1] = ArgumentCase(state.Get(0, StageState::AlphaArg1));
    key.alphaOp[2] = ArgumentCase(state.Get(0, StageState::AlphaArg2));
    key.texture = texture;
    // A test that always passes counts as off, which keeps the discard out of the shader.
    key.alphaTest = state.Get(RenderState::AlphaTestEnable) != 0 && state.Get(RenderState::AlphaFunc) != CompareAlways;
    key.clip = (state.Get(RenderState::ClipPlaneEnable) & 1) != 0;
    return key;
}

// Each field has bits of its own, 6 * 8 + 3 = 51 in all, so different keys never pack to the same
// number and the cache can compare the number alone.
uint64_t GlProgramKey::Packed() const {
    uint64_t packed = 0;
    for (uint8_t part : {colorOp[0], colorOp[1], colorOp[2], alphaOp[0], alphaOp[1], alphaOp[2]}) {
        packed = packed << 8 | part;
    }
    // Colour {4, 2, 0} and alpha {2, 2, 0} give 0x040200020200; shifted by 3 with only the texture
    // flag set, that is 0x201000101004.
    return packed << 3 | (texture ? 4u : 0u) | (alphaTest ? 2u : 0u) | (clip ? 1u : 0u);
}

bool GlProgram::Build(const GlFunctions& gl, const GlProgramKey& key, std::string* error) {
    const std::string header = Header(key);
    const std::string vertexText = header + kVertexSource;
    const std::string fragmentText = header + kFragmentSource;
    const GLuint vertex = CompileShaderStage(gl, GL_VERTEX_SHADER, vertexText.c_str(), error);
    if (vertex == 0) return false;
    const GLuint fragment = CompileShaderStage(gl, GL_FRAGMENT_SHADER, fragmentText.c_str(), error);
    if (fragment == 0) {
        // The vertex shader has not reached a program yet, so it would leak if it were not deleted
        // here.
        gl.DeleteShader(vertex);
        return false;
    }
    m_program = LinkShaderProgram(gl, vertex, fragment, error);
    if (m_program == 0) return false;
    // Which names are active depends on the key: with KV3_CLIP 0 nothing reads u_clipPlane, and GL
    // reports location -1 for it.
    m_uniforms.Locate(gl, m_program, GlUniformCache::kWorld, "u_world");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kViewProjection, "u_viewProjection");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kPixelShift, "u_pixelShift");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kClipPlane, "u_clipPlane");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kConstant, "u_constant");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kFactor, "u_factor");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kAlphaFunc, "u_alphaFunc");
    m_uniforms.Locate(gl, m_program, GlUniformCache::kAlphaRef, "u_alphaRef");
    // The sampler reads unit 0, GL's default for a sampler uniform.
    return true;
}

void GlProgram::Destroy(const GlFunctions& gl) {
    if (m_program != 0) gl.DeleteProgram(m_program);
    // Clearing the name makes a second call harmless.
    m_program = 0;
}

GlProgram* GlProgramCache::Select(const GlFunctions& gl, const GlProgramKey& key, BackendCalls& calls,
                                  std::string* error) {
    const uint64_t packed = key.Packed();
    const auto found = m_programs.find(packed);
    if (found != m_programs.end()) return found->second.get();
    auto program = std::make_unique<GlProgram>();
    // A failed build is not stored, so the next Select with this key compiles again.
    if (!program->Build(gl, key, error)) return nullptr;
    ++calls.programsBuilt;
    // The map owns each program through a unique_ptr, so the returned pointer stays valid as the
    // map grows, until Destroy.
    return m_programs.emplace(packed, std::move(program)).first->second.get();
}

void GlProgramCache::Destroy(const GlFunctions& gl) {
    // The GL programs are deleted before the entries that hold their names go; a later Select
    // builds afresh.
    for (auto& entry : m_programs) entry.second->Destroy(gl);
    m_programs.clear();
}

}  // namespace plat::gfx
