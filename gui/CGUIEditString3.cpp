// The edit string: typing, Back Space and Enter, focus, the text and its
// caret, record, copies and properties.
#include "gui/CGUIEditString3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUICtrlHandler3.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Bits of m_dwFontTextParams tested here: the first three move the anchor, the last two choose an
// outline of four or eight offset copies.
constexpr uint32_t kHCenter = 0x1;
constexpr uint32_t kVCenter = 0x2;
constexpr uint32_t kRight = 0x4;
constexpr uint32_t kStroke4 = 0x400;
constexpr uint32_t kStroke8 = 0x800;

// The name has to match the property row's name in GetPropertyRows, since that is how the choices
// and the row refer to the same field.
constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
};

}  // namespace

CGUIEditString3::CGUIEditString3() : CGUIControl3(GUIKind_EditString) {
    m_strID.Assign(u"edit_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
}

CGUIEditString3::~CGUIEditString3() { CGUIEditString3::Clear(); }

void CGUIEditString3::Clear() {
    m_pFont.Release();
    CGUIControl3::Clear();
}

// The local reference adopts what GetFont returns, SetFont takes a reference of its own, and the
// local one goes at the end of the call.
void CGUIEditString3::ReloadFont() {
    CGCountedRef<CGImgFontR> font;
    font.Adopt(GetFont(m_strFontName.GetText()));
    if (font) SetFont(font.Peek());
}

void CGUIEditString3::SetFont(CGImgFontR* font) { m_pFont.Assign(font); }

// Looks the font up again by name. The text already held is not localised again here, so what the
// user typed stays.
void CGUIEditString3::OnStringsChanged() {
    ReloadFont();
    CGUIControl3::OnStringsChanged();
}

bool CGUIEditString3::SetText(const char16_t* key) {
    // The key may be the text itself: localise from a copy.
    const CGString keyCopy(key);
    m_strText.Assign(Localize(keyCopy.GetText()));
    // With a maximum of 32, a string of 40 characters keeps its first 32. A negative maximum
    // counts as 0 and empties the text, so Truncate never gets a negative length.
    if (m_strText.GetLength() > m_nMaxChars) m_strText.Truncate(m_nMaxChars < 0 ? 0 : m_nMaxChars);
    return true;
}

// ---- Keys and focus ----

bool CGUIEditString3::OnChar(char16_t unit, int32_t repeat, uint32_t) {
    // Without a font no glyph can be checked, so the character is dropped, yet it is still
    // reported as handled.
    if (!m_pFont) return true;
    for (int32_t i = 0; i < repeat; ++i) {
        // Tested on each pass because the text grows: with 30 of 32 characters in place, a repeat
        // of 5 appends two and stops.
        if (m_strText.GetLength() >= m_nMaxChars || !m_pFont->HasGlyph(unit)) break;
        m_strText.AppendChar(unit);
    }
    return true;
}

// Back Space is consumed even when the text is already empty; a repeat of 5 on three characters
// removes three. Enter posts its message and then returns false like any other key, so the caller
// sees it as not consumed.
bool CGUIEditString3::OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) {
    if (key == kKeyBack) {
        for (int32_t i = 0; i < repeat && m_strText.GetLength() > 0; ++i) m_strText.RemoveLastChar();
        return true;
    }
    if (key == kKeyEnter) {
        // The post can run code that drops the last other reference to this control, so one is
        // held until it returns.
        CGCountedRef<CGUIControl3> self(this);
        PostMessage(m_strID.GetText(), GUIMsg_KeyReturn, GUISysCmd_None, nullptr, static_cast<int32_t>(keyData));
    }
    return false;
}

void CGUIEditString3::NotifyFocus(bool focused) {
    if (CGUICtrlHandler3* handler = FindHandler()) handler->OnFocusChanged(this, focused);
}

void CGUIEditString3::SetFocus() {
    // Set before the handler is told, so a handler that asks IsFocused during the call gets the
    // new state. KillFocus keeps the same order.
    m_blFocused = true;
    NotifyFocus(true);
}

void CGUIEditString3::KillFocus() {
    m_blFocused = false;
    NotifyFocus(false);
}

