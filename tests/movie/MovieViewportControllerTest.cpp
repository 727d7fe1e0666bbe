// The viewport controller: camera keys blended on the running time and
// handed to the chunk's viewport through its setter, restarts, resets, the
// key list, records and properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieViewportController.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

// Builds a key camera whose centre lies at z 0; the defaults give an unrotated view with an aspect
// ratio of 1.
Counted<CGMovieViewport> NewCamera(float x, float y, float width, float angle = 0.0f, float aspect = 1.0f) {
    Counted<CGMovieViewport> camera(new CGMovieViewport());
    camera->m_vCenterPoint = CGVector3{x, y, 0};
    camera->m_fWidth = width;
    camera->m_fAngleZ = angle;
    camera->m_fAspectRatio = aspect;
    return camera;
}

// Links one controller to the viewport of one chunk, so a test reads in View() what the controller
// wrote. Members are destroyed in reverse order, so the controller goes before the chunk it was
// linked to.
class ViewportController : public testing::Test {
protected:
    void TearDown() override {
        // Reset clears the keys and the link first, so the controller is no longer linked when the
        // chunk is detached.
        controller->Reset();
        chunk->Detach();
    }

    CGMovieViewport& View() { return *chunk->PeekViewport(); }
    // A failed ASSERT returns from this helper alone; the test body would run on with an unlinked
    // controller.
    void Link() { ASSERT_TRUE(controller->Link(chunk.get(), u"m_pMovieViewport")); }
    // SetState refuses a stamp it has already seen, so each step takes a fresh one. The dt values
    // add up to the running time that the tests quote.
    void Step(float dt) { controller->SetState(stamp++, dt); }
    void ExpectView(float x, float y, float width) {
        EXPECT_NEAR(View().m_vCenterPoint.x, x, 1e-4f);
        EXPECT_NEAR(View().m_vCenterPoint.y, y, 1e-4f);
        EXPECT_NEAR(View().m_fWidth, width, 1e-3f);
    }

    Counted<CGMovieChunk> chunk{new CGMovieChunk()};
    Counted<CGMovieViewportController> controller{new CGMovieViewportController()};
    int32_t stamp = 10;
};

// A key's time is the length of the stretch that begins at that key. With times 2 and 5 the blend
// from the first camera to the second lasts 2 s, and the second is then held for 5 s, 7 s in all.
TEST_F(ViewportController, LinearKeysAreMetOnTheRunningTime) {
    controller->AddKey(2.0f, *NewCamera(0, 0, 800, 0.0f, 1.0f).get());
    controller->AddKey(5.0f, *NewCamera(100, 50, 400, 1.0f, 2.0f).get());
    EXPECT_EQ(controller->GetActionTime(), 7.0f);
    Link();
    // Running time 1 of the first key's 2 s gives t 0.5, the midpoint of every value: x 50, width
    // 600, angle 0.5, aspect 1.5.
    Step(1.0f);
    ExpectView(50, 25, 600);
    EXPECT_NEAR(View().m_fAngleZ, 0.5f, 1e-5f);
    EXPECT_NEAR(View().m_fAspectRatio, 1.5f, 1e-5f);
    // The running time goes through 2.5, 4.5, 6.5 and 7.5. The last step starts before the end at
    // 7 and passes it, and it still writes the last key.
    for (float dt : {1.5f, 2.0f, 2.0f, 1.0f}) {
        Step(dt);
        ExpectView(100, 50, 400);
    }
    // A width no key holds, so a further write would show.
    View().m_fWidth = 1.0f;
    Step(1.0f);
    EXPECT_EQ(View().m_fWidth, 1.0f) << "after the update crossing the end nothing is written";
    // stamp has already moved on, so stamp - 1 is the one the last Step used.
    EXPECT_FALSE(controller->SetState(stamp - 1, 1.0f)) << "one update per stamp";
}

