/*
 * Checks drawing calls, keeps the state they set and passes clears, draws and presents to a
 * backend. The setters change only that kept state; DrawPrimitive hands the whole of it to the
 * backend together with the vertex range and the bound textures. Bound resources are kept twice,
 * as pointers for drawing and as ids in the state, and the two must change together. The resource
 * tracker calls back when a resource goes, so that both are cleared. A status stands for the loss
 * of the device, and a successful Reset brings it back to Ok with default state.
 */
#include "platform/gfx/Device.h"

#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/DriverBackend.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/PresentSetup.h"
#include "platform/gfx/ResourceTracker.h"
#include "platform/os/Window.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace plat::gfx {
namespace {

Viewport WholeBackBuffer(const PresentParameters& parameters) {
    return Viewport{0, 0, parameters.backBufferWidth, parameters.backBufferHeight, 0.0f, 1.0f};
}

bool HasUsage(const std::vector<VertexElement>& layout, DeclUsage usage) {
    return std::any_of(layout.begin(), layout.end(), [usage](const VertexElement& e) { return e.usage == usage; });
}

// The stride a vertex needs at least: the furthest end of any element, whatever their order. Three
// floats at offset 0 and a four-byte colour at offset 12 give 16; an empty layout gives 0.
uint32_t LayoutEnd(const std::vector<VertexElement>& layout) {
    uint32_t end = 0;
    for (const VertexElement& e : layout) end = std::max(end, e.offset + DeclTypeSize(e.type));
    return end;
}

// The layout of a flexible vertex format code, made once per program; null
// for a code FvfLayout does not know. The codes it knows are kFvfXyz with or
// without each of kFvfDiffuse and kFvfTex1.
const std::vector<VertexElement>* FvfLayoutOf(uint32_t fvf) {
    static constexpr uint32_t kCodes[] = {kFvfXyz, kFvfXyz | kFvfDiffuse, kFvfXyz | kFvfTex1,
                                          kFvfXyz | kFvfDiffuse | kFvfTex1};
    // Built on the first call and kept until the program ends, so the pointers handed out stay
    // valid and a draw makes no layout of its own.
    static const std::array<std::vector<VertexElement>, std::size(kCodes)> kLayouts = [] {
        std::array<std::vector<VertexElement>, std::size(kCodes)> layouts;
        for (size_t i = 0; i < layouts.size(); ++i) FvfLayout(kCodes[i], &layouts[i]);
        return layouts;
    }();
    const auto code = std::find(std::begin(kCodes), std::end(kCodes), fvf);
    return code == std::end(kCodes) ? nullptr : &kLayouts[static_cast<size_t>(code - std::begin(kCodes))];
}

// The statuses a simulation may set, Ok among them, so that it can also bring the device back. The
// callers turn the others into DeviceLost.
bool IsKnownLoss(Result status) {
    return status == Result::Ok || status == Result::DeviceLost || status == Result::DeviceNotReset ||
           status == Result::DeviceRemoved || status == Result::DriverInternalError ||
           status == Result::OutOfVideoMemory;
}

}  // namespace

// Lists use fresh vertices for each primitive, strips and fans share them: 4 triangles read 12
// vertices as a list but 6 as a strip or a fan.
uint32_t VertexCount(PrimitiveType primitive, uint32_t count) {
    switch (primitive) {
    case PrimitiveType::PointList: return count;
    case PrimitiveType::LineList: return count * 2;
    case PrimitiveType::LineStrip: return count + 1;
    case PrimitiveType::TriangleList: return count * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return count + 2;
    }
    // Reached only by a value outside the enum; DrawPrimitive refuses a draw of zero vertices.
    return 0;
}

Device::Device(std::unique_ptr<DeviceBackend> backend, std::shared_ptr<DriverBackend> driver, const Caps& caps,
               const PresentParameters& parameters, uint32_t behaviour, bool recording)
    : m_backend(std::move(backend)),
      m_driver(std::move(driver)),
      m_tracker(std::make_shared<ResourceTracker>()),
      m_caps(caps),
      m_parameters(parameters),
      m_behaviour(behaviour),
      m_recording(recording) {
    // The callback holds `this`, and the tracker is shared with the resources, so the destructor
    // has to take the callback away again.
    m_tracker->SetOnRemoved([this](const Resource& resource) { Forget(resource); });
    ResetState();
}

