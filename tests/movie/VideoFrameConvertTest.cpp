#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "movie/EGVideoPixelFormat.h"
#include "movie/VideoFrameConvert.h"

namespace KV3 {
namespace {

struct ColourCase {
    uint8_t y, cb, cr;
    uint8_t r, g, b;
};

TEST(VideoFrameConvertTest, SamplesGiveTheirStudioRangeColours) {
    VideoYUVTables_Build();
    const ColourCase cases[] = {
        {16, 128, 128, 0, 0, 0},          // black
        {235, 128, 128, 254, 254, 254},   // white lands one short of 255
        {128, 128, 128, 130, 130, 130},   // mid grey
        {255, 128, 255, 255, 174, 255},   // red and blue clamp high
        {0, 128, 128, 0, 0, 0},           // below black clamps to 0
        {81, 90, 240, 254, 0, 0},         // BT.601 red; green and blue clamp low
    };
    for (const ColourCase& c : cases) {
        uint8_t rgb[3] = {};
        VideoYUV_ToRGB(c.y, c.cb, c.cr, rgb);
        EXPECT_EQ(rgb[0], c.r) << int{c.y} << "," << int{c.cb} << "," << int{c.cr};
        EXPECT_EQ(rgb[1], c.g) << int{c.y} << "," << int{c.cb} << "," << int{c.cr};
        EXPECT_EQ(rgb[2], c.b) << int{c.y} << "," << int{c.cb} << "," << int{c.cr};
    }
    // The tables truncate toward zero on both sides of the centre.
    const VideoYUVTables& tables = VideoYUVTables_Get();
    EXPECT_EQ(tables.luma[16], 0);
    EXPECT_EQ(tables.luma[0], -152575);      // 9535.988 x -16
    EXPECT_EQ(tables.luma[255], 2279101);    // 9535.988 x 239
    EXPECT_EQ(tables.crToRed[0], -1673591);  // 13074.932 x -128
    EXPECT_EQ(tables.crToGreen[255], 845895);
    EXPECT_EQ(tables.cbToGreen[0], -410057);
    EXPECT_EQ(tables.cbToBlue[255], 2099558);
}

// A 4 x 4 frame on padded planes (luma rows 7 bytes apart, chroma rows 5;
// the pads hold 0xEE, which no pixel may show):
//   luma  16 235  81  81     Cb 128  90     Cr 128 240
//        128   0  81  81        128 128        255 128
//        255 255  16  16
//        255 255  16  16
// Pixel (2, 1), in the odd row of the first pair, is (81, 90, 240): red
// 254, 0, 0. Pixel (0, 2) is (255, 128, 255): 255, 174, 255.
class FourByFour {
public:
    FourByFour() : m_luma(7 * 4, 0xEE), m_cb(5 * 2, 0xEE), m_cr(5 * 2, 0xEE) {
        const uint8_t luma[4][4] = {{16, 235, 81, 81}, {128, 0, 81, 81}, {255, 255, 16, 16}, {255, 255, 16, 16}};
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) m_luma[y * 7 + x] = luma[y][x];
        }
        const uint8_t cb[2][2] = {{128, 90}, {128, 128}};
        const uint8_t cr[2][2] = {{128, 240}, {255, 128}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                m_cb[y * 5 + x] = cb[y][x];
                m_cr[y * 5 + x] = cr[y][x];
            }
        }
    }
    VideoYCbCrFrame Frame(int32_t height = 4) const {
        return VideoYCbCrFrame{{4, height, 7, m_luma.data()}, {2, (height + 1) / 2, 5, m_cb.data()},
                               {2, (height + 1) / 2, 5, m_cr.data()}};
    }

private:
    std::vector<uint8_t> m_luma, m_cb, m_cr;
};

struct LayoutCase {
    int32_t format;
    int32_t reserved;
    int32_t step;
    int32_t pad;                // the pad byte of a pixel, -1 for none
    std::vector<uint8_t> at21;  // bytes of pixel (2, 1) from its first byte
    std::vector<uint8_t> at02;  // bytes of pixel (0, 2)
};

