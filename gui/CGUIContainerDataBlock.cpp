/*
 * Holds the child blocks of a container's saved block and moves them to and from a file. Write
 * emits the base record, the count and then each child; Read follows the same order, so the two
 * must change together. Read collects the children in a local list and adds them to the member
 * only when all have been read.
 */
#include "gui/CGUIContainerDataBlock.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {

bool CGUIContainerDataBlock::IsContainerType(int32_t type) {
    return type == GUIBlock_Container || type == GUIBlock_TabControl || type == GUIBlock_HidePanel;
}

bool CGUIContainerDataBlock::AddBlock(CGUIControlDataBlock* block) {
    if (!block) return false;
    m_arrBlocks.emplace_back(block);
    return true;
}

CGUIControlDataBlock* CGUIContainerDataBlock::GetBlock(int32_t index) const {
    if (index < 0 || index >= GetBlockCount()) return nullptr;
    return m_arrBlocks[static_cast<size_t>(index)].get();
}

bool CGUIContainerDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    int32_t count = GetBlockCount();
    if (!t.Int32(count)) return false;
    for (const auto& block : m_arrBlocks) {
        if (!block->Write(file)) return false;
    }
    return true;
}

bool CGUIContainerDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    std::vector<std::unique_ptr<CGUIControlDataBlock>> read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t count = 0;
    const bool ok = t.List(count, kMinRecordBytes, [&](int32_t) {
        CGUIControlDataBlock* block = ReadNew(file);
        if (block) read.emplace_back(block);
        return block != nullptr;
    });
    if (!ok) return false;
    // The children are appended, so a block holding 2 that reads 3 ends with 5.
    for (auto& block : read) m_arrBlocks.push_back(std::move(block));
    return true;
}

}  // namespace KV3
