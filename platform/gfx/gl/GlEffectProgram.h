#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/EffectProgram.h"
#include "platform/gfx/gl/GlContext.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::gfx {

// One effect pass as a linked GL program: a uniform per effect parameter
// (uploaded by Upload, the pass's BeginPass and CommitChanges), texture
// parameters bound to the units of their stages, and the device's own
// uniforms that every draw sets (world matrix, half-pixel shift, clip
// plane, alpha test).
class GlEffectProgram : public EffectProgram {
public:
    // Null with the compiler's or linker's text in `errors`.
    static std::unique_ptr<GlEffectProgram> Create(std::shared_ptr<GlContext> context,
                                                   const std::vector<EffectParameterDesc>& parameters,
                                                   const EffectProgramSource& source, std::string* errors);
    ~GlEffectProgram() override;

    void Upload(const std::vector<EffectParameterDesc>& parameters,
                const std::vector<EffectParameterValue>& values) override;

    // Makes the program current for a draw with the state and the input's
    // textures. The caller puts its own program back afterwards.
    void Prepare(const PipelineState& state, const DrawInput& input) const;

private:
    explicit GlEffectProgram(std::shared_ptr<GlContext> context) : m_context(std::move(context)) {}
    bool Build(const std::vector<EffectParameterDesc>& parameters, const EffectProgramSource& source,
               std::string* errors);
    void ApplySampler(uint32_t stage, const PipelineState& state) const;

    std::shared_ptr<GlContext> m_context;
    GLuint m_program = 0;
    std::vector<GLint> m_parameterLocations;
    uint32_t m_textureStages = 0;
    GLuint m_samplers[kStageCount] = {};
    GLint m_world = -1;
    GLint m_pixelShift = -1;
    GLint m_clipPlane = -1;
    GLint m_alphaFunc = -1;
    GLint m_alphaRef = -1;
};

}  // namespace plat::gfx
