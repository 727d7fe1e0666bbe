#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIBalloonFrame.h"
#include "gui/CGUIControl3.h"
#include "gui/GUIEditChoiceSlots.h"
#include "render/CGTextBlock.h"

namespace KV3 {

// Kind 16: a speech balloon. A localised text, optionally beside one icon
// control, inside a frame built from the tiles of a tile atlas (corners,
// edges, an inner fill, an optional tail on one side, centre pieces and
// additional corners), centred on the balloon's position. Clicking it posts
// a Command on release; with the full-screen rect it takes clicks anywhere.
// Every control's tooltip is one of these.
//
// Atlas tiles by (column, row): row 0 corners and top edge, column 3 the
// side tail; row 1 the side edges and the fill, column 3 the top or bottom
// tail; row 2 bottom corners and edge, column 3 the centre piece; row 3 the
// four additional corners.
//
// Record after the common one: int32 version 3, alpha, font name, text ID,
// text width, font, text-flag, back and border colours, three margins, the
// full-screen byte, the int32 icon flag and the icon's whole record (kind
// first), delay, tile size, texture name, the int32 add-corner flag and its
// two offsets; from 2 the tail type, its position, the two centre-piece
// bytes and their two offsets; from 3 the fixed-width byte. A tile size
// other than 16, 32, 64 or 128 reads as 32 with a log line.
class CGUIBalonMsg3 : public CGUIControl3, public CGUIBalloonFrame {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x710;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr float kFullScreenDepth = -10000.0f;
    enum EAppendix : int32_t {
        kAppendixNone = 0,
        kLeftTop = 1,
        kLeftBottom = 2,
        kRightTop = 3,
        kRightBottom = 4,
        kTopLeft = 5,
        kTopRight = 6,
        kBottomLeft = 7,
        kBottomRight = 8,
    };

    CGUIBalonMsg3();
    ~CGUIBalonMsg3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIBalonMsg3)
    KV3_CONTROL_ENUM_SLOTS
    KV3_CONTROL_FLAG_SLOTS

    // ---- the balloon's own operations ----
    // Shows the text as given and lays the balloon out again.
    void SetBalloonText(const char16_t* text);
    // Shows the localised text ID.
    void Relayout();
    void SetFont(CGImgFontR* font);
    // The font of the font name, or none: the font held is released.
    void ReloadFont();
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    // With a manager and its renderer: the font, the text and the tile
    // texture; nothing changes without them.
    void LoadResources();
    // Moves the balloon, grown by a tile on every side, back inside the
    // manager's screen rect.
    void KeepOnScreen() override;
    CGUIControl3* PeekIcon() const { return m_pIcon.Peek(); }
    const CGRect& GetBodyRect() const { return m_rcBody; }
    const CGRect& GetTextRect() const { return m_rcText; }
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool SetText(const char16_t* text) override;
    const char16_t* GetText() override { return m_strText.GetText(); }
    KV3_CONTROL_FRAME_SLOTS
    void OnStringsChanged() override;
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override;
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_pIcon ? 1 : 0; }
    CGUIControl3* GetChild(int32_t index) override;
    bool AddChild(CGUIControl3* control) override;
    bool InsertChild(CGUIControl3* control, int32_t index) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGUIControl3* control) override;
    int32_t IndexOfChild(CGUIControl3* control) override;
    CGUIControl3* FindChild(const char16_t* id) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    float m_fBalonAlpha = 1.0f;
    CGString m_strFontName;
    CGString m_strLocID;
    float m_fTextWidth = 100.0f;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0;
    float m_fIconMargin = 0.0f;
    bool m_blFixedWidth = true;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    void LayoutBalloon();
    // Releases the icon (its parent cleared) and takes the new one.
    void SetIcon(CGUIControl3* icon);

    CGCountedRef<CGImgFontR> m_pFont;
    CGTextBlock m_TextBlock;
    CGCountedRef<CGUIControl3> m_pIcon;
    CGString m_strText;
    CGRect m_rcBody;
    CGRect m_rcText;
};

}  // namespace KV3
