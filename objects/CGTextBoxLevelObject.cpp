// The part the text message and the balloon share: text, icon, layout and
// the completion delay.
#include "objects/CGTextBoxLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "objects/ChildSlot.h"
#include "objects/ReadNestingGuard.h"
#include "objects/TextKindSupport.h"
#include "render/CGImgFontR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelFrame.h"

namespace KV3 {
namespace {

// Lays out translated, word-wrapped text beside an optional icon and holds the completion bits
// back while a countdown runs. A change of string id or icon goes through RefreshText, which needs
// a frame: it finds the font, translates the id and passes the result to RebuildText and Layout.
// Layout computes the body and text rects that GetRect and DrawText rely on, and places the icon.
// Showing the box starts the countdown in OnFlagsChanged, and Update runs it down. The Transfer
// and icon state methods each handle one stretch of a record or saved state, for the derived kinds
// to string together.
constexpr uint32_t kOutlineColor = 0xFF000000u;
constexpr uint32_t kBlockCentred = 0x3;
// Icons are objects of any kind, balloons among them: reads nest at most
// this deep.
constexpr int32_t kMaxIconNesting = 100;

using SIconNestingGuard = TReadNestingGuard<CGTextBoxLevelObject, kMaxIconNesting>;

}  // namespace

CGTextBoxLevelObject::CGTextBoxLevelObject(int32_t clsid, const char16_t* name, uint32_t flags,
                                           uint32_t availableFlags)
    : CGLevelObject(clsid), m_strName(name) {
    m_nFlags |= flags;
    m_nAvailableFlags |= availableFlags;
}

CGTextBoxLevelObject::~CGTextBoxLevelObject() = default;

// The event counts as processed even when the box has no frame: the new id is then stored and the
// lines stay as they were. An event that claims the command kind but is of another class is
// dropped here, not passed to the base.
void CGTextBoxLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_CmdStringEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* command = dynamic_cast<CGCmdStringEvent*>(event);
    if (!command) return;
    m_strLocID.Assign(command->m_strCmdID);
    event->SetProcessed(true);
    RefreshText();
}

void* CGTextBoxLevelObject::GetParamAddress(const char16_t* name) {
    return TextKind_ParamAddress(name, m_vPos, m_fAlpha);
}

CGLevelObject* CGTextBoxLevelObject::GetChild(int32_t index) { return ChildSlot_Get(m_pIcon, index); }

bool CGTextBoxLevelObject::AddChild(CGLevelObject* child) {
    // The old icon goes first, so the slot is free for the new one. When the attach is refused the
    // box is therefore left without an icon, already laid out again by RemoveChildAt.
    RemoveChildAt(0);
    if (!ChildSlot_Attach(m_pIcon, this, child)) return false;
    RefreshText();
    return true;
}

void CGTextBoxLevelObject::DetachIcon() { ChildSlot_Detach(m_pIcon); }

void CGTextBoxLevelObject::DropIcon() { ChildSlot_Drop(m_pIcon); }

bool CGTextBoxLevelObject::RemoveChildAt(int32_t index) {
    if (index != 0 || !m_pIcon) return false;
    DetachIcon();
    RefreshText();
    return true;
}

// Null matches an empty slot: without an icon, RemoveChild(null) refreshes the text and answers
// true, while with one it answers false.
bool CGTextBoxLevelObject::RemoveChild(CGLevelObject* child) {
    if (child != m_pIcon.Peek()) return false;
    if (!child) {
        RefreshText();
        return true;
    }
    return RemoveChildAt(0);
}

int32_t CGTextBoxLevelObject::IndexOfChild(CGLevelObject* child) { return ChildSlot_IndexOf(m_pIcon, child); }

CGVector3 CGTextBoxLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

bool CGTextBoxLevelObject::Update(int32_t frameId, float seconds) {
    // When the base answers true, the icon is not updated and the delay does not advance in this
    // frame.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (CGLevelObject* icon = m_pIcon.Peek()) {
        if ((icon->m_nFlags & kIconTimedFlags) || icon->m_fVibroTime > 0.0f || icon->PeekAttached()) {
            icon->Update(frameId, seconds);
        }
    }
    // A negative countdown means idle. With a delay of 0.5 and updates of 0.2 seconds it goes 0.3,
    // 0.1, -0.1, so the third update ends it.
    if (m_fDelayCountdown < 0.0f) return false;
    m_fDelayCountdown -= seconds;
    if (m_fDelayCountdown > 0.0f) return false;
    // Must come before SetFlags: OnFlagsChanged strips the completion bits while the countdown is
    // 0 or above, and it can land on exactly 0, as with 0.5 less 0.5.
    m_fDelayCountdown = -1.0f;
    if (CompletesAfterDelay()) SetFlags(kLevObjCompletionFlags, 0);
    return false;
}

