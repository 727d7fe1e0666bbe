#pragma once
// A small bitmap font for the GUI tests, as bytes of a font file and as a
// drawable font.
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "tests/support/RecordKit.h"

namespace guitest {

// The bytes of a small bitmap-font file: the header (line height 16, two
// offsets 3 and 1, letter spacing 1), the markup flag, one glyph group ' '
// to 'z' (first, last, count, then 28-byte glyph records: atlas x and y 0,
// width 6, height 8, three zero extras), the atlas flag, an 8 x 8 atlas
// with its pixel flag and white pixels.
inline std::vector<uint8_t> SmallFontBytes() {
    std::vector<int32_t> words = {16, 3, 1, 1, 1, 1, u' ', u'z', u'z' - u' ' + 1};
    for (int32_t code = u' '; code <= u'z'; ++code) {
        const int32_t glyph[7] = {0, 0, 6, 8, 0, 0, 0};
        words.insert(words.end(), glyph, glyph + 7);
    }
    words.insert(words.end(), {1, 8, 8, 1});
    for (int i = 0; i < 64; ++i) words.push_back(-1);
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * b));
    }
    return bytes;
}

// The small font built for the renderer (count 1), or null.
inline KV3::CGImgFontR* NewSmallFont(KV3::CGERenderer* renderer) {
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    const std::vector<uint8_t> bytes = SmallFontBytes();
    KV3::testing_support::RecordKitFill(file, bytes, bytes.size());
    auto* font = new KV3::CGImgFont();
    auto* drawable = new KV3::CGImgFontR();
    const bool made = font->Read(&file) && drawable->Create(font, renderer);
    font->Release();
    if (made) return drawable;
    drawable->Release();
    return nullptr;
}

}  // namespace guitest
