/*
 * Makes textures from files, images or bare sizes and keeps them in one list ordered by
 * CompareKeys. Shared file and image requests fill the scratch texture m_keyTexture, search the
 * list with it and create a texture only on a miss; dynamic requests first look for a free texture
 * that is large enough. New textures go through Add, which counts their bytes and then applies the
 * budget. The Note methods keep the byte counts current afterwards. Lookups rely on key order, so
 * code that sorts differently or changes a key field must restore that order before the next
 * lookup.
 */
#include "render/CTextureManager.h"

#include <algorithm>

#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGImg32.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

using plat::gfx::Format;
using plat::gfx::Pool;

constexpr int32_t kGrowStep = 16;

// Compares instead of subtracting, so unsigned values cannot wrap: Order(1u, 2u) is -1.
template <class T>
int32_t Order(T a, T b) {
    if (a < b) return -1;
    return b < a ? 1 : 0;
}

// Nobody but the list holds the texture.
bool HeldOnlyByList(const CGERTexture* texture) { return texture->GetRefCount() <= 1; }

// Any other resource type matches no pool, so OnReleaseResources then leaves every texture alone.
bool ReleasedByType(Pool pool, int32_t resourceType) {
    if (resourceType == nEDXRT_Pure) return pool == Pool::Default;
    if (resourceType == nEDXRT_Managed) return pool == Pool::Managed || pool == Pool::SystemMemory;
    return false;
}

}  // namespace

CTextureManager::CTextureManager() : m_arrTextures(&CTextureManager::CompareKeys, kGrowStep) {}

// The key texture is never registered, so CleanUp does not reach it and it is unloaded separately.
CTextureManager::~CTextureManager() {
    CleanUp();
    m_keyTexture.Unload();
    m_arrTextures.Free();
}

// Filters, mip levels and the colour key take no part in the order, so a shared request that
// differs from a listed texture only in those gets the listed one. A field added here must also be
// set wherever m_keyTexture is filled, or a lookup compares a value left from an earlier request.
int32_t CTextureManager::CompareKeys(const void* a, const void* b) {
    const CGERTexture& x = **static_cast<const CGERTexture* const*>(a);
    const CGERTexture& y = **static_cast<const CGERTexture* const*>(b);
    int32_t order = Order(x.m_nKind, y.m_nKind);
    if (order == 0) order = Order(x.m_blShared, y.m_blShared);
    if (order == 0) order = Order(x.m_nUsage, y.m_nUsage);
    if (order == 0) order = Order(static_cast<uint32_t>(x.m_format), static_cast<uint32_t>(y.m_format));
    if (order == 0) order = Order(static_cast<uint32_t>(x.m_pool), static_cast<uint32_t>(y.m_pool));
    if (order != 0) return order;
    // Dynamic textures are told apart by size and then serial, never by name: two of 64 x 64 with
    // serials 3 and 7 compare as -1, so equal sizes can be listed side by side.
    if (x.m_nKind == CGERTexture::kKindDynamic) {
        order = Order(x.m_nRequestedWidth, y.m_nRequestedWidth);
        if (order == 0) order = Order(x.m_nRequestedHeight, y.m_nRequestedHeight);
        return order != 0 ? order : Order(x.m_nSerial, y.m_nSerial);
    }
    // Order against 0 reduces the string comparison to -1, 0 or 1, whatever magnitude it returns.
    order = Order(Str_ICompare(x.m_strName.GetText(), y.m_strName.GetText()), 0);
    if (order == 0) order = Order(Str_ICompare(x.m_strAlphaName.GetText(), y.m_strAlphaName.GetText()), 0);
    // Private textures are never looked up: each keeps a place of its own.
    if (order == 0 && x.m_blShared == 0) order = Order(x.m_nSerial, y.m_nSerial);
    return order;
}

bool CTextureManager::Add(CGERTexture* texture) {
    if (texture == nullptr || texture->m_pManager != nullptr) return false;
    const int32_t serial = m_nSerialCounter + 1;
    // The serial is set before the search because private and dynamic keys end in it; without it,
    // two private textures of one file would compare equal. Each failure path puts it back to 0.
    texture->m_nSerial = serial;
    if (m_arrTextures.FindIndex(&texture) >= 0) {
        texture->m_nSerial = 0;
        return false;
    }
    if (!m_arrTextures.InsertUnique(texture)) {
        texture->m_nSerial = 0;
        return false;
    }
    // The counter advances only once the texture is listed, so a refused texture uses up no
    // serial.
    m_nSerialCounter = serial;
    texture->m_pManager = this;
    const int32_t bytes = texture->ComputeBytes();
    // Both amounts start equal. Later NoteBytesUnloaded lowers only the in-memory count, while the
    // total keeps counting a listed texture that is unloaded.
    texture->m_nAccountedBytes = bytes;
    texture->m_nBytesInMemory = bytes;
    m_nTotalBytes += bytes;
    m_nInMemoryBytes += bytes;
    FreeOverBudget();
    return true;
}

