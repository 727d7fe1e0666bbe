/*
 * Fills a font object from a binary record and answers text measurements from its glyph tables.
 * Load opens a file by name and hands it to Read, which clears the object, lets ReadParts take the
 * parts in file order and clears again if one fails, so no half-read font remains. While no glyph
 * tables are held, the measuring methods return 0 or false.
 */
#include "render/CGImgFont.h"

#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"

namespace KV3 {
namespace {

bool ReadFontInt(CGFile* file, int32_t* value) { return file->Read(value, sizeof *value) == sizeof *value; }

}  // namespace

void CGImgFont::Clear() {
    m_header = CGFontHeader{};
    m_strFileName.Clear();
    m_pMarkup.Release();
    m_pAtlas.Release();
}

bool CGImgFont::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    Clear();
    if (ReadParts(file)) return true;
    Clear();
    return false;
}

bool CGImgFont::ReadParts(CGFile* file) {
    int32_t header[4] = {};
    if (file->Read(header, sizeof header) != sizeof header) {
        GLog_Write(nullptr, u"CGImgFont::Read: the font header is cut short");
        return false;
    }
    m_header = CGFontHeader{header[0], header[1], header[2], header[3]};
    int32_t present = 0;
    if (!ReadFontInt(file, &present)) {
        GLog_Write(nullptr, u"CGImgFont::Read: the glyph-table flag is missing");
        return false;
    }
    if (present != 0) {
        auto* markup = new CFontSymbolsMarkup;
        // The counted reference owns the tables before they are read, so a failed read needs no
        // cleanup here: the Clear in Read releases them. The atlas below follows the same order.
        m_pMarkup.Adopt(markup);
        if (!markup->Read(file)) return false;
    }
    if (!ReadFontInt(file, &present)) {
        GLog_Write(nullptr, u"CGImgFont::Read: the atlas flag is missing");
        return false;
    }
    if (present != 0) {
        auto* atlas = new CGImg32;
        m_pAtlas.Adopt(atlas);
        if (!atlas->Load(file)) return false;
    }
    return true;
}

bool CGImgFont::Load(const char16_t* fileName) {
    CGDiskFile file;
    if (!DataFile_Open(file, u"CGImgFont::Load()", fileName)) return false;
    if (!Read(&file)) return false;
    // Set only after Read, which clears the name along with the rest.
    m_strFileName.Assign(fileName);
    return true;
}

int32_t CGImgFont::GetTextWidth(const char16_t* text, int32_t n) const {
    const CFontSymbolsMarkup* markup = m_pMarkup.Peek();
    return markup ? markup->GetTextWidth(text, n, m_header.letterSpacing) : 0;
}

int32_t CGImgFont::GetGlyphWidth(char16_t unit) const {
    const CFontSymbolsMarkup* markup = m_pMarkup.Peek();
    return markup ? markup->GetGlyphWidth(unit) : 0;
}

bool CGImgFont::HasGlyph(char16_t unit) const {
    const CFontSymbolsMarkup* markup = m_pMarkup.Peek();
    return markup && markup->HasGlyph(unit);
}

}  // namespace KV3
