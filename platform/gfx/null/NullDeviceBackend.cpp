/*
 * Creates vertex buffers and textures that live entirely in the memory of their base classes. The
 * two local classes hand their arguments straight to VertexBuffer and Texture, and their Changed
 * overrides do nothing because there is no second copy to keep in step. The caller owns what it
 * gets, through the base type.
 */
#include "platform/gfx/null/NullDeviceBackend.h"

namespace plat::gfx {
namespace {

class MemoryVertexBuffer : public VertexBuffer {
public:
    MemoryVertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage, uint32_t fvf)
        : VertexBuffer(init, length, usage, fvf) {}

private:
    void Changed(uint32_t, uint32_t, bool) override {}
};

class MemoryTexture : public Texture {
public:
    MemoryTexture(const ResourceInit& init, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                  Format format)
        : Texture(init, width, height, levels, usage, format) {}

private:
    void Changed(uint32_t, const PixelRect&) override {}
};

}  // namespace

// The result is never null: make_unique throws when memory runs out.
std::unique_ptr<VertexBuffer> NullDeviceBackend::CreateVertexBuffer(const ResourceInit& init, uint32_t length,
                                                                    uint32_t usage, uint32_t fvf) {
    return std::make_unique<MemoryVertexBuffer>(init, length, usage, fvf);
}

std::unique_ptr<Texture> NullDeviceBackend::CreateTexture(const ResourceInit& init, uint32_t width, uint32_t height,
                                                          uint32_t levels, uint32_t usage, Format format) {
    return std::make_unique<MemoryTexture>(init, width, height, levels, usage, format);
}

}  // namespace plat::gfx
