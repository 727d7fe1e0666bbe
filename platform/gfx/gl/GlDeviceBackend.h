#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlProgram.h"

#include <memory>

namespace plat::gfx {

// Draws into a framebuffer of its own (the back buffer, with its depth
// buffer), which stays bound; Present copies it to the window when there is
// one. GL's window
// coordinates grow upwards while the device's grow downwards: viewports are
// turned over here and the read-back pixels are returned top row first;
// the picture itself needs no flip because clip space agrees.
class GlDeviceBackend : public DeviceBackend {
public:
    // Null with the reason in `error` when the program cannot be built.
    static std::unique_ptr<GlDeviceBackend> Create(std::shared_ptr<GlContext> context, std::string* error);
    ~GlDeviceBackend() override;

    Result Configure(const PresentParameters& parameters) override;
    void Clear(const Viewport& viewport, uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    void Draw(const PipelineState& state, const DrawInput& input) override;
    void Present() override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage,
                                                     uint32_t fvf) override;
    std::unique_ptr<Texture> CreateTexture(const ResourceInit& init, uint32_t width, uint32_t height,
                                           uint32_t levels, uint32_t usage, Format format) override;
    std::unique_ptr<EffectProgram> CreateEffectProgram(const std::vector<EffectParameterDesc>& parameters,
                                                       const EffectProgramSource& source,
                                                       std::string* errors) override;
    bool ReadBackBuffer(std::vector<uint32_t>* pixels) override;
    const BackendCalls* Calls() const override;

private:
    explicit GlDeviceBackend(std::shared_ptr<GlContext> context) : m_context(std::move(context)) {}
    void DestroyTargets();
    void SetViewport(const Viewport& viewport);
    // Clears the viewport's rectangle of the buffers in the mask now.
    void ClearNow(const Viewport& viewport, GLbitfield mask);
    void FlushDepthClear();
    void ApplyRenderStates(const PipelineState& state);
    bool DepthTested(const PipelineState& state) const;
    void SetClipping(bool on);
    // Makes the built-in program for the state current with its uniforms,
    // texture and sampler; false when it cannot be built.
    bool PrepareFixed(const PipelineState& state, const DrawInput& input);
    // Points the attributes at the draw's vertices; the index of its first vertex.
    GLint BindVertices(const DrawInput& input);
    void SetAttributes(const DrawInput& input, uintptr_t base);
    // Copies the vertices a draw reads into the stream buffer; the index of
    // the first one there.
    GLint Stream(const DrawInput& input);

    std::shared_ptr<GlContext> m_context;
    GlProgramCache m_programs;
    GLuint m_vertexArray = 0;
    // Vertices of dynamic buffers go here, one draw after the other; when it
    // is full it gets fresh storage and starts again at 0.
    GLuint m_streamBuffer = 0;
    uint32_t m_streamSize = 0;
    uint32_t m_streamUsed = 0;
    // The layout the attributes were last pointed at the stream buffer with.
    bool m_streamLayoutValid = false;
    uint32_t m_streamStride = 0;
    std::vector<VertexElement> m_streamLayout;
    GLuint m_framebuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_depthBuffer = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_hasDepth = false;
    bool m_depthHasStencil = false;
    // A depth clear not made yet (see Clear).
    bool m_depthClearPending = false;
    Viewport m_depthClearViewport;
    float m_depthClearValue = 1.0f;
    // Whether GL_CLIP_DISTANCE0 is on; -1 unknown.
    int m_clipping = -1;
    // View x projection of m_applied.
    Matrix4 m_viewProjection;
    // What the GL state holds now; valid only while m_appliedValid.
    PipelineState m_applied;
    bool m_appliedValid = false;
};

}  // namespace plat::gfx
