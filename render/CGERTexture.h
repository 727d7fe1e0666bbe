#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "platform/gfx/Texture.h"

namespace KV3 {

class CGERenderer;
class CTextureManager;

// A counted texture that remembers how it was made, so it can give up its
// device texture at any time and make it again when it is next used.
//
// Kinds: made from an image file (with an optional second file whose red
// channel becomes the alpha), from a 32-bit image in memory (cannot be made
// again), or blank and dynamic (video frames, drawing).
//
// A texture the texture manager made is registered with it: the manager
// counts its bytes (accounted bytes while registered, bytes in memory while
// its device texture exists) and may unload it under its memory budget.
// Draw routines call Touch with the renderer's frame counter before binding
// it, which reloads a texture that is missing its device texture.
class CGERTexture : public CRefCounter {
public:
    static constexpr int32_t kKindFile = 0;
    static constexpr int32_t kKindImage = 1;
    static constexpr int32_t kKindDynamic = 2;

    // Count 1, no names, kind 0, every number 0, no manager, no device texture.
    explicit CGERTexture(uint32_t lastUse = 0) : m_nLastUse(lastUse) {}
    // Unloads the texture.
    ~CGERTexture() override;

    // Marks the texture used in the frame and reloads it when its device
    // texture is missing.
    void Touch(uint32_t frame, CGERenderer* renderer);
    // Marks the texture used in the frame without reloading it.
    void MarkUsed(uint32_t frame) { m_nLastUse = frame; }
    // Makes the device texture again the way the texture was made (file
    // textures from their files, dynamic ones blank); image textures cannot
    // be made again. Logs the outcome; true when a device texture exists.
    bool ReloadTexture(CGERenderer* renderer);
    // Releases the device texture; the manager no longer counts its bytes in memory.
    void ReleaseTexture();
    // Leaves the manager (its byte counts go with it), releases the device
    // texture and forgets the image size and the found-in-search flag.
    void Unload();

    // The level-0 description; false without output or device texture.
    bool GetDesc(plat::gfx::SurfaceDesc* out) const;
    // Image size over level-0 size: the part of the texture the image covers
    // in texture coordinates. (0, 0) without a device texture.
    CGVector2 GetUVScale() const;
    // One log line: the name (or the size for dynamic textures) and the count.
    void Describe(const char16_t* prefix) const;

    // The device texture, or null while there is none.
    plat::gfx::Texture* GetD3DTexture() const { return m_pD3DTexture.get(); }
    // Gives a texture made outside the manager its device texture.
    void SetD3DTexture(std::unique_ptr<plat::gfx::Texture> texture) { m_pD3DTexture = std::move(texture); }

    int32_t GetSerial() const { return m_nSerial; }
    int32_t GetAccountedBytes() const { return m_nAccountedBytes; }
    int32_t GetBytesInMemory() const { return m_nBytesInMemory; }
    CTextureManager* GetManager() const { return m_pManager; }
    uint32_t GetLastUse() const { return m_nLastUse; }
    uint32_t GetImageWidth() const { return m_nImageWidth; }
    uint32_t GetImageHeight() const { return m_nImageHeight; }
    bool IsShared() const { return m_blShared != 0; }
    int32_t GetKind() const { return m_nKind; }
    const CGString& GetName() const { return m_strName; }
    const CGString& GetAlphaName() const { return m_strAlphaName; }
    uint32_t GetUsage() const { return m_nUsage; }
    plat::gfx::Format GetFormat() const { return m_format; }
    plat::gfx::Pool GetPool() const { return m_pool; }
    int32_t GetMipLevels() const { return m_nMipLevels; }
    uint32_t GetFilter() const { return m_nFilter; }
    uint32_t GetMipFilter() const { return m_nMipFilter; }
    int32_t GetRequestedWidth() const { return m_nRequestedWidth; }
    int32_t GetRequestedHeight() const { return m_nRequestedHeight; }
    bool IsFoundInSearchFolder() const { return m_blFoundInSearch != 0; }

    // Bytes of the device texture: bits per pixel of its format / 8 times
    // w x h (one level) or w x h x 4 / 3 (a mip chain), w x h its level-0
    // size; 0 without a device texture.
    int32_t ComputeBytes() const;

private:
    friend class CTextureManager;

    // Puts the device texture in place and counts its bytes afresh; a
    // registered texture tells its manager what changed.
    void TakeReloaded(std::unique_ptr<plat::gfx::Texture> texture);

    int32_t m_nSerial = 0;
    int32_t m_nAccountedBytes = 0;
    int32_t m_nBytesInMemory = 0;
    CTextureManager* m_pManager = nullptr;
    uint32_t m_nLastUse = 0;
    std::unique_ptr<plat::gfx::Texture> m_pD3DTexture;
    uint32_t m_nImageWidth = 0;
    uint32_t m_nImageHeight = 0;
    uint8_t m_blShared = 0;
    int32_t m_nKind = kKindFile;
    CGString m_strName;
    CGString m_strAlphaName;
    uint32_t m_nUsage = 0;
    plat::gfx::Format m_format = plat::gfx::Format::Unknown;
    plat::gfx::Pool m_pool = plat::gfx::Pool::Default;
    uint32_t m_nColorKey = 0;
    int32_t m_nMipLevels = 0;
    uint32_t m_nFilter = 0;
    uint32_t m_nMipFilter = 0;
    int32_t m_nRequestedWidth = 0;
    int32_t m_nRequestedHeight = 0;
    uint8_t m_blFoundInSearch = 0;
};

}  // namespace KV3
