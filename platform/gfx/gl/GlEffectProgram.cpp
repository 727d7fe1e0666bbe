#include "platform/gfx/gl/GlEffectProgram.h"

#include "platform/gfx/EffectSource.h"
#include "platform/gfx/gl/GlResources.h"
#include "platform/gfx/gl/GlShaders.h"

namespace plat::gfx {
namespace {

GLuint CompileStage(const GlFunctions& gl, GLenum kind, const std::string& source, std::string* errors) {
    std::string log;
    const GLuint shader = CompileShaderStage(gl, kind, source.c_str(), &log);
    if (shader != 0) return shader;
    *errors += kind == GL_VERTEX_SHADER ? "vertex program:\n" : "fragment program:\n";
    *errors += log;
    if (!log.empty() && log.back() != '\n') *errors += '\n';
    return 0;
}

}  // namespace

std::unique_ptr<GlEffectProgram> GlEffectProgram::Create(std::shared_ptr<GlContext> context,
                                                         const std::vector<EffectParameterDesc>& parameters,
                                                         const EffectProgramSource& source, std::string* errors) {
    std::unique_ptr<GlEffectProgram> program(new GlEffectProgram(std::move(context)));
    std::string text;
    if (!program->m_context->Bind()) {
        if (errors != nullptr) *errors += "the OpenGL context cannot be made current\n";
        return nullptr;
    }
    if (!program->Build(parameters, source, &text)) {
        if (errors != nullptr) *errors += text;
        return nullptr;
    }
    return program;
}

bool GlEffectProgram::Build(const std::vector<EffectParameterDesc>& parameters, const EffectProgramSource& source,
                            std::string* errors) {
    const GlFunctions& gl = m_context->Gl();
    const GLuint vertex = CompileStage(gl, GL_VERTEX_SHADER, source.vertex, errors);
    const GLuint fragment = CompileStage(gl, GL_FRAGMENT_SHADER, source.fragment, errors);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) gl.DeleteShader(vertex);
        if (fragment != 0) gl.DeleteShader(fragment);
        return false;
    }
    std::string log;
    m_program = LinkShaderProgram(gl, vertex, fragment, &log);
    if (m_program == 0) {
        *errors += "linking:\n";
        *errors += log;
        return false;
    }
    const auto locate = [&gl, this](const char* name) { return gl.GetUniformLocation(m_program, name); };
    m_world = locate(kEffectWorldUniform);
    m_pixelShift = locate(kEffectPixelShiftUniform);
    m_clipPlane = locate(kEffectClipPlaneUniform);
    m_alphaFunc = locate(kEffectAlphaFuncUniform);
    m_alphaRef = locate(kEffectAlphaRefUniform);
    GLint previous = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl.UseProgram(m_program);
    for (const EffectParameterDesc& parameter : parameters) {
        m_parameterLocations.push_back(locate(parameter.name.c_str()));
        if (parameter.type != EffectParameterType::Texture) continue;
        gl.Uniform1i(m_parameterLocations.back(), static_cast<GLint>(m_textureStages));
        gl.GenSamplers(1, &m_samplers[m_textureStages]);
        ++m_textureStages;
    }
    gl.UseProgram(static_cast<GLuint>(previous));
    return true;
}

GlEffectProgram::~GlEffectProgram() {
    if (!m_context->Bind()) return;
    const GlFunctions& gl = m_context->Gl();
    for (uint32_t stage = 0; stage < m_textureStages; ++stage) gl.DeleteSamplers(1, &m_samplers[stage]);
    if (m_program != 0) gl.DeleteProgram(m_program);
}

void GlEffectProgram::Upload(const std::vector<EffectParameterDesc>& parameters,
                             const std::vector<EffectParameterValue>& values) {
    if (!m_context->Bind() || parameters.size() != m_parameterLocations.size() || values.size() != parameters.size()) {
        return;
    }
    const GlFunctions& gl = m_context->Gl();
    GLint previous = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl.UseProgram(m_program);
    for (size_t i = 0; i < parameters.size(); ++i) {
        const GLint location = m_parameterLocations[i];
        const EffectParameterValue& value = values[i];
        switch (parameters[i].type) {
        case EffectParameterType::Matrix: gl.UniformMatrix4fv(location, 1, GL_FALSE, value.floats); break;
        case EffectParameterType::Vector: gl.Uniform4fv(location, 1, value.floats); break;
        case EffectParameterType::Float: gl.Uniform1f(location, value.floats[0]); break;
        case EffectParameterType::Int: gl.Uniform1i(location, value.integer); break;
        case EffectParameterType::Texture: break;  // bound to its unit at every draw
        }
    }
    gl.UseProgram(static_cast<GLuint>(previous));
}

void GlEffectProgram::ApplySampler(uint32_t stage, const PipelineState& state) const {
    ApplySamplerStates(m_context->Gl(), m_samplers[stage], stage, state);
}

void GlEffectProgram::Prepare(const PipelineState& state, const DrawInput& input) const {
    const GlFunctions& gl = m_context->Gl();
    gl.UseProgram(m_program);
    gl.UniformMatrix4fv(m_world, 1, GL_FALSE, &state.Get(TransformKind::World).m[0][0]);
    gl.Uniform2f(m_pixelShift, 1.0f / static_cast<float>(state.viewport.width),
                 -1.0f / static_cast<float>(state.viewport.height));
    // A disabled plane is one that keeps everything.
    static const float kKeepAll[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const bool clipping = (state.Get(RenderState::ClipPlaneEnable) & 1) != 0;
    gl.Uniform4fv(m_clipPlane, 1, clipping ? state.clipPlanes[0] : kKeepAll);
    const bool alphaTest = state.Get(RenderState::AlphaTestEnable) != 0;
    gl.Uniform1i(m_alphaFunc, alphaTest ? static_cast<GLint>(state.Get(RenderState::AlphaFunc))
                                        : static_cast<GLint>(CompareAlways));
    gl.Uniform1f(m_alphaRef, static_cast<float>(state.Get(RenderState::AlphaRef) & 0xFF));
    // Units above 0 first; unit 0 last through the context, which keeps
    // track of what unit 0 holds.
    for (uint32_t stage = m_textureStages; stage-- > 1;) {
        const auto* texture = static_cast<const GlTexture*>(input.textures[stage]);
        gl.ActiveTexture(GL_TEXTURE0 + stage);
        gl.BindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->Name() : 0);
        ApplySampler(stage, state);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    if (m_textureStages == 0) return;
    const auto* texture = static_cast<const GlTexture*>(input.textures[0]);
    m_context->BindTexture2D(texture != nullptr ? texture->Name() : 0);
    ApplySampler(0, state);
}

}  // namespace plat::gfx
