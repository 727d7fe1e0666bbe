// Pictures (PNG and JPEG files, the engine's 32-bit image records) and the
// image fonts built on them.
#include <string>
#include <utility>
#include <vector>

#include "foundation/RecordIO.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageEncoder.h"
#include "render/CFontSymbolsMarkup.h"
#include "render/CGImg32.h"
#include "render/CGImgFont.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kPictureFile, kImageRecord, kImageKinds };

bool ReadImages(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kImageKinds);
    if (choice == kPictureFile) {
        plat::gfx::PaddedImage image;
        std::string error;
        return plat::gfx::DecodeImageToPowerOfTwo(data, size, image, error);
    }
    FuzzInputFile file(data, size);
    CGImg32 image;
    return image.Load(file.get());
}

// A small picture with a gradient and a transparent corner.
plat::gfx::Image SamplePicture(uint32_t width, uint32_t height) {
    plat::gfx::Image image{width, height, {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t alpha = (x == 0 && y == 0) ? 0u : 0xFFu;
            image.pixels.push_back(alpha << 24 | (x * 40u & 0xFFu) << 16 | (y * 40u & 0xFFu) << 8 | 0x80u);
        }
    }
    return image;
}

// The image record: width, height, present flag, then the pixels in one
// call (scrambled files restart the key with every call, so call sizes are
// part of the format).
void WriteImageRecord(CGFile& file, int32_t width, int32_t height) {
    Record_WriteInt32(file, width);
    Record_WriteInt32(file, height);
    Record_WriteInt32(file, 1);
    std::vector<uint32_t> pixels;
    for (int32_t i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | static_cast<uint32_t>(i));
    file.Write(pixels.data(), static_cast<uint32_t>(pixels.size() * sizeof(uint32_t)));
}

void WriteImageSeeds(Seeds& seeds) {
    std::string error;
    for (auto [width, height] : {std::pair{1u, 1u}, std::pair{5u, 3u}}) {
        const plat::gfx::Image picture = SamplePicture(width, height);
        Bytes png;
        if (plat::gfx::EncodePng(picture, png, error)) seeds.push_back(WithChoice(kPictureFile, png));
        Bytes jpeg;
        if (plat::gfx::EncodeJpeg(picture, 90, jpeg, error)) seeds.push_back(WithChoice(kPictureFile, jpeg));
    }
    seeds.push_back(WithChoice(kImageRecord, WrittenBytes([](CGFile& file) { WriteImageRecord(file, 3, 2); })));
}

// Reads a font and measures a text with it, so the glyph table is walked.
bool ReadFonts(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CGImgFont font;
    if (!font.Read(file.get())) return false;
    font.GetTextWidth(u"Az 09\x00E9", -1);
    return true;
}

// A font record: header, glyph table of `groups` groups of three glyphs,
// and a 4 x 4 atlas when asked.
void WriteFont(CGFile& file, int32_t groups, bool atlas) {
    const CGFontHeader header{16, 2, 3, 1};
    file.Write(&header, sizeof header);
    Record_WritePresentFlag(file, true);
    Record_WriteInt32(file, groups);
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t first = 0x41 + 32 * g;
        for (int32_t value : {first, first + 2, 3}) Record_WriteInt32(file, value);
        const CGFontGlyph glyphs[3] = {{0, 0, 4, 8, 1, 0, 1}, {4, 0, 4, 8, 1, 0, 1}, {8, 0, 4, 8, 1, 0, 1}};
        file.Write(glyphs, sizeof glyphs);
    }
    Record_WritePresentFlag(file, atlas);
    if (atlas) WriteImageRecord(file, 4, 4);
}

void WriteFontSeeds(Seeds& seeds) {
    AddBothForms(seeds, [](CGFile& file) { WriteFont(file, 0, false); });
    AddBothForms(seeds, [](CGFile& file) { WriteFont(file, 2, true); });
}

}  // namespace

FuzzTarget ImagesTarget() { return {"images", ReadImages, WriteImageSeeds}; }
FuzzTarget FontsTarget() { return {"fonts", ReadFonts, WriteFontSeeds}; }

}  // namespace KV3::fuzz
