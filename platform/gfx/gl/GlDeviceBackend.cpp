/*
 * Carries out the device's clears, draws and presents with OpenGL, leaving out viewport and render
 * state calls when nothing has changed since the last draw. Configure builds the colour and depth
 * targets and must succeed first: while m_framebuffer is 0, Clear, Draw, Present and
 * ReadBackBuffer return at once. Depth work is put off: Clear notes a pending depth clear,
 * SkipDepthTest records draws whose test is known to pass, and FlushDepth makes both, the clear
 * first, before a draw that really tests depth. Code that changes tracked GL state on the side
 * resets m_appliedValid or m_streamLayoutValid, so the next Draw sets it again.
 */
#include "platform/gfx/gl/GlDeviceBackend.h"

#include "platform/gfx/gl/GlEffectProgram.h"
#include "platform/gfx/gl/GlFormats.h"
#include "platform/gfx/gl/GlResources.h"
#include "platform/gfx/gl/GlShaders.h"
#include "platform/os/PictureFit.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {
namespace {

GLenum BlendFactor(uint32_t blend) {
    switch (blend) {
    case BlendZero: return GL_ZERO;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    // A value without a case becomes GL_ONE, which leaves its side of the blend unscaled.
    default: return GL_ONE;
    }
}

GLenum BlendEquation(uint32_t operation) {
    switch (operation) {
    case BlendOpSubtract: return GL_FUNC_SUBTRACT;
    case BlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOpMin: return GL_MIN;
    case BlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum CompareFunction(uint32_t compare) {
    switch (compare) {
    case CompareNever: return GL_NEVER;
    case CompareLess: return GL_LESS;
    case CompareEqual: return GL_EQUAL;
    case CompareLessEqual: return GL_LEQUAL;
    case CompareGreater: return GL_GREATER;
    case CompareNotEqual: return GL_NOTEQUAL;
    case CompareGreaterEqual: return GL_GEQUAL;
    // A value without a case lets every fragment pass.
    default: return GL_ALWAYS;
    }
}

GLenum PrimitiveMode(PrimitiveType primitive) {
    switch (primitive) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    // Reached only by a value with no case above, which is then drawn as a triangle list.
    return GL_TRIANGLES;
}

// Compares bits, not values: 0.0 and -0.0 count as different. A false difference only costs a
// needless re-apply, while equal bits always mean equal state.
template <class T, size_t N>
bool Same(const T (&a)[N], const T (&b)[N]) {
    return std::memcmp(a, b, sizeof a) == 0;
}

// Only the first position, colour and texture coordinate feed the program. Other elements give
// GL_INVALID_INDEX, and SetAttributes passes over them.
GLuint AttributeOf(const VertexElement& element) {
    if (element.usage == DeclUsage::Position && element.usageIndex == 0) return GlProgram::kPosition;
    if (element.usage == DeclUsage::Color && element.usageIndex == 0) return GlProgram::kColor;
    if (element.usage == DeclUsage::TexCoord && element.usageIndex == 0) return GlProgram::kTexCoord;
    return GL_INVALID_INDEX;
}

}  // namespace

// When a step fails, the half-built backend is destroyed on return. The destructor skips names
// that are still 0, so it copes with a failure before the vertex array and stream buffer exist.
std::unique_ptr<GlDeviceBackend> GlDeviceBackend::Create(std::shared_ptr<GlContext> context, std::string* error) {
    std::unique_ptr<GlDeviceBackend> backend(new GlDeviceBackend(std::move(context)));
    if (!backend->m_context->Bind()) {
        if (error != nullptr) *error = "the OpenGL context cannot be made current";
        return nullptr;
    }
    const GlFunctions& gl = backend->m_context->Gl();
    // The plainest program is built at once, so a context that compiles
    // nothing is found here.
    if (backend->m_programs.Select(gl, GlProgramKey{}, backend->m_context->Bindings().Calls(), error) == nullptr)
        return nullptr;
    gl.GenVertexArrays(1, &backend->m_vertexArray);
    gl.GenBuffers(1, &backend->m_streamBuffer);
    return backend;
}

GlDeviceBackend::~GlDeviceBackend() {
    // GL names can be deleted only while their context is current, so nothing is deleted when it
    // cannot be bound.
    if (!m_context->Bind()) return;
    const GlFunctions& gl = m_context->Gl();
    DestroyTargets();
    m_context->Bindings().DeleteSamplers();
    if (m_streamBuffer != 0) gl.DeleteBuffers(1, &m_streamBuffer);
    if (m_vertexArray != 0) gl.DeleteVertexArrays(1, &m_vertexArray);
    m_programs.Destroy(gl);
    m_context->Bindings().Forget();
}

// The names are zeroed so that a second call deletes nothing, and because a zero m_framebuffer is
// what tells the drawing methods that there is nothing to draw into.
void GlDeviceBackend::DestroyTargets() {
    const GlFunctions& gl = m_context->Gl();
    if (m_framebuffer != 0) gl.DeleteFramebuffers(1, &m_framebuffer);
    if (m_colorBuffer != 0) gl.DeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer != 0) gl.DeleteRenderbuffers(1, &m_depthBuffer);
    m_framebuffer = m_colorBuffer = m_depthBuffer = 0;
}

Result GlDeviceBackend::Configure(const PresentParameters& parameters) {
    if (!m_context->Bind()) return Result::DeviceLost;
    const GlFunctions& gl = m_context->Gl();
    // The old targets go together with everything known about them or waiting for them. A depth
    // clear or replay kept from before would otherwise be carried out in the new depth buffer,
    // with the old viewport.
    DestroyTargets();
    m_appliedValid = false;
    m_streamLayoutValid = false;
    m_depthClearPending = false;
    m_depthModel.Forget();
    DropDepthReplays();
    // -1 equals neither 0 nor 1, so the next SetClipping is certain to issue its GL call.
    m_clipping = -1;
    m_width = parameters.backBufferWidth;
    m_height = parameters.backBufferHeight;
    m_hasDepth = parameters.enableAutoDepthStencil;
    const GLsizei width = static_cast<GLsizei>(m_width);
    const GLsizei height = static_cast<GLsizei>(m_height);
    gl.GenFramebuffers(1, &m_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl.GenRenderbuffers(1, &m_colorBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    if (m_hasDepth) {
        const Format depth = parameters.autoDepthStencilFormat;
        gl.GenRenderbuffers(1, &m_depthBuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, DepthInternalFormat(depth), width, height);
        // Kept for FlushDepthClear, which clears the stencil along with the depth when the two
        // share this buffer.
        m_depthHasStencil = HasStencil(depth);
        const GLenum attachment = m_depthHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, m_depthBuffer);
    }
    // After a failure m_framebuffer is 0 again, so clears and draws are ignored until a later
    // Configure succeeds.
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DestroyTargets();
        return Result::OutOfVideoMemory;
    }
    m_context->SetSwapInterval(parameters.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    // Front faces are clockwise as seen on the screen; the picture is not
    // mirrored on its way to GL's window coordinates, so GL sees them
    // clockwise too.
    gl.FrontFace(GL_CW);
    // SetAttributes stores its pointers in this vertex array and relies on it being bound already.
    gl.BindVertexArray(m_vertexArray);
    return Result::Ok;
}

void GlDeviceBackend::SetViewport(const Viewport& viewport) {
    const GlFunctions& gl = m_context->Gl();
    // Device y counts down from the top, GL's up from the bottom. In a back buffer 600 high, a
    // viewport with y 100 and height 200 ends at row 300 from the top, so its bottom edge is 600 -
    // 300 = 300.
    const GLint bottom = static_cast<GLint>(m_height) - static_cast<GLint>(viewport.y + viewport.height);
    gl.Viewport(static_cast<GLint>(viewport.x), bottom, static_cast<GLsizei>(viewport.width),
                static_cast<GLsizei>(viewport.height));
    // glClear ignores the viewport but obeys the scissor box, so ClearNow needs the box set here.
    // Draws run with the scissor test off and are not affected by it.
    gl.Scissor(static_cast<GLint>(viewport.x), bottom, static_cast<GLsizei>(viewport.width),
               static_cast<GLsizei>(viewport.height));
    gl.DepthRange(viewport.minZ, viewport.maxZ);
}

void GlDeviceBackend::ClearNow(const Viewport& viewport, GLbitfield mask) {
    const GlFunctions& gl = m_context->Gl();
    SetViewport(viewport);
    // Clearing fills the viewport whatever the write masks say.
    gl.Enable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.Clear(mask);
    gl.Disable(GL_SCISSOR_TEST);
    // The viewport and the write masks no longer match m_applied, so the next Draw has to set them
    // all again.
    m_appliedValid = false;
}

// Colour and stencil are cleared at once. A depth clear waits for the first
// draw that tests depth, and is dropped when none comes before the next
// one: until then nothing can tell. It clears the stencil with it when the
// buffer has one (the device never reads the stencil, and the two together
// are one plain fill of the packed buffer).
void GlDeviceBackend::Clear(const Viewport& viewport, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    if (!m_context->Bind() || m_framebuffer == 0) return;
    const GlFunctions& gl = m_context->Gl();
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
        float rgba[4];
        ArgbToFloats(color, rgba);
        gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearStencil) != 0 && m_hasDepth) {
        gl.ClearStencil(static_cast<GLint>(stencil));
        // With a depth clear in the same call the stencil is left to FlushDepthClear, which uses
        // the value just given to glClearStencil. Only a stencil clear on its own is made now.
        if ((flags & kClearZBuffer) == 0) mask |= GL_STENCIL_BUFFER_BIT;
    }
    if ((flags & kClearZBuffer) != 0 && m_hasDepth) {
        const bool whole =
            viewport.x == 0 && viewport.y == 0 && viewport.width == m_width && viewport.height == m_height;
        // Depth that draws left to be written is gone under a whole clear.
        if (whole) {
            DropDepthReplays();
        } else if (m_depthReplayCount != 0) {
            // A partial clear leaves the depth outside its rectangle in place, so the waiting
            // draws must reach the buffer before it. This keeps the rule that every waiting replay
            // is newer than the pending clear.
            FlushDepth();
        }
        m_depthModel.Cleared(whole, z);
        // No replay is waiting at this point. A pending clear of the same rectangle is simply
        // replaced by the new one; one of another rectangle may cover pixels the new one does not,
        // so it is made first.
        if (m_depthClearPending && !(m_depthClearViewport == viewport)) FlushDepthClear();
        m_depthClearPending = true;
        m_depthClearViewport = viewport;
        m_depthClearValue = z;
    }
    if (mask != 0) ClearNow(viewport, mask);
}

