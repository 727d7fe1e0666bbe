#pragma once
// Internal to the drawing layer.
#include "platform/gfx/BackendCalls.h"
#include "platform/gfx/PipelineState.h"
#include "platform/gfx/gl/GlFunctions.h"

namespace plat::gfx {

// What a context has bound: the current program, the texture of every unit
// and one sampler object per unit with the sampler states it was last given.
// Each call reaches GL only when it changes something, and is counted.
// Deleting a bound texture or program through here forgets it, so a GL
// name that comes back for a new object is bound afresh.
class GlBindings {
public:
    explicit GlBindings(const GlFunctions& gl) : m_gl(gl) {}

    void UseProgram(GLuint program);
    void DeleteProgram(GLuint program);
    void BindTexture(uint32_t unit, GLuint name);
    void DeleteTexture(GLuint name);
    // Gives the unit's sampler object the sampler states of `stage`.
    void ApplySampler(uint32_t unit, const PipelineState& state, uint32_t stage);
    void DeleteSamplers();
    // Forgets everything bound, for after GL state was changed elsewhere.
    void Forget();

    BackendCalls& Calls() { return m_calls; }
    const BackendCalls& Calls() const { return m_calls; }

private:
    void ActivateUnit(uint32_t unit);

    const GlFunctions& m_gl;
    static constexpr GLuint kUnknown = ~GLuint{0};
    GLuint m_program = kUnknown;
    uint32_t m_activeUnit = ~0u;
    GLuint m_textures[kStageCount] = {kUnknown, kUnknown, kUnknown, kUnknown,
                                      kUnknown, kUnknown, kUnknown, kUnknown};
    GLuint m_samplers[kStageCount] = {};
    bool m_samplerValid[kStageCount] = {};
    uint32_t m_samplerStates[kStageCount][kSamplerStateCount] = {};
    BackendCalls m_calls;
};

}  // namespace plat::gfx
