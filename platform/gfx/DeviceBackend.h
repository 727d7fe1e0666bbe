#pragma once
// Internal to the drawing layer: what a device asks of its backend.
#include "platform/gfx/BackendCalls.h"
#include "platform/gfx/EffectProgram.h"
#include "platform/gfx/PipelineState.h"
#include "platform/gfx/Result.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfx/VertexDeclaration.h"

#include <memory>
#include <vector>

namespace plat::gfx {

// One checked draw: the stream's buffer, its layout, and the vertices read.
struct DrawInput {
    PrimitiveType primitive = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    const VertexBuffer* buffer = nullptr;
    uint32_t byteOffset = 0;  // of the first vertex drawn
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    const std::vector<VertexElement>* layout = nullptr;
    const Texture* textures[kStageCount] = {};
    // The active effect pass's program, null for the built-in one.
    const EffectProgram* program = nullptr;
};

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    // Makes the back buffer (and depth buffer) for the parameters, whose
    // sizes are already filled in. Called at creation and by every reset.
    virtual Result Configure(const PresentParameters& parameters) = 0;

    // Clears the viewport's rectangle of the buffers named by the flags.
    virtual void Clear(const Viewport& viewport, uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual void Draw(const PipelineState& state, const DrawInput& input) = 0;
    // Shows the back buffer in the window, if there is one.
    virtual void Present() = 0;

    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(const ResourceInit& init, uint32_t length,
                                                             uint32_t usage, uint32_t fvf) = 0;
    // One effect pass's program; null with the compiler's text in `errors`.
    // A backend without shaders keeps a program that draws nothing.
    virtual std::unique_ptr<EffectProgram> CreateEffectProgram(const std::vector<EffectParameterDesc>& parameters,
                                                               const EffectProgramSource& source,
                                                               std::string* errors) {
        (void)parameters;
        (void)source;
        (void)errors;
        return std::make_unique<EffectProgram>();
    }
    virtual std::unique_ptr<Texture> CreateTexture(const ResourceInit& init, uint32_t width, uint32_t height,
                                                   uint32_t levels, uint32_t usage, Format format) = 0;

    // The back buffer as 0xAARRGGBB words, top row first; false when the
    // backend keeps no pixels.
    virtual bool ReadBackBuffer(std::vector<uint32_t>* pixels) = 0;

    // The state-changing calls made so far; null when the backend makes none.
    virtual const BackendCalls* Calls() const { return nullptr; }
};

}  // namespace plat::gfx
