#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "gui/GUITextFlags.h"

namespace KV3 {

template <class Kind>
struct TGUIListRows;

// What the text lists (the one-line string list, the wrapped multi-string
// list) share: the list area, the font by name, the font, stroke and
// text-flag words, the most entries, the option flags with row numbers, the
// entry margin and the test string; hits and bounds of the area, the
// leading record fields and the copies of these.
class CGUIListBase3 : public CGUIControl3 {
public:
    static constexpr uint32_t kShowNumbers = 0x1;

    ~CGUIListBase3() override;

    // The font of the font name through the parents; a name that gives no
    // font keeps the font held.
    void ReloadFont();
    void SetFont(CGImgFontR* font);
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    void OnStringsChanged() override;
    // The list area under the control's placement, edges in.
    KV3_CONTROL_SHAPE_SLOTS

    CGString m_strFontName;
    int32_t m_nMaxStrCount;
    uint32_t m_nFlags = kShowNumbers;
    int32_t m_nStringMarginV = 0;
    CGString m_strTestString;
    CGRect m_rcListArea{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontShadowColor = 0xFF000000u;
    uint32_t m_dwFontTextParams = kGUITextDrawFiltered;

protected:
    CGUIListBase3(int32_t kind, int32_t maxCount);

    template <class Kind>
    friend struct TGUIListRows;

    // The test string and the font dropped.
    void ClearListParts();
    // The shared fields, the font shared.
    void CopyListParts(const CGUIListBase3& other);
    // The version word, font name, list area, font, stroke and text-flag
    // words.
    bool TransferListHead(CRecordTransfer& t);
    // Pushes the world matrix times the control's placement and applies it;
    // the caller pops it.
    void BeginListDraw(CGERenderer* renderer);

    CGCountedRef<CGImgFontR> m_pFont;
};

// "1. ": the number of a row or block and its separator.
CGString GUIList_NumberPrefix(int32_t index);

}  // namespace KV3
