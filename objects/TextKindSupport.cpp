// Fonts, translations, anchor flags, placement and text rectangles of the
// text kinds.
#include "objects/TextKindSupport.h"

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/TextDrawFlags.h"
#include "scene/CGColorEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
namespace {

// The one-entry table that TextKind_FindAnchorFlags searches by property name.
constexpr SEditChoices kAnchorFlags[] = {EditChoices(kTextAnchorsName, kTextDrawFlagNames, kTextDrawFlagValues)};

}  // namespace

CGImgFontR* TextKind_FindFont(CGLevelFrame* frame, const CGString& name, const char16_t* kind,
                              const char16_t* object) {
    CGImgFontR* font = frame ? frame->GetFont(name.GetText()) : nullptr;
    // An empty name is a text without a font of its own and is passed over silently; only a name
    // that was given and not found is logged.
    if (!font && name.IsNotEmpty()) {
        GLog_Write(nullptr, u"%s::RefreshText() ->> no font \"%s\" for \"%s\"", kind, name.GetText(),
                   object ? object : u"");
    }
    return font;
}

void TextKind_Translate(CGLevelFrame* frame, const CGString& id, CGString& out) {
    const char16_t* text = frame ? frame->TranslateString(id.GetText()) : nullptr;
    // An id without a translation is shown as it stands, so `out` is assigned in either case.
    out.Assign(text ? text : id.GetText());
}

const SEditChoices* TextKind_FindAnchorFlags(const char16_t* name) { return EditChoices_Find(kAnchorFlags, name); }

void TextKind_ApplyColors(CGColorEvent& event, uint32_t& color, uint32_t& grey) {
    using Element = CGColorEvent::Element;
    auto named = [](const CGString& name, const char16_t* wanted) {
        // The text is tested for null before it is compared.
        return name.GetText() && Str_Compare(name.GetText(), wanted) == 0;
    };
    // The elements are applied in their order, so the last one for a colour wins. Elements of
    // other types or names change nothing.
    for (Element* element : event.m_arrColors) {
        const int32_t type = element->m_nPropertyType;
        const bool byName = type == Element::kPropertyName;
        const CGString& name = element->m_strPropertyName;
        if (type == Element::kNormal || (byName && (!name.IsNotEmpty() || named(name, u"Font color")))) {
            color = element->m_dwColor;
        } else if (type == Element::kDisable || (byName && named(name, u"Grey Font color"))) {
            grey = element->m_dwColor;
        }
    }
}

// The address leads to the caller's own variable, so a link that keeps it must not outlive the
// object holding `pos` and `alpha`.
void* TextKind_ParamAddress(const char16_t* name, CGVector3& pos, float& alpha) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_vPos") == 0) return &pos;
    if (Str_Compare(name, u"m_fAlpha") == 0) return &alpha;
    return nullptr;
}

CGMatrix TextKind_Placement(CGLevelObject& object, const CGVector3& pos) {
    CGMatrix place;
    place.SetTranslationV(pos);
    // The scale takes the diagonal and the translation stays in the fourth row, so the text
    // shrinks about its own origin and its position is not scaled. With pos.x 100 and a scale of
    // 0.5, a point at x 10 lands at 10 * 0.5 + 100 = 105.
    place.m[0][0] = object.m_fFadeScale;
    place.m[1][1] = object.m_fFadeScale;
    const CGVector2 shake = object.DrawVibrationOffset();
    // The shake is added to the translation row, so it keeps its full size while the object fades.
    place.m[3][0] += shake.x;
    place.m[3][1] += shake.y;
    return place;
}

void TextKind_BeginDraw(CGERenderer* renderer, const CGMatrix& place) {
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    // The transforms are applied after the multiplication, so that the draws that follow use the
    // new matrix.
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
}

bool TextKind_HitTest(const CGRect& rect, const CGVector3& pos, float x, float y, float* z, float depth) {
    if (x < rect.left + pos.x || x > rect.right + pos.x) return false;
    if (y < rect.top + pos.y || y > rect.bottom + pos.y) return false;
    // z is written on a hit only; after a miss the caller's value stands.
    if (z) *z = depth;
    return true;
}

CGRect TextKind_Moved(const CGRect& rect, const CGVector3& at) {
    return {rect.left + at.x, rect.top + at.y, rect.right + at.x, rect.bottom + at.y, rect.z + at.z};
}

}  // namespace KV3
