#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGSortedArray.h"
#include "platform/gfx/Types.h"
#include "render/CGERTexture.h"
#include "render/IGERResourceCache.h"

namespace KV3 {

class CGERenderer;
class CGImg32;

// The renderer's list of textures. It makes them, shares textures by their
// key (kind, shared flag, usage, format, pool, then the file or image names
// in ASCII case-insensitive order, or the requested size for dynamic
// textures), counts their bytes and keeps the bytes of loaded textures under
// a budget by unloading the file and dynamic textures used longest ago.
//
// Every texture the manager makes stays listed while it is registered, so
// the budget, the release notifications and the clean-up reach them all and
// no texture outlives the manager still pointing at it. Private textures of
// one file therefore each keep a place of their own (their serial numbers
// tell them apart), and file and dynamic textures whose device textures a
// release notification takes stay listed and load again on their next use,
// counted and shared as before.
class CTextureManager : public IGERResourceCache {
public:
    static constexpr int32_t kInitialBudget = 0x4000000;
    static constexpr int32_t kDefaultBudget = 0x10000000;
    static constexpr uint32_t kUsageDynamic = 512;

    CTextureManager();
    ~CTextureManager() override;
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Registers the texture: a serial number, its bytes counted, listed at
    // its place, then the budget enforced. False (nothing registered) for a
    // null texture, one registered already, or when a texture of an equal
    // key is listed.
    bool Add(CGERTexture* texture);

    // The listed texture of the file (or file pair) with its count raised,
    // reloaded when unloaded; else a new texture loaded from the file(s).
    // Null (logged) when the files cannot be loaded.
    CGERTexture* CreateSharedTexture(CGERenderer* renderer, const char16_t* name, const char16_t* alphaName,
                                     plat::gfx::Format format, uint32_t filter, uint32_t mipFilter,
                                     plat::gfx::Pool pool);
    // A texture of its own, loaded from the file(s) on every call.
    CGERTexture* CreateTexture(CGERenderer* renderer, const char16_t* name, const char16_t* alphaName,
                               plat::gfx::Format format, uint32_t filter, uint32_t mipFilter, plat::gfx::Pool pool);
    // The listed texture of the image's name, or a new managed texture of the image.
    CGERTexture* CreateTextureFromImage(CGERenderer* renderer, const CGImg32* image, int32_t mipLevels,
                                        plat::gfx::Format format);
    // A free dynamic texture of the format and pool that holds width x
    // height (the one with the fewest bytes in memory), cleared; else a new one.
    CGERTexture* CreateDynamicTexture(CGERenderer* renderer, int32_t width, int32_t height,
                                      plat::gfx::Format format, plat::gfx::Pool pool);

    // Warns about textures held elsewhere, unloads and drops every texture,
    // zeroes the counters.
    void CleanUp() override;
    // Drops the textures that only the list holds, then describes the rest.
    void FreeUnusedManagedResources();
    // Reloads every texture that was found in a search folder (after a
    // language change); returns how many it tried.
    int32_t ReloadTextures(CGERenderer* renderer);
    // Releases the device textures of the pools of the type: default pool
    // for nEDXRT_Pure, managed and system memory for nEDXRT_Managed.
    void OnReleaseResources(int32_t resourceType) override;
    // Textures reload lazily on their next use.
    void OnCreateResources(int32_t resourceType) override;
    void FreeUnusedResources() override { FreeUnusedManagedResources(); }

    // Budget := 256 MiB, then enforced.
    void TrimToDefaultBudget();
    void SetBudget(int32_t bytes) { m_nBudget = bytes; }
    // While the bytes in memory exceed the budget, the file and dynamic
    // textures used longest ago release their device textures.
    void FreeOverBudget();

    void NoteBytesLoaded(int32_t bytes);
    void NoteBytesUnloaded(int32_t bytes);
    // The accounted bytes of a registered texture changed by `delta`.
    void NoteBytesAccounted(int32_t delta);
    // A registered texture leaves: both byte counts lose its bytes.
    void NoteTextureLeft(int32_t accountedBytes, int32_t bytesInMemory);

    int32_t GetTotalBytes() const { return m_nTotalBytes; }
    int32_t GetInMemoryBytes() const { return m_nInMemoryBytes; }
    int32_t GetBudget() const { return m_nBudget; }
    int32_t GetSerialCounter() const { return m_nSerialCounter; }
    int32_t GetCount() const { return m_arrTextures.GetCount(); }
    // The listed texture at the index (key order), not counted; null out of range.
    CGERTexture* PeekAt(int32_t index) const { return m_arrTextures.CGArray<CGERTexture*>::GetAt(index); }

    // The key order of two textures; both arguments address texture pointers.
    static int32_t CompareKeys(const void* a, const void* b);

private:
    using TextureList = CGSortedArray<CGRefArray<CGERTexture>>;

    // The key texture filled for a file texture.
    void FillFileKey(const char16_t* name, const char16_t* alphaName, plat::gfx::Format format, uint32_t filter,
                     uint32_t mipFilter, plat::gfx::Pool pool, bool shared);
    // The listed texture equal to the key texture, or null.
    CGERTexture* FindKey();
    // Raises its count, marks it used in the next frame and reloads it.
    CGERTexture* HandOut(CGERTexture* texture, CGERenderer* renderer);
    CGERTexture* LoadFileTexture(CGERenderer* renderer, const char16_t* function, bool shared);
    CGERTexture* FindFreeDynamic(int32_t width, int32_t height, plat::gfx::Format format, plat::gfx::Pool pool);
    // Takes the texture out of the list without releasing it.
    void Unlist(int32_t index);
    void SortByLastUse();
    void SortByKey();

    int32_t m_nSerialCounter = 0;
    int32_t m_nTotalBytes = 0;
    int32_t m_nInMemoryBytes = 0;
    int32_t m_nBudget = kInitialBudget;
    CGERTexture m_keyTexture;
    TextureList m_arrTextures;
};

}  // namespace KV3
