// The target list: mirroring the level's target strings, numbering, fitting
// the rectangle, and the control's life.
#include "gamegui/CGUITargetList3.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/CGMatrix.h"
#include "foundation/StrFunctions.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/ControlEnumSlots.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUISharedTexture.h"
#include "render/CGERTexture.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGTargetString.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

// A difference of exactly kWidthEpsilon still counts as equal, so rounding does not set off new
// wrapping or layout messages.
bool Differs(float a, float b) { return std::fabs(a - b) > CGUITargetList3::kWidthEpsilon; }

}  // namespace

// Resets a used entry before MakeEntry fills it again, so nothing of the former target is left.
void CGTargetEntry::Recycle() {
    m_strID.Clear();
    m_strText.Clear();
    m_strNumbered.Clear();
    m_Block.ClearLines();
    m_Block.SetFirstLine(0);
    // With no wrapped font the entry cannot pass as unchanged in Renumber, so its new text is
    // wrapped.
    m_pWrappedFont.Release();
    SetState(kShown);
    m_nCounter = 0;
    m_blSeen = false;
}

CGUITargetList3::CGUITargetList3() : CGUIControl3(GUIKind_TargetList) {
    m_strID.Assign(u"targetlist_");
    m_nGUICtrlFlags |= GUICtrl_WantTU | GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    // The three message arrays exist from the start. Clear releases them, which is why CopyFrom
    // goes through GUIParts_Ensure before filling them.
    m_pOnChangeCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnRecalcLayoutMsgArray.Adopt(new CGUIMessageArray());
    m_pOnNewTargetMsgArray.Adopt(new CGUIMessageArray());
}

CGUITargetList3::~CGUITargetList3() = default;

void CGUITargetList3::Clear() {
    for (auto* list : {&m_pOnChangeCmdMsgArray, &m_pOnRecalcLayoutMsgArray, &m_pOnNewTargetMsgArray}) {
        // Each array is emptied before its reference is let go; a reference that is already null
        // is passed over, so Clear can run twice.
        if (*list) (*list)->Clear();
        list->Release();
    }
    m_pSource.Release();
    m_pFont.Release();
    m_pBackTexture.Release();
    m_Entries.clear();
    m_Spare.clear();
    CGUIControl3::Clear();
}

void CGUITargetList3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* list = dynamic_cast<CGUITargetList3*>(other);
    // Any control can be the source of the base part, but the fields below are taken just from a
    // control that is a target list by class and kind.
    if (!list || other->GetKind() != GUIKind_TargetList) return;
    // Assigned directly, not through SetTargetSource, so no entries are built here. The next
    // Update that runs its sync creates those that are missing.
    m_pSource.Assign(list->m_pSource.Peek());
    m_pFont.Assign(list->m_pFont.Peek());
    m_rcArea = list->m_rcArea;
    m_strFontName.Assign(list->m_strFontName);
    m_dwFontColor = list->m_dwFontColor;
    m_dwShadowFontColor = list->m_dwShadowFontColor;
    m_dwFontTextParams = list->m_dwFontTextParams;
    m_fFadeInAlphaSpeed = list->m_fFadeInAlphaSpeed;
    m_fFadeOutAlphaSpeed = list->m_fFadeOutAlphaSpeed;
    m_nMaxPriority = list->m_nMaxPriority;
    m_nSysCmdID = list->m_nSysCmdID;
    m_strUserCmdID.Assign(list->m_strUserCmdID);
    // The messages are copied into this list's own arrays, so the two lists do not share one
    // array.
    GUIParts_Ensure(m_pOnChangeCmdMsgArray).CopyFrom(list->m_pOnChangeCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnRecalcLayoutMsgArray).CopyFrom(list->m_pOnRecalcLayoutMsgArray.Peek());
    GUIParts_Ensure(m_pOnNewTargetMsgArray).CopyFrom(list->m_pOnNewTargetMsgArray.Peek());
    m_fMinWidth = list->m_fMinWidth;
    m_fMaxWidth = list->m_fMaxWidth;
    m_fTextWidth = list->m_fTextWidth;
    m_blFillFromBottom = list->m_blFillFromBottom;
    m_nMaxShownTargets = list->m_nMaxShownTargets;
    m_strTexName.Assign(list->m_strTexName);
    m_pBackTexture.Assign(list->m_pBackTexture.Peek());
    m_fTexScaleU = list->m_fTexScaleU;
    m_fTexScaleV = list->m_fTexScaleV;
}

