/*
 * Checks the 2D and 3D vector types, the free Vec2 functions and their use of CGMatrix against
 * results worked out by hand. Where a function takes an output argument, several tests compare
 * addresses to prove that the same object comes back, and the in-place forms must agree with the
 * forms that write elsewhere. Whole numbers are compared exactly, while results that go through
 * roots or trigonometry get a small tolerance. Failure paths matter as much as results: input that
 * is too short or has no direction must leave the vector or output as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {
namespace {

constexpr float kPi = 3.14159265f;

TEST(CGVector2, NormalizeReturnsTheLengthOrZeroBelowTheTolerance) {
    struct Case {
        CGVector2 input;
        float length;
        CGVector2 after;
    };
    const Case cases[] = {
        {{3.0f, 4.0f}, 5.0f, {0.6f, 0.8f}},
        {{0.0f, -2.0f}, 2.0f, {0.0f, -1.0f}},
        // Squared length 0.000002: too short, left as it is.
        {{0.001f, 0.001f}, 0.0f, {0.001f, 0.001f}},
        {{0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}},
        // Squared length 0.000013 is above the tolerance.
        {{0.003f, 0.002f}, std::sqrt(0.000013f), {0.83205029f, 0.55470020f}},
    };
    for (const Case& c : cases) {
        CGVector2 v = c.input;
        // Normalize overwrites v, so it has to run before the component checks, and the message
        // prints c.input because v no longer holds the input.
        EXPECT_NEAR(v.Normalize(), c.length, 1e-7f) << c.input.x << ", " << c.input.y;
        EXPECT_NEAR(v.x, c.after.x, 1e-6f);
        EXPECT_NEAR(v.y, c.after.y, 1e-6f);
    }
}

TEST(CGVector2, SubtractAndInitFromVector3) {
    CGVector2 out;
    EXPECT_EQ(&CGVector2::Subtract(out, {5.0f, 1.0f}, {2.0f, 3.0f}), &out);
    EXPECT_EQ(out, (CGVector2{3.0f, -2.0f}));
    // The third component, 9, is dropped without scaling x or y.
    EXPECT_EQ(out.InitFromVector3({7.0f, 8.0f, 9.0f}), (CGVector2{7.0f, 8.0f}));
}

TEST(CGVector2, MinimizeAndMaximizeReplaceOnlyOnStrictlySmallerOrLarger) {
    CGVector2 low{1.0f, 5.0f};
    // Each component is decided on its own, so the result can mix both vectors: 2 is not below 1,
    // so x stays, while -3 is below 5 and replaces y.
    low.Minimize({2.0f, -3.0f});
    EXPECT_EQ(low, (CGVector2{1.0f, -3.0f}));
    CGVector2 high{1.0f, 5.0f};
    high.Maximize({2.0f, -3.0f});
    EXPECT_EQ(high, (CGVector2{2.0f, 5.0f}));

    // -0 equals +0, so it must not replace it; neither does a NaN.
    CGVector2 zero{0.0f, 0.0f};
    zero.Minimize({-0.0f, std::numeric_limits<float>::quiet_NaN()});
    // EXPECT_EQ cannot tell -0 from +0, so the sign bit is read to show which of the two is
    // stored.
    EXPECT_FALSE(std::signbit(zero.x));
    EXPECT_EQ(zero.y, 0.0f);
    CGVector2 negativeZero{-0.0f, 1.0f};
    negativeZero.Maximize({0.0f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_TRUE(std::signbit(negativeZero.x));
    EXPECT_EQ(negativeZero.y, 1.0f);

    CGVector2 v3low{1.0f, 1.0f};
    // The V3 forms look at x and y only. The extreme z values, -100 here and 100 below, would show
    // up if z were mixed in.
    v3low.MinimizeV3({0.5f, 2.0f, -100.0f});
    EXPECT_EQ(v3low, (CGVector2{0.5f, 1.0f}));
    CGVector2 v3high{1.0f, 1.0f};
    v3high.MaximizeV3({0.5f, 2.0f, 100.0f});
    EXPECT_EQ(v3high, (CGVector2{1.0f, 2.0f}));
}

TEST(CGVector2, TransformUsesRowsZeroOneAndThreeWithoutDivide) {
    CGMatrix m;
    // Fills the matrix row by row with 1 to 16, so every element is different and a wrong row or
    // column changes the sum. The fourth column would give w = 2*4 + 3*8 + 16 = 48, and a divide
    // by it would turn x' from 30 into 0.625.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i + 1);
    // x' = 2*1 + 3*5 + 13, y' = 2*2 + 3*6 + 14; the fourth column (w) is ignored.
    const CGVector2 source{2.0f, 3.0f};
    CGVector2 out;
    EXPECT_EQ(&source.TransformTo(out, m), &out);
    EXPECT_EQ(out, (CGVector2{30.0f, 36.0f}));
    CGVector2 second;
    source.TransformPointTo(second, m);
    EXPECT_EQ(second, out);
    // Both results need the old x. If x' = 30 were stored before y' was computed, y' would come
    // out as 30*2 + 3*6 + 14 = 92 instead of 36.
    CGVector2 inPlace = source;
    inPlace.Transform(m);
    EXPECT_EQ(inPlace, out);
}

TEST(Vec2, DotAndCross) {
    EXPECT_EQ(Vec2_Dot({1.0f, 2.0f}, {3.0f, 4.0f}), 11.0f);
    EXPECT_EQ(Vec2_Cross(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Vec2_Cross(0.0f, 1.0f, 1.0f, 0.0f), -1.0f);
    // The cross product is x1*y2 - y1*x2, here 2*5 - 3*4 = -2. It is positive when the second
    // vector lies counter-clockwise from the first, so swapping the vectors flips the sign.
    EXPECT_EQ(Vec2_Cross(2.0f, 3.0f, 4.0f, 5.0f), -2.0f);
}

TEST(Vec2, CosAngleAndAngle) {
    struct Case {
        float x1, y1, x2, y2;
        float cosine;
        float angle;
    };
    // The inputs are not all unit vectors, so the lengths must be divided out: the last row gives
    // (3*4 + 4*3) / (5*5) = 24/25.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, kPi / 2.0f},
        {1.0f, 0.0f, 5.0f, 0.0f, 1.0f, 0.0f},
        {1.0f, 0.0f, -2.0f, 0.0f, -1.0f, kPi},
        {3.0f, 4.0f, 4.0f, 3.0f, 24.0f / 25.0f, std::acos(24.0f / 25.0f)},
    };
    for (const Case& c : cases) {
        // No cosine and no angle up to pi equals 42, so a call that returned true without writing
        // its output would be caught.
        float cosine = 42.0f;
        ASSERT_TRUE(Vec2_CosAngle(&cosine, c.x1, c.y1, c.x2, c.y2));
        EXPECT_NEAR(cosine, c.cosine, 1e-6f);
        float angle = 42.0f;
        ASSERT_TRUE(Vec2_Angle(&angle, c.x1, c.y1, c.x2, c.y2));
        // Arc cosine is very steep near 1 and -1, where a rounding error in the cosine grows in
        // the angle, hence the wider tolerance than for the cosine itself.
        EXPECT_NEAR(angle, c.angle, 1e-4f);
    }
}

TEST(Vec2, CosAngleAndAngleFailWithoutTouchingTheOutput) {
    float out = 42.0f;
    EXPECT_FALSE(Vec2_CosAngle(&out, 0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(Vec2_CosAngle(&out, 1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Vec2_Angle(&out, 0.0f, 0.0f, 0.0f, 0.0f));
    // One check covers the three calls above, since they share the same output. A zero vector on
    // either side has no direction, so there is no angle to report.
    EXPECT_EQ(out, 42.0f);
    EXPECT_FALSE(Vec2_CosAngle(nullptr, 1.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(Vec2_Angle(nullptr, 1.0f, 0.0f, 1.0f, 0.0f));
}

TEST(Vec2, RotateTurnsCounterClockwiseForPositiveAngles) {
    CGVector2 out;
    EXPECT_EQ(&Vec2_Rotate(out, 1.0f, 0.0f, kPi / 2.0f), &out);
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    Vec2_Rotate(out, 2.0f, 1.0f, kPi);
    EXPECT_NEAR(out.x, -2.0f, 1e-6f);
    EXPECT_NEAR(out.y, -1.0f, 1e-6f);
    // The sine of 0 is exactly 0 and the cosine exactly 1, which allows an exact comparison here,
    // unlike for the angles built from kPi.
    Vec2_Rotate(out, 3.0f, 4.0f, 0.0f);
    EXPECT_EQ(out, (CGVector2{3.0f, 4.0f}));
}

TEST(Vec2, LerpBlendsBothEnds) {
    const CGVector2 a{0.0f, 10.0f};
    const CGVector2 b{4.0f, -10.0f};
    CGVector2 out;
    EXPECT_EQ(Vec2_Lerp(out, a, b, 0.0f), a);
    EXPECT_EQ(Vec2_Lerp(out, a, b, 1.0f), b);
    EXPECT_EQ(Vec2_Lerp(out, a, b, 0.25f), (CGVector2{1.0f, 5.0f}));
    // The blend factor is not clamped: 2 runs past b to 0 + 2*4 = 8 and 10 + 2*(-20) = -30.
    EXPECT_EQ(Vec2_Lerp(out, a, b, 2.0f), (CGVector2{8.0f, -30.0f}));
}

TEST(Vec2, PointInTriangleCountsEdgesAndCornersAsInside) {
    const CGVector2 a{0.0f, 0.0f};
    const CGVector2 b{10.0f, 0.0f};
    const CGVector2 c{0.0f, 10.0f};
    struct Case {
        CGVector2 p;
        bool inside;
    };
    // With these corners the weights of b and c are x/10 and y/10, and a point is inside when
    // neither is negative and their sum is at most 1. (5, 5) gives exactly 1, while (5, 5.01)
    // gives 1.001 and falls outside.
    const Case cases[] = {
        {a, true},
        {b, true},
        {c, true},
        {{5.0f, 0.0f}, true},   // edge a-b
        {{0.0f, 5.0f}, true},   // edge a-c
        {{5.0f, 5.0f}, true},   // edge b-c (u + v == 1)
        {{2.0f, 3.0f}, true},
        {{5.0f, 5.01f}, false},
        {{-0.01f, 1.0f}, false},
        {{1.0f, -0.01f}, false},
        {{20.0f, 20.0f}, false},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(Vec2_PointInTriangle(t.p, a, b, c), t.inside) << t.p.x << ", " << t.p.y;
        // The corner order does not matter.
        EXPECT_EQ(Vec2_PointInTriangle(t.p, c, a, b), t.inside) << t.p.x << ", " << t.p.y;
    }
}

TEST(Vec2, DegenerateTrianglesContainNothing) {
    struct Case {
        CGVector2 a, b, c, p;
        bool axisDegenerate;
    };
    // The flag is true when all three x or all three y agree within the tolerance. The slanted
    // line passes that check, yet its edges (1, 1) and (2, 2) have a cross product of 0, so
    // PointInTriangle must also refuse triangles without area. Each point lies on its line or
    // corner, where an edge-inclusive test could otherwise accept it.
    const Case cases[] = {
        // All on one horizontal line, the point on it.
        {{0.0f, 0.0f}, {5.0f, 0.0f}, {10.0f, 0.0f}, {5.0f, 0.0f}, true},
        // All on one vertical line.
        {{2.0f, 0.0f}, {2.0f, 5.0f}, {2.0f, 10.0f}, {2.0f, 4.0f}, true},
        // One x within the tolerance.
        {{1.0f, 0.0f}, {1.000005f, 5.0f}, {0.999995f, 10.0f}, {1.0f, 5.0f}, true},
        // All on one slanted line.
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, {1.0f, 1.0f}, false},
        // All the same point.
        {{3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f}, {3.0f, 3.0f}, true},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(Vec2_IsAxisDegenerate(t.a, t.b, t.c), t.axisDegenerate);
        EXPECT_FALSE(Vec2_PointInTriangle(t.p, t.a, t.b, t.c));
    }
    // Two corners share an x and two share a y, but the third differs each time, so this is a
    // proper triangle.
    EXPECT_FALSE(Vec2_IsAxisDegenerate({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}));
}

TEST(CGVector3, NormalizeAndLength) {
    CGVector3 v{1.0f, 2.0f, 2.0f};
    EXPECT_EQ(v.Length(), 3.0f);
    EXPECT_EQ(v.Normalize(), 3.0f);
    EXPECT_NEAR(v.x, 1.0f / 3.0f, 1e-7f);
    EXPECT_NEAR(v.z, 2.0f / 3.0f, 1e-7f);

    // The squared length is 0.000003, below the tolerance, so the vector must keep its exact
    // values.
    CGVector3 tiny{0.001f, 0.001f, 0.001f};
    EXPECT_EQ(tiny.Normalize(), 0.0f);
    EXPECT_EQ(tiny, (CGVector3{0.001f, 0.001f, 0.001f}));

    EXPECT_EQ((CGVector3{3.0f, 4.0f, 0.0f}).Length(), 5.0f);
    EXPECT_EQ((CGVector3{0.0f, 0.0f, 0.0f}).Length(), 0.0f);
    // The squares overflow a float; summed wider, the length is exact.
    EXPECT_EQ((CGVector3{3e19f, 0.0f, -4e19f}).Length(), 5e19f);
}

TEST(CGVector3, SetAssignAndTruncate) {
    const float values[3] = {1.5f, -2.5f, 3.5f};
    CGVector3 v;
    EXPECT_EQ(&v.Assign(values), &v);
    EXPECT_EQ(v, (CGVector3{1.5f, -2.5f, 3.5f}));
    v.Truncate();
    EXPECT_EQ(v, (CGVector3{1.0f, -2.0f, 3.0f}));
    // These values need care on the way through an integer: -0.9 drops to 0, NaN becomes 0, and
    // 1e12 is clamped to 2147483647, which a float can only hold as 2147483648.
    v.Set(-0.9f, 1e12f, std::numeric_limits<float>::quiet_NaN());
    v.Truncate();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 2147483648.0f);  // clamped to the int32 range, back as a float
    EXPECT_EQ(v.z, 0.0f);
}

TEST(CGVector3, TransformCoordDividesOnlyWhenWIsAwayFromOne) {
    struct Case {
        float w;
        bool divides;
    };
    const Case cases[] = {{1.0f, false}, {1.000005f, false}, {0.999995f, false},
                          {1.00002f, true}, {0.99998f, true},  {2.0f, true}, {-1.0f, true}};
    for (const Case& c : cases) {
        CGMatrix m;
        // The large offsets make a wrong divide visible: 100000 / 1.000005 is about 99999.5, which
        // differs clearly from 100000 even in a float.
        m.SetTranslation(100000.0f, -50000.0f, 20000.0f);
        m.m[3][3] = c.w;
        // With a zero vector the first three rows add nothing, so w is exactly m[3][3] and the
        // result is the translation row.
        const CGVector3 origin{0.0f, 0.0f, 0.0f};
        CGVector3 out;
        EXPECT_EQ(&origin.TransformCoordTo(out, m), &out);
        // The comparison is exact, so the expected value multiplies by the reciprocal; dividing
        // directly could round differently in the last bit.
        const float scale = c.divides ? 1.0f / c.w : 1.0f;
        EXPECT_EQ(out, (CGVector3{100000.0f * scale, -50000.0f * scale, 20000.0f * scale})) << "w " << c.w;
        CGVector3 inPlace = origin;
        inPlace.TransformCoord(m);
        EXPECT_EQ(inPlace, out);
    }
}

TEST(CGVector3, TransformCoordIsRowVectorTimesMatrix) {
    CGMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i + 1);
    // Clears the fourth column so that w is 1 and no divide takes place. With the values from the
    // loop, w would be 4 + 2*8 + 3*12 + 16 = 72.
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    m.m[3][3] = 1.0f;
    CGVector3 v{1.0f, 2.0f, 3.0f};
    v.TransformCoord(m);
    // x' = 1*1 + 2*5 + 3*9 + 13, y' = 1*2 + 2*6 + 3*10 + 14, z' = 1*3 + 2*7 + 3*11 + 15.
    EXPECT_EQ(v, (CGVector3{51.0f, 58.0f, 65.0f}));
}

}  // namespace
}  // namespace KV3
