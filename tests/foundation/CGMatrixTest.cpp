/*
 * Checks a 4x4 float matrix used with row vectors: the translation sits in the last row, and a
 * product applies its left operand first. Expected matrices are spelled out with FromRows and
 * compared element by element, exactly where the same floats must come out and within a tolerance
 * elsewhere. Other tests send points through Apply, which shows what a matrix does rather than how
 * it is stored. The builders return the matrix they fill, so the tests can call them on
 * temporaries and pass the result straight on.
 */
#include "foundation/CGMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {
namespace {

constexpr float kPi = 3.14159265f;

CGMatrix FromRows(const float (&values)[16]) {
    CGMatrix m;
    // i / 4 is the row and i % 4 the column, so value 12 lands in m[3][0], the start of the
    // translation.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = values[i];
    return m;
}

void ExpectMatrixEq(const CGMatrix& actual, const CGMatrix& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(actual.m[i / 4][i % 4], expected.m[i / 4][i % 4]) << "element " << i / 4 << "," << i % 4;
    }
}

void ExpectMatrixNear(const CGMatrix& actual, const CGMatrix& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected.m[i / 4][i % 4], tolerance)
            << "element " << i / 4 << "," << i % 4;
    }
}

// TransformCoord changes the vector in place, so it is taken by value and the caller's point stays
// as it was.
CGVector3 Apply(const CGMatrix& m, CGVector3 v) {
    v.TransformCoord(m);
    return v;
}

void ExpectVectorNear(const CGVector3& actual, const CGVector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CGMatrix, StorageIsRowByRow) {
    CGMatrix m;
    m.SetTranslation(7.0f, 8.0f, 9.0f);
    const float* data = m.Data();
    // Elements 12 to 14 are row 3, columns 0 to 2. Column by column, the translation would sit at
    // 3, 7 and 11 instead.
    EXPECT_EQ(data[12], 7.0f);
    EXPECT_EQ(data[13], 8.0f);
    EXPECT_EQ(data[14], 9.0f);
    EXPECT_EQ(data[15], 1.0f);
    EXPECT_EQ(data[3], 0.0f);
    static_assert(sizeof(CGMatrix) == 64);
}