Device::~Device() {
    // Resources may outlive the device and keep the tracker alive; without this their removal
    // would call into a destroyed device.
    m_tracker->SetOnRemoved(nullptr);
    for (Effect* effect : m_effects) effect->DeviceGone();
}

// Reads m_parameters for the depth default and the viewport, so those must be in place before the
// call. Resources are only unbound here, not destroyed.
void Device::ResetState() {
    m_state = PipelineState::Defaults(m_parameters.enableAutoDepthStencil, WholeBackBuffer(m_parameters));
    m_stream = nullptr;
    m_declaration = nullptr;
    std::fill(std::begin(m_textures), std::end(m_textures), nullptr);
    m_inScene = false;
}

// Clears each binding of a resource that is going away, pointer and id alike, so that no later
// draw reads through a dangling pointer.
void Device::Forget(const Resource& resource) {
    for (Effect* effect : m_effects) effect->ResourceGone(resource.Id());
    if (m_stream == &resource) {
        m_stream = nullptr;
        m_state.streamBuffer = 0;
    }
    if (m_declaration == &resource) {
        m_declaration = nullptr;
        m_state.declaration = 0;
    }
    // The loop runs on after a match, because one texture may be bound to several stages.
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        if (m_textures[stage] != &resource) continue;
        m_textures[stage] = nullptr;
        m_state.textures[stage] = 0;
    }
}

Result Device::TestCooperativeLevel() {
    // Each call takes one scheduled status, and the last one taken stays in force. After a
    // schedule of DeviceLost and DeviceNotReset, the first call answers DeviceLost, and the second
    // and later ones DeviceNotReset until something else changes the status.
    if (!m_scheduled.empty()) {
        m_status = m_scheduled.front();
        m_scheduled.pop_front();
    }
    return m_status;
}

void Device::SimulateStatus(Result status) {
    m_status = IsKnownLoss(status) ? status : Result::DeviceLost;
    // Statuses still waiting are dropped; otherwise the next TestCooperativeLevel would replace
    // the one just set.
    m_scheduled.clear();
}

void Device::ScheduleStatus(std::vector<Result> statuses) {
    for (Result status : statuses) m_scheduled.push_back(IsKnownLoss(status) ? status : Result::DeviceLost);
}

Result Device::Reset(PresentParameters* parameters) {
    if (parameters == nullptr) return Result::InvalidCall;
    // A device that is still lost cannot be reset: the caller gets the status back and has to wait
    // until it reads DeviceNotReset.
    if (m_status != Result::Ok && m_status != Result::DeviceNotReset) return m_status;
    // Default-pool resources must be released before a reset. A device that was Ok also becomes
    // DeviceNotReset here, so the caller has to release them and reset again.
    if (m_tracker->LiveDefaultPool() != 0) {
        m_status = Result::DeviceNotReset;
        return Result::InvalidCall;
    }
    // The work is done on a copy, so the caller's parameters and m_parameters keep their old
    // values when preparing or configuring fails.
    PresentParameters wanted = *parameters;
    Result result = PreparePresentParameters(&wanted, *m_driver);
    if (Succeeded(result)) result = m_backend->Configure(wanted);
    if (Failed(result)) {
        m_status = Result::DeviceNotReset;
        return result;
    }
    *parameters = wanted;
    // Stored before ResetState, which takes the new viewport and depth default from them.
    m_parameters = wanted;
    m_status = Result::Ok;
    ResetState();
    Note(cmd::Reset{wanted.backBufferWidth, wanted.backBufferHeight, wanted.windowed});
    return Result::Ok;
}

Result Device::Present() {
    // An open scene is refused before the loss is looked at, so a missing EndScene shows as
    // InvalidCall on a lost device too.
    if (m_inScene) return Result::InvalidCall;
    if (Lost()) return m_status;
    m_backend->Present();
    Note(cmd::Present{});
    return Result::Ok;
}

