/*
 * Checks the 32-bit image CGImg32 and the 8-bit image CGImg8 on small images whose results can be
 * worked out by hand. The CGImg32 cases cover creation, alpha taken from a CGImg8 mask, clamped
 * pixel addresses and loading records from memory files; the CGImg8 cases cover clearing,
 * rectangle fills and additive brushes. Images are held through Counted, and Bytes and Words copy
 * their pixels into vectors so that a whole image is compared at once. Operations that can clip or
 * refuse are also checked for what they leave behind: the pixels, the size and the rectangle
 * passed out. The loading tests need DataFilesSetup to succeed before they make a file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "render/CGImg32.h"
#include "render/CGImg8.h"
#include "tests/foundation/LogCapture.h"
#include "tests/render/FontFileWriter.h"
#include "tests/render/RenderTestFiles.h"
#include "tests/support/Counted.h"

using namespace KV3;

namespace {

// Counted images on the stack would be deleted by a release; the tests hold
// them through the kit's holder instead.
using kv3test::Counted;

// Copies width x height bytes in row order. An image without pixels gives an empty vector, so a
// null pointer never takes part in pointer arithmetic.
std::vector<uint8_t> Bytes(const CGImg8& image) {
    const uint8_t* pixels = image.GetPixels();
    return pixels ? std::vector<uint8_t>(pixels, pixels + image.GetWidth() * image.GetHeight())
                  : std::vector<uint8_t>{};
}

// Counts in pixels, not bytes: the pointer is to uint32_t, so a 2 x 3 image gives six words. Null
// pixels give an empty vector.
std::vector<uint32_t> Words(const CGImg32& image) {
    const uint32_t* pixels = image.GetPixels();
    return pixels ? std::vector<uint32_t>(pixels, pixels + image.GetWidth() * image.GetHeight())
                  : std::vector<uint32_t>{};
}

}  // namespace

// ------------------------------------------------------------------ CGImg32

TEST(CGImg32, CreateFillsEveryPixelAndClearsTheName) {
    Counted<CGImg32> image(new CGImg32());
    // Named before Create, so the zero length checked at the end shows that Create drops an
    // earlier name.
    image->GetName().Assign(u"atlas");
    ASSERT_TRUE(image->Create(2, 3, 0xFF00FF00u));  // opaque green
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(Words(*image.p), std::vector<uint32_t>(6, 0xFF00FF00u));
    EXPECT_EQ(image->GetName().GetLength(), 0);
}

// Each size is tried on an image that already holds 3 x 3 pixels. A refused Create must therefore
// also drop the old pixels and size, not merely return false; a caller cannot count on the former
// picture after a failure.
TEST(CGImg32, SizesThatAreNotPositiveOrTooLargeAreRefusedAndLeaveTheImageEmpty) {
    struct Size {
        int32_t width, height;
    };
    // -2 x -3 has a positive product but is no image; 2^15 x 2^15 reaches 2^30 pixels.
    for (const Size& s : {Size{0, 5}, Size{5, 0}, Size{-2, -3}, Size{-1, 4}, Size{1 << 15, 1 << 15},
                          Size{INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        Counted<CGImg32> wide(new CGImg32());
        ASSERT_TRUE(wide->Create(3, 3, 1));
        EXPECT_FALSE(wide->Create(s.width, s.height, 7));
        EXPECT_EQ(wide->GetWidth(), 0);
        EXPECT_EQ(wide->GetHeight(), 0);
        EXPECT_EQ(wide->GetPixels(), nullptr);

        Counted<CGImg8> mask(new CGImg8());
        ASSERT_TRUE(mask->Create(3, 3));
        EXPECT_FALSE(mask->Create(s.width, s.height));
        EXPECT_EQ(mask->GetWidth(), 0);
        EXPECT_EQ(mask->GetPixels(), nullptr);
    }
}

// The mask byte becomes the top byte of the pixel and the low 24 bits stay. Mask values run 0, 50,
// ... 250, so they fit a byte: pixel 3 gets 150, which is 0x96, and 0x80123456 becomes 0x96123456.
TEST(CGImg32, SetAlphaFromMaskReplacesOnlyTheAlphaBytes) {
    Counted<CGImg32> image(new CGImg32());
    ASSERT_TRUE(image->Create(3, 2, 0x80123456u));
    Counted<CGImg8> mask(new CGImg8());
    ASSERT_TRUE(mask->Create(3, 2));
    for (int i = 0; i < 6; ++i) mask->GetPixels()[i] = static_cast<uint8_t>(i * 50);
    ASSERT_TRUE(image->SetAlphaFromMask(mask.p));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixels()[i], uint32_t(i * 50) << 24 | 0x123456u) << i;
}

TEST(CGImg32, SetAlphaFromMaskRefusesMissingOrMismatchedMasks) {
    Counted<CGImg32> image(new CGImg32());
    ASSERT_TRUE(image->Create(3, 2, 0x80123456u));
    // One mask differs only in height and the other only in width, so both dimensions have to be
    // compared. The wider mask has 8 pixels for the image's 6, so a check for enough pixels alone
    // would accept it.
    Counted<CGImg8> taller(new CGImg8());
    ASSERT_TRUE(taller->Create(3, 3));
    Counted<CGImg8> wider(new CGImg8());
    ASSERT_TRUE(wider->Create(4, 2));
    EXPECT_FALSE(image->SetAlphaFromMask(nullptr));
    EXPECT_FALSE(image->SetAlphaFromMask(taller.p));
    EXPECT_FALSE(image->SetAlphaFromMask(wider.p));
    // Three refusals in a row have left every pixel as created, the old alpha 0x80 included.
    EXPECT_EQ(Words(*image.p), std::vector<uint32_t>(6, 0x80123456u));

    Counted<CGImg32> empty(new CGImg32());
    Counted<CGImg8> emptyMask(new CGImg8());
    EXPECT_TRUE(empty->SetAlphaFromMask(emptyMask.p)) << "0 x 0 matches 0 x 0";
}

// Each coordinate is clamped on its own, then the index is y x 4 + x. So (-5, 1) becomes (0, 1) at
// index 4, (9, 1) becomes (3, 1) at 7, and (1, 7) becomes (1, 2) at 9. Only an image without
// pixels gives null, as there is nothing to clamp to.
TEST(CGImg32, PixelAddressesAreClampedIntoTheImage) {
    Counted<CGImg32> image(new CGImg32());
    EXPECT_EQ(image->GetPixelAddress(0, 0), nullptr);
    ASSERT_TRUE(image->Create(4, 3, 0));
    uint32_t* base = image->GetPixels();
    const struct {
        int32_t x, y, index;
    } cases[] = {{0, 0, 0}, {3, 2, 11}, {2, 1, 6}, {-5, 1, 4},
                 {9, 1, 7}, {1, -1, 1}, {1, 7, 9}, {INT32_MIN, INT32_MAX, 8}};
    for (const auto& c : cases) EXPECT_EQ(image->GetPixelAddress(c.x, c.y), base + c.index) << c.x << ", " << c.y;
}

TEST(CGImg32, RecordRoundTripsThroughPlainAndScrambledFiles) {
    DataFilesSetup setup;
    ASSERT_TRUE(setup.Ok());
    // Width, height, present flag, then six pixels for 3 x 2. The bytes of 0x01020304 all differ,
    // so a reader that ordered them otherwise than the writer would show.
    const TestImageRecord record{3, 2, 1, {0x01020304u, 0xFFFFFFFFu, 0u, 0x80000001u, 0x7F00FF00u, 0x12345678u}};
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        auto file = MakeReadBack(scrambled, [&](CGFile& f) { return WriteImageRecord(f, record); });
        ASSERT_TRUE(file);
        Counted<CGImg32> image(new CGImg32());
        ASSERT_TRUE(image->Load(file.get()));
        EXPECT_EQ(image->GetWidth(), 3);
        EXPECT_EQ(image->GetHeight(), 2);
        EXPECT_EQ(Words(*image.p), record.pixels);
        EXPECT_EQ(file->Tell(), file->GetSize(false)) << "the whole record is read";
    }
}

TEST(CGImg32, LoadRefusesBadRecordsBeforeAllocating) {
    DataFilesSetup setup;
    ASSERT_TRUE(setup.Ok());
    struct Case {
        const char* name;
        TestImageRecord record;
    };
    // Each record breaks one rule. The negative size is the subtle one: -1 x -4 gives 4, which
    // matches the four pixels supplied, so only a check of each dimension's sign can refuse it. 2
    // x 2 needs four pixels and gets three. 2^15 x 2^15 is exactly 2^30 pixels, a count that is
    // already too large.
    const Case cases[] = {
        {"present flag 0", {1, 1, 0, {5}}},
        {"one pixel short", {2, 2, 1, {1, 2, 3}}},
        {"negative size", {-1, -4, 1, {1, 2, 3, 4}}},
        {"zero width", {0, 4, 1, {}}},
        {"size far past the file", {0x7FFFFFFF, 0x7FFFFFFF, 1, {1, 2}}},
        {"product past 2^30", {1 << 15, 1 << 15, 1, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = MakeReadBack(false, [&](CGFile& f) { return WriteImageRecord(f, c.record); });
        ASSERT_TRUE(file);
        Counted<CGImg32> image(new CGImg32());
        EXPECT_FALSE(image->Load(file.get()));
        EXPECT_EQ(image->GetPixels(), nullptr);
        EXPECT_EQ(image->GetWidth(), 0);
    }
}

// Cuts the 2 x 2 record at every length from 0 to one byte short of the whole, so the end falls
// within each field and each pixel in turn. No partial picture may remain: the pixels are null
// even when some of them could have been read.
TEST(CGImg32, EveryCutOfARecordFailsWithALogLine) {
    DataFilesSetup setup;
    ASSERT_TRUE(setup.Ok());
    auto whole = MakeReadBack(false, [](CGFile& f) { return WriteImageRecord(f, {2, 2, 1, {1, 2, 3, 4}}); });
    ASSERT_TRUE(whole);
    const uint32_t size = whole->GetSize(false);
    for (uint32_t cut = 0; cut < size; ++cut) {
        // Made anew for each cut and before the load, so that a line logged for an earlier cut
        // cannot satisfy the check below.
        LogCapture log;
        auto file = CutCopy(*whole, cut);
        ASSERT_TRUE(file);
        Counted<CGImg32> image(new CGImg32());
        EXPECT_FALSE(image->Load(file.get())) << "cut at " << cut;
        EXPECT_EQ(image->GetPixels(), nullptr);
        EXPECT_NE(log.Text().find("CGImg32::Load"), std::string::npos) << "cut at " << cut;
    }
    // A closed file and a null file are refused by the return value; no log line is asked of them
    // here.
    CGMemFile closed(16, GENERIC_READ);
    closed.Close();
    Counted<CGImg32> image(new CGImg32());
    EXPECT_FALSE(image->Load(&closed));
    EXPECT_FALSE(image->Load(nullptr));
}

// ------------------------------------------------------------------- CGImg8

TEST(CGImg8, CreateGivesZeroedPixelsAndFreeEmptiesTheImage) {
    Counted<CGImg8> image(new CGImg8());
    ASSERT_TRUE(image->Create(10, 10));
    EXPECT_EQ(image->CountNonZero(), 0);
    EXPECT_EQ(Bytes(*image.p), std::vector<uint8_t>(100, 0));
    image->GetName().Assign(u"mask");
    // Freeing resets the name along with the pixels and size, and counting on the emptied image
    // gives 0 without touching pixels.
    image->FreePixels();
    EXPECT_EQ(image->GetPixels(), nullptr);
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);
    EXPECT_EQ(image->GetName().GetLength(), 0);
    EXPECT_EQ(image->CountNonZero(), 0);
}

// Unlike CGImg32, which clamps, this image answers null outside its bounds, so callers must check
// the result before writing. Inside, the index is y x width + x: (3, 2) in a 4 x 3 image is 11.
TEST(CGImg8, PixelAddressesOutsideTheImageAreNull) {
    Counted<CGImg8> image(new CGImg8());
    EXPECT_EQ(image->GetPixelAddress(0, 0), nullptr);
    ASSERT_TRUE(image->Create(4, 3));
    EXPECT_EQ(image->GetPixelAddress(0, 0), image->GetPixels());
    EXPECT_EQ(image->GetPixelAddress(3, 2), image->GetPixels() + 11);
    EXPECT_EQ(image->GetPixelAddress(1, 2), image->GetPixels() + 9);
    // The nearest miss on each side. (4, 0) matters most: its plain index 4 lies within the
    // buffer, on the first pixel of the next row, so a check of the index alone would let it
    // through.
    for (auto [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {INT32_MIN, 0}}) {
        EXPECT_EQ(image->GetPixelAddress(x, y), nullptr) << x << ", " << y;
    }
}

TEST(CGImg8, FillRectClipsToTheImage) {
    struct Case {
        const char* name;
        bool whole;
        CGImgRect rect;
        bool filled;
        CGImgRect area;
    };
    // The area is the overlap with a 20 x 20 image. At the left edge -5 + 10 ends at 5, leaving
    // width 5; in the corner 18 + 5 is cut to 20, leaving 2. INT32_MAX - 1 + 10 does not fit
    // int32, and a wrapped negative end must not count as an overlap, while -10 + INT32_MAX fits
    // and is cut to 20.
    const Case cases[] = {
        {"whole image", true, {}, true, {0, 0, 20, 20}},
        {"left edge", false, {-5, 0, 10, 2}, true, {0, 0, 5, 2}},
        {"inside", false, {3, 4, 5, 6}, true, {3, 4, 5, 6}},
        {"bottom right corner", false, {18, 17, 5, 5}, true, {18, 17, 2, 3}},
        {"covering everything", false, {-10, -10, 100, 100}, true, {0, 0, 20, 20}},
        {"right of the image", false, {20, 0, 5, 5}, false, {}},
        {"above the image", false, {0, -5, 5, 5}, false, {}},
        {"negative width", false, {5, 5, -3, 2}, false, {}},
        {"zero height", false, {5, 5, 3, 0}, false, {}},
        {"sum past int32", false, {INT32_MAX - 1, 0, 10, 1}, false, {}},
        {"span of int32", false, {-10, 2, INT32_MAX, 1}, true, {0, 2, 20, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counted<CGImg8> image(new CGImg8());
        ASSERT_TRUE(image->Create(20, 20));
        // Preset to values no fill reports, so a refused fill is seen to leave the caller's
        // rectangle alone.
        CGImgRect out{-1, -1, -1, -1};
        EXPECT_EQ(image->FillRect(c.whole ? nullptr : &c.rect, 9, &out), c.filled);
        const CGImgRect area = c.filled ? c.area : CGImgRect{-1, -1, -1, -1};
        EXPECT_EQ(out, area);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool inside = c.filled && x >= area.x && x < area.x + area.width && y >= area.y &&
                                    y < area.y + area.height;
                // Looks at every pixel, not just the filled ones, so a fill that strays outside
                // its area fails too.
                ASSERT_EQ(*image->GetPixelAddress(x, y), inside ? 9 : 0) << x << ", " << y;
            }
        }
        EXPECT_EQ(image->CountNonZero(), c.filled ? area.width * area.height : 0);
    }
    Counted<CGImg8> empty(new CGImg8());
    EXPECT_FALSE(empty->FillRect(nullptr, 1, nullptr));
}

namespace {

// A brush whose pixel (column, row) holds 10 x row + column + 1.
void NumberedBrush(CGImg8& brush, int32_t width, int32_t height) {
    // A fatal assertion returns only from this helper, which must be void for it, and the calling
    // test goes on. Values are distinct for widths up to 10; at 11, column 10 of row 0 and column
    // 0 of row 1 would both hold 11. None is zero at the sizes used here, so covered pixels always
    // count as non-zero.
    ASSERT_TRUE(brush.Create(width, height));
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            *brush.GetPixelAddress(column, row) = static_cast<uint8_t>(10 * row + column + 1);
        }
    }
}

}  // namespace

TEST(CGImg8, ABrushAddsWhatItNewlyCoversAndSaturates) {
    Counted<CGImg8> image(new CGImg8());
    ASSERT_TRUE(image->Create(10, 10));
    Counted<CGImg8> brush(new CGImg8());
    ASSERT_TRUE(brush->Create(4, 4));
    ASSERT_TRUE(brush->FillRect(nullptr, 200, nullptr));

    CGImgRect out;
    // At x = -2 only brush columns 2 and 3 land, on image columns 0 and 1: 2 x 4 = 8 pixels. The
    // image was zero there, so all of the brush that landed is gain and the ratio is 1.
    EXPECT_FLOAT_EQ(image->AddBrush(-2, 3, brush.p, &out), 1.0f);
    EXPECT_EQ(out, (CGImgRect{0, 3, 2, 4}));
    EXPECT_EQ(image->CountNonZero(), 8);
    for (int y = 3; y < 7; ++y) {
        EXPECT_EQ(*image->GetPixelAddress(0, y), 200);
        EXPECT_EQ(*image->GetPixelAddress(1, y), 200);
    }

    // The gain is measured against the image before adding: 200 does not exceed 200, so it is 0.
    // The pixels are still added to, and 200 + 200 stops at 255 instead of wrapping to 144.
    EXPECT_FLOAT_EQ(image->AddBrush(-2, 3, brush.p, &out), 0.0f) << "the brush nowhere exceeds the image now";
    for (int y = 3; y < 7; ++y) EXPECT_EQ(*image->GetPixelAddress(1, y), 255);
    EXPECT_EQ(image->CountNonZero(), 8);
}

TEST(CGImg8, ABrushCountsOnlyThePixelsWhereItExceedsTheImage) {
    Counted<CGImg8> image(new CGImg8());
    ASSERT_TRUE(image->Create(2, 1));
    *image->GetPixelAddress(0, 0) = 100;
    Counted<CGImg8> brush(new CGImg8());
    ASSERT_TRUE(brush->Create(3, 1));
    *brush->GetPixelAddress(0, 0) = 200;  // over 100: gains 100 of 200
    *brush->GetPixelAddress(1, 0) = 50;   // over 0: gains 50 of 50
    *brush->GetPixelAddress(2, 0) = 255;  // off the image
    // The result is the summed gain over the summed brush values that land on the image: (100 +
    // 50) / (200 + 50) = 0.6. The 255 beyond the edge enters neither sum. The pixels become 100 +
    // 200, held at 255, and 0 + 50.
    EXPECT_FLOAT_EQ(image->AddBrush(0, 0, brush.p, nullptr), 150.0f / 250.0f);
    EXPECT_EQ(Bytes(*image.p), (std::vector<uint8_t>{255, 50}));

    // A brush below the image everywhere adds but gains nothing.
    Counted<CGImg8> faint(new CGImg8());
    ASSERT_TRUE(faint->Create(2, 1));
    *faint->GetPixelAddress(1, 0) = 20;
    EXPECT_FLOAT_EQ(image->AddBrush(0, 0, faint.p, nullptr), 0.0f);
    EXPECT_EQ(Bytes(*image.p), (std::vector<uint8_t>{255, 70}));
}

TEST(CGImg8, ABrushIsClippedOnEverySideAndKeepsItsPixelsInPlace) {
    struct Case {
        int32_t x, y;
        CGImgRect area;
    };
    // A 4 x 3 brush over the top left corner, over the bottom right corner, wholly inside, and
    // over the left and bottom edges together. At (-3, 7) only column 3 lands, giving a width of
    // 1.
    for (const Case& c : {Case{-2, -1, {0, 0, 2, 2}}, Case{8, 8, {8, 8, 2, 2}}, Case{3, 4, {3, 4, 4, 3}},
                          Case{-3, 7, {0, 7, 1, 3}}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Counted<CGImg8> image(new CGImg8());
        ASSERT_TRUE(image->Create(10, 10));
        Counted<CGImg8> brush(new CGImg8());
        NumberedBrush(*brush.p, 4, 3);
        CGImgRect out;
        EXPECT_FLOAT_EQ(image->AddBrush(c.x, c.y, brush.p, &out), 1.0f);
        EXPECT_EQ(out, c.area);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool covered = x >= c.area.x && x < c.area.x + c.area.width && y >= c.area.y &&
                                     y < c.area.y + c.area.height;
                // Maps the image pixel back to the brush pixel that should have landed on it. With
                // the brush at (-2, -1), image (0, 0) must hold brush (2, 1), which is 13;
                // clipping that restarted at the brush's own corner would give 1.
                const int want = covered ? *brush->GetPixelAddress(x - c.x, y - c.y) : 0;
                ASSERT_EQ(*image->GetPixelAddress(x, y), want) << x << ", " << y;
            }
        }
    }
}

TEST(CGImg8, BrushesThatCoverNothingReturnZeroAndReportNothing) {
    Counted<CGImg8> image(new CGImg8());
    ASSERT_TRUE(image->Create(10, 10));
    Counted<CGImg8> brush(new CGImg8());
    NumberedBrush(*brush.p, 4, 4);
    Counted<CGImg8> emptyBrush(new CGImg8());
    const CGImgRect untouched{-7, -7, -7, -7};
    struct Case {
        const char* name;
        int32_t x, y;
        const CGImg8* brush;
    };
    // Each position just misses: x = 10 is the first column past the image, and a brush 4 wide at
    // -4 ends where the image starts. INT32_MIN has no positive int32 counterpart, so an offset
    // into the brush worked out as -x would overflow.
    for (const Case& c : {Case{"null brush", 0, 0, nullptr}, Case{"x at the width", 10, 0, brush.p},
                          Case{"y at the height", 0, 10, brush.p}, Case{"left of the image", -4, 0, brush.p},
                          Case{"above the image", 0, -4, brush.p}, Case{"empty brush", 0, 0, emptyBrush.p},
                          Case{"far left", INT32_MIN, 0, brush.p}}) {
        SCOPED_TRACE(c.name);
        CGImgRect out = untouched;
        EXPECT_EQ(image->AddBrush(c.x, c.y, c.brush, &out), 0.0f);
        EXPECT_EQ(out, untouched);
        EXPECT_EQ(image->CountNonZero(), 0);
    }
    // The other way round: a filled brush on an image without pixels also gives 0, here with no
    // rectangle to report into.
    Counted<CGImg8> emptyImage(new CGImg8());
    EXPECT_EQ(emptyImage->AddBrush(0, 0, brush.p, nullptr), 0.0f);
}
