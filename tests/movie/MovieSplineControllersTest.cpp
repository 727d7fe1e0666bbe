// The vector and float spline controllers: key times and segments, the
// Bezier points on the local time, the text template, restarts, the key
// list operations, records and properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "movie/CGMovieSplineControllers.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CTestLayer;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::RecordBytes;

// Marks an alpha that no controller has written. The float keys in these tests go from 0 to 10, so
// -1 can't come out of the curve by accident.
constexpr float kMovieSplineControllersUnwritten = -1.0f;

// The target layer and the stamp live for one test. Controllers link to the target's fields, and
// the tests read back from those fields what each update wrote.
class SplineControllers : public testing::Test {
protected:
    void SetUp() override { target->m_fAlpha = kMovieSplineControllersUnwritten; }
    void TearDown() override { target->Detach(); }

    // Puts the marker back after reading, so the next call tells a new write from a value left by
    // the step before.
    float TakeAlpha() {
        const float alpha = target->m_fAlpha;
        target->m_fAlpha = kMovieSplineControllersUnwritten;
        return alpha;
    }
    // Runs the controller by the steps and gives what each wrote.
    std::vector<float> Written(CGMovieParamController& controller, std::initializer_list<float> steps) {
        std::vector<float> written;
        for (float dt : steps) {
            // Each update gets a stamp of its own, and the result of SetState is not looked at
            // here. Callers judge by the alpha alone.
            controller.SetState(stamp++, dt);
            written.push_back(TakeAlpha());
        }
        return written;
    }

    Counted<CTestLayer> target{new CTestLayer(u"Target")};
    int32_t stamp = 10;
};

