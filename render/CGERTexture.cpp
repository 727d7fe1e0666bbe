/*
 * Keeps a device texture that can be dropped and made again from the stored names or sizes, while
 * reporting its bytes to the manager it is registered with. Touch is the usual way in: it stamps
 * the use and calls ReloadTexture when the device texture is gone. Two counts are kept apart:
 * ReleaseTexture clears the bytes in memory but leaves the accounted bytes, and Unload gives up
 * both. TakeReloaded brings the two back in line after a reload.
 */
#include "render/CGERTexture.h"

#include <algorithm>
#include <climits>

#include "foundation/GLog.h"
#include "render/CGERenderer.h"
#include "render/CTextureManager.h"

namespace KV3 {

CGERTexture::~CGERTexture() { Unload(); }

void CGERTexture::Touch(uint32_t frame, CGERenderer* renderer) {
    m_nLastUse = frame;
    if (!m_pD3DTexture) ReloadTexture(renderer);
}

bool CGERTexture::ReloadTexture(CGERenderer* renderer) {
    if (renderer == nullptr) return false;
    // One past the current frame, replacing the stamp from Touch: a reload in frame 100 leaves
    // 101, so the texture ranks as newer than those merely touched in that frame.
    m_nLastUse = renderer->GetFrameCounter() + 1;
    // Must come before the release below, since the pixels of an image texture could not be
    // restored.
    if (m_nKind == kKindImage) return m_pD3DTexture != nullptr;

    // Takes the old bytes off the manager's memory count before TakeReloaded adds the new ones.
    ReleaseTexture();
    if (m_nKind == kKindDynamic) {
        TakeReloaded(renderer->CreateTextureDirect(m_pool, m_nRequestedHeight, m_nRequestedWidth, m_nMipLevels,
                                                   m_nUsage, m_format));
    } else {
        renderer->ChangeToDataFolder();
        CGERTextureFileInfo info;
        std::unique_ptr<plat::gfx::Texture> texture;
        if (m_strAlphaName.IsNotEmpty()) {
            texture = renderer->CreateTexture(m_strName.GetText(), m_strAlphaName.GetText(), m_nColorKey,
                                              m_nMipLevels, m_format, m_nFilter, m_nMipFilter, m_pool, &info);
        } else {
            texture = renderer->CreateTexture(m_strName.GetText(), m_nColorKey, m_nMipLevels, m_format, m_nFilter,
                                              m_nMipFilter, m_pool, &info);
        }
        m_nImageWidth = info.imageWidth;
        m_nImageHeight = info.imageHeight;
        m_blFoundInSearch = info.foundInSearch ? 1 : 0;
        TakeReloaded(std::move(texture));
    }
    Describe(m_pD3DTexture ? u"CGERTexture::ReloadTexture()) texture [OK] = "
                           : u"CGERTexture::ReloadTexture()) texture [FAILED] = ");
    return m_pD3DTexture != nullptr;
}

void CGERTexture::TakeReloaded(std::unique_ptr<plat::gfx::Texture> texture) {
    m_pD3DTexture = std::move(texture);
    const int32_t bytes = ComputeBytes();
    // A failed reload counts 0 bytes, so the whole old amount leaves the accounted total and comes
    // back with the next success.
    const int32_t accountedBefore = m_nAccountedBytes;
    m_nAccountedBytes = bytes;
    m_nBytesInMemory = bytes;
    if (m_pManager == nullptr) return;
    // The texture may come back larger or smaller (another language's file,
    // a dynamic texture reused at another size): the total follows it.
    m_pManager->NoteBytesAccounted(bytes - accountedBefore);
    // The full size, not the difference, because ReleaseTexture already took the old bytes off.
    // Going from 4000 to 3000 bytes changes the accounted total by -1000 but adds 3000 here.
    m_pManager->NoteBytesLoaded(bytes);
}

void CGERTexture::ReleaseTexture() {
    m_pD3DTexture.reset();
    if (m_pManager != nullptr) m_pManager->NoteBytesUnloaded(m_nBytesInMemory);
    // Zeroed so that a second release subtracts nothing.
    m_nBytesInMemory = 0;
}

void CGERTexture::Unload() {
    if (m_pManager != nullptr) {
        m_pManager->NoteTextureLeft(m_nAccountedBytes, m_nBytesInMemory);
        // Cleared before ReleaseTexture runs, because NoteTextureLeft was already given the bytes
        // in memory and they must not be subtracted twice.
        m_pManager = nullptr;
        m_nAccountedBytes = 0;
        m_nBytesInMemory = 0;
    }
    ReleaseTexture();
    m_nImageWidth = 0;
    m_nImageHeight = 0;
    m_blFoundInSearch = 0;
}

bool CGERTexture::GetDesc(plat::gfx::SurfaceDesc* out) const {
    if (out == nullptr || !m_pD3DTexture) return false;
    return plat::gfx::Succeeded(m_pD3DTexture->GetLevelDesc(0, out));
}

CGVector2 CGERTexture::GetUVScale() const {
    plat::gfx::SurfaceDesc desc;
    if (!GetDesc(&desc) || desc.width == 0 || desc.height == 0) return CGVector2{0.0f, 0.0f};
    // A 100 x 60 image in a 128 x 64 texture gives (0.78125, 0.9375).
    return CGVector2{static_cast<float>(m_nImageWidth) / static_cast<float>(desc.width),
                     static_cast<float>(m_nImageHeight) / static_cast<float>(desc.height)};
}

void CGERTexture::Describe(const char16_t* prefix) const {
    if (m_nKind == kKindDynamic) {
        GLog_Write(nullptr, u"%s { %d x %d, %s }, refs = %d", prefix, m_nRequestedWidth, m_nRequestedHeight,
                   CGERenderer::GetFormatName(static_cast<uint32_t>(m_format)), m_nRefCount);
    } else if (m_strAlphaName.IsNotEmpty()) {
        GLog_Write(nullptr, u"%s [%s, %s], refs = %d", prefix, m_strName.GetText(), m_strAlphaName.GetText(),
                   m_nRefCount);
    } else {
        GLog_Write(nullptr, u"%s %s, refs = %d", prefix, m_strName.GetText(), m_nRefCount);
    }
}

int32_t CGERTexture::ComputeBytes() const {
    plat::gfx::SurfaceDesc desc;
    if (!GetDesc(&desc)) return 0;
    const int64_t texels = int64_t{desc.width} * desc.height;
    // Each mip level has a quarter of the texels of the one above, so a full chain nears 4/3 of
    // level 0. At 256 x 256 and 32 bits that is 87381 texels, or 349524 bytes.
    const int64_t chain = m_pD3DTexture->Levels() < 2 ? texels : texels * 4 / 3;
    const int64_t bytes = CGERenderer::GetFormatBits(static_cast<uint32_t>(desc.format)) / 8 * chain;
    // The sum is done in 64 bits and capped, as the byte counts are 32-bit and would overflow.
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

}  // namespace KV3
