// The slider: position and shown value, the mouse that drags the knob,
// drawing, record, copies and properties.
#include "gui/CGUIRangeCtrl3.h"

#include <bit>
#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUICaptionRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGUIRangeCtrl3::CGUIRangeCtrl3() : CGUIControl3(GUIKind_RangeCtrl) {
    m_strID.Assign(u"range_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
}

CGUIRangeCtrl3::~CGUIRangeCtrl3() { CGUIRangeCtrl3::Clear(); }

void CGUIRangeCtrl3::Clear() {
    // Set directly, since SetPosition would build the shown text anew from parts that are about to
    // be released.
    m_fPosition = 0.0f;
    m_pSliderGeometry.Release();
    GUIParts_DropCaption(m_pStaticText);
    m_pNormalGeometry.Release();
    m_pOverGeometry.Release();
    m_pFont.Release();
    m_ShownValue.Reset();
    m_strShownValue.Clear();
    CGUIControl3::Clear();
}

// ---- Position and value ----

void CGUIRangeCtrl3::SetPosition(float position) {
    // The position is kept as given, even when there is no font or knob to show its value with.
    // Limiting it to 0 to 1 is left to the caller, as OnLButtonDown does.
    m_fPosition = position;
    CGRect bounds;
    if (!m_pFont || !m_pSliderGeometry || !m_pSliderGeometry->GetBounds(bounds)) return;
    // The number is cut, not rounded: with a maximum of 100, position 0.257 shows 25 and 0.999
    // shows 99, so the maximum appears only at the very end of the track.
    m_strShownValue.Clear();
    // Kept inside int32 (0 for a NaN) however large the product.
    m_strShownValue.AppendInt(Math_TruncToInt(static_cast<float>(m_nMaxRangeShownValue) * m_fPosition));
    // The text gets the knob's width, because it is drawn within the knob's bounds.
    m_ShownValue.SetWidth(bounds.right - bounds.left);
    m_ShownValue.SetText(m_pFont.Peek(), m_strShownValue.GetText());
}

const char16_t* CGUIRangeCtrl3::GetShownValue() const {
    // The laid-out block decides and not the string, because FetchFont resets the block when the
    // font is gone but leaves the string behind.
    return m_ShownValue.GetLineCount() > 0 ? m_strShownValue.GetText() : u"";
}

void CGUIRangeCtrl3::FetchFont() {
    // Adopt takes over the reference that GetFont returns. This does not lay the text out again;
    // Read calls SetPosition afterwards for that.
    m_pFont.Adopt(GetFont(m_strFontName.GetText()));
    if (!m_pFont) m_ShownValue.Reset();
}

bool CGUIRangeCtrl3::SetText(const char16_t* key) {
    // Without a caption there is nothing to set and the call fails; no caption is created here.
    return m_pStaticText && m_pStaticText->SetLocalizedText(key);
}

// Null means that there is no caption at all.
const char16_t* CGUIRangeCtrl3::GetText() { return m_pStaticText ? m_pStaticText->GetText() : nullptr; }

void CGUIRangeCtrl3::OnStringsChanged() {
    // The font is looked up again by its name before the caption and the base class hear of the
    // change.
    FetchFont();
    if (m_pStaticText) m_pStaticText->OnStringsChanged();
    CGUIControl3::OnStringsChanged();
}

void CGUIRangeCtrl3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // The last argument chooses between creating, as here, and releasing, as below. The parts come
    // before the base class here and after it on release.
    GUIParts_Resources(m_pStaticText.Peek(),
                       {m_pSliderGeometry.Peek(), m_pNormalGeometry.Peek(), m_pOverGeometry.Peek()}, renderer, type,
                       true);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIRangeCtrl3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    GUIParts_Resources(m_pStaticText.Peek(),
                       {m_pSliderGeometry.Peek(), m_pNormalGeometry.Peek(), m_pOverGeometry.Peek()}, renderer, type,
                       false);
}

// ---- Mouse ----

void CGUIRangeCtrl3::PostPosition(int32_t msgID) {
    // The message carries the float's bit pattern in its integer flags, so a receiver has to turn
    // the bits back and not convert the number: 0.5 travels as 0x3F000000.
    PostMessage(m_strID.GetText(), msgID, GUISysCmd_None, nullptr, std::bit_cast<int32_t>(m_fPosition));
}

