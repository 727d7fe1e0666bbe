/*
 * Keeps a stack of matrices in linked nodes taken from heap blocks. The free list and the stack
 * are threaded through the same next pointer: Push moves a node from the free list to the top and
 * Pop moves it back. Blocks stay chained until FreeBlocks deletes them, which ends every node
 * pointer handed out.
 */
#include "render/CGERMatrixStack.h"

#include <new>

namespace KV3 {

CGERMatrixNode* CGERMatrixStack::AllocNode() {
    if (m_pFree == nullptr) {
        Block* block = new (std::nothrow) Block;
        if (block == nullptr) return nullptr;
        // Each node goes in front of the last, so a new block hands out nodes[31] first and
        // nodes[0] last.
        for (CGERMatrixNode& node : block->nodes) {
            node.value.SetIdentity();
            node.next = m_pFree;
            m_pFree = &node;
        }
        block->previous = m_pBlocks;
        m_pBlocks = block;
    }
    CGERMatrixNode* node = m_pFree;
    m_pFree = node->next;
    node->next = nullptr;
    return node;
}

CGERMatrixNode* CGERMatrixStack::Push(const CGMatrix& matrix) {
    CGERMatrixNode* node = AllocNode();
    if (node == nullptr) return nullptr;
    node->value = matrix;
    node->next = m_pTop;
    m_pTop = node;
    ++m_nDepth;
    return node;
}

bool CGERMatrixStack::Pop(CGMatrix* target) {
    if (m_pTop == nullptr) return false;
    if (target != nullptr) *target = m_pTop->value;
    CGERMatrixNode* node = m_pTop;
    m_pTop = node->next;
    node->next = m_pFree;
    m_pFree = node;
    --m_nDepth;
    // An unbalanced count never survives an empty stack.
    if (m_pTop == nullptr) m_nDepth = 0;
    return true;
}

void CGERMatrixStack::Reset() {
    m_pBlocks = nullptr;
    m_pFree = nullptr;
    m_pTop = nullptr;
    m_nDepth = 0;
}

void CGERMatrixStack::FreeBlocks() {
    Block* block = m_pBlocks;
    while (block != nullptr) {
        // The link lives inside the block, so it is read before the delete.
        Block* previous = block->previous;
        delete block;
        block = previous;
    }
    Reset();
}

int32_t CGERMatrixStack::GetBlockCount() const {
    int32_t count = 0;
    for (const Block* block = m_pBlocks; block != nullptr; block = block->previous) ++count;
    return count;
}

}  // namespace KV3
