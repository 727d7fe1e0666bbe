#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGLevelFrame;

// A breadth-first list of the frames of a tree, the start frame first. The
// variants list only child frames that pass their test; a child left out
// takes its subtree with it.
class CGFrameTreeWalk {
public:
    // Every frame.
    void StartAll(CGLevelFrame* frame);
    // Frames without LockDiscover.
    void StartOpen(CGLevelFrame* frame);
    // Frames without LockDiscover that carry Discovered.
    void StartDiscovered(CGLevelFrame* frame);
    // Hub frames without LockDiscover or Discovered.
    void StartUndiscoveredHubs(CGLevelFrame* frame);
    // The next listed frame with a reference; null at the end.
    CGLevelFrame* Next();
    void Rewind() { m_nCursor = 0; }
    int32_t GetCount() const { return static_cast<int32_t>(m_Frames.size()); }

private:
    using Test = bool (*)(const CGLevelFrame& frame);
    void Start(CGLevelFrame* frame, Test test);

    int32_t m_nCursor = 0;
    std::vector<CGCountedRef<CGLevelFrame>> m_Frames;
};

}  // namespace KV3
