/*
 * Encodes images held in memory to PNG and JPEG and reads the bytes back with DecodeImage. PNG
 * must return exactly the same words, while JPEG loses alpha and may shift colours slightly. The
 * last test feeds both encoders images they must refuse and tries the limits of the JPEG quality.
 */
#include "platform/gfx/ImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace plat::gfx {
namespace {

// Only alpha is masked. The colours stay within a byte while x is at most 28, y at most 19 and x +
// y at most 51; larger pictures would spill into the next channel.
Image Gradient(uint32_t width, uint32_t height) {
    Image image;
    image.width = width;
    image.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Alpha wraps round, so some strong colours get a very low alpha: x = 7, y = 0 gives
            // 259 & 0xFF = 3 over red 63, which multiplying by alpha would destroy.
            const uint32_t alpha = (x * 37 + y * 11) & 0xFF;
            image.pixels.push_back(alpha << 24 | (x * 9) << 16 | (y * 13) << 8 | ((x + y) * 5));
        }
    }
    return image;
}

TEST(ImageEncoder, PngKeepsEveryByteIncludingUnderTransparentPixels) {
    const Image image = Gradient(17, 9);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(image, bytes, error)) << error;
    EXPECT_EQ(DetectImageFormat(bytes.data(), bytes.size()), ImageFileFormat::Png);
    Image decoded;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 17u);
    EXPECT_EQ(decoded.height, 9u);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(ImageEncoder, JpegIsOpaqueAndCloseToTheColours) {
    Image image;
    image.width = 16;
    image.height = 16;
    // The colour changes at column 8, on the border of a JPEG block. Neither half is opaque, so
    // the alpha of 255 below cannot come from the source.
    for (uint32_t i = 0; i < 256; ++i) image.pixels.push_back(i % 16 < 8 ? 0x20C08040u : 0x00406080u);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeJpeg(image, 95, bytes, error)) << error;
    Image decoded;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), decoded, error)) << error;
    ASSERT_EQ(decoded.pixels.size(), image.pixels.size());
    // These are the points (0, 0), (3, 0), (12, 0) and (12, 12), none of them next to the colour
    // change.
    for (size_t i : {size_t{0}, size_t{3}, size_t{12}, size_t{204}}) {
        EXPECT_EQ(decoded.pixels[i] >> 24, 0xFFu) << i;
        for (int shift = 0; shift < 24; shift += 8) {
            const int got = static_cast<int>((decoded.pixels[i] >> shift) & 0xFF);
            const int want = static_cast<int>((image.pixels[i] >> shift) & 0xFF);
            EXPECT_LE(std::abs(got - want), 6) << i << " shift " << shift;
        }
    }
}

TEST(ImageEncoder, ImagesThatCouldNotBeDecodedAreRefused) {
    Image empty;
    Image inconsistent = Gradient(4, 4);
    inconsistent.pixels.pop_back();
    Image oversized;
    oversized.width = kMaxImageSide + 1;
    oversized.height = 1;
    // The pixel count agrees with the size, so the side is the only reason to refuse this image.
    oversized.pixels.assign(oversized.width, 0);
    for (const Image* image : {&empty, &inconsistent, &oversized}) {
        // Filled beforehand to show that a refused PNG leaves the caller's bytes as they were.
        std::vector<uint8_t> bytes = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(EncodePng(*image, bytes, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
        error.clear();
        EXPECT_FALSE(EncodeJpeg(*image, 90, bytes, error));
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // Quality runs from 1 to 100: the values just outside are refused and 1 is accepted.
    EXPECT_FALSE(EncodeJpeg(Gradient(2, 2), 0, bytes, error));
    EXPECT_FALSE(EncodeJpeg(Gradient(2, 2), 101, bytes, error));
    EXPECT_TRUE(EncodeJpeg(Gradient(2, 2), 1, bytes, error)) << error;
}

}  // namespace
}  // namespace plat::gfx
