// The string list: rows, selection, keys and clicks, drawing, record and
// copies.
#include "gui/CGUIStrList3.h"

#include <algorithm>

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGUIStrList3::CGUIStrList3() : CGUIListBase3(GUIKind_StrList, 5) {
    // The flag is added to those the base constructor set, not put in their place.
    m_strID.Assign(u"strlist_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
}

// The qualified name states what a virtual call in a destructor does anyway: this class's Clear
// runs, not that of a derived class.
CGUIStrList3::~CGUIStrList3() { CGUIStrList3::Clear(); }

void CGUIStrList3::Clear() {
    ClearListParts();
    m_Rows.clear();
    m_RowValues.clear();
    CGUIControl3::Clear();
}

// ---- Rows ----

const char16_t* CGUIStrList3::GetRowText(int32_t index) const {
    // GetSelectedString relies on this test: the selection may be -1 after ResetSelection, or come
    // from a record before the rows are filled, and both give null instead of a bad access.
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return m_Rows[static_cast<size_t>(index)].GetText();
}

void CGUIStrList3::RemoveAllStrings() {
    // The texts and their values are parallel arrays, so they are emptied together.
    m_Rows.clear();
    m_RowValues.clear();
    m_nSelection = 0;
    m_nMouseOverRow = -1;
}

bool CGUIStrList3::AddString(const char16_t* text, int32_t value) {
    // With a maximum of 0 or less there is never room, so each call answers false.
    if (!text || !HasRoom()) return false;
    m_Rows.emplace_back(text);
    // Must follow each text added: Render reads the value at the row's index without checking that
    // it exists.
    m_RowValues.push_back(value);
    return true;
}

void CGUIStrList3::SetSelection(int32_t index) {
    const int32_t last = GetRowCount() - 1;
    // An empty list is handled apart because std::clamp needs its low bound not above its high
    // one, and last would be -1. With five rows, index 9 selects row 4 and index -3 selects row 0.
    m_nSelection = last < 0 ? 0 : std::clamp(index, 0, last);
    m_nMouseOverRow = m_nSelection;
}

const char16_t* CGUIStrList3::GetSelectedString() const { return GetRowText(m_nSelection); }

bool CGUIStrList3::SelectString(const char16_t* text) {
    if (!text) return false;
    // Without a match the selection and the mouse-over row stay as they were.
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        if (Str_Compare(m_Rows[static_cast<size_t>(i)].GetText(), text) != 0) continue;
        m_nSelection = m_nMouseOverRow = i;
        return true;
    }
    return false;
}

// Taken in double: the counts and margins come from data.
int32_t CGUIStrList3::GetRowHeight() const {
    const double line = m_pFont ? m_pFont->GetLineHeight() : 0;
    // With a line of 16, three outlines and a margin of 4 the height is 16 + 6 + 2 + 4 = 28. A
    // negative margin can bring it to 0 or below, which RowAt tests for.
    return Math_TruncToInt(line + 2.0 * m_nBorderLinesCount + 2.0 + m_nStringMarginV);
}

void CGUIStrList3::Refill() {
    // Emptying first gives AddString its full room, so the loop adds exactly the maximum. The
    // value 0 leaves the rows enabled.
    RemoveAllStrings();
    if (!m_strTestString.IsNotEmpty()) return;
    for (int32_t i = 0; i < m_nMaxStrCount; ++i) AddString(m_strTestString.GetText(), 0);
}

// ---- Input ----

bool CGUIStrList3::OnKeyDown(uint32_t key, int32_t, uint32_t) {
    if (key == kKeyUp) {
        // Up and Down stop at the ends and still report the key as handled. From -1 either key
        // goes to row 0 if there are rows; in an empty list Down gives -1, which names no row. The
        // mouse-over row is not moved.
        m_nSelection = m_nSelection > 0 ? m_nSelection - 1 : 0;
        return true;
    }
    if (key == kKeyDown) {
        const int32_t last = GetRowCount() - 1;
        m_nSelection = m_nSelection < last ? m_nSelection + 1 : last;
        return true;
    }
    return false;
}

