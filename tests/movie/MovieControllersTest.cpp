// The kind tables of layers and controllers, the sound flag conversion, and
// the interval, line-path and sound controllers on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieLinePathController.h"
#include "movie/CGMovieSndController.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/MovieSound.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/KindTableKit.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CTestLayer;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::RecordBytes;

TEST(MovieKinds, TablesHoldTheBuiltLayerAndControllerKinds) {
    // The class ids do not follow the kind order: kind 4 has 0x20f while kind 5 has 0x20e, and
    // kind 8 has 0x20b. An id therefore can't be computed from its kind, and each pair has to be
    // listed by hand.
    ExpectKindTable(CGMovieLayer::Kinds(),
                    {{0, u"Simple_Movie_Layer", 0x208},
                     {1, u"Text_Movie_Layer", 0x20a},
                     {2, u"Sound_Movie_Layer", 0x20c},
                     {3, u"PS_Movie_Layer", 0x20d},
                     {4, u"Anim_Movie_Layer", 0x20f},
                     {5, u"Parallax_Movie_Layer", 0x20e},
                     {6, u"Container_Movie_Layer", 0x210},
                     {7, u"Video_Movie_Layer", 0x211},
                     {8, u"Subtitles_Movie_Layer", 0x20b}},
                    {9, -1}, kClassIdOf);
    // Kinds run from 0 to 9 without a hole, but the class ids skip values, for example from 0x207
    // for kind 3 to 0x212 for kind 4.
    ExpectKindTable(CGMovieParamController::Kinds(),
                    {{0, u"dt_float Lerp(a, b) controller", 0x203},
                     {1, u"VECTOR Lerp(v1, v2) controller", 0x204},
                     {2, u"SOUND play controller", 0x205},
                     {3, u"VIEWPORT controller", 0x207},
                     {4, u"dt_float AlphaTime controller", 0x212},
                     {5, u"dt_float function controller", 0x213},
                     {6, u"VECTOR composer controller", 0x214},
                     {7, u"VECTOR spline controller", 0x216},
                     {8, u"PS Anim controller", 0x218},
                     {9, u"dt_float spline controller", 0x21a}},
                    {10, -1}, kClassIdOf);
}

TEST(MovieKinds, EveryKindHasItsNameAndOtherIdsNone) {
    // The position in the array is the kind number, so the order here must match the kind table; a
    // name inserted in the middle would shift the names after it.
    const char16_t* layers[] = {u"Simple_Movie_Layer",   u"Text_Movie_Layer",      u"Sound_Movie_Layer",
                                u"PS_Movie_Layer",       u"Anim_Movie_Layer",      u"Parallax_Movie_Layer",
                                u"Container_Movie_Layer", u"Video_Movie_Layer",    u"Subtitles_Movie_Layer"};
    // The bound is written out rather than taken from the array. A tenth layer kind needs a new
    // name, a higher bound here, and a new first unknown id in the null check below.
    for (int32_t kind = 0; kind < 9; ++kind) {
        EXPECT_EQ(Str_Compare(CGMovieLayer::GetKindName(kind), layers[kind]), 0) << kind;
    }
    const char16_t* controllers[] = {
        u"dt_float Lerp(a, b) controller", u"VECTOR Lerp(v1, v2) controller", u"SOUND play controller",
        u"VIEWPORT controller",            u"dt_float AlphaTime controller",  u"dt_float function controller",
        u"VECTOR composer controller",     u"VECTOR spline controller",       u"PS Anim controller",
        u"dt_float spline controller"};
    for (int32_t kind = 0; kind < 10; ++kind) {
        EXPECT_EQ(Str_Compare(CGMovieParamController::GetKindName(kind), controllers[kind]), 0) << kind;
    }
    // Ids just outside the range give a null name, not an empty text. The id 9 is a valid
    // controller kind but no layer kind, so the two ranges are checked apart.
    for (int32_t kind : {-1, 9}) EXPECT_EQ(CGMovieLayer::GetKindName(kind), nullptr) << kind;
    for (int32_t kind : {-1, 10}) EXPECT_EQ(CGMovieParamController::GetKindName(kind), nullptr) << kind;
}