TEST(CGMatrix, BasicBuilders) {
    // None of the starting values is zero, so an element that SetIdentity forgets to write shows
    // up as a leftover.
    CGMatrix m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    ExpectMatrixEq(m.SetIdentity(), FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    ExpectMatrixEq(CGMatrix::Identity(), m);
    ExpectMatrixEq(m.SetZero(), CGMatrix{});
    ExpectMatrixEq(m.SetScaling(2, 3, 4), FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    ExpectMatrixEq(CGMatrix{}.SetScalingV({2, 3, 4}), m);
    ExpectMatrixEq(m.SetTranslationV({5, 6, 7}), FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
    // The axes become the columns.
    ExpectMatrixEq(m.FromAxes({1, 2, 3}, {4, 5, 6}, {7, 8, 9}),
                   FromRows({1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1}));
    CGMatrix copy;
    ExpectMatrixEq(CGMatrix::Copy(copy, m), m);
    ExpectMatrixEq(CGMatrix{}.Assign(m), m);
}

TEST(CGMatrix, RotationsFollowTheRowVectorConvention) {
    const float angle = 0.3f;
    // Sine and cosine are taken in double and narrowed once. The three comparisons below are
    // exact, so a builder that differs in the last bit fails.
    const float c = static_cast<float>(std::cos(0.3));
    const float s = static_cast<float>(std::sin(0.3));
    CGMatrix m;
    ExpectMatrixEq(m.SetRotationZ(angle), FromRows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    ExpectMatrixEq(m.SetRotationZInverse(angle), FromRows({c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    ExpectMatrixEq(m.SetRotationX(angle), FromRows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}));

    // A positive quarter turn about z takes +x to +y, and one about x takes +y to +z. The
    // tolerance is needed because kPi / 2 is rounded and its cosine is not quite 0.
    ExpectVectorNear(Apply(CGMatrix{}.SetRotationZ(kPi / 2), {1, 0, 0}), {0, 1, 0}, 1e-6f);
    ExpectVectorNear(Apply(CGMatrix{}.SetRotationZInverse(kPi / 2), {1, 0, 0}), {0, -1, 0}, 1e-6f);
    ExpectVectorNear(Apply(CGMatrix{}.SetRotationX(kPi / 2), {0, 1, 0}), {0, 0, 1}, 1e-6f);
}

TEST(CGMatrix, ProductAppliesTheLeftOperandFirst) {
    CGMatrix scale;
    scale.SetScaling(2, 2, 2);
    CGMatrix move;
    move.SetTranslation(10, 0, 0);
    CGMatrix scaleThenMove;
    EXPECT_EQ(&scale.Multiply(scaleThenMove, move), &scaleThenMove);
    // With the scale on the left the point goes 1 * 2 + 10 = 12; with the move on the left it goes
    // (1 + 10) * 2 = 22.
    EXPECT_EQ(Apply(scaleThenMove, {1, 0, 0}), (CGVector3{12, 0, 0}));
    CGMatrix moveThenScale;
    move.Multiply(moveThenScale, scale);
    EXPECT_EQ(Apply(moveThenScale, {1, 0, 0}), (CGVector3{22, 0, 0}));
}

TEST(CGMatrix, ProductOfGeneralMatrices) {
    const CGMatrix a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const CGMatrix b = FromRows({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 1, 0, 2, 1, 0});
    // Each element is a row of a times a column of b: the first is 1*2 + 2*0 + 3*1 + 4*0 = 5.
    // Whole numbers this small are exact in float, so the comparison can be exact too.
    const CGMatrix expected =
        FromRows({5, 10, 5, 9, 17, 22, 13, 25, 29, 34, 21, 41, 41, 46, 29, 57});
    CGMatrix out;
    ExpectMatrixEq(a.Multiply(out, b), expected);

    // The output may be either operand.
    CGMatrix left = a;
    // A product written element by element into its own operand would spoil values that later sums
    // still need, so Multiply must not store into the output before it has finished with the
    // inputs.
    left.Multiply(left, b);
    ExpectMatrixEq(left, expected);
    CGMatrix right = b;
    a.Multiply(right, right);
    ExpectMatrixEq(right, expected);
    CGMatrix inPlace = a;
    EXPECT_EQ(&inPlace.MultiplyInPlace(b), &inPlace);
    ExpectMatrixEq(inPlace, expected);
}

TEST(CGMatrix, InvertScalingWithTranslationExactly) {
    CGMatrix m;
    // Powers of two keep the reciprocals and products exact. The translation is negated and scaled
    // back: -3 * 0.5 = -1.5, 5 * 0.25 = 1.25 and -7 * 0.125 = -0.875.
    m.SetScaling(2, 4, 8);
    m.m[3][0] = 3;
    m.m[3][1] = -5;
    m.m[3][2] = 7;
    CGMatrix inverse = m;
    ASSERT_TRUE(inverse.Invert());
    ExpectMatrixEq(inverse, FromRows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -1.5f, 1.25f, -0.875f, 1}));
    CGMatrix product;
    ExpectMatrixEq(m.Multiply(product, inverse), CGMatrix::Identity());
}

TEST(CGMatrix, InvertGeneralMatrices) {
    // The determinant of 0.0004 is small but lies above the 0.00001 at which Invert starts to
    // refuse, so such a scaling must still work.
    const CGMatrix cases[] = {
        CGMatrix{}.SetScaleRotateTranslate({1.5f, 0.5f, 2}, {0.3f, -1.1f, 2.4f}, {10, -20, 5}),
        FromRows({2, 0, 1, 0, 0, 1, 0, 3, 1, 0, 0, 1, 0, 2, 1, 0}),  // not affine
        CGMatrix{}.SetScaling(0.02f, 0.02f, 1),  // determinant 0.0004
    };
    for (const CGMatrix& m : cases) {
        CGMatrix inverse = m;
        ASSERT_TRUE(inverse.Invert());
        CGMatrix product;
        // The inverse is tried on both sides, since matrix products depend on the order.
        ExpectMatrixNear(m.Multiply(product, inverse), CGMatrix::Identity(), 1e-5f);
        ExpectMatrixNear(inverse.Multiply(product, m), CGMatrix::Identity(), 1e-5f);
    }
}

TEST(CGMatrix, InvertRefusesNearlySingularMatricesAndLeavesThemUnchanged) {
    // Invert refuses a determinant within 0.00001 of zero, whichever its sign. The bound itself is
    // refused and 0.00002 passes. The measure is absolute: scaling by 0.001 on three axes is
    // regular, yet its 1e-9 falls far below the bound.
    const CGMatrix cases[] = {
        CGMatrix{},
        CGMatrix{}.SetScaling(0, 1, 1),
        CGMatrix{}.SetScaling(0.00001f, 1, 1),   // determinant exactly the tolerance
        CGMatrix{}.SetScaling(-0.00001f, 1, 1),
        CGMatrix{}.SetScaling(0.001f, 0.001f, 0.001f),  // 1e-9
        FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 3, 2, 1}),  // two proportional rows
        FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 1}),  // translation only
        // The projection of the design screen: regular, but its determinant
        // (about -3.8e-6) is within the tolerance.
        CGMatrix{}.SetOrthoOffCenter(0, 0, 1366, 768, 0, 1),
    };
    for (const CGMatrix& m : cases) {
        // Invert works in place, so a refused matrix has to come out element for element as it
        // went in.
        CGMatrix copy = m;
        EXPECT_FALSE(copy.Invert());
        ExpectMatrixEq(copy, m);
    }
    CGMatrix justAbove;
    justAbove.SetScaling(0.00002f, 1, 1);
    EXPECT_TRUE(justAbove.Invert());
    // Floats near 50000 are about 0.004 apart, which is why the tolerance is as wide as 0.01.
    EXPECT_NEAR(justAbove.m[0][0], 50000.0f, 0.01f);
}

