/*
 * Writes font files and image records for tests, one field or block at a time. WriteFontFile puts
 * down the header and flags, sends each group through WriteGroup and leaves the atlas to
 * WriteImageRecord. Every step compares the byte count that Write returns, and the first mismatch
 * ends the chain with false, leaving a partly written file.
 */
#include "tests/render/FontFileWriter.h"

using namespace KV3;

namespace {

bool WriteInt(CGFile& file, int32_t value) { return file.Write(&value, sizeof value) == sizeof value; }

bool WriteBlock(CGFile& file, const void* data, size_t bytes) {
    // An empty block succeeds without a Write call, so it adds nothing to the file's call sizes.
    return bytes == 0 || file.Write(data, static_cast<uint32_t>(bytes)) == bytes;
}

bool WriteGroup(CGFile& file, const TestGlyphGroup& group) {
    // A declared count changes only the number written. With 3 glyphs and a declared count of 5,
    // the file says 5 but holds 3 * 28 = 84 bytes of glyphs.
    const int32_t count = group.declaredCount.value_or(static_cast<int32_t>(group.glyphs.size()));
    return WriteInt(file, group.first) && WriteInt(file, group.last) && WriteInt(file, count) &&
           WriteBlock(file, group.glyphs.data(), group.glyphs.size() * sizeof(CGFontGlyph));
}

}  // namespace

bool WriteImageRecord(CGFile& file, const TestImageRecord& image) {
    return WriteInt(file, image.width) && WriteInt(file, image.height) && WriteInt(file, image.present) &&
           WriteBlock(file, image.pixels.data(), image.pixels.size() * 4);
}

bool WriteFontFile(CGFile& file, const TestFontFile& font) {
    const int32_t header[4] = {font.header.lineHeight, font.header.offset1, font.header.offset2,
                               font.header.letterSpacing};
    if (!WriteBlock(file, header, sizeof header) || !WriteInt(file, font.hasMarkup ? 1 : 0)) return false;
    if (font.hasMarkup) {
        const int32_t count = font.declaredGroupCount.value_or(static_cast<int32_t>(font.groups.size()));
        if (!WriteInt(file, count)) return false;
        for (const TestGlyphGroup& group : font.groups) {
            if (!WriteGroup(file, group)) return false;
        }
    }
    if (!WriteInt(file, font.hasAtlas ? 1 : 0)) return false;
    return !font.hasAtlas || WriteImageRecord(file, font.atlas);
}

TestGlyphGroup UniformGroup(int32_t first, int32_t last, int32_t width) {
    TestGlyphGroup group;
    group.first = first;
    group.last = last;
    // Both ends are included: codes 65 to 67 give three glyphs at x = 0, 1 and 2, and a last below
    // first gives none.
    for (int32_t code = first; code <= last; ++code) {
        group.glyphs.push_back(CGFontGlyph{code - first, 0, width, 16, 0, 0, 0});
    }
    return group;
}
