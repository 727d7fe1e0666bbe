// The renderer's texture operations: requests passed on to the texture
// manager, and pixel uploads, copies and clears on textures.
#include <cstddef>
#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/gfx/SurfaceOps.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGImgRect.h"

namespace KV3 {
namespace {

using plat::gfx::Format;
using plat::gfx::Pool;
using plat::gfx::Texture;

// Requests for new textures go to the owned texture manager once the device and manager are known
// to exist, with an unspecified format replaced by the default. Pixel operations work on the
// device texture behind a CGERTexture, which most of them obtain through UseTexture so that its
// use is stamped with the current frame number. The two upload methods check the format and block,
// then lock level 0 and write it texel by texel. Rectangles arrive as position and size and leave
// as edges: 30 x 40 at (10, 20) becomes 10, 20, 40, 60.
plat::gfx::PixelRect ToPixelRect(const CGImgRect& rect) {
    return plat::gfx::PixelRect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Whether the block of width x height at (column, row) lies inside level 0.
bool BlockFits(const Texture& texture, int32_t column, int32_t row, int32_t width, int32_t height) {
    // Zero sizes pass, so an empty upload succeeds without writing a texel.
    if (column < 0 || row < 0 || width < 0 || height < 0) return false;
    // The 64-bit sums cannot overflow for large int32 arguments. In a level 256 wide, column 200
    // takes a width of 56 but not 57.
    return int64_t{column} + width <= texture.LevelWidth(0) && int64_t{row} + height <= texture.LevelHeight(0);
}

// Copies at most four bytes and leaves the rest zero: on a little-endian machine the three bytes
// 10 20 30 (hex) read as 0x00302010. The copy needs no alignment. The stride must be positive,
// which the caller checks, because a negative one would turn into a huge size.
uint32_t ReadSourcePixel(const uint8_t* at, int32_t pixelStride) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, at, static_cast<size_t>(pixelStride < 4 ? pixelStride : 4));
    return pixel;
}

}  // namespace

// Takes ownership and destroys the previous manager. Null is allowed: creation requests then
// return null and the byte counts 0.
void CGERenderer::SetTextureManager(std::unique_ptr<CTextureManager> manager) {
    m_pTextureManager = std::move(manager);
}

// Touch may reload the texture, so the device pointer is read only afterwards. It can still be
// null, and callers must check it.
plat::gfx::Texture* CGERenderer::UseTexture(CGERTexture* texture) {
    if (texture == nullptr) return nullptr;
    texture->Touch(m_nFrameCounter, this);
    return texture->GetD3DTexture();
}

// Here the pool stands between the two filters, while the manager takes both filters first and the
// pool last; keep the arguments matched when changing either call.
CGERTexture* CGERenderer::GetTexture(Format format, uint32_t filter, Pool pool, uint32_t mipFilter, bool shared,
                                      const char16_t* name, const char16_t* alphaName) {
    if (!m_pDevice || !m_pTextureManager) return nullptr;
    format = ResolveTextureFormat(format);
    if (shared) return m_pTextureManager->CreateSharedTexture(this, name, alphaName, format, filter, mipFilter, pool);
    return m_pTextureManager->CreateTexture(this, name, alphaName, format, filter, mipFilter, pool);
}

CGERTexture* CGERenderer::CreateTextureFromImage(const CGImg32* image, int32_t mipLevels, Format format) {
    if (!m_pDevice || !m_pTextureManager) return nullptr;
    return m_pTextureManager->CreateTextureFromImage(this, image, mipLevels, ResolveTextureFormat(format));
}

CGERTexture* CGERenderer::CreateDynamicTexture(int32_t width, int32_t height, Format format, Pool pool) {
    if (!m_pDevice || !m_pTextureManager) return nullptr;
    return m_pTextureManager->CreateDynamicTexture(this, width, height, ResolveTextureFormat(format), pool);
}

bool CGERenderer::UpdateTexture(CGERTexture* source, CGERTexture* destination) {
    if (!m_pDevice || source == nullptr || destination == nullptr) return false;
    UseTexture(source);
    UseTexture(destination);
    // Reloading one may have released the other under the budget.
    const Texture* from = source->GetD3DTexture();
    Texture* to = destination->GetD3DTexture();
    return from != nullptr && to != nullptr && plat::gfx::Succeeded(plat::gfx::UpdateTexture(*from, *to));
}

bool CGERenderer::LoadTextureFromMemory(CGERTexture* texture, const void* pixels, Format sourceFormat,
                                         uint32_t sourcePitch, const CGImgRect& sourceRect,
                                         const CGImgRect* destinationRect) {
    if (!m_pDevice || texture == nullptr || pixels == nullptr) return false;
    Texture* target = UseTexture(texture);
    if (target == nullptr) return false;
    const plat::gfx::PixelRect source = ToPixelRect(sourceRect);
    plat::gfx::PixelRect destination;
    if (destinationRect != nullptr) destination = ToPixelRect(*destinationRect);
    bool loaded = true;
    // Each level is loaded from the same full source rectangle, not filtered down from the level
    // above it.
    for (uint32_t level = 0; level < target->Levels(); ++level) {
        const plat::gfx::Result result = plat::gfx::LoadSurfaceFromMemory(
            *target, level, destinationRect ? &destination : nullptr, pixels, sourceFormat, sourcePitch, source);
        // The load has already run when this is evaluated, so one failure does not stop later
        // levels. A false return can therefore leave some levels updated.
        loaded = loaded && plat::gfx::Succeeded(result);
    }
    return loaded;
}