TEST(MovieSound, ConvertFlagsMovesStaticAndLoopingAndDropsAutoPlayAndMulti) {
    struct Case {
        uint32_t flags;
        uint32_t converted;
    };
    // With all bits set, bit 1 gives 0x1, bits 29 and 30 stay as 0x60000000 and bit 0 becomes
    // 0x80000000, which adds up to 0xE0000001. The other bits vanish, as the last row shows for
    // 0x4 alone.
    const Case cases[] = {
        {0x0u, 0x0u},
        {kMovieSnd_Static, 0x1u},
        {kMovieSnd_PlayLooping, 0x80000000u},
        {kMovieSnd_AutoPlay, 0x0u},
        {kMovieSnd_PlayMulti, 0x0u},
        {kMovieSnd_OnPlayFadeIn | kMovieSnd_OnStopFadeOut, 0x60000000u},
        {0xFFFFFFFFu, 0xE0000001u},
        {0x4u, 0x0u},
    };
    Counted<CGSndMovieLayer> layer(new CGSndMovieLayer());
    for (const Case& c : cases) {
        // The rule is written a second time as arithmetic. Shifting left by 31 pushes out
        // everything except bit 0, so that term needs no mask of its own.
        const uint32_t expected = ((c.flags >> 1) & 1u) | (c.flags & 0x60000000u) | (c.flags << 31);
        // Compares the table with the formula first, so a mistyped row shows up separately from a
        // wrong conversion.
        EXPECT_EQ(expected, c.converted) << std::hex << c.flags;
        EXPECT_EQ(MovieSound_ConvertFlags(c.flags), c.converted) << std::hex << c.flags;
        // The layer's own method has to give the same result as the free function.
        EXPECT_EQ(layer->ConvertFlags(c.flags), c.converted) << std::hex << c.flags;
    }
}

// A target layer whose writes the tests can see: alpha -1 means "not
// written since the last look".
class ControllerTarget : public testing::Test {
protected:
    // The marker works because the lines these tests look at through TakeAlpha run from 0 to 10
    // and never reach -1.
    void SetUp() override { target->m_fAlpha = -1.0f; }
    void TearDown() override { target->Detach(); }

    // Reading also sets the marker again, so a second look without a write in between gives -1.
    // Call it once per step and keep the result if it is needed twice.
    float TakeAlpha() {
        const float alpha = target->m_fAlpha;
        target->m_fAlpha = -1.0f;
        return alpha;
    }

    Counted<CTestLayer> target{new CTestLayer(u"Target")};
    // Counted up with each SetState call, because a controller ignores a second call that carries
    // the same stamp.
    int32_t stamp = 10;
};

TEST_F(ControllerTarget, IntervalWritesNothingBeforeItsDelayThenTheLineAndHoldsTheEnd) {
    Counted<CGMovieIntervalFloatParamController> interval(new CGMovieIntervalFloatParamController());
    interval->SetStartDelay(1.0f);
    interval->SetActionTime(2.0f);
    interval->m_fStartValue = 0.0f;
    interval->m_fEndValue = 10.0f;
    ASSERT_TRUE(interval->Link(target.get(), u"m_fAlpha"));
    struct Step {
        float dt;
        float written;  // -1: nothing
    };
    // Running time adds up to 0.5, 0.9, 1, 2, 3 and 5. With a delay of 1 and an action time of 2
    // the value is 10 * (time - 1) / 2: it is 0 at time 1, 5 at time 2 and 10 at time 3. At time 5
    // the end value is still written, not merely left in place.
    const Step steps[] = {{0.5f, -1.0f}, {0.4f, -1.0f}, {0.1f, 0.0f}, {1.0f, 5.0f}, {1.0f, 10.0f}, {2.0f, 10.0f}};
    for (const Step& step : steps) {
        ASSERT_TRUE(interval->SetState(stamp++, step.dt));
        EXPECT_FLOAT_EQ(TakeAlpha(), step.written) << "at running time " << interval->GetRunningTime();
    }
    // The start value is written by this call itself, with no SetState after it and without
    // waiting for the start delay of 1 again.
    interval->NotifyDependents();
    EXPECT_FLOAT_EQ(TakeAlpha(), 0.0f) << "a restart writes the start value";
}

