#pragma once
#include <cstdint>

namespace KV3 {

// What text layout needs to know of a bitmap font. The loaded font file and
// the drawable font both answer it from the same header and glyph tables, so
// a text wrapped for one measures the same in the other.
class IGFontMetrics {
public:
    virtual ~IGFontMetrics() = default;

    virtual int32_t GetLineHeight() const = 0;
    virtual int32_t GetLetterSpacing() const = 0;
    // Sum over the units with a glyph of width + letter spacing, plus the
    // left extra of each but the text's first position and the right extra
    // of each but its last. n <= 0 means up to the terminator; 0 for a null
    // or empty text or a font without glyphs.
    virtual int32_t GetTextWidth(const char16_t* text, int32_t n) const = 0;
    // width + left extra + right extra of the unit's glyph; 0 without one.
    virtual int32_t GetGlyphWidth(char16_t unit) const = 0;
    virtual bool HasGlyph(char16_t unit) const = 0;
};

}  // namespace KV3