// The base class decides whether the click belongs to this control. If it does not, the result
// goes back unchanged and the focus is left alone; if it does, GUIMouse_Caught is added to the
// base's bits.
int32_t CGUIEditString3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (!(result & GUIMouse_Took)) return result;
    result |= GUIMouse_Caught;
    // The parent goes first so that this control's own focus is set last, whatever the parent's
    // SetFocus does to it.
    if (CGUIControl3* parent = PeekParent()) parent->SetFocus();
    SetFocus();
    return result;
}

// ---- Geometry ----

void CGUIEditString3::SetPart(int32_t, CEditParams* object) {
    // Null or an object of another type leaves the text area as it was; the part number plays no
    // role.
    if (auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object)) geometry->GetBounds(m_rcTextArea);
}

bool CGUIEditString3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    // The text area is in the control's own units, so the point is converted before comparing. The
    // edges count as inside: with the default area, a converted x of 128 hits and 128.5 misses.
    // The depth is written on a hit and otherwise left alone.
    const CGVector2 p = PointToContent(x, y);
    const CGRect& a = m_rcTextArea;
    if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

// Works from the text area alone, so it succeeds without a font and does not depend on how long
// the text is.
bool CGUIEditString3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    out = m_rcTextArea;
    out.TransformBounds(transform);
    return true;
}

// ---- Drawing ----

void CGUIEditString3::Anchor(float& x, float& y) const {
    // Later tests override earlier ones, so centring wins over right alignment. In the default
    // area the anchor is (-128, -128) with no placement flag, x becomes 128 with kRight and 0 with
    // kHCenter.
    const CGRect& a = m_rcTextArea;
    x = a.left;
    y = a.top;
    if (m_dwFontTextParams & kRight) x = a.right;
    if (m_dwFontTextParams & kHCenter) x = (a.left + a.right) * 0.5f;
    if (m_dwFontTextParams & kVCenter) y = (a.top + a.bottom) * 0.5f;
}

// Drawing and measuring share this method so that the caret follows the same rules as the text.
// The result is the text width plus a margin of 1, or 3 when outlined: a width of 40 gives 41 or
// 43, and empty text gives 1. The font must be set unless the text is empty; both callers check it
// first.
int32_t CGUIEditString3::DrawTextAndMeasure(CGERenderer* renderer, float x, float y, uint32_t color,
                                            uint32_t stroke) const {
    if (!m_strText.IsNotEmpty()) return 1;
    const uint32_t flags = m_dwFontTextParams;
    const char16_t* text = m_strText.GetText();
    const float z = m_rcTextArea.z;
    int32_t c = 1;
    if (flags & (kStroke4 | kStroke8)) {
        c = 3;
        if (renderer) {
            static constexpr float kCorners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            static constexpr float kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            // The outline is the same text in the stroke colour, shifted by one unit. The diagonal
            // copies serve both stroke flags and kStroke8 adds the four sides. They are drawn
            // before the text itself so that it is painted over them.
            for (const auto& d : kCorners) m_pFont->DrawText(renderer, text, -1, x + d[0], y + d[1], z, stroke, flags);
            if (flags & kStroke8) {
                for (const auto& d : kSides)
                    m_pFont->DrawText(renderer, text, -1, x + d[0], y + d[1], z, stroke, flags);
            }
        }
    }
    const int32_t width = renderer ? m_pFont->DrawText(renderer, text, -1, x, y, z, color, flags)
                                   : m_pFont->GetTextWidth(text, -1);
    return c + width;
}

bool CGUIEditString3::CaretTop(float& x, float& y) const {
    if (!m_pFont || !m_blFocused) return false;
    Anchor(x, y);
    // A null renderer measures without drawing. For a plain text 40 wide c is 41: a left-aligned
    // caret stands 41 right of the anchor, a right-aligned one 1, since the text ends at the
    // anchor, and a centred one 20, as the integer division drops the half.
    int32_t c = DrawTextAndMeasure(nullptr, x, y, 0, 0);
    if (m_dwFontTextParams & kRight) c = 1;
    if (m_dwFontTextParams & kHCenter) c /= 2;
    // With vertical centring the anchor is the middle of the line, so the caret's top lies half a
    // line higher; a line height of 21 raises it by 10.
    if (m_dwFontTextParams & kVCenter) y -= static_cast<float>(m_pFont->GetLineHeight() / 2);
    x += static_cast<float>(c);
    return true;
}

