#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGERTexture;
class CGUIMessageArray;

// Kind 29: a picture from an image file stretched over a rect; a press and
// a release on it, without leaving in between, post its message list, as
// do the commands <On> and <Off>. Screens swap the picture at run time.
//
// Record after the common one: int32 version 2, the image rect (five
// floats), the file name, from version 2 the int32 present flag of the
// message list and its record.
class CGUIFileImage3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x720;
    static constexpr int32_t kOwnVersion = 2;

    CGUIFileImage3();
    ~CGUIFileImage3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIFileImage3)

    // ---- the picture's own operations ----
    // Posts the message list; the flags are not used.
    void OnCommand(int32_t flags);
    // Stores the name and loads it; whether a picture is held.
    bool SetImageFile(const char16_t* name);
    bool HasImage() const { return m_pTexture.Peek() != nullptr; }
    // Loads the file with the manager's renderer; nothing changes without
    // a manager or a renderer.
    void LoadImage();
    CGERTexture* PeekTexture() const { return m_pTexture.Peek(); }
    CGUIMessageArray* PeekCommandList() const { return m_pOnCmdMsgArray.Peek(); }
    bool IsPressed() const { return m_blPressed; }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_RESOURCE_SLOTS
    KV3_CONTROL_CLICK_SLOTS
    void Deactivate() override { OnMouseLeave(0); }
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGString m_strTexFilename;
    float m_fTexScaleU = 1.0f;
    float m_fTexScaleV = 1.0f;
    CGRect m_rcImgRect;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t);
    // Normal, with WantUI and not Disabled.
    void ToNormal();

    CGCountedRef<CGERTexture> m_pTexture;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    bool m_blPressed = false;
    bool m_blPosting = false;
};

}  // namespace KV3
