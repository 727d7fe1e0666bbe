// The alpha-time, function and vector-composer controllers: when they
// write, what they compute, inputs brought up to date within the frame,
// restarts, records and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "movie/CGMovieAlphaTimeController.h"
#include "movie/CGMovieFloatFuncController.h"
#include "movie/CGMovieVectorComposerController.h"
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

// No value expected from a write in these tests is -1, so reading it back means that nothing was
// written.
constexpr float kUnwritten = -1.0f;

// A target whose float parameter reads kUnwritten when nothing wrote it
// since the last look.
class ComputedControllers : public testing::Test {
protected:
    void SetUp() override { target->m_fAlpha = kUnwritten; }
    void TearDown() override { target->Detach(); }

    // Reading also re-arms the sentinel, so a second call with no write in between returns
    // kUnwritten. Each check therefore sees only the update just before it.
    float TakeAlpha() {
        const float alpha = target->m_fAlpha;
        target->m_fAlpha = kUnwritten;
        return alpha;
    }

    Counted<CTestLayer> target{new CTestLayer(u"Target")};
    // The frame stamp handed to SetState. A controller refuses a stamp it has already had, so the
    // tests advance this for every new frame and repeat a value only to provoke that refusal.
    int32_t stamp = 10;
};

TEST_F(ComputedControllers, AlphaTimeRampsFromItsDelayUntilItCrossesItsActionTime) {
    Counted<CGMovieAlphaTimeController> ramp(new CGMovieAlphaTimeController());
    // The value grows by 0.5 per second counted from the end of the delay: at running time 2.75 it
    // is 0.5 x (2.75 - 1) = 0.875.
    ramp->m_fAlpha = 0.5f;
    ramp->SetStartDelay(1.0f);
    // Delay and action time add up, so the ramp ends at 1 + 2 = 3 seconds. The update that reaches
    // 3.25 is the first past the end and writes the unclamped 0.5 x 2.25 = 1.125.
    ramp->SetActionTime(2.0f);
    ASSERT_TRUE(ramp->Link(target.get(), u"m_fAlpha"));
    struct Step {
        float dt;
        float written;
    };
    // Running times 0.5, 1, 2, 2.75, 3.25 (the crossing update still
    // writes), 3.5 (nothing more).
    const Step steps[] = {{0.5f, kUnwritten}, {0.5f, 0.0f}, {1.0f, 0.5f},
                          {0.75f, 0.875f},    {0.5f, 1.125f}, {0.25f, kUnwritten}};
    for (const Step& step : steps) {
        // SetState returns true even in the steps that write nothing, before the delay is over and
        // after the end. Only the sentinel tells those apart from a write.
        ASSERT_TRUE(ramp->SetState(stamp++, step.dt));
        EXPECT_FLOAT_EQ(TakeAlpha(), step.written) << "at running time " << ramp->GetRunningTime();
    }
    // The loop has already moved the stamp on, so stamp - 1 is the one its last step used.
    EXPECT_FALSE(ramp->SetState(stamp - 1, 1.0f)) << "one update per stamp";

    // A restart writes at time 0 only without a start delay.
    ramp->SetStartDelay(0.0f);
    // NotifyDependents is what restarts the ramp here: the running time goes from 3.5 back to 0
    // and the value for time 0 is written at once, without a SetState.
    ramp->NotifyDependents();
    EXPECT_FLOAT_EQ(TakeAlpha(), 0.0f);
    EXPECT_EQ(ramp->GetRunningTime(), 0.0f);
    ramp->SetStartDelay(0.5f);
    ramp->NotifyDependents();
    EXPECT_FLOAT_EQ(TakeAlpha(), kUnwritten);

    ramp->SetActionTime(0.0f);
    // The stamp is a fresh one, so the refusal can only come from the action time.
    EXPECT_FALSE(ramp->SetState(stamp++, 1.0f)) << "an action time of 0 disables it";
    EXPECT_FLOAT_EQ(TakeAlpha(), kUnwritten);
    ramp->Reset();
}

