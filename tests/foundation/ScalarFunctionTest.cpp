/*
 * Tests curves that map one float to another: a straight line and a spline through keys. They
 * check evaluation, integrals and the cache behind them, then the same objects as seen through
 * named properties, and finally their binary records. Expected values are worked out by hand from
 * simple shapes such as ramps, constants and symmetric arches. Counted holders keep the objects
 * alive for the length of a test. Damaged records, values that are not numbers and extreme
 * settings are used to show that reading fails cleanly and that integration ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGLinearScalarFinction.h"
#include "foundation/CGSplineScalarFinction.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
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
using curve_test::PutInt32;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using kv3test::Counted;

// Sets three of the six floats of a key. The round-trip test fills the extra ones itself.
SScalarKey Key(float x, float y, float z = 0.0f) {
    SScalarKey key;
    key.x = x;
    key.y = y;
    key.z = z;
    return key;
}

// A spline with keys at the given (x, y), the range following the keys' x.
void ScalarFunctionFill(CGSplineScalarFinction& f, std::initializer_list<std::pair<float, float>> keys, int32_t type) {
    // The keys go in as listed, without sorting, so a test has to give them in rising x.
    f.SetSplineType(type);
    for (const auto& [x, y] : keys) f.AppendKey(Key(x, y));
}

// Writes a property and returns what a later read reports. The two results are separate because a
// write can be accepted while the object keeps its old value.
float SetGetFloat(CEditParams& object, const char16_t* name, float value, bool* accepted) {
    CEditParamValue v;
    v.SetFloat(value);
    *accepted = object.SetProperty(name, v);
    object.GetProperty(name, v);
    return v.m_fValue;
}

// One expected property: its name, its type number and the caption shown for it.
struct ExampleRow {
    const char16_t* name;
    int32_t type;
    const char16_t* caption;
};

// The position in the table matters, since row i is compared with property i. The base class
// supplies the first eleven entries and the line adds its own four behind them. Types 1 and 2 mark
// the start and end of a group and hold no value.
TEST(CGLinearScalarFinction, PropertiesAreTheDocumentedFifteen) {
    const ExampleRow rows[] = {
        {u"Base Scalar Function", 1, u"Base Scalar Function"},
        {u"m_nCLSID", 10, u"Class ID"},
        {u"m_blNormInterval", 14, u"Norm Interval"},
        {u"m_fMinX", 4, u"MinX"},
        {u"m_fMaxX", 4, u"MaxX"},
        {u"m_fMinY", 4, u"MinY"},
        {u"m_fMaxY", 4, u"MaxY"},
        {u"m_nCashSize", 3, u"CashSize"},
        {u"m_fIntegralEpsilon", 4, u"Integral Epsilon"},
        {u"m_fIntegral", 4, u"Integral[Read Only]"},
        {u"__Base Scalar Function", 2, u"__Base Scalar Function"},
        {u"Linear Scalar Function", 1, u"Linear Scalar Function"},
        {u"m_fK", 4, u"K [y = Kx + B]"},
        {u"m_fB", 4, u"B [y = Kx + B]"},
        {u"__Linear Scalar Function", 2, u"__Linear Scalar Function"},
    };
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    ASSERT_EQ(line->GetPropertyCount(), 15);
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_EQ(Str_Compare(line->GetPropertyName(i), rows[i].name), 0) << i;
        EXPECT_EQ(line->GetPropertyType(rows[i].name), rows[i].type) << i;
        EXPECT_EQ(Str_Compare(line->GetPropertyCaption(rows[i].name), rows[i].caption), 0) << i;
    }
    // The index equal to the count is already outside, and gives null rather than the last name.
    EXPECT_EQ(line->GetPropertyName(15), nullptr);
    EXPECT_EQ(line->GetClassID(), 0x605);
    EXPECT_EQ(line->GetEditParams(), line.p);
    ExpectEditParamsConformance(*line.p);
}

TEST(CGLinearScalarFinction, ReadOnlyAndMarkerPropertiesRefuseWrites) {
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    CEditParamValue value;
    ASSERT_TRUE(line->GetProperty(u"m_nCLSID", value));
    EXPECT_EQ(value.m_nType, nEPT_String);
    EXPECT_EQ(Str_Compare(value.m_strValue.GetText(), u"linear"), 0);
    // The value just came from the same property, so its type is right and the refusal must come
    // from the property being read-only.
    EXPECT_FALSE(line->SetProperty(u"m_nCLSID", value));
    ASSERT_TRUE(line->GetProperty(u"m_fIntegral", value));
    // The integral of y = x over the default range from 0 to 1 is 1/2.
    EXPECT_FLOAT_EQ(value.m_fValue, 0.5f);
    EXPECT_FALSE(line->SetProperty(u"m_fIntegral", value));
    // Group markers appear in the property list but have nothing to read or write, so code that
    // walks the list must expect both calls to fail on them.
    for (const char16_t* marker : {u"Base Scalar Function", u"__Base Scalar Function", u"Linear Scalar Function",
                                   u"__Linear Scalar Function"}) {
        EXPECT_FALSE(line->GetProperty(marker, value));
        EXPECT_FALSE(line->SetProperty(marker, value));
    }
}

TEST(CGLinearScalarFinction, FloatPropertyRefusesAnIntegerValue) {
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    CEditParamValue value;
    // The integer 3 could be converted without loss, yet it is refused and K keeps its default of
    // 1. The type of the value has to match the property.
    value.SetInt(3);
    EXPECT_FALSE(line->SetProperty(u"m_fK", value));
    EXPECT_EQ(line->GetK(), 1.0f);
    value.SetFloat(3.0f);
    EXPECT_TRUE(line->SetProperty(u"m_fK", value));
    EXPECT_EQ(line->GetK(), 3.0f);
    value.SetFloat(2.0f);
    EXPECT_TRUE(line->SetProperty(u"m_fB", value));
    // With K = 3 and B = 2 the line gives 3 * 1 + 2 = 5.
    EXPECT_FLOAT_EQ(line->Evaluate(1.0f), 5.0f);
}

// A bound that would cross the other one is ignored, yet the write succeeds.
TEST(CGLinearScalarFinction, RangeBoundsThatWouldInvertAreIgnored) {
    struct Case {
        const char16_t* name;
        float value;
        float expected;
    };
    // Both ranges start as [0, 1]. A minimum X of 1.5 would pass the maximum of 1, so 0 stays,
    // while 0.75 is taken. A minimum Y of exactly 1 is taken too: a range without width is
    // allowed, an inverted one is not.
    const Case cases[] = {
        {u"m_fMinX", 1.5f, 0.0f}, {u"m_fMinX", 0.75f, 0.75f}, {u"m_fMaxX", -1.0f, 1.0f},
        {u"m_fMaxX", 4.0f, 4.0f}, {u"m_fMinY", 2.0f, 0.0f},   {u"m_fMaxY", -0.5f, 1.0f},
        {u"m_fMaxY", 1.0f, 1.0f}, {u"m_fMinY", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A new object for each row, so every case starts from the default range and not from the
        // bounds set by the row before.
        Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
        bool accepted = false;
        EXPECT_EQ(SetGetFloat(*line.p, c.name, c.value, &accepted), c.expected);
        EXPECT_TRUE(accepted);
    }
}

TEST(CGLinearScalarFinction, IsTheUnclampedLineWithTheExactIntegral) {
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    // Points such as -3 and 7.5 lie outside the default range and still give y = x, so the range
    // does not limit the line's values.
    for (const float x : {-3.0f, 0.0f, 0.25f, 1.0f, 7.5f}) EXPECT_EQ(line->Evaluate(x), x);
    EXPECT_FLOAT_EQ(line->Integral(1.0f), 0.5f);
    // The upper limit 2 is outside the range as well: from 0 to 2 the area is 2 * 2 / 2 = 2.
    EXPECT_FLOAT_EQ(line->Integral(2.0f), 2.0f);
    line->SetK(2.0f);
    line->SetB(1.0f);
    // The integral starts at the minimum X, so moving it to 1 changes the result. From 0 the same
    // line would give 12 up to x = 3.
    line->SetRangeX(1.0f, 3.0f);
    // (f(1) + f(3)) / 2 * 2 = (3 + 7) / 2 * 2
    EXPECT_FLOAT_EQ(line->Integral(3.0f), 10.0f);
    CGVector2 direction;
    line->GetDirection(direction, 0.0f);
    // The direction is (1, K) scaled to length 1. With K = 2 the length is the square root of 5,
    // giving about 0.447 and 0.894.
    EXPECT_NEAR(direction.x, 1.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(direction.y, 2.0f / std::sqrt(5.0f), 1e-5f);
}

TEST(ScalarFunctionKinds, NamesFactoriesAndInterfaces) {
    EXPECT_EQ(Str_Compare(CGBaseScalarFunction::GetKindName(0), u"spline"), 0);
    EXPECT_EQ(Str_Compare(CGBaseScalarFunction::GetKindName(1), u"linear"), 0);
    EXPECT_EQ(CGBaseScalarFunction::GetKindName(2), nullptr);
    // Kinds are numbered from 0, so 2 is the first one beyond the last, and -1 checks the other
    // side.
    EXPECT_EQ(CGBaseScalarFunction::CreateByKind(2), nullptr);
    EXPECT_EQ(CGBaseScalarFunction::CreateByKind(-1), nullptr);
    for (const int32_t kind : {0, 1}) {
        CGBaseScalarFunction* f = CGBaseScalarFunction::CreateByKind(kind);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetKind(), kind);
        EXPECT_EQ(f->GetRefCount(), 1);
        EXPECT_EQ(f->GetClassID(), kind == 0 ? 0x604 : 0x605);
        for (const int32_t id : {0, 3}) {
            CEditParams* answer = f->QueryInterface(id);
            EXPECT_EQ(answer, f);
            // A successful query adds a reference that the caller has to give back. If it did not,
            // the final Release below could not return 0.
            if (answer) answer->Release();
        }
        EXPECT_EQ(f->QueryInterface(1), nullptr);
        EXPECT_EQ(f->QueryInterface(2), nullptr);
        EXPECT_EQ(f->Release(), 0);
    }
}

TEST(CGSplineScalarFinction, LinearSplineInsideOutsideAndLooped) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0.0f, 0.0f}, {1.0f, 1.0f}}, nSplineType_Linear);
    // The keys form the ramp y = x, so any point inside gives its own x. Outside the keys' range
    // the value is 0, not the y of the nearest key.
    EXPECT_FLOAT_EQ(f->Evaluate(0.25f), 0.25f);
    EXPECT_EQ(f->Evaluate(-0.1f), 0.0f);
    EXPECT_EQ(f->Evaluate(1.5f), 0.0f);
    f->SetLooped(true);
    // Looped, 1.5 is carried back by one range width to 0.5.
    EXPECT_FLOAT_EQ(f->Evaluate(1.5f), 0.5f);
    EXPECT_EQ(f->Evaluate(-0.1f), 0.0f) << "before the range even a looped curve is 0";
}

TEST(CGSplineScalarFinction, ValuesAreClampedIntoTheYRange) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    f->SetRangeY(0.2f, 0.8f);  // before any key, so nothing is remapped
    ScalarFunctionFill(*f.p, {{0.0f, 0.0f}, {1.0f, 1.0f}}, nSplineType_Linear);
    // The ramp gives 0.1 here, below the minimum of 0.2, and 0.9 in the last check is above the
    // maximum of 0.8. The keys themselves keep 0 and 1; the limit applies to the result.
    EXPECT_FLOAT_EQ(f->Evaluate(0.1f), 0.2f);
    EXPECT_FLOAT_EQ(f->Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(f->Evaluate(0.9f), 0.8f);
    // A y range set over existing keys carries the keys along.
    f->SetRangeY(0.0f, 1.6f);
    // Keys 0 and 1 map from [0.2, 0.8] onto [0, 1.6]: -0.533 and 2.133, 0.8 between them.
    EXPECT_NEAR(f->Evaluate(0.5f), 0.8f, 1e-5f);
}

TEST(CGSplineScalarFinction, UnknownTypeEvaluatesToZeroClampedIntoTheYRange) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    // Type 7 belongs to no segment formula. Both keys have y = 0.5, so a result of 0 shows that
    // the keys were not used.
    ScalarFunctionFill(*f.p, {{0.0f, 0.5f}, {1.0f, 0.5f}}, 7);
    EXPECT_EQ(f->Evaluate(0.5f), 0.0f);
    // The 0 of the unknown type is below the new minimum of 0.3 and is lifted to it.
    f->SetRangeY(0.3f, 1.0f);
    EXPECT_FLOAT_EQ(f->Evaluate(0.5f), 0.3f);
    EXPECT_TRUE(std::isfinite(f->Integral(1.0f)));
}

// A spline type with its keys, and the value expected at one x.
struct TypeCase {
    int32_t type;
    std::initializer_list<std::pair<float, float>> keys;
    float x;
    float expected;
};

// Each segment kind at a point where its formula gives a known value.
TEST(CGSplineScalarFinction, EverySegmentKind) {
    // The Bezier rows are taken at t = 0.5: quadratic 0.5 * 1, cubic 3/8 + 3/8 = 0.75, quartic
    // 6/16 = 0.375 for its middle key. The B-spline row is at t = 0, where the weights are 1/6,
    // 4/6, 1/6 and 0: (0 + 4 * 0.6 + 0.6) / 6 = 0.5.
    const TypeCase cases[] = {
        {nSplineType_Linear, {{0, 0}, {0.5f, 1}, {1, 0}}, 0.75f, 0.5f},
        {nSplineType_BezierQuadratic, {{0, 0}, {0.5f, 1}, {1, 0}}, 0.5f, 0.5f},
        {nSplineType_BezierCubic, {{0, 0}, {0.25f, 1}, {0.75f, 1}, {1, 0}}, 0.5f, 0.75f},
        {nSplineType_BezierQuartic, {{0, 0}, {0.25f, 0}, {0.5f, 1}, {0.75f, 0}, {1, 0}}, 0.5f, 0.375f},
        // Segment from key 1 (x 0.25) to key 2 (x 0.5); keys 0 and 3 shape it.
        {nSplineType_BSpline, {{0, 0}, {0.25f, 0.6f}, {0.5f, 0.6f}, {1, 0}}, 0.25f, 0.5f},
    };
    for (const TypeCase& c : cases) {
        Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
        ScalarFunctionFill(*f.p, c.keys, c.type);
        EXPECT_NEAR(f->Evaluate(c.x), c.expected, 1e-5f) << "type " << c.type;
    }
}

// Two quadratic segments: the search steps by whole segments.
TEST(CGSplineScalarFinction, SegmentSearchStepsByWholeSegments) {
    // Keys 0 to 2 make one segment and keys 2 to 4 the next, sharing the key at 0.5. At 0.25 and
    // 0.75 each arch is at its middle, 0.5 * 1. A search that stepped by single keys would build
    // segments from keys 1 to 3.
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, 1}, {1, 0}}, nSplineType_BezierQuadratic);
    EXPECT_NEAR(f->Evaluate(0.25f), 0.5f, 1e-6f);
    EXPECT_NEAR(f->Evaluate(0.75f), 0.5f, 1e-6f);
    EXPECT_NEAR(f->Evaluate(0.5f), 0.0f, 1e-6f);
}

// Keys that share one x have a segment of zero width: no value that is not
// a number comes out of it.
TEST(CGSplineScalarFinction, ZeroWidthSegmentsGiveNumbers) {
    // Each type is tried, including those for which two keys are too few to make a segment.
    for (int32_t type = 0; type < kSplineTypeCount; ++type) {
        Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
        ScalarFunctionFill(*f.p, {{0.5f, 0.25f}, {0.5f, 0.75f}}, type);
        // Carries the y values 0.25 and 0.75 along to -5 and 5, well inside the new limits, so the
        // clamp does not decide the results.
        f->SetRangeY(-10.0f, 10.0f);
        // Before, exactly at and after the shared x. At 0.5 a division by the segment's width
        // would be 0 / 0.
        for (const float x : {0.0f, 0.5f, 1.0f}) {
            EXPECT_FALSE(std::isnan(f->Evaluate(x))) << "type " << type << " x " << x;
        }
        EXPECT_FALSE(std::isnan(f->Integral(1.0f))) << "type " << type;
    }
    Counted<CGSplineScalarFinction> single(new CGSplineScalarFinction());
    ScalarFunctionFill(*single.p, {{0.0f, 0.5f}}, nSplineType_Linear);
    // One key makes no segment, but at its own x the curve still has the key's y.
    EXPECT_EQ(single->Evaluate(0.0f), 0.5f);
}

TEST(CGSplineScalarFinction, SetKeyPinsTheEndsAndKeepsInnerKeysOrdered) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, nSplineType_Linear);
    // An inner key has to stay strictly between its neighbours. Equal x would make a segment
    // without width, so the change is refused as a whole and y keeps its old value too.
    EXPECT_FALSE(f->SetKey(1, Key(0.0f, 0.9f))) << "equal to the left neighbour";
    EXPECT_FALSE(f->SetKey(1, Key(1.0f, 0.9f))) << "equal to the right neighbour";
    SScalarKey key;
    ASSERT_TRUE(f->GetKey(1, key));
    EXPECT_EQ(key.y, 0.5f);
    EXPECT_TRUE(f->SetKey(1, Key(0.3f, 0.9f)));
    // An end key is treated differently: the call succeeds and takes the new y, but x stays at the
    // range minimum instead of becoming 0.7.
    EXPECT_TRUE(f->SetKey(0, Key(0.7f, 0.2f)));
    ASSERT_TRUE(f->GetKey(0, key));
    EXPECT_EQ(key.x, 0.0f);
    EXPECT_EQ(key.y, 0.2f);
    // The last key is held at the range maximum in the same way, so 0.1 does not move it in front
    // of the others.
    EXPECT_TRUE(f->SetKey(2, Key(0.1f, 0.4f)));
    ASSERT_TRUE(f->GetKey(2, key));
    EXPECT_EQ(key.x, 1.0f);
    // Three keys have the indices 0 to 2, so 3 and -1 are the nearest ones outside.
    EXPECT_FALSE(f->SetKey(3, Key(0.5f, 0.5f)));
    EXPECT_FALSE(f->GetKey(-1, key));
}

TEST(CGSplineScalarFinction, RangeChangesRemapKeysUnlessTheOldRangeHasNoWidth) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, nSplineType_Linear);
    // An inverted pair is not refused here: the maximum is raised to the minimum, which gives [2,
    // 2], and the three keys all move to x = 2.
    f->SetRangeX(2.0f, 1.0f);
    float min = 0;
    float max = 0;
    f->GetRangeX(min, max);
    EXPECT_EQ(min, 2.0f);
    EXPECT_EQ(max, 2.0f);
    SScalarKey key;
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(f->GetKey(i, key));
        EXPECT_EQ(key.x, 2.0f) << i;
    }
    // Mapping a key means dividing by the old width, which is 0 now. The keys are left where they
    // are, though the new range no longer contains them.
    f->SetRangeX(0.0f, 1.0f);
    ASSERT_TRUE(f->GetKey(1, key));
    EXPECT_EQ(key.x, 2.0f) << "a range of no width maps nowhere";
    EXPECT_FALSE(std::isnan(f->Evaluate(0.5f)));

    Counted<CGSplineScalarFinction> g(new CGSplineScalarFinction());
    ScalarFunctionFill(*g.p, {{0, 0}, {0.5f, 0.5f}, {1, 1}}, nSplineType_Linear);
    // Stretching x by 4 and y by 2 moves the middle key from (0.5, 0.5) to (2, 1).
    g->SetRangeX(0.0f, 4.0f);
    g->SetRangeY(0.0f, 2.0f);
    ASSERT_TRUE(g->GetKey(1, key));
    EXPECT_EQ(key.x, 2.0f);
    EXPECT_EQ(key.y, 1.0f);
    // Halfway from the key (0, 0) to the key (2, 1).
    EXPECT_FLOAT_EQ(g->Evaluate(1.0f), 0.5f);
}

TEST(CGSplineScalarFinction, LinearSplineIntegratesExactly) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    // A ramp with slope 2 up to x = 0.5 and a flat part at 1 behind it, so both areas are easy to
    // work out.
    ScalarFunctionFill(*f.p, {{0, 0}, {0.5f, 1}, {1, 1}}, nSplineType_Linear);
    // The triangle under the ramp is 0.5 * 1 / 2 = 0.25. Up to 0.25 the area is x squared, 0.0625,
    // and the flat part adds 0.5 for the whole range.
    EXPECT_FLOAT_EQ(f->Integral(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(f->Integral(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(f->Integral(1.0f), 0.75f);
    EXPECT_FLOAT_EQ(f->Integral(0.75f), 0.5f);
    // Before the range there is no area, and the result is 0 rather than negative.
    EXPECT_EQ(f->Integral(-1.0f), 0.0f);
    // Limits given from high to low turn the sign: the flat part from 0.5 to 1 has area 0.5.
    EXPECT_FLOAT_EQ(f->IntegrateSegment(1.0f, 0.5f, 0.1f), -0.5f);
    f->SetLooped(true);
    // One whole range and then the ramp again, up to x = 0.5.
    EXPECT_FLOAT_EQ(f->Integral(1.5f), 0.75f + 0.25f);
    // Two whole ranges of 0.75 and the first quarter of a third.
    EXPECT_FLOAT_EQ(f->Integral(2.25f), 2 * 0.75f + 0.0625f);
    EXPECT_EQ(f->GetCacheCount(), 0) << "a linear spline needs no cache";
}

// The cached integral grows with x over the whole range, first and last
// steps included.
TEST(CGSplineScalarFinction, CachedIntegralCoversEveryStep) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    // Three equal keys give the constant 1, so the integral up to x is x itself and an omitted or
    // doubled cache step is visible directly.
    ScalarFunctionFill(*f.p, {{0, 1}, {0.5f, 1}, {1, 1}}, nSplineType_BezierQuadratic);
    // With ten steps, 0.05 lies inside the first, 0.55 inside the sixth and 0.95 inside the last,
    // so each needs a part of a step in addition to the cached sums.
    EXPECT_NEAR(f->Integral(0.05f), 0.05f, 1e-4f);
    EXPECT_NEAR(f->Integral(0.55f), 0.55f, 1e-4f);
    EXPECT_NEAR(f->Integral(0.95f), 0.95f, 1e-4f);
    EXPECT_NEAR(f->Integral(1.0f), 1.0f, 1e-4f);
    // The curve is not looped and is 0 behind its range, so the integral stops growing at 1.
    EXPECT_NEAR(f->Integral(3.0f), 1.0f, 1e-4f);
    EXPECT_EQ(f->GetCacheCount(), 10);
    float previous = -1.0f;
    // The step is 1/32, which a float holds exactly, so the loop really reaches x = 1 without
    // rounding errors. The start value of -1 lets the integral of 0 at x = 0 pass the comparison.
    for (float x = 0.0f; x <= 1.0f; x += 0.03125f) {
        const float value = f->Integral(x);
        EXPECT_GT(value, previous) << x;
        previous = value;
    }
}

TEST(CGSplineScalarFinction, NumericIntegralOfABezierArch) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    // y = 2 t (1 - t) with t = x: the area is 1/3.
    ScalarFunctionFill(*f.p, {{0, 0}, {0.5f, 1}, {1, 0}}, nSplineType_BezierQuadratic);
    EXPECT_NEAR(f->Integral(1.0f), 1.0f / 3.0f, 0.01f);
    // The arch is symmetric, so half the range holds half of the 1/3.
    EXPECT_NEAR(f->Integral(0.5f), 1.0f / 6.0f, 0.01f);
    CEditParamValue value;
    ASSERT_TRUE(f->GetProperty(u"m_fIntegral", value));
    // The read-only property reports the integral over the whole range.
    EXPECT_NEAR(value.m_fValue, 1.0f / 3.0f, 0.01f);
    f->SetLooped(true);
    // A full arch and half of another: 1/3 + 1/6 = 1/2. The tolerance is doubled because two
    // approximate parts are added.
    EXPECT_NEAR(f->Integral(1.5f), 0.5f, 0.02f);
}

TEST(CGSplineScalarFinction, CacheIsRebuiltAfterEditsThatChangeIt) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0, 1}, {0.5f, 1}, {1, 1}}, nSplineType_BezierQuadratic);
    // The cache is built on demand by this call, and the state checked next depends on it.
    EXPECT_NEAR(f->Integral(1.0f), 1.0f, 1e-4f);
    EXPECT_TRUE(f->IsCacheValid());

    CEditParamValue value;
    value.SetFloat(0.5f);
    ASSERT_TRUE(f->SetProperty(u"m_fIntegralEpsilon", value));
    EXPECT_TRUE(f->IsCacheValid()) << "the epsilon is stored without rebuilding";
    // The number of steps sets the layout of the cache, so a new size has to drop it. The next
    // integral builds it with 20 entries.
    value.SetInt(20);
    ASSERT_TRUE(f->SetProperty(u"m_nCashSize", value));
    EXPECT_FALSE(f->IsCacheValid());
    EXPECT_NEAR(f->Integral(1.0f), 1.0f, 1e-4f);
    EXPECT_EQ(f->GetCacheCount(), 20);

    // With y values 1, 3, 1 the curve peaks at 0.25 + 0.5 * 3 + 0.25 = 2. The clamp brings it down
    // to 1 everywhere, so the area stays 1 although the cache was dropped.
    ASSERT_TRUE(f->SetKey(1, Key(0.5f, 3.0f)));
    EXPECT_FALSE(f->IsCacheValid());
    EXPECT_NEAR(f->Integral(1.0f), 1.0f, 1e-4f) << "the arch is clamped to max y 1";
    // Going from [0, 1] to [0, 5] multiplies the keys by 5. The curve is then 5 or more throughout
    // and is clamped to 5, which gives the area 5 over a width of 1.
    f->SetRangeY(0.0f, 5.0f);
    EXPECT_FALSE(f->IsCacheValid());
    EXPECT_NEAR(f->Integral(1.0f), 5.0f, 1e-3f) << "keys 5, 15, 5 clamped to max y 5";
    // The integral above made the cache valid again, so the check below shows that writing the
    // spline type drops it.
    value.SetInt(1);
    ASSERT_TRUE(f->SetProperty(u"m_nSplineType", value));
    EXPECT_FALSE(f->IsCacheValid());
}

// Values a file can carry must never hang the integral or ask for a huge cache.
TEST(CGSplineScalarFinction, IntegralFinishesForAnyEpsilonAndCacheSize) {
    // An error limit of 0 or -1 cannot be undercut, comparisons with a NaN are false, and 1e-30 is
    // below what float arithmetic can resolve. Refinement that waits for the limit alone would not
    // end.
    const float epsilons[] = {0.0f, -1.0f, kNaN, 1e-30f};
    for (const float epsilon : epsilons) {
        Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
        ScalarFunctionFill(*f.p, {{0, 0}, {0.5f, 1}, {1, 0}}, nSplineType_BezierQuadratic);
        CEditParamValue value;
        value.SetFloat(epsilon);
        ASSERT_TRUE(f->SetProperty(u"m_fIntegralEpsilon", value));
        EXPECT_NEAR(f->Integral(1.0f), 1.0f / 3.0f, 1e-3f) << epsilon;
    }
    // Sizes below 1 still have to give one step, and the largest int32 must be held to
    // kMaxCacheSteps before memory is asked for.
    const int32_t sizes[] = {0, -5, 1, 0x7FFFFFFF};
    for (const int32_t size : sizes) {
        Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
        ScalarFunctionFill(*f.p, {{0, 1}, {0.5f, 1}, {1, 1}}, nSplineType_BezierQuadratic);
        CEditParamValue value;
        value.SetInt(size);
        ASSERT_TRUE(f->SetProperty(u"m_nCashSize", value));
        EXPECT_NEAR(f->Integral(0.5f), 0.5f, 1e-3f) << size;
        EXPECT_GE(f->GetCacheCount(), 1);
        EXPECT_LE(f->GetCacheCount(), CGBaseScalarFunction::kMaxCacheSteps);
    }
    // Keys that are not numbers give a result that is not a number, and finish.
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0, kNaN}, {0.5f, kNaN}, {1, kNaN}}, nSplineType_BezierCubic);
    // The results are not looked at: getting past these three calls is the check.
    f->Integral(1.0f);
    f->Evaluate(kNaN);
    f->Integral(kNaN);
}

// A spline that counts its evaluations.
class CCountingSpline : public CGSplineScalarFinction {
public:
    float Evaluate(float x) override {
        // Counts the calls that arrive through the virtual function, so the integration code of
        // the base classes is counted without being changed.
        ++evaluations;
        return CGSplineScalarFinction::Evaluate(x);
    }
    int64_t evaluations = 0;
};

// Building the largest cache evaluates the curve a bounded number of times,
// also when no step ever settles (the integral of 1e30 over a range of
// FLT_MAX is not finite), and a curve that settles still integrates closely.
TEST(CGSplineScalarFinction, BuildingOneCacheEvaluatesTheCurveABoundedNumberOfTimes) {
    // A curve given by its ranges and keys, with a label for the trace. The field whole is the
    // expected area, or NaN when there is no finite one to compare with.
    struct SCase {
        const char* what;
        float minX, maxX, minY, maxY;
        std::vector<SScalarKey> keys;
        float whole;
    };
    constexpr float kMax = std::numeric_limits<float>::max();
    // In the first case no key exists, so the curve's 0 is lifted to 1e30 at every x. Times a
    // width of about 3.4e38 that exceeds the float range, so successive estimates cannot settle.
    // The second case is the arch of area 1/3.
    const SCase cases[] = {
        {"no key, x from -FLT_MAX to 1e-5, y clamped to 1e30", -kMax, 1e-5f, 1e30f, 1e30f, {}, kNaN},
        {"an arch over [0, 1]", 0.0f, 1.0f, 0.0f, 1.0f, {Key(0, 0), Key(0.5f, 1), Key(1, 0)}, 1.0f / 3.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CCountingSpline> f(new CCountingSpline());
        f->SetSplineType(nSplineType_BezierQuadratic);
        // The keys are added before the ranges are set. The arch uses the default ranges again, so
        // its keys are not moved.
        for (const SScalarKey& key : c.keys) f->AppendKey(key);
        f->SetRangeX(c.minX, c.maxX);
        f->SetRangeY(c.minY, c.maxY);
        CEditParamValue value;
        // The largest permitted number of steps is the most expensive build, so a limit that holds
        // here covers smaller caches too.
        value.SetInt(CGBaseScalarFunction::kMaxCacheSteps);
        ASSERT_TRUE(f->SetProperty(u"m_nCashSize", value));
        // Called directly, so that the count is taken before any Integral call adds evaluations of
        // its own.
        f->BuildCache();
        EXPECT_LE(f->evaluations, CGBaseScalarFunction::kMaxCacheEvaluations);
        EXPECT_EQ(f->GetCacheCount(), CGBaseScalarFunction::kMaxCacheSteps);
        if (!std::isnan(c.whole)) {
            EXPECT_NEAR(f->Integral(c.maxX), c.whole, 1e-3f);
        }
    }
}

TEST(CGSplineScalarFinction, SplineTypeIsAnEnumeration) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    EXPECT_EQ(f->GetPropertyCount(), 16);
    EXPECT_EQ(f->GetEnumCount(u"m_nSplineType"), 5);
    // The value -1 means that the property is not an enumeration, which keeps it apart from an
    // enumeration without entries.
    EXPECT_EQ(f->GetEnumCount(u"m_blLooped"), -1);
    EXPECT_EQ(f->GetEnumCount(u"m_fMinX"), -1);
    EXPECT_EQ(f->GetEnumValueType(u"m_nSplineType"), nEPT_Int);
    const char16_t* const* names = f->GetEnumNames(u"m_nSplineType");
    const int32_t* values = f->GetEnumValues(u"m_nSplineType");
    ASSERT_NE(names, nullptr);
    ASSERT_NE(values, nullptr);
    // The order has to agree with the numbers stored in records: entry i stands for the value i.
    const char16_t* expected[] = {u"Linear", u"Bezier quadratic", u"Bezier cubic", u"Bezier quartic", u"B-Spline"};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Str_Compare(names[i], expected[i]), 0) << i;
        EXPECT_EQ(values[i], i);
    }
    CEditParamValue value;
    ASSERT_TRUE(f->GetProperty(u"m_nSplineType", value));
    EXPECT_EQ(value.m_nType, nEPT_Int);
    value.SetInt(2);
    // SetInt sets the type to integer, so the type is changed by hand here to get a value marked
    // as an enumeration with an otherwise valid content of 2.
    value.m_nType = nEPT_Enum;
    EXPECT_FALSE(f->SetProperty(u"m_nSplineType", value)) << "an enumeration is exchanged as an integer";
    EXPECT_EQ(f->GetPropertyType(u"m_arrPoints"), nEPT_Array);
    EXPECT_EQ(f->GetArrayElementType(u"m_arrPoints"), nEPT_Vector3);
    EXPECT_EQ(Str_Compare(f->GetPropertyCaption(u"m_arrPoints"), u"Control Points"), 0);
}

TEST(CGSplineScalarFinction, PointArrayEditing) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    // Set while there are no keys, so nothing is remapped. It puts the middle of the y range at 1,
    // where the first new key is expected.
    f->SetRangeY(0.0f, 2.0f);
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrPoints"), 0);
    SScalarKey key;
    ASSERT_TRUE(f->GetKey(0, key));
    EXPECT_EQ(key.x, 0.0f);
    EXPECT_EQ(key.y, 1.0f);
    // The first key went to the start of the x range, the second goes to its end.
    EXPECT_EQ(f->AddNewArrayElement(u"m_arrPoints"), 1);
    ASSERT_TRUE(f->GetKey(1, key));
    EXPECT_EQ(key.x, 1.0f);
    EXPECT_EQ(f->GetArraySize(u"m_arrPoints"), 2);

    CEditParamValue value;
    // The former key 1 moves to index 2. The new key has x = 1 as well until the SetArrayElement
    // call below moves it to 0.5.
    EXPECT_TRUE(f->InsertNewArrayElement(u"m_arrPoints", 1));
    ASSERT_TRUE(f->GetKey(1, key));
    EXPECT_EQ(key.x, 1.0f);
    EXPECT_EQ(key.y, 0.0f);
    value.SetVector3(CGVector3{0.5f, 1.5f, 9.0f});
    EXPECT_TRUE(f->SetArrayElement(u"m_arrPoints", 1, value));
    ASSERT_TRUE(f->GetArrayElement(u"m_arrPoints", 1, value));
    EXPECT_EQ(value.m_nType, nEPT_Vector3);
    // The third component, 9, lies outside both ranges and still comes back unchanged, since z is
    // just carried along.
    EXPECT_EQ(value.m_vVector3, (CGVector3{0.5f, 1.5f, 9.0f}));
    value.SetFloat(0.5f);
    // An element takes a three-part vector, so a single float is refused.
    EXPECT_FALSE(f->SetArrayElement(u"m_arrPoints", 1, value));
    EXPECT_FALSE(f->GetArrayElement(u"m_arrPoints", 3, value));

    // The place of an inserted key is drawn at random, so the generator is seeded to make it
    // repeatable. The draw, about 0.697, also fits between the neighbours at 0.5 and 1.
    plat::Random::Seed(6980);  // the first draw is 0.69677734
    EXPECT_TRUE(f->InsertNewArrayElement(u"m_arrPoints", 2));
    ASSERT_TRUE(f->GetKey(2, key));
    EXPECT_FLOAT_EQ(key.x, 0.69677734f);
    // There are four keys now, and index 5 would leave a gap behind the last one.
    EXPECT_FALSE(f->InsertNewArrayElement(u"m_arrPoints", 5));

    // Keys: 0, 0.5, 0.697, 1. Removing an end key re-pins the new end.
    EXPECT_TRUE(f->RemoveArrayElement(u"m_arrPoints", 0));
    ASSERT_TRUE(f->GetKey(0, key));
    // The key at 0.5 has become the first and was moved to the range minimum.
    EXPECT_EQ(key.x, 0.0f);
    // Removes the key at x = 1. The one at 0.697 is now last and is moved to the range maximum.
    EXPECT_TRUE(f->RemoveArrayElement(u"m_arrPoints", 2));
    ASSERT_TRUE(f->GetKey(1, key));
    EXPECT_EQ(key.x, 1.0f);
    EXPECT_FALSE(f->RemoveArrayElement(u"m_arrPoints", 2));
    EXPECT_FALSE(f->SwapArrayElements(u"m_arrPoints", 0, 2)) << "an index equal to the size";
    EXPECT_TRUE(f->SwapArrayElements(u"m_arrPoints", 0, 1));
    EXPECT_TRUE(f->ClearArray(u"m_arrPoints"));
    EXPECT_EQ(f->GetKeyCount(), 0);
    // A property that is no array must not report any elements. Both 0 and a negative answer are
    // accepted.
    EXPECT_LE(f->GetArraySize(u"m_blLooped"), 0);
}

TEST(ScalarFunctionRecords, LinearRecordLayoutAndRoundTrip) {
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    line->SetK(-2.5f);
    line->SetB(4.0f);
    line->SetRangeX(-1.0f, 3.0f);
    line->SetRangeY(0.5f, 8.0f);
    CEditParamValue value;
    value.SetBool(true);
    ASSERT_TRUE(line->SetProperty(u"m_blNormInterval", value));
    value.SetFloat(0.25f);
    ASSERT_TRUE(line->SetProperty(u"m_fIntegralEpsilon", value));
    value.SetInt(16);
    ASSERT_TRUE(line->SetProperty(u"m_nCashSize", value));

    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(line->Write(&file));
    const std::vector<uint8_t> bytes = BytesOf(file);
    // The base part takes 33 bytes: kind 4, version 4, one bool, four range floats from byte 9 on,
    // the epsilon and the cache size at 29. The line adds 12 with its version, K and B.
    ASSERT_EQ(bytes.size(), 45u);
    EXPECT_EQ(GetInt32(bytes, 0), 1);   // kind
    EXPECT_EQ(GetInt32(bytes, 4), 1);   // version
    EXPECT_EQ(bytes[8], 1);             // norm interval
    EXPECT_EQ(GetFloat(bytes, 9), -1.0f);
    EXPECT_EQ(GetFloat(bytes, 21), 8.0f);
    EXPECT_EQ(GetInt32(bytes, 29), 16);
    EXPECT_EQ(GetInt32(bytes, 33), 1);  // the line's version
    EXPECT_EQ(GetFloat(bytes, 37), -2.5f);
    EXPECT_EQ(GetFloat(bytes, 41), 4.0f);

    file.Seek(0, FILE_BEGIN);
    // Reads the kind first and creates the matching object from it. The result belongs to the
    // caller, who has to release it.
    CGBaseScalarFunction* read = CGBaseScalarFunction::ReadFromFile(&file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(file.Tell(), 45u);
    // Checked with an ASSERT because the static_cast below is valid just for an object of this
    // class.
    ASSERT_EQ(read->GetClassID(), CGLinearScalarFinction::kClassID);
    auto* copy = static_cast<CGLinearScalarFinction*>(read);
    EXPECT_EQ(copy->GetK(), -2.5f);
    EXPECT_EQ(copy->GetB(), 4.0f);
    float min = 0;
    float max = 0;
    copy->GetRangeX(min, max);
    EXPECT_EQ(min, -1.0f);
    EXPECT_EQ(max, 3.0f);
    copy->GetRangeY(min, max);
    EXPECT_EQ(min, 0.5f);
    EXPECT_EQ(max, 8.0f);
    EXPECT_TRUE(copy->GetNormInterval());
    EXPECT_EQ(copy->GetIntegralEpsilon(), 0.25f);
    EXPECT_EQ(copy->GetCacheSize(), 16);
    read->Release();
}

TEST(ScalarFunctionRecords, SplineRoundTripKeepsEveryKeyFloat) {
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    f->SetSplineType(nSplineType_BezierCubic);
    f->SetLooped(true);
    // Set before the keys are added, so they keep the x values 0, 0.5, 1 and 1.5 given below.
    f->SetRangeX(0.0f, 2.0f);
    for (int32_t i = 0; i < 4; ++i) {
        SScalarKey key = Key(i * 0.5f, i * 0.25f, -1.0f * i);
        // The extra floats get values of their own for each key, so a record that dropped or
        // swapped any of them would not compare equal.
        key.extra[0] = 10.0f + i;
        key.extra[1] = 20.0f + i;
        key.extra[2] = 30.0f + i;
        f->AppendKey(key);
    }
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(f->Write(&file));
    const std::vector<uint8_t> bytes = BytesOf(file);
    // Base part 33, spline part 13 (version 4, type 4, looped 1, count 4) and four keys of six
    // floats each: 142 bytes. The type is therefore at 37, the looped flag at 41 and the count at
    // 42.
    ASSERT_EQ(bytes.size(), 33u + 13u + 4u * 24u);
    EXPECT_EQ(GetInt32(bytes, 0), 0);
    EXPECT_EQ(GetInt32(bytes, 37), nSplineType_BezierCubic);
    EXPECT_EQ(bytes[41], 1);
    EXPECT_EQ(GetInt32(bytes, 42), 4);

    file.Seek(0, FILE_BEGIN);
    CGBaseScalarFunction* read = CGBaseScalarFunction::ReadFromFile(&file);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetClassID(), CGSplineScalarFinction::kClassID);
    auto* copy = static_cast<CGSplineScalarFinction*>(read);
    EXPECT_EQ(copy->GetSplineType(), nSplineType_BezierCubic);
    EXPECT_TRUE(copy->IsLooped());
    ASSERT_EQ(copy->GetKeyCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SScalarKey a;
        SScalarKey b;
        ASSERT_TRUE(f->GetKey(i, a));
        ASSERT_TRUE(copy->GetKey(i, b));
        EXPECT_EQ(a, b) << i;
    }
    // Compared without a tolerance: equal keys and ranges must give the same bits.
    EXPECT_EQ(copy->Evaluate(0.7f), f->Evaluate(0.7f));
    read->Release();
}

// An unknown kind gives null and leaves the file just after the kind.
TEST(ScalarFunctionRecords, UnknownKindConsumesOnlyTheKind) {
    LogCapture log;
    CGMemFile file(64, GENERIC_READ | GENERIC_WRITE);
    // The first word is the kind, and 2 is not in use. The words behind it look like a record, but
    // the reader cannot know their layout and must not consume them.
    const int32_t words[] = {2, 1, 0, 0};
    file.Write(words, sizeof words);
    file.Seek(0, FILE_BEGIN);
    EXPECT_EQ(CGBaseScalarFunction::ReadFromFile(&file), nullptr);
    EXPECT_EQ(file.Tell(), 4u);
    EXPECT_NE(log.Text().find("unknown function kind 2"), std::string::npos) << log.Text();
    file.Close();
    EXPECT_EQ(CGBaseScalarFunction::ReadFromFile(&file), nullptr);
    // A closed file and a null file give null in the same way as an unknown kind, so a caller has
    // one result to test for.
    EXPECT_EQ(CGBaseScalarFunction::ReadFromFile(nullptr), nullptr);
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    EXPECT_FALSE(line->Write(&file));
    EXPECT_FALSE(line->Read(&file));
}

TEST(ScalarFunctionRecords, DamagedRecordsGiveNull) {
    LogCapture log;
    Counted<CGSplineScalarFinction> f(new CGSplineScalarFinction());
    ScalarFunctionFill(*f.p, {{0, 0}, {0.5f, 1}, {1, 0}}, nSplineType_BezierQuadratic);
    CGMemFile source(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(f->Write(&source));
    const std::vector<uint8_t> good = BytesOf(source);
    // Where the key count is stored: 33 bytes of base part, then 4 of version, 4 of type and 1 for
    // the looped flag.
    constexpr size_t kCountOffset = 42;
    ASSERT_EQ(GetInt32(good, kCountOffset), 3);

    std::vector<std::vector<uint8_t>> damaged;
    // A count of 4 is one more than the keys stored. 0x0AAAAAAB * 24 is 2^32 + 8, so a 32-bit
    // product would be 8 and would seem to fit in the 72 bytes of keys.
    for (const int32_t count : {-1, 4, 0x7FFFFFFF, 0x0AAAAAAB}) {  // the last overflows 32 bits times 24
        std::vector<uint8_t> bytes = good;
        PutInt32(bytes, kCountOffset, count);
        damaged.push_back(bytes);
    }
    // The cuts fall inside the kind, inside the ranges, in the middle of the count and one byte
    // before the end of the last key.
    for (const size_t cut : {size_t{3}, size_t{20}, kCountOffset + 2, good.size() - 1}) {
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    for (const std::vector<uint8_t>& bytes : damaged) {
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        FillFrom(file, bytes);
        CGBaseScalarFunction* read = CGBaseScalarFunction::ReadFromFile(&file);
        EXPECT_EQ(read, nullptr) << bytes.size();
        if (read) read->Release();
    }
    EXPECT_NE(log.Text().find("the spline function record is damaged"), std::string::npos) << log.Text();
    // The unchanged bytes must still be readable; otherwise the failures above could have a cause
    // other than the damage.
    CGMemFile intact(256, GENERIC_READ | GENERIC_WRITE);
    FillFrom(intact, good);
    CGBaseScalarFunction* read = CGBaseScalarFunction::ReadFromFile(&intact);
    ASSERT_NE(read, nullptr);
    read->Release();
}

// Both kinds save, read and save again the same bytes, and no cut of their
// records reads as a function.
TEST(ScalarFunctionRecords, RecordKitHoldsForBothKinds) {
    Counted<CGSplineScalarFinction> spline(new CGSplineScalarFinction());
    ScalarFunctionFill(*spline.p, {{0, 0}, {0.5f, 1}, {1, 0}}, nSplineType_BezierQuadratic);
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    CEditParamValue value;
    value.SetFloat(2.5f);
    ASSERT_TRUE(line->SetProperty(u"m_fK", value));
    LogCapture log;
    for (CGBaseScalarFunction* function : {static_cast<CGBaseScalarFunction*>(spline.p),
                                           static_cast<CGBaseScalarFunction*>(line.p)}) {
        SCOPED_TRACE(function->GetKind());
        // Captures the function of the current pass and runs within it, since both helpers below
        // use the same writer.
        auto write = [&](CGFile& f) { return function->Write(&f); };
        testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
            // The holder releases the object that was read when the lambda ends, also when saving
            // it again fails. A null result ends the expression before Write is reached.
            Counted<CGBaseScalarFunction> read(CGBaseScalarFunction::ReadFromFile(&in));
            return read.p && read->Write(&out);
        });
        testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
            // The temporary holder lives until the comparison is done, so a function that was read
            // by mistake is released and still reported as true.
            return Counted<CGBaseScalarFunction>(CGBaseScalarFunction::ReadFromFile(&prefix)).p != nullptr;
        });
    }
}

TEST(ScalarFunctionConformance, BothKindsConform) {
    Counted<CGSplineScalarFinction> spline(new CGSplineScalarFinction());
    ScalarFunctionFill(*spline.p, {{0, 0}, {0.5f, 1}, {1, 0}}, nSplineType_Linear);
    EditParamsConformanceOptions options;
    // Tells the shared check which answer GetEnumCount gives for a property that is not an
    // enumeration. The line below passes with the default options.
    options.enumCountFailures = {-1};
    ExpectEditParamsConformance(*spline.p, options);
    Counted<CGLinearScalarFinction> line(new CGLinearScalarFinction());
    ExpectEditParamsConformance(*line.p);
}

}  // namespace
}  // namespace KV3
