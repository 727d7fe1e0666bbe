/*
 * Compares each request with a copy of what GL has bound and calls GL only on a difference. The
 * copy holds only while changes go through this class; after others, Forget makes the next
 * requests reach GL again.
 */
#include "platform/gfx/gl/GlBindings.h"

#include "platform/gfx/gl/GlShaders.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {

void GlBindings::UseProgram(GLuint program) {
    if (program == m_program) return;
    m_gl.UseProgram(program);
    m_program = program;
    ++m_calls.programSwitches;
}

void GlBindings::DeleteProgram(GLuint program) {
    m_gl.DeleteProgram(program);
    // GL may hand the same name to a new program, which UseProgram would then skip as already
    // current.
    if (m_program == program) m_program = kUnknown;
}

void GlBindings::ActivateUnit(uint32_t unit) {
    if (unit == m_activeUnit) return;
    m_gl.ActiveTexture(GL_TEXTURE0 + unit);
    m_activeUnit = unit;
}

void GlBindings::BindTexture(uint32_t unit, GLuint name) {
    if (m_textures[unit] == name) return;
    // GL binds to the active unit, so the unit must be chosen first.
    ActivateUnit(unit);
    m_gl.BindTexture(GL_TEXTURE_2D, name);
    m_textures[unit] = name;
    ++m_calls.textureBinds;
}

void GlBindings::DeleteTexture(GLuint name) {
    m_gl.DeleteTextures(1, &name);
    // GL unbinds a deleted texture from every unit.
    for (GLuint& bound : m_textures) {
        if (bound == name) bound = 0;
    }
}

void GlBindings::ApplySampler(uint32_t unit, const PipelineState& state, uint32_t stage) {
    const uint32_t* wanted = state.samplerStates[stage];
    // The flag is needed because the stored states start as zeros, which could equal the wanted
    // ones before any sampler exists.
    if (m_samplerValid[unit] && std::memcmp(m_samplerStates[unit], wanted, sizeof m_samplerStates[unit]) == 0) {
        return;
    }
    // Made on first use and left bound to its unit, so later changes only set its parameters.
    if (m_samplers[unit] == 0) {
        m_gl.GenSamplers(1, &m_samplers[unit]);
        m_gl.BindSampler(unit, m_samplers[unit]);
    }
    SetSamplerStates(m_gl, m_samplers[unit], stage, state);
    std::copy_n(wanted, kSamplerStateCount, m_samplerStates[unit]);
    m_samplerValid[unit] = true;
    ++m_calls.samplerChanges;
}

void GlBindings::DeleteSamplers() {
    for (GLuint& sampler : m_samplers) {
        if (sampler != 0) m_gl.DeleteSamplers(1, &sampler);
        sampler = 0;
    }
    std::fill(std::begin(m_samplerValid), std::end(m_samplerValid), false);
}

void GlBindings::Forget() {
    m_program = kUnknown;
    m_activeUnit = ~0u;
    std::fill(std::begin(m_textures), std::end(m_textures), kUnknown);
    std::fill(std::begin(m_samplerValid), std::end(m_samplerValid), false);
}

}  // namespace plat::gfx
