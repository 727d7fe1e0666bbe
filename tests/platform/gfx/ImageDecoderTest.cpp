/*
 * Builds small PNG and JPEG files in memory with the encoders from ImageEncoders.h, hands them to
 * the decoder and compares the result with pixels worked out by hand or repeated from a seed.
 * Pixels are 0xAARRGGBB words throughout, both in the source tables and in the decoded images. PNG
 * results must match exactly, while JPEG results are compared within a tolerance and away from
 * colour edges. The refusal tests cut, damage or resize a good file and expect false with an error
 * text. The last tests cover padding to powers of two and decoding into a buffer the caller owns.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"
#include "tests/platform/gfx/ImageEncoders.h"

using namespace plat::gfx;

namespace {

// Nothing is masked, so each argument must be 0 to 255 or it spills into the channel above.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// PNG rows of R, G, B, A bytes from 0xAARRGGBB words.
std::vector<uint8_t> RgbaRows(const std::vector<uint32_t>& pixels) {
    // PNG stores red first and alpha last, so the word 0x80112233 becomes the bytes 11 22 33 80.
    std::vector<uint8_t> rows;
    for (uint32_t p : pixels) {
        rows.insert(rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    return rows;
}

// Repeatable noise so compressed data is not tiny.
std::vector<uint32_t> Noise(size_t n, uint32_t seed) {
    // A linear congruential generator that wraps at 32 bits. The same count and seed give the same
    // words, so a test can call it again for the expected pixels instead of keeping them. Alpha is
    // noise as well.
    std::vector<uint32_t> pixels(n);
    for (auto& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    return pixels;
}

// The bit depth stays at the default 8. EncodePng returns an empty file unless there are exactly
// width * height pixels.
PngDesc RgbaDesc(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colourType = PNG_COLOR_TYPE_RGBA;
    desc.rows = RgbaRows(pixels);
    return desc;
}

// The expected words run row by row from the top left. The flag is what GetImageInfo must report
// for the file, so it follows from an alpha channel or a transparency chunk.
struct PngCase {
    const char* name;
    PngDesc desc;
    std::vector<uint32_t> expected;
    bool hasAlpha;
};

// The rows must already be packed as PNG wants them, each row rounded up to a whole byte.
PngDesc Desc(uint32_t width, uint32_t height, int colourType, int bitDepth, std::vector<uint8_t> rows) {
    PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colourType = colourType;
    desc.bitDepth = bitDepth;
    desc.rows = std::move(rows);
    return desc;
}

// Each case is a tiny picture whose pixels can be checked by hand, except the interlaced one,
// which uses noise. The name ends up in the trace of a failing check.
std::vector<PngCase> PngCases() {
    std::vector<PngCase> cases;
    // The file has no alpha, so every expected pixel gets alpha 255.
    cases.push_back({"rgb8", Desc(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 200, 100, 50}),
                     {Argb(255, 10, 20, 30), Argb(255, 200, 100, 50)}, false});
    cases.push_back({"grey8", Desc(3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}),
                     {Argb(255, 0, 0, 0), Argb(255, 128, 128, 128), Argb(255, 255, 255, 255)}, false});
    // Bits 1011 of one packed byte.
    cases.push_back({"grey1", Desc(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0xB0}),
                     {Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), Argb(255, 255, 255, 255),
                      Argb(255, 255, 255, 255)},
                     false});
    // Two-bit values 0, 1, 2, 3 scale to 0, 85, 170, 255.
    cases.push_back({"grey2", Desc(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}),
                     {Argb(255, 0, 0, 0), Argb(255, 85, 85, 85), Argb(255, 170, 170, 170),
                      Argb(255, 255, 255, 255)},
                     false});
    // Four-bit values 15 and 7 scale by 17.
    cases.push_back({"grey4", Desc(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0xF7}),
                     {Argb(255, 255, 255, 255), Argb(255, 119, 119, 119)}, false});
    // The bytes are pairs of grey and alpha: 100, 50 becomes grey 100 in all three colour channels
    // with alpha 50.
    cases.push_back({"greyAlpha8", Desc(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50, 7, 255}),
                     {Argb(50, 100, 100, 100), Argb(255, 7, 7, 7)}, false});
    // Replaces the false given in the line above, because this colour type carries an alpha
    // channel.
    cases.back().hasAlpha = true;
    // 16-bit values: v * 257 maps to v; 0x12FF rounds to the nearest 8-bit value 19.
    cases.push_back({"rgb16", Desc(2, 1, PNG_COLOR_TYPE_RGB, 16, {1, 1, 2, 2, 3, 3, 0x12, 0xFF, 250, 250, 0, 0}),
                     {Argb(255, 1, 2, 3), Argb(255, 19, 250, 0)}, false});
    // Each 16-bit sample repeats one byte, so red is 9 * 257 = 2313 and comes back as 9, and alpha
    // 128 * 257 comes back as 128.
    cases.push_back({"rgba16", Desc(1, 1, PNG_COLOR_TYPE_RGBA, 16, {9, 9, 8, 8, 7, 7, 128, 128}),
                     {Argb(128, 9, 8, 7)}, true});
    cases.push_back({"grey16", Desc(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0xFF, 0xFF, 40, 40}),
                     {Argb(255, 255, 255, 255), Argb(255, 40, 40, 40)}, false});
    {
        // Four-bit palette indices 2, 0, 1.
        PngDesc desc = Desc(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x20, 0x10});
        // Entries 0, 1 and 2 are red, green and blue, so indices 2, 0, 1 give blue, red, green.
        // Three 4-bit pixels take a byte and a half; the low half of the second byte is padding.
        desc.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        cases.push_back({"palette4", desc, {Argb(255, 0, 0, 255), Argb(255, 255, 0, 0), Argb(255, 0, 255, 0)}, false});
    }
    {
        // Two-bit indices 0..3; the transparency chunk covers entries 0 and 1
        // only, so 2 and 3 stay opaque.
        PngDesc desc = Desc(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1B});
        desc.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        // Entry 0 is fully transparent, yet its colour 10, 20, 30 is still expected in the result,
        // so the decoder must not blank it.
        desc.paletteAlpha = {0, 128};
        cases.push_back({"paletteTrns",
                         desc,
                         {Argb(0, 10, 20, 30), Argb(128, 40, 50, 60), Argb(255, 70, 80, 90),
                          Argb(255, 100, 110, 120)},
                         true});
    }
    {
        // The two pixels differ by one in blue only, so a key that compared fewer than all three
        // channels would hide both.
        PngDesc desc = Desc(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4});
        desc.hasColourKey = true;
        desc.keyRed = 1;
        desc.keyGreen = 2;
        desc.keyBlue = 3;
        cases.push_back({"rgbColourKey", desc, {Argb(0, 1, 2, 3), Argb(255, 1, 2, 4)}, true});
    }
    {
        // Grey 78 equals the key and gets alpha 0, but keeps its value; its neighbour 77 stays
        // opaque.
        PngDesc desc = Desc(2, 1, PNG_COLOR_TYPE_GRAY, 8, {77, 78});
        desc.hasColourKey = true;
        desc.keyGrey = 78;
        cases.push_back({"greyColourKey", desc, {Argb(255, 77, 77, 77), Argb(0, 78, 78, 78)}, true});
    }
    {
        // Adam7 needs at least 8 x 8 to use all seven passes.
        const std::vector<uint32_t> pixels = Noise(9 * 11, 5);
        // Neither 9 nor 11 is a multiple of 8, so the passes also meet incomplete 8 x 8 tiles at
        // the right and bottom. The expected pixels are in plain row order, as for a file without
        // interlacing.
        PngDesc desc = RgbaDesc(9, 11, pixels);
        desc.interlaced = true;
        cases.push_back({"interlacedRgba", desc, pixels, true});
    }
    return cases;
}

// The tests that cut or damage this file count on its layout: signature, IHDR, image data, end
// chunk, with no palette or transparency chunk between them.
std::vector<uint8_t> NoisyPng() { return EncodePng(RgbaDesc(16, 16, Noise(256, 1))); }

}  // namespace

TEST(ImageDecoderPng, RgbaIsStoredAsBgraBytes) {
    // The channels differ within most pixels, so a swap shows up. The third pixel has alpha 0 over
    // a colour that is not black, which would be lost if colours were multiplied by alpha.
    const std::vector<uint32_t> pixels = {Argb(0x80, 0x11, 0x22, 0x33), Argb(0xFF, 0xA0, 0xB0, 0xC0),
                                          Argb(0x00, 0x01, 0x02, 0x03), Argb(0x7F, 0xFE, 0xFD, 0xFC),
                                          Argb(0x10, 0x20, 0x30, 0x40), Argb(0x01, 0x00, 0x00, 0x00)};
    const std::vector<uint8_t> file = EncodePng(RgbaDesc(3, 2, pixels));
    ASSERT_FALSE(file.empty());
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixels, pixels);
    // The word 0x80112233 lies in memory as 33 22 11 80 on a little-endian machine, which these
    // byte checks presume.
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.pixels.data());
    EXPECT_EQ(bytes[0], 0x33);  // blue first
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x80);  // alpha last
}

TEST(ImageDecoderPng, EveryColourTypeAndDepthBecomesEightBitBgra) {
    for (const PngCase& c : PngCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = EncodePng(c.desc);
        ASSERT_FALSE(file.empty());
        std::string error;
        ImageInfo info;
        // The header query and the full decode are checked against the same case, so they cannot
        // disagree about the size unnoticed.
        ASSERT_TRUE(GetImageInfo(file.data(), file.size(), info, error)) << error;
        EXPECT_EQ(info.width, c.desc.width);
        EXPECT_EQ(info.height, c.desc.height);
        EXPECT_EQ(info.fileFormat, ImageFileFormat::Png);
        EXPECT_EQ(info.hasAlpha, c.hasAlpha);
        Image image;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
        EXPECT_EQ(image.width, c.desc.width);
        EXPECT_EQ(image.height, c.desc.height);
        EXPECT_EQ(image.pixels, c.expected);
    }
}

TEST(ImageDecoderPng, EveryCutInsideTheImageDataFails) {
    const std::vector<uint8_t> file = NoisyPng();
    ASSERT_GT(file.size(), 100u);
    const size_t iend = 12;  // length, type and CRC of the empty end chunk
    // Cut 0 is an empty input. The longest cut, file.size() - 13, lacks just the last CRC byte of
    // the image data, so even a picture with all its pixels present must fail there.
    for (size_t cut = 0; cut < file.size() - iend; ++cut) {
        Image image;
        std::string error;
        ImageInfo info;
        EXPECT_FALSE(DecodeImage(file.data(), cut, image, error)) << "cut at " << cut;
        EXPECT_FALSE(error.empty()) << "cut at " << cut;
        // A failed decode must not hand out the rows it had already read.
        EXPECT_TRUE(image.pixels.empty()) << "cut at " << cut;
        // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so below 33 the
        // header is incomplete. From 33 on the query may succeed, and nothing is asserted about
        // it.
        if (cut < 33) {
            EXPECT_FALSE(GetImageInfo(file.data(), cut, info, error)) << "cut at " << cut;
        }
    }
}

TEST(ImageDecoderPng, AFileCutOnlyBeforeItsEndChunkStillDecodes) {
    const std::vector<uint8_t> file = NoisyPng();
    Image image;
    std::string error;
    // The 12 bytes dropped are the end chunk, which holds no pixels, so all rows can still be read
    // and checked.
    ASSERT_TRUE(DecodeImage(file.data(), file.size() - 12, image, error)) << error;
    // The same count and seed as in NoisyPng, so these are the pixels that were encoded.
    EXPECT_EQ(image.pixels, Noise(256, 1));
}

TEST(ImageDecoderPng, DamagedBytesAreRefused) {
    const std::vector<uint8_t> good = NoisyPng();
    struct Damage {
        const char* name;
        size_t offset;
    };
    // 0..7 signature, 8..32 the IHDR chunk (body 16..28), then the image data
    // chunk: length 33..36, type 37..40, compressed data from 41.
    for (const Damage& d : {Damage{"IHDR width", 17}, Damage{"IHDR colour type", 25}, Damage{"image data", 60},
                            Damage{"image data chunk type", 37}}) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> file = good;
        // XOR with a value other than zero is sure to change the byte, while the file keeps its
        // length. At offset 17 the width 16 becomes 0x5A0010; at 25 colour type 6 becomes 0x5C.
        file[d.offset] ^= 0x5A;
        Image image;
        std::string error;
        EXPECT_FALSE(DecodeImage(file.data(), file.size(), image, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDecoderPng, GarbageAndEmptyInputAreRefused) {
    // A complete PNG signature followed by noise, so the refusal has to come from reading the
    // chunks.
    std::vector<uint8_t> garbage = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Takes bits 13 to 20 of each word; the lowest bits of such a generator repeat after a short
    // period.
    for (uint32_t word : Noise(64, 9)) garbage.push_back(uint8_t(word >> 13));
    // The same noise without the eight signature bytes, so neither format can be recognised.
    std::vector<uint8_t> noSignature(garbage.begin() + 8, garbage.end());
    Image image;
    std::string error;
    EXPECT_FALSE(DecodeImage(garbage.data(), garbage.size(), image, error));
    EXPECT_FALSE(error.empty());
    // Cleared before the next call, so the check that follows sees that call's message and not the
    // last one.
    error.clear();
    EXPECT_FALSE(DecodeImage(noSignature.data(), noSignature.size(), image, error));
    // The message must say that the format was not recognised; other wording breaks this test.
    EXPECT_NE(error.find("neither"), std::string::npos) << error;
    error.clear();
    // A null pointer with size 0 is a valid call that must fail with a message.
    EXPECT_FALSE(DecodeImage(nullptr, 0, image, error));
    EXPECT_FALSE(error.empty());
    ImageInfo info;
    EXPECT_FALSE(GetImageInfo(garbage.data(), 0, info, error));
    // Seven bytes are one short of the PNG signature, so they must not be taken for a PNG.
    EXPECT_EQ(DetectImageFormat(garbage.data(), 7), ImageFileFormat::Unknown);
}

TEST(ImageDecoderPng, SizesOverTheBoundAreRefusedFromTheHeader) {
    // 4096 x 4097 is 16781312 pixels, 4096 over the limit of 16777216, with both sides within
    // 8192, so only the area check can refuse it. For the last size the area is 10^12, which does
    // not fit in 32 bits.
    struct Size {
        uint32_t width, height;
    };
    // Sides over 8192, or more than 16 Mi pixels in all.
    for (const Size& s : {Size{8193, 1}, Size{1, 8193}, Size{5000, 5000}, Size{4096, 4097}, Size{1000000, 1000000}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        // The file ends after IHDR, so a decoder that went for the pixels first would report
        // something other than the bound.
        const std::vector<uint8_t> header = EncodePngHeader(s.width, s.height);
        ASSERT_FALSE(header.empty());
        Image image;
        ImageInfo info;
        std::string error;
        EXPECT_FALSE(GetImageInfo(header.data(), header.size(), info, error));
        EXPECT_NE(error.find("bound"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(DecodeImage(header.data(), header.size(), image, error));
        EXPECT_NE(error.find("bound"), std::string::npos) << error;
    }
    // A whole file of a side just over the bound is refused as well.
    PngDesc wide = Desc(8193, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(8193, 7));
    // One row of 8193 grey bytes: the file is complete and valid, so the side alone is the reason
    // to refuse it.
    const std::vector<uint8_t> file = EncodePng(wide);
    Image image;
    std::string error;
    EXPECT_FALSE(DecodeImage(file.data(), file.size(), image, error));
    EXPECT_TRUE(image.pixels.empty());
}

namespace {

// The index is (y / 16) * 2 + x / 16, so x = 20, y = 5 gives 0 * 2 + 1 = 1, the top right colour.
struct Quadrants {
    uint32_t colours[4];  // top left, top right, bottom left, bottom right
};

// A 32 x 32 picture of four flat 16 x 16 quadrants.
uint32_t QuadrantAt(const Quadrants& q, uint32_t x, uint32_t y) { return q.colours[(y / 16) * 2 + x / 16]; }

// Alpha is dropped and the samples run R, G, B from the top row down. Quadrants of 16 pixels match
// the 16 x 16 units that libjpeg's default chroma subsampling works in, so no unit holds two
// colours.
JpegDesc RgbQuadrantJpeg(const Quadrants& q) {
    JpegDesc desc;
    desc.width = desc.height = 32;
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            const uint32_t c = QuadrantAt(q, x, y);
            desc.samples.insert(desc.samples.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    return desc;
}

// Returns the largest difference of the four channels, alpha included, not their sum: 0xFF102030
// against 0xFF122B30 gives 11. The casts to int come before the subtraction, which would wrap
// round if it were unsigned.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

// Compares away from the quadrant edges, where chroma subsampling blends.
void ExpectQuadrants(const Image& image, const Quadrants& q, int tolerance) {
    // The size has to be right before pixels are indexed with a stride of 32. A failed ASSERT only
    // leaves this helper; the calling test goes on.
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            const uint32_t got = image.pixels[y * 32 + x];
            // Alpha is checked before the edge pixels are skipped, so it covers the whole picture.
            ASSERT_EQ(got >> 24, 0xFFu) << "JPEG pixels are opaque";
            // Leaves columns and rows 3 to 12 of each quadrant, a block of 10 x 10 pixels.
            if (x % 16 < 3 || x % 16 > 12 || y % 16 < 3 || y % 16 > 12) continue;
            ASSERT_LE(ChannelDistance(got, QuadrantAt(q, x, y)), tolerance) << x << ", " << y;
        }
    }
}

// Each colour differs from the others by far more than the tolerance of 10, so swapped quadrants
// are caught, as is red exchanged with blue in the three strong colours.
constexpr Quadrants kQuadrants = {
    {Argb(255, 220, 30, 40), Argb(255, 20, 200, 60), Argb(255, 30, 50, 210), Argb(255, 240, 240, 240)}};

}  // namespace

TEST(ImageDecoderJpeg, ColourBaselineAndProgressiveDecodeToOpaqueBgra) {
    // The same picture goes through both coding modes and must meet the same expectations.
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegDesc desc = RgbQuadrantJpeg(kQuadrants);
        desc.progressive = progressive;
        const std::vector<uint8_t> file = EncodeJpeg(desc);
        ASSERT_FALSE(file.empty());
        std::string error;
        ImageInfo info;
        ASSERT_TRUE(GetImageInfo(file.data(), file.size(), info, error)) << error;
        EXPECT_EQ(info.width, 32u);
        EXPECT_EQ(info.height, 32u);
        EXPECT_EQ(info.fileFormat, ImageFileFormat::Jpeg);
        EXPECT_FALSE(info.hasAlpha);
        Image image;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
        ExpectQuadrants(image, kQuadrants, 10);
    }
}

TEST(ImageDecoderJpeg, GreyGivesEqualChannels) {
    JpegDesc desc;
    desc.width = 24;
    desc.height = 8;
    desc.kind = JpegKind::Grey;
    for (uint32_t y = 0; y < 8; ++y) {
        // Three flat bars, each 8 pixels wide and 8 high, so each fills one 8 x 8 JPEG block and
        // the blocks hold no edges.
        for (uint32_t x = 0; x < 24; ++x) desc.samples.push_back(uint8_t(x < 8 ? 30 : x < 16 ? 128 : 250));
    }
    const std::vector<uint8_t> file = EncodeJpeg(desc);
    ASSERT_FALSE(file.empty());
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.pixels.size(), 24u * 8);
    for (uint32_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t p = image.pixels[i];
        const uint32_t grey = p & 0xFF;
        // Builds the whole word from its lowest byte, so any difference between the channels or an
        // alpha below 255 fails.
        ASSERT_EQ(p, Argb(255, grey, grey, grey)) << i;
        const int want = desc.samples[i];
        // The width 24 is a multiple of 8, so i % 8 is the column within a bar; columns 2 to 5 are
        // compared with the source.
        if (i % 8 > 1 && i % 8 < 6) {
            ASSERT_LE(std::abs(int(grey) - want), 4) << i;
        }
    }
}

TEST(ImageDecoderJpeg, AdobeCmykIsConvertedToColour) {
    // Adobe CMYK stores 255 for no ink: red is C 0 M 1 Y 1 K 0 of ink.
    const uint8_t inks[4][4] = {{255, 0, 0, 255},      // red
                                {0, 255, 0, 255},      // green
                                {255, 255, 255, 128},  // half black: grey 128
                                {255, 255, 255, 255}}; // white
    // With inverted inks, a colour channel is its ink times K over 255. The third quadrant gives
    // 255 * 128 / 255 = 128 in each channel; the first gives red 255 * 255 / 255 = 255 and green
    // 0.
    const Quadrants expected = {
        {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 128, 128, 128), Argb(255, 255, 255, 255)}};
    JpegDesc desc;
    desc.width = desc.height = 32;
    desc.kind = JpegKind::CmykAdobe;
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            // Uses the index order of Quadrants, so the inks line up with the expected colours.
            const uint8_t* ink = inks[(y / 16) * 2 + x / 16];
            desc.samples.insert(desc.samples.end(), ink, ink + 4);
        }
    }
    const std::vector<uint8_t> file = EncodeJpeg(desc);
    ASSERT_FALSE(file.empty());
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), image, error)) << error;
    ExpectQuadrants(image, expected, 10);
}

TEST(ImageDecoderJpeg, TruncatedFilesFail) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegDesc desc = RgbQuadrantJpeg(kQuadrants);
        desc.progressive = progressive;
        const std::vector<uint8_t> file = EncodeJpeg(desc);
        ASSERT_GT(file.size(), 200u);
        // Starts after the first three bytes and stops short of the two-byte end marker. libjpeg's
        // own memory source merely warns when data ends early and supplies an end marker itself,
        // yet here an early end has to count as a failure.
        for (size_t cut = 3; cut < file.size() - 2; cut += 5) {
            Image image;
            std::string error;
            EXPECT_FALSE(DecodeImage(file.data(), cut, image, error)) << "cut at " << cut;
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(image.pixels.empty());
        }
    }
}

TEST(ImageDecoderJpeg, GarbageAfterTheStartMarkerFails) {
    // The start marker and the first byte of a next marker, with noise where the segments should
    // be.
    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF};
    for (uint32_t word : Noise(200, 3)) garbage.push_back(uint8_t(word >> 11));
    Image image;
    ImageInfo info;
    std::string error;
    EXPECT_FALSE(DecodeImage(garbage.data(), garbage.size(), image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(GetImageInfo(garbage.data(), garbage.size(), info, error));
}

TEST(ImageDecoderJpeg, SizesOverTheBoundAreRefusedFromTheHeader) {
    // Baseline, because the search below looks for FF C0; a progressive file has a different frame
    // marker.
    const std::vector<uint8_t> small = EncodeJpeg(RgbQuadrantJpeg(kQuadrants));
    // The baseline frame header: FF C0, length (2), precision (1), height (2), width (2).
    size_t sof = 0;
    // Begins after the two-byte start marker, which leaves 0 free to mean not found. The limit i +
    // 9 keeps the width bytes at sof + 7 and sof + 8 inside the file.
    for (size_t i = 2; i + 9 < small.size(); ++i) {
        if (small[i] == 0xFF && small[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    }
    ASSERT_NE(sof, 0u);
    struct Size {
        uint16_t width, height;
    };
    // The first two sizes break the limit on a side; 5000 x 5000 has allowed sides but 25 million
    // pixels.
    for (const Size& s : {Size{9000, 16}, Size{16, 9000}, Size{5000, 5000}}) {
        std::vector<uint8_t> file = small;
        // JPEG stores sizes with the high byte first, so 9000 is written as 0x23, 0x28. The
        // compressed data still describes 32 x 32 pixels, so the refusal must come from the
        // header.
        file[sof + 5] = uint8_t(s.height >> 8);
        file[sof + 6] = uint8_t(s.height);
        file[sof + 7] = uint8_t(s.width >> 8);
        file[sof + 8] = uint8_t(s.width);
        Image image;
        ImageInfo info;
        std::string error;
        EXPECT_FALSE(GetImageInfo(file.data(), file.size(), info, error));
        EXPECT_NE(error.find("bound"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(DecodeImage(file.data(), file.size(), image, error));
        EXPECT_NE(error.find("bound"), std::string::npos) << error;
    }
}

TEST(ImageDecoderPadding, NextPowerOfTwo) {
    // Pairs of input and expected result. Zero gives 1, powers of two stay as they are, and an
    // input above 0x80000000 gives 0, since the next power does not fit in 32 bits.
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {8193, 16384},
                                 {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
    for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(ImageDecoderPadding, ImageSitsAtTheTopLeftOfATransparentBlock) {
    Image image;
    image.width = 3;
    image.height = 5;
    image.pixels = Noise(15, 4);
    for (auto& p : image.pixels) p |= 0x01000000;  // never transparent black
    PaddedImage padded;
    std::string error;
    ASSERT_TRUE(PadToPowerOfTwo(image, padded, error)) << error;
    EXPECT_EQ(padded.imageWidth, 3u);
    EXPECT_EQ(padded.imageHeight, 5u);
    EXPECT_EQ(padded.textureWidth, 4u);
    EXPECT_EQ(padded.textureHeight, 8u);
    ASSERT_EQ(padded.pixels.size(), 32u);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // The rows have different strides: the pixel at x = 2, y = 1 is word 5 of the image
            // but word 6 of the padded block.
            const uint32_t want = x < 3 && y < 5 ? image.pixels[y * 3 + x] : 0u;
            EXPECT_EQ(padded.pixels[y * 4 + x], want) << x << ", " << y;
        }
    }
}

TEST(ImageDecoderPadding, PowerOfTwoImagesStayAsTheyAreAndEmptyOnesFail) {
    Image square;
    square.width = square.height = 4;
    square.pixels = Noise(16, 2);
    PaddedImage padded;
    std::string error;
    ASSERT_TRUE(PadToPowerOfTwo(square, padded, error));
    EXPECT_EQ(padded.textureWidth, 4u);
    EXPECT_EQ(padded.textureHeight, 4u);
    EXPECT_EQ(padded.pixels, square.pixels);

    Image empty;
    EXPECT_FALSE(PadToPowerOfTwo(empty, padded, error));
    // Three pixels for a 2 x 2 image; the count has to match the size.
    Image inconsistent;
    inconsistent.width = 2;
    inconsistent.height = 2;
    inconsistent.pixels = {1, 2, 3};
    EXPECT_FALSE(PadToPowerOfTwo(inconsistent, padded, error));
    // The same output object is used for all three calls, so the width 4 must still be there from
    // the first one.
    EXPECT_EQ(padded.textureWidth, 4u) << "a failure leaves the output alone";
}

TEST(ImageDecoderPadding, FileTexturesComeDecodedAndPadded) {
    const std::vector<uint32_t> pixels = Noise(5 * 3, 8);
    const std::vector<uint8_t> file = EncodePng(RgbaDesc(5, 3, pixels));
    PaddedImage padded;
    std::string error;
    ASSERT_TRUE(DecodeImageToPowerOfTwo(file.data(), file.size(), padded, error)) << error;
    EXPECT_EQ(padded.imageWidth, 5u);
    EXPECT_EQ(padded.imageHeight, 3u);
    EXPECT_EQ(padded.textureWidth, 8u);
    EXPECT_EQ(padded.textureHeight, 4u);
    // The last image pixel, word 20 of the 8 x 4 texture and word 14 of the source. The next two
    // checks look at the padding just right of it and at the row below the image.
    EXPECT_EQ(padded.pixels[2 * 8 + 4], pixels[2 * 5 + 4]);
    EXPECT_EQ(padded.pixels[2 * 8 + 5], 0u);
    EXPECT_EQ(padded.pixels[3 * 8 + 0], 0u);
}

// Decoding in place gives the pixels DecodeImage gives, rows `pitch` words
// apart, and leaves every word outside the image as it was.
TEST(ImageDecoderInPlace, RowsLandAtThePitchAndTheRestIsUntouched) {
    const std::vector<uint8_t> png = NoisyPng();
    const std::vector<uint8_t> jpeg = EncodeJpeg(RgbQuadrantJpeg(kQuadrants));
    for (const std::vector<uint8_t>* file : {&png, &jpeg}) {
        SCOPED_TRACE(file == &png ? "png" : "jpeg");
        Image whole;
        ImageInfo info;
        std::string error;
        ASSERT_TRUE(DecodeImage(file->data(), file->size(), whole, error)) << error;
        ASSERT_TRUE(GetImageInfo(file->data(), file->size(), info, error)) << error;
        // Three spare words per row and two spare rows: the 16 x 16 PNG gets a target of 19 x 18,
        // so writes past a row or below the image can be seen.
        const uint32_t pitch = info.width + 3, rows = info.height + 2;
        constexpr uint32_t kUntouched = 0x5A5A5A5Au;
        std::vector<uint32_t> target(size_t{pitch} * rows, kUntouched);
        ASSERT_TRUE(DecodeImageInto(file->data(), file->size(), info, target.data(), pitch, error)) << error;
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < pitch; ++x) {
                const bool inside = x < info.width && y < info.height;
                // The JPEG is compared exactly as well, because both calls decode the same file
                // and must produce the same words.
                const uint32_t want = inside ? whole.pixels[size_t{y} * info.width + x] : kUntouched;
                ASSERT_EQ(target[size_t{y} * pitch + x], want) << x << ", " << y;
            }
        }
    }
}

TEST(ImageDecoderInPlace, ATargetThatDoesNotFitIsRefused) {
    const std::vector<uint8_t> png = NoisyPng();
    ImageInfo info;
    std::string error;
    ASSERT_TRUE(GetImageInfo(png.data(), png.size(), info, error)) << error;
    std::vector<uint32_t> target(size_t{info.width} * info.height);
    // A pitch of 15 for rows of 16 pixels would make each row overlap the next.
    EXPECT_FALSE(DecodeImageInto(png.data(), png.size(), info, target.data(), info.width - 1, error));
    EXPECT_FALSE(DecodeImageInto(png.data(), png.size(), info, nullptr, info.width, error));
    // The size is right but the format is not, so the info passed in has to agree with the file
    // itself.
    ImageInfo jpegInfo = info;
    jpegInfo.fileFormat = ImageFileFormat::Jpeg;
    EXPECT_FALSE(DecodeImageInto(png.data(), png.size(), jpegInfo, target.data(), info.width, error));
}
