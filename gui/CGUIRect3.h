#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

// Kind 21: a coloured rectangle, outlined or filled, for frames,
// backgrounds and dimming panels. It takes no input of its own but is hit
// inside its area even when it does not draw.
//
// Record after the common one: int32 version 2, the colour, the area (five
// floats), the fill byte, from version 2 the draw byte (a version-1 record
// draws).
class CGUIRect3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    // The class id the level and movie controls answer too.
    static constexpr int32_t kClassID = 0x705;
    static constexpr int32_t kOwnVersion = 2;

    CGUIRect3();

    KV3_CONTROL_KIND_SLOTS(CGUIRect3)

    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    bool Render(CGERenderer* renderer) override;
    // The geometry's bounds become the area.
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    uint32_t m_dwColor = 0xFFFFFFFFu;
    CGRect m_rcArea;
    bool m_blDrawEnable = true;
    bool m_blFillRect = false;

private:
    bool Transfer(CRecordTransfer& t);
};

}  // namespace KV3
