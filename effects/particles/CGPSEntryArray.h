#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/particles/CParticleSystem.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGERenderer;

// One positioned particle system of a CGPSEntryArray.
struct CGPSEntry {
    CGString m_strName;
    CGVector3 m_vPos;
    // Keeps the entry in its list after its system has finished.
    bool m_blKeep = false;
    CGCountedRef<CParticleSystem> m_pSystem;
};

// An owning list of positioned particle systems that GUI controls and
// mini-games use to play one-shot particle effects at points of their own.
// Every index operation ignores an index outside the list.
class CGPSEntryArray {
public:
    CGPSEntryArray() = default;
    CGPSEntryArray(const CGPSEntryArray&) = delete;
    CGPSEntryArray& operator=(const CGPSEntryArray&) = delete;
    ~CGPSEntryArray() { RemoveAll(); }

    // False for a null system; the entry holds its own reference.
    bool Add(const CGVector3& position, CParticleSystem* system, const char16_t* name, bool keep);
    // Updates from the last entry to the first and removes each entry whose
    // system stopped running unless it keeps it.
    void Update(float dt);
    // Draws each system translated to its entry's position with that alpha.
    void Render(CGERenderer* renderer, float alpha);
    void ResetAll();
    void Reset(int32_t index);
    bool SetPosition(int32_t index, const CGVector3& position);
    // The zero vector outside the list.
    CGVector3 GetPosition(int32_t index) const;
    // The system with its count raised, or null.
    CParticleSystem* GetSystem(int32_t index) const;
    const char16_t* GetName(int32_t index) const;
    // The first entry whose name is empty or equals the name; -1 for none
    // and for a null name.
    int32_t FindByName(const char16_t* name) const;
    void OnCreateResources(int32_t resourceType);
    void RecreateMaterials();
    void OnReleaseResources(int32_t resourceType);
    bool RemoveAt(int32_t index);
    void RemoveAll();
    void Clear() { RemoveAll(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_arrEntries.size()); }

private:
    const CGPSEntry* At(int32_t index) const;

    std::vector<std::unique_ptr<CGPSEntry>> m_arrEntries;
};

}  // namespace KV3
