/*
 * Carries a channel reference between a control and its data block: the type number is compared
 * first, then the cast confirms that the block has a channel field, and on a mismatch nothing is
 * touched.
 */
#include "gui/CGUIChannelDataBlock.h"

#include "scene/CGChanelData.h"

namespace KV3 {

CGUIChannelDataBlock::CGUIChannelDataBlock(int32_t type) : CGUIControlDataBlock(type) {}

CGUIChannelDataBlock::~CGUIChannelDataBlock() = default;

void CGUIChannelDataBlock::FillChannel(CGUIControlDataBlock* block, int32_t type, CGChanelData* channel) {
    if (block->GetType() != type) return;
    if (auto* own = dynamic_cast<CGUIChannelDataBlock*>(block)) own->m_pChanelCmd.Assign(channel);
}

CGChanelData* CGUIChannelDataBlock::PeekChannel(CGUIControlDataBlock* block, int32_t type) {
    if (block->GetType() != type) return nullptr;
    auto* own = dynamic_cast<CGUIChannelDataBlock*>(block);
    return own ? own->m_pChanelCmd.Peek() : nullptr;
}

}  // namespace KV3
