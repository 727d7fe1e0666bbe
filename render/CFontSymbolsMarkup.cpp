/*
 * Loads a font's glyph groups from a file and answers lookups and width queries on them. Read
 * drops the old groups, lets ReadGroups check each count against the bytes left before allocating
 * for it, and clears again on failure, so a partly read font is not kept. Lookups scan the groups
 * in order, and text widths come from WalkText, so they follow its pen rules.
 */
#include "render/CFontSymbolsMarkup.h"

#include <cstdlib>

#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

constexpr uint32_t kGroupHeaderBytes = 12;  // first, last, glyph count

bool ReadInt(CGFile* file, int32_t* value) { return file->Read(value, sizeof *value) == sizeof *value; }

uint64_t BytesLeft(CGFile* file) {
    const uint32_t size = file->GetSize(false);
    const uint32_t position = file->Tell();
    return size > position ? size - position : 0;
}

void DeleteGroup(CGFontGlyphGroup* group) {
    if (!group) return;
    std::free(group->glyphs);
    std::free(group);
}

}  // namespace

int32_t CFontSymbolsMarkup::TextLength(const char16_t* text, int32_t n) { return n > 0 ? n : Str_Len(text); }

int32_t CFontSymbolsMarkup::ClampToInt(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void CFontSymbolsMarkup::Clear() {
    for (CGFontGlyphGroup* group : m_arrGroups) DeleteGroup(group);
    m_arrGroups.Free();
}

bool CFontSymbolsMarkup::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    Clear();
    if (ReadGroups(file)) return true;
    Clear();
    return false;
}

bool CFontSymbolsMarkup::ReadGroups(CGFile* file) {
    int32_t count = 0;
    // The sign is tested before the cast, so a negative count cannot pass as a large one; with 24
    // bytes left, at most 2 groups are accepted.
    if (!ReadInt(file, &count) || count < 0 ||
        uint64_t{kGroupHeaderBytes} * static_cast<uint32_t>(count) > BytesLeft(file)) {
        GLog_Write(nullptr, u"CFontSymbolsMarkup::Read: the group count %d does not fit the file", count);
        return false;
    }
    // Reserves the slots at once; they are counted again as groups are appended.
    if (count > 0 && !m_arrGroups.AddCount(count)) return false;
    m_arrGroups.Reset();
    for (int32_t i = 0; i < count; ++i) {
        int32_t first = 0, last = 0, glyphs = 0;
        if (!ReadInt(file, &first) || !ReadInt(file, &last) || !ReadInt(file, &glyphs)) {
            GLog_Write(nullptr, u"CFontSymbolsMarkup::Read: group %d is cut short", i);
            return false;
        }
        // Computed in 64 bits, since last - first can overflow int32. Codes 32 to 126 need exactly
        // 95 glyphs; an empty group, such as 65 to 64, passes with 0 and matches no code.
        const int64_t covered = int64_t{last} - first + 1;
        const uint64_t bytes = uint64_t{sizeof(CGFontGlyph)} * static_cast<uint32_t>(glyphs);
        if (glyphs < 0 || covered != glyphs || bytes > BytesLeft(file)) {
            GLog_Write(nullptr, u"CFontSymbolsMarkup::Read: group %d (codes %d to %d) with %d glyphs does not fit",
                       i, first, last, glyphs);
            return false;
        }
        auto* group = static_cast<CGFontGlyphGroup*>(std::calloc(1, sizeof(CGFontGlyphGroup)));
        if (!group) return false;
        group->firstCode = first;
        group->lastCode = last;
        if (glyphs > 0) group->glyphs = static_cast<CGFontGlyph*>(std::malloc(bytes));
        // Until Push succeeds the group belongs to this loop and is deleted here; afterwards the
        // array holds it, and Clear in Read frees it on a later failure.
        if ((glyphs > 0 && !group->glyphs) || !m_arrGroups.Push(group)) {
            DeleteGroup(group);
            return false;
        }
        if (glyphs > 0 && file->Read(group->glyphs, static_cast<uint32_t>(bytes)) != bytes) {
            GLog_Write(nullptr, u"CFontSymbolsMarkup::Read: the glyphs of group %d are cut short", i);
            return false;
        }
    }
    return true;
}

const CGFontGlyph* CFontSymbolsMarkup::FindGlyph(char16_t code) const {
    for (const CGFontGlyphGroup* group : m_arrGroups) {
        if (group->firstCode <= code && code <= group->lastCode) return group->glyphs + (code - group->firstCode);
    }
    return nullptr;
}

int32_t CFontSymbolsMarkup::GetGlyphWidth(char16_t code) const {
    const CGFontGlyph* glyph = FindGlyph(code);
    if (!glyph) return 0;
    return ClampToInt(int64_t{glyph->width} + glyph->leftExtra + glyph->rightExtra);
}

// The callback does nothing because only the final pen matters. Widths 10 and 8 with spacing 1, a
// right extra of 2 on the first glyph and a left extra of -1 on the second give 10 + 1 + 2 - 1 + 8
// + 1 = 21; spacing also follows the last glyph.
int32_t CFontSymbolsMarkup::GetTextWidth(const char16_t* text, int32_t n, int32_t letterSpacing) const {
    return WalkText(text, n, letterSpacing, [](const CGFontGlyph&, int32_t, int32_t) {});
}

}  // namespace KV3
