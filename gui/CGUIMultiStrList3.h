#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/CGUIListBase3.h"
#include "gui/GUIEditChoiceSlots.h"
#include "render/CGTextBlock.h"

namespace KV3 {

// Kind 30: paragraphs, each wrapped once to the list area's width (at least
// 16) when it is added and kept in a text block of its own, drawn one under
// the other, optionally numbered left of the area (going on from the blocks
// shown before them elsewhere), until the area is full.
// It takes no mouse input of its own. A block keeps its wrapping when the
// area or the font changes later.
//
// Record after the common one: int32 version 1 (not checked), font name,
// list area (five floats), font, stroke and text-flag words, the most
// texts, the option flags and the block margin.
class CGUIMultiStrList3 : public CGUIListBase3 {
    KV3_PROPERTY_INTERFACE(CGUIListBase3)

public:
    static constexpr int32_t kClassID = 0x721;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr float kMinWrapWidth = 16.0f;

    CGUIMultiStrList3();
    ~CGUIMultiStrList3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIMultiStrList3)
    KV3_CONTROL_FLAG_SLOTS

    // ---- the texts ----
    void RemoveAllTexts() { m_Blocks.clear(); }
    // Wraps the text into a new block (empty without a font); false for a
    // null text or a full list.
    bool AddText(const char16_t* text);
    int32_t GetBlockCount() const { return static_cast<int32_t>(m_Blocks.size()); }
    const CGTextBlock& GetBlock(int32_t index) const { return *m_Blocks[static_cast<size_t>(index)]; }
    // The offsets below the area's top at which Render starts each block it
    // draws.
    std::vector<float> BlockOffsets() const;
    // The test string m_nMaxStrCount times (nothing without a test string).
    void Refill();
    // The blocks shown before this list's first one elsewhere (on the earlier
    // pages of a chapter): the numbers go on from them, the first block
    // numbered count + 1. Not stored; from 0 to kMaxNumbersBefore.
    static constexpr int32_t kMaxNumbersBefore = 1 << 20;
    void SetNumbersBefore(int32_t count);
    int32_t GetNumbersBefore() const { return m_nNumbersBefore; }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool Render(CGERenderer* renderer) override;
    void CopyFrom(CGUIControl3* other) override;

private:
    bool Transfer(CRecordTransfer& t);

    std::vector<std::unique_ptr<CGTextBlock>> m_Blocks;
    int32_t m_nNumbersBefore = 0;
};

}  // namespace KV3
