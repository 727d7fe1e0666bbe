#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/EditArraySlots.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGUIPS3;

// Kind 8: particle effects inside a rect of a window. Its templates
// (CGUIPS3) are cloned into running systems placed at their fractions of
// the rect; running systems that finish drop out unless their template is
// immortal. "Reset" addressed to it (or to nobody) starts everything anew;
// a command for another ID is refused at once. A hidden rect freezes.
//
// Record after the common one: int32 version 2, the rect (five floats),
// int32 template count and the templates' records; from 2 a byte "init on
// read". A count beyond the bytes left or a template that cannot be read
// fails the record.
class CGUIPSRect3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x708;
    static constexpr int32_t kOwnVersion = 2;

    CGUIPSRect3();
    ~CGUIPSRect3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIPSRect3)

    // Restarts the running system at the index (nothing outside the list).
    virtual void ResetSystem(int32_t index) { m_Running.Reset(index); }
    // Restarts every running system in place.
    virtual void ResetSystems() { m_Running.ResetAll(); }
    // Replaces the running systems by fresh clones of the templates.
    void InitSystems();

    // Appends a template (counted).
    void AddTemplate(CGUIPS3* entry);
    int32_t GetTemplateCount() const { return m_arrPS.GetCount(); }
    CGUIPS3* PeekTemplate(int32_t index) const;
    const CGPSEntryArray& GetRunning() const { return m_Running; }
    // The running systems for controls that add and move named ones.
    CGPSEntryArray& Running() { return m_Running; }

    // ---- array property "m_arrPS" ----
    KV3_EDIT_ARRAY_SLOTS

    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_FRAME_SLOTS
    // The geometry's bounds become the rect; the part is not looked at.
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    // Shares the other rect's templates; running systems are not copied.
    void CopyFrom(CGUIControl3* other) override;

    CGRect m_rcArea;
    bool m_blNeedInit = true;

private:
    struct Rows;
    CGPSEntryArray m_Running;
    CGRefArray<CGUIPS3> m_arrPS;
};

}  // namespace KV3