TEST(VideoFrameConvertTest, EveryLayoutWritesItsBytesAtItsStep) {
    VideoYUVTables_Build();
    const LayoutCase cases[] = {
        {VPF_RGB, 3, 3, -1, {254, 0, 0}, {255, 174, 255}},
        {VPF_RGBX, 4, 4, 3, {254, 0, 0, 0}, {255, 174, 255, 0}},
        {VPF_XRGB, 4, 4, 0, {0, 254, 0, 0}, {0, 255, 174, 255}},
        {VPF_BGR, 3, 3, -1, {0, 0, 254}, {255, 174, 255}},
        {VPF_BGRX, 4, 4, 3, {0, 0, 254, 0}, {255, 174, 255, 0}},
        {VPF_XBGR, 4, 4, 0, {0, 0, 0, 254}, {0, 255, 174, 255}},
        {VPF_GREY, 1, 1, -1, {81}, {255}},
        {VPF_GREY3, 3, 3, -1, {81, 81, 81}, {255, 255, 255}},
        {VPF_GREY3X, 4, 4, 3, {81, 81, 81, 0}, {255, 255, 255, 0}},
        {VPF_XGREY3, 4, 4, 0, {0, 81, 81, 81}, {0, 255, 255, 255}},
        {VPF_YUV, 3, 3, -1, {81, 90, 240}, {255, 128, 255}},
        {VPF_YUVX, 4, 4, 3, {81, 90, 240, 0}, {255, 128, 255, 0}},
        {VPF_XYUV, 4, 4, 0, {0, 81, 90, 240}, {0, 255, 128, 255}},
        // 5-6-5 words, little-endian: red high (0xF800) and blue high (0x001F after the swap).
        {VPF_16A, 4, 2, -1, {0x00, 0xF8}, {0x7F, 0xFD}},
        {VPF_16B, 4, 2, -1, {0x1F, 0x00}, {0x7F, 0xFD}},
    };
    const FourByFour source;
    // Rows five pixels wide: the fifth pixel of each row stays untouched.
    constexpr int32_t kRowWidth = 5;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(VideoPixelFormat_BytesReserved(c.format), c.reserved);
        ASSERT_EQ(VideoPixelFormat_Step(c.format), c.step);
        const VideoConverter convert = VideoConverter_ForFormat(c.format);
        ASSERT_NE(convert, nullptr);
        std::vector<uint8_t> out(static_cast<size_t>(kRowWidth * c.step * 4), 0);
        convert(source.Frame(), out.data(), kRowWidth);
        const auto pixel = [&](int x, int y) { return out.data() + (y * kRowWidth + x) * c.step; };
        EXPECT_EQ(std::vector<uint8_t>(pixel(2, 1), pixel(2, 1) + c.at21.size()), c.at21);
        EXPECT_EQ(std::vector<uint8_t>(pixel(0, 2), pixel(0, 2) + c.at02.size()), c.at02);
        for (int y = 0; y < 4; ++y) {
            for (int i = 0; i < c.step; ++i) EXPECT_EQ(pixel(4, y)[i], 0) << "row " << y;
            // The pad byte is never written, whatever the pixel's colour.
            for (int x = 0; x < 4 && c.pad >= 0; ++x) EXPECT_EQ(pixel(x, y)[c.pad], 0) << x << "," << y;
        }
    }
    EXPECT_EQ(VideoConverter_ForFormat(VPF_NONE), nullptr);
    EXPECT_EQ(VideoConverter_ForFormat(16), nullptr);
    EXPECT_EQ(VideoConverter_ForFormat(-1), nullptr);
    EXPECT_EQ(VideoPixelFormat_BytesReserved(16), 0);
}

TEST(VideoFrameConvertTest, AnOddLastRowIsWrittenAlone) {
    VideoYUVTables_Build();
    const FourByFour source;
    // Three rows exactly: a write of a fourth would leave the buffer.
    std::vector<uint8_t> out(4 * 3 * 3, 0xAA);
    VideoConverter_ForFormat(VPF_BGR)(source.Frame(3), out.data(), 4);
    EXPECT_EQ(out[(2 * 4 + 0) * 3 + 1], 174);  // (0, 2): green of 255, 128, 255
    EXPECT_EQ(out[(1 * 4 + 2) * 3 + 2], 254);  // (2, 1): red
}

}  // namespace
}  // namespace KV3
