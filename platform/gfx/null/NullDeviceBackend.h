#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DeviceBackend.h"

namespace plat::gfx {

// Keeps resources in memory and draws nothing; the device's record says
// what was asked.
class NullDeviceBackend : public DeviceBackend {
public:
    Result Configure(const PresentParameters&) override { return Result::Ok; }
    void Clear(const Viewport&, uint32_t, uint32_t, float, uint32_t) override {}
    void Draw(const PipelineState&, const DrawInput&) override {}
    void Present() override {}
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage,
                                                     uint32_t fvf) override;
    std::unique_ptr<Texture> CreateTexture(const ResourceInit& init, uint32_t width, uint32_t height,
                                           uint32_t levels, uint32_t usage, Format format) override;
    bool ReadBackBuffer(std::vector<uint32_t>*) override { return false; }
};

}  // namespace plat::gfx
