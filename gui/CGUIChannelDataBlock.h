// What the data blocks carrying a control's channel command share (the push buttons' and the fill
// button's): the channel held, and the control's side of making, filling and applying one (slot blocks).
#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "gui/CGUIControlDataBlock.h"

namespace KV3 {

class CGChanelData;

class CGUIChannelDataBlock : public CGUIControlDataBlock {
public:
    ~CGUIChannelDataBlock() override;

    // A block of `type` (the control's own) takes the channel; any other
    // block is left alone.
    static void FillChannel(CGUIControlDataBlock* block, int32_t type, CGChanelData* channel);
    // The channel a block of `type` carries; null for another block or none.
    static CGChanelData* PeekChannel(CGUIControlDataBlock* block, int32_t type);

    CGCountedRef<CGChanelData> m_pChanelCmd;

protected:
    explicit CGUIChannelDataBlock(int32_t type);
};

}  // namespace KV3

// The data-block slots (KV3_CONTROL_BLOCK_SLOTS) of a control keeping its
// channel in a block, defined in the class's .cpp: a `Block` (of type
// `Type`) made and filled; filling and applying run the common control's
// part first, then copy the channel (m_pChanelCmd) into the block or set
// the block's channel through SetChanelCmd.
#define KV3_CHANNEL_BLOCK_DEFINITIONS(Class, Block, Type)                                              \
    CGUIControlDataBlock* Class::CreateDataBlock() {                                                   \
        auto* block = new Block();                                                                     \
        FillDataBlock(block);                                                                          \
        return block;                                                                                  \
    }                                                                                                  \
    bool Class::FillDataBlock(CGUIControlDataBlock* block) {                                           \
        if (!CGUIControl3::FillDataBlock(block)) return false;                                         \
        CGUIChannelDataBlock::FillChannel(block, Type, m_pChanelCmd.Peek());                           \
        return true;                                                                                   \
    }                                                                                                  \
    bool Class::ApplyDataBlock(CGUIControlDataBlock* block) {                                          \
        if (!CGUIControl3::ApplyDataBlock(block)) return false;                                        \
        if (CGChanelData* channel = CGUIChannelDataBlock::PeekChannel(block, Type)) SetChanelCmd(channel); \
        return true;                                                                                   \
    }