int32_t CGUIStrList3::RowAt(float x, float y) const {
    const int32_t rowH = GetRowHeight();
    // Keeps the division below from a zero or negative height.
    if (rowH <= 0) return -1;
    const CGVector2 p = PointToLocal(x, y);
    // The integer part: a point just above the top still counts as row 0.
    const float row = (p.y - m_rcListArea.top) / static_cast<float>(rowH);
    // Written as a negated comparison so that a NaN is refused too. With top 10, a row height of
    // 28 and a local y of 70, the quotient is about 2.14 and the answer is row 2, provided there
    // are at least three rows.
    if (!(row > -1.0f) || row >= static_cast<float>(GetRowCount())) return -1;
    return static_cast<int32_t>(row);
}

int32_t CGUIStrList3::OnLButtonDown(float x, float y, uint32_t keys) {
    // Holds a reference for the whole call, since members are still used after the base handler,
    // which may lead to the control being released.
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    // The base decides whether the press belongs to this control; RowAt itself looks only at the
    // height of the point, not at its x.
    if (!(result & GUIMouse_Took) || !m_pFont || m_Rows.empty()) return result;
    const int32_t row = RowAt(x, y);
    if (row < 0) return result;
    m_nSelection = m_nMouseOverRow = row;
    if (m_nFlags & kOnClickCmd) {
        // A copy, so the text passed on does not depend on m_Rows staying unchanged during the
        // call.
        const CGString text(GetRowText(row));
        PostMessage(m_strID.GetText(), GUIMsg_Command, GUISysCmd_UserCommand, text.GetText(), row);
    }
    return result;
}

int32_t CGUIStrList3::OnMouseMove(float x, float y, uint32_t keys) {
    // Cleared before the base call, so a move that is not taken, or a list without a font, ends
    // with no row marked.
    m_nMouseOverRow = -1;
    const int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if ((result & GUIMouse_Took) && m_pFont) m_nMouseOverRow = RowAt(x, y);
    return result;
}

void CGUIStrList3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    m_nMouseOverRow = -1;
}

// ---- Geometry ----

void CGUIStrList3::SetPart(int32_t, CEditParams* object) {
    // An object of another type, or null, fails the cast and leaves the area unchanged.
    if (auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object)) geometry->GetBounds(m_rcListArea);
}

// ---- Drawing ----

void CGUIStrList3::DrawSelectionFrame(CGERenderer* renderer, const CGRect& row, float alpha) const {
    const uint32_t c0 = ColorARGB_ScaleAlpha(m_dwSelBorderColors_0, alpha);
    const uint32_t c1 = ColorARGB_ScaleAlpha(m_dwSelBorderColors_1, alpha);
    const uint32_t c2 = ColorARGB_ScaleAlpha(m_dwSelBorderColors_2, alpha);
    // Outline counts other than 1 to 3 draw no frame, yet GetRowHeight still reserves room for
    // them: a count of 5 adds 10 units to each row.
    switch (m_nBorderLinesCount) {
        case 1:
            renderer->DrawRectFrame(c0, row);
            return;
        case 2:
            renderer->DrawRectFrameOutlined(row, c0, c1);
            return;
        case 3:
            renderer->DrawRectTripleFrame(row, c2, c0, c1);
            return;
        default:
            return;
    }
}

void CGUIStrList3::DrawRow(CGERenderer* renderer, int32_t index, float y, uint32_t color) const {
    const char16_t* text = m_Rows[static_cast<size_t>(index)].GetText();
    const bool numbered = (m_nFlags & kShowNumbers) != 0;
    const CGString prefix = numbered ? GUIList_NumberPrefix(index) : CGString();
    // Leaves room for the frame: with three outlines the text starts 16 units right of the area's
    // edge.
    float x = m_rcListArea.left + 4.0f * static_cast<float>(m_nBorderLinesCount) + 4.0f;
    if (m_nFlags & kHCenter) {
        const float cx = (m_rcListArea.left + m_rcListArea.right) * 0.5f;
        x = cx - static_cast<float>(m_pFont->GetTextWidth(text, -1) / 2);
        // Number and text are centred as one piece. With the centre at 100, a text 60 wide and a
        // number 12 wide, x becomes 100 - 30 - 6 = 64; the text then follows at 76 and ends at
        // 136.
        if (numbered) x -= static_cast<float>(m_pFont->GetTextWidth(prefix.GetText(), -1) / 2);
    }
    const float z = m_rcListArea.z;
    if (numbered) {
        // The result of DrawText is used as the advance, so the text begins where the number ends.
        x += static_cast<float>(
            m_pFont->DrawText(renderer, prefix.GetText(), -1, x, y, z, color, m_dwFontTextParams));
    }
    m_pFont->DrawText(renderer, text, -1, x, y, z, color, m_dwFontTextParams);
}