TEST_F(ComputedControllers, FunctionsComputeAFnOfBx) {
    struct Case {
        int32_t id;
        float a, b, x;
        float expected;
    };
    // Product is A x B x X, so 2 x 3 x 4 = 24, while sum and difference give 2 + 12 and 2 - 12.
    // Function 4 divides A by B x X, but a product of 0.000001 in size yields positive 1e38
    // whatever its sign; at -0.00001 the plain quotient -100000 is back. Function 7 gives 0 for
    // the negative product -1, and its 6 fits 3 times the root of 4. The IDs 9 and -1 name no
    // function and give A unchanged.
    const Case cases[] = {
        {0, 2.0f, 1.0f, 0.5f, 2.0f * std::sin(0.5f)},
        {1, 2.0f, 2.0f, 0.25f, 2.0f * std::cos(0.5f)},
        {2, 3.0f, 1.0f, 0.5f, 3.0f * std::tan(0.5f)},
        {3, 2.0f, 3.0f, 4.0f, 24.0f},
        {4, 2.0f, 1.0f, 0.000001f, 1e38f},
        {4, 2.0f, -1.0f, 0.000001f, 1e38f},
        {4, 2.0f, 1.0f, 0.5f, 4.0f},
        {4, 1.0f, -1.0f, 0.00001f, -100000.0f},
        {5, 2.0f, 3.0f, 4.0f, 14.0f},
        {6, 2.0f, 3.0f, 4.0f, -10.0f},
        {7, 3.0f, -1.0f, 1.0f, 0.0f},
        {7, 3.0f, 2.0f, 2.0f, 6.0f},
        {9, 5.0f, 2.0f, 2.0f, 5.0f},
        {-1, 5.0f, 2.0f, 2.0f, 5.0f},
    };
    Counted<CGMovieFloatFuncController> function(new CGMovieFloatFuncController());
    ASSERT_TRUE(function->Link(target.get(), u"m_fAlpha"));
    // Fourteen cases of 0.1 s add up to 1.4 s, far below 100, so the controller never runs out
    // while the table is worked through.
    function->SetActionTime(100.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.id << " of " << c.b << " x " << c.x);
        // One controller serves all the cases. The fields are set directly, and the next SetState
        // must pick them up without a restart.
        function->m_nFuncID = c.id;
        function->m_fA = c.a;
        function->m_fB = c.b;
        function->m_fX = c.x;
        ASSERT_TRUE(function->SetState(stamp++, 0.1f));
        EXPECT_FLOAT_EQ(TakeAlpha(), c.expected);
    }
    function->Reset();
    EXPECT_EQ(function->m_nFuncID, 0);
    EXPECT_EQ(function->m_fX, 1.0f);
}

TEST_F(ComputedControllers, AComposerWritesInputsUpdatedInTheSameFrame) {
    Counted<CGMovieAlphaTimeController> ramp(new CGMovieAlphaTimeController());
    Counted<CGMovieVectorComposerController> composer(new CGMovieVectorComposerController());
    // With no start delay the ramp yields 2 per second, so frames of 0.5 s raise it by exactly 1
    // each. That is why x is expected to equal the frame number.
    ramp->m_fAlpha = 2.0f;
    ramp->SetActionTime(10.0f);
    composer->SetActionTime(10.0f);
    composer->m_vValue = CGVector3{0.0f, 7.0f, 1.0f};
    // Only the x component is driven. The 7 and the 1 set in y and z must reach the target
    // untouched in every frame.
    ASSERT_TRUE(ramp->Link(composer.get(), u"m_vValue.x"));
    ASSERT_TRUE(composer->Link(target.get(), u"m_vPos"));
    for (int frame = 1; frame <= 3; ++frame) {
        // The chunk updates the composer first here; its input comes along.
        ASSERT_TRUE(composer->SetState(stamp, 0.5f));
        EXPECT_EQ(target->m_vPos, (CGVector3{frame * 1.0f, 7.0f, 1.0f})) << "frame " << frame;
        // The composer has already passed this stamp on to the ramp. The refusal keeps an input
        // from advancing twice in one frame when the chunk gets round to it later.
        EXPECT_FALSE(ramp->SetState(stamp, 0.5f)) << "the ramp has had its update";
        ++stamp;
    }
    // A function's inputs are driven the same way.
    Counted<CGMovieFloatFuncController> function(new CGMovieFloatFuncController());
    function->m_nFuncID = CGMovieFloatFuncController::Func_Product;
    function->SetActionTime(10.0f);
    // The ramp now feeds two controllers. It has run for 1.5 s in the loop above, so the next
    // update brings it to 2 s and m_fX to 4. A and B keep their initial values, whose product has
    // to be 1 for the result to be 4.
    ASSERT_TRUE(ramp->Link(function.get(), u"m_fX"));
    ASSERT_TRUE(function->Link(target.get(), u"m_fAlpha"));
    ASSERT_TRUE(function->SetState(stamp++, 0.5f));
    EXPECT_FLOAT_EQ(TakeAlpha(), 4.0f) << "A x B x (2 x 2 s)";
    // These controllers are linked to each other as well as to the target, so each is reset before
    // the holders let go of them.
    for (CGMovieParamController* c : {static_cast<CGMovieParamController*>(ramp.get()),
                                      static_cast<CGMovieParamController*>(composer.get()),
                                      static_cast<CGMovieParamController*>(function.get())}) {
        c->Reset();
    }
}

