// The multi-string list: wrapped blocks, drawing until the area is full,
// record and copies.
#include "gui/CGUIMultiStrList3.h"

#include <algorithm>


#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGUIMultiStrList3::CGUIMultiStrList3() : CGUIListBase3(GUIKind_MultiStrList, 16) { m_strID.Assign(u"multistrlist_"); }

CGUIMultiStrList3::~CGUIMultiStrList3() { CGUIMultiStrList3::Clear(); }

void CGUIMultiStrList3::Clear() {
    ClearListParts();
    m_Blocks.clear();
    CGUIControl3::Clear();
}

bool CGUIMultiStrList3::AddText(const char16_t* text) {
    if (!text || GetBlockCount() >= m_nMaxStrCount) return false;
    auto block = std::make_unique<CGTextBlock>();
    const float width = m_rcListArea.right - m_rcListArea.left;
    // An area 10 wide, or one whose right lies left of its left, still wraps at 16.
    block->SetWidth(width < kMinWrapWidth ? kMinWrapWidth : width);
    // Without a font the block stays empty but still counts toward m_nMaxStrCount.
    if (m_pFont) block->Wrap(m_pFont.Peek(), text);
    m_Blocks.push_back(std::move(block));
    return true;
}

void CGUIMultiStrList3::Refill() {
    // The old blocks must go first, as AddText refuses once m_nMaxStrCount is reached.
    RemoveAllTexts();
    if (!m_strTestString.IsNotEmpty()) return;
    for (int32_t i = 0; i < m_nMaxStrCount; ++i) AddText(m_strTestString.GetText());
}

// ---- Drawing ----

std::vector<float> CGUIMultiStrList3::BlockOffsets() const {
    std::vector<float> offsets;
    if (!m_pFont) return offsets;
    const float line = static_cast<float>(m_pFont->GetLineHeight());
    float y = m_rcListArea.top;
    // The first block gets an offset however low the area is. With top 100, bottom 190, line
    // height 20, margin 5 and blocks 40 high, the second starts at offset 45 because 190 > 165;
    // then y is 190, the test 190 > 210 fails and the loop ends with offsets 0 and 45.
    for (const auto& block : m_Blocks) {
        offsets.push_back(y - m_rcListArea.top);
        y += static_cast<float>(block->GetHeight(m_pFont.Peek()) + m_nStringMarginV);
        // The next block would not show its first line.
        if (!(m_rcListArea.bottom > y + line)) break;
    }
    return offsets;
}

void CGUIMultiStrList3::SetNumbersBefore(int32_t count) { m_nNumbersBefore = std::clamp(count, 0, kMaxNumbersBefore); }

bool CGUIMultiStrList3::Render(CGERenderer* renderer) {
    if (!renderer || !m_pFont) return false;
    // Paired with the PopWorldMatrix at the end, so the checks that can return come before it.
    BeginListDraw(renderer);
    const float alpha = GetEffectiveAlpha();
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    const uint32_t stroke = ColorARGB_ScaleAlpha(m_dwFontShadowColor, alpha);
    const CGRect& a = m_rcListArea;
    const std::vector<float> offsets = BlockOffsets();
    // Runs over the offsets, not the blocks: there may be fewer offsets, and index i means the
    // same block in both.
    for (size_t i = 0; i < offsets.size(); ++i) {
        const float y = a.top + offsets[i];
        if (m_nFlags & kShowNumbers) {
            const CGString prefix = GUIList_NumberPrefix(m_nNumbersBefore + static_cast<int32_t>(i));
            // Puts the prefix's end at the area's left edge: with the edge at 50 and a prefix 18
            // wide it starts at 32.
            const float x = a.left - static_cast<float>(m_pFont->GetTextWidth(prefix.GetText(), -1));
            m_pFont->DrawText(renderer, prefix.GetText(), -1, x, y, a.z, color, m_dwFontTextParams);
        }
        m_Blocks[i]->Draw(renderer, {a.left, y, a.right, a.bottom, 0.0f}, m_dwFontTextParams, color, stroke, 0,
                          m_pFont.Peek());
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record ----

bool CGUIMultiStrList3::Transfer(CRecordTransfer& t) {
    // Write and Read share this one chain, so the fields have the same order both ways; adding a
    // field here changes the format for both.
    return TransferListHead(t) && t.Int32(m_nMaxStrCount) && t.UInt32(m_nFlags) && t.Int32(m_nStringMarginV);
}

bool CGUIMultiStrList3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIMultiStrList3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // The font can be loaded only now that the record has given its name.
    ReloadFont();
    return true;
}

// ---- Copies ----

void CGUIMultiStrList3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* list = dynamic_cast<CGUIMultiStrList3*>(other);
    if (!list) return;
    CopyListParts(*list);
}

}  // namespace KV3
