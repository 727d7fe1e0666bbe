#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/EffectProgram.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlUniformCache.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat::gfx {

// One effect pass as linked GL programs, one per combination of the user
// clip plane and the alpha test the draws have on (the one with both is
// built at once, so faults show at creation; the others on first use), and
// of the vector parameters that only scale the pass's output and hold
// exactly (1, 1, 1, 1) (built with those as constants, which leaves their
// multiplications out; see EffectParameterOnlyScalesOutput). A
// uniform per effect parameter holds the values of the last Upload (the
// pass's BeginPass and CommitChanges), sent to a program the next time it
// draws; texture parameters are bound to the units of their stages, and
// the device's own uniforms (world matrix, half-pixel shift, clip plane,
// alpha test) follow every draw. Only what changed reaches GL.
class GlEffectProgram : public EffectProgram {
public:
    // Null with the compiler's or linker's text in `errors`.
    static std::unique_ptr<GlEffectProgram> Create(std::shared_ptr<GlContext> context,
                                                   const std::vector<EffectParameterDesc>& parameters,
                                                   const EffectProgramSource& source, std::string* errors);
    ~GlEffectProgram() override;

    void Upload(const std::vector<EffectParameterDesc>& parameters,
                const std::vector<EffectParameterValue>& values) override;

    // Makes the program for the draw's state current with its uniforms and
    // the input's textures; false when it cannot be built.
    bool Prepare(const PipelineState& state, const DrawInput& input) const;

private:
    struct Variant {
        GLuint program = 0;
        std::vector<GLint> parameterLocations;
        GlUniformCache uniforms;
        uint64_t uploadedValues = 0;  // the m_valuesVersion its parameters hold
    };

    explicit GlEffectProgram(std::shared_ptr<GlContext> context) : m_context(std::move(context)) {}
    // Compiles and links one variant; false with the text in `errors`.
    bool Build(Variant& variant, const EffectProgramSource& source, std::string* errors) const;
    // The variant for the key (see Key), built on first use; the full one
    // when it cannot be built.
    Variant* Select(uint32_t key) const;
    // clip * 2 + alpha test, and above them a bit per m_onesParameters entry
    // whose value is (1, 1, 1, 1).
    uint32_t Key(bool clip, bool alphaTest) const;
    void UploadValues(Variant& variant) const;

    std::shared_ptr<GlContext> m_context;
    std::vector<EffectParameterDesc> m_parameters;
    EffectProgramSource m_source;
    // By key; built lazily, hence mutable.
    mutable std::unordered_map<uint32_t, Variant> m_variants;
    mutable std::unordered_set<uint32_t> m_failed;
    // Vector parameters that only scale the output (at most 16).
    std::vector<size_t> m_onesParameters;
    // Bits of m_onesParameters whose current value is (1, 1, 1, 1).
    uint32_t m_onesMask = 0;
    std::vector<EffectParameterValue> m_values;
    uint64_t m_valuesVersion = 0;
    uint32_t m_textureStages = 0;
};

}  // namespace plat::gfx