// The body rect is kept around the origin, so a body from -60 to 60 with the box at x 200 gives
// 140 to 260. Without `world` the offset is the box's own position alone.
bool CGTextBoxLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {m_rcBody.left + at.x, m_rcBody.top + at.y, m_rcBody.right + at.x, m_rcBody.bottom + at.y,
           m_rcBody.z + at.z};
    return true;
}

// The delay starts after the base's forced update, so that update does not
// run it down: a delay of 0 ends at the next update.
void CGTextBoxLevelObject::OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) {
    if (CGLevelObject* icon = m_pIcon.Peek()) {
        const uint32_t available = icon->m_nAvailableFlags;
        const uint32_t old = icon->m_nFlags;
        // The icon takes only bits it has available, and is told only of those that really change.
        // With flags 001, available 011 and newly set 110, it ends at 011 and hears of 010.
        icon->m_nFlags = (old | (newlySet & available)) & ~(newlyCleared & available);
        icon->OnFlagsChanged(newlySet & available & ~old, newlyCleared & available & old);
    }
    CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
    if (newlySet & EGLevObjFlags_Visible) m_fDelayCountdown = m_fDelayComplete;
    // A delay of 0 passes this test too, so the bits stay clear until the next update. The flags
    // are written directly, which avoids a nested change notice.
    if (m_fDelayCountdown >= 0.0f) m_nFlags &= ~kLevObjCompletionFlags;
}

void CGTextBoxLevelObject::RefreshText() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    // Without a frame, the font, lines and rects of the last layout stay in place; the id waits in
    // m_strLocID for a later refresh.
    if (!frame) return;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, u"CGTextBoxLevelObject", m_strName.GetText()));
    TextKind_Translate(frame.Peek(), m_strLocID, m_strRefreshed);
    RebuildText(m_strRefreshed.GetText());
}

void CGTextBoxLevelObject::RebuildText(const char16_t* text) { Layout(text); }

void CGTextBoxLevelObject::SetText(const char16_t* text) {
    m_strLocID.Assign(text);
    RefreshText();
}

// The countdown starts at once, whether the box is visible or not, so CapturesMouse answers true
// from here until Update has run it down.
void CGTextBoxLevelObject::SetDelayComplete(float seconds) {
    m_fDelayComplete = Wait_Delay(seconds);
    m_fDelayCountdown = m_fDelayComplete;
}

