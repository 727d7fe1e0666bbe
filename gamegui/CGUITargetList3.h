#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gui/CGUIControl3.h"
#include "render/CGTextBlock.h"

namespace KV3 {

class CGERTexture;
class CGImgFontR;
class CGLevel;
class CGTargetString;
class CGUIMessageArray;

// One line of the target list: a target string's id, text and counter, the
// numbered text wrapped at the list's text width, and its fade.
struct CGTargetEntry {
    static constexpr int32_t kShown = 0;
    static constexpr int32_t kFadingIn = 1;
    static constexpr int32_t kFadingOut = 2;

    // Fading in starts from alpha 0, the other states from 1.
    void SetState(int32_t state) {
        m_nState = state;
        m_fAlpha = state == kFadingIn ? 0.0f : 1.0f;
    }
    // Back to a new entry's state, the strings and the block keeping their
    // room for the next target. The block's width stays: it is read only
    // after the next wrap sets it.
    void Recycle();

    CGString m_strID;
    CGString m_strText;
    CGString m_strNumbered;
    CGTextBlock m_Block;
    // The font the block was last wrapped with (its width is the block's).
    CGCountedRef<CGImgFontR> m_pWrappedFont;
    int32_t m_nState = kShown;
    int32_t m_nCounter = 0;
    float m_fAlpha = 1.0f;
    bool m_blSeen = false;
};

// Kind 19: the level's targets as a numbered list of wrapped lines ("1) "
// before each text). Every visible update mirrors the level's target
// strings: new ones are inserted at the top in the level's order and fade
// in, dropped ones fade out and are then removed; the content signature
// (the sum of the CRC-32 hashes of the entry ids) decides when OnChange is
// posted. The rectangle may fit itself to the text, and a 9-piece texture
// may frame the lines.
//
// Record after the common one: int32 version 10, see
// CGUITargetList3Record.cpp. Data block type 6 keeps the signature.
class CGUITargetList3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x713;
    static constexpr int32_t kOwnVersion = 10;
    static constexpr float kWidthEpsilon = 0.00001f;
    static constexpr float kBorder = 16.0f;
    static constexpr uint32_t kBoxAlignment = 2;

    CGUITargetList3();
    ~CGUITargetList3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUITargetList3)
    KV3_CONTROL_ENUM_SLOTS
    KV3_CONTROL_FLAG_SLOTS

    // ---- the level and the entries ----
    // Keeps the level (counted) and, when not null, rebuilds the entries.
    virtual void SetTargetSource(CGLevel* level);
    // The level with a reference, or null.
    virtual CGLevel* GetTargetSource();
    void RebuildEntries();
    // Matches the entries with the level's target strings (see the .cpp).
    void SyncEntries();
    // The first entry whose id equals the id; an entry without id matches
    // every id.
    CGTargetEntry* FindEntry(const char16_t* id);
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_Entries.size()); }
    CGTargetEntry* PeekEntry(int32_t index) const;
    void Renumber();
    // Wraps the entry's numbered text at the text width with the font.
    void WrapEntry(CGTargetEntry& entry);
    void SetTextWidth(float width);
    float GetTextWidth() const { return m_fTextWidth; }
    // The text width becomes the area's width (as a record read sets it).
    void TakeAreaWidth() { m_fTextWidth = m_rcArea.right - m_rcArea.left; }
    void FitArea();
    void RefreshFont();
    void PostOnChange();
    void LoadBackTexture();
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    void SetFont(CGImgFontR* font);
    CGERTexture* PeekBackTexture() const { return m_pBackTexture.Peek(); }
    // The vertical extent the lines take (see Render); false without lines.
    bool MeasureExtent(float& top, float& bottom);

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_BLOCK_SLOTS
    // Binds the frame's level; a null frame changes nothing.
    void AttachLevel(CGLevelFrame* frame) override;
    KV3_CONTROL_FRAME_SLOTS
    void OnStringsChanged() override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGRect m_rcArea;
    bool m_blFixedRect = true;
    float m_fMinWidth = 100.0f;
    float m_fMaxWidth = 100.0f;
    CGString m_strFontName;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwShadowFontColor = 0xFF000000u;
    uint32_t m_dwFontTextParams = 0;
    float m_fFadeInAlphaSpeed = 1.0f;
    float m_fFadeOutAlphaSpeed = 1.0f;
    int32_t m_nMaxPriority = -1;
    int32_t m_dwHashCode = 0;
    int32_t m_nMaxStringCount = 0;
    int32_t m_nSysCmdID = 0;
    CGString m_strUserCmdID;
    CGCountedRef<CGUIMessageArray> m_pOnChangeCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnRecalcLayoutMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnNewTargetMsgArray;
    bool m_blFillFromBottom = false;
    int32_t m_nMaxShownTargets = -1;
    CGString m_strTexName;

private:
    struct Rows;
    using Entries = std::vector<std::unique_ptr<CGTargetEntry>>;

    bool Transfer(CRecordTransfer& t);
    bool PassesPriority(const CGTargetEntry& entry) const {
        return m_nMaxPriority < 0 || entry.m_nCounter <= m_nMaxPriority;
    }
    // Text rows of a block: its height over the line height (0 without a
    // line height).
    int32_t RowsOf(const CGTargetEntry& entry) const;
    // An entry for the target: a spare one when there is one, else a new one.
    std::unique_ptr<CGTargetEntry> MakeEntry(const CGTargetString& target);
    // Removes the entry, keeping it as a spare.
    void DropEntry(size_t index);
    void StepFades(float seconds, uint32_t& signature);
    void RenderBackground(CGERenderer* renderer, float top, float bottom, float alpha);
    void RenderLines(CGERenderer* renderer, float top, float alpha);

    CGCountedRef<CGLevel> m_pSource;
    CGCountedRef<CGImgFontR> m_pFont;
    Entries m_Entries;
    // Removed entries, reused by the next new ones so that their strings and
    // lines need no new room; never more than the most entries shown at once.
    Entries m_Spare;
    float m_fTextWidth = 0.0f;
    // Where Renumber builds each numbered text, kept so updates reuse its
    // room.
    CGString m_strNumbering;
    CGCountedRef<CGERTexture> m_pBackTexture;
    float m_fTexScaleU = 1.0f;
    float m_fTexScaleV = 1.0f;
};

}  // namespace KV3