// Overwrites the one key texture that all lookups share, so its contents hold only until the next
// request. The serial stays 0 because a shared file key is compared without it.
void CTextureManager::FillFileKey(const char16_t* name, const char16_t* alphaName, Format format, uint32_t filter,
                                  uint32_t mipFilter, Pool pool, bool shared) {
    CGERTexture& key = m_keyTexture;
    key.m_nKind = CGERTexture::kKindFile;
    key.m_format = format;
    key.m_pool = pool;
    key.m_strName.Assign(name);
    key.m_strAlphaName.Assign(alphaName != nullptr ? alphaName : u"");
    key.m_nColorKey = 0;
    key.m_nMipLevels = 1;
    key.m_nFilter = filter;
    key.m_nMipFilter = mipFilter;
    key.m_blShared = shared ? 1 : 0;
    key.m_nUsage = 0;
    key.m_nRequestedWidth = 0;
    key.m_nRequestedHeight = 0;
    key.m_nSerial = 0;
}

// The list compares elements through CompareKeys, which expects addresses of texture pointers,
// hence the address of a local pointer. The caller must have filled the key texture first.
CGERTexture* CTextureManager::FindKey() {
    CGERTexture* key = &m_keyTexture;
    return m_arrTextures.Find(&key);
}

CGERTexture* CTextureManager::HandOut(CGERTexture* texture, CGERenderer* renderer) {
    texture->AddRef();
    // The use mark is set before the reload, so a budget pass during the reload already ranks this
    // texture among the newest and turns to older ones first.
    texture->m_nLastUse = renderer->GetFrameCounter() + 1;
    if (texture->GetD3DTexture() == nullptr) texture->ReloadTexture(renderer);
    return texture;
}

CGERTexture* CTextureManager::CreateSharedTexture(CGERenderer* renderer, const char16_t* name,
                                                  const char16_t* alphaName, Format format, uint32_t filter,
                                                  uint32_t mipFilter, Pool pool) {
    if (renderer == nullptr || name == nullptr) return nullptr;
    FillFileKey(name, alphaName, format, filter, mipFilter, pool, true);
    if (CGERTexture* found = FindKey()) return HandOut(found, renderer);
    return LoadFileTexture(renderer, u"CTextureManager::CreateSharedTexture()", true);
}

CGERTexture* CTextureManager::CreateTexture(CGERenderer* renderer, const char16_t* name, const char16_t* alphaName,
                                            Format format, uint32_t filter, uint32_t mipFilter, Pool pool) {
    if (renderer == nullptr || name == nullptr) return nullptr;
    FillFileKey(name, alphaName, format, filter, mipFilter, pool, false);
    return LoadFileTexture(renderer, u"CTextureManager::CreateTexture()", false);
}

// Loads the file(s) the key texture names into a new texture and adds it.
CGERTexture* CTextureManager::LoadFileTexture(CGERenderer* renderer, const char16_t* function, bool shared) {
    // Takes its names, format and pool from the key texture, so FillFileKey must run just before.
    // On a failed load it returns before anything is allocated or listed.
    const CGERTexture& key = m_keyTexture;
    // A non-empty alpha name selects the renderer call that takes two files, and the log text that
    // names both.
    const bool pair = key.m_strAlphaName.IsNotEmpty();
    CGERTextureFileInfo info;
    std::unique_ptr<plat::gfx::Texture> loaded;
    if (pair) {
        loaded = renderer->CreateTexture(key.m_strName.GetText(), key.m_strAlphaName.GetText(), 0, 1, key.m_format,
                                         key.m_nFilter, key.m_nMipFilter, key.m_pool, &info);
    } else {
        loaded = renderer->CreateTexture(key.m_strName.GetText(), 0, 1, key.m_format, key.m_nFilter,
                                         key.m_nMipFilter, key.m_pool, &info);
    }
    if (!loaded) {
        if (pair) {
            GLog_Write(nullptr, u"%s CAN NOT CREATE texture = [%s, %s]", function, key.m_strName.GetText(),
                       key.m_strAlphaName.GetText());
        } else {
            GLog_Write(nullptr, u"%s CAN NOT CREATE texture = [%s]", function, key.m_strName.GetText());
        }
        return nullptr;
    }
    auto* texture = new CGERTexture(renderer->GetFrameCounter() + 1);
    texture->m_pD3DTexture = std::move(loaded);
    texture->m_nImageWidth = info.imageWidth;
    texture->m_nImageHeight = info.imageHeight;
    texture->m_blFoundInSearch = info.foundInSearch ? 1 : 0;
    texture->m_nKind = CGERTexture::kKindFile;
    texture->m_format = key.m_format;
    texture->m_pool = key.m_pool;
    texture->m_strName.Assign(key.m_strName);
    texture->m_strAlphaName.Assign(key.m_strAlphaName);
    texture->m_nMipLevels = 1;
    texture->m_nFilter = key.m_nFilter;
    texture->m_nMipFilter = key.m_nMipFilter;
    texture->m_blShared = shared ? 1 : 0;
    // The kind, names, format, pool and shared flag are all set by now, because Add places the
    // texture by them.
    Add(texture);
    return texture;
}

