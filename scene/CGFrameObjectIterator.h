#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGLevelFrame;
class CGLevelObject;

// Walks a frame's own objects in order, then the objects of each enabled
// namespace in namespace order, passing empty namespaces over.
class CGFrameObjectIterator {
public:
    // Starts over on the frame (held with a reference).
    void Init(CGLevelFrame* frame);
    // The next object with a reference; null at the end.
    CGLevelObject* Next();

private:
    // Moves to the next enabled namespace after the current one; false
    // after the last.
    bool NextNamespace();

    int32_t m_nNamespace = -1;
    int32_t m_nObject = 0;
    CGCountedRef<CGLevelFrame> m_pFrame;
};

}  // namespace KV3