TEST_F(ViewportController, BezierTypesBlendTheirSegmentsKeys) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t keys;
        float dt;
        float x;
    };
    // Key k has its centre at x = 10 k^2 (0, 10, 40, 90, 160), key times 1.
    const Case cases[] = {
        {"quadratic, t 0.5", 1, 3, 1.0f, 0.25f * 0 + 0.5f * 10 + 0.25f * 40},
        {"cubic of five keys, t 0.5 of the first segment", 2, 5, 1.5f,
         0.125f * 0 + 0.375f * 10 + 0.375f * 40 + 0.125f * 90},
        {"cubic of five keys past the first segment clamps at its end", 2, 5, 3.5f, 90},
        {"quartic", 3, 5, 2.0f, 0.0625f * 0 + 0.25f * 10 + 0.375f * 40 + 0.25f * 90 + 0.0625f * 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGMovieViewportController> spline(new CGMovieViewportController());
        for (int32_t k = 0; k < c.keys; ++k) spline->AddKey(1.0f, *NewCamera(10.0f * k * k, 0, 800).get());
        CEditParamValue type;
        type.SetInt(c.type);
        ASSERT_TRUE(spline->SetProperty(u"m_nSplineType", type));
        ASSERT_TRUE(spline->Link(chunk.get(), u"m_pMovieViewport"));
        ASSERT_TRUE(spline->SetState(stamp++, c.dt));
        EXPECT_NEAR(View().m_vCenterPoint.x, c.x, 1e-3f);
        // Unlinks this case's controller before the next one is linked to the same viewport.
        spline->Reset();
    }
}

// The delay holds back the first write but is not taken off the time used for blending. At running
// time 2 the blend is already at 2 of 4 s, so x starts at 20 and not at 0.
TEST_F(ViewportController, AStartDelayCountsIntoTheKeyTimes) {
    controller->AddKey(4.0f, *NewCamera(0, 0, 800).get());
    controller->AddKey(0.0f, *NewCamera(40, 0, 800).get());
    controller->SetStartDelay(2.0f);
    Link();
    // A centre outside the keys' range of 0 to 40, so an early write cannot go unnoticed.
    View().m_vCenterPoint.x = -1.0f;
    Step(1.0f);
    EXPECT_EQ(View().m_vCenterPoint.x, -1.0f) << "nothing before the start delay";
    Step(1.0f);
    ExpectView(20, 0, 800);
    Step(2.0f);
    ExpectView(40, 0, 800);
    // Running time 6 less the delay of 2 is 4, exactly the action time, and the last key is still
    // written. The next half second starts from that end and writes nothing.
    Step(2.0f);
    ExpectView(40, 0, 800);
    View().m_vCenterPoint.x = -1.0f;
    Step(0.5f);
    EXPECT_EQ(View().m_vCenterPoint.x, -1.0f) << "the local time has passed the action time";
}

TEST_F(ViewportController, RestartsWriteTheFirstKeyAndAResetWritesNothing) {
    controller->AddKey(1.0f, *NewCamera(5, 6, 300, 0.25f).get());
    controller->AddKey(1.0f, *NewCamera(50, 60, 500).get());
    Link();
    Step(1.5f);
    // NotifyDependents is the restart: it puts the first key into the viewport at once and sets
    // the running time back to 0.
    controller->NotifyDependents();
    ExpectView(5, 6, 300);
    EXPECT_EQ(controller->GetRunningTime(), 0.0f);
    controller->Reset();
    EXPECT_EQ(controller->PeekWorkingViewport(), nullptr);
    EXPECT_EQ(controller->GetKeyCount(), 0);
    EXPECT_EQ(controller->GetLinkCount(), 0);
    // Reset emptied the key list, so this restart has no first key to write and the view keeps the
    // values from before.
    ASSERT_TRUE(controller->Link(chunk.get(), u"m_pMovieViewport"));
    controller->NotifyDependents();
    ExpectView(5, 6, 300);
    EXPECT_FALSE(controller->Link(chunk->PeekViewport(), u"m_fWidth")) << "the chunk's viewport parameter only";
}