int32_t CGUIRangeCtrl3::OnLButtonDown(float x, float y, uint32_t keys) {
    // Holds the slider until the function returns, even if something called from here drops the
    // last other reference to it.
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    // A press that the base class did not take moves nothing and starts no drag.
    if (!(result & GUIMouse_Took)) {
        MarkNormal();
        return result;
    }
    // The track is in the slider's own space, as HitTest sees it: the point
    // comes in the parent's space and is brought there first.
    const float local = PointToLocal(x, y).x;
    // The share of the track left of the pointer: on a track from 10 to 210, a press at 60 gives
    // 0.25, and one at 250 gives 1.2, which becomes 1.
    float p = (local - m_rcSliderArea.left) / (m_rcSliderArea.right - m_rcSliderArea.left);
    // Written as a negated test so that a NaN, as from 0 / 0 on a track without width, also
    // becomes 0.
    if (!(p >= 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    SetPosition(p);
    // From here on HitTest accepts any point, so the pointer can leave the track without losing
    // the knob.
    m_blDragging = true;
    MarkOver();
    // Posted after SetPosition, so the message carries the new position.
    PostPosition(GUIMsg_RangeCtrlChangePos);
    return result | GUIMouse_Caught;
}

int32_t CGUIRangeCtrl3::OnLButtonUp(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    // The drag flag is still set during this call, so a release away from the track is a hit in
    // HitTest too.
    int32_t result = CGUIControl3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) {
        MarkOver();
        // Reports the position reached by the last press or move; the point of release is not
        // measured again.
        PostPosition(GUIMsg_RangeCtrlChangePosMouseUp);
        result |= GUIMouse_Caught;
    } else {
        MarkNormal();
    }
    // Cleared on both paths, so no release leaves the slider dragging.
    m_blDragging = false;
    return result;
}

// A move with the button held is handled as another press, so clicks and drags share one
// computation, and each such move posts the changed position. A button already held when the
// pointer comes onto the track thus takes the knob along as well.
int32_t CGUIRangeCtrl3::OnMouseMove(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        MarkNormal();
        return result;
    }
    MarkOver();
    // Keys bit 1: the left button is held.
    if ((keys & 1u) || m_blDragging) return OnLButtonDown(x, y, keys);
    return result;
}

void CGUIRangeCtrl3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    if (m_nGUICtrlFlags & GUICtrl_WantUI) MarkNormal();
    // Leaving ends the drag, after which HitTest is bound to the track again.
    m_blDragging = false;
}

// ---- Parts, hits and bounds ----

void CGUIRangeCtrl3::SetPart(int32_t part, CEditParams* object) {
    // An object of another type counts as null. For the normal, over and knob parts that removes
    // the geometry; for the track and the label it changes nothing.
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    switch (part) {
        case kPartNormal: m_pNormalGeometry.Assign(geometry); return;
        case kPartOver: m_pOverGeometry.Assign(geometry); return;
        case kPartKnob: m_pSliderGeometry.Assign(geometry); return;
        case kPartTrack:
            // Only the bounds are taken; the track keeps no geometry of its own.
            if (geometry) geometry->GetBounds(m_rcSliderArea);
            return;
        case kPartLabel: {
            CGRect bounds;
            if (!geometry || !geometry->GetBounds(bounds)) return;
            // The caption is created when there is none yet, and only once usable bounds are
            // known.
            GUIParts_EnsureCaption(m_pStaticText, this)->SetTextArea(bounds);
            return;
        }
        default: return;
    }
}

bool CGUIRangeCtrl3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    // The depth given here is a fixed one for dragging and not the slider's own z. The visibility
    // test above still comes first.
    if (m_blDragging) {
        if (depth) *depth = kDraggingDepth;
        return true;
    }
    // Measured in the same space as the press in OnLButtonDown, so a point that hits the track
    // also gives a fitting position.
    const CGVector2 p = PointToLocal(x, y);
    const CGRect& a = m_rcSliderArea;
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIRangeCtrl3::GetRect(CGRect& out, bool world) {
    out = CGRect{};
    // Tells whether out holds real bounds yet. The first bounds found replace the empty rect;
    // joining them to it would pull in the origin and turn 10 to 20 into 0 to 20.
    bool have = m_pStaticText && m_pStaticText->GetRect(out, false);
    CGMatrix transform;
    GetTransform(transform, world);
    // Neither the knob nor the track adds to the bounds.
    for (CGExpSimpleGeometryR* g : {m_pNormalGeometry.Peek(), m_pOverGeometry.Peek()}) {
        CGRect b;
        if (!g || !g->GetBoundsTransformed(b, transform)) continue;
        if (!have) {
            out = b;
            have = true;
            continue;
        }
        out.left = std::min(out.left, b.left);
        out.top = std::min(out.top, b.top);
        out.right = std::max(out.right, b.right);
        out.bottom = std::max(out.bottom, b.bottom);
    }
    // True even when there is nothing to measure, with out then left empty.
    return true;
}

