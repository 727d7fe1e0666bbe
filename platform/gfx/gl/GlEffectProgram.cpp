/*
 * Turns an effect pass's shader text into linked GL programs and readies one for each draw. Create
 * fixes the parameter list and builds the full variant. Upload then only stores values, and
 * Prepare derives a key from the draw's state and those values, has Select find or build the
 * variant, and sends it what it lacks. Parameters are matched by position throughout: parameter i,
 * value i and uniform location i belong together. Prepare does not bind the context itself, so it
 * must already be current.
 */
#include "platform/gfx/gl/GlEffectProgram.h"

#include "platform/gfx/EffectSource.h"
#include "platform/gfx/gl/GlResources.h"
#include "platform/gfx/gl/GlShaders.h"

namespace plat::gfx {
namespace {

// The key with clip (2) and alpha test (1) on and no ones bits: 2 + 1 = 3.
constexpr uint32_t kFullVariant = 3;
// The ones bits sit above the key's two low bits, so at most 16 + 2 = 18 bits of a uint32_t are
// used; further parameters simply stay uniforms.
constexpr size_t kMostOnesParameters = 16;

bool AllOnes(const EffectParameterValue& value) {
    // The comparison is exact because the variant replaces the value by a constant; 0.9999 must
    // still go through the uniform.
    return value.floats[0] == 1.0f && value.floats[1] == 1.0f && value.floats[2] == 1.0f && value.floats[3] == 1.0f;
}

GLuint CompileStage(const GlFunctions& gl, GLenum kind, const std::string& source, std::string* errors) {
    std::string log;
    const GLuint shader = CompileShaderStage(gl, kind, source.c_str(), &log);
    if (shader != 0) return shader;
    *errors += kind == GL_VERTEX_SHADER ? "vertex program:\n" : "fragment program:\n";
    *errors += log;
    // Ends the log with a newline so that the next stage's heading starts on its own line.
    if (!log.empty() && log.back() != '\n') *errors += '\n';
    return 0;
}

}  // namespace

std::unique_ptr<GlEffectProgram> GlEffectProgram::Create(std::shared_ptr<GlContext> context,
                                                         const std::vector<EffectParameterDesc>& parameters,
                                                         const EffectProgramSource& source, std::string* errors) {
    std::unique_ptr<GlEffectProgram> program(new GlEffectProgram(std::move(context)));
    std::string text;
    // Compiling needs a current context. The shared pointer was moved into the program above, so
    // only m_context may be used from here on.
    if (!program->m_context->Bind()) {
        if (errors != nullptr) *errors += "the OpenGL context cannot be made current\n";
        return nullptr;
    }
    // Build reads m_parameters to locate uniforms and assign texture units, so the list must be
    // stored before the first variant is built.
    program->m_parameters = parameters;
    program->m_source = source;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const EffectParameterDesc& parameter = parameters[i];
        if (parameter.type == EffectParameterType::Texture) ++program->m_textureStages;
        if (parameter.type == EffectParameterType::Vector && program->m_onesParameters.size() < kMostOnesParameters &&
            EffectParameterOnlyScalesOutput(source.fragment, parameter.name)) {
            program->m_onesParameters.push_back(i);
        }
    }
    if (!program->Build(program->m_variants[kFullVariant], EffectVariantSource(source, true, true), &text)) {
        if (errors != nullptr) *errors += text;
        return nullptr;
    }
    return program;
}