TEST_F(ComputedControllers, RecordsRoundTripAndPropertiesKeepTheRules) {
    Counted<CGMovieAlphaTimeController> ramp(new CGMovieAlphaTimeController());
    ramp->m_fAlpha = 0.25f;
    Counted<CGMovieFloatFuncController> function(new CGMovieFloatFuncController());
    function->m_nFuncID = 6;
    function->m_fA = 2.0f;
    function->m_fB = 3.0f;
    function->m_fX = 4.0f;
    Counted<CGMovieVectorComposerController> composer(new CGMovieVectorComposerController());
    composer->m_vValue = CGVector3{1, 2, 3};
    // Gives the ramp one link, which the Reset at the end of the test has to drop.
    ASSERT_TRUE(ramp->Link(target.get(), u"m_fAlpha"));
    struct Case {
        CGMovieParamController* controller;
        const char16_t* id;
        int32_t properties;
    };
    const Case cases[] = {{ramp.get(), u"FloatAlphaTime_ctrl_", 9},
                          {function.get(), u"FloatFunc_ctrl_", 12},
                          {composer.get(), u"VectorComposer_ctrl_", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller->m_nClassID);
        EXPECT_EQ(Str_Compare(c.controller->GetName(), c.id), 0);
        EXPECT_EQ(c.controller->GetPropertyCount(), c.properties);
        testing_support::ExpectEditParamsConformance(*c.controller);
        EXPECT_EQ(c.controller->GetParamAddress(u"m_fA"), nullptr) << "inputs are written through SetProperty";
        ExpectRecordRoundTrip([&](CGFile& file) { return c.controller->Write(&file); },
                              [](CGFile& in, CGFile& out) {
                                  // The static reader picks the class from the record, so one
                                  // lambda serves all three controllers. The caller has to release
                                  // what it returns.
                                  CGMovieParamController* read = CGMovieParamController::ReadFromStream(&in);
                                  if (!read) return false;
                                  // Written before the Reset, which would put the fields back to
                                  // their initial values and spoil the comparison.
                                  const bool written = read->Write(&out);
                                  read->Reset();
                                  read->Release();
                                  return written;
                              });
        ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return c.controller->Write(&file); }),
                                   [](CGFile& file) {
                                       CGMovieParamController* read = CGMovieParamController::ReadFromStream(&file);
                                       // Only reached when a cut record was wrongly accepted; the
                                       // release keeps that failure from leaking as well.
                                       if (read) read->Release();
                                       return read != nullptr;
                                   });
    }
    EXPECT_TRUE(ramp->AcceptsType(nEPT_Float));
    EXPECT_FALSE(ramp->AcceptsType(nEPT_Vector3));
    EXPECT_TRUE(composer->AcceptsType(nEPT_Vector3));
    EXPECT_FALSE(composer->AcceptsType(nEPT_Float));
    // A composer's inputs are its single components. The whole vector is its output value and
    // can't be the target of a link.
    EXPECT_TRUE(composer->IsControllableParam(u"m_vValue.y"));
    EXPECT_FALSE(composer->IsControllableParam(u"m_vValue"));
    EXPECT_TRUE(function->IsControllableParam(u"m_fX"));
    EXPECT_FALSE(function->IsControllableParam(u"m_nFuncID"));
    // Eight entries match the IDs 0 to 7, which is why 9 and -1 served as unknown functions above.
    EXPECT_EQ(function->GetEnumCount(u"m_nFuncID"), 8);
    EXPECT_EQ(function->GetPropertyType(u"m_nFuncID"), nEPT_Enum);
    CEditParamValue value;
    // The same integer value is accepted for the enum property and refused for the float one, so
    // no conversion takes place.
    value.SetInt(4);
    ASSERT_TRUE(function->SetProperty(u"m_nFuncID", value));
    EXPECT_EQ(function->m_nFuncID, 4);
    EXPECT_FALSE(function->SetProperty(u"m_fA", value)) << "each input takes only a float";
    value.SetFloat(0.5f);
    ASSERT_TRUE(composer->SetProperty(u"m_vValue.z", value));
    EXPECT_EQ(composer->m_vValue.z, 0.5f);
    ramp->Reset();
    EXPECT_EQ(ramp->m_fAlpha, 1.0f);
    EXPECT_EQ(ramp->GetLinkCount(), 0);
}

}  // namespace
}  // namespace KV3
