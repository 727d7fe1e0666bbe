#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGString.h"
#include "gui/CGUIListBase3.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

// Kind 13: one-line rows drawn one under the other in the list area, each
// as high as a font line plus the selection frame and a margin. One row is
// selected (its colour inside a frame of one to three outlines), the row
// under the mouse takes the mouse-over colour and rows whose value has bit
// 0 the disabled colour. Rows may be numbered ("1. ") and centred. Up and
// Down and a click move the selection; with "OnClick Cmd" a click posts a
// Command carrying the row's text and index. Screens fill the rows at run
// time: the record keeps only the look and the selection.
//
// Record after the common one: int32 version 4, font name, list area (five
// floats), font, stroke and text-flag words, the selection, the most rows,
// the outline count, three outline colours; from 2 the selected and its
// stroke colour and the option flags; from 3 the mouse-over colour and the
// row margin; from 4 the disabled and its stroke colour.
class CGUIStrList3 : public CGUIListBase3 {
    KV3_PROPERTY_INTERFACE(CGUIListBase3)

public:
    static constexpr int32_t kClassID = 0x70d;
    static constexpr int32_t kOwnVersion = 4;
    static constexpr uint32_t kKeyUp = 0x26;
    static constexpr uint32_t kKeyDown = 0x28;
    // m_nFlags, besides kShowNumbers.
    static constexpr uint32_t kHCenter = 0x2;
    static constexpr uint32_t kOnClickCmd = 0x8;
    // A row value with this bit draws the row as disabled.
    static constexpr int32_t kRowDisabled = 0x1;

    CGUIStrList3();
    ~CGUIStrList3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIStrList3)
    KV3_CONTROL_FLAG_SLOTS

    // ---- the rows ----
    bool HasRoom() const { return static_cast<int32_t>(m_Rows.size()) < m_nMaxStrCount; }
    int32_t GetRowCount() const { return static_cast<int32_t>(m_Rows.size()); }
    const char16_t* GetRowText(int32_t index) const;
    // Selection 0 and no mouse-over row afterwards.
    void RemoveAllStrings();
    // Appends a copy of the text with its value; false for a null text or a
    // full list.
    bool AddString(const char16_t* text, int32_t value);
    // The index clamped to the rows (0 for none) selects and marks the row.
    void SetSelection(int32_t index);
    void ResetSelection() { m_nSelection = m_nMouseOverRow = -1; }
    int32_t GetSelection() const { return m_nSelection; }
    int32_t GetMouseOverRow() const { return m_nMouseOverRow; }
    // Null while the selection names no row.
    const char16_t* GetSelectedString() const;
    // The first row equal to the text becomes the selection.
    bool SelectString(const char16_t* text);
    // A row's height: a line, the frame's outlines on both sides, 2 and the
    // margin.
    int32_t GetRowHeight() const;
    // The test string m_nMaxStrCount times (nothing without a test string).
    void Refill();

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool Render(CGERenderer* renderer) override;
    bool OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) override;
    KV3_CONTROL_PRESS_SLOTS
    bool CanTakeFocus() override { return true; }
    // The geometry's bounds become the list area.
    void SetPart(int32_t part, CEditParams* object) override;
    void CopyFrom(CGUIControl3* other) override;

    int32_t m_nBorderLinesCount = 3;
    uint32_t m_dwSelBorderColors_0 = 0xFFFFFFFFu;
    uint32_t m_dwSelBorderColors_1 = 0xFF808080u;
    uint32_t m_dwSelBorderColors_2 = 0xFF404040u;
    uint32_t m_dwSelStringColor = 0xFFFFFFFFu;
    uint32_t m_dwSelStringShadowColor = 0xFF000000u;
    uint32_t m_dwDisableStringColor = 0xFFFFFFFFu;
    uint32_t m_dwDisableStringShadowColor = 0xFF000000u;
    uint32_t m_dwMouseOverStringColor = 0xFFFFFFFFu;

private:
    struct Rows;
    struct RowColors;

    bool Transfer(CRecordTransfer& t);
    // The row under a point of the parent's frame; -1 outside the rows or
    // with a row height of 0 or less.
    int32_t RowAt(float x, float y) const;
    void DrawSelectionFrame(CGERenderer* renderer, const CGRect& row, float alpha) const;
    void DrawRow(CGERenderer* renderer, int32_t index, float y, uint32_t color) const;

    std::vector<CGString> m_Rows;
    std::vector<int32_t> m_RowValues;
    int32_t m_nSelection = 0;
    int32_t m_nMouseOverRow = -1;
};

}  // namespace KV3
