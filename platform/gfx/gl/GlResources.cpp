/*
 * Keeps GL buffer and texture objects in step with the bytes that the base classes hold in memory.
 * The constructors create the GL object, the Changed overrides copy altered bytes into it and the
 * destructors delete it; each makes the shared context current first, since GL calls act on
 * whichever context is current. A vertex buffer is filled when it is created, while a texture only
 * gets its storage then and marks its levels pending until Changed or NameForDrawing uploads them.
 * Where a constructor cannot bind the context, the name stays 0.
 */
#include "platform/gfx/gl/GlResources.h"

namespace plat::gfx {
namespace {

struct TextureLayout {
    GLint internalFormat;
    GLenum format;
    GLint swizzle[4];
};

// Memory bytes B, G, R, A upload as GL_BGRA; X8R8G8B8 reads its alpha as
// one; R8G8B8 rows of bytes B, G, R upload as GL_BGR (rows are packed, the
// unpack alignment is 1) and read their alpha as one; A8 is a red channel
// shown as alpha over black.
TextureLayout LayoutOf(Format format) {
    if (format == Format::A8) return {GL_R8, GL_RED, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
    if (format == Format::R8G8B8) return {GL_RGB8, GL_BGR, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    if (format == Format::X8R8G8B8) return {GL_RGBA8, GL_BGRA, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    return {GL_RGBA8, GL_BGRA, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
}

}  // namespace

GlVertexBuffer::GlVertexBuffer(const ResourceInit& init, uint32_t length, uint32_t usage, uint32_t fvf,
                               std::shared_ptr<GlContext> context)
    : VertexBuffer(init, length, usage, fvf), m_context(std::move(context)) {
    // A dynamic buffer leaves here with m_name at 0, which Changed and the destructor take to mean
    // that GL holds nothing to update or delete.
    if (IsDynamic() || !m_context->Bind()) return;
    const GlFunctions& gl = m_context->Gl();
    gl.GenBuffers(1, &m_name);
    gl.BindBuffer(GL_ARRAY_BUFFER, m_name);
    gl.BufferData(GL_ARRAY_BUFFER, length, Bytes(), GL_STATIC_DRAW);
}

GlVertexBuffer::~GlVertexBuffer() {
    if (m_name != 0 && m_context->Bind()) m_context->Gl().DeleteBuffers(1, &m_name);
}

void GlVertexBuffer::Changed(uint32_t offset, uint32_t size, bool) {
    if (m_name == 0 || size == 0 || !m_context->Bind()) return;
    const GlFunctions& gl = m_context->Gl();
    gl.BindBuffer(GL_ARRAY_BUFFER, m_name);
    // The offset applies to both sides: 32 bytes changed at offset 64 are read from Bytes() + 64
    // and written at byte 64 of the buffer object.
    gl.BufferSubData(GL_ARRAY_BUFFER, offset, size, Bytes() + offset);
}

GlTexture::GlTexture(const ResourceInit& init, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, std::shared_ptr<GlContext> context)
    : Texture(init, width, height, levels, usage, format), m_context(std::move(context)) {
    if (!m_context->Bind()) return;
    const GlFunctions& gl = m_context->Gl();
    const TextureLayout layout = LayoutOf(format);
    gl.GenTextures(1, &m_name);
    m_context->Bindings().BindTexture(0, m_name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage only: each level's pixels go up once, at its first change or
    // before its first draw, whichever comes first.
    for (uint32_t level = 0; level < Levels(); ++level) {
        gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), layout.internalFormat,
                      static_cast<GLsizei>(LevelWidth(level)), static_cast<GLsizei>(LevelHeight(level)), 0,
                      layout.format, GL_UNSIGNED_BYTE, nullptr);
        m_pendingLevels.push_back(true);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is far above a short chain and would leave the texture incomplete
    // under a mipmapping filter. With 3 levels the maximum becomes 2.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(Levels() - 1));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, layout.swizzle[0]);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, layout.swizzle[1]);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, layout.swizzle[2]);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, layout.swizzle[3]);
}

GlTexture::~GlTexture() {
    if (m_name != 0 && m_context->Bind()) m_context->Bindings().DeleteTexture(m_name);
}

// Does not bind the context itself, so the caller must already have it current.
GLuint GlTexture::NameForDrawing() const {
    for (uint32_t level = 0; level < m_pendingLevels.size(); ++level) {
        if (m_pendingLevels[level]) Upload(level, {0, 0, static_cast<int32_t>(LevelWidth(level)),
                                                   static_cast<int32_t>(LevelHeight(level))});
    }
    return m_name;
}

void GlTexture::Changed(uint32_t level, const PixelRect& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top || !m_context->Bind()) return;
    if (level < m_pendingLevels.size() && m_pendingLevels[level]) {
        // The rest of the level's storage has never been filled, so uploading just the changed
        // rectangle would leave undefined pixels around it.
        Upload(level, {0, 0, static_cast<int32_t>(LevelWidth(level)), static_cast<int32_t>(LevelHeight(level))});
        return;
    }
    Upload(level, rect);
}

void GlTexture::Upload(uint32_t level, const PixelRect& rect) const {
    m_pendingLevels[level] = false;
    const GlFunctions& gl = m_context->Gl();
    const TextureLayout layout = LayoutOf(GetFormat());
    const uint32_t bytes = BytesPerPixel(GetFormat());
    // In a level 64 pixels wide with 3 bytes per pixel, a rectangle at left 2, top 3 starts at
    // byte (3 * 64 + 2) * 3 = 582.
    const uint8_t* first = LevelBits(level) + (static_cast<size_t>(rect.top) * LevelWidth(level) + rect.left) * bytes;
    m_context->Bindings().BindTexture(0, m_name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length, in pixels, makes GL step a whole level row from one line of the rectangle to
    // the next; without it the lines would be read as if packed together.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(LevelWidth(level)));
    gl.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, layout.format, GL_UNSIGNED_BYTE, first);
    // The row length is context state, so it goes back to 0 for uploads that expect packed rows.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace plat::gfx
