#pragma once
#include "platform/gfx/BackendCalls.h"
#include "platform/gfx/Command.h"
#include "platform/gfx/PipelineState.h"
#include "platform/gfx/Result.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/Types.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfx/VertexDeclaration.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace plat::gfx {

class DeviceBackend;
class DriverBackend;
class Effect;
class EffectProgram;
class ResourceTracker;

// The drawing device of one window (made by Driver::CreateDevice).
//
// Conventions: row vectors and row-major matrices (v' = v x World x View x
// Projection), clip-space depth 0 to 1, pixel centres at whole coordinates
// (a quad from x - 0.5 to x + w - 0.5 covers exactly w pixels), texture
// origin at the top left, clockwise front faces on the screen (y down),
// colours 0xAARRGGBB.
//
// Drawing without shaders goes through one built-in program that combines
// texture stage 0 (an unbound texture reads as opaque white) and applies one
// user clip plane given in world space.
//
// Draws must happen between BeginScene and EndScene. While the device
// reports itself lost every call but TestCooperativeLevel, Reset and Present
// succeeds without drawing anything.
class Device {
public:
    Device(std::unique_ptr<DeviceBackend> backend, std::shared_ptr<DriverBackend> driver, const Caps& caps,
           const PresentParameters& parameters, uint32_t behaviour, bool recording);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Ok, or the loss the device reports (DeviceLost, DeviceNotReset,
    // DeviceRemoved, DriverInternalError, OutOfVideoMemory).
    Result TestCooperativeLevel();
    // Fails with InvalidCall while a default-pool resource is alive (the
    // device then needs a reset), with the loss while the device is lost and
    // not yet resettable. On success every state is back to its default and
    // nothing is bound.
    Result Reset(PresentParameters* parameters);
    Result Present();
    Result EvictManagedResources();

    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    Result BeginScene();
    Result EndScene();

    Result SetViewport(const Viewport& viewport);
    Result GetViewport(Viewport* viewport) const;
    Result SetTransform(TransformKind kind, const Matrix4& matrix);
    Result GetTransform(TransformKind kind, Matrix4* matrix) const;
    Result SetRenderState(RenderState state, uint32_t value);
    Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value);
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
    Result SetTexture(uint32_t stage, Texture* texture);
    // The plane (a, b, c, d) keeps the points with a x + b y + c z + d >= 0.
    Result SetClipPlane(uint32_t index, const float plane[4]);
    Result SetFvf(uint32_t fvf);
    Result SetVertexDeclaration(VertexDeclaration* declaration);
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    Result DrawPrimitive(PrimitiveType primitive, uint32_t startVertex, uint32_t primitiveCount);

    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              std::unique_ptr<VertexBuffer>* buffer);
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>* texture);
    Result CreateVertexDeclaration(const std::vector<VertexElement>& elements,
                                   std::unique_ptr<VertexDeclaration>* declaration);
    // An effect from the text of an effect file (see Effect.h), with count 1
    // for the caller. Fail with one line per fault in `errors` (file lines,
    // then the GLSL compiler's text) when the text does not make an effect.
    Result CreateEffect(const void* bytes, size_t size, Effect** effect, std::string* errors);

    const Caps& GetCaps() const { return m_caps; }
    const PresentParameters& GetPresentParameters() const { return m_parameters; }
    uint32_t GetBehaviour() const { return m_behaviour; }
    Result GetDisplayMode(DisplayMode* mode) const;
    const PipelineState& State() const { return m_state; }
    // The helper-library level the device offers (9.0).
    uint32_t DriverLevel() const { return 900; }

    // The back buffer as 0xAARRGGBB words, top row first; false on the null backend.
    bool ReadBackBuffer(std::vector<uint32_t>* pixels) const;
    // The state-changing calls the backend has made to the graphics system
    // (programs, textures, samplers, uniforms); zeros on the null backend.
    BackendCalls GetBackendCalls() const;

    // Test hooks: the device reports `status` from now on (Ok: healthy).
    // Scheduled states replace it one per TestCooperativeLevel call.
    void SimulateStatus(Result status);
    void ScheduleStatus(std::vector<Result> statuses);

    // The draws accepted since the device was made (counted whether or not
    // the record is on).
    uint64_t DrawCount() const { return m_drawCount; }

    // The record of calls (see Command.h).
    void SetRecording(bool on) { m_recording = on; }
    const std::vector<Command>& Record() const { return m_record; }
    void ClearRecord() { m_record.clear(); }

private:
    friend class Effect;
    Result ApplyParameters(PresentParameters* parameters);
    void ResetState();
    void Forget(const Resource& resource);
    // Called by an effect that is being destroyed.
    void EffectGone(const Effect& effect, bool inPass);
    bool Lost() const { return m_status != Result::Ok; }
    template <class T>
    void Note(T&& command) {
        if (m_recording) m_record.emplace_back(std::forward<T>(command));
    }

    std::unique_ptr<DeviceBackend> m_backend;
    std::shared_ptr<DriverBackend> m_driver;
    std::shared_ptr<ResourceTracker> m_tracker;
    Caps m_caps;
    PresentParameters m_parameters;
    uint32_t m_behaviour;
    PipelineState m_state;
    VertexBuffer* m_stream = nullptr;
    VertexDeclaration* m_declaration = nullptr;
    Texture* m_textures[kStageCount] = {};
    bool m_inScene = false;
    Result m_status = Result::Ok;
    std::deque<Result> m_scheduled;
    bool m_recording;
    std::vector<Command> m_record;
    uint64_t m_drawCount = 0;
    // Live effects (not owned), and the program of the active effect pass.
    std::vector<Effect*> m_effects;
    const EffectProgram* m_effectProgram = nullptr;
};

}  // namespace plat::gfx