void GlDeviceBackend::FlushDepthClear() {
    if (!m_depthClearPending) return;
    m_depthClearPending = false;
    m_context->Gl().ClearDepth(m_depthClearValue);
    ClearNow(m_depthClearViewport,
             m_depthHasStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
}

// The order matters: waiting replays were all drawn after the pending clear, which would wipe out
// their depth if it came second. The depth model is left alone, since it already counts both as
// done.
void GlDeviceBackend::FlushDepth() {
    FlushDepthClear();
    if (m_depthReplayCount == 0) return;
    const GlFunctions& gl = m_context->Gl();
    // Every replayed fragment passed its test when it was drawn, so here
    // each simply writes its depth, and nothing else.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_ALWAYS);
    gl.DepthMask(GL_TRUE);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.Disable(GL_BLEND);
    // Replays run in the order they were drawn, so where two overlap the later depth stays, as it
    // would have with the tests made.
    for (size_t i = 0; i < m_depthReplayCount; ++i) Replay(m_depthReplays[i]);
    m_context->Bindings().Calls().depthReplays += m_depthReplayCount;
    DropDepthReplays();
    // Masks, blending, depth function, viewport and attribute pointers now belong to the replays.
    // Draw reads m_appliedValid after this can have run and sets its own state again.
    m_appliedValid = false;
    m_streamLayoutValid = false;
}

void GlDeviceBackend::DropDepthReplays() {
    m_depthReplayCount = 0;
    m_depthReplayBytes = 0;
}

// Draws the recorded vertices with the program key, matrices, viewport, culling, fill mode and
// clip plane of the original draw, so that the same pixels are covered at the same depth.
// FlushDepth has already set the masks and the depth function.
void GlDeviceBackend::Replay(const DepthReplay& replay) {
    const GlFunctions& gl = m_context->Gl();
    GlBindings& bindings = m_context->Bindings();
    GlProgram* program = m_programs.Select(gl, replay.key, bindings.Calls(), nullptr);
    if (program == nullptr) return;
    SetViewport(replay.viewport);
    SetCulling(replay.cullMode);
    SetFillMode(replay.fillMode);
    SetClipping(replay.key.clip);
    bindings.UseProgram(program->Id());
    BackendCalls& calls = bindings.Calls();
    GlUniformCache& u = program->Uniforms();
    u.Matrix(gl, calls, GlUniformCache::kWorld, &replay.world.m[0][0]);
    u.Matrix(gl, calls, GlUniformCache::kViewProjection, &replay.viewProjection.m[0][0]);
    u.Vector2(gl, calls, GlUniformCache::kPixelShift, 1.0f / static_cast<float>(replay.viewport.width),
              -1.0f / static_cast<float>(replay.viewport.height));
    if (replay.key.clip) u.Vector4(gl, calls, GlUniformCache::kClipPlane, replay.clipPlane);
    DrawInput input;
    input.stride = replay.stride;
    input.layout = &replay.layout;
    const GLint first = Stream(replay.vertices.data(), replay.vertexCount, replay.stride);
    // Replays have layouts of their own, so the pointers are set for each one without recording
    // them in m_streamLayout; FlushDepth marks that record invalid afterwards.
    SetAttributes(input, 0);
    gl.DrawArrays(PrimitiveMode(replay.primitive), first, static_cast<GLsizei>(replay.vertexCount));
}

// More than a question: when it returns true for a draw that writes depth, the draw has been
// recorded and the depth model updated. It must therefore be called once per draw, and after
// m_viewProjection is brought up to date, since both the depth estimate and the replay use it.
bool GlDeviceBackend::SkipDepthTest(const PipelineState& state, const DrawInput& input) {
    const GlProgramKey key = GlProgramKey::Of(state, input.textures[0] != nullptr);
    // An alpha-tested fragment may be discarded: its depth depends on the texture.
    if (input.program != nullptr || key.alphaTest) return false;
    const std::optional<FlatDepth> depth = FlatDepth::Of(state, input, m_viewProjection);
    if (!depth || !m_depthModel.Passes(*depth, state.Get(RenderState::ZFunc))) return false;
    ++m_context->Bindings().Calls().depthTestsLeftOut;
    // Without depth writes the draw leaves the depth buffer as it was, so there is nothing to
    // replay.
    if (state.Get(RenderState::ZWriteEnable) == 0) return true;
    constexpr size_t kMostReplayBytes = 8u << 20;
    const size_t bytes = size_t{input.vertexCount} * input.stride;
    // Flushing before this draw is recorded bounds the memory held. With 7 MiB waiting, a draw of
    // 2 MiB first empties the list and then starts it again at 2 MiB. A single draw larger than
    // the limit is still recorded, alone.
    if (m_depthReplayBytes + bytes > kMostReplayBytes) FlushDepth();
    // Entries past the count are leftovers whose vectors keep their capacity; the list grows only
    // when all of them are in use.
    if (m_depthReplayCount == m_depthReplays.size()) m_depthReplays.emplace_back();
    DepthReplay& replay = m_depthReplays[m_depthReplayCount++];
    replay.key = key;
    replay.viewport = state.viewport;
    replay.cullMode = state.Get(RenderState::CullMode);
    replay.fillMode = state.Get(RenderState::FillMode);
    replay.world = state.Get(TransformKind::World);
    replay.viewProjection = m_viewProjection;
    std::copy_n(state.clipPlanes[0], 4, replay.clipPlane);
    replay.primitive = input.primitive;
    replay.stride = input.stride;
    replay.vertexCount = input.vertexCount;
    replay.layout = *input.layout;
    const uint8_t* first = input.buffer->Bytes() + input.byteOffset;
    // The bytes are copied, so the replay does not depend on what happens to the vertex buffer
    // before the flush.
    replay.vertices.assign(first, first + bytes);
    m_depthReplayBytes += bytes;
    // From here the model describes the depth buffer as if this draw had been written, and later
    // draws are judged against that.
    m_depthModel.Wrote(*depth);
    return true;
}

void GlDeviceBackend::SetCulling(uint32_t cull) {
    const GlFunctions& gl = m_context->Gl();
    if (cull == CullClockwise || cull == CullCounterClockwise) {
        gl.Enable(GL_CULL_FACE);
        // Configure made clockwise faces the front ones, so culling clockwise drops GL_FRONT and
        // culling counter-clockwise drops GL_BACK. Any other value turns culling off.
        gl.CullFace(cull == CullClockwise ? GL_FRONT : GL_BACK);
    } else {
        gl.Disable(GL_CULL_FACE);
    }
}

void GlDeviceBackend::SetFillMode(uint32_t fill) {
    m_context->Gl().PolygonMode(GL_FRONT_AND_BACK,
                                fill == FillPoint ? GL_POINT : fill == FillWireframe ? GL_LINE : GL_FILL);
}

// `depthTest` is passed in, not read from the state, because Draw may leave the test out although
// the state asks for it.
void GlDeviceBackend::ApplyRenderStates(const PipelineState& state, bool depthTest) {
    const GlFunctions& gl = m_context->Gl();
    if (depthTest) {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(CompareFunction(state.Get(RenderState::ZFunc)));
    } else {
        gl.Disable(GL_DEPTH_TEST);
    }
    // The mask has no effect while the depth test is disabled, so a draw that skips its test
    // writes no depth here even with writes enabled; its replay does that later.
    gl.DepthMask(state.Get(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (state.Get(RenderState::AlphaBlendEnable)) {
        gl.Enable(GL_BLEND);
        gl.BlendFunc(BlendFactor(state.Get(RenderState::SrcBlend)), BlendFactor(state.Get(RenderState::DestBlend)));
        gl.BlendEquation(BlendEquation(state.Get(RenderState::BlendOp)));
    } else {
        gl.Disable(GL_BLEND);
    }
    SetCulling(state.Get(RenderState::CullMode));
    SetFillMode(state.Get(RenderState::FillMode));
    const uint32_t mask = state.Get(RenderState::ColorWriteEnable);
    // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha: a mask of 7 writes the colour and
    // keeps the alpha already there.
    gl.ColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
}

bool GlDeviceBackend::DepthTested(const PipelineState& state) const {
    // Any value other than ZBufferOff counts as on, but without a depth buffer there is nothing to
    // test against.
    return m_hasDepth && state.Get(RenderState::ZEnable) != ZBufferOff;
}

void GlDeviceBackend::SetClipping(bool on) {
    const int wanted = on ? 1 : 0;
    if (wanted == m_clipping) return;
    if (on) {
        m_context->Gl().Enable(GL_CLIP_DISTANCE0);
    } else {
        m_context->Gl().Disable(GL_CLIP_DISTANCE0);
    }
    m_clipping = wanted;
}

bool GlDeviceBackend::PrepareFixed(const PipelineState& state, const DrawInput& input) {
    const GlFunctions& gl = m_context->Gl();
    GlBindings& bindings = m_context->Bindings();
    // The cast is unchecked, so the texture must be one made by CreateTexture of a GL backend.
    const auto* texture = static_cast<const GlTexture*>(input.textures[0]);
    const GlProgramKey key = GlProgramKey::Of(state, texture != nullptr);
    GlProgram* program = m_programs.Select(gl, key, bindings.Calls(), nullptr);
    if (program == nullptr) return false;
    bindings.UseProgram(program->Id());
    BackendCalls& calls = bindings.Calls();
    GlUniformCache& u = program->Uniforms();
    u.Matrix(gl, calls, GlUniformCache::kWorld, &state.Get(TransformKind::World).m[0][0]);
    u.Matrix(gl, calls, GlUniformCache::kViewProjection, &m_viewProjection.m[0][0]);
    // Normalised device coordinates span 2 units across the viewport, so 1 / width is half a
    // pixel: at 640 wide a pixel is 2/640 and the shift 1/640. The negative y points half a pixel
    // down the screen.
    u.Vector2(gl, calls, GlUniformCache::kPixelShift, 1.0f / static_cast<float>(state.viewport.width),
              -1.0f / static_cast<float>(state.viewport.height));
    if (key.clip) u.Vector4(gl, calls, GlUniformCache::kClipPlane, state.clipPlanes[0]);
    float values[4];
    ArgbToFloats(state.Get(0, StageState::Constant), values);
    u.Vector4(gl, calls, GlUniformCache::kConstant, values);
    ArgbToFloats(state.Get(RenderState::TextureFactor), values);
    u.Vector4(gl, calls, GlUniformCache::kFactor, values);
    if (key.alphaTest) {
        u.Int(gl, calls, GlUniformCache::kAlphaFunc, static_cast<int32_t>(state.Get(RenderState::AlphaFunc)));
        // Only the low 8 bits count, so the reference lies between 0 and 255; 0x180 is taken as
        // 128.
        u.Float(gl, calls, GlUniformCache::kAlphaRef, static_cast<float>(state.Get(RenderState::AlphaRef) & 0xFF));
    }
    if (texture == nullptr) return true;
    bindings.BindTexture(0, texture->NameForDrawing());
    bindings.ApplySampler(0, state, 0);
    return true;
}

// `stride` must not be 0, as it divides. The stream buffer is left bound to GL_ARRAY_BUFFER, which
// SetAttributes needs when it is called next.
GLint GlDeviceBackend::Stream(const uint8_t* vertices, uint32_t vertexCount, uint32_t stride) {
    const GlFunctions& gl = m_context->Gl();
    constexpr uint32_t kMinimumSize = 4u << 20;
    const uint32_t bytes = vertexCount * stride;
    // Whole vertices from the start of the buffer, so draws address them by index.
    uint32_t start = (m_streamUsed + stride - 1) / stride * stride;
    gl.BindBuffer(GL_ARRAY_BUFFER, m_streamBuffer);
    // `bytes` is compared with the size first, so that the unsigned subtraction cannot wrap below
    // 0.
    if (m_streamSize == 0 || bytes > m_streamSize || start > m_streamSize - bytes) {
        // Doubles until the draw fits: from 0, a draw of 5 MiB takes the size to 4 MiB and then 8
        // MiB. A buffer that is merely full skips the loop and keeps its size.
        while (m_streamSize < bytes || m_streamSize < kMinimumSize) {
            m_streamSize = std::max(kMinimumSize, m_streamSize * 2);
        }
        // Passing no data gives the same buffer name fresh storage. Earlier draws keep reading the
        // old storage, so writing can start again at 0, and attribute pointers set for this name
        // stay usable.
        gl.BufferData(GL_ARRAY_BUFFER, m_streamSize, nullptr, GL_STREAM_DRAW);
        start = 0;
    }
    // Draws made before only read bytes below `start`: no waiting for them.
    void* target = gl.MapBufferRange(GL_ARRAY_BUFFER, start, bytes, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (target != nullptr) {
        std::memcpy(target, vertices, bytes);
        // GL does not allow drawing from a buffer while it is mapped this way, so it is unmapped
        // before the caller draws.
        gl.UnmapBuffer(GL_ARRAY_BUFFER);
    }
    m_streamUsed = start + bytes;
    return static_cast<GLint>(start / stride);
}

GLint GlDeviceBackend::BindVertices(const DrawInput& input) {
    const GLuint name = static_cast<const GlVertexBuffer*>(input.buffer)->Name();
    if (name != 0) {
        // A static buffer: its vertices are read where they are.
        m_streamLayoutValid = false;
        m_context->Gl().BindBuffer(GL_ARRAY_BUFFER, name);
        SetAttributes(input, input.byteOffset);
        return 0;
    }
    const GLint first = Stream(input.buffer->Bytes() + input.byteOffset, input.vertexCount, input.stride);
    // Streamed draws differ only in their first vertex as long as stride and layout stay the same,
    // so the pointers, always set from the start of the buffer, can be kept from one draw to the
    // next.
    if (!m_streamLayoutValid || m_streamStride != input.stride || m_streamLayout != *input.layout) {
        SetAttributes(input, 0);
        m_streamLayoutValid = true;
        m_streamStride = input.stride;
        m_streamLayout = *input.layout;
    }
    return first;
}

// The pointers refer to whatever buffer is bound to GL_ARRAY_BUFFER at the time of the call, so
// the caller binds it first. `base` is the byte offset of the first vertex in that buffer.
void GlDeviceBackend::SetAttributes(const DrawInput& input, uintptr_t base) {
    const GlFunctions& gl = m_context->Gl();
    bool present[3] = {false, false, false};
    const GLsizei stride = static_cast<GLsizei>(input.stride);
    for (const VertexElement& element : *input.layout) {
        const GLuint attribute = AttributeOf(element);
        if (attribute == GL_INVALID_INDEX) continue;
        const auto* pointer = reinterpret_cast<const void*>(base + element.offset);
        if (element.type == DeclType::Color) {
            // The colour is a 32-bit ARGB value, whose bytes lie in memory as blue, green, red,
            // alpha. GL_BGRA puts them in order, and normalising maps 0..255 to 0..1.
            gl.VertexAttribPointer(attribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, pointer);
        } else {
            // Other types are taken as 4-byte floats, so a 12-byte element has 3 components.
            const GLint components = static_cast<GLint>(DeclTypeSize(element.type) / 4);
            gl.VertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, stride, pointer);
        }
        gl.EnableVertexAttribArray(attribute);
        // `present` has three entries, so the attribute indices from AttributeOf must stay below
        // 3.
        present[attribute] = true;
    }
    // Missing elements read as a white diffuse colour and coordinates (0, 0).
    if (!present[GlProgram::kColor]) {
        gl.DisableVertexAttribArray(GlProgram::kColor);
        gl.VertexAttrib4f(GlProgram::kColor, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (!present[GlProgram::kTexCoord]) {
        gl.DisableVertexAttribArray(GlProgram::kTexCoord);
        gl.VertexAttrib4f(GlProgram::kTexCoord, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void GlDeviceBackend::Draw(const PipelineState& state, const DrawInput& input) {
    if (!m_context->Bind() || m_framebuffer == 0) return;
    const GlFunctions& gl = m_context->Gl();
    const bool valid = m_appliedValid;
    // Comes before the depth decision because SkipDepthTest works with m_viewProjection.
    if (!valid || !Same(state.transforms, m_applied.transforms)) {
        m_viewProjection = Multiply(state.Get(TransformKind::View), state.Get(TransformKind::Projection));
    }
    const bool depthTested = DepthTested(state);
    const bool skipDepth = depthTested && SkipDepthTest(state, input);
    if (depthTested && !skipDepth) {
        // This draw reads the depth buffer, so everything put off has to be in it first. If it
        // also writes depth, the model can no longer tell what the buffer holds and starts afresh.
        FlushDepth();
        if (state.Get(RenderState::ZWriteEnable) != 0) m_depthModel.Forget();
    }
    // Read again instead of using `valid`: a flush on the lines above may have changed the GL
    // state in the meantime.
    const bool reapply = !m_appliedValid;
    if (reapply || !(state.viewport == m_applied.viewport)) SetViewport(state.viewport);
    // The skip flag is compared too, because two draws with equal render states can still differ
    // in whether their test is left out.
    if (reapply || skipDepth != m_appliedSkipDepth || !Same(state.renderStates, m_applied.renderStates)) {
        ApplyRenderStates(state, depthTested && !skipDepth);
        m_appliedSkipDepth = skipDepth;
    }
    m_applied = state;
    m_appliedValid = true;
    SetClipping((state.Get(RenderState::ClipPlaneEnable) & 1) != 0);
    const auto* effect = static_cast<const GlEffectProgram*>(input.program);
    // An effect brings its own program, while a draw without one uses the built-in program chosen
    // from the state. If neither can be prepared, nothing is drawn.
    const bool prepared = effect != nullptr ? effect->Prepare(state, input) : PrepareFixed(state, input);
    if (!prepared) return;
    const GLint first = BindVertices(input);
    gl.DrawArrays(PrimitiveMode(input.primitive), first, static_cast<GLsizei>(input.vertexCount));
}

// Points at the live counters kept with the context's bindings, not at a copy, so the numbers go
// on changing with later draws.
const BackendCalls* GlDeviceBackend::Calls() const { return &m_context->Bindings().Calls(); }

void GlDeviceBackend::Present() {
    if (!m_context->Bind() || m_framebuffer == 0) return;
    const GlFunctions& gl = m_context->Gl();
    if (!m_context->HasWindow()) {
        // Without a window there is no swap, so this waits until GL has carried out all commands
        // given so far.
        gl.Finish();
        return;
    }
    int width = 0, height = 0;
    m_context->DrawableSize(&width, &height);
    BlitFitted(m_framebuffer, 0, width, height);
    m_context->SwapWindow();
    // BlitFitted leaves the window's framebuffer 0 bound for drawing. Clear and Draw do not bind a
    // target themselves, so the back buffer is bound again here.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

// The back buffer in proportion over the whole target, black bars where it
// does not reach; GL's rows run upwards, so a bar above the picture is at
// the target's top.
void GlDeviceBackend::BlitFitted(GLuint from, GLuint to, int width, int height) {
    const GlFunctions& gl = m_context->Gl();
    const plat::PictureFit fit(static_cast<int32_t>(m_width), static_cast<int32_t>(m_height), width, height);
    const plat::ScreenRect& shown = fit.Shown();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Blits and clears both obey the scissor test, which would cut the picture or the bars short.
    gl.Disable(GL_SCISSOR_TEST);
    if (shown.Width() != width || shown.Height() != height) {
        // A colour mask left by the last draw would hold back the black fill. Changing it here is
        // why m_appliedValid is reset below.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        m_appliedValid = false;
    }
    const bool sameSize =
        shown.Width() == static_cast<int32_t>(m_width) && shown.Height() == static_cast<int32_t>(m_height);
    // The fitted rectangle counts rows from the top and GL from the bottom: in a target 1080 high,
    // top 0 and bottom 900 become rows 180 to 1080. At equal size GL_NEAREST copies pixels
    // exactly; otherwise GL_LINEAR smooths the scaling.
    gl.BlitFramebuffer(0, 0, static_cast<GLint>(m_width), static_cast<GLint>(m_height), shown.left,
                       height - shown.bottom, shown.right, height - shown.top, GL_COLOR_BUFFER_BIT,
                       sameSize ? GL_NEAREST : GL_LINEAR);
}

// Draw casts buffers, textures and effect programs to their GL classes without a check, so what it
// is given must come from these three factories.
std::unique_ptr<VertexBuffer> GlDeviceBackend::CreateVertexBuffer(const ResourceInit& init, uint32_t length,
                                                                  uint32_t usage, uint32_t fvf) {
    return std::make_unique<GlVertexBuffer>(init, length, usage, fvf, m_context);
}

std::unique_ptr<Texture> GlDeviceBackend::CreateTexture(const ResourceInit& init, uint32_t width, uint32_t height,
                                                        uint32_t levels, uint32_t usage, Format format) {
    return std::make_unique<GlTexture>(init, width, height, levels, usage, format, m_context);
}

std::unique_ptr<EffectProgram> GlDeviceBackend::CreateEffectProgram(const std::vector<EffectParameterDesc>& parameters,
                                                                    const EffectProgramSource& source,
                                                                    std::string* errors) {
    return GlEffectProgram::Create(m_context, parameters, source, errors);
}

bool GlDeviceBackend::ReadBackBuffer(std::vector<uint32_t>* pixels) {
    if (!m_context->Bind() || m_framebuffer == 0) return false;
    const GlFunctions& gl = m_context->Gl();
    std::vector<uint32_t> upward(static_cast<size_t>(m_width) * m_height);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // This format and type pack each pixel into one integer as 0xAARRGGBB, whatever the byte order
    // of the machine.
    gl.ReadPixels(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, upward.data());
    pixels->resize(upward.size());
    // GL returns the bottom row first. With a height of 480, output row 0 is taken from row 479
    // and output row 479 from row 0.
    for (uint32_t row = 0; row < m_height; ++row) {
        std::copy_n(upward.data() + static_cast<size_t>(m_height - 1 - row) * m_width, m_width,
                    pixels->data() + static_cast<size_t>(row) * m_width);
    }
    return true;
}

}  // namespace plat::gfx
