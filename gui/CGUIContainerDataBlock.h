#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/CGUIControlDataBlock.h"

namespace KV3 {

// Type 3 (and the base of the tab control's 7 and the hide panel's 8): a
// container's block and the blocks of those children that carry "Save Data
// Block", which it owns.
//
// Record: the control block's record, then int32 block count and each
// child block's whole record (type first).
class CGUIContainerDataBlock : public CGUIControlDataBlock {
public:
    explicit CGUIContainerDataBlock(int32_t type = GUIBlock_Container) : CGUIControlDataBlock(type) {}

    bool Write(CGFile* file) override;
    // A child block that cannot be read fails the block, which then keeps
    // the children it had.
    bool Read(CGFile* file) override;

    // Takes the block over; false (the block deleted) for null.
    bool AddBlock(CGUIControlDataBlock* block);
    int32_t GetBlockCount() const { return static_cast<int32_t>(m_arrBlocks.size()); }
    // The block at the index, owned by this one, or null.
    CGUIControlDataBlock* GetBlock(int32_t index) const;

    // Whether a block type is one of the container blocks.
    static bool IsContainerType(int32_t type);

private:
    std::vector<std::unique_ptr<CGUIControlDataBlock>> m_arrBlocks;
};

}  // namespace KV3
