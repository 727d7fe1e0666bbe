#pragma once
// Internal to the drawing layer.
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"
#include "platform/gfx/gl/GlContext.h"

#include <memory>
#include <vector>

namespace plat::gfx {

// A vertex buffer. A static one has a GL buffer object that follows its
// bytes; a dynamic one has none: each draw copies the vertices it reads into
// the device's stream buffer, so draws already made keep what they read
// whatever later locks write.
class GlVertexBuffer : public VertexBuffer {
public:
    GlVertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage, uint32_t fvf,
                   std::shared_ptr<GlContext> context);
    ~GlVertexBuffer() override;
    // 0 for a dynamic buffer.
    GLuint Name() const { return m_name; }

private:
    void Changed(uint32_t offset, uint32_t size, bool discard) override;

    std::shared_ptr<GlContext> m_context;
    GLuint m_name = 0;
};

// A texture with a GL texture object that follows its pixels. Each level
// is uploaded whole at its first change (or before its first draw, if that
// comes first), then by the rectangles that change.
class GlTexture : public Texture {
public:
    GlTexture(const ResourceInit& init, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
              Format format, std::shared_ptr<GlContext> context);
    ~GlTexture() override;
    GLuint Name() const { return m_name; }
    // The name, once every level not uploaded yet is.
    GLuint NameForDrawing() const;

private:
    void Changed(uint32_t level, const PixelRect& rect) override;
    void Upload(uint32_t level, const PixelRect& rect) const;

    std::shared_ptr<GlContext> m_context;
    GLuint m_name = 0;
    mutable std::vector<bool> m_pendingLevels;
};

}  // namespace plat::gfx
