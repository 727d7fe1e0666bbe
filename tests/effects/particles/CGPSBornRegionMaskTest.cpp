/*
 * Tests particle births taken from the lit pixels of a mask image, and the quad tree that stores
 * those pixels by index. A mask is painted in memory or loaded from a PNG; its lit pixels become
 * row-major indices (y * width + x), a random draw picks one of them, and that pixel is scaled
 * into the area rect and then moved by the region's matrix. The generator is shared by the whole
 * process, so a test that depends on draws or counts them seeds it first. The file-based tests
 * also need a renderer, because a region without one loads nothing.
 */
#include <string>
#include <vector>

#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "foundation/CEditParamValue.h"
#include "platform/os/Random.h"
#include "render/CGImg8.h"
#include "tests/effects/particles/BornRegionTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using namespace regiontest;

// A w x h mask (count 1) whose listed pixels hold 255 and the rest 0.
CGImg8* Mask(int32_t width, int32_t height, std::initializer_list<std::pair<int32_t, int32_t>> on) {
    // The caller owns the image and puts it into a Held. The check on Create is an EXPECT because
    // a gtest ASSERT can't be used in a function that returns a value.
    auto* image = new CGImg8();
    EXPECT_TRUE(image->Create(width, height));
    for (const auto& [x, y] : on) *image->GetPixelAddress(x, y) = 255;
    return image;
}

// Keeps the set's own order, so comparing the result checks the order of listing as well as the
// members. The -1 start value is an index no pixel has, so a failed GetAt can't pass for a point.
std::vector<int32_t> Points(const CGAlphaMaskBornRegion& region) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < region.GetPointSet().GetCount(); ++i) {
        int32_t index = -1;
        EXPECT_TRUE(region.GetPointSet().GetAt(i, index));
        out.push_back(index);
    }
    return out;
}

TEST(AlphaMaskRegion, OnlyPixelOfAFourByTwoMaskGivesEveryBirth) {
    CGAlphaMaskBornRegion region;
    Held<CGImg8> image(Mask(4, 2, {{3, 1}}));
    region.SetMask(image.get());
    // The rect is left, top, right, bottom, z. Pixel (3, 1) of the 4 x 2 mask lands at 3/4 * 400 =
    // 300 and 1/2 * 200 = 100, which is the pixel's corner and not its centre.
    region.m_rcArea = {0.0f, 0.0f, 400.0f, 200.0f, 0.0f};
    // With a single point every seed must give the same place, yet the draw is still made, so
    // later draws don't shift with the number of points.
    for (uint32_t seed : {1u, 99u, 31337u}) {
        plat::Random::Seed(seed);
        CGVector3 point;
        EXPECT_EQ(region.GetRandomPoint(point), (CGVector3{300.0f, 100.0f, 0.0f})) << seed;
        EXPECT_EQ(plat::Random::State(), StateAfter(seed, 1)) << "one draw";
    }
    region.SetPos({10.0f, 20.0f, 0.0f});
    CGVector3 moved;
    EXPECT_EQ(region.GetRandomPoint(moved), (CGVector3{310.0f, 120.0f, 0.0f})) << "then the region matrix";
}

TEST(AlphaMaskRegion, PixelsAreListedRowByRowAndDrawnByIndex) {
    CGAlphaMaskBornRegion region;
    // The pixels are given out of order on purpose. With a width of 3, (2, 0) is index 2, (0, 1)
    // is 3 and (1, 1) is 4.
    Held<CGImg8> image(Mask(3, 2, {{0, 1}, {2, 0}, {1, 1}}));
    region.SetMask(image.get());
    EXPECT_EQ(Points(region), (std::vector<int32_t>{2, 3, 4}));
    region.SetMask(nullptr);
    EXPECT_EQ(region.GetPointSet().GetCount(), 3) << "no image keeps the points";

    region.m_rcArea = {-30.0f, 10.0f, 30.0f, 50.0f, 7.0f};
    for (uint32_t seed : {0x9E3779B9u, 0x3C6EF372u, 0xDAA66D2Bu, 0x78DDE6E4u, 0x1715609Du}) {
        // The unit value times the point count, cut to an integer, is the position in the set: 0.5
        // * 3 gives 1, hence index 3.
        const int i = static_cast<int>(static_cast<float>(U(Draws(seed, 1)[0])) * 3.0f);
        const int32_t index = std::vector<int32_t>{2, 3, 4}[i];
        plat::Random::Seed(seed);
        CGVector3 point;
        region.GetRandomPoint(point);
        // Index 4 is column 1 of row 1, so x = -30 + 1/3 * 60 = -10 and y = 10 + 1/2 * 40 = 30.
        EXPECT_FLOAT_EQ(point.x, -30.0f + static_cast<float>(index % 3) / 3.0f * 60.0f) << seed;
        EXPECT_FLOAT_EQ(point.y, 10.0f + static_cast<float>(index / 3) / 2.0f * 40.0f) << seed;
        EXPECT_EQ(point.z, 0.0f) << "the rect's z plays no part";
    }
}

