/*
 * Checks paths in space that are addressed by distance: Evaluate takes a length along a circle or
 * a spline and gives the point there. The tests build a path from a radius or from keys, compare
 * its measured length and its points with values worked out by hand, then edit it through the
 * named-property and array calls. The record tests write paths to a memory file, read them back
 * through CGBaseVectorFunction::ReadFromFile and patch or cut the bytes in between. Objects are
 * reference counted: Counted holds the ones a test creates for its whole length, and pointers
 * handed out by getters or by the reader are released by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/CEditParamValue.h"
#include "foundation/CGCircleVectorFinction.h"
#include "foundation/CGSplineVectorFunction.h"
#include "foundation/StrFunctions.h"
#include "tests/foundation/CurveTestFiles.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using curve_test::BytesOf;
using curve_test::FillFrom;
using curve_test::GetFloat;
using curve_test::GetInt32;
using curve_test::PutFloat;
using curve_test::PutInt32;

// Serves both as a damaged key coordinate and as a distance to evaluate at.
constexpr float kVectorFunctionNaN = std::numeric_limits<float>::quiet_NaN();

using kv3test::Counted;

// Takes the interface, so the same helper evaluates circles and splines.
CGVector3 At(IGVectorFunction& f, float l) {
    CGVector3 out;
    f.Evaluate(out, l);
    return out;
}

// The tolerance is absolute and applies to each component by itself, not to the distance between
// the points.
void ExpectNear(const CGVector3& actual, const CGVector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

bool IsFinite(const CGVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Sets the type before adding keys, so the path is already of its final kind when the keys arrive.
// Tests read GetLength right after this without recalculating, which makes an up-to-date length
// after AddKey part of what they check. A closed flag has to be set before the call to count in
// that length.
void VectorFunctionFill(CGSplineVectorFunction& f, std::initializer_list<CGVector3> keys, int32_t type) {
    f.SetSplineType(type);
    for (const CGVector3& key : keys) f.AddKey(key);
}

// The circle starts on the positive x axis and turns towards positive y. The length is 2 * pi *
// 100 = 628.31855, and a distance becomes an angle by dividing by the radius: a quarter of the
// length, 157.08, is 1.5708 radians and gives (0, 100, 0).
TEST(CGCircleVectorFinction, NewCircleOfRadius100) {
    Counted<CGCircleVectorFinction> circle(new CGCircleVectorFinction());
    EXPECT_TRUE(circle->IsClosed());
    EXPECT_FALSE(circle->IsLoopedMotion());
    EXPECT_FLOAT_EQ(circle->GetLength(), 628.31855f);
    ExpectNear(At(*circle.p, 0.0f), CGVector3{100, 0, 0}, 1e-4f, "start");
    ExpectNear(At(*circle.p, 628.31855f / 4), CGVector3{0, 100, 0}, 1e-3f, "a quarter turn");
    ExpectNear(At(*circle.p, 628.31855f / 2), CGVector3{-100, 0, 0}, 1e-3f, "half a turn");
    CGVector3 direction;
    circle->GetDirection(direction, 0.0f);
    ExpectNear(direction, CGVector3{0, 1, 0}, 1e-3f, "direction at the start");
}

TEST(CGCircleVectorFinction, RadiusWriteRecomputesTheLength) {
    Counted<CGCircleVectorFinction> circle(new CGCircleVectorFinction());
    CEditParamValue value;
    value.SetFloat(10.0f);
    ASSERT_TRUE(circle->SetProperty(u"m_fRadius", value));
    EXPECT_FLOAT_EQ(circle->GetLength(), 62.831855f);
    ASSERT_TRUE(circle->GetProperty(u"m_fLength", value));
    EXPECT_FLOAT_EQ(value.m_fValue, 62.831855f);
    // The value passed here is the one just read, so its type and number are right and the refusal
    // can come from nothing but the property being read only.
    EXPECT_FALSE(circle->SetProperty(u"m_fLength", value)) << "the length is read only";
    // With radius 0 the length is 0 too, and a distance of 5 has no finite angle. The answer must
    // still be a plain point.
    value.SetFloat(0.0f);
    ASSERT_TRUE(circle->SetProperty(u"m_fRadius", value));
    EXPECT_EQ(At(*circle.p, 5.0f), (CGVector3{0, 0, 0})) << "a circle of radius 0 is the origin";
    EXPECT_EQ(circle->GetPropertyCount(), 11);
    EXPECT_EQ(circle->GetClassID(), 0x600);
}

TEST(VectorFunctionKinds, NamesFactoriesIndicesAndInterfaces) {
    EXPECT_EQ(Str_Compare(CGBaseVectorFunction::GetKindName(0), u"circle"), 0);
    EXPECT_EQ(Str_Compare(CGBaseVectorFunction::GetKindName(1), u"spline"), 0);
    EXPECT_EQ(CGBaseVectorFunction::GetKindName(2), nullptr);
    EXPECT_EQ(CGBaseVectorFunction::CreateByKind(3), nullptr);
    EXPECT_EQ(CGBaseVectorFunction::KindFromIndex(0), 0);
    EXPECT_EQ(CGBaseVectorFunction::KindFromIndex(1), 1);
    // An index out of range, on either side, maps to 3. CreateByKind answers null for that number,
    // so a bad index passed through both calls creates nothing.
    EXPECT_EQ(CGBaseVectorFunction::KindFromIndex(2), 3);
    EXPECT_EQ(CGBaseVectorFunction::KindFromIndex(-1), 3);
    for (const int32_t kind : {0, 1}) {
        CGBaseVectorFunction* f = CGBaseVectorFunction::CreateByKind(kind);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetKind(), kind);
        EXPECT_EQ(f->GetClassID(), kind == 0 ? 0x600 : 0x603);
        EXPECT_EQ(f->IsClosed(), kind == 0);
        // Both ids answer with the object itself and add a reference, which is why each answer is
        // released. An id that is not supported answers null.
        for (const int32_t id : {0, 2}) {
            CEditParams* answer = f->QueryInterface(id);
            EXPECT_EQ(answer, f);
            if (answer) answer->Release();
        }
        EXPECT_EQ(f->QueryInterface(3), nullptr);
        CEditParamValue value;
        // The property reads as the kind's name, not as a number, and refuses even a write of the
        // value it holds.
        ASSERT_TRUE(f->GetProperty(u"m_nCLSID", value));
        EXPECT_EQ(Str_Compare(value.m_strValue.GetText(), CGBaseVectorFunction::GetKindName(kind)), 0);
        EXPECT_FALSE(f->SetProperty(u"m_nCLSID", value));
        // A count of 0 shows that the interface queries above left no reference behind. The object
        // is gone after this line.
        EXPECT_EQ(f->Release(), 0);
    }
}

// Two straight legs of 100 make a length of 200, so distance 150 is 50 along the second leg. Past
// the end an open path holds its last key, while before the start it goes on backwards along the
// first leg. Looping takes the distance modulo the length: 250 and 650 both become 50.
TEST(CGSplineVectorFunction, LinearPathOpenLoopedAndClosed) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, nSplineType_Linear);
    EXPECT_FLOAT_EQ(f->GetLength(), 200.0f);
    ExpectNear(At(*f.p, 150.0f), CGVector3{100, 50, 0}, 1e-4f, "inside");
    ExpectNear(At(*f.p, 250.0f), CGVector3{100, 100, 0}, 1e-4f, "past the end stops there");
    ExpectNear(At(*f.p, -50.0f), CGVector3{-50, 0, 0}, 1e-4f, "before the start extrapolates");
    f->SetLoopedMotion(true);
    ExpectNear(At(*f.p, 250.0f), CGVector3{50, 0, 0}, 1e-4f, "looped wraps");
    ExpectNear(At(*f.p, 650.0f), CGVector3{50, 0, 0}, 1e-3f, "looped wraps by whole lengths");

    f->SetClosed(true);
    EXPECT_FLOAT_EQ(f->GetLength(), 200.0f) << "a flag change leaves the length until it is recomputed";
    // Setting the closed flag does not measure anything, so this call is needed before the closing
    // segment counts. That segment runs from (100, 100) back to (0, 0) and adds 141.42. Distance
    // 300 is then 100 along it, which takes 70.71 off each coordinate and leaves 29.29.
    f->OnPropertiesChanged();
    EXPECT_NEAR(f->GetLength(), 200.0f + 141.42136f, 1e-3f);
    ExpectNear(At(*f.p, 300.0f), CGVector3{29.289322f, 29.289322f, 0}, 1e-3f, "on the closing segment");
    f->SetLoopedMotion(false);
    ExpectNear(At(*f.p, 1000.0f), CGVector3{0, 0, 0}, 1e-3f, "a closed path ends at its start");
}

// The height of the keys counts in the length, sqrt(900 + 1600 + 144) = 51.42, but not in the
// point. Halfway between z 5 and z -7 would be -1, yet Evaluate gives 0.
TEST(CGSplineVectorFunction, PointsLieInThePlane) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 5}, {30, 40, -7}}, nSplineType_Linear);
    EXPECT_FLOAT_EQ(f->GetLength(), std::sqrt(30.0f * 30 + 40 * 40 + 12 * 12));
    const CGVector3 mid = At(*f.p, f->GetLength() / 2);
    EXPECT_EQ(mid.z, 0.0f);
    EXPECT_NEAR(mid.x, 15.0f, 1e-4f);
}

// A curved segment is measured by one pass of ten samples whose parameter
// is summed in single precision: the last sample lies near t = 0.9.
TEST(CGSplineVectorFunction, CurvedSegmentLengthIsTheSampledPolyline) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, nSplineType_BezierCubic);
    // Adds 0.1f nine times instead of writing 0.9f, so the expected value carries the same
    // rounding as the sampled parameter. On these evenly spaced keys x is 300 * t, which makes the
    // measured length about 270 rather than 300.
    float t = 0.0f;
    for (int i = 0; i < 9; ++i) t += 0.1f;
    EXPECT_NEAR(f->GetLength(), 300.0f * t, 1e-3f);
    // A distance is turned into the parameter by its share of the measured length, not of the true
    // one: 135 of 270 is t = 0.5, and x is 150. That is also how the end of the curve at 300 can
    // be reached although the length is shorter.
    ExpectNear(At(*f.p, f->GetLength() / 2), CGVector3{150, 0, 0}, 1e-3f, "half the length is t 0.5");
    ExpectNear(At(*f.p, 1e6f), CGVector3{300, 0, 0}, 1e-3f, "the end");

    Counted<CGSplineVectorFunction> arc(new CGSplineVectorFunction());
    VectorFunctionFill(*arc.p, {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}}, nSplineType_BezierQuadratic);
    // The bounds are loose on purpose of shape alone: the curve cuts the corner of its keys, whose
    // two legs add up to 200, and its sampled part still reaches beyond 100.
    EXPECT_GT(arc->GetLength(), 100.0f);
    EXPECT_LT(arc->GetLength(), 200.0f);
}

// Five keys are as many as the largest point count among the kinds, so that kind has one whole
// segment. The others split the same keys into several segments, some of them incomplete. The
// exact points differ by type, so the test asks for finite numbers with x inside the keys' range
// of 0 to 200, give or take 1.
TEST(CGSplineVectorFunction, EveryTypeEvaluatesWithinItsKeys) {
    for (int32_t type = 0; type < kSplineTypeCount; ++type) {
        Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
        VectorFunctionFill(*f.p, {{0, 0, 0}, {50, 10, 0}, {100, 0, 0}, {150, 10, 0}, {200, 0, 0}}, type);
        const float length = f->GetLength();
        EXPECT_GT(length, 0.0f) << type;
        for (float l = 0.0f; l <= length; l += length / 16) {
            const CGVector3 p = At(*f.p, l);
            EXPECT_TRUE(IsFinite(p)) << type << " at " << l;
            EXPECT_GE(p.x, -1.0f) << type << " at " << l;
            EXPECT_LE(p.x, 201.0f) << type << " at " << l;
        }
    }
}

// An open path whose last segment lacks keys still evaluates along it.
TEST(CGSplineVectorFunction, PartialLastSegmentOfAnOpenPath) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}}, nSplineType_BezierCubic);
    const float length = f->GetLength();
    // Cubic segments start at every third key, so key 3 opens the second one and has just key 4
    // after it, two short of the four a cubic takes. Its key time is the distance at which that
    // segment begins.
    CGVFVSplineKey* last = f->GetKeyObject(3);
    ASSERT_NE(last, nullptr);
    const float lastStart = last->GetKeyTime();
    last->Release();
    EXPECT_GT(length, lastStart);
    // Covers the start, middle and end of the short segment and a distance past it. The points
    // must stay between the last two keys, x 300 to 400, which rules out a jump back to the origin
    // or to an earlier key.
    for (const float l : {lastStart + 1.0f, (lastStart + length) / 2, length, length + 50}) {
        const CGVector3 p = At(*f.p, l);
        EXPECT_TRUE(IsFinite(p)) << l;
        EXPECT_GE(p.x, 299.0f) << l;
        EXPECT_LE(p.x, 400.5f) << l;
    }
    f->SetLoopedMotion(true);
    EXPECT_TRUE(IsFinite(At(*f.p, (lastStart + length) / 2)));
}

// Coinciding keys, a single key, no keys and unknown types all give numbers.
TEST(CGSplineVectorFunction, DegeneratePathsGiveNumbers) {
    // When the keys coincide the length is 0, so a share of the length, a wrap by the length and a
    // normalised direction would all divide by 0. Each type is tried open and closed, looped and
    // not, with a distance before, at and after the start.
    for (int32_t type = 0; type < kSplineTypeCount; ++type) {
        for (const bool closed : {false, true}) {
            for (const bool looped : {false, true}) {
                Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
                f->SetClosed(closed);
                f->SetLoopedMotion(looped);
                VectorFunctionFill(*f.p, {{7, 8, 9}, {7, 8, 9}, {7, 8, 9}}, type);
                EXPECT_NEAR(f->GetLength(), 0.0f, 1e-3f);
                for (const float l : {-1.0f, 0.0f, 3.0f}) {
                    const CGVector3 p = At(*f.p, l);
                    EXPECT_TRUE(IsFinite(p)) << type << closed << looped << l;
                }
                CGVector3 direction;
                f->GetDirection(direction, 0.0f);
                EXPECT_TRUE(IsFinite(direction));
            }
        }
    }
    Counted<CGSplineVectorFunction> single(new CGSplineVectorFunction());
    VectorFunctionFill(*single.p, {{7, 8, 9}}, nSplineType_Linear);
    // One key is a path of no length that stays at that key, with z given as 0 like any other
    // point.
    EXPECT_EQ(At(*single.p, 10.0f), (CGVector3{7, 8, 0}));

    Counted<CGSplineVectorFunction> empty(new CGSplineVectorFunction());
    EXPECT_EQ(empty->GetLength(), 0.0f);
    EXPECT_EQ(At(*empty.p, 10.0f), (CGVector3{0, 0, 0}));

    // An unknown type counts as measured with length 0, so IsLengthValid holds and nothing keeps
    // asking for a new measurement. Evaluate then gives the origin for any of these distances,
    // even with looping on and no length to wrap by.
    Counted<CGSplineVectorFunction> unknown(new CGSplineVectorFunction());
    unknown->SetLoopedMotion(true);
    VectorFunctionFill(*unknown.p, {{0, 0, 0}, {100, 0, 0}}, 7);
    EXPECT_EQ(unknown->GetLength(), 0.0f);
    EXPECT_TRUE(unknown->IsLengthValid());
    EXPECT_EQ(At(*unknown.p, 50.0f), (CGVector3{0, 0, 0}));
    EXPECT_EQ(At(*unknown.p, -5.0f), (CGVector3{0, 0, 0}));
}

TEST(CGSplineVectorFunction, KeyPointsWrapOnClosedPathsAndStopOnOpenOnes) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    CGVector3 pos;
    CGVector3 normal;
    EXPECT_FALSE(f->GetKeyPoint(0, pos, normal));
    VectorFunctionFill(*f.p, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, nSplineType_Linear);
    struct Case {
        int32_t index;
        float openX;
        float closedX;
    };
    // With three keys a closed path takes the index modulo 3, also for negative ones: -5 becomes 1
    // and 7 becomes 1. An open path clamps the same indices to 0 and 2. x equals the key's index,
    // so it shows which key was found.
    const Case cases[] = {{-1, 0, 2}, {-5, 0, 1}, {0, 0, 0}, {2, 2, 2}, {3, 2, 0}, {7, 2, 1}};
    for (const Case& c : cases) {
        f->SetClosed(false);
        ASSERT_TRUE(f->GetKeyPoint(c.index, pos, normal));
        EXPECT_EQ(pos.x, c.openX) << c.index;
        f->SetClosed(true);
        ASSERT_TRUE(f->GetKeyPoint(c.index, pos, normal));
        EXPECT_EQ(pos.x, c.closedX) << c.index;
    }
    EXPECT_TRUE(f->SetKeyPoint(1, CGVector3{5, 6, 7}, CGVector3{0, 0, 1}));
    // Writing does not wrap: the path is still closed after the loop, yet index 3 is refused where
    // GetKeyPoint would have answered with key 0.
    EXPECT_FALSE(f->SetKeyPoint(3, CGVector3{}, CGVector3{}));
    ASSERT_TRUE(f->GetKeyPoint(1, pos, normal));
    EXPECT_EQ(pos, (CGVector3{5, 6, 7}));
    EXPECT_EQ(normal, (CGVector3{0, 0, 1}));
}

// The keys lie at distances 0, 10, 30 and 60. A distance exactly on a key belongs to the segment
// that ends there, so 10 is in segment 0 and 10.5 in segment 1. A negative distance falls to
// segment 0, and one past the end gives -1. Closing adds segment 3, from 60 back to 0, which
// covers distances up to 120: 61 is found there and 200 still is not.
TEST(CGSplineVectorFunction, FindSegmentByDistance) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    EXPECT_EQ(f->FindSegment(5.0f), 0);
    VectorFunctionFill(*f.p, {{0, 0, 0}, {10, 0, 0}, {30, 0, 0}, {60, 0, 0}}, nSplineType_Linear);
    struct Case {
        float l;
        int32_t open;
        int32_t closed;
    };
    const Case cases[] = {{-1, 0, 0}, {5, 0, 0},  {10, 0, 0},  {10.5f, 1, 1},
                          {45, 2, 2}, {60, 2, 2}, {61, -1, 3}, {200, -1, -1}};
    for (const Case& c : cases) {
        f->SetClosed(false);
        // Needed after each flag change, because the flag alone leaves the old length and the
        // search would not agree with the new shape.
        f->RecalcLength();
        EXPECT_EQ(f->FindSegment(c.l), c.open) << c.l;
        f->SetClosed(true);
        f->RecalcLength();
        EXPECT_EQ(f->FindSegment(c.l), c.closed) << c.l;
    }
}

TEST(CGSplineVectorFunction, PointArrayEditing) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrPoints"), 0);
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrPoints"), 1);
    ASSERT_TRUE(f->SetKeyPoint(1, CGVector3{10, 20, 0}, CGVector3{0, 1, 0}));
    // A key added after others is placed 100 further along x than the last one and takes over its
    // normal, so (10, 20, 0) leads to (110, 20, 0). The length is then sqrt(10 * 10 + 20 * 20) +
    // 100.
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrPoints"), 2);
    CGVector3 pos;
    CGVector3 normal;
    ASSERT_TRUE(f->GetKeyPoint(2, pos, normal));
    EXPECT_EQ(pos, (CGVector3{110, 20, 0}));
    EXPECT_EQ(normal, (CGVector3{0, 1, 0}));
    EXPECT_NEAR(f->GetLength(), std::sqrt(500.0f) + 100.0f, 1e-3f);

    // An index equal to the count is accepted and appends. Unlike an added key, the inserted one
    // sits at the origin, so the path gains the way back from (110, 20). With four keys now
    // present, index 5 lies beyond the end and is refused.
    EXPECT_TRUE(f->InsertNewArrayElement(u"m_arrPoints", 3));
    EXPECT_FALSE(f->InsertNewArrayElement(u"m_arrPoints", 5));
    ASSERT_TRUE(f->GetKeyPoint(3, pos, normal));
    EXPECT_EQ(pos, (CGVector3{0, 0, 0}));
    EXPECT_NEAR(f->GetLength(), std::sqrt(500.0f) + 100.0f + std::sqrt(110.0f * 110 + 400), 1e-3f);

    CEditParamValue value;
    ASSERT_TRUE(f->GetArrayElement(u"m_arrPoints", 2, value));
    EXPECT_EQ(value.m_nType, nEPT_Object);
    // GetObjectRef hands out a reference of its own, which has to be released apart from the one
    // the value may hold.
    CEditParams* key = value.GetObjectRef();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetClassID(), CGVFVSplineKey::kClassID);
    key->Release();
    EXPECT_FALSE(f->GetArrayElement(u"m_arrPoints", 4, value));

    const float before = f->GetLength();
    // The order of the keys changes but the length stays stale until something measures again. The
    // removal below does, and the length drops from about 234.2 to 122.4.
    EXPECT_TRUE(f->SwapArrayElements(u"m_arrPoints", 0, 2));
    EXPECT_EQ(f->GetLength(), before) << "a swap does not measure the path again";
    EXPECT_FALSE(f->SwapArrayElements(u"m_arrPoints", 0, 4));
    EXPECT_TRUE(f->RemoveArrayElement(u"m_arrPoints", 3));
    EXPECT_NE(f->GetLength(), before);
    // Three keys are left, so 3 is no longer a valid index.
    EXPECT_FALSE(f->RemoveArrayElement(u"m_arrPoints", 3));
    EXPECT_TRUE(f->ClearArray(u"m_arrPoints"));
    EXPECT_EQ(f->GetKeyCount(), 0);
    EXPECT_EQ(f->GetLength(), 0.0f) << "an empty path keeps no old length";
}

TEST(CGSplineVectorFunction, SplineTypePropertyRecomputesTheLength) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, nSplineType_Linear);
    CEditParamValue value;
    value.SetInt(nSplineType_BezierQuadratic);
    ASSERT_TRUE(f->SetProperty(u"m_nSplineType", value));
    // The same three keys now bend one quadratic curve that cuts the corner, so it must be shorter
    // than the two straight legs of 200.
    EXPECT_LT(f->GetLength(), 200.0f);
    EXPECT_EQ(f->GetEnumCount(u"m_nSplineType"), 5);
    // A property that is not an enumeration answers -1 here and null for its names and values, so
    // callers can tell it from an enumeration.
    EXPECT_EQ(f->GetEnumCount(u"m_fEpsilon"), -1);
    EXPECT_EQ(f->GetEnumValueType(u"m_nSplineType"), nEPT_Int);
    const char16_t* const* names = f->GetEnumNames(u"m_nSplineType");
    const int32_t* values = f->GetEnumValues(u"m_nSplineType");
    ASSERT_NE(names, nullptr);
    ASSERT_NE(values, nullptr);
    // Names and values are parallel arrays: the entry at an index in one describes the entry at
    // the same index in the other.
    EXPECT_EQ(Str_Compare(names[nSplineType_BSpline], u"B-Spline"), 0);
    EXPECT_EQ(values[nSplineType_BSpline], nSplineType_BSpline);
    EXPECT_EQ(f->GetEnumNames(u"m_fEpsilon"), nullptr);
    EXPECT_EQ(f->GetEnumValues(u"m_fEpsilon"), nullptr);
    EXPECT_EQ(f->GetPropertyCount(), 12);
    EXPECT_EQ(f->GetArrayElementType(u"m_arrPoints"), nEPT_Object);
    EXPECT_EQ(f->GetArrayElementType(u"m_arrMarkers"), nEPT_Object);
    value.SetFloat(1.0f);
    // The kind is an integer property and a float is refused, not converted.
    EXPECT_FALSE(f->SetProperty(u"m_nSplineType", value));
}

TEST(CGVFMarker, MarkersStayOrderedByLengthWithoutDuplicates) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrMarkers"), 0);
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrMarkers"), -1) << "a marker at length 0 exists";
    // The lengths arrive unsorted and 10 comes twice. Together with the marker at 0 from above,
    // that leaves 0, 10, 30 and 50.
    for (const float length : {50.0f, 10.0f, 30.0f, 10.0f}) {
        CGVFMarker* marker = new CGVFMarker(u"m", length);
        f->AddMarker(marker);
        // The path keeps a reference of its own to a marker it accepts. The creator's reference is
        // released in either case, so the refused duplicate does not leak.
        marker->Release();
    }
    ASSERT_EQ(f->GetMarkerCount(), 4);
    EXPECT_EQ(f->GetArraySize(u"m_arrMarkers"), 4);
    const float expected[] = {0, 10, 30, 50};
    for (int32_t i = 0; i < 4; ++i) {
        CGVFMarker* marker = f->GetMarker(i);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetLength(), expected[i]);
        // One reference is the path's and the other came with GetMarker.
        EXPECT_EQ(marker->GetRefCount(), 2);
        marker->Release();
    }
    EXPECT_EQ(f->GetMarker(4), nullptr);
    CEditParamValue value;
    ASSERT_TRUE(f->GetArrayElement(u"m_arrMarkers", 3, value));
    CEditParams* object = value.GetObjectRef();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), CGVFMarker::kClassID);
    object->Release();
    EXPECT_TRUE(f->RemoveArrayElement(u"m_arrMarkers", 0));
    EXPECT_EQ(f->GetMarkerCount(), 3);
    EXPECT_TRUE(f->ClearArray(u"m_arrMarkers"));
    EXPECT_EQ(f->GetMarkerCount(), 0);
}

TEST(CGVFMarker, Properties) {
    Counted<CGVFMarker> marker(new CGVFMarker());
    EXPECT_EQ(marker->GetPropertyCount(), 2);
    EXPECT_EQ(Str_Compare(marker->GetPropertyCaption(u"m_strMarkerID"), u"MarkerID"), 0);
    EXPECT_EQ(Str_Compare(marker->GetPropertyCaption(u"m_fLength"), u"Length"), 0);
    CEditParamValue value;
    value.SetString(u"door");
    ASSERT_TRUE(marker->SetProperty(u"m_strMarkerID", value));
    value.SetFloat(12.5f);
    ASSERT_TRUE(marker->SetProperty(u"m_fLength", value));
    EXPECT_EQ(Str_Compare(marker->GetMarkerID().GetText(), u"door"), 0);
    EXPECT_EQ(marker->GetLength(), 12.5f);
    value.SetInt(3);
    // An integer is refused for a float property, even though 3 would convert exactly.
    EXPECT_FALSE(marker->SetProperty(u"m_fLength", value));
    ExpectEditParamsConformance(*marker.p);
}

TEST(CGVFVSplineKey, PropertiesAndDisplaySuffix) {
    Counted<CGVFVSplineKey> key(new CGVFVSplineKey());
    key->SetPoint(CGVector3{1, 2.5f, -3}, CGVector3{0, 0, 1});
    EXPECT_EQ(Str_Compare(key->GetDisplaySuffix(), u" (1, 2.5, -3)"), 0);
    EXPECT_EQ(key->GetPropertyCount(), 3);
    EXPECT_EQ(key->GetPropertyType(u"m_fKeyTime"), nEPT_Float);
    EXPECT_EQ(Str_Compare(key->GetPropertyCaption(u"m_fKeyTime"), u"Key time"), 0);
    EXPECT_EQ(Str_Compare(key->GetPropertyCaption(u"m_vPos"), u"Key point"), 0);
    CEditParamValue value;
    // The key time is listed with a type and a caption, yet it can be neither read nor written by
    // name. Code that needs it calls GetKeyTime, as the test of the partial last segment does.
    EXPECT_FALSE(key->GetProperty(u"m_fKeyTime", value));
    value.SetFloat(3.0f);
    EXPECT_FALSE(key->SetProperty(u"m_fKeyTime", value));
    value.SetVector3(CGVector3{4, 5, 6});
    ASSERT_TRUE(key->SetProperty(u"m_vNormal", value));
    EXPECT_EQ(key->GetNormal(), (CGVector3{4, 5, 6}));
    ASSERT_TRUE(key->GetProperty(u"m_vPos", value));
    EXPECT_EQ(value.m_vVector3, (CGVector3{1, 2.5f, -3}));
    ExpectEditParamsConformance(*key.p);
}

TEST(VectorFunctionRecords, SplineRoundTrip) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    f->SetClosed(true);
    f->SetLoopedMotion(true);
    f->SetEpsilon(0.5f);
    VectorFunctionFill(*f.p, {{0, 0, 1}, {100, 0, 2}, {100, 100, 3}}, nSplineType_BezierQuadratic);
    // Gives the middle key a normal unlike the others without moving it, so that a reader mixing
    // up keys or dropping normals would be noticed.
    ASSERT_TRUE(f->SetKeyPoint(1, CGVector3{100, 0, 2}, CGVector3{0.5f, 0.25f, 1}));
    for (const float length : {40.0f, 5.0f}) {
        CGVFMarker* marker = new CGVFMarker(length > 10 ? u"far" : u"near", length);
        f->AddMarker(marker);
        marker->Release();
    }
    // The copy's length is compared for exact equality below, so the original has to be measured
    // in its final state, closed and with its final keys.
    f->RecalcLength();
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(f->Write(&file));
    const std::vector<uint8_t> bytes = BytesOf(file);
    // kind, version, two flags, epsilon, marker count, markers (4 + 4 + 8 + 4 and 4 + 4 + 6 + 4),
    // version, type, key count, keys of 28 bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 2 + 4 + 4 + 20 + 18 + 4 + 4 + 4 + 3 * 28);
    EXPECT_EQ(GetInt32(bytes, 0), 1);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[9], 1);
    EXPECT_EQ(GetFloat(bytes, 10), 0.5f);
    EXPECT_EQ(GetInt32(bytes, 14), 2);
    // The marker at 40 was added first, but the one at 5 is written first. The fields shared by
    // both kinds take 18 bytes, then come the version, the character count and the 8 bytes of
    // "near", which puts its length at offset 34.
    EXPECT_EQ(GetFloat(bytes, 18 + 4 + 4 + 8), 5.0f) << "markers in order of length";

    file.Seek(0, FILE_BEGIN);
    CGBaseVectorFunction* read = CGBaseVectorFunction::ReadFromFile(&file);
    ASSERT_NE(read, nullptr);
    // The reader must stop exactly at the end of the record, or whatever follows it in a larger
    // file would be read from the wrong place.
    EXPECT_EQ(file.Tell(), bytes.size());
    ASSERT_EQ(read->GetClassID(), CGSplineVectorFunction::kClassID);
    auto* copy = static_cast<CGSplineVectorFunction*>(read);
    EXPECT_EQ(copy->GetSplineType(), nSplineType_BezierQuadratic);
    EXPECT_TRUE(copy->IsClosed());
    EXPECT_TRUE(copy->IsLoopedMotion());
    EXPECT_EQ(copy->GetEpsilon(), 0.5f);
    EXPECT_TRUE(copy->IsLengthValid());
    EXPECT_EQ(copy->GetLength(), f->GetLength());
    ASSERT_EQ(copy->GetKeyCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        CGVector3 a, an, b, bn;
        ASSERT_TRUE(f->GetKeyPoint(i, a, an));
        ASSERT_TRUE(copy->GetKeyPoint(i, b, bn));
        EXPECT_EQ(a, b) << i;
        EXPECT_EQ(an, bn) << i;
    }
    ASSERT_EQ(copy->GetMarkerCount(), 2);
    CGVFMarker* first = copy->GetMarker(0);
    EXPECT_EQ(Str_Compare(first->GetMarkerID().GetText(), u"near"), 0);
    first->Release();
    read->Release();
}

TEST(VectorFunctionRecords, CircleRoundTrip) {
    Counted<CGCircleVectorFinction> circle(new CGCircleVectorFinction());
    circle->SetRadius(25.0f);
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(circle->Write(&file));
    // The first 18 bytes are laid out as in a spline record, with a marker count of 0, and the
    // circle's own part adds 8, for 26 in all.
    EXPECT_EQ(BytesOf(file).size(), 4u + 4 + 2 + 4 + 4 + 4 + 4);
    file.Seek(0, FILE_BEGIN);
    CGBaseVectorFunction* read = CGBaseVectorFunction::ReadFromFile(&file);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetClassID(), CGCircleVectorFinction::kClassID);
    EXPECT_EQ(static_cast<CGCircleVectorFinction*>(read)->GetRadius(), 25.0f);
    EXPECT_FLOAT_EQ(read->GetLength(), 25.0f * 6.2831855f);
    read->Release();
}

// Markers read from a file are kept in increasing length, whatever the order
// in the file, and one at a length already present is dropped.
// A closed spline with markers and a circle save, read and save again the
// same bytes, and no cut of their records reads as a path.
TEST(VectorFunctionRecords, RecordKitHoldsForBothKinds) {
    Counted<CGSplineVectorFunction> spline(new CGSplineVectorFunction());
    spline->SetClosed(true);
    VectorFunctionFill(*spline.p, {{0, 0, 1}, {100, 0, 2}, {100, 100, 3}}, nSplineType_BezierQuadratic);
    CGVFMarker* marker = new CGVFMarker(u"mark", 40.0f);
    spline->AddMarker(marker);
    marker->Release();
    Counted<CGCircleVectorFinction> circle(new CGCircleVectorFinction());
    circle->SetRadius(25.0f);
    LogCapture log;
    for (CGBaseVectorFunction* path : {static_cast<CGBaseVectorFunction*>(spline.p),
                                       static_cast<CGBaseVectorFunction*>(circle.p)}) {
        SCOPED_TRACE(path->GetClassID());
        // One writer serves both checks: the round trip, and the source bytes that are then cut
        // short.
        auto write = [&](CGFile& f) { return path->Write(&f); };
        testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
            // The reader may answer null, so the pointer is tested before anything is written.
            // Counted gives the reference back on both outcomes.
            Counted<CGBaseVectorFunction> read(CGBaseVectorFunction::ReadFromFile(&in));
            return read.p && read->Write(&out);
        });
        testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
            return Counted<CGBaseVectorFunction>(CGBaseVectorFunction::ReadFromFile(&prefix)).p != nullptr;
        });
    }
}

// AddMarker sorts, so a path built through the calls cannot save markers out of order. The test
// saves lengths 1, 2 and 3 and overwrites them in the bytes with 30, 10 and 30; reading must give
// 10 and 30.
TEST(VectorFunctionRecords, MarkersReadOutOfOrderAreSorted) {
    Counted<CGCircleVectorFinction> circle(new CGCircleVectorFinction());
    const float lengths[] = {1, 2, 3};
    for (const float length : lengths) {
        CGVFMarker* marker = new CGVFMarker(u"", length);
        circle->AddMarker(marker);
        marker->Release();
    }
    CGMemFile source(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(circle->Write(&source));
    std::vector<uint8_t> bytes = BytesOf(source);
    // Each marker record: version, empty id (count 0), length: 12 bytes from 18.
    PutFloat(bytes, 18 + 8, 30.0f);
    // The length follows 8 bytes of version and character count in each 12-byte marker, so the
    // three lengths sit at offsets 26, 38 and 50.
    PutFloat(bytes, 18 + 12 + 8, 10.0f);
    PutFloat(bytes, 18 + 24 + 8, 30.0f);
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    FillFrom(file, bytes);
    CGBaseVectorFunction* read = CGBaseVectorFunction::ReadFromFile(&file);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetMarkerCount(), 2);
    CGVFMarker* first = read->GetMarker(0);
    CGVFMarker* second = read->GetMarker(1);
    EXPECT_EQ(first->GetLength(), 10.0f);
    EXPECT_EQ(second->GetLength(), 30.0f);
    first->Release();
    second->Release();
    read->Release();
}

TEST(VectorFunctionRecords, UnknownKindConsumesOnlyTheKind) {
    LogCapture log;
    CGMemFile file(64, GENERIC_READ | GENERIC_WRITE);
    const int32_t words[] = {2, 1, 0, 0};
    file.Write(words, sizeof words);
    file.Seek(0, FILE_BEGIN);
    EXPECT_EQ(CGBaseVectorFunction::ReadFromFile(&file), nullptr);
    // The file is left just behind the 4 bytes of the kind, not behind the words that follow.
    EXPECT_EQ(file.Tell(), 4u);
    EXPECT_NE(log.Text().find("unknown path kind 2"), std::string::npos) << log.Text();
    // Once the file is closed, reading a path gives null and both Write and Read report false.
    file.Close();
    EXPECT_EQ(CGBaseVectorFunction::ReadFromFile(&file), nullptr);
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    EXPECT_FALSE(f->Write(&file));
    EXPECT_FALSE(f->Read(&file));
}

TEST(VectorFunctionRecords, DamagedRecordsGiveNull) {
    LogCapture log;
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 0}, {100, 0, 0}}, nSplineType_Linear);
    CGVFMarker* marker = new CGVFMarker(u"a", 5.0f);
    f->AddMarker(marker);
    marker->Release();
    CGMemFile source(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(f->Write(&source));
    const std::vector<uint8_t> good = BytesOf(source);
    constexpr size_t kMarkerCount = 14;
    // Found from the end, because the marker's text makes the front part vary in size: two keys of
    // 28 bytes and the 4 bytes of the count itself. Here that is 100 - 56 - 4 = 40. The two checks
    // below prove that both offsets really point at counts before anything is patched.
    const size_t keyCount = good.size() - 2 * 28 - 4;
    ASSERT_EQ(GetInt32(good, kMarkerCount), 1);
    ASSERT_EQ(GetInt32(good, keyCount), 2);

    std::vector<std::vector<uint8_t>> damaged;
    // Counts that are negative or whose items cannot fit in the bytes left.
    const std::pair<size_t, int32_t> counts[] = {
        {kMarkerCount, -1}, {kMarkerCount, 8}, {kMarkerCount, 0x7FFFFFFF},
        {keyCount, -1},     {keyCount, 3},     {keyCount, 0x7FFFFFFF},
    };
    for (const auto& [offset, count] : counts) {
        std::vector<uint8_t> bytes = good;
        PutInt32(bytes, offset, count);
        damaged.push_back(bytes);
    }
    // The cuts fall inside the kind, between the two flags, inside the marker, inside the first
    // key and one byte before the end.
    for (const size_t cut : {size_t{2}, size_t{9}, kMarkerCount + 6, keyCount + 10, good.size() - 1}) {
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    for (const std::vector<uint8_t>& bytes : damaged) {
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        FillFrom(file, bytes);
        CGBaseVectorFunction* read = CGBaseVectorFunction::ReadFromFile(&file);
        EXPECT_EQ(read, nullptr) << bytes.size();
        if (read) read->Release();
    }
    EXPECT_NE(log.Text().find("the spline path record is damaged"), std::string::npos) << log.Text();
}

// Coordinates that are not numbers must not hang the measuring or the search.
TEST(VectorFunctionRecords, KeysThatAreNotNumbersFinish) {
    Counted<CGSplineVectorFunction> f(new CGSplineVectorFunction());
    VectorFunctionFill(*f.p, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, nSplineType_BezierCubic);
    CGMemFile source(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(f->Write(&source));
    std::vector<uint8_t> bytes = BytesOf(source);
    // Three keys of 28 bytes remain from key 1 on, and the first 4 bytes of a key come before its
    // position. The record is still whole, so reading it must succeed.
    PutFloat(bytes, bytes.size() - 3 * 28 + 4, kVectorFunctionNaN);  // x of key 1
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    FillFrom(file, bytes);
    CGBaseVectorFunction* read = CGBaseVectorFunction::ReadFromFile(&file);
    ASSERT_NE(read, nullptr);
    read->SetLoopedMotion(true);
    CGVector3 out;
    // The points are not checked, since no number would be right. The test passes by coming back
    // from each call, including a very large distance that has to be wrapped on a looped path.
    for (const float l : {0.0f, 50.0f, 1e9f, kVectorFunctionNaN}) read->Evaluate(out, l);
    read->Release();
}

TEST(VectorFunctionConformance, EveryClassConforms) {
    Counted<CGCircleVectorFinction> circle(new CGCircleVectorFinction());
    EditParamsConformanceOptions options;
    ExpectEditParamsConformance(*circle.p, options);
    Counted<CGSplineVectorFunction> spline(new CGSplineVectorFunction());
    VectorFunctionFill(*spline.p, {{0, 0, 0}, {1, 1, 0}}, nSplineType_Linear);
    // The spline answers -1 when asked for the enum count of a property that is no enumeration, so
    // the shared check is told to accept that. It is set after the circle has been checked with
    // the default options.
    options.enumCountFailures = {-1};
    ExpectEditParamsConformance(*spline.p, options);
}

}  // namespace
}  // namespace KV3