void CGUITargetList3::AttachLevel(CGLevelFrame* frame) {
    if (!frame) return;
    CGCountedRef<CGLevel> level;
    // GetLevel's reference is taken over by the local holder and released at the end. A frame
    // without a level leaves the present source in place.
    level.Adopt(frame->GetLevel());
    if (level) SetTargetSource(level.Peek());
}

void CGUITargetList3::SetTargetSource(CGLevel* level) {
    m_pSource.Assign(level);
    // A null level drops the source but keeps the entries; Update then stops before touching them.
    if (level) RebuildEntries();
}

// The result carries a reference of its own, which the caller has to release.
CGLevel* CGUITargetList3::GetTargetSource() {
    CGLevel* level = m_pSource.Peek();
    if (level) level->AddRef();
    return level;
}

void CGUITargetList3::SetFont(CGImgFontR* font) { m_pFont.Assign(font); }

// An index out of range gives null. The pointer is borrowed: the entry may move to the spare list
// and be reused for another target.
CGTargetEntry* CGUITargetList3::PeekEntry(int32_t index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return m_Entries[static_cast<size_t>(index)].get();
}

// ---- Entries ----

std::unique_ptr<CGTargetEntry> CGUITargetList3::MakeEntry(const CGTargetString& target) {
    std::unique_ptr<CGTargetEntry> entry;
    if (m_Spare.empty()) {
        entry = std::make_unique<CGTargetEntry>();
    } else {
        // Spare entries are reset when they are taken out, not when they are dropped, so entries
        // in m_Spare still hold their old content.
        entry = std::move(m_Spare.back());
        m_Spare.pop_back();
        entry->Recycle();
    }
    entry->m_strID.Assign(target.m_strID);
    entry->m_strText.Assign(target.m_strText);
    entry->m_nCounter = target.m_nOrderCounter;
    return entry;
}