TEST(CGMatrix, OrthoOffCenterMapsTheScreenBoxToClipSpace) {
    CGMatrix m;
    // The arguments run left, top, right, bottom, near, far. Screen y grows downward and clip y
    // upward, so the top edge maps to +1 and the bottom to -1, while depth runs from 0 to 1.
    m.SetOrthoOffCenter(0, 0, 1366, 768, 0, 1);
    struct Case {
        CGVector3 screen;
        CGVector3 clip;
    };
    const Case cases[] = {
        {{0, 0, 0}, {-1, 1, 0}},       // left top near
        {{1366, 0, 0}, {1, 1, 0}},     // right top
        {{0, 768, 1}, {-1, -1, 1}},    // left bottom far
        {{1366, 768, 1}, {1, -1, 1}},  // right bottom far
        {{683, 384, 0.5f}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases) ExpectVectorNear(Apply(m, c.screen), c.clip, 1e-6f);
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);

    // An off-centre box with a depth range away from zero.
    m.SetOrthoOffCenter(-100, 50, 300, 250, 2, 10);
    const Case offCentre[] = {
        {{-100, 50, 2}, {-1, 1, 0}},
        {{300, 250, 10}, {1, -1, 1}},
        {{100, 150, 6}, {0, 0, 0.5f}},
    };
    for (const Case& c : offCentre) ExpectVectorNear(Apply(m, c.screen), c.clip, 1e-6f);
    // The box is 400 wide, 200 high and 8 deep. The last row centres it: -(-100 + 300) / 400 =
    // -0.5 for x, (50 + 250) / 200 = 1.5 for y, and -2 / 8 for depth. The middle x of 100 thus
    // gives 100 * 2 / 400 - 0.5 = 0.
    ExpectMatrixEq(m, FromRows({2.0f / 400, 0, 0, 0, 0, -2.0f / 200, 0, 0, 0, 0, 1.0f / 8, 0, -200.0f / 400,
                                300.0f / 200, -2.0f / 8, 1}));
}