bool CGUIStrList3::Render(CGERenderer* renderer) {
    // Tested before BeginListDraw, so leaving here needs no PopWorldMatrix. Any exit added further
    // down has to pop the matrix first.
    if (!renderer || !m_pFont) return false;
    BeginListDraw(renderer);
    const float alpha = GetEffectiveAlpha();
    const uint32_t normal = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    const uint32_t selected = ColorARGB_ScaleAlpha(m_dwSelStringColor, alpha);
    const uint32_t over = ColorARGB_ScaleAlpha(m_dwMouseOverStringColor, alpha);
    const uint32_t disabled = ColorARGB_ScaleAlpha(m_dwDisableStringColor, alpha);
    const int32_t line = m_pFont->GetLineHeight();
    const int32_t rowH = GetRowHeight();
    // Centres the line in its row: a row of 28 and a line of 16 give an offset of 6.
    const float dy = static_cast<float>(rowH - line) * 0.5f;
    float y = m_rcListArea.top;
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        uint32_t color = normal;
        // The order sets the priority: disabled before selected before mouse-over. A disabled row
        // therefore gets neither the selected colour nor a frame, even while it is the selection.
        if (m_RowValues[static_cast<size_t>(i)] & kRowDisabled) {
            color = disabled;
        } else if (i == m_nSelection) {
            color = selected;
            DrawSelectionFrame(renderer, {m_rcListArea.left, y, m_rcListArea.right, y + static_cast<float>(rowH),
                                          m_rcListArea.z},
                               alpha);
        } else if (i == m_nMouseOverRow) {
            color = over;
        }
        DrawRow(renderer, i, y + dy, color);
        y += static_cast<float>(rowH);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record ----

bool CGUIStrList3::Transfer(CRecordTransfer& t) {
    // One routine serves both directions, so the order of these calls is the record's layout and
    // must not change. New fields belong at the end under a higher version. A failure stops at
    // once and leaves the fields already read in place.
    if (!(TransferListHead(t) && t.Int32(m_nSelection) && t.Int32(m_nMaxStrCount) && t.Int32(m_nBorderLinesCount) &&
          t.UInt32(m_dwSelBorderColors_0) && t.UInt32(m_dwSelBorderColors_1) && t.UInt32(m_dwSelBorderColors_2))) {
        return false;
    }
    // For an older record the test is false and the fields keep the values they had before the
    // read.
    if (t.From(2) && !(t.UInt32(m_dwSelStringColor) && t.UInt32(m_dwSelStringShadowColor) && t.UInt32(m_nFlags))) {
        return false;
    }
    if (t.From(3) && !(t.UInt32(m_dwMouseOverStringColor) && t.Int32(m_nStringMarginV))) return false;
    if (t.From(4) && !(t.UInt32(m_dwDisableStringColor) && t.UInt32(m_dwDisableStringShadowColor))) return false;
    return true;
}

bool CGUIStrList3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIStrList3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // Has to follow Transfer, which brings in the font name.
    ReloadFont();
    return true;
}

// ---- Copies ----

void CGUIStrList3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* list = dynamic_cast<CGUIStrList3*>(other);
    // Another kind of control passes on only what the common copy takes.
    if (!list) return;
    CopyListParts(*list);
    // The rows, their values and the selection are not assigned here; just the look is.
    m_nBorderLinesCount = list->m_nBorderLinesCount;
    m_dwSelBorderColors_0 = list->m_dwSelBorderColors_0;
    m_dwSelBorderColors_1 = list->m_dwSelBorderColors_1;
    m_dwSelBorderColors_2 = list->m_dwSelBorderColors_2;
    m_dwSelStringColor = list->m_dwSelStringColor;
    m_dwSelStringShadowColor = list->m_dwSelStringShadowColor;
    m_dwDisableStringColor = list->m_dwDisableStringColor;
    m_dwDisableStringShadowColor = list->m_dwDisableStringShadowColor;
    m_dwMouseOverStringColor = list->m_dwMouseOverStringColor;
}

}  // namespace KV3