Result Device::EvictManagedResources() { return Result::Ok; }

Result Device::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    const bool depth = m_parameters.enableAutoDepthStencil;
    if ((flags & kClearZBuffer) && !depth) return Result::InvalidCall;
    // Clearing the stencil needs both a depth buffer and a format with stencil bits.
    if ((flags & kClearStencil) && !(depth && HasStencil(m_parameters.autoDepthStencilFormat))) {
        return Result::InvalidCall;
    }
    if (z < 0.0f || z > 1.0f) return Result::InvalidCall;
    Note(cmd::Clear{flags, color, z, stencil});
    // On a lost device the clear is skipped but still answers Ok, as draws do; callers learn of
    // the loss from Present or TestCooperativeLevel.
    if (!Lost()) m_backend->Clear(m_state.viewport, flags, color, z, stencil);
    return Result::Ok;
}

Result Device::BeginScene() {
    if (m_inScene) return Result::InvalidCall;
    m_inScene = true;
    Note(cmd::BeginScene{});
    return Result::Ok;
}

Result Device::EndScene() {
    if (!m_inScene) return Result::InvalidCall;
    m_inScene = false;
    Note(cmd::EndScene{});
    return Result::Ok;
}

Result Device::SetViewport(const Viewport& viewport) {
    // The viewport must have an area and lie wholly within the back buffer: with a width of 800, x
    // 100 and width 700 pass, width 701 does not. A refused viewport leaves the old one in force.
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > m_parameters.backBufferWidth ||
        viewport.y + viewport.height > m_parameters.backBufferHeight || viewport.minZ < 0.0f ||
        viewport.maxZ > 1.0f || viewport.minZ > viewport.maxZ) {
        return Result::InvalidCall;
    }
    m_state.viewport = viewport;
    Note(cmd::SetViewport{viewport});
    return Result::Ok;
}

Result Device::GetViewport(Viewport* viewport) const {
    if (viewport == nullptr) return Result::InvalidCall;
    *viewport = m_state.viewport;
    return Result::Ok;
}

Result Device::SetTransform(TransformKind kind, const Matrix4& matrix) {
    const uint32_t index = static_cast<uint32_t>(kind);
    if (index >= kTransformCount) return Result::InvalidCall;
    m_state.transforms[index] = matrix;
    Note(cmd::SetTransform{kind, matrix});
    return Result::Ok;
}

Result Device::GetTransform(TransformKind kind, Matrix4* matrix) const {
    const uint32_t index = static_cast<uint32_t>(kind);
    if (matrix == nullptr || index >= kTransformCount) return Result::InvalidCall;
    *matrix = m_state.transforms[index];
    return Result::Ok;
}

Result Device::SetRenderState(RenderState state, uint32_t value) {
    const uint32_t index = static_cast<uint32_t>(state);
    // Only the index is checked, since it addresses the state array; the value is stored as given.
    if (index >= kRenderStateCount) return Result::InvalidCall;
    m_state.renderStates[index] = value;
    Note(cmd::SetRenderState{state, value});
    return Result::Ok;
}

Result Device::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    const uint32_t index = static_cast<uint32_t>(state);
    if (stage >= kStageCount || index >= kStageStateCount) return Result::InvalidCall;
    m_state.stageStates[stage][index] = value;
    Note(cmd::SetStageState{stage, state, value});
    return Result::Ok;
}

Result Device::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    const uint32_t index = static_cast<uint32_t>(state);
    if (sampler >= kStageCount || index >= kSamplerStateCount) return Result::InvalidCall;
    m_state.samplerStates[sampler][index] = value;
    Note(cmd::SetSamplerState{sampler, state, value});
    return Result::Ok;
}