// The y turn in the same row-vector convention: a positive quarter turn takes +z to +x, which puts
// -s in the first row and s in the third.
CGMatrix RotationY(float angle) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return FromRows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

TEST(CGMatrix, ScaleRotateTranslateComposesScaleThenXYZRotationsThenTranslation) {
    struct Case {
        CGVector3 scale, angles, translation;
    };
    // The second to fourth cases turn about a single axis each, so a failure there points at one
    // rotation; the last mixes three angles with a mirrored y scale and so depends on their order.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
        {{2, 3, 4}, {0.4f, 0, 0}, {1, 2, 3}},
        {{2, 3, 4}, {0, 0.7f, 0}, {1, 2, 3}},
        {{2, 3, 4}, {0, 0, -1.2f}, {1, 2, 3}},
        {{0.5f, -1, 2}, {0.3f, -1.1f, 2.4f}, {10, -20, 5}},
    };
    for (const Case& c : cases) {
        CGMatrix expected;
        // The reference is built one factor at a time. Each new factor goes on the right because
        // the left operand is applied first. Its repeated rounding is the reason for the small
        // tolerance below.
        expected.SetScalingV(c.scale);
        expected.MultiplyInPlace(CGMatrix{}.SetRotationX(c.angles.x));
        expected.MultiplyInPlace(RotationY(c.angles.y));
        expected.MultiplyInPlace(CGMatrix{}.SetRotationZ(c.angles.z));
        expected.MultiplyInPlace(CGMatrix{}.SetTranslationV(c.translation));
        CGMatrix m;
        ExpectMatrixNear(m.SetScaleRotateTranslate(c.scale, c.angles, c.translation), expected, 2e-6f);
    }

    // Scale by 2, turn a quarter about z, then move: (1, 0, 0) -> (0, 2, 0) -> (10, 2, 0).
    CGMatrix m;
    m.SetScaleRotateTranslate({2, 2, 2}, {0, 0, kPi / 2}, {10, 0, 0});
    ExpectVectorNear(Apply(m, {1, 0, 0}), {10, 2, 0}, 1e-5f);
}

TEST(CGMatrix, ScaleRotateZTranslateIsTheZOnlyCaseOfScaleRotateTranslate) {
    const float angles[] = {0.0f, 0.5f, -2.0f, kPi};
    for (float angle : angles) {
        const CGVector3 scale{2, -3, 4};
        const CGVector3 position{7, 8, 9};
        CGMatrix general;
        general.SetScaleRotateTranslate(scale, {0, 0, angle}, position);
        CGMatrix zOnly;
        // Equality is exact because x and y angles of 0 have a sine of 0 and a cosine of 1, which
        // bring in no rounding; a -0 still compares equal to 0.
        ExpectMatrixEq(zOnly.SetScaleRotateZTranslate(scale, angle, position), general);
    }
}

TEST(CGMatrix, PointToLocalUndoesTheLocalMatrix) {
    CGMatrix local;
    local.SetScaleRotateTranslate({2, 2, 1}, {0, 0, kPi / 2}, {100, 50, 0});
    // The point (3, 4) is scaled to (6, 8), turned to (-8, 6) and moved to (92, 56). PointToLocal
    // has to find its way back from there.
    CGVector3 screen{3, 4, 0};
    screen.TransformCoord(local);
    CGVector2 out;
    EXPECT_EQ(&CGMatrix::PointToLocal(out, local, screen.x, screen.y), &out);
    EXPECT_NEAR(out.x, 3.0f, 1e-4f);
    EXPECT_NEAR(out.y, 4.0f, 1e-4f);

    // A matrix that cannot be inverted is used as it is.
    CGMatrix flat;
    flat.SetScaling(0, 0, 0);
    flat.m[3][0] = 5;
    flat.m[3][1] = 6;
    // The zero scale wipes out the point (1, 1), so only the translation (5, 6) is left.
    CGMatrix::PointToLocal(out, flat, 1, 1);
    EXPECT_EQ(out, (CGVector2{5, 6}));
}

}  // namespace
}  // namespace KV3
