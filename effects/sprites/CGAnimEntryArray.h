#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGVector3.h"

namespace KV3 {

class CGERenderer;
class CGSpriteAnimation;

// One animation a host plays at a position for a number of cycles.
struct CGAnimEntry {
    CGVector3 m_vPos;
    // Held counted.
    CGSpriteAnimation* m_pAnimation = nullptr;
    int32_t m_nCyclesLeft = 0;
};

// The animations a host plays at positions, each until it has run its
// cycles. The list owns its entries.
class CGAnimEntryArray {
public:
    CGAnimEntryArray() = default;
    CGAnimEntryArray(const CGAnimEntryArray&) = delete;
    CGAnimEntryArray& operator=(const CGAnimEntryArray&) = delete;
    ~CGAnimEntryArray();

    // Appends an entry holding the animation counted; false for null.
    bool Add(CGSpriteAnimation* animation, const CGVector3& position, int32_t cycles);
    // From the last entry to the first: an entry with no cycles left goes at
    // once; otherwise its animation advances by dt and, whenever the
    // animation's cycle-ended flag is set afterwards, one cycle is counted
    // and the entry goes when none are left.
    void Update(float dt);
    // Each animation drawn at its position, in order.
    void Render(CGERenderer* renderer);
    void CreateVBs(CGERenderer* renderer);
    void OnCreateResources(CGERenderer* renderer, int32_t resourceType);
    void OnReleaseResources(CGERenderer* renderer, int32_t resourceType);
    // Releases the entry's animation and closes the gap; false out of range.
    bool RemoveAt(int32_t index);
    // Deletes every entry.
    void Free();

    int32_t GetCount() const { return static_cast<int32_t>(m_arrEntries.size()); }
    const CGAnimEntry* GetAt(int32_t index) const;

private:
    std::vector<CGAnimEntry> m_arrEntries;
};

}  // namespace KV3
