#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "render/CFontSymbolsMarkup.h"
#include "render/CGImg32.h"
#include "render/IGFontMetrics.h"

namespace KV3 {

class CGFile;

// The four int32 at the start of a font file.
struct CGFontHeader {
    int32_t lineHeight = 0;     // pixels
    int32_t offset1 = 0;        // pixels, used by the drawing flag 0x10
    int32_t offset2 = 0;        // pixels, used by the drawing flag 0x20
    int32_t letterSpacing = 0;  // pixels added to every glyph's advance

    bool operator==(const CGFontHeader&) const = default;
};

// A loaded bitmap-font file: its header, glyph tables and atlas image. The
// drawable font is built from one: it shares the markup and the atlas
// (counted) and copies the header and the name.
//
// File layout, each line one read call:
//   header: line height, offset 1, offset 2, letter spacing   16 bytes
//   markup present: int32                                       4
//   when present: the glyph-table record (CFontSymbolsMarkup)
//   atlas present: int32                                        4
//   when present: the image record (CGImg32)
class CGImgFont : public CRefCounter, public IGFontMetrics {
public:
    CGImgFont() = default;
    ~CGImgFont() override = default;

    // Zero header, empty name, no markup, no atlas.
    void Clear();
    // False (cleared) when the file is not open or any part of the record is
    // missing or malformed; a part that fails fails the whole font.
    bool Read(CGFile* file);
    // Opens the name through the search folders, else its disguised name,
    // and reads it; on success the file name is the name passed. A name that
    // is absolute or leaves its folder is refused (false, logged).
    bool Load(const char16_t* fileName);

    const CGString& GetFileName() const { return m_strFileName; }
    const CGFontHeader& GetHeader() const { return m_header; }
    // The parts without touching their counts; a holder that keeps one
    // takes its own reference.
    CFontSymbolsMarkup* GetMarkup() const { return m_pMarkup.Peek(); }
    CGImg32* GetAtlas() const { return m_pAtlas.Peek(); }

    int32_t GetLineHeight() const override { return m_header.lineHeight; }
    int32_t GetLetterSpacing() const override { return m_header.letterSpacing; }
    int32_t GetTextWidth(const char16_t* text, int32_t n) const override;
    int32_t GetGlyphWidth(char16_t unit) const override;
    bool HasGlyph(char16_t unit) const override;

private:
    bool ReadParts(CGFile* file);

    CGString m_strFileName;
    CGFontHeader m_header;
    CGCountedRef<CGImg32> m_pAtlas;
    CGCountedRef<CFontSymbolsMarkup> m_pMarkup;
};

}  // namespace KV3
