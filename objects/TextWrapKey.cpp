/*
 * Compares a text, font and width with those of the last recorded wrap, until Forget drops the
 * record.
 */
#include "objects/TextWrapKey.h"

#include "foundation/StrFunctions.h"
#include "render/CGImgFontR.h"

namespace KV3 {

bool CTextWrapKey::Matches(const CGImgFontR* font, float width, const char16_t* text) const {
    return m_blValid && text && m_pFont.Peek() == font && m_fWidth == width &&
           Str_Compare(m_strText.GetText(), text) == 0;
}

void CTextWrapKey::Remember(CGImgFontR* font, float width, const char16_t* text) {
    m_blValid = text != nullptr;
    m_strText.Assign(text ? text : u"");
    // The reference held here keeps the font alive, so Matches can compare fonts by address.
    m_pFont.Assign(font);
    m_fWidth = width;
}

void CTextWrapKey::Forget() {
    m_blValid = false;
    m_pFont.Release();
}

}  // namespace KV3