// ---- Drawing ----

// The knob moves along the track in the slider's own space, where a press
// is measured, so it stays under the pointer at any scale of the slider or
// of the windows it sits in.
void CGUIRangeCtrl3::RenderKnob(CGERenderer* renderer, float alpha) {
    // Needs m_pSliderGeometry to be set, which Render checks before the call.
    const CGRect& a = m_rcSliderArea;
    CGMatrix along;
    // The shift is counted from the middle of the track, where the knob's geometry is expected to
    // sit: position 0.5 moves it by 0. On a track from 10 to 210, position 0.25 gives 10 + 50 -
    // 110 = -50.
    along.SetTranslation(a.left + (a.right - a.left) * m_fPosition - (a.left + a.right) * 0.5f, 0.0f, a.z);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(along);
    // Set before each drawing because CopyFrom lets several sliders share one geometry, each with
    // its own alpha.
    m_pSliderGeometry->SetAlpha(alpha);
    m_pSliderGeometry->Render(renderer);
    CGRect bounds;
    if (m_pFont && m_pSliderGeometry->GetBounds(bounds)) {
        // Nested in the knob's matrix, so the number travels with the knob and the shift is
        // relative to it.
        renderer->PushWorldMatrix();
        CGMatrix shift;
        shift.SetTranslation(m_v2ShownValueShift.x, m_v2ShownValueShift.y, 0.0f);
        renderer->MultiplyWorldMatrix(shift);
        m_ShownValue.Draw(renderer, bounds, 0x43, ColorARGB_ScaleAlpha(m_dwFontColor, alpha), 0xFF000000u, 3,
                          m_pFont.Peek());
        renderer->PopWorldMatrix();
    }
    renderer->PopWorldMatrix();
}

bool CGUIRangeCtrl3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    // Drawn from back to front: caption, background, track outline and last the knob, which has to
    // lie on top.
    if (m_pStaticText) m_pStaticText->Render(renderer);
    CGExpSimpleGeometryR* back = nullptr;
    // Over is tested first and so wins when both states are set. If the chosen state has no
    // geometry, no background is drawn, and the other one does not stand in.
    if (m_nCtrlStateFlags & GUICtrlState_MouseOver) {
        back = m_pOverGeometry.Peek();
    } else if (m_nCtrlStateFlags & GUICtrlState_Normal) {
        back = m_pNormalGeometry.Peek();
    }
    if (back) {
        back->SetAlpha(alpha);
        back->Render(renderer);
    }
    if (m_blShowSliderRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_ScaleAlpha(kTrackColor, alpha), m_rcSliderArea);
    }
    if (m_pSliderGeometry) RenderKnob(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record and copies ----

bool CGUIRangeCtrl3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    // Used by both Write and Read, so the order of the fields here is the record's layout. The
    // position is not part of it.
    if (!(t.Version() && t.Rect(m_rcSliderArea) && GUIParts_Geometry(t, m_pSliderGeometry, renderer) &&
          GUIParts_Geometry(t, m_pNormalGeometry, renderer) && GUIParts_Geometry(t, m_pOverGeometry, renderer) &&
          GUIParts_Caption(t, m_pStaticText, this, renderer, sound))) {
        return false;
    }
    // Records before version 2 lack these fields, which then keep the values they had.
    if (t.From(2) && !(t.String(m_strFontName) && t.Int32(m_nMaxRangeShownValue) && t.Vector2(m_v2ShownValueShift))) {
        return false;
    }
    // Before version 3 there is no colour to read, and that counts as success.
    return !t.From(3) || t.UInt32(m_dwFontColor);
}

bool CGUIRangeCtrl3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // Writing passes no renderer or sound manager; only Read has them to give to the parts.
    return Transfer(t, nullptr, nullptr);
}

bool CGUIRangeCtrl3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, renderer, sound)) return false;
    // The font comes first, because SetPosition lays out the shown value only with a font and a
    // knob at hand. The position itself stays as it was.
    FetchFont();
    SetPosition(m_fPosition);
    return true;
}

