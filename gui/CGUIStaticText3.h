#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIControlDataBlock.h"
#include "gui/GUIEditChoiceSlots.h"
#include "render/CGTextBlock.h"

namespace KV3 {

// Kind 4: a text taken from the string table by key, wrapped to the width
// of its text area (at least 8 units) and drawn with a bitmap font, with an
// optional background box that hugs the text and an optional frame. The
// text is wrapped once per change of text, font or area; drawing only draws
// the kept lines.
//
// Record after the common one: int32 version 2, the text area (five
// floats), font name, text ID, font, stroke, text-flag and back colours,
// the draw-back byte, two int32 margins (a reader refuses margins beyond
// kMaxGuiSpan), from version 2 the box flags (a version-1 record takes
// the text flags for them).
class CGUIStaticText3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x703;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr float kMinWrapWidth = 8.0f;
    static constexpr float kNewWrapWidth = 256.0f;

    explicit CGUIStaticText3(int32_t kind = GUIKind_StaticText);
    ~CGUIStaticText3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIStaticText3)
    KV3_CONTROL_FLAG_SLOTS

    // ---- the text's own operations ----
    // Holds the font (counted); false and no font for null. No re-wrap.
    bool SetFont(CGImgFontR* font);
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    // The localised key becomes the shown text, wrapped with the font; the
    // wrap's answer (false without a font). The text ID stays.
    bool SetLocalizedText(const char16_t* key);
    // Stores the area; the wrap width becomes its width (at least 8); the
    // shown text is wrapped again, or the text ID localised into it.
    void SetTextArea(const CGRect& area);
    const CGRect& GetTextArea() const { return m_rcTextArea; }
    // The font of the font name through the parents; a name that gives no
    // font keeps the font held.
    void ReloadFont();
    int32_t GetTextHeight() const;
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool Realign() override;
    KV3_CONTROL_BLOCK_SLOTS
    bool SetText(const char16_t* key) override { return SetLocalizedText(key); }
    const char16_t* GetText() override { return m_strText.GetText(); }
    bool Render(CGERenderer* renderer) override;
    void OnStringsChanged() override;
    // A "Command String" channel shows its first text as a key.
    bool OnChanelData(CGChanelData* channel) override;
    // The geometry's bounds become the text area.
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGRect m_rcTextArea{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    CGString m_strFontName;
    CGString m_strText;
    CGString m_strTextID;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontShadowColor = 0xFF000000u;
    uint32_t m_dwFontTextParams = 0;
    uint32_t m_dwTextBoxAlignParams = 0;
    uint32_t m_dwBackColor = 0xFF808080u;
    bool m_blDrawBack = false;
    int32_t m_nBackMarginH = 4;
    int32_t m_nBackMarginV = 4;
    bool m_blShowRect = false;

protected:
    // The box drawn under the text, in the text area's units.
    virtual CGRect BackBox() const;
    bool Transfer(CRecordTransfer& t);

private:
    struct Rows;

    CGCountedRef<CGImgFontR> m_pFont;
    CGTextBlock m_TextBlock;
};

// Type 10: the shown text of a static text. Record after the common one:
// int32 version 1 (not checked), the text.
class CGUIStaticTextDataBlock : public CGUIControlDataBlock {
public:
    CGUIStaticTextDataBlock() : CGUIControlDataBlock(GUIBlock_StaticText) {}
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    CGString m_strText;
};

}  // namespace KV3
