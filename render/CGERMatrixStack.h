#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"

namespace KV3 {

// One node of a matrix stack: the matrix and the next node (below it on the
// stack while pushed, the next free node while free).
struct CGERMatrixNode {
    CGMatrix value;
    CGERMatrixNode* next = nullptr;
};

// A linked stack of matrices over a pool of nodes allocated in blocks of 32.
// Nodes go back to the free list when popped; blocks are returned only by
// FreeBlocks, so pushing and popping costs no allocation once the stack has
// grown.
class CGERMatrixStack {
public:
    static constexpr int32_t kBlockNodes = 32;

    CGERMatrixStack() = default;
    ~CGERMatrixStack() { FreeBlocks(); }
    CGERMatrixStack(const CGERMatrixStack&) = delete;
    CGERMatrixStack& operator=(const CGERMatrixStack&) = delete;

    // The first free node, growing the pool by one block when none is free;
    // null when the block cannot be allocated.
    CGERMatrixNode* AllocNode();
    // Pushes a copy of the matrix; the node, or null (nothing changed) when
    // no node could be allocated.
    CGERMatrixNode* Push(const CGMatrix& matrix);
    // Pops the top node, copying its matrix into the target when one is
    // given; false (nothing changed) when the stack is empty.
    bool Pop(CGMatrix* target);
    // Forgets every block without freeing it (only for a new stack).
    void Reset();
    // Frees every block and empties the stack.
    void FreeBlocks();

    int32_t GetDepth() const { return m_nDepth; }
    const CGERMatrixNode* GetTop() const { return m_pTop; }
    // The number of pool blocks allocated so far.
    int32_t GetBlockCount() const;

private:
    struct Block {
        Block* previous = nullptr;
        CGERMatrixNode nodes[kBlockNodes];
    };

    Block* m_pBlocks = nullptr;
    CGERMatrixNode* m_pFree = nullptr;
    CGERMatrixNode* m_pTop = nullptr;
    int32_t m_nDepth = 0;
};

}  // namespace KV3
