#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/CGFile.h"
#include "render/CFontSymbolsMarkup.h"
#include "render/CGImgFont.h"

// Test writers of the image record and the bitmap-font file, byte for byte
// as the readers expect them and with the same call sizes (one write call per
// field or block), so they work through scrambled files too.

struct TestImageRecord {
    int32_t width = 0;
    int32_t height = 0;
    int32_t present = 1;
    std::vector<uint32_t> pixels;  // written as they are, whatever the size says
};

struct TestGlyphGroup {
    int32_t first = 0;
    int32_t last = -1;
    std::vector<KV3::CGFontGlyph> glyphs;
    // The glyph count written in place of the number of glyphs given.
    std::optional<int32_t> declaredCount;
};

struct TestFontFile {
    KV3::CGFontHeader header;
    bool hasMarkup = true;
    std::vector<TestGlyphGroup> groups;
    // The group count written in place of the number of groups given.
    std::optional<int32_t> declaredGroupCount;
    bool hasAtlas = false;
    TestImageRecord atlas;
};

// Image record: int32 width, int32 height, int32 present flag, then the
// pixels (4 bytes each) in one block.
bool WriteImageRecord(KV3::CGFile& file, const TestImageRecord& image);

// Font file: the 16-byte header in one call, int32 markup flag, when set the
// int32 group count and per group int32 first, int32 last, int32 glyph count
// and the 28-byte glyph records in one block (none for a count of 0), then
// int32 atlas flag and, when set, the image record.
bool WriteFontFile(KV3::CGFile& file, const TestFontFile& font);

// A group of codes first..last whose glyphs all have the given width and
// no extras; glyph i sits at atlas x = i.
TestGlyphGroup UniformGroup(int32_t first, int32_t last, int32_t width);