bool GlEffectProgram::Build(Variant& variant, const EffectProgramSource& source, std::string* errors) const {
    const GlFunctions& gl = m_context->Gl();
    const GLuint vertex = CompileStage(gl, GL_VERTEX_SHADER, source.vertex, errors);
    const GLuint fragment = CompileStage(gl, GL_FRAGMENT_SHADER, source.fragment, errors);
    // Both stages are compiled before either is checked, so one attempt reports the errors of
    // both; whichever did compile is deleted here.
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) gl.DeleteShader(vertex);
        if (fragment != 0) gl.DeleteShader(fragment);
        return false;
    }
    std::string log;
    variant.program = LinkShaderProgram(gl, vertex, fragment, &log);
    if (variant.program == 0) {
        *errors += "linking:\n";
        *errors += log;
        return false;
    }
    ++m_context->Bindings().Calls().programsBuilt;
    GlUniformCache& u = variant.uniforms;
    u.Locate(gl, variant.program, GlUniformCache::kWorld, kEffectWorldUniform);
    u.Locate(gl, variant.program, GlUniformCache::kPixelShift, kEffectPixelShiftUniform);
    u.Locate(gl, variant.program, GlUniformCache::kClipPlane, kEffectClipPlaneUniform);
    u.Locate(gl, variant.program, GlUniformCache::kAlphaFunc, kEffectAlphaFuncUniform);
    u.Locate(gl, variant.program, GlUniformCache::kAlphaRef, kEffectAlphaRefUniform);
    for (const EffectParameterDesc& parameter : m_parameters) {
        // A parameter the linked program does not use gets location -1. It is kept so that indices
        // still match m_parameters, and GL ignores uniform calls at -1.
        variant.parameterLocations.push_back(gl.GetUniformLocation(variant.program, parameter.name.c_str()));
    }
    // Texture parameters read the units of their stages; they are set once,
    // with the program current, and the program that was current comes back.
    GLint previous = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl.UseProgram(variant.program);
    uint32_t stage = 0;
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].type != EffectParameterType::Texture) continue;
        // Units count texture parameters only: for Matrix, Texture, Float, Texture, parameter 1
        // reads unit 0 and parameter 3 reads unit 1.
        gl.Uniform1i(variant.parameterLocations[i], static_cast<GLint>(stage++));
    }
    gl.UseProgram(static_cast<GLuint>(previous));
    return true;
}

GlEffectProgram::~GlEffectProgram() {
    // Deleting GL names needs the context current; when it cannot be bound, nothing is deleted.
    if (!m_context->Bind()) return;
    for (auto& entry : m_variants) {
        if (entry.second.program != 0) m_context->Bindings().DeleteProgram(entry.second.program);
    }
}

void GlEffectProgram::Upload(const std::vector<EffectParameterDesc>& parameters,
                             const std::vector<EffectParameterValue>& values) {
    // A list of another length cannot be matched by position, so the call is ignored and the
    // earlier values stay.
    if (parameters.size() != m_parameters.size() || values.size() != parameters.size()) return;
    m_values = values;
    // Marks every variant as out of date without touching GL; each one catches up in UploadValues
    // when it is next drawn with.
    ++m_valuesVersion;
    m_onesMask = 0;
    for (size_t bit = 0; bit < m_onesParameters.size(); ++bit) {
        if (AllOnes(m_values[m_onesParameters[bit]])) m_onesMask |= 1u << bit;
    }
}

void GlEffectProgram::UploadValues(Variant& variant) const {
    // Both counters start at 0, so nothing is sent before the first Upload, while a variant built
    // after it lags behind and receives all values.
    if (variant.uploadedValues == m_valuesVersion) return;
    variant.uploadedValues = m_valuesVersion;
    const GlFunctions& gl = m_context->Gl();
    BackendCalls& calls = m_context->Bindings().Calls();
    for (size_t i = 0; i < m_values.size(); ++i) {
        const GLint location = variant.parameterLocations[i];
        const EffectParameterValue& value = m_values[i];
        switch (m_parameters[i].type) {
        case EffectParameterType::Matrix: gl.UniformMatrix4fv(location, 1, GL_FALSE, value.floats); break;
        case EffectParameterType::Vector: gl.Uniform4fv(location, 1, value.floats); break;
        case EffectParameterType::Float: gl.Uniform1f(location, value.floats[0]); break;
        case EffectParameterType::Int: gl.Uniform1i(location, value.integer); break;
        case EffectParameterType::Texture: continue;  // bound to its unit at every draw
        }
        ++calls.uniformUploads;
    }
}

