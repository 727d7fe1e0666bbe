#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGSortedArray.h"
#include "render/IGERResourceCache.h"

namespace plat::gfx {
class Effect;
}

namespace KV3 {

class CGERenderer;

// The renderer's cache of compiled effects: each effect file is loaded once,
// kept under the name it was asked for (names are compared unit by unit, so
// names differing in letter case are different entries) and handed to
// every material that asks for it with a reference of its own. A pure
// release hands the device loss on to the effects and empties the cache, so
// that materials fetch fresh effects after the reset.
class CFxManager : public IGERResourceCache {
public:
    CFxManager();
    ~CFxManager() override;
    CFxManager(const CFxManager&) = delete;
    CFxManager& operator=(const CFxManager&) = delete;

    // The effect of the file with one reference for the caller, or null (a
    // missing file or one that does not compile is logged, and tried again
    // on the next request). The file is looked for in the current folder and
    // the search folders, then under its disguised name.
    plat::gfx::Effect* GetMaterialFx(const char16_t* name, CGERenderer* renderer);
    // Drops the effects that only the cache holds.
    void DropUnreferenced();
    // Releases every effect and forgets every name.
    void Clear();

    int32_t GetCount() const { return m_arrEntries.GetCount(); }
    // The cached effect of exactly this name without a reference, or null.
    plat::gfx::Effect* Find(const char16_t* name);

    // Both act on nEDXRT_Pure only.
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;
    void FreeUnusedResources() override { DropUnreferenced(); }
    void CleanUp() override { Clear(); }

private:
    struct Entry {
        plat::gfx::Effect* effect;  // the cache's reference
        char16_t* name;             // Str_Duplicate copy
    };
    static int32_t CompareEntries(const void* key, const void* element);
    plat::gfx::Effect* Load(const char16_t* name, CGERenderer* renderer);

    CGSortedArray<CGArray<Entry>> m_arrEntries;
};

}  // namespace KV3
