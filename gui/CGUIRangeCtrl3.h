#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "render/CGTextBlock.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGUIStaticText3;

// Kind 11: a horizontal slider. A background geometry for the Normal and
// the MouseOver state, a knob geometry moved along the track, the value
// (the most shown value times the position, truncated) written on the knob
// and an optional label. A press or a drag sets the position from 0 to 1
// and posts message 7 on every change, the release message 8, each with
// the position's float bits in the flags. While dragging the slider is hit
// everywhere, above everything else, so the release always reaches it. The
// pointer is brought into the slider's own space (its position and content
// offset taken off, as the hit test does) before it is measured against the
// track, so the knob goes where the pointer is.
//
// Record after the common one: int32 version 3, the track (five floats),
// the knob, normal and over geometries and the label, each an int32
// present flag and its record; from 2 the font name, the most shown value
// and the value's shift (two floats); from 3 the value's colour. The
// position is not stored.
class CGUIRangeCtrl3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x70B;
    static constexpr int32_t kOwnVersion = 3;
    // SetPart's parts.
    static constexpr int32_t kPartNormal = 1;
    static constexpr int32_t kPartOver = 2;
    static constexpr int32_t kPartTrack = 6;
    static constexpr int32_t kPartKnob = 8;
    static constexpr int32_t kPartLabel = 9;
    static constexpr uint32_t kTrackColor = 0xFFFF8040u;
    static constexpr float kDraggingDepth = -1e38f;

    CGUIRangeCtrl3();
    ~CGUIRangeCtrl3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIRangeCtrl3)

    // ---- the slider's own operations ----
    // Stores the position as given and lays out the shown value when a font
    // and a knob are held.
    void SetPosition(float position);
    float GetPosition() const { return m_fPosition; }
    bool IsDragging() const { return m_blDragging; }
    // The shown value's text ("" while none is laid out).
    const char16_t* GetShownValue() const;
    void FetchFont();
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    CGUIStaticText3* PeekStaticText() const { return m_pStaticText.Peek(); }
    CGExpSimpleGeometryR* PeekKnob() const { return m_pSliderGeometry.Peek(); }

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool SetText(const char16_t* key) override;
    const char16_t* GetText() override;
    KV3_CONTROL_RESOURCE_SLOTS
    void OnStringsChanged() override;
    KV3_CONTROL_CLICK_SLOTS
    void Deactivate() override { OnMouseLeave(0); }
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGRect m_rcSliderArea;
    bool m_blShowSliderRect = false;
    CGString m_strFontName;
    int32_t m_nMaxRangeShownValue = 10;
    CGVector2 m_v2ShownValueShift;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    void MarkOver() { ModifyStateFlags(GUICtrlState_MouseOver, 0); }
    void MarkNormal() { ModifyStateFlags(GUICtrlState_Normal, GUICtrlState_MouseOver); }
    void PostPosition(int32_t msgID);
    void RenderKnob(CGERenderer* renderer, float alpha);

    float m_fPosition = 0.0f;
    CGCountedRef<CGUIStaticText3> m_pStaticText;
    CGCountedRef<CGExpSimpleGeometryR> m_pSliderGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pNormalGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
    bool m_blDragging = false;
    CGCountedRef<CGImgFontR> m_pFont;
    CGString m_strShownValue;
    CGTextBlock m_ShownValue;
};

}  // namespace KV3
