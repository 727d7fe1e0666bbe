#include "platform/gfx/gl/GlProgram.h"

#include "platform/gfx/gl/GlShaders.h"


namespace plat::gfx {
namespace {

// Matrices arrive as their 16 floats row by row; GLSL reads them column by
// column, so `M * v` computes the row vector v times M.
const char* const kVertexSource = R"(#version 330 core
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
    gl_ClipDistance[0] = dot(u_clipPlane, world);
    clip.xy += u_pixelShift * clip.w;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    v_color = a_color;
    v_texcoord = a_texcoord;
}
)";

// Operations and arguments are numbered as TextureOp and TextureArg.
const char* const kFragmentSource = R"(#version 330 core
in vec4 v_color;
in vec2 v_texcoord;
uniform ivec4 u_colorOp;
uniform ivec4 u_alphaOp;
uniform vec4 u_constant;
uniform vec4 u_factor;
uniform int u_hasTexture;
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
    vec4 texel = u_hasTexture != 0 ? texture(u_texture, v_texcoord) : vec4(1.0);
    // A disabled colour operation turns the whole stage off.
    vec4 color = u_colorOp.x == 1 ? v_color : vec4(combine(u_colorOp, texel).rgb, combine(u_alphaOp, texel).a);
    if (!passes(color.a)) discard;
    o_color = color;
}
)";

}  // namespace

bool GlProgram::Build(const GlFunctions& gl, std::string* error) {
    const GLuint vertex = CompileShaderStage(gl, GL_VERTEX_SHADER, kVertexSource, error);
    if (vertex == 0) return false;
    const GLuint fragment = CompileShaderStage(gl, GL_FRAGMENT_SHADER, kFragmentSource, error);
    if (fragment == 0) {
        gl.DeleteShader(vertex);
        return false;
    }
    m_program = LinkShaderProgram(gl, vertex, fragment, error);
    if (m_program == 0) return false;
    auto locate = [&gl, this](const char* name) { return gl.GetUniformLocation(m_program, name); };
    m_uniforms.world = locate("u_world");
    m_uniforms.viewProjection = locate("u_viewProjection");
    m_uniforms.pixelShift = locate("u_pixelShift");
    m_uniforms.clipPlane = locate("u_clipPlane");
    m_uniforms.colorOp = locate("u_colorOp");
    m_uniforms.alphaOp = locate("u_alphaOp");
    m_uniforms.constant = locate("u_constant");
    m_uniforms.factor = locate("u_factor");
    m_uniforms.hasTexture = locate("u_hasTexture");
    m_uniforms.texture = locate("u_texture");
    m_uniforms.alphaFunc = locate("u_alphaFunc");
    m_uniforms.alphaRef = locate("u_alphaRef");
    gl.UseProgram(m_program);
    gl.Uniform1i(m_uniforms.texture, 0);
    return true;
}

void GlProgram::Destroy(const GlFunctions& gl) {
    if (m_program != 0) gl.DeleteProgram(m_program);
    m_program = 0;
}

}  // namespace plat::gfx
