#pragma once

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGImgFontR;

// What a text kind's block was last wrapped from: the text, the font and
// the width. Wrapping is a pure function of the three, so a refresh that
// brings the same ones keeps the block's lines instead of making them anew.
class CTextWrapKey {
public:
    // Whether the block was wrapped from exactly these.
    bool Matches(const CGImgFontR* font, float width, const char16_t* text) const;
    // Records a wrap; a null text leaves no record.
    void Remember(CGImgFontR* font, float width, const char16_t* text);
    // The block no longer holds what was recorded.
    void Forget();

private:
    bool m_blValid = false;
    CGString m_strText;
    CGCountedRef<CGImgFontR> m_pFont;
    float m_fWidth = 0.0f;
};

}  // namespace KV3
