#pragma once
#include <cstdint>
#include <string>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "gamegui/CGNameHashCache.h"
#include "gamegui/CGUIBaseInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/ControlEnumSlots.h"

namespace KV3 {

class IGLVCAPI;
class CGLevelObject;
struct CGInvPlaceQuery;

// Kind 20: the list of things to find in a hidden-object scene. The entries
// are text-line objects of the attached frame (in its "ISpy container", the
// first shown container object of category "Text Items", when there is
// one); every visible update measures them, lays them out in columns inside
// m_rcArea and posts OnChange (and OnEmpty) when the content signature (the
// sum of the CRC-32 hashes of each entry's name followed by its counter)
// changed. The list does not take over the frame's drawing or input.
//
// Record part after the base inventory's: int32 version 3, the area (five
// floats), the text width, the reserved int32; from 2 the OnChange list;
// from 3 the scroll time. Data block type 5 keeps the signature.
class CGUIISpyList3 : public CGUIBaseInventory3 {
    KV3_PROPERTY_INTERFACE(CGUIBaseInventory3)

public:
    static constexpr int32_t kClassID = 0x714;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr int32_t kTextItems = 1;
    static constexpr int32_t kContainerClass = 5;
    // The cell is widened by this on the left and on the right.
    static constexpr float kCellPadding = 5.0f;
    static constexpr float kPlaceHalfSize = 10.0f;

    CGUIISpyList3();
    ~CGUIISpyList3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIISpyList3)

    // ---- layout ----
    // Measures, places and compares the signature (nothing without frame).
    void Layout();
    void ResetView();
    // Posts the OnChange list; a repeat from one of its own messages is
    // refused with a log line.
    void PostOnChange();
    // Moves the view by whole columns until the object's entry shows.
    void ScrollToObject(CGLevelObject* object);
    void AnswerPlaceQuery(CGInvPlaceQuery& query);
    // Whether the object is an entry by category and class.
    static bool IsEntry(CGLevelObject* object);
    int32_t GetColumnCount() const { return m_nColumnCount; }
    float GetColumnPitch() const { return m_fColumnPitch; }
    int32_t GetEntryCount() const { return m_nEntryCount; }
    const CGRect& GetCell() const { return m_rcCell; }
    const CGVector3& GetViewCentre() const { return m_vViewCentre; }
    int32_t GetSignature() const { return m_nSignature; }

    // ---- IGCmdListener ----
    void OnCmd(int32_t command, void* data) override;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool Realign() override;
    void RecalcRect() override { Layout(); }
    KV3_CONTROL_BLOCK_SLOTS
    bool Render(CGERenderer* renderer) override;
    void Update(float seconds) override;
    KV3_CONTROL_BUTTON_SLOTS
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGRect m_rcArea;
    float m_fTextWidth = 0.0f;
    float m_fScrollTime = 1.0f;
    int32_t m_nReserved = 0;
    CGCountedRef<CGUIMessageArray> m_pOnChangeCmdMsgArray;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t);
    // The first shown container of text items among the frame's own
    // objects, with a reference, or null.
    CGLevelObject* FindContainer();
    // The container (counted) or else the attached frame: whose objects are
    // the entries.
    IGLVCAPI* EntrySource(CGCountedRef<CGLevelObject>& container);
    void MeasureCell(IGLVCAPI* source);
    void CalcColumns();
    uint32_t PlaceEntries(IGLVCAPI* source);
    // The shift from list space to the area: area centre minus view centre.
    CGVector2 ContentShift() const;

    CGCountedRef<CGLevelFrame> m_pShownFrame;
    CGVector3 m_vViewCentre;
    float m_fColumnPitch = 0.0f;
    CGRect m_rcCell;
    int32_t m_nEntryCount = 0;
    int32_t m_nColumnCount = 0;
    int32_t m_nSignature = 0;
    CGNameHashCache m_EntryHashes;
    std::u16string m_strScratch;
};

}  // namespace KV3