// The body holds the icon, the gap and the text width within the margins;
// the icon's rect is centred vertically with its left edge at the margin.
void CGTextBoxLevelObject::Layout(const char16_t* text) {
    CGLevelObject* icon = m_pIcon.Peek();
    CGRect iconRect{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Only the size is taken from this first reading, so it does not matter where an earlier
    // layout left the icon.
    if (icon) icon->GetRect(iconRect, false);
    const float iconWidth = iconRect.right - iconRect.left;
    const float iconHeight = iconRect.bottom - iconRect.top;
    const float gap = iconWidth > 0.0f ? m_fIconMargin : 0.0f;
    // The raised width is stored in the field itself, so it is also what a later save writes.
    if (m_fTextWidth < kMinTextWidth) m_fTextWidth = kMinTextWidth;
    // The same text, font and width wrap into the lines the block holds.
    if (!m_Wrapped.Matches(m_pFont.Peek(), m_fTextWidth, text)) {
        m_TextBlock.ClearLines();
        m_TextBlock.SetWidth(m_fTextWidth);
        m_TextBlock.Wrap(m_pFont.Peek(), text);
        m_Wrapped.Remember(m_pFont.Peek(), m_fTextWidth, text);
    }
    const float textHeight = static_cast<float>(m_TextBlock.GetHeight(m_pFont.Peek()));
    const float contentHeight = iconHeight < textHeight ? textHeight : iconHeight;
    // With text width 100, side margins 10, gap 5 and icon width 20, hw is (100 + 20 + 5 + 20) / 2
    // = 72.5. The text rect then runs from -37.5 to 62.5, exactly the text width.
    const float hw = (m_fTextWidth + 2.0f * m_fBorderMarginH + gap + iconWidth) / 2.0f;
    const float hh = (contentHeight + 2.0f * m_fBorderMarginV) / 2.0f;
    m_rcBody = {-hw, -hh, hw, hh, 0.0f};
    m_rcText = {-hw + iconWidth + gap + m_fBorderMarginH, -hh, hw - m_fBorderMarginH, hh, 0.0f};
    if (!icon) return;
    // Moved to 0 first, so that the second reading shows how far the centre of the icon's rect
    // lies from the icon's own origin. Otherwise the offset of the previous layout would be
    // counted in again.
    icon->SetPositionRaw({0.0f, 0.0f, 0.0f});
    icon->GetRect(iconRect, false);
    const float cx = (iconRect.left + iconRect.right) / 2.0f;
    const float cy = (iconRect.top + iconRect.bottom) / 2.0f;
    // Continuing the numbers above, an icon rect of 0 to 20 has cx 10, which gives x = -72.5 + 10
    // + 10 - 10 = -62.5. The icon spans -62.5 to -42.5 and the text starts 5 further right, after
    // the gap.
    icon->SetPositionRaw({-hw + m_fBorderMarginH + iconWidth / 2.0f - cx, -cy, 0.0f});
}

const SEditChoices* CGTextBoxLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGLevelObject::FindFlags(name);
}

void CGTextBoxLevelObject::CleanUpTextBox() {
    DropIcon();
    m_pFont.Release();
    m_fDelayComplete = 0.0f;
    m_fDelayCountdown = -1.0f;
    m_vPos = {};
    m_fAlpha = 1.0f;
    m_fBorderMarginH = 0.0f;
    m_strName.Assign(u"");
    m_strLocID.Assign(u"");
    m_TextBlock.Reset();
    // The block has just been emptied. If the key were kept, the same text, font and width would
    // still match and Layout would skip the wrapping, leaving no lines.
    m_Wrapped.Forget();
}

void CGTextBoxLevelObject::CopyTextBox(CGTextBoxLevelObject& source) {
    m_strName.Assign(source.m_strName);
    m_strName.Append(u"_clone");
    m_vPos = source.m_vPos;
    m_fAlpha = source.m_fAlpha;
    m_fDelayComplete = source.m_fDelayComplete;
    m_pFont.Assign(source.m_pFont.Peek());
    m_strFontName.Assign(source.m_strFontName);
    m_TextBlock.CopyFrom(source.m_TextBlock);
    m_Wrapped.Forget();
    m_strLocID.Assign(source.m_strLocID);
    // The font is shared with the source, but the icon is a duplicate whose reference the slot
    // takes over. It bypasses AddChild, so no layout runs here and the rects are copied below
    // instead.
    if (source.m_pIcon) m_pIcon.Adopt(source.m_pIcon->Duplicate());
    m_fTextWidth = source.m_fTextWidth;
    m_rcBody = source.m_rcBody;
    m_rcText = source.m_rcText;
    m_dwFontColor = source.m_dwFontColor;
    m_dwFontTextParams = source.m_dwFontTextParams;
    m_dwBackColor = source.m_dwBackColor;
    m_dwBorderColor = source.m_dwBorderColor;
    m_fBorderMarginH = source.m_fBorderMarginH;
    m_fBorderMarginV = source.m_fBorderMarginV;
    m_fIconMargin = source.m_fIconMargin;
    m_blFullScreenRect = source.m_blFullScreenRect;
}

void CGTextBoxLevelObject::DrawText(CGERenderer* renderer, float alpha) {
    m_TextBlock.Draw(renderer, m_rcText, m_dwFontTextParams, ColorARGB_ScaleAlpha(m_dwFontColor, alpha),
                     kOutlineColor, kBlockCentred, m_pFont.Peek());
}

void CGTextBoxLevelObject::DrawIcon(CGERenderer* renderer) {
    if (m_pIcon && m_pIcon->IsShown()) m_pIcon->Render(renderer);
}

