// What the data blocks carrying a control's channel command share (the push buttons' and the fill
// button's): the channel held, and the control's side of filling a block and applying one.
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