// Both strides are in bytes. A row of five 3-byte pixels padded to 16 has rowStride 16 and
// pixelStride 3; a negative rowStride walks upwards from the row that pixels points to. Only level
// 0 is written, so lower levels keep their old content.
bool CGERenderer::UploadTexturePixels(CGERTexture* texture, const void* pixels, int32_t rowStride,
                                       int32_t pixelStride, int32_t width, int32_t height) {
    if (!m_pDevice || texture == nullptr || pixels == nullptr || pixelStride <= 0) return false;
    Texture* target = UseTexture(texture);
    // The loop writes four bytes per texel without converting channels, so the source must already
    // have the texture's byte order.
    if (target == nullptr || plat::gfx::BytesPerPixel(target->GetFormat()) != 4) return false;
    if (!BlockFits(*target, 0, 0, width, height)) return false;
    plat::gfx::LockedRect locked;
    if (plat::gfx::Failed(target->LockRect(0, &locked, nullptr, 0))) return false;
    const auto* sourceRow = static_cast<const uint8_t*>(pixels);
    for (int32_t y = 0; y < height; ++y, sourceRow += rowStride) {
        // The pitch can be larger than width times four, so each row is located by it.
        auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = ReadSourcePixel(sourceRow + static_cast<ptrdiff_t>(x) * pixelStride, pixelStride);
            std::memcpy(row + static_cast<size_t>(x) * 4, &pixel, 4);
        }
    }
    target->UnlockRect(0);
    return true;
}

// The source holds colour and alpha as two pictures, side by side or one above the other. Rows and
// columns count alike in source and texture, so pixels must point to row 0, column 0 of the source
// even when the block starts further in.
bool CGERenderer::UploadSplitAlphaImage(CGERTexture* texture, const void* pixels, int32_t rowStride,
                                         int32_t pixelStride, int32_t startRow, int32_t startColumn, int32_t width,
                                         int32_t height, bool alphaBelow) {
    if (!m_pDevice || texture == nullptr || pixels == nullptr || pixelStride <= 0) return false;
    // Marked used only: a frame upload does not bring back a missing texture.
    texture->MarkUsed(m_nFrameCounter);
    Texture* target = texture->GetD3DTexture();
    if (target == nullptr || plat::gfx::BytesPerPixel(target->GetFormat()) != 4) return false;
    // BlockFits takes the column first, unlike this method. Passing it also bounds the
    // start-plus-size sums used by the loops.
    if (!BlockFits(*target, startColumn, startRow, width, height)) return false;
    plat::gfx::LockedRect locked;
    if (plat::gfx::Failed(target->LockRect(0, &locked, nullptr, 0))) return false;
    const auto* source = static_cast<const uint8_t*>(pixels);
    // Byte distance from a colour pixel to its alpha pixel. With a 64 x 32 block, 3-byte pixels
    // and a rowStride of 384, it is 32 * 384 = 12288 below or 64 * 3 = 192 to the right.
    const ptrdiff_t alphaOffset = alphaBelow ? static_cast<ptrdiff_t>(height) * rowStride
                                             : static_cast<ptrdiff_t>(width) * pixelStride;
    for (int32_t y = startRow; y < startRow + height; ++y) {
        auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
        const uint8_t* sourceRow = source + static_cast<ptrdiff_t>(y) * rowStride;
        for (int32_t x = startColumn; x < startColumn + width; ++x) {
            const uint8_t* colour = sourceRow + static_cast<ptrdiff_t>(x) * pixelStride;
            uint32_t texel = 0;
            // At most three bytes are copied, which keeps the top byte zero for the OR below.
            // Colour 10 20 30 with alpha 80 (hex) gives 0x80302010 on a little-endian machine.
            std::memcpy(&texel, colour, static_cast<size_t>(pixelStride < 3 ? pixelStride : 3));
            texel |= uint32_t{colour[alphaOffset]} << 24;
            std::memcpy(row + static_cast<size_t>(x) * 4, &texel, 4);
        }
    }
    target->UnlockRect(0);
    return true;
}

bool CGERenderer::ClearTexture(CGERTexture* texture) {
    if (!m_pDevice || texture == nullptr) return false;
    Texture* target = UseTexture(texture);
    return target != nullptr && plat::gfx::Succeeded(plat::gfx::FillTexture(*target, 0));
}

// Returns 0 without a device or manager, so 0 alone does not show that a reload was attempted.
int32_t CGERenderer::ReloadTextures() {
    if (!m_pDevice || !m_pTextureManager) return 0;
    return m_pTextureManager->ReloadTextures(this);
}

int32_t CGERenderer::GetTextureTotalBytes() const {
    return m_pTextureManager ? m_pTextureManager->GetTotalBytes() : 0;
}

int32_t CGERenderer::GetTextureInMemoryBytes() const {
    return m_pTextureManager ? m_pTextureManager->GetInMemoryBytes() : 0;
}

// Needs no device. Fetch device textures again through UseTexture afterwards instead of holding
// earlier pointers, since trimming may release them.
void CGERenderer::TrimTextureMemory() {
    if (m_pTextureManager) m_pTextureManager->TrimToDefaultBudget();
}

}  // namespace KV3