// The entry is moved to the spare list for reuse and its empty slot erased. Later entries shift
// down by one, so callers that drop in a loop go from the back.
void CGUITargetList3::DropEntry(size_t index) {
    m_Spare.push_back(std::move(m_Entries[index]));
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CGUITargetList3::RebuildEntries() {
    while (!m_Entries.empty()) DropEntry(m_Entries.size() - 1);
    CGLevel* level = m_pSource.Peek();
    // Entries follow the level's order, and no fade-in is started here, unlike in SyncEntries.
    // Without a level the loop does not run and the list stays empty.
    for (int32_t i = 0; level && i < level->GetTargetStringCount(); ++i) {
        CGCountedRef<CGTargetString> target;
        target.Adopt(level->GetTargetString(i));
        if (target) m_Entries.push_back(MakeEntry(*target.Peek()));
    }
    Renumber();
}

// The first match in list order wins. The pointer is borrowed from m_Entries, which stays the
// owner.
CGTargetEntry* CGUITargetList3::FindEntry(const char16_t* id) {
    for (const auto& entry : m_Entries) {
        // An entry without id compares equal to every id.
        if (!entry->m_strID.IsNotEmpty() || Str_Compare(entry->m_strID.GetText(), id) == 0) return entry.get();
    }
    return nullptr;
}

// Brings the entries in line with the level's targets by mark and sweep: found or new entries are
// marked as seen, and those left unmarked start to fade out.
void CGUITargetList3::SyncEntries() {
    CGLevel* level = m_pSource.Peek();
    if (!level) return;
    // Entries already fading out start as seen, so the last loop does not set their state again on
    // every update.
    for (const auto& entry : m_Entries) entry->m_blSeen = entry->m_nState == CGTargetEntry::kFadingOut;
    int32_t created = 0;
    // Walking backwards while inserting at the front keeps the level's order: for new targets A
    // and B, B goes in first and A then in front of it. New targets stand before the older ones.
    for (int32_t i = level->GetTargetStringCount() - 1; i >= 0; --i) {
        CGCountedRef<CGTargetString> target;
        target.Adopt(level->GetTargetString(i));
        if (!target) continue;
        // An entry that is fading out is found too. It goes on fading, and a target that is still
        // in the level gets a fresh entry after the old one is dropped.
        if (CGTargetEntry* entry = FindEntry(target->m_strID.GetText())) {
            entry->m_blSeen = true;
            entry->m_nCounter = target->m_nOrderCounter;
            continue;
        }
        auto entry = MakeEntry(*target.Peek());
        entry->m_blSeen = true;
        entry->SetState(CGTargetEntry::kFadingIn);
        m_Entries.insert(m_Entries.begin(), std::move(entry));
        ++created;
    }
    for (const auto& entry : m_Entries) {
        if (!entry->m_blSeen) entry->SetState(CGTargetEntry::kFadingOut);
    }
    // When entries only start to leave, nothing is renumbered yet; Update does that after they are
    // gone and the signature has changed.
    if (created == 0) return;
    GUIMessageArray_PostAll(m_pOnNewTargetMsgArray.Peek(), this);
    Renumber();
}

void CGUITargetList3::StepFades(float seconds, uint32_t& signature) {
    // Runs from the back, so dropping entry i does not shift those still to be visited.
    for (int32_t i = GetEntryCount() - 1; i >= 0; --i) {
        CGTargetEntry& entry = *m_Entries[static_cast<size_t>(i)];
        // The hash is added before a possible drop, so an entry that vanishes in this pass still
        // counts and the change shows at the next update. Being a sum, the signature does not
        // depend on the order of the entries.
        signature += entry.m_strID.GetHash();
        if (entry.m_nState == CGTargetEntry::kFadingIn) {
            // Speeds are alpha per second: a speed of 2 over 0.25 seconds adds 0.5, so 0.6 becomes
            // 1.1 and the entry counts as shown.
            entry.m_fAlpha += m_fFadeInAlphaSpeed * seconds;
            if (entry.m_fAlpha < 1.0f) continue;
            entry.SetState(CGTargetEntry::kShown);
            CGCountedRef<CGTargetString> target;
            // The level is told that its target is now shown. The target may have gone in the
            // meantime, hence the test. m_pSource is not null here because Update has checked it.
            target.Adopt(m_pSource->FindTargetString(entry.m_strID.GetText()));
            if (target) target->SetState(CGTargetString::kStateShown);
        } else if (entry.m_nState == CGTargetEntry::kFadingOut) {
            entry.m_fAlpha -= m_fFadeOutAlphaSpeed * seconds;
            if (entry.m_fAlpha <= 0.0f) DropEntry(static_cast<size_t>(i));
        }
    }
}

void CGUITargetList3::Update(float seconds) {
    CGUIControl3::Update(seconds);
    // While the list is hidden or has no source, neither the sync nor the fades run, so a fade
    // stands still and goes on later.
    if (!IsVisible() || !m_pSource) return;
    SyncEntries();
    // Counted after the sync but before the fades, so an entry dropped in this pass is still
    // included.
    const int32_t count = GetEntryCount();
    uint32_t signature = 0;
    StepFades(seconds, signature);
    if (static_cast<int32_t>(signature) == m_dwHashCode) return;
    m_dwHashCode = static_cast<int32_t>(signature);
    if (count > 0) {
        Renumber();
        PostOnChange();
    }
    // Runs with no entries left as well: the width then falls to the minimum and the height to 0.
    if (!m_blFixedRect && Differs(m_fMaxWidth, m_fMinWidth)) FitArea();
}

void CGUITargetList3::PostOnChange() {
    PostMessage(m_strID.GetText(), GUIMsg_Command, m_nSysCmdID, m_strUserCmdID.GetText(), 0);
    GUIMessageArray_PostAll(m_pOnChangeCmdMsgArray.Peek(), this);
}

// ---- Numbering and fitting ----

int32_t CGUITargetList3::RowsOf(const CGTargetEntry& entry) const {
    // Whole lines by integer division: a block 36 high with lines of 12 gives 3. Without a font,
    // or with a line height of 0, the result is 0 instead of a division by zero.
    const int32_t line = m_pFont ? m_pFont->GetLineHeight() : 0;
    return line > 0 ? entry.m_Block.GetHeight(m_pFont.Peek()) / line : 0;
}

void CGUITargetList3::Renumber() {
    if (!m_pFont) return;
    int32_t number = 1;
    for (const auto& entry : m_Entries) {
        // One member string serves as the work buffer for every entry, so it is cleared each time.
        // The number is the position in the list, as in "2) text", and fading entries are counted
        // too.
        m_strNumbering.Clear();
        m_strNumbering.AppendInt(number++);
        m_strNumbering.Append(u") ");
        m_strNumbering.Append(entry->m_strText.GetText());
        // An entry whose numbered text, width and font are unchanged keeps
        // its lines: wrapping them again would give the same ones.
        const bool same = entry->m_pWrappedFont.Peek() == m_pFont.Peek() &&
                          entry->m_Block.GetWidth() == m_fTextWidth &&
                          entry->m_strNumbered.GetLength() == m_strNumbering.GetLength() &&
                          entry->m_strNumbered.CompareText(m_strNumbering.GetText()) == 0;
        if (same) continue;
        // Must be stored before WrapEntry, which wraps m_strNumbered.
        entry->m_strNumbered.Assign(m_strNumbering);
        WrapEntry(*entry);
    }
    if (!m_blFixedRect) FitArea();
}

// Needs a font, which the callers check. The font is noted afterwards so Renumber can tell whether
// the lines still fit it.
void CGUITargetList3::WrapEntry(CGTargetEntry& entry) {
    entry.m_Block.SetWidth(m_fTextWidth);
    entry.m_Block.SetText(m_pFont.Peek(), entry.m_strNumbered.GetText());
    entry.m_pWrappedFont.Assign(m_pFont.Peek());
}

void CGUITargetList3::SetTextWidth(float width) {
    // If the minimum and maximum width are practically equal, the width is fixed and is left
    // alone.
    if (!m_pFont || m_blFixedRect || !Differs(m_fMaxWidth, m_fMinWidth)) return;
    // Limits of 100 and 300 turn 420 into 300 and 60 into 100. The minimum is applied last, so it
    // wins if the limits cross.
    if (width > m_fMaxWidth) width = m_fMaxWidth;
    if (width < m_fMinWidth) width = m_fMinWidth;
    // Wrapping every entry again is spared when the width stays the same within the epsilon.
    if (!Differs(width, m_fTextWidth)) return;
    m_fTextWidth = width;
    for (const auto& entry : m_Entries) WrapEntry(*entry);
}

void CGUITargetList3::FitArea() {
    if (!m_pFont || !m_pSource) return;
    int32_t widest = 0;
    for (const auto& entry : m_Entries) {
        if (!PassesPriority(*entry)) continue;
        // Measured on the numbered text, not on its wrapped lines, so the width can grow again
        // after it was narrow.
        widest = std::max(widest, m_pFont->GetTextWidth(entry->m_strNumbered.GetText(), -1));
    }
    // Must come before the rows are counted, because a new width changes how the entries wrap and
    // so their height.
    SetTextWidth(static_cast<float>(widest));
    int32_t rows = 0;
    float total = 0.0f;
    for (const auto& entry : m_Entries) {
        if (!PassesPriority(*entry)) continue;
        rows += RowsOf(*entry);
        // With a maximum of 5 and entries of 2, 2 and 3 rows, the sum runs 2, 4, 7, and the first
        // two give the height. The sum keeps growing, so later entries with rows stay out too. A
        // maximum of 0 or less sets no limit.
        if (m_nMaxStringCount <= 0 || rows <= m_nMaxStringCount) {
            total += static_cast<float>(entry->m_Block.GetHeight(m_pFont.Peek()));
        }
    }
    const CGRect before = m_rcArea;
    const float centreX = (m_rcArea.left + m_rcArea.right) * 0.5f;
    const float centreY = (m_rcArea.top + m_rcArea.bottom) * 0.5f;
    // The area grows and shrinks around its old centre: a centre at 200 and a width of 120 give
    // 140 to 260. The depth z is kept.
    m_rcArea = {centreX - m_fTextWidth * 0.5f, centreY - total * 0.5f, centreX + m_fTextWidth * 0.5f,
                centreY + total * 0.5f, before.z};
    if (Differs(before.left, m_rcArea.left) || Differs(before.top, m_rcArea.top) ||
        Differs(before.right, m_rcArea.right) || Differs(before.bottom, m_rcArea.bottom) ||
        Differs(before.z, m_rcArea.z)) {
        GUIMessageArray_PostAll(m_pOnRecalcLayoutMsgArray.Peek(), this);
    }
}

void CGUITargetList3::RefreshFont() {
    CGImgFontR* font = GetFont(m_strFontName.GetText());
    // If no font is found under the name, the one in use stays.
    if (font) m_pFont.Adopt(font);
    FitArea();
}

void CGUITargetList3::OnStringsChanged() {
    CGLevel* level = m_pSource.Peek();
    // Without a level the index starts at -1, so the loop is skipped and just the steps below run.
    for (int32_t i = level ? level->GetTargetStringCount() - 1 : -1; i >= 0; --i) {
        CGCountedRef<CGTargetString> target;
        target.Adopt(level->GetTargetString(i));
        if (!target) continue;
        CGTargetEntry* entry = FindEntry(target->m_strID.GetText());
        if (!entry) continue;
        // The entry keeps its state and alpha, so a change of strings does not start a fade. Its
        // new text makes Renumber wrap it again.
        entry->m_strID.Assign(target->m_strID);
        entry->m_strText.Assign(target->m_strText);
        entry->m_nCounter = target->m_nOrderCounter;
    }
    Renumber();
    RefreshFont();
    CGUIControl3::OnStringsChanged();
}

// ---- Resources, data block, geometry of the control ----

void CGUITargetList3::LoadBackTexture() {
    // The old texture is let go first, so it does not linger if the name no longer leads to one.
    m_pBackTexture.Release();
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    GUITexture_LoadShared(manager ? manager->PeekRenderer() : nullptr, m_strTexName, m_pBackTexture, m_fTexScaleU,
                          m_fTexScaleV);
}

void CGUITargetList3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    LoadBackTexture();
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUITargetList3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    // Just the texture goes; its name stays, so OnCreateResources can load it again.
    m_pBackTexture.Release();
    CGUIControl3::OnReleaseResources(renderer, type);
}

// m_dwHashCode is the sum of id hashes that Update compares. Restored from a block, it lets a list
// with the same ids pass without a change message.
KV3_SIGNATURE_BLOCK_DEFINITIONS(CGUITargetList3, CGUIControl3, GUIBlock_TargetList, m_dwHashCode)

KV3_AREA_RECT_DEFINITIONS(CGUITargetList3, m_rcArea)

}  // namespace KV3