CGERTexture* CTextureManager::CreateTextureFromImage(CGERenderer* renderer, const CGImg32* image,
                                                     int32_t mipLevels, Format format) {
    if (renderer == nullptr || image == nullptr) return nullptr;
    CGERTexture& key = m_keyTexture;
    // The kind is part of the key, so an image never matches a file texture of the same name. The
    // requested size is left as it was, since CompareKeys reads it only for dynamic textures.
    key.m_nKind = CGERTexture::kKindImage;
    key.m_format = format;
    key.m_pool = Pool::Managed;
    key.m_strName.Assign(image->GetName());
    key.m_strAlphaName.Clear();
    key.m_nMipLevels = mipLevels;
    key.m_nFilter = 1;
    key.m_nMipFilter = 1;
    key.m_blShared = 1;
    key.m_nUsage = 0;
    key.m_nSerial = 0;
    // The match is by image name, format and pool, not by pixels: a second image of the same name
    // gets the texture made from the first, and its mipLevels is not used.
    if (CGERTexture* found = FindKey()) return HandOut(found, renderer);

    std::unique_ptr<plat::gfx::Texture> made = renderer->CreateTexture(image, mipLevels, format);
    if (!made) return nullptr;
    auto* texture = new CGERTexture(renderer->GetFrameCounter() + 1);
    texture->m_pD3DTexture = std::move(made);
    texture->m_nImageWidth = static_cast<uint32_t>(image->GetWidth());
    texture->m_nImageHeight = static_cast<uint32_t>(image->GetHeight());
    texture->m_nKind = CGERTexture::kKindImage;
    texture->m_format = format;
    texture->m_pool = Pool::Managed;
    texture->m_strName.Assign(image->GetName());
    texture->m_nMipLevels = mipLevels;
    texture->m_nFilter = 1;
    texture->m_nMipFilter = 1;
    texture->m_blShared = 1;
    Add(texture);
    return texture;
}

// Scans the whole list instead of searching by key, because a larger texture will do as well as
// one of the exact size.
CGERTexture* CTextureManager::FindFreeDynamic(int32_t width, int32_t height, Format format, Pool pool) {
    CGERTexture* best = nullptr;
    for (int32_t i = m_arrTextures.GetCount() - 1; i >= 0; --i) {
        CGERTexture* texture = PeekAt(i);
        if (!HeldOnlyByList(texture) || texture->m_nKind != CGERTexture::kKindDynamic ||
            texture->m_format != format || texture->m_pool != pool || texture->m_nMipLevels != 1 ||
            texture->m_nUsage != kUsageDynamic) {
            continue;
        }
        // An unloaded texture comes back at its requested size.
        plat::gfx::SurfaceDesc desc;
        if (!texture->GetDesc(&desc)) {
            desc.width = static_cast<uint32_t>(std::max(texture->m_nRequestedWidth, 0));
            desc.height = static_cast<uint32_t>(std::max(texture->m_nRequestedHeight, 0));
        }
        if (desc.width < static_cast<uint32_t>(width) || desc.height < static_cast<uint32_t>(height)) continue;
        // Of two that fit, with 8192 and 65536 bytes in memory, the 8192 one wins, which leaves
        // the bigger one for bigger requests. On a tie the one met first, at the higher index,
        // stays.
        if (best == nullptr || texture->m_nBytesInMemory < best->m_nBytesInMemory) best = texture;
    }
    return best;
}