Result Device::SetTexture(uint32_t stage, Texture* texture) {
    if (stage >= kStageCount) return Result::InvalidCall;
    // Textures of other pools cannot be drawn from; the stage then keeps what it had. A null
    // texture is accepted and empties the stage, with id 0.
    if (texture != nullptr && texture->GetPool() != Pool::Default && texture->GetPool() != Pool::Managed) {
        return Result::InvalidCall;
    }
    m_textures[stage] = texture;
    m_state.textures[stage] = texture != nullptr ? texture->Id() : 0;
    Note(cmd::SetTexture{stage, m_state.textures[stage]});
    return Result::Ok;
}

Result Device::SetClipPlane(uint32_t index, const float plane[4]) {
    if (index >= kClipPlaneCount || plane == nullptr) return Result::InvalidCall;
    std::copy(plane, plane + 4, m_state.clipPlanes[index]);
    cmd::SetClipPlane command{index, {plane[0], plane[1], plane[2], plane[3]}};
    Note(command);
    return Result::Ok;
}

Result Device::SetFvf(uint32_t fvf) {
    // Codes without a known layout are refused here, with the current format left as it was.
    if (FvfLayoutOf(fvf) == nullptr) return Result::InvalidCall;
    m_state.fvf = fvf;
    // A format code and a declaration exclude each other, so each setter clears the other's value;
    // a declaration left behind would win in DrawPrimitive.
    m_state.declaration = 0;
    m_declaration = nullptr;
    Note(cmd::SetFvf{fvf});
    return Result::Ok;
}

Result Device::SetVertexDeclaration(VertexDeclaration* declaration) {
    m_declaration = declaration;
    m_state.declaration = declaration != nullptr ? declaration->Id() : 0;
    m_state.fvf = 0;
    Note(cmd::SetDeclaration{m_state.declaration});
    return Result::Ok;
}

Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    // Vertices come from stream 0 alone. A stride of 0 is accepted here but refused by the draw.
    if (stream != 0 || stride > m_caps.maxStreamStride) return Result::InvalidCall;
    m_stream = buffer;
    m_state.streamBuffer = buffer != nullptr ? buffer->Id() : 0;
    m_state.streamOffset = offset;
    m_state.streamStride = stride;
    Note(cmd::SetStreamSource{m_state.streamBuffer, offset, stride});
    return Result::Ok;
}

Result Device::DrawPrimitive(PrimitiveType primitive, uint32_t startVertex, uint32_t primitiveCount) {
    if (!m_inScene || primitiveCount == 0 || primitiveCount > m_caps.maxPrimitiveCount) return Result::InvalidCall;
    if (m_stream == nullptr || m_stream->IsLocked() || m_state.streamStride == 0) return Result::InvalidCall;
    // The declaration comes first; the format code counts only when none is set.
    const std::vector<VertexElement>* layout =
        m_declaration != nullptr ? &m_declaration->Elements() : FvfLayoutOf(m_state.fvf);
    if (layout == nullptr) return Result::InvalidCall;
    // The layout needs a position that is still to be transformed, and its elements must fit
    // within the stride, or a vertex would read into the next one.
    if (!HasUsage(*layout, DeclUsage::Position) || HasUsage(*layout, DeclUsage::PositionTransformed) ||
        LayoutEnd(*layout) > m_state.streamStride) {
        return Result::InvalidCall;
    }
    // The range is reckoned in 64 bits so that large starts and counts do not wrap. With offset
    // 64, stride 20, start 4 and a list of 2 triangles, the draw reads 6 vertices from byte 64 +
    // 80 = 144 up to 144 + 120 = 264, and the buffer must be at least that long.
    const uint64_t vertexCount = VertexCount(primitive, primitiveCount);
    const uint64_t first = m_state.streamOffset + uint64_t{startVertex} * m_state.streamStride;
    const uint64_t end = first + vertexCount * m_state.streamStride;
    if (vertexCount == 0 || end > m_stream->Length()) return Result::InvalidCall;

    DrawInput input;
    input.primitive = primitive;
    input.primitiveCount = primitiveCount;
    input.buffer = m_stream;
    input.byteOffset = static_cast<uint32_t>(first);
    input.stride = m_state.streamStride;
    input.vertexCount = static_cast<uint32_t>(vertexCount);
    input.layout = layout;
    std::copy(std::begin(m_textures), std::end(m_textures), std::begin(input.textures));
    input.program = m_effectProgram;
    ++m_drawCount;
    // The vertex bytes are copied, so the record keeps what was drawn even when the buffer is
    // filled anew; without recording that cost is spared.
    if (m_recording) {
        const uint8_t* bytes = m_stream->Bytes();
        m_record.emplace_back(cmd::Draw{primitive, startVertex, primitiveCount,
                                        std::vector<uint8_t>(bytes + first, bytes + end), m_state});
    }
    if (!Lost()) m_backend->Draw(m_state, input);
    return Result::Ok;
}