bool CGUIEditString3::Render(CGERenderer* renderer) {
    if (!renderer || !m_pFont) return false;
    CGMatrix local;
    GetLocalTransform(local);
    // The anchor and caret are in the control's own units, so its transform is put on the matrix
    // stack for both and taken off again below.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, alpha);
    float x = 0, y = 0;
    Anchor(x, y);
    DrawTextAndMeasure(renderer, x, y, color, ColorARGB_ScaleAlpha(m_dwFontShadowColor, alpha));
    float cx = 0, cy = 0;
    // Empty text still shows a caret, one or more units from the anchor depending on alignment,
    // because the measured width is then 1.
    if (CaretTop(cx, cy)) {
        renderer->ApplyTransforms();
        const float z = m_rcTextArea.z;
        renderer->DrawLine({cx, cy, z}, {cx, cy + static_cast<float>(m_pFont->GetLineHeight()), z}, color);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Record and copies ----

bool CGUIEditString3::Transfer(CRecordTransfer& t) {
    // Write and Read both pass through here, so the field order cannot differ between them.
    // Changing the order or adding a field changes the record format for both. The chain stops at
    // the first field that fails.
    return t.Version() && t.Rect(m_rcTextArea) && t.String(m_strFontName) && t.UInt32(m_dwFontColor) &&
           t.UInt32(m_dwFontShadowColor) && t.UInt32(m_dwFontTextParams) && t.Int32(m_nMaxChars);
}

bool CGUIEditString3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUIEditString3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t)) return false;
    // The record holds the font's name and not the font, so it can be looked up once the name has
    // been read.
    ReloadFont();
    return true;
}

// Any control supplies the common part, and an edit string the rest as well. The font is shared by
// reference, and the text and focus are copied although the record leaves them out.
void CGUIEditString3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* edit = dynamic_cast<CGUIEditString3*>(other);
    if (!edit) return;
    m_strFontName.Assign(edit->m_strFontName);
    m_pFont.Assign(edit->m_pFont.Peek());
    m_strText.Assign(edit->m_strText);
    m_nMaxChars = edit->m_nMaxChars;
    m_blFocused = edit->m_blFocused;
    m_rcTextArea = edit->m_rcTextArea;
    m_dwFontColor = edit->m_dwFontColor;
    m_dwFontShadowColor = edit->m_dwFontShadowColor;
    m_dwFontTextParams = edit->m_dwFontTextParams;
}

// ---- Properties ----

struct CGUIEditString3::Rows {
    using C = CGUIEditString3;
    static CGString FontName(C& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(C& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        // Render uses m_pFont and not the name, so a new name has no effect until the font is
        // reloaded.
        c.ReloadFont();
    }
    static bool GetFlags(C& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.m_dwFontTextParams));
        return true;
    }
    static bool SetFlags(C& c, const CEditParamValue& value) {
        // GetFlags hands out a plain integer while the row is declared as flags, so both types are
        // accepted back.
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
};

const CPropertyRowTable& CGUIEditString3::GetPropertyRows() {
    using R = TPropertyRows<CGUIEditString3>;
    using C = CGUIEditString3;
    using FontColor = TGUIColorRow<C, &C::m_dwFontColor>;
    using StrokeColor = TGUIColorRow<C, &C::m_dwFontShadowColor>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Edit string properties"),
        R::Field<nEPT_Rect, &C::m_rcTextArea>(u"m_rcTextArea", u"Text Area"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Access<nEPT_Color, FontColor::Get, FontColor::Set>(u"m_dwFontColor", u"Font color"),
        R::Access<nEPT_Color, StrokeColor::Get, StrokeColor::Set>(u"m_dwFontShadowColor", u"Font stroke color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_dwFontTextParams", u"Anchors")),
        R::Field<nEPT_Int, &C::m_nMaxChars>(u"m_nMaxChars", u"Max Chars"),
        R::End(u"__Edit string properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIEditString3, CGUIControl3, kFlagChoices)

}  // namespace KV3