TEST_F(SplineControllers, FloatKeysAreMetOnTheLocalTime) {
    struct Case {
        const char* what;
        float delay;
        std::vector<float> steps;
        std::vector<float> written;
    };
    // The keys stand at local times 0, 1 and 2 with values 0, 10 and 5. Steps of 0.5 reach 0.5
    // (5), 1.0 (10), 1.5 (halfway from 10 to 5, 7.5) and 2.0 (5); at 2.5 nothing is written. An
    // update that jumps over the end, here from 1.5 to 2.7, still writes the last key's value
    // once. With a delay of 3 the third step lands on local time 0 and writes the first key.
    const Case cases[] = {
        {"linear keys", 0.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         {5.0f, 10.0f, 7.5f, 5.0f, kMovieSplineControllersUnwritten}},
        {"the update passing the end", 0.0f, {1.5f, 1.2f, 0.1f}, {7.5f, 5.0f, kMovieSplineControllersUnwritten}},
        {"a start delay", 3.0f, {1.0f, 1.0f, 1.0f, 0.5f},
         {kMovieSplineControllersUnwritten, kMovieSplineControllersUnwritten, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGMovieFloatSplineController> spline(new CGMovieFloatSplineController());
        // The first argument is the time from this key to the next, not a position on the clock.
        // The action time is the sum, 1 + 1 + 0 = 2, so the last key adds nothing here.
        spline->AddKey(1.0f, 0.0f);
        spline->AddKey(1.0f, 10.0f);
        spline->AddKey(0.0f, 5.0f);
        EXPECT_EQ(spline->GetActionTime(), 2.0f);
        spline->SetStartDelay(c.delay);
        ASSERT_TRUE(spline->Link(target.get(), u"m_fAlpha"));
        std::vector<float> written;
        for (float dt : c.steps) {
            // SetState returns true also while the delay runs and after the end, so its result
            // can't tell whether a value was written. The marker does that.
            ASSERT_TRUE(spline->SetState(stamp++, dt));
            written.push_back(TakeAlpha());
        }
        // Stops the case on a length mismatch, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(written.size(), c.written.size());
        for (size_t i = 0; i < written.size(); ++i) EXPECT_FLOAT_EQ(written[i], c.written[i]) << "step " << i;
        spline->Reset();
    }
}

TEST_F(SplineControllers, TheTextTemplateFadesInHoldsAndFadesOut) {
    Counted<CGMovieFloatSplineController> spline(new CGMovieFloatSplineController());
    CEditParamValue any;
    // The property works as a command: setting it appends four keys, and the value passed is an
    // untouched default one.
    ASSERT_TRUE(spline->SetProperty(u"Add_Text_Template", any));
    EXPECT_EQ(spline->GetKeyCount(), 4);
    EXPECT_FLOAT_EQ(spline->GetActionTime(), 6.0f);
    ASSERT_TRUE(spline->Link(target.get(), u"m_fAlpha"));
    // The local times are 0.125, 3.0 and 5.875. The ramps are straight lines between 0 and 1, so
    // an alpha of 0.5 at 0.125 s from either end of the 6 s means that each fade takes 0.25 s.
    const std::vector<float> written = Written(*spline, {0.125f, 2.875f, 2.875f});
    EXPECT_FLOAT_EQ(written[0], 0.5f);
    EXPECT_FLOAT_EQ(written[1], 1.0f);
    EXPECT_FLOAT_EQ(written[2], 0.5f);
    // Restart writes the first key's value; without keys, zero.
    target->m_fAlpha = kMovieSplineControllersUnwritten;
    spline->NotifyDependents();
    EXPECT_FLOAT_EQ(TakeAlpha(), 0.0f);
    spline->SetProperty(u"Add_Text_Template", any);
    EXPECT_EQ(spline->GetKeyCount(), 8) << "earlier keys stay in front";
    ASSERT_TRUE(spline->ClearArray(u"m_arrPoints"));
    EXPECT_EQ(spline->GetActionTime(), 0.0f);
    // 3 is neither zero nor the marker, so reading 0 afterwards proves that the restart wrote
    // although the key list is empty.
    target->m_fAlpha = 3.0f;
    spline->NotifyDependents();
    EXPECT_FLOAT_EQ(TakeAlpha(), 0.0f);
    EXPECT_FALSE(spline->SetState(stamp++, 1.0f)) << "no keys, no action time";
    spline->Reset();
}

TEST_F(SplineControllers, VectorSegmentsFollowTheSplineType) {
    // The first key is the origin, so its Bezier weight drops out of the sums below. Only the last
    // key has a z, which shows whether it took part.
    const CGVector3 k[4] = {{0, 0, 0}, {8, 0, 0}, {0, 16, 0}, {8, 8, 8}};
    struct Case {
        int32_t type;
        float dt;
        CGVector3 expected;
    };
    // At t 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8 and the quadratic ones 1/4, 1/2, 1/4. The
    // results are (4, 7, 1), (4, 4, 0) and, for the straight line, (4, 8, 0). x is 4 in all three,
    // so y is what tells the types apart.
    const Case cases[] = {
        // One cubic segment of length 3: t 0.5 at local time 1.5.
        {2, 1.5f, {0.375f * 8 + 0.125f * 8, 0.375f * 16 + 0.125f * 8, 0.125f * 8}},
        // Quadratic: keys 0-2 span 2 s; t 0.5 at 1.
        {1, 1.0f, {0.5f * 8, 0.25f * 16, 0}},
        // Linear: the second segment (keys 1-2) at local time 1.5.
        {0, 1.5f, {4, 8, 0}},
        // An unknown type writes zero while active.
        {4, 1.5f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Counted<CGMovieVectorSplineController> spline(new CGMovieVectorSplineController());
        for (const CGVector3& key : k) spline->AddKey(1.0f, key);
        CEditParamValue type;
        type.SetInt(c.type);
        // The setter accepts the unknown type 4 as well, so it is the evaluation that has to cope
        // with it.
        ASSERT_TRUE(spline->SetProperty(u"m_nSplineType", type));
        ASSERT_TRUE(spline->Link(target.get(), u"m_vPos"));
        // Starts away from zero so that the zero written for the unknown type differs from no
        // write at all.
        target->m_vPos = CGVector3{-1, -1, -1};
        ASSERT_TRUE(spline->SetState(stamp++, c.dt));
        EXPECT_NEAR(target->m_vPos.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(target->m_vPos.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(target->m_vPos.z, c.expected.z, 1e-4f);
        spline->Reset();
    }
    // Segments share their end key: cubic keys 0-3 then 3-6; with five keys
    // only the first is ever used.
    Counted<CGMovieVectorSplineController> five(new CGMovieVectorSplineController());
    for (int i = 0; i < 5; ++i) five->AddKey(1.0f, CGVector3{static_cast<float>(i), 0, 0});
    five->m_nSplineType = 2;
    // The type was written straight into the field, so the times are worked out by hand before the
    // segments are asked for.
    five->RecalcKeyTimes();
    // A cubic segment needs three more keys after its start, so with last index 4 the latest start
    // is 4 - 3 = 1. The next segment would start at key 3, which is past that, and NextSegment
    // refuses.
    EXPECT_EQ(five->LastSegmentStart(), 1);
    EXPECT_FALSE(five->NextSegment());
    // The refused move leaves the first segment in place: three key times of 1 s.
    EXPECT_EQ(five->GetSegmentLength(), 3.0f);
    five->Reset();
}

TEST_F(SplineControllers, KeyListOperationsKeepTheTimes) {
    Counted<CGMovieFloatSplineController> spline(new CGMovieFloatSplineController());
    target->m_fAlpha = 0.75f;
    ASSERT_TRUE(spline->Link(target.get(), u"m_fAlpha"));
    ASSERT_EQ(spline->AddNewArrayElement(u"m_arrPoints"), 0);
    EXPECT_EQ(spline->PeekKey(0)->m_fValue, 0.75f) << "a new key takes the linked parameter's value";
    ASSERT_TRUE(spline->InsertNewArrayElement(u"m_arrPoints", 0));
    // Writing the field alone updates no sums; OnPropertiesChanged does that. The new key in front
    // lasts 2 s and the older one its default 1 s, which gives 3 s in total and a start time of 2
    // for key 1.
    spline->PeekKey(0)->m_fKeyTime = 2.0f;
    spline->OnPropertiesChanged();
    EXPECT_EQ(spline->GetActionTime(), 3.0f);
    EXPECT_EQ(spline->PeekKey(1)->m_fStartTime, 2.0f);
    Counted<CGMFSplineKey> other(new CGMFSplineKey());
    other->m_fKeyTime = 4.0f;
    other->m_fValue = 9.0f;
    CEditParamValue value;
    value.SetObjectRef(other.get());
    // Replacing an element brings the sums up to date without a further call: 2 + 4 = 6.
    ASSERT_TRUE(spline->SetArrayElement(u"m_arrPoints", 1, value));
    EXPECT_EQ(spline->GetActionTime(), 6.0f);
    Counted<CGMVSplineKey> wrong(new CGMVSplineKey());
    value.SetObjectRef(wrong.get());
    EXPECT_FALSE(spline->SetArrayElement(u"m_arrPoints", 1, value)) << "only its own key class";
    ASSERT_TRUE(spline->GetArrayElement(u"m_arrPoints", 1, value));
    // The element handed out is the key in the list itself, not a copy, so editing it edits the
    // spline.
    EXPECT_EQ(value.m_Object.Peek(), spline->PeekKey(1));
    ASSERT_TRUE(spline->RemoveArrayElement(u"m_arrPoints", 1));
    EXPECT_EQ(spline->GetActionTime(), 2.0f) << "removing the largest key lowers the action time";
    // One key is left at this point, so index 3 is out of range and the swap is refused.
    EXPECT_FALSE(spline->SwapArrayElements(u"m_arrPoints", 0, 3));
    CEditParamValue seconds;
    seconds.SetFloat(10.0f);
    EXPECT_FALSE(spline->SetProperty(u"m_fActionTime", seconds)) << "the keys make the action time";
    spline->Reset();
    EXPECT_EQ(spline->GetKeyCount(), 0);
    EXPECT_EQ(spline->GetLinkCount(), 0);
}

TEST_F(SplineControllers, RecordsRoundTripAndPropertiesKeepTheRules) {
    Counted<CGMovieFloatSplineController> floats(new CGMovieFloatSplineController());
    floats->AddKey(0.5f, 1.0f);
    floats->AddKey(1.5f, 2.0f);
    // A type other than the linear default, so that a record which dropped the field would not
    // pass unnoticed in the values written.
    floats->m_nSplineType = 1;
    Counted<CGMovieVectorSplineController> vectors(new CGMovieVectorSplineController());
    vectors->AddKey(1.0f, CGVector3{1, 2, 3});
    vectors->SetStartDelay(0.5f);
    struct Case {
        CGMovieParamController* controller;
        const char16_t* id;
        int32_t properties;
    };
    for (const Case& c :
         {Case{floats.get(), u"FloatSpline_ctrl_", 11}, Case{vectors.get(), u"VectorSpline_ctrl_", 10}}) {
        SCOPED_TRACE(c.controller->m_nClassID);
        EXPECT_EQ(Str_Compare(c.controller->GetName(), c.id), 0);
        EXPECT_EQ(c.controller->GetPropertyCount(), c.properties);
        EXPECT_EQ(c.controller->GetEnumCount(u"m_nSplineType"), 4);
        testing_support::ExpectEditParamsConformance(*c.controller);
        ExpectRecordRoundTrip([&](CGFile& file) { return c.controller->Write(&file); },
                              [](CGFile& in, CGFile& out) {
                                  CGMovieParamController* read = CGMovieParamController::ReadFromStream(&in);
                                  if (!read) return false;
                                  const bool written = read->Write(&out);
                                  // ReadFromStream hands over a reference, so the reader has to
                                  // release it. Reset comes first and drops the keys and links.
                                  read->Reset();
                                  read->Release();
                                  return written;
                              });
        ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return c.controller->Write(&file); }),
                                   [](CGFile& file) {
                                       CGMovieParamController* read = CGMovieParamController::ReadFromStream(&file);
                                       if (read) read->Release();
                                       // True means that a controller came out of a cut record,
                                       // which the helper counts as a failure.
                                       return read != nullptr;
                                   });
    }
    EXPECT_TRUE(floats->AcceptsType(nEPT_Float));
    EXPECT_FALSE(floats->AcceptsType(nEPT_Vector3));
    EXPECT_TRUE(vectors->AcceptsType(nEPT_Vector3));
    Counted<CGMVSplineKey> key(new CGMVSplineKey());
    testing_support::ExpectEditParamsConformance(*key.get());
    key->m_vPos = CGVector3{1, 2, 3};
    EXPECT_NE(std::u16string(key->GetDisplaySuffix()).find(u" sec"), std::u16string::npos);
    // Clone returns a base pointer with a reference that Counted takes over, hence the cast to the
    // key's own class.
    Counted<CGMVSplineKey> copy(static_cast<CGMVSplineKey*>(key->Clone()));
    EXPECT_EQ(copy->m_vPos, key->m_vPos);
    floats->Reset();
    vectors->Reset();
}

}  // namespace
}  // namespace KV3
