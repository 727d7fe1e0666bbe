#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CGArray.h"

namespace KV3 {

// One node of the quadtree over the pixel indices of a mask point set
// (index = column + row x stride). A leaf keeps up to kLeafCapacity indices;
// a leaf of more than kLeafCapacity pixels that fills up splits into four
// children (top-left, top-right, bottom-left, bottom-right, halves rounded
// down) and hands its indices down to them.
class CGMaskQuadNode {
public:
    static constexpr int32_t kLeafCapacity = 16;
    static constexpr int32_t kChildCount = 4;
    static constexpr int32_t kDefaultStride = 256;

    // Back to an empty leaf over the rectangle.
    void Init(int32_t stride, int32_t x, int32_t y, int32_t w, int32_t h);
    // Inserts the index into the leaf it falls in. False when that leaf is
    // full or, with `unique`, already holds the index.
    bool Insert(int32_t index, bool unique);

    bool IsLeaf() const { return !m_pChildren; }
    // Child 0..3, or null in a leaf.
    const CGMaskQuadNode* PeekChild(int32_t i) const { return m_pChildren ? &m_pChildren[i] : nullptr; }
    int32_t GetCount() const { return m_nCount; }
    int32_t GetX() const { return m_nX; }
    int32_t GetY() const { return m_nY; }
    int32_t GetW() const { return m_nW; }
    int32_t GetH() const { return m_nH; }

private:
    // The child the pixel of that index falls in.
    CGMaskQuadNode& ChildFor(int32_t index);
    bool Holds(int32_t index) const;
    // Makes the four children and moves the leaf's indices into them.
    void Split();

    int32_t m_nStride = kDefaultStride;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_nCount = 0;
    int32_t m_arrIndices[kLeafCapacity] = {};
    std::unique_ptr<CGMaskQuadNode[]> m_pChildren;
};

// The birth points of an alpha-mask region: the pixel indices of a mask
// image (index = column + row x width) in the order they were added, with a
// quadtree over them that keeps the duplicate test of AddPoint fast while a
// player paints thousands of pixels.
class CGMaskPointSet {
public:
    // Empty; no image size.
    void Clear();
    // Empty, over an image of that size (room for every pixel). False, with
    // the set left empty and without size, for a size that is not positive
    // or whose list cannot be allocated.
    bool Init(int32_t width, int32_t height);
    // Adds the index of a pixel of the image; false outside the image,
    // before any size was set, when it is already present (with `unique`)
    // or when its leaf is full.
    bool AddPoint(int32_t index, bool unique);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetCount() const { return m_nCount; }
    // The i-th listed index; false when i is outside the list.
    bool GetAt(int32_t i, int32_t& index) const;
    const CGMaskQuadNode& GetRoot() const { return m_Root; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nCount = 0;
    CGArray<int32_t> m_arrPoints;
    CGMaskQuadNode m_Root;
};

}  // namespace KV3
