/*
 * Checks how rects are built, shifted, tested against points and turned into bounding boxes under
 * a matrix, and then how two 2D boxes overlap. Functions that write to an output argument and
 * return it are compared by address, so returning a copy would be noticed. Results are compared
 * exactly where the arithmetic is exact, and through a tolerance helper where a rotation brings in
 * rounding.
 */
#include "foundation/CGRect.h"

#include <gtest/gtest.h>

#include "foundation/CGBounds2D.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {
namespace {

constexpr float kRectPi = 3.14159265f;

// The depth is compared exactly because the box functions either keep it or set it to zero, so
// rounding from a rotation does not reach it.
void ExpectRectNear(const CGRect& actual, const CGRect& expected, float tolerance) {
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
    EXPECT_EQ(actual.z, expected.z);
}

TEST(CGRect, BuildFromCentre) {
    CGRect r;
    // The sizes are half sizes: 10 - 3 = 7 and 10 + 3 = 13 across, 20 - 4 = 16 and 20 + 4 = 24
    // down.
    EXPECT_EQ(&CGRect::FromCenter(r, {10, 20}, 3, 4, 0.25f), &r);
    EXPECT_EQ(r, (CGRect{7, 16, 13, 24, 0.25f}));
    EXPECT_EQ(CGRect::FromCenterSquare(r, {10, 20}, 5, 0.5f), (CGRect{5, 15, 15, 25, 0.5f}));
    // A negative half size turns the rect inside out.
    EXPECT_EQ(CGRect::FromCenterSquare(r, {0, 0}, -2, 0), (CGRect{2, 2, -2, -2, 0}));

    CGVector2 centre;
    // The height of 9 is odd, so the centre lands on (16 + 25) / 2 = 20.5 and a result cut to
    // whole numbers would fail.
    EXPECT_EQ((CGRect{7, 16, 13, 25, 0}.GetCenter(centre)), (CGVector2{10, 20.5f}));
    CGRect copy;
    EXPECT_EQ(CGRect::Copy(copy, r), r);
}

TEST(CGRect, OffsetsMoveBothCornersAndTheDepth) {
    const CGRect start{1, 2, 3, 4, 5};
    CGRect r = start;
    r.Offset({10, 20}, 0.5f);
    EXPECT_EQ(r, (CGRect{11, 22, 13, 24, 5.5f}));
    r = start;
    r.OffsetByVector3({-1, -2, -3});
    EXPECT_EQ(r, (CGRect{0, 0, 2, 2, 2}));
    r = start;
    r.OffsetXYZ(0.5f, 0.25f, 1);
    EXPECT_EQ(r, (CGRect{1.5f, 2.25f, 3.5f, 4.25f, 6}));
}

TEST(CGRect, ContainsAndClassifyCountEdgesAsInside) {
    const CGRect r{0, 0, 10, 5, 0};
    struct Case {
        CGVector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{5, 2}, true},     {{0, 0}, true},       {{10, 5}, true},     {{10, 0}, true},
        {{0, 5}, true},     {{-0.001f, 2}, false}, {{10.001f, 2}, false}, {{5, -0.001f}, false},
        {{5, 5.001f}, false}, {{20, 20}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
        // Classify answers 0 for inside and 2 for outside here; points on an edge or corner get 0
        // as well, with no code of their own.
        EXPECT_EQ(r.Classify(c.point), c.inside ? 0 : 2);
    }
    // An inside-out rect contains nothing.
    EXPECT_FALSE((CGRect{10, 10, 0, 0, 0}).Contains({5, 5}));
}

TEST(CGRect, TransformBoundsTakesTheBoxOfTheFourCorners) {
    CGMatrix quarterTurn;
    quarterTurn.SetRotationZ(kRectPi / 2);
    // A 2-by-1 rect turned a quarter becomes 1 by 2.
    CGRect r{0, 0, 2, 1, 3};
    // The turn maps (x, y) to (-y, x), so corner (2, 1) goes to (-1, 2) and the box spans -1..0 by
    // 0..2.
    r.TransformBounds(quarterTurn);
    ExpectRectNear(r, {-1, 0, 0, 2, 3}, 1e-6f);

    const CGRect source{0, 0, 2, 1, 3};
    // The nines match no expected side, so a field left unwritten shows up.
    CGRect out{9, 9, 9, 9, 9};
    EXPECT_EQ(&CGRect::TransformBoundsTo(out, source, quarterTurn), &out);
    ExpectRectNear(out, {-1, 0, 0, 2, 0}, 1e-6f);
    // The call before left a depth of 0 in out, so the 3 expected now can only come from the
    // source.
    EXPECT_EQ(&CGRect::TransformBoundsKeepZ(out, source, quarterTurn), &out);
    ExpectRectNear(out, {-1, 0, 0, 2, 3}, 1e-6f);

    // Turned by 30 degrees, each corner gives one side of the box:
    // (0, 0) the top, (0, 2) the left, (4, 2) the bottom, (4, 0) the right.
    CGMatrix turn;
    turn.SetRotationZ(kRectPi / 6);
    CGRect tilted{0, 0, 4, 2, 1};
    tilted.TransformBounds(turn);
    ExpectRectNear(tilted, {-1, 0, 3.4641016f, 3.7320508f, 1}, 1e-5f);

    // A mirror swaps the sides; the box is still normal.
    CGMatrix mirror;
    mirror.SetScaling(-2, 1, 1);
    // The fourth row holds the translation: y values 2 and 4 become 12 and 14, while x values 1
    // and 3 become -2 and -6 and have to be reordered.
    mirror.m[3][1] = 10;
    CGRect mirrored{1, 2, 3, 4, 7};
    mirrored.TransformBounds(mirror);
    EXPECT_EQ(mirrored, (CGRect{-6, 12, -2, 14, 7}));

    // Working on itself as the source.
    CGRect self{1, 2, 3, 4, 7};
    // Output and source are the same object, so every corner has to be read before a side is
    // written.
    CGRect::TransformBoundsTo(self, self, mirror);
    EXPECT_EQ(self, (CGRect{-6, 12, -2, 14, 0}));
}

TEST(Bounds2D, IntersectKeepsTheOverlapOrZeroesTheBox) {
    struct Case {
        CGBounds2D box, other;
        bool overlaps;
        CGBounds2D result;
    };
    const Case cases[] = {
        // Touching edges overlap.
        {{{0, 0}, {10, 10}}, {{10, 5}, {20, 6}}, true, {{10, 5}, {10, 6}}},
        {{{0, 0}, {10, 10}}, {{11, 0}, {20, 10}}, false, {{0, 0}, {0, 0}}},
        {{{0, 0}, {10, 10}}, {{-5, -5}, {-1, 20}}, false, {{0, 0}, {0, 0}}},
        {{{0, 0}, {10, 10}}, {{0, 11}, {10, 20}}, false, {{0, 0}, {0, 0}}},
        {{{0, 0}, {10, 10}}, {{2, -3}, {4, 3}}, true, {{2, 0}, {4, 3}}},
        {{{2, 2}, {4, 4}}, {{0, 0}, {10, 10}}, true, {{2, 2}, {4, 4}}},
    };
    for (const Case& c : cases) {
        // The intersection is written into its first argument, so each case works on a copy of its
        // box.
        CGBounds2D box = c.box;
        EXPECT_EQ(Bounds2D_Intersect(box, c.other), c.overlaps);
        EXPECT_EQ(box, c.result);
    }
}

}  // namespace
}  // namespace KV3