TEST_F(ViewportController, KeyListOperationsKeepTheTimes) {
    ASSERT_EQ(controller->AddNewArrayElement(u"m_arrPoints"), 0);
    ASSERT_TRUE(controller->InsertNewArrayElement(u"m_arrPoints", 0));
    // Both new keys come with a time of 1, hence 2.
    EXPECT_EQ(controller->GetActionTime(), 2.0f);
    Counted<CGMVPSplineKey> other(new CGMVPSplineKey());
    other->m_fKeyTime = 3.0f;
    other->PeekViewport()->CopyViewFrom(*NewCamera(7, 8, 90).get());
    CEditParamValue value;
    value.SetObjectRef(other.get());
    ASSERT_TRUE(controller->SetArrayElement(u"m_arrPoints", 1, value));
    // The first key's 1 plus the 3 of the key just set.
    EXPECT_EQ(controller->GetActionTime(), 4.0f);
    EXPECT_EQ(controller->PeekKey(1)->PeekViewport()->m_fWidth, 90.0f);
    EXPECT_NE(controller->PeekKey(1)->PeekViewport(), other->PeekViewport()) << "copied, not shared";
    // The suffix begins with the centre's x, here 7.
    EXPECT_EQ(std::u16string(other->GetDisplaySuffix()).find(u" (7"), 0u);
    CEditParamValue seconds;
    seconds.SetFloat(10.0f);
    EXPECT_FALSE(controller->SetProperty(u"m_fActionTime", seconds)) << "the keys make the action time";
    ASSERT_TRUE(controller->RemoveArrayElement(u"m_arrPoints", 1));
    EXPECT_EQ(controller->GetActionTime(), 1.0f);
}

TEST_F(ViewportController, RecordsRoundTripAndPropertiesKeepTheRules) {
    controller->AddKey(1.5f, *NewCamera(1, 2, 300, 0.5f, 1.25f).get());
    controller->AddKey(2.0f, *NewCamera(3, 4, 500).get());
    controller->m_nSplineType = 0;
    controller->SetStartDelay(0.5f);
    Link();
    EXPECT_EQ(Str_Compare(controller->GetName(), u"Viewport_ctrl_"), 0);
    EXPECT_EQ(controller->GetPropertyCount(), 6 + 4);
    // Linear and the three Bezier types.
    EXPECT_EQ(controller->GetEnumCount(u"m_nSplineType"), 4);
    testing_support::ExpectEditParamsConformance(*controller.get());
    Counted<CGMVPSplineKey> key(new CGMVPSplineKey());
    testing_support::ExpectEditParamsConformance(*key.get());
    Counted<CGMVPSplineKey> copy(static_cast<CGMVPSplineKey*>(controller->PeekKey(0)->Clone()));
    EXPECT_EQ(copy->PeekViewport()->m_fAspectRatio, 1.25f);
    auto reload = [](CGFile& file) {
        return Counted<CGMovieParamController>(CGMovieParamController::ReadFromStream(&file));
    };
    ExpectRecordRoundTrip([&](CGFile& file) { return controller->Write(&file); },
                          [&](CGFile& in, CGFile& out) {
                              Counted<CGMovieParamController> read = reload(in);
                              // The copy is written before Reset, since Reset drops the keys and
                              // the second record would then lack them.
                              const bool written = read && read->Write(&out);
                              if (read) read->Reset();
                              return written;
                          });
    ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return controller->Write(&file); }),
                               [&](CGFile& file) {
                                   Counted<CGMovieParamController> read = reload(file);
                                   if (read) read->Reset();
                                   // A shortened record has to give a null controller; one that
                                   // loads in part counts as a failure.
                                   return read.get() != nullptr;
                               });
    CGMemFile file(64, kRecordKitAccess);
    ASSERT_TRUE(controller->Write(&file));
    // Writing leaves the position behind the record, so reading has to go back to its start.
    file.Seek(0, FILE_BEGIN);
    Counted<CGMovieParamController> read = reload(file);
    // The reader is called on the base class, so the cast proves that the record brings back the
    // right kind of controller.
    auto* back = dynamic_cast<CGMovieViewportController*>(read.get());
    ASSERT_NE(back, nullptr);
    // 1.5 + 2; the start delay of 0.5 is not part of the action time.
    EXPECT_EQ(back->GetActionTime(), 3.5f);
    // A key starts at the sum of the times before it, again without the delay.
    EXPECT_EQ(back->PeekKey(1)->m_fStartTime, 1.5f);
    EXPECT_EQ(back->PeekKey(0)->PeekViewport()->m_vCenterPoint, (CGVector3{1, 2, 0}));
    back->Reset();
}

}  // namespace
}  // namespace KV3
