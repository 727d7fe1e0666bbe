#pragma once
// A drawable font for the list and text-entry tests that records where each
// text was drawn, built from the small test font with a line height of the
// test's choosing.
#include <cstdint>
#include <string>
#include <vector>

#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "tests/gui/GuiFontSupport.h"

namespace guitest {

struct SDrawnText {
    std::u16string text;
    float x, y, z;
    uint32_t color;
    uint32_t flags;
};

class CRecordingFont : public KV3::CGImgFontR {
public:
    int32_t DrawText(KV3::CGERenderer* renderer, const char16_t* text, int32_t n, float x, float y, float z,
                     uint32_t color, uint32_t flags) override {
        drawn.push_back(
            {text ? std::u16string(text, n > 0 ? static_cast<size_t>(n) : std::char_traits<char16_t>::length(text))
                  : std::u16string(),
             x, y, z, color, flags});
        return CGImgFontR::DrawText(renderer, text, n, x, y, z, color, flags);
    }
    std::vector<SDrawnText> drawn;
};

// The small font (glyphs 6 wide, letter spacing 1) with its line height
// changed to `lineHeight` (the header's first word); count 1, or null.
inline CRecordingFont* NewRecordingFont(KV3::CGERenderer* renderer, int32_t lineHeight) {
    std::vector<uint8_t> bytes = SmallFontBytes();
    for (int b = 0; b < 4; ++b) bytes[b] = static_cast<uint8_t>(static_cast<uint32_t>(lineHeight) >> (8 * b));
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    KV3::testing_support::RecordKitFill(file, bytes, bytes.size());
    auto* font = new KV3::CGImgFont();
    auto* drawable = new CRecordingFont();
    const bool made = font->Read(&file) && drawable->Create(font, renderer);
    font->Release();
    if (made) return drawable;
    drawable->Release();
    return nullptr;
}

}  // namespace guitest