TEST(AlphaMaskRegion, WithoutPointsBirthsGoFarAway) {
    CGAlphaMaskBornRegion region;
    plat::Random::Seed(5);
    CGVector3 point;
    EXPECT_EQ(region.GetRandomPoint(point), (CGVector3{-10000.0f, -10000.0f, 0.0f}));
    EXPECT_EQ(plat::Random::State(), 5u) << "nothing drawn";
    Held<CGImg8> blank(Mask(4, 4, {}));
    region.SetMask(blank.get());
    // The far-away point goes through the region's matrix like any other: -10000 + 5 = -9995, and
    // z becomes 0 + 1.
    region.SetPos({5.0f, 0.0f, 1.0f});
    EXPECT_EQ(region.GetRandomPoint(point), (CGVector3{-9995.0f, -10000.0f, 1.0f}));
}

TEST(AlphaMaskRegion, AddPointRefusesDuplicatesOutsidersAndRegionsWithoutMask) {
    CGAlphaMaskBornRegion region;
    EXPECT_FALSE(region.AddPoint(0)) << "no mask was set";
    Held<CGImg8> image(Mask(4, 4, {{1, 0}}));
    region.SetMask(image.get());
    EXPECT_TRUE(region.AddPoint(5));
    EXPECT_FALSE(region.AddPoint(5));
    EXPECT_FALSE(region.AddPoint(1)) << "present from the mask";
    // A 4 x 4 mask has the indices 0 to 15, so -1 and 16 are the nearest values outside on either
    // side.
    EXPECT_FALSE(region.AddPoint(-1));
    EXPECT_FALSE(region.AddPoint(16));
    EXPECT_EQ(Points(region), (std::vector<int32_t>{1, 5}));
}