Result Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  std::unique_ptr<VertexBuffer>* buffer) {
    if (buffer == nullptr) return Result::InvalidCall;
    // Whatever the caller's pointer held is destroyed before the arguments are checked, so after a
    // failure it is null and never an old buffer.
    buffer->reset();
    if (length == 0 || pool == Pool::Scratch) return Result::InvalidCall;
    // A dynamic buffer cannot live in the managed pool; CreateTexture keeps the same rule.
    if ((usage & kUsageDynamic) && pool == Pool::Managed) return Result::InvalidCall;
    *buffer = m_backend->CreateVertexBuffer(ResourceInit{m_tracker, m_tracker->NextId(), pool}, length, usage, fvf);
    return *buffer ? Result::Ok : Result::OutOfVideoMemory;
}

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, std::unique_ptr<Texture>* texture) {
    if (texture == nullptr) return Result::InvalidCall;
    texture->reset();
    if (width == 0 || height == 0 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight) {
        return Result::InvalidCall;
    }
    // The format must have a known pixel size, and no more levels may be asked for than the full
    // mip chain has; 0 passes this test.
    if (BytesPerPixel(format) == 0 || levels > Texture::FullChainLevels(width, height)) return Result::InvalidCall;
    if ((usage & kUsageDynamic) && pool == Pool::Managed) return Result::InvalidCall;
    *texture = m_backend->CreateTexture(ResourceInit{m_tracker, m_tracker->NextId(), pool}, width, height, levels,
                                        usage, format);
    return *texture ? Result::Ok : Result::OutOfVideoMemory;
}

Result Device::CreateVertexDeclaration(const std::vector<VertexElement>& elements,
                                       std::unique_ptr<VertexDeclaration>* declaration) {
    if (declaration == nullptr) return Result::InvalidCall;
    declaration->reset();
    // The layout must not be empty and must fit the largest stride that SetStreamSource accepts.
    if (elements.empty() || LayoutEnd(elements) > m_caps.maxStreamStride) return Result::InvalidCall;
    *declaration = std::make_unique<VertexDeclaration>(
        ResourceInit{m_tracker, m_tracker->NextId(), Pool::Managed}, elements);
    return Result::Ok;
}

Result Device::GetDisplayMode(DisplayMode* mode) const {
    if (mode == nullptr) return Result::InvalidCall;
    *mode = AdapterDesktopMode();
    // In fullscreen the size and refresh rate come from the window's own mode, and the other
    // fields stay those of the desktop. The window is tested first because it may be gone by now.
    if (!m_parameters.windowed && m_parameters.window != nullptr && IsWindow(m_parameters.window)) {
        const plat::DisplayMode screen = m_parameters.window->FullscreenMode();
        mode->width = static_cast<uint32_t>(screen.width);
        mode->height = static_cast<uint32_t>(screen.height);
        mode->refreshRate = static_cast<uint32_t>(screen.refreshRate);
    }
    return Result::Ok;
}

bool Device::ReadBackBuffer(std::vector<uint32_t>* pixels) const {
    return pixels != nullptr && m_backend->ReadBackBuffer(pixels);
}

BackendCalls Device::GetBackendCalls() const {
    const BackendCalls* calls = m_backend->Calls();
    // A backend without counters gives null, which is answered with zeros.
    return calls != nullptr ? *calls : BackendCalls{};
}

}  // namespace plat::gfx