TEST_F(ControllerTarget, ActionTimeZeroNeverMovesAndOneStampMovesOnce) {
    Counted<CGMovieIntervalFloatParamController> still(new CGMovieIntervalFloatParamController());
    // With no action time there is no line to divide by, so the controller stays at running time 0
    // and writes neither its start value nor the end value 3.
    still->SetActionTime(0.0f);
    still->m_fEndValue = 3.0f;
    ASSERT_TRUE(still->Link(target.get(), u"m_fAlpha"));
    for (int i = 0; i < 3; ++i) still->SetState(stamp++, 1.0f);
    EXPECT_EQ(still->GetRunningTime(), 0.0f);
    EXPECT_FLOAT_EQ(TakeAlpha(), -1.0f);
    still->Reset();

    Counted<CGMovieIntervalFloatParamController> once(new CGMovieIntervalFloatParamController());
    once->SetActionTime(4.0f);
    ASSERT_TRUE(once->Link(target.get(), u"m_fAlpha"));
    // The second call with stamp 50 returns false and adds nothing, so the running time is 1 and
    // not 2. This lets several callers advance a shared controller in one frame.
    EXPECT_TRUE(once->SetState(50, 1.0f));
    EXPECT_FALSE(once->SetState(50, 1.0f));
    EXPECT_FLOAT_EQ(once->GetRunningTime(), 1.0f);
    // The time given is absolute: the result is 2.5, not 1 + 2.5. No stamp is involved, so the
    // earlier move at stamp 50 does not block it.
    once->SetTime(2.5f);
    EXPECT_FLOAT_EQ(once->GetRunningTime(), 2.5f) << "a seek recomputes even within the same frame";
    once->Reset();
}

TEST_F(ControllerTarget, LinesDriveOnlyTheirOwnValueType) {
    Counted<CGMovieIntervalFloatParamController> interval(new CGMovieIntervalFloatParamController());
    Counted<CGMovieLinePathController> path(new CGMovieLinePathController());
    Counted<CGMovieSndController> sound(new CGMovieSndController());
    // Link checks the type of the parameter as well as its name: a float line refuses the vector
    // m_vPos, and the path and sound controllers refuse the float m_fAlpha. An unknown name or a
    // null target also returns false.
    EXPECT_FALSE(interval->Link(target.get(), u"m_vPos"));
    EXPECT_FALSE(path->Link(target.get(), u"m_fAlpha"));
    EXPECT_FALSE(sound->Link(target.get(), u"m_fAlpha"));
    EXPECT_FALSE(interval->Link(target.get(), u"m_missing"));
    EXPECT_FALSE(interval->Link(nullptr, u"m_fAlpha"));
    // A refused link must leave no trace on the target. If a dependent were registered before the
    // type check, this count would not be 0.
    EXPECT_EQ(target->GetDependentCount(), 0);
}