TEST(MaskQuadTree, SmallLeavesNeverSplitAndLargeOnesSplitAtTheSixteenthIndex) {
    CGMaskPointSet small;
    ASSERT_TRUE(small.Init(4, 4));
    // Sixteen indices fill the 4 x 4 area completely, and the root still has to be a leaf.
    for (int32_t i = 0; i < 16; ++i) ASSERT_TRUE(small.AddPoint(i, true)) << i;
    EXPECT_TRUE(small.GetRoot().IsLeaf());
    EXPECT_EQ(small.GetRoot().GetCount(), 16);
    EXPECT_FALSE(small.AddPoint(3, true));

    CGMaskPointSet large;
    ASSERT_TRUE(large.Init(8, 8));
    // Row by row: the first two rows hold the first sixteen pixels.
    for (int32_t i = 0; i < 15; ++i) ASSERT_TRUE(large.AddPoint(i, true));
    EXPECT_TRUE(large.GetRoot().IsLeaf());
    ASSERT_TRUE(large.AddPoint(15, true));
    const CGMaskQuadNode& root = large.GetRoot();
    ASSERT_FALSE(root.IsLeaf());
    EXPECT_EQ(root.GetCount(), 0) << "the indices went down";
    struct Rect {
        int32_t x, y, w, h, count;
    };
    // Children go top left, top right, bottom left, bottom right. Indices 0 to 15 cover rows 0 and
    // 1, so each upper child gets 2 rows of 4 pixels and the lower ones get nothing.
    const Rect expected[] = {{0, 0, 4, 4, 8}, {4, 0, 4, 4, 8}, {0, 4, 4, 4, 0}, {4, 4, 4, 4, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        const CGMaskQuadNode* child = root.PeekChild(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetX(), expected[i].x) << i;
        EXPECT_EQ(child->GetY(), expected[i].y) << i;
        EXPECT_EQ(child->GetW(), expected[i].w) << i;
        EXPECT_EQ(child->GetH(), expected[i].h) << i;
        EXPECT_EQ(child->GetCount(), expected[i].count) << i;
    }
    // Index 9 is pixel (1, 1), now held by child 0, so the search for duplicates has to descend
    // from the emptied root.
    EXPECT_FALSE(large.AddPoint(9, true)) << "duplicates are still found below the split";
    // Index 63 is pixel (7, 7), which belongs to child 3. The set's count covers the whole tree:
    // 16 + 1 = 17.
    EXPECT_TRUE(large.AddPoint(63, true));
    EXPECT_EQ(root.PeekChild(3)->GetCount(), 1);
    EXPECT_EQ(large.GetCount(), 17);
}

TEST(MaskQuadTree, OddSidesSplitIntoUnequalHalves) {
    CGMaskPointSet set;
    // The first half is rounded down and the second takes the rest: 9 splits into 4 and 5, 5 into
    // 2 and 3.
    ASSERT_TRUE(set.Init(9, 5));
    for (int32_t i = 0; i < 16; ++i) ASSERT_TRUE(set.AddPoint(i * 2, true));
    const CGMaskQuadNode& root = set.GetRoot();
    ASSERT_FALSE(root.IsLeaf());
    EXPECT_EQ(root.PeekChild(1)->GetX(), 4);
    EXPECT_EQ(root.PeekChild(1)->GetW(), 5);
    EXPECT_EQ(root.PeekChild(2)->GetY(), 2);
    EXPECT_EQ(root.PeekChild(2)->GetH(), 3);
    // The four counts must add up to all sixteen indices, so none is lost or stored twice along
    // the uneven borders.
    int32_t total = 0;
    for (int32_t i = 0; i < 4; ++i) total += root.PeekChild(i)->GetCount();
    EXPECT_EQ(total, 16);
    EXPECT_FALSE(set.Init(0, 5));
    EXPECT_FALSE(set.AddPoint(0, true)) << "a refused size leaves no room";
}

TEST(AlphaMaskRegion, PropertiesOfTheMaskBlock) {
    CGAlphaMaskBornRegion region;
    CEditParamValue value;
    value.SetRect({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    ASSERT_TRUE(region.SetProperty(u"m_rcArea", value));
    EXPECT_EQ(region.m_rcArea, (CGRect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(std::u16string(region.GetPropertyCaption(u"m_rcArea")), u"Area Rect");
    region.SetMaskFileName(u"paint.png");
    CEditParamValue name;
    ASSERT_TRUE(region.GetProperty(u"m_strAlphaMaskFilename", name));
    EXPECT_EQ(name.m_nType, nEPT_FileName);
    EXPECT_EQ(std::u16string(name.m_strValue.GetText()), u"paint.png");
    ASSERT_EQ(name.m_strFilter.GetLength(), 78) << "an empty filter list of 156 bytes";
    // The filter is compared unit by unit, since a comparison of C strings would stop at the first
    // zero. 78 UTF-16 units of 2 bytes make the 156 bytes.
    for (int32_t i = 0; i < 78; ++i) EXPECT_EQ(name.m_strFilter.GetAt(i), 0);
}

// Masks loaded from image files through a renderer on the null backend.
class AlphaMaskFileTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        kv3test::MaterialTest::SetUp();
        // Both colours have the same top byte, so the lit pixel differs from the others only in
        // the lower three.
        folder.WriteBytes("mask.png", kv3test::PngBytes(4, 2, [](uint32_t x, uint32_t y) {
                              return (x == 3 && y == 1) ? 0xFFFFFFFFu : 0xFF000000u;
                          }));
    }
};

TEST_F(AlphaMaskFileTest, FileNamePropertyLoadsTheMaskFromTheDataFolder) {
    CGAlphaMaskBornRegion region;
    CEditParamValue value;
    value.SetFileName(u"mask.png", nullptr, 0);
    ASSERT_TRUE(region.SetProperty(u"m_strAlphaMaskFilename", value));
    // Setting the property succeeds even though nothing could be loaded; only the point count
    // shows the difference.
    EXPECT_EQ(region.GetPointSet().GetCount(), 0) << "no renderer, no loading";

    region.SetRenderer(renderer.get());
    // Earlier events are dropped so that the log holds just what this one load caused.
    events.clear();
    ASSERT_TRUE(region.SetProperty(u"m_strAlphaMaskFilename", value));
    EXPECT_EQ(events, (kv3test::EventLog{"data folder"}));
    EXPECT_EQ(Points(region), (std::vector<int32_t>{7}));

    // A missing file keeps the points the region had.
    value.SetFileName(u"nowhere.png", nullptr, 0);
    ASSERT_TRUE(region.SetProperty(u"m_strAlphaMaskFilename", value));
    EXPECT_EQ(Points(region), (std::vector<int32_t>{7}));
}

TEST_F(AlphaMaskFileTest, LoadingAndCopyingReloadTheMask) {
    CGAlphaMaskBornRegion region;
    region.SetMaskFileName(u"mask.png");
    region.m_rcArea = {0.0f, 0.0f, 400.0f, 200.0f, 0.0f};
    // The source region never had a renderer, so any points in the region read back come from
    // loading the file named in the record.
    Held<CGPSBornRegion> read(RoundTrip(region, renderer.get()));
    ASSERT_NE(read.get(), nullptr);
    auto* mask = static_cast<CGAlphaMaskBornRegion*>(read.get());
    EXPECT_EQ(Points(*mask), (std::vector<int32_t>{7}));
    CGVector3 point;
    EXPECT_EQ(mask->GetRandomPoint(point), (CGVector3{300.0f, 100.0f, 0.0f}));

    // A copy reloads its own points from the file; painted points stay behind.
    EXPECT_TRUE(mask->AddPoint(0));
    Held<CGPSBornRegion> copy(mask->Clone());
    auto* copied = static_cast<CGAlphaMaskBornRegion*>(copy.get());
    EXPECT_EQ(copied->PeekRenderer(), renderer.get());
    EXPECT_EQ(Points(*copied), (std::vector<int32_t>{7}));
    EXPECT_FALSE(copied->RenderDebug(renderer.get())) << "drawing is off";
    copied->EnableDrawing(true);
    Device().ClearRecord();
    EXPECT_TRUE(copied->RenderDebug(renderer.get()));
    EXPECT_TRUE(Draws().empty()) << "a mask region draws nothing";

    mask->Clear();
    EXPECT_EQ(mask->GetPointSet().GetCount(), 0);
    EXPECT_EQ(mask->PeekRenderer(), nullptr);
}

}  // namespace
}  // namespace KV3
