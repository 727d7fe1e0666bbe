/*
 * Shows a list of localised texts as one wrapped block in a text area, in a single font and
 * colour. Localize is the centre: it fetches the font, takes the wrap width from the area and
 * wraps the text of each key into m_TextBlock, and drawing only uses that stored result. Whatever
 * changes the keys, the font name or the area therefore has to be followed by Localize before it
 * shows. The remaining code connects the layer to the property editor, to its record and to hit
 * tests.
 */
#include "movie/CGTextMovieLayer.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "render/TextDrawFlags.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

const SEditChoices kTextFlagChoices = EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues);

// Tests for null before the comparison. The result points to a constant of this file, so callers
// need not release it.
const SEditChoices* FindFlags(const char16_t* name) {
    return name && Str_Compare(name, kTextFlagChoices.property) == 0 ? &kTextFlagChoices : nullptr;
}

constexpr uint32_t kTextMovieLayerFrameColor = 0xffffffffu;
constexpr uint32_t kTextMovieLayerStrokeColor = 0xff000000u;

}  // namespace

// Viewport space is the default here, and Detach returns to it.
CGTextMovieLayer::CGTextMovieLayer() : CGVisualMovieLayer(MovieLayer_Text) { m_blViewportSpace = true; }

CGTextMovieLayer::~CGTextMovieLayer() = default;

// Accessors for the editor rows. Setting the font name, the area or the flags runs Localize at
// once; the colour does not need it, being applied only when drawing.
struct CGTextMovieLayer::Rows {
    static bool Keys(CGTextMovieLayer& layer, CEditParamValue& value) {
        value.m_nType = nEPT_StringList;
        // Hands out the list itself, not a copy, so edits to the keys pass through no setter here.
        // The Apply loc table command is there to wrap the texts after such edits.
        value.m_pStringList = &layer.m_arrStrIDList;
        return true;
    }
    static CGString FontName(CGTextMovieLayer& layer) { return CGString(layer.m_strFontName); }
    static void SetFontName(CGTextMovieLayer& layer, const CGString& name) {
        layer.m_strFontName.Assign(name);
        layer.Localize();
    }
    static CGRect TextArea(CGTextMovieLayer& layer) { return layer.m_rcTextArea; }
    static void SetTextArea(CGTextMovieLayer& layer, const CGRect& area) {
        layer.m_rcTextArea = area;
        layer.Localize();
    }
    static CGColor FontColor(CGTextMovieLayer& layer) {
        CGColor color;
        CGColor::FromARGB(color, layer.m_dwFontColor);
        return color;
    }
    static void SetFontColor(CGTextMovieLayer& layer, const CGColor& color) { layer.m_dwFontColor = color.ToARGB(); }
    static bool TextParams(CGTextMovieLayer& layer, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(layer.m_dwFontTextParams));
        return true;
    }
    static bool SetTextParams(CGTextMovieLayer& layer, const CEditParamValue& value) {
        // Accepts a plain integer as well as a flags value and refuses other types without
        // changing the layer.
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        layer.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        layer.Localize();
        return true;
    }
};

// The name m_dwFontTextParams has to match the one in kTextFlagChoices, or the flag methods would
// no longer find the choices for that row.
const CPropertyRowTable& CGTextMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGTextMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Text Movie Layer"),
        R::Field<nEPT_Vector3, &CGTextMovieLayer::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGTextMovieLayer::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &CGTextMovieLayer::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &CGTextMovieLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Custom<nEPT_StringList, Rows::Keys>(u"m_arrStrIDList", u"StrID List"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Access<nEPT_Rect, Rows::TextArea, Rows::SetTextArea>(u"m_rcTextArea", u"Text area rect"),
        R::Access<nEPT_Color, Rows::FontColor, Rows::SetFontColor>(u"m_dwFontColor", u"Font color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::TextParams, Rows::SetTextParams>(u"m_dwFontTextParams",
                                                                                     u"Text anchors")),
        R::Field<nEPT_Bool, &CGTextMovieLayer::m_blDrawRect>(u"m_blDrawRect", u"Draw rect"),
        R::Command<&CGTextMovieLayer::ApplyLocTable>(u"m_blApplyLocTable", u"Apply loc table"),
        R::End(u"__Text Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Makes the file's flag choices available to other layers that have a property of the same name,
// such as the subtitles layer.
const SEditChoices* CGTextMovieLayer::FindTextFlags(const char16_t* name) { return FindFlags(name); }

int32_t CGTextMovieLayer::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->count : CGVisualMovieLayer::GetFlagCount(name);
}

const char16_t* const* CGTextMovieLayer::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->names : CGVisualMovieLayer::GetFlagNames(name);
}

const int32_t* CGTextMovieLayer::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->values : CGVisualMovieLayer::GetFlagValues(name);
}

// Backs the editor command and reports success whether or not a font was found.
bool CGTextMovieLayer::ApplyLocTable() {
    Localize();
    return true;
}

CEditParams* CGTextMovieLayer::Clone() {
    auto* copy = new CGTextMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->CopyVisualFrom(*this);
    copy->m_strFontName.Assign(m_strFontName);
    copy->m_rcTextArea = m_rcTextArea;
    copy->m_dwFontColor = m_dwFontColor;
    copy->m_dwFontTextParams = m_dwFontTextParams;
    copy->m_blDrawRect = m_blDrawRect;
    // Both layers hold the same font object, each with its own reference.
    copy->m_pFont.Assign(m_pFont.Peek());
    return copy;
}

