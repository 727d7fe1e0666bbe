#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGERTexture;

// Kind 27: a fraction shown as a partly filled bar, a textured quad cut
// from an image and growing in one of six directions, with an optional
// outline. DoFill and Reset fill and empty it. It takes no mouse input of
// its own.
//
// Record after the common one: int32 version 1 (every field read whatever
// the version), texture name, bar rect (five floats), fill mode, fill and
// border colours, the border byte, the fill range (two floats), the image
// rect in texels (four int32). The shown fraction is not stored.
class CGUIProgressBar3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x71E;
    static constexpr int32_t kOwnVersion = 1;
    enum EFillMode : int32_t {
        kLeftToRight = 0,
        kRightToLeft = 1,
        kTopToBottom = 2,
        kBottomToTop = 3,
        kCenterToLR = 4,
        kCenterToTB = 5,
    };

    CGUIProgressBar3();
    ~CGUIProgressBar3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIProgressBar3)
    KV3_CONTROL_ENUM_SLOTS

    // ---- the bar's own operations ----
    // The value raised to the range's min, then lowered to its max.
    void SetPercent(float percent);
    // Loads the texture with the manager's renderer (nothing without one)
    // and computes the texture rect.
    void LoadTexture();
    // The image rect in texels over the texture's surface size; all 0
    // without a texture.
    void RecalcTexUV();
    CGERTexture* PeekTexture() const { return m_pTexture.Peek(); }
    // The quad the fill draws and its texture rect (left, top, right,
    // bottom); false for a mode that draws no fill.
    bool FillQuad(CGRect& quad, float uv[4]) const;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_RESOURCE_SLOTS
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGString m_strTexFilename;
    float m_rcTexUV[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CGRect m_rcBarRect{-128.0f, -4.0f, 128.0f, 4.0f, 0.0f};
    int32_t m_rcTexCoordInPixels[4] = {0, 0, 0, 0};
    int32_t m_nFillMode = kLeftToRight;
    float m_fCurFillPercent = 0.0f;
    CGVector2 m_vFillPercentRange{0.0f, 1.0f};
    uint32_t m_dwBorderColor = 0xFFFFFFFFu;
    uint32_t m_dwColor = 0xFFFFFFFFu;
    bool m_blShowBorder = true;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t);
    void TakeTexture(CGERenderer* renderer);

    CGCountedRef<CGERTexture> m_pTexture;
};

}  // namespace KV3