void CGUIRangeCtrl3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* slider = dynamic_cast<CGUIRangeCtrl3*>(other);
    if (!slider) return;
    m_rcSliderArea = slider->m_rcSliderArea;
    m_fPosition = slider->m_fPosition;
    // The caption goes through a helper that is given this slider as well, while the three
    // geometries below are simply shared.
    GUIParts_CopyCaption(m_pStaticText, slider->m_pStaticText.Peek(), this);
    m_pSliderGeometry.Assign(slider->m_pSliderGeometry.Peek());
    m_pNormalGeometry.Assign(slider->m_pNormalGeometry.Peek());
    m_pOverGeometry.Assign(slider->m_pOverGeometry.Peek());
    m_strFontName.Assign(slider->m_strFontName);
    m_nMaxRangeShownValue = slider->m_nMaxRangeShownValue;
    m_v2ShownValueShift = slider->m_v2ShownValueShift;
    m_dwFontColor = slider->m_dwFontColor;
    // The font is looked up by the copied name and not taken from the other slider.
    FetchFont();
}

// ---- Properties ----

struct CGUIRangeCtrl3::Rows {
    using C = CGUIRangeCtrl3;
    template <int32_t Part>
    static bool Geometry(C& c, CEditParamValue& value) {
        // Any part other than normal and over gives the knob, so this is meant for those three
        // parts only.
        value.SetObjectRef(Part == kPartNormal ? c.m_pNormalGeometry.Peek()
                           : Part == kPartOver ? c.m_pOverGeometry.Peek()
                                               : c.m_pSliderGeometry.Peek());
        return true;
    }
    template <int32_t Part>
    static bool SetGeometry(C& c, const CEditParamValue& value) {
        CGExpSimpleGeometryR* geometry = nullptr;
        if (!GUIRow_GeometryOf(value, geometry)) return false;
        // Goes through SetPart, so an edit and a part set from code have the same effect.
        c.SetPart(Part, geometry);
        return true;
    }
    static CGString FontName(C& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(C& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        // The new name takes effect at once; a font that is not found clears the shown value.
        c.FetchFont();
    }
};

const CPropertyRowTable& CGUIRangeCtrl3::GetPropertyRows() {
    using R = TPropertyRows<CGUIRangeCtrl3>;
    using C = CGUIRangeCtrl3;
    using K = TGUICaptionRows<C, C, &C::m_pStaticText>;
    using FontColor = TGUIColorRow<C, &C::m_dwFontColor>;
    // Opens the group that the last row of kTail closes, so the two lists only make sense joined.
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"Range properties"),
        R::Field<nEPT_Rect, &C::m_rcSliderArea>(u"m_rcSliderArea", u"Slider Area"),
        R::Field<nEPT_Bool, &C::m_blShowSliderRect>(u"m_blShowSliderRect", u"Show Slider Area"),
    };
    static constexpr SPropertyRow kTail[] = {
        R::Custom<nEPT_Object, Rows::Geometry<kPartNormal>, Rows::SetGeometry<kPartNormal>>(u"m_pNormalGeometry",
                                                                                           u"Normal Geometry"),
        R::Custom<nEPT_Object, Rows::Geometry<kPartOver>, Rows::SetGeometry<kPartOver>>(u"m_pOverGeometry",
                                                                                       u"Over Geometry"),
        R::Custom<nEPT_Object, Rows::Geometry<kPartKnob>, Rows::SetGeometry<kPartKnob>>(u"m_pSliderGeometry",
                                                                                       u"Slider Geometry"),
        R::Field<nEPT_Int, &C::m_nMaxRangeShownValue>(u"m_nMaxRangeShownValue", u"Max Range Value"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font Name"),
        R::Field<nEPT_Vector2, &C::m_v2ShownValueShift>(u"m_v2ShownValueShift", u"Shown Value Shift"),
        R::Access<nEPT_Color, FontColor::Get, FontColor::Set>(u"m_dwFontColor", u"Font Color"),
        R::End(u"__Range properties"),
    };
    // The caption's rows come from a shared template and go between the slider's own. The join is
    // done at compile time, so the table costs nothing to build at run time.
    static constexpr auto kRows = PropertyRows_Join(kHead, K::Caption(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Gives the class of the object behind each object property; names not known here are left to the
// base class.
int32_t CGUIRangeCtrl3::GetPropertyClassID(const char16_t* name) {
    if (Str_IsName(name, u"m_pStaticText")) return CGUIStaticText3::kClassID;
    if (Str_IsName(name, u"m_pNormalGeometry") || Str_IsName(name, u"m_pOverGeometry") ||
        Str_IsName(name, u"m_pSliderGeometry")) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return CGUIControl3::GetPropertyClassID(name);
}

}  // namespace KV3