uint32_t GlEffectProgram::Key(bool clip, bool alphaTest) const {
    // With ones bits 0 and 2 set (mask 5), clip on and alpha test off, the key is 5 * 4 + 2 = 22.
    return m_onesMask << 2 | (clip ? 2u : 0u) | (alphaTest ? 1u : 0u);
}

GlEffectProgram::Variant* GlEffectProgram::Select(uint32_t key) const {
    const auto found = m_variants.find(key);
    if (found != m_variants.end()) return &found->second;
    const auto full = m_variants.find(kFullVariant);
    Variant* fallback = full != m_variants.end() && full->second.program != 0 ? &full->second : nullptr;
    // A variant only leaves code out; should it still fail, the full one draws.
    if (m_failed.count(key) != 0) return fallback;
    std::vector<std::string> ones;
    for (size_t bit = 0; bit < m_onesParameters.size(); ++bit) {
        // Undoes Key: 22 >> 2 is 5, so the names of ones entries 0 and 2 are collected.
        if ((key >> 2 & 1u << bit) != 0) ones.push_back(m_parameters[m_onesParameters[bit]].name);
    }
    Variant variant;
    std::string errors;
    const EffectProgramSource source = EffectOnesSource(m_source, ones);
    if (!Build(variant, EffectVariantSource(source, (key & 2u) != 0, (key & 1u) != 0), &errors)) {
        m_failed.insert(key);
        return fallback;
    }
    // Growing an unordered_map does not move its elements, so pointers returned earlier remain
    // valid.
    return &m_variants.emplace(key, std::move(variant)).first->second;
}

bool GlEffectProgram::Prepare(const PipelineState& state, const DrawInput& input) const {
    const bool clip = (state.Get(RenderState::ClipPlaneEnable) & 1) != 0;
    const bool alphaTest =
        state.Get(RenderState::AlphaTestEnable) != 0 && state.Get(RenderState::AlphaFunc) != CompareAlways;
    Variant* variant = Select(Key(clip, alphaTest));
    if (variant == nullptr) return false;
    const GlFunctions& gl = m_context->Gl();
    GlBindings& bindings = m_context->Bindings();
    BackendCalls& calls = bindings.Calls();
    bindings.UseProgram(variant->program);
    UploadValues(*variant);
    GlUniformCache& u = variant->uniforms;
    u.Matrix(gl, calls, GlUniformCache::kWorld, &state.Get(TransformKind::World).m[0][0]);
    // Clip space is 2 units wide, so 1 / width is half a pixel: at 800 by 600 the shift is 0.00125
    // and about -0.00167.
    u.Vector2(gl, calls, GlUniformCache::kPixelShift, 1.0f / static_cast<float>(state.viewport.width),
              -1.0f / static_cast<float>(state.viewport.height));
    // A disabled plane is one that keeps everything.
    static const float kKeepAll[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The full variant may stand in for one without clipping or alpha test, so both uniforms are
    // set even when the state is off; CompareAlways does for the test what kKeepAll does for the
    // plane.
    u.Vector4(gl, calls, GlUniformCache::kClipPlane, clip ? state.clipPlanes[0] : kKeepAll);
    u.Int(gl, calls, GlUniformCache::kAlphaFunc,
          alphaTest ? static_cast<int32_t>(state.Get(RenderState::AlphaFunc)) : static_cast<int32_t>(CompareAlways));
    // Only the low eight bits count, so 0x180 gives 128.
    u.Float(gl, calls, GlUniformCache::kAlphaRef, static_cast<float>(state.Get(RenderState::AlphaRef) & 0xFF));
    // Pending uploads go through unit 0, so they all happen before binding.
    GLuint names[kStageCount] = {};
    for (uint32_t stage = 0; stage < m_textureStages; ++stage) {
        const auto* texture = static_cast<const GlTexture*>(input.textures[stage]);
        names[stage] = texture != nullptr ? texture->NameForDrawing() : 0;
    }
    for (uint32_t stage = 0; stage < m_textureStages; ++stage) {
        bindings.BindTexture(stage, names[stage]);
        bindings.ApplySampler(stage, state, stage);
    }
    return true;
}

}  // namespace plat::gfx