// The qualified call uses the plain array's RemoveAt, bypassing the reference-counting one, so a
// texture held only by the list survives until CreateDynamicTexture inserts it again.
void CTextureManager::Unlist(int32_t index) { m_arrTextures.CGArray<CGERTexture*>::RemoveAt(index); }

CGERTexture* CTextureManager::CreateDynamicTexture(CGERenderer* renderer, int32_t width, int32_t height,
                                                   Format format, Pool pool) {
    if (renderer == nullptr || width <= 0 || height <= 0) return nullptr;
    if (CGERTexture* texture = FindFreeDynamic(width, height, format, pool)) {
        // The requested size is part of the key: the texture moves to its new place.
        Unlist(m_arrTextures.FindIndex(&texture));
        // The size changes only while the texture is off the list; changed in place, it would
        // leave the list out of order and later lookups could miss entries.
        texture->m_nRequestedWidth = width;
        texture->m_nRequestedHeight = height;
        // Records the size asked for, not the size of the device texture: a loaded 256 x 256
        // texture reused for 100 x 50 gets an image size of 100 x 50.
        texture->m_nImageWidth = static_cast<uint32_t>(width);
        texture->m_nImageHeight = static_cast<uint32_t>(height);
        m_arrTextures.InsertIndex(&texture);
        HandOut(texture, renderer);
        // A reused texture may still hold its previous user's pixels.
        renderer->ClearTexture(texture);
        return texture;
    }
    std::unique_ptr<plat::gfx::Texture> made =
        renderer->CreateTextureDirect(pool, height, width, 1, kUsageDynamic, format);
    if (!made) return nullptr;
    auto* texture = new CGERTexture(renderer->GetFrameCounter() + 1);
    texture->m_pD3DTexture = std::move(made);
    texture->m_nKind = CGERTexture::kKindDynamic;
    texture->m_format = format;
    texture->m_pool = pool;
    texture->m_nMipLevels = 1;
    texture->m_nUsage = kUsageDynamic;
    texture->m_nRequestedWidth = width;
    texture->m_nRequestedHeight = height;
    texture->m_nImageWidth = static_cast<uint32_t>(width);
    texture->m_nImageHeight = static_cast<uint32_t>(height);
    Add(texture);
    return texture;
}

// Textures still held elsewhere are logged but unloaded and dropped like the rest, so their
// holders are left with an unloaded texture.
void CTextureManager::CleanUp() {
    GLog_Write(nullptr, u"CTextureManager::CleanUp() STARTED:  TotalBytes = %d, InMemoryBytes = %d", m_nTotalBytes,
               m_nInMemoryBytes);
    GLog_Indent();
    for (int32_t i = m_arrTextures.GetCount() - 1; i >= 0; --i) {
        CGERTexture* texture = PeekAt(i);
        if (!HeldOnlyByList(texture)) texture->Describe(u"CTextureManager::CleanUp() WARNING texture = ");
        // Unloading comes before RemoveAt, which may drop the last reference; the pointer must not
        // be used after it.
        texture->Unload();
        m_arrTextures.RemoveAt(i);
    }
    GLog_Unindent();
    GLog_Write(nullptr, u"CTextureManager::CleanUp() ENDED:  TotalBytes = %d, InMemoryBytes = %d", m_nTotalBytes,
               m_nInMemoryBytes);
    // Zeroed only after the closing log line, so that line shows any bytes still counted once the
    // list is empty. Serials can restart because no listed texture is left to clash with.
    m_nTotalBytes = 0;
    m_nInMemoryBytes = 0;
    m_nSerialCounter = 0;
}

void CTextureManager::FreeUnusedManagedResources() {
    GLog_Write(nullptr, u"CTextureManager::FreeUnusedManagedResources() STARTED:  TotalBytes = %d, InMemoryBytes = %d",
               m_nTotalBytes, m_nInMemoryBytes);
    GLog_Indent();
    // Walks from the end because RemoveAt shifts the entries behind the index, which have been
    // visited already.
    for (int32_t i = m_arrTextures.GetCount() - 1; i >= 0; --i) {
        CGERTexture* texture = PeekAt(i);
        if (!HeldOnlyByList(texture)) continue;
        texture->Unload();
        m_arrTextures.RemoveAt(i);
    }
    for (int32_t i = m_arrTextures.GetCount() - 1; i >= 0; --i) {
        PeekAt(i)->Describe(u" CTextureManager::FreeUnusedManagedResources() loaded texture = ");
    }
    GLog_Unindent();
    GLog_Write(nullptr, u"CTextureManager::FreeUnusedManagedResources() ENDED:  TotalBytes = %d, InMemoryBytes = %d",
               m_nTotalBytes, m_nInMemoryBytes);
}

