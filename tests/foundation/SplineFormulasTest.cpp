#include "foundation/SplineFormulas.h"

#include <gtest/gtest.h>

namespace KV3 {
namespace {

TEST(SplineFormulas, PointCountPerKind) {
    const int32_t expected[] = {2, 3, 4, 5, 2};
    for (int32_t type = 0; type < kSplineTypeCount; ++type) {
        EXPECT_EQ(Bezier_GetPointCount(type), expected[type]) << "type " << type;
    }
    EXPECT_EQ(Bezier_GetPointCount(-1), 0);
    EXPECT_EQ(Bezier_GetPointCount(5), 0);
    EXPECT_EQ(Bezier_GetPointCount(7), 0);
}

// The curve classes find their spline-kind property by its exact name.
TEST(SplineFormulas, SplineTypePropertyName) {
    EXPECT_TRUE(SplineType_IsPropertyName(u"m_nSplineType"));
    for (const char16_t* other : {u"m_nsplinetype", u"m_nSplineType ", u"m_nSpline", u""}) {
        EXPECT_FALSE(SplineType_IsPropertyName(other));
    }
    EXPECT_FALSE(SplineType_IsPropertyName(nullptr));
}

// Bezier curves start at their first key and end at their last one; in the
// middle each key weighs its binomial coefficient over 2^degree.
TEST(SplineFormulas, BezierEndsAndMidpoints) {
    EXPECT_FLOAT_EQ(Float_Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Float_BezierQuadratic(0.0f, 4.0f, 8.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Float_BezierQuadratic(0.0f, 4.0f, 8.0f, 1.0f), 8.0f);
    EXPECT_FLOAT_EQ(Float_BezierQuadratic(0.0f, 8.0f, 0.0f, 0.5f), 4.0f);      // 2/4 of 8
    EXPECT_FLOAT_EQ(Float_BezierCubic(0.0f, 8.0f, 0.0f, 0.0f, 0.5f), 3.0f);     // 3/8 of 8
    EXPECT_FLOAT_EQ(Float_BezierCubic(1.0f, 5.0f, 7.0f, 9.0f, 1.0f), 9.0f);
    EXPECT_FLOAT_EQ(Float_BezierQuartic(0.0f, 0.0f, 16.0f, 0.0f, 0.0f, 0.5f), 6.0f);  // 6/16 of 16
    EXPECT_FLOAT_EQ(Float_BezierQuartic(3.0f, 1.0f, 1.0f, 1.0f, -2.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(Float_BezierQuartic(3.0f, 1.0f, 1.0f, 1.0f, -2.0f, 1.0f), -2.0f);
}

// The uniform B-spline starts at (p0 + 4 p1 + p2) / 6 and ends at
// (p1 + 4 p2 + p3) / 6; on collinear evenly spaced keys it is the line.
TEST(SplineFormulas, BSplineBlendsItsFourKeys) {
    EXPECT_NEAR(Float_BSpline(0.0f, 6.0f, 0.0f, 0.0f, 0.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(Float_BSpline(0.0f, 0.0f, 6.0f, 0.0f, 1.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(Float_BSpline(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f, 1e-5f);
    EXPECT_NEAR(Float_BSpline(0.0f, 1.0f, 2.0f, 3.0f, 0.0f), 1.0f, 1e-5f);
}

TEST(SplineFormulas, VectorFormsWorkPerComponent) {
    const CGVector3 a{0.0f, 10.0f, -4.0f};
    const CGVector3 b{8.0f, 0.0f, 4.0f};
    const CGVector3 c{16.0f, 10.0f, 12.0f};
    const CGVector3 d{24.0f, 0.0f, 20.0f};
    const CGVector3 e{32.0f, 10.0f, 28.0f};
    CGVector3 out;
    EXPECT_EQ(&Vec3_Lerp(out, a, b, 0.5f), &out);
    EXPECT_EQ(out, (CGVector3{4.0f, 5.0f, 0.0f}));
    Vec3_BezierQuadratic(out, a, b, c, 0.5f);
    EXPECT_EQ(out, (CGVector3{8.0f, 5.0f, 4.0f}));
    Vec3_BezierCubic(out, a, b, c, d, 1.0f);
    EXPECT_EQ(out, d);
    Vec3_BezierQuartic(out, a, b, c, d, e, 0.0f);
    EXPECT_EQ(out, a);
    Vec3_BSpline(out, a, b, c, d, 0.5f);
    EXPECT_NEAR(out.x, 12.0f, 1e-4f);
    EXPECT_NEAR(out.y, Float_BSpline(10.0f, 0.0f, 10.0f, 0.0f, 0.5f), 1e-6f);
    EXPECT_NEAR(out.z, 8.0f, 1e-4f);
}

}  // namespace
}  // namespace KV3