// The list holds pointers and owns an entry once Push has taken it. When Push fails the entry
// still belongs to this method and has to be destroyed here.
void CGTextMovieLayer::AddKey(const char16_t* key) {
    auto* entry = new CGString(key);
    if (!m_arrStrIDList.Push(entry)) CGString::Destroy(entry);
}

// GetFont returns a reference that already counts for the caller, so it is adopted, not assigned;
// assigning would add a second one. If no font is found the layer is left without one, and
// DrawText then skips the text.
void CGTextMovieLayer::ReloadFont() {
    m_pFont.Release();
    m_pFont.Adopt(GetFont(m_strFontName.GetText()));
}

// The font and the width have to be in place before the first Wrap, since both decide where lines
// break. The block is cleared once before the loop so that the texts of all keys collect in it, in
// list order. Null keys are passed over.
void CGTextMovieLayer::Localize() {
    ReloadFont();
    m_TextBlock.ClearLines();
    m_TextBlock.SetWidth(m_rcTextArea.right - m_rcTextArea.left);
    for (int32_t i = 0; i < m_arrStrIDList.GetCount(); ++i) {
        const CGString* key = m_arrStrIDList.GetAt(i);
        if (key) m_TextBlock.Wrap(m_pFont.Peek(), LocalizeText(key->GetText()));
    }
}

// Expects the caller to have set up the matrices. The frame is drawn even without a font, which
// keeps the area visible while the font name is still wrong. The alpha scales the colour's own
// alpha and is not stored.
void CGTextMovieLayer::DrawText(CGERenderer* renderer, float alpha) {
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
    if (m_blDrawRect) renderer->DrawRectFrame(kTextMovieLayerFrameColor, m_rcTextArea);
    if (!m_pFont) return;
    m_TextBlock.Draw(renderer, m_rcTextArea, m_dwFontTextParams, ColorARGB_ScaleAlpha(m_dwFontColor, alpha),
                     kTextMovieLayerStrokeColor, kBlockFlags, m_pFont.Peek());
}

// Returns false when there is no renderer or the layer is too faint, before BeginDraw, so that the
// matrix pop below always has its counterpart.
bool CGTextMovieLayer::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    if (alpha < kMinAlpha) return false;
    BeginDraw(renderer);
    DrawText(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

// Pairs BeginDrawInRect with EndDrawInRect; otherwise the steps are those of Render.
bool CGTextMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    if (alpha < kMinAlpha) return false;
    BeginDrawInRect(renderer, target);
    DrawText(renderer, alpha);
    EndDrawInRect(renderer);
    return true;
}

void CGTextMovieLayer::ClearContent() {
    m_arrStrIDList.Clear();
    m_TextBlock.Reset();
    m_pFont.Release();
}

// Puts the visual values, host alpha, frame switch and viewport space back to defaults and empties
// the content before the base class detaches. The area, the colour and the font name keep their
// values.
void CGTextMovieLayer::Detach() {
    ResetVisual();
    m_fHostAlpha = 1.0f;
    m_blDrawRect = false;
    m_blViewportSpace = true;
    ClearContent();
    CGVisualMovieLayer::Detach();
}

// Reads or writes the fields in one fixed order and stops at the first failure. The version has to
// be transferred first: the viewport flag is present only in records of exactly version 2, and
// with other versions m_blViewportSpace keeps its present value.
bool CGTextMovieLayer::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    int32_t count = m_arrStrIDList.GetCount();
    bool ok = own.Version() && TransferVisual(own) && own.Rect(m_rcTextArea) && own.String(m_strFontName) &&
              own.UInt32(m_dwFontColor) && own.UInt32(m_dwFontTextParams) && own.Bool(m_blDrawRect) &&
              (own.GetVersion() != 2 || own.Bool(m_blViewportSpace));
    // Keys are written from the list and appended on reading.
    ok = ok && own.List(count, 4, [&](int32_t i) {
        if (own.IsWriting()) return own.String(*m_arrStrIDList.GetAt(i));
        CGString key;
        if (!own.String(key)) return false;
        // Reading adds to the keys already in the list and does not clear them first.
        AddKey(key.GetText());
        return true;
    });
    return t.Check(ok);
}

// Goes to CGMovieLayer directly because the visual block is part of this layer's own record,
// through TransferVisual.
bool CGTextMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t);
}

// Only restores the fields and keys; the font and the wrapped lines come with the next Localize.
bool CGTextMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t);
}

// Tests against the bounds of the area after the local matrix, so for a rotated layer the upright
// box around it counts, corners included. The depth is optional and written only on a hit: an area
// z of 2 and a position z of 3 give 5.
bool CGTextMovieLayer::HitTest(float x, float y, float* depth) {
    CGMatrix local;
    GetLocalMatrix(local);
    CGRect area = m_rcTextArea;
    area.TransformBounds(local);
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) return false;
    if (depth) *depth = m_rcTextArea.z + m_vPos.z;
    return true;
}

// Gives the area as stored, without the local matrix that HitTest applies.
bool CGTextMovieLayer::GetBoundRect(CGRect& out) {
    out = m_rcTextArea;
    return true;
}

}  // namespace KV3
