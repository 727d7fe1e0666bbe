#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "minigames/freeform/CGGameCashMachineStatic.h"

namespace KV3 {

class CGLevelFrame;
class CGTextStringLevelObject;

// A receiver of the cash machine: it collects dropped pieces until it holds
// its destination amount. An optional text line shows how far it is
// ("7 < 9"), and a counter object of the scene, named by the counter name,
// is kept informed by the puzzle.
//
// Record after the base part: int32 version 2, destination value, margin
// (3 floats), the label byte, the label's present word and, when set, the
// text line's record with its class id (8) first; from version 2 the
// counter name and the use-digits byte. State: int32 1, destination,
// margin, label byte, label present word, counter name, use-digits byte;
// the second stream int32 1; then the text line's own state (class id
// first) on both streams when a label is held.
class CGGameCashMachineReceiverElement : public CGGameCashMachineStatic {
    KV3_PROPERTY_INTERFACE(CGGameCashMachineStatic)

public:
    static constexpr int32_t kVersion = 2;
    // The smallest record: the base part, then version, destination,
    // margin, label byte and label present word.
    static constexpr uint32_t kRecordBytes = CGGameCashMachineStatic::kRecordBytes + 25;
    static constexpr uint32_t kStateBytes = CGGameCashMachineStatic::kStateBytes + 30;

    CGGameCashMachineReceiverElement();
    ~CGGameCashMachineReceiverElement() override;
    static CGGameCashMachineReceiverElement* Make();

    CGGameCashMachineReceiverElement* Clone() override;
    // CopyFrom, then destination and current values, margin, the label and
    // use-digits flags and the counter name; a copy of the source's label
    // replaces the own one.
    void CopyAll(const CGGameCashMachineReceiverElement& other);
    // Clear releases only the label; Render draws the label first, then the
    // receiver's own look over it.
    KV3_CASH_MACHINE_PIECE_SLOTS

    // The label looks its font up again; nothing without a label.
    void RefreshLabelFont() { RecreateLabelFont(); }
    void RecreateLabelFont();
    // Hands the label its text; nothing without a label.
    void UpdateLabel();
    // The text the label shows: the current value, the relation sign " < ",
    // " = " or " > " and the destination, the numbers only with use digits.
    CGString LabelText() const;
    // The bounds of the normal look (all 0 without one) shrunk by the
    // margins: x on the left, y on the right, z at top and bottom.
    CGRect GetInnerRect();
    // The label joins the frame (and lays its text out); false when it
    // refuses. True without a label.
    bool SetLabelFrame(CGLevelFrame* frame);
    // Holds the text line (null allowed), releasing the one it replaces.
    void SetLabel(CGTextStringLevelObject* label);
    CGTextStringLevelObject* PeekLabel() const { return m_pLabel.Peek(); }
    // Stores the flag and drops the label; a new empty one when set.
    void EnableLabel(bool on);

    int32_t m_nFinishValue = 0;
    int32_t m_nCurrentValue = 0;
    CGVector3 m_v3Margin;
    uint8_t m_blLabel = 0;
    int32_t m_nSlotInRow = -1;
    int32_t m_nRow = 0;
    CGString m_strCounterLOID;
    uint8_t m_blUseDigitsInLabel = 1;

private:
    bool TransferLabel(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    bool TransferLabelState(CRecordTransfer* state, CRecordTransfer* second, CGERenderer* renderer, bool createNow);
    void DropLabel();

    CGCountedRef<CGTextStringLevelObject> m_pLabel;
};

}  // namespace KV3
