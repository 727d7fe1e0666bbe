#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "gui/GUIEditChoiceSlots.h"
#include "gui/GUITextFlags.h"

namespace KV3 {

// Kind 12: a one-line text entry. Typed characters the font can draw are
// appended up to the most characters, Back Space removes from the end,
// Enter posts KeyReturn (5) with the key's data, and a caret line stands
// after the text while the control has the focus. A new edit string counts
// as focused until KillFocus.
//
// Record after the common one: int32 version 1 (every field read whatever
// the version), text area (five floats), font name, font, stroke and
// text-flag words, the most characters. Text and focus are not stored.
class CGUIEditString3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x70C;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr uint32_t kKeyBack = 8;
    static constexpr uint32_t kKeyEnter = 13;

    CGUIEditString3();
    ~CGUIEditString3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIEditString3)
    KV3_CONTROL_FLAG_SLOTS

    // A name that gives no font keeps the font held.
    void ReloadFont();
    void SetFont(CGImgFontR* font);
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    bool IsFocused() const { return m_blFocused; }
    // Where Render draws the caret line's top, in the text area's units;
    // false when no caret is drawn.
    bool CaretTop(float& x, float& y) const;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    // The localised key, cut to the most characters.
    bool SetText(const char16_t* key) override;
    const char16_t* GetText() override { return m_strText.GetText(); }
    bool Render(CGERenderer* renderer) override;
    void OnStringsChanged() override;
    bool OnChar(char16_t unit, int32_t repeat, uint32_t keyData) override;
    bool OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) override;
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override;
    bool CanTakeFocus() override { return true; }
    bool PostsKeyReturn() override { return true; }
    void SetFocus() override;
    void KillFocus() override;
    // The geometry's bounds become the text area.
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGString m_strFontName;
    int32_t m_nMaxChars = 32;
    CGRect m_rcTextArea{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontShadowColor = 0xFF000000u;
    uint32_t m_dwFontTextParams = kGUITextDrawFiltered;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t);
    // The anchor of the text: the area's corner moved by the placement
    // flags.
    void Anchor(float& x, float& y) const;
    // The caret's distance right of the anchor; draws the text when a
    // renderer is given.
    int32_t DrawTextAndMeasure(CGERenderer* renderer, float x, float y, uint32_t color, uint32_t stroke) const;
    void NotifyFocus(bool focused);

    CGCountedRef<CGImgFontR> m_pFont;
    CGString m_strText;
    bool m_blFocused = true;
};

}  // namespace KV3
