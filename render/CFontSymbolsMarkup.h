#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;

// Where one character's glyph lies in a font's atlas and how it moves the
// pen: seven int32, 28 bytes, in file order.
struct CGFontGlyph {
    int32_t atlasX;      // left edge in the atlas, pixels
    int32_t atlasY;      // top edge in the atlas, pixels
    int32_t width;       // glyph width, also its base advance
    int32_t height;      // glyph height
    int32_t yOffset;     // added to the pen's y for this glyph
    int32_t leftExtra;   // added to the pen before the glyph, except for a text's first character
    int32_t rightExtra;  // added to the pen after the glyph, except for a text's last character
};
static_assert(sizeof(CGFontGlyph) == 28, "glyph records are read as a block");

// The glyphs of the codes first..last in order.
struct CGFontGlyphGroup {
    int32_t firstCode;
    int32_t lastCode;
    CGFontGlyph* glyphs;
};

// A font's glyph tables. A UTF-16 unit is drawn with the glyph of the first
// group, in order, whose range holds it; a unit no group covers has no glyph.
//
// Record: int32 group count, then per group int32 first code, int32 last
// code, int32 glyph count and (when the count is not 0) the glyph records in
// one block. The glyph count must be last - first + 1: a group that says
// otherwise is refused, as are counts that do not fit the bytes left.
class CFontSymbolsMarkup : public CRefCounter {
public:
    CFontSymbolsMarkup() : m_arrGroups(8) {}
    ~CFontSymbolsMarkup() override { Clear(); }

    // Deletes every group and frees the array.
    void Clear();
    // False (empty, with a log line) when the file is not open or the record
    // is cut short or malformed.
    bool Read(CGFile* file);

    const CGFontGlyph* FindGlyph(char16_t code) const;
    bool HasGlyph(char16_t code) const { return FindGlyph(code) != nullptr; }
    // width + left extra + right extra of the glyph; 0 without one.
    int32_t GetGlyphWidth(char16_t code) const;
    // The pen advance of the text as drawing moves it (see WalkText); n <= 0
    // means up to the terminator; 0 for a null text.
    int32_t GetTextWidth(const char16_t* text, int32_t n, int32_t letterSpacing) const;

    // Walks the first n units of the text (n <= 0: up to the terminator) as
    // drawing places them: for every unit i that has a glyph, the pen first
    // gains the glyph's left extra unless i is 0, then `place` (glyph, i,
    // pen) is called, then the pen gains width + letter spacing and, unless i
    // is the last position, the right extra. Units without a glyph add
    // nothing but still count as positions. Returns the final pen, clamped to
    // the int32 range.
    template <class Place>
    int32_t WalkText(const char16_t* text, int32_t n, int32_t letterSpacing, Place&& place) const;

    int32_t GetGroupCount() const { return m_arrGroups.GetCount(); }
    const CGFontGlyphGroup* GetGroup(int32_t index) const { return m_arrGroups.GetAt(index); }

private:
    static int32_t TextLength(const char16_t* text, int32_t n);
    static int32_t ClampToInt(int64_t value);
    bool ReadGroups(CGFile* file);

    CGArray<CGFontGlyphGroup*> m_arrGroups;
};

template <class Place>
int32_t CFontSymbolsMarkup::WalkText(const char16_t* text, int32_t n, int32_t letterSpacing, Place&& place) const {
    if (!text) return 0;
    n = TextLength(text, n);
    int64_t pen = 0;  // 64 bits: glyph values come from files
    for (int32_t i = 0; i < n; ++i) {
        const CGFontGlyph* glyph = FindGlyph(text[i]);
        if (!glyph) continue;
        if (i > 0) pen += glyph->leftExtra;
        place(*glyph, i, ClampToInt(pen));
        pen += int64_t{glyph->width} + letterSpacing;
        if (i < n - 1) pen += glyph->rightExtra;
    }
    return ClampToInt(pen);
}

}  // namespace KV3