TEST_F(ControllerTarget, LinePathMovesAVectorAndEqualEndsPinIt) {
    Counted<CGMovieLinePathController> path(new CGMovieLinePathController());
    path->SetActionTime(2.0f);
    path->m_vStartPos = CGVector3{0.0f, 10.0f, 1.0f};
    path->m_vEndPos = CGVector3{4.0f, 30.0f, 1.0f};
    ASSERT_TRUE(path->Link(target.get(), u"m_vPos"));
    // Time 1 of 2 is halfway, so x goes from 0 to 2 and y from 10 to 20, while z stays at 1
    // because both ends share it.
    path->SetState(stamp++, 1.0f);
    EXPECT_EQ(target->m_vPos, (CGVector3{2.0f, 20.0f, 1.0f}));
    // Running time is now 6, far past the action time of 2, and the position stops exactly at the
    // end point.
    path->SetState(stamp++, 5.0f);
    EXPECT_EQ(target->m_vPos, path->m_vEndPos);
    path->NotifyDependents();
    EXPECT_EQ(target->m_vPos, path->m_vStartPos);

    // A path without length must still write its point. The restart above put the time back, so
    // the three steps of 0.5 end at 1.5, inside the action time.
    path->m_vEndPos = path->m_vStartPos;
    for (int i = 0; i < 3; ++i) {
        // Cleared before each step, so a position left over from the previous step can't satisfy
        // the check.
        target->m_vPos = CGVector3{};
        path->SetState(stamp++, 0.5f);
        EXPECT_EQ(target->m_vPos, path->m_vStartPos);
    }
    path->Reset();
}

TEST_F(ControllerTarget, SoundControllerStartsAfterItsDelayAndStopsAtItsEndOncePerRun) {
    Counted<CGSndMovieLayer> layer(new CGSndMovieLayer());
    Counted<CGMovieSndController> sound(new CGMovieSndController());
    sound->SetActionTime(3.0f);
    ASSERT_TRUE(sound->Link(layer.get(), u"m_dwSndPlay"));
    // Neither a seek to 0 nor a zero step starts the sound; it takes a step that moves time past
    // 0. The steps below reach 0.5, 2.5 and 3, and the stop comes at 3, the action time.
    sound->SetTime(0.0f);
    EXPECT_FALSE(sound->IsStarted()) << "a seek to 0 is not a start";
    sound->SetState(stamp++, 0.0f);
    EXPECT_FALSE(sound->IsStarted());
    sound->SetState(stamp++, 0.5f);
    EXPECT_TRUE(sound->IsStarted());
    sound->SetState(stamp++, 2.0f);
    EXPECT_FALSE(sound->IsStopped());
    sound->SetState(stamp++, 0.5f);
    EXPECT_TRUE(sound->IsStopped());
    EXPECT_EQ(layer->m_dwSndPlay, CGSndMovieLayer::kPlayNone) << "the setter does not store the command";
    // A restart clears both marks, so the sound can start and stop once more in the next run.
    sound->NotifyDependents();
    EXPECT_FALSE(sound->IsStarted());
    EXPECT_FALSE(sound->IsStopped());
    sound->Reset();
    // This layer is not the fixture's target, so TearDown does not detach it.
    layer->Detach();
}

// Controllers of each kind with a link, written, read back and written again.
std::vector<Counted<CGMovieParamController>> SampleControllers(CTestLayer* target, CGSndMovieLayer* sound) {
    std::vector<Counted<CGMovieParamController>> controllers;
    // The raw pointer serves for the set-up calls; the Counted in the vector takes it over at
    // emplace_back.
    auto* interval = new CGMovieIntervalFloatParamController();
    interval->SetStartDelay(0.25f);
    interval->SetActionTime(1.5f);
    interval->m_fStartValue = -2.0f;
    interval->m_fEndValue = 7.5f;
    interval->Link(target, u"m_fAlpha");
    controllers.emplace_back(interval);
    auto* path = new CGMovieLinePathController();
    // Only the path is given an ID, and it keeps its default times, so the samples cover records
    // with set and with default values.
    path->SetID(u"path");
    path->m_vStartPos = CGVector3{1.0f, 2.0f, 3.0f};
    path->m_vEndPos = CGVector3{-4.0f, 5.0f, -6.0f};
    path->Link(target, u"m_vPos");
    controllers.emplace_back(path);
    auto* sounds = new CGMovieSndController();
    sounds->SetActionTime(2.0f);
    sounds->Link(sound, u"m_dwSndPlay");
    controllers.emplace_back(sounds);
    return controllers;
}