// One list serves both directions, so its order is the record's layout. The first field that fails
// ends the transfer.
bool CGTextBoxLevelObject::TransferHead(CRecordTransfer& t) {
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Float(m_fAlpha) && t.String(m_strFontName) &&
           t.String(m_strLocID) && t.Float(m_fTextWidth) && t.UInt32(m_dwFontColor) &&
           t.UInt32(m_dwFontTextParams) && t.UInt32(m_dwBackColor) && t.UInt32(m_dwBorderColor) &&
           t.Float(m_fBorderMarginH) && t.Float(m_fBorderMarginV) && t.Float(m_fIconMargin) &&
           t.Bool(m_blFullScreenRect);
}

bool CGTextBoxLevelObject::TransferIconRecord(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                              bool loadResources) {
    bool present = static_cast<bool>(m_pIcon);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pIcon->Save(&t.File());
        // Counts only reads, for as long as the nested read lasts; writing has returned above.
        SIconNestingGuard nesting;
        if (nesting.TooDeep()) {
            GLog_Write(nullptr, u"CGTextBoxLevelObject::Load() ->> icons nested deeper than %d", kMaxIconNesting);
            return false;
        }
        CGLevelObject* icon = CGLevelObject::CreateFromFile(&t.File(), renderer, sound, loadResources);
        if (!icon) {
            GLog_Write(nullptr, u"CGTextBoxLevelObject::Load() ->> the icon of \"%s\" cannot be read",
                       m_strName.GetText());
            return false;
        }
        // The old icon is dropped only once the new one has been read, so a failed read leaves the
        // slot untouched. AddChild holds a reference of its own, hence the Release of the one from
        // the creation.
        DropIcon();
        AddChild(icon);
        icon->Release();
        return true;
    });
}

bool CGTextBoxLevelObject::TransferDelay(CRecordTransfer& t) {
    if (!t.Float(m_fDelayComplete)) return false;
    if (t.IsReading()) m_fDelayComplete = Wait_Delay(m_fDelayComplete);
    return true;
}

bool CGTextBoxLevelObject::DelayUnderWay() const {
    return m_fDelayCountdown >= 0.0f && (m_nFlags & EGLevObjFlags_Visible) != 0;
}

// A reader must have the delay before this call, since the time left is cut to it. With a delay of
// 3, a stored 5 becomes 3 and a stored 2 stays 2; a stored -1 becomes 0 when under way and -1
// otherwise.
bool CGTextBoxLevelObject::TransferCountdown(CRecordTransfer& t, bool underWay) {
    float left = m_fDelayCountdown;
    if (!t.Float(left)) return false;
    if (!t.IsReading()) return true;
    const float limit = m_fDelayComplete > 0.0f ? m_fDelayComplete : 0.0f;
    // Written as a negation so that a NaN from the file also lands in this branch.
    if (!(left >= 0.0f)) {
        m_fDelayCountdown = underWay ? 0.0f : -1.0f;
    } else {
        m_fDelayCountdown = left < limit ? left : limit;
    }
    return true;
}

// When reading, `present` only carries the word back to the caller, who hands it to LoadIconState
// after the state's other words.
bool CGTextBoxLevelObject::TransferIconWord(CRecordTransfer& t, int32_t& present) {
    if (t.IsWriting()) present = m_pIcon ? 1 : 0;
    return t.Int32(present);
}

bool CGTextBoxLevelObject::SaveIconState(CGFile* state, CGFile* second) {
    return !m_pIcon || m_pIcon->SaveState(state, second);
}

// A saved icon replaces the current one; without one the current icon is
// kept as it is (no state of it was written).
bool CGTextBoxLevelObject::LoadIconState(int32_t present, CGFile* state, CGFile* second, CGERenderer* renderer,
                                         CGSndManager* sound, bool loadResources) {
    if (!present) return true;
    SIconNestingGuard nesting;
    if (nesting.TooDeep()) {
        GLog_Write(nullptr, u"CGTextBoxLevelObject::LoadState() ->> icons nested deeper than %d", kMaxIconNesting);
        return false;
    }
    CGLevelObject* icon = CGLevelObject::CreateFromStateFile(state, second, renderer, sound, loadResources);
    if (!icon) {
        GLog_Write(nullptr, u"CGTextBoxLevelObject::LoadState() ->> the icon of \"%s\" cannot be read",
                   m_strName.GetText());
        return false;
    }
    DropIcon();
    AddChild(icon);
    icon->Release();
    return true;
}

}  // namespace KV3
