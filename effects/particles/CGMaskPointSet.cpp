/*
 * Collects pixel indices of a mask image in a list that keeps their order, and in a quadtree that
 * decides whether an index may be added. AddPoint asks the tree first and appends to the list only
 * when the tree accepts. Init must give the set a size before points can be added.
 */
#include "effects/particles/CGMaskPointSet.h"

#include <cstdint>

namespace KV3 {

void CGMaskQuadNode::Init(int32_t stride, int32_t x, int32_t y, int32_t w, int32_t h) {
    m_nStride = stride;
    m_nX = x;
    m_nY = y;
    m_nW = w;
    m_nH = h;
    // A zero count is enough to empty the leaf, as slots at or beyond m_nCount are not read.
    m_nCount = 0;
    m_pChildren.reset();
}

bool CGMaskQuadNode::Insert(int32_t index, bool unique) {
    CGMaskQuadNode* node = this;
    while (!node->IsLeaf()) node = &node->ChildFor(index);
    if (node->m_nCount >= kLeafCapacity) return false;
    if (unique && node->Holds(index)) return false;
    node->m_arrIndices[node->m_nCount++] = index;
    const int64_t pixels = int64_t{node->m_nW} * node->m_nH;
    // Splitting as soon as the leaf fills means that only leaves of 16 pixels or fewer can stay
    // full and refuse an index.
    if (node->m_nCount == kLeafCapacity && pixels > kLeafCapacity) node->Split();
    return true;
}

// With stride 256, index 1000 is column 232, row 3; in a 256 x 256 node that is right and top, so
// child 1.
CGMaskQuadNode& CGMaskQuadNode::ChildFor(int32_t index) {
    const int32_t column = index % m_nStride;
    const int32_t row = index / m_nStride;
    const bool left = column < m_nX + m_nW / 2;
    const bool top = row < m_nY + m_nH / 2;
    return m_pChildren[(top ? 0 : 2) + (left ? 0 : 1)];
}

bool CGMaskQuadNode::Holds(int32_t index) const {
    for (int32_t i = 0; i < m_nCount; ++i) {
        if (m_arrIndices[i] == index) return true;
    }
    return false;
}

// Each split halves the node's sides, so the re-insertions (which may split
// a child again) go at most as deep as the image's sides have halvings.
void CGMaskQuadNode::Split() {
    const int32_t halfW = m_nW / 2;
    const int32_t halfH = m_nH / 2;
    m_pChildren = std::make_unique<CGMaskQuadNode[]>(kChildCount);
    m_pChildren[0].Init(m_nStride, m_nX, m_nY, halfW, halfH);
    // The right and bottom children take the odd pixel: a width of 5 splits into 2 and 3.
    m_pChildren[1].Init(m_nStride, m_nX + halfW, m_nY, m_nW - halfW, halfH);
    m_pChildren[2].Init(m_nStride, m_nX, m_nY + halfH, halfW, m_nH - halfH);
    m_pChildren[3].Init(m_nStride, m_nX + halfW, m_nY + halfH, m_nW - halfW, m_nH - halfH);
    const int32_t count = m_nCount;
    m_nCount = 0;
    // The children exist by now, so Insert descends into them and does not overwrite m_arrIndices
    // while it is being read.
    for (int32_t i = 0; i < count; ++i) Insert(m_arrIndices[i], false);
}

void CGMaskPointSet::Clear() {
    m_nWidth = 0;
    m_nHeight = 0;
    m_nCount = 0;
    m_arrPoints.Free();
    m_Root.Init(CGMaskQuadNode::kDefaultStride, 0, 0, 0, 0);
}

bool CGMaskPointSet::Init(int32_t width, int32_t height) {
    Clear();
    if (width <= 0 || height <= 0) return false;
    // Multiplied in 64 bits: 65536 x 65536 is 4294967296, which an int32 cannot hold.
    const int64_t pixels = int64_t{width} * height;
    if (pixels > INT32_MAX || !m_arrPoints.AddCount(static_cast<int32_t>(pixels))) return false;
    m_nWidth = width;
    m_nHeight = height;
    m_Root.Init(width, 0, 0, width, height);
    return true;
}

bool CGMaskPointSet::AddPoint(int32_t index, bool unique) {
    // The list has room for each pixel once; without a size it has none.
    if (index < 0 || index >= m_arrPoints.GetCount() || m_nCount >= m_arrPoints.GetCount()) return false;
    // A refusal here leaves the list unchanged, so tree and list hold the same indices.
    if (!m_Root.Insert(index, unique)) return false;
    m_arrPoints.GetItems()[m_nCount++] = index;
    return true;
}

bool CGMaskPointSet::GetAt(int32_t i, int32_t& index) const {
    if (i < 0 || i >= m_nCount) return false;
    index = m_arrPoints.GetItems()[i];
    return true;
}

}  // namespace KV3