TEST_F(ControllerTarget, RecordsOfEveryKindRoundTripAndFailWhenCut) {
    Counted<CGSndMovieLayer> sound(new CGSndMovieLayer());
    sound->SetID(u"Voice");
    // The loop keeps the returned vector alive until its end, so the references into it stay
    // valid.
    for (Counted<CGMovieParamController>& controller : SampleControllers(target.get(), sound.get())) {
        SCOPED_TRACE(controller->m_nClassID);
        ExpectRecordRoundTrip([&](CGFile& file) { return controller->Write(&file); },
                              [](CGFile& in, CGFile& out) {
                                  CGMovieParamController* read = CGMovieParamController::ReadFromStream(&in);
                                  if (!read) return false;
                                  const bool written = read->Write(&out);
                                  read->Reset();
                                  // ReadFromStream hands its caller a reference, which has to be
                                  // released here once the copy has been written.
                                  read->Release();
                                  return written;
                              });
        const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return controller->Write(&file); });
        // Returns true when a controller came back, so a shortened record that still reads counts
        // as a failure. The release matters just in that case.
        ExpectEveryTruncationFails(bytes, [](CGFile& file) {
            CGMovieParamController* read = CGMovieParamController::ReadFromStream(&file);
            if (read) read->Release();
            return read != nullptr;
        });
        controller->Reset();
    }
    sound->Detach();
}

TEST(MovieControllers, UnknownKindsAndClosedFilesGiveNone) {
    LogCapture log;
    for (int32_t kind : {10, -1, 11}) {
        CGMemFile file(64, testing_support::kRecordKitAccess);
        Record_WriteInt32(file, kind);
        Record_WriteInt32(file, 1);
        // Writing left the position behind the two words; without going back to the start the read
        // would find no kind at all.
        file.Seek(0, FILE_BEGIN);
        EXPECT_EQ(CGMovieParamController::ReadFromStream(&file), nullptr) << kind;
    }
    EXPECT_NE(log.Text().find("unknown controller kind 10"), std::string::npos);
    EXPECT_EQ(CGMovieParamController::ReadFromStream(nullptr), nullptr);
}

TEST(MovieControllers, PropertiesKeepTheRules) {
    Counted<CGMovieIntervalFloatParamController> interval(new CGMovieIntervalFloatParamController());
    Counted<CGMovieLinePathController> path(new CGMovieLinePathController());
    Counted<CGMovieSndController> sound(new CGMovieSndController());
    // The casts are needed because a braced list in a range-for must have elements of one single
    // type.
    for (CGMovieParamController* controller :
         {static_cast<CGMovieParamController*>(interval.get()), static_cast<CGMovieParamController*>(path.get()),
          static_cast<CGMovieParamController*>(sound.get())}) {
        ExpectEditParamsConformance(*controller);
        CEditParamValue value;
        ASSERT_TRUE(controller->GetProperty(u"m_nClassID", value));
        // The property shows the kind's name as text, not its number.
        EXPECT_EQ(Str_Compare(value.m_strValue.GetText(), CGMovieParamController::GetKindName(controller->m_nClassID)),
                  0);
        // Even its own current value is refused, so the kind can be read through the properties
        // but not changed.
        EXPECT_FALSE(controller->SetProperty(u"m_nClassID", value));
    }
    // These totals change with any property added to or removed from a controller, and then have
    // to be updated here.
    EXPECT_EQ(interval->GetPropertyCount(), 10);
    EXPECT_EQ(path->GetPropertyCount(), 10);
    EXPECT_EQ(sound->GetPropertyCount(), 6);
    EXPECT_EQ(Str_Compare(interval->GetName(), u"Float_ctrl_"), 0);
    EXPECT_EQ(Str_Compare(path->GetName(), u"Vector_ctrl_"), 0);
    EXPECT_EQ(Str_Compare(sound->GetName(), u"Sound_ctrl_"), 0);
    CEditParamValue vector;
    vector.SetVector3(CGVector3{1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(interval->SetProperty(u"m_fStartValue", vector)) << "own values take only their own tag";
}

}  // namespace
}  // namespace KV3
