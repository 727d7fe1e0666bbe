#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlDepthModel.h"
#include "platform/gfx/gl/GlProgram.h"

#include <memory>

namespace plat::gfx {

// Draws into a framebuffer of its own (the back buffer, with its depth
// buffer), which stays bound; Present copies it to the window when there is
// one, scaled in proportion to fit the window. GL's window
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
    // Copies the back buffer held by framebuffer `from` into framebuffer
    // `to` of width x height, fitted in proportion with black bars.
    void BlitFitted(GLuint from, GLuint to, int width, int height);
    void SetViewport(const Viewport& viewport);
    // Clears the viewport's rectangle of the buffers in the mask now.
    void ClearNow(const Viewport& viewport, GLbitfield mask);
    void FlushDepthClear();
    // Brings the depth buffer up to date: the waiting clear, then the
    // depth of the draws made without their test.
    void FlushDepth();
    // Whether a draw of the built-in program can go without its depth test:
    // it passes for every fragment (see GlDepthModel). Its depth writes, if
    // any, are kept to be made when something reads the depth buffer.
    bool SkipDepthTest(const PipelineState& state, const DrawInput& input);
    void ApplyRenderStates(const PipelineState& state, bool depthTest);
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
    GLint Stream(const uint8_t* bytes, uint32_t vertexCount, uint32_t stride);

    // A draw made without its depth test, to be drawn into the depth
    // buffer alone when the depth is read.
    struct DepthReplay {
        GlProgramKey key;
        Viewport viewport;
        uint32_t cullMode = 0;
        uint32_t fillMode = 0;
        Matrix4 world;
        Matrix4 viewProjection;
        float clipPlane[4] = {};
        PrimitiveType primitive = PrimitiveType::TriangleList;
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        std::vector<VertexElement> layout;
        std::vector<uint8_t> vertices;
    };
    void Replay(const DepthReplay& replay);
    // Drops the waiting replays, keeping their storage.
    void DropDepthReplays();
    void SetCulling(uint32_t cull);
    void SetFillMode(uint32_t fill);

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
    GlDepthModel m_depthModel;
    // The first m_depthReplayCount entries wait to be drawn; the ones after
    // them keep their storage for later draws, so a frame's replays
    // allocate nothing once the frames before have made room.
    std::vector<DepthReplay> m_depthReplays;
    size_t m_depthReplayCount = 0;
    size_t m_depthReplayBytes = 0;
    // Whether the applied render states have the depth test left out.
    bool m_appliedSkipDepth = false;
    // Whether GL_CLIP_DISTANCE0 is on; -1 unknown.
    int m_clipping = -1;
    // View x projection of m_applied.
    Matrix4 m_viewProjection;
    // What the GL state holds now; valid only while m_appliedValid.
    PipelineState m_applied;
    bool m_appliedValid = false;
};

}  // namespace plat::gfx