int32_t CTextureManager::ReloadTextures(CGERenderer* renderer) {
    GLog_Write(nullptr, u"CTextureManager::ReloadTextures() started");
    GLog_Indent();
    int32_t total = 0;
    int32_t failed = 0;
    for (int32_t i = m_arrTextures.GetCount() - 1; i >= 0; --i) {
        CGERTexture* texture = PeekAt(i);
        // Textures not found in a search folder are skipped and not counted: with 5 listed, 3 of
        // them found there and 1 failing, the result is 3 and the log shows 1 failure.
        if (texture->m_blFoundInSearch == 0) continue;
        ++total;
        if (!texture->ReloadTexture(renderer)) ++failed;
    }
    GLog_Unindent();
    GLog_Write(nullptr, u"CTextureManager::ReloadTextures() ended; total_count=%d, failed_count=%d\n", total, failed);
    return total;
}

// Image textures made here are in the managed pool, so they leave the list with nEDXRT_Managed and
// stay through nEDXRT_Pure.
void CTextureManager::OnReleaseResources(int32_t resourceType) {
    for (int32_t i = m_arrTextures.GetCount() - 1; i >= 0; --i) {
        CGERTexture* texture = PeekAt(i);
        if (!ReleasedByType(texture->m_pool, resourceType)) continue;
        if (texture->m_nKind != CGERTexture::kKindImage) {
            // Made again from its file or blank on its next use, still listed.
            texture->ReleaseTexture();
            continue;
        }
        // An image texture cannot be made again: whoever holds the image
        // asks for a new texture after the notification.
        texture->Unload();
        m_arrTextures.RemoveAt(i);
    }
}

void CTextureManager::OnCreateResources(int32_t /*resourceType*/) {}

// The budget starts at 64 MiB, so this call can raise the limit, and the pass after it may then
// release nothing.
void CTextureManager::TrimToDefaultBudget() {
    m_nBudget = kDefaultBudget;
    FreeOverBudget();
}

// Releases device textures but removes no entry, and does not ask whether a texture is held
// elsewhere. With a budget of 100, 130 in memory and the oldest two at 20 and 15, it goes to 110,
// then 95, and stops.
void CTextureManager::FreeOverBudget() {
    if (m_nInMemoryBytes <= m_nBudget) return;
    SortByLastUse();
    for (int32_t i = 0; i < m_arrTextures.GetCount() && m_nInMemoryBytes > m_nBudget; ++i) {
        CGERTexture* texture = PeekAt(i);
        // Image textures cannot be made again from a file, so they are passed over; if they alone
        // exceed the budget, the count stays above it.
        if (texture->m_nKind == CGERTexture::kKindImage) continue;
        texture->ReleaseTexture();
    }
    // Lookups by key are valid again only from here. Add refuses equal keys, so the sort restores
    // the exact former order, and a walk by index that triggers a budget pass keeps its place.
    SortByKey();
}

void CTextureManager::SortByLastUse() {
    std::sort(m_arrTextures.begin(), m_arrTextures.end(),
              [](const CGERTexture* a, const CGERTexture* b) { return a->m_nLastUse < b->m_nLastUse; });
}

// CompareKeys takes addresses of texture pointers, so the lambda passes the addresses of its own
// parameters.
void CTextureManager::SortByKey() {
    std::sort(m_arrTextures.begin(), m_arrTextures.end(),
              [](const CGERTexture* a, const CGERTexture* b) { return CompareKeys(&a, &b) < 0; });
}

// Only growth can break the budget, so this applies it while NoteBytesUnloaded just subtracts.
void CTextureManager::NoteBytesLoaded(int32_t bytes) {
    m_nInMemoryBytes += bytes;
    FreeOverBudget();
}

void CTextureManager::NoteBytesUnloaded(int32_t bytes) { m_nInMemoryBytes -= bytes; }

void CTextureManager::NoteBytesAccounted(int32_t delta) { m_nTotalBytes += delta; }

// The two amounts are separate because a listed texture that is unloaded still counts in the total
// while it may hold no bytes in memory.
void CTextureManager::NoteTextureLeft(int32_t accountedBytes, int32_t bytesInMemory) {
    m_nTotalBytes -= accountedBytes;
    m_nInMemoryBytes -= bytesInMemory;
}

}  // namespace KV3
