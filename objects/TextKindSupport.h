#pragma once
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {

class CGColorEvent;
class CGERenderer;
class CGImgFontR;
class CGLevelFrame;
class CGLevelObject;
class CGString;
struct CGMatrix;
struct CGRect;
struct CGVector3;

// What every text kind of scene object shares: fonts and translations asked
// of the frame, the table of text-anchor flags and the rows of colour and
// anchor properties.

// The name of the text-anchor property every text kind has.
inline constexpr const char16_t* kTextAnchorsName = u"m_dwFontTextParams";

// The font of the key through the frame's level, with a reference; null
// without frame, level or font. A named font that cannot be had is
// logged with the asking kind and object.
CGImgFontR* TextKind_FindFont(CGLevelFrame* frame, const CGString& name, const char16_t* kind,
                              const char16_t* object);
// The translation of the id through the frame's level; the id itself
// without frame or level.
void TextKind_Translate(CGLevelFrame* frame, const CGString& id, CGString& out);
// The 14 text-anchor flags for kTextAnchorsName; null for other names.
const SEditChoices* TextKind_FindAnchorFlags(const char16_t* name);

// A colour event on a text with a grey look: Normal (or a property named
// "Font color", or none) sets the text colour, Disable (or "Grey Font
// color") the grey one; the event stays unprocessed.
void TextKind_ApplyColors(CGColorEvent& event, uint32_t& color, uint32_t& grey);
// "m_vPos" and "m_fAlpha", the values controller links drive; null for
// other names.
void* TextKind_ParamAddress(const char16_t* name, CGVector3& pos, float& alpha);
// The placement of a text kind's drawing: a translation to `pos` plus the
// object's vibration, scaled in x and y by the object's fade scale.
CGMatrix TextKind_Placement(CGLevelObject& object, const CGVector3& pos);
// Pushes the world matrix and multiplies it by `place`, applies the
// transforms and turns depth tests off; the caller pops the matrix.
void TextKind_BeginDraw(CGERenderer* renderer, const CGMatrix& place);
// Whether the point lies in the text rectangle moved by `pos`, edges in;
// a hit gives `depth` as its z (when asked for).
bool TextKind_HitTest(const CGRect& rect, const CGVector3& pos, float x, float y, float* z, float depth);
// The text rectangle moved by `at` (z too).
CGRect TextKind_Moved(const CGRect& rect, const CGVector3& at);

// A mask is written as an int or as a flag set.
inline bool TextKind_IsMask(const CEditParamValue& value) {
    return value.m_nType == nEPT_Int || value.m_nType == nEPT_Flags;
}

// Rows of Owner over ARGB words and anchor masks.
template <class Owner>
struct TTextKindRows {
    using R = TPropertyRows<Owner>;

    // A colour kept as an ARGB word, exchanged as four floats.
    template <auto Field>
    static bool GetColor(Owner& o, CEditParamValue& value) {
        CGColor color;
        value.SetColor(CGColor::FromARGB(color, o.*Field));
        return true;
    }
    template <auto Field>
    static bool SetColor(Owner& o, const CEditParamValue& value) {
        o.*Field = value.m_Color.ToARGB();
        return true;
    }
    template <auto Field>
    static constexpr SPropertyRow Color(const char16_t* name, const char16_t* caption) {
        return R::template Custom<nEPT_Color, GetColor<Field>, SetColor<Field>>(name, caption);
    }

    // The anchor flags: read as an int, written as an int or a flag set.
    template <auto Field>
    static bool GetMask(Owner& o, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(o.*Field));
        return true;
    }
    template <auto Field>
    static bool SetMask(Owner& o, const CEditParamValue& value) {
        if (!TextKind_IsMask(value)) return false;
        o.*Field = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    template <auto Field>
    static constexpr SPropertyRow Mask(const char16_t* name, const char16_t* caption) {
        return EditRow_AnyTag(
            EditRow_ShownAs(R::template Custom<nEPT_Int, GetMask<Field>, SetMask<Field>>(name, caption), nEPT_Flags));
    }
};

}  // namespace KV3
