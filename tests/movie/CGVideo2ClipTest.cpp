#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "movie/VideoQuality.h"
#include "tests/foundation/LogCapture.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3tools::TestClipSettings;

class VideoClipPlayTest : public kv3test::VideoClipTest {
protected:
    void SetUp() override {
        VideoClipTest::SetUp();
        Write("clip.ogv");
    }
    // Advances the clip and reports the frame it shows, clearing the new-frame flag.
    int32_t Step(CGVideo2Clip& clip, float dt) {
        clip.Update(dt);
        const int32_t shown = ShownFrame(clip);
        clip.ClearNewFrame();
        return shown;
    }
};

TEST_F(VideoClipPlayTest, OpeningReadsHeadersAndLengthFromDiskOrMemory) {
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        Counted<CGVideo2Clip> clip(new CGVideo2Clip());
        clip->Open(u"clip.ogv", VPF_BGRX, inMemory);
        ASSERT_TRUE(clip->IsOpen());
        EXPECT_TRUE(clip->HasDecoder());
        EXPECT_EQ(clip->GetHeaderCount(), 3);
        EXPECT_FLOAT_EQ(clip->GetDuration(), 3.0f);
        EXPECT_EQ(clip->GetFrameCount(), 30u);
        EXPECT_EQ(clip->GetWidth(), 64);
        EXPECT_EQ(clip->GetHeight(), 48);
        EXPECT_EQ(clip->GetRowWidth(), 64);
        EXPECT_EQ(clip->GetCurrentFrame(), -1);
        EXPECT_EQ(clip->GetFrameBufferSize(), size_t{64 * 48 * 4});
        EXPECT_EQ(plat::Utf16ToUtf8(clip->GetName()), "clip.ogv");
        CGVideo2FrameView view;
        EXPECT_FALSE(clip->GetFrame(&view));  // nothing decoded yet
    }
}

TEST_F(VideoClipPlayTest, UpdatesShowTheFrameOfTheTimersTime) {
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    ASSERT_TRUE(clip->HasDecoder());
    // {dt, frame shown}: trunc(time x 30 / 3); far jumps catch up through key frames.
    const struct {
        float dt;
        int32_t frame;
    } steps[] = {
        {0.05f, 0},  {0.1f, 1},  {0.1f, 2},   // 0.05, 0.15, 0.25
        {1.2f, 14},                           // 1.45: twelve frames behind
        {0.02f, -1},                          // 1.47: still frame 14, nothing new
        {1.0f, 24},                           // 2.47: ten behind, onto a key frame
        {0.1f, 25},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Step(*clip, step.dt), step.frame) << clip->GetTimer()->GetTime();
        if (step.frame >= 0) {
            EXPECT_EQ(clip->GetCurrentFrame(), step.frame);
        }
    }
}

TEST_F(VideoClipPlayTest, SetTimeBackWaitsAndForwardCatchesUp) {
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    ASSERT_EQ(Step(*clip, 1.25f), 12);
    ASSERT_TRUE(clip->SetTime(0.5f));
    EXPECT_EQ(Step(*clip, 0.0f), -1);
    EXPECT_EQ(Step(*clip, 0.5f), -1);  // 1.0 is still before frame 12
    EXPECT_EQ(clip->GetCurrentFrame(), 12);
    EXPECT_EQ(Step(*clip, 0.3f), 13);
    ASSERT_TRUE(clip->SetTime(2.85f));
    EXPECT_EQ(Step(*clip, 0.0f), 28);
}

// Key frames every 8: 0, 8, 16, 24. From frame 0 to 28 the distance halves
// three times (14, 7, 3 packets taken), feeding key frames and each round's
// last packet only (8 and 14, 16 and 21, 24 twice), then 25 to 27 one by
// one, then 28 is shown: 10 packets decoded instead of 28.
TEST_F(VideoClipPlayTest, FarBehindItHalvesThroughKeyFrames) {
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    ASSERT_EQ(Step(*clip, 0.05f), 0);
    const int64_t before = clip->GetFedPacketCount();
    ASSERT_TRUE(clip->SetTime(2.85f));
    EXPECT_EQ(Step(*clip, 0.0f), 28);
    EXPECT_EQ(clip->GetFedPacketCount() - before, 10);
    // Eight behind or less goes frame by frame: 29 after 28, nothing skipped.
    ASSERT_TRUE(clip->SetTime(2.95f));
    EXPECT_EQ(Step(*clip, 0.0f), 29);
    EXPECT_EQ(clip->GetFedPacketCount() - before, 11);
}

// A saved game puts the clip back: every packet up to the frame of the
// time is decoded (none skipped through key frames, so the picture is
// whole), the timer holds the time exactly, loop count and end flag are the
// saved ones; past the end of a clip that does not loop the last frame is
// shown (a time from damaged data included). A loop count at the top of
// the range wraps on the next rewind.
TEST_F(VideoClipPlayTest, ARestoredPositionShowsTheFrameOfItsTime) {
    const struct {
        bool loop;
        float time;
        int32_t loops;
        bool end;
        int32_t frame;
    } cases[] = {
        {false, 1.05f, 0, false, 10},
        {false, 2.85f, 0, false, 28},
        {false, 4.0f, 0, true, 29},
        {true, 2.95f, 3, false, 29},
        {false, -1.0f, 0, false, 0},
        {false, 1e30f, 0, true, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "looping, " : "") << c.time << " s");
        Counted<CGVideo2Clip> clip(new CGVideo2Clip());
        clip->Open(u"clip.ogv", VPF_YUV, true);
        clip->SetLoop(c.loop);
        ASSERT_EQ(Step(*clip, 0.55f), 5);
        const int64_t before = clip->GetFedPacketCount();
        clip->RestorePosition(c.time, c.loops, c.end);
        EXPECT_EQ(ShownFrame(*clip), c.frame);
        EXPECT_EQ(clip->GetFedPacketCount() - before, clip->GetHeaderCount() + c.frame + 1)
            << "the rewound headers, then frames 0 to the shown one, each once";
        EXPECT_EQ(clip->GetTimer()->GetTime(), c.time);
        EXPECT_EQ(clip->GetLoopCount(), c.loops);
        EXPECT_EQ(clip->IsEnd(), c.end);
    }
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    clip->SetLoop(true);
    clip->RestorePosition(2.95f, std::numeric_limits<int32_t>::max(), false);
    EXPECT_EQ(Step(*clip, 0.1f), 0);
    EXPECT_EQ(clip->GetLoopCount(), std::numeric_limits<int32_t>::min());
}

TEST_F(VideoClipPlayTest, AnEndingClipKeepsItsLastFrameAndItsTimerRuns) {
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    int32_t last = -1;
    for (int i = 0; i < 40; ++i) {
        const int32_t shown = Step(*clip, 0.1f);
        if (shown >= 0) last = shown;
    }
    EXPECT_TRUE(clip->IsEnd());
    EXPECT_EQ(last, 29);
    EXPECT_NEAR(clip->GetTimer()->GetTime(), 4.0f, 1e-4f);
    EXPECT_EQ(clip->GetLoopCount(), 0);
    // The last frame stays in the buffer.
    CGVideo2FrameView view;
    clip->Update(0.0f);
    ASSERT_NE(clip->GetFrameBuffer(), nullptr);
    EXPECT_EQ(kv3tools::TestClip_FrameOfLuma(clip->GetFrameBuffer()[(64 * 20 + 30) * 3]), 29);
    EXPECT_FALSE(clip->GetFrame(&view));
    // Rewinding plays it again from frame 0 at once.
    ASSERT_TRUE(clip->Rewind());
    EXPECT_FALSE(clip->IsEnd());
    EXPECT_EQ(clip->GetLoopCount(), 1);
    EXPECT_EQ(ShownFrame(*clip), 0);
    EXPECT_EQ(clip->GetTimer()->GetTime(), 0.0f);
}

TEST_F(VideoClipPlayTest, ALoopingClipRewindsAtItsDurationAndShowsFrameZero) {
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    clip->SetLoop(true);
    for (int i = 0; i < 29; ++i) Step(*clip, 0.1f);
    ASSERT_EQ(clip->GetLoopCount(), 0);
    EXPECT_EQ(Step(*clip, 0.11f), 0);  // 3.01: past the duration
    EXPECT_EQ(clip->GetLoopCount(), 1);
    EXPECT_FALSE(clip->IsEnd());
    EXPECT_EQ(clip->GetTimer()->GetTime(), 0.0f);
    EXPECT_EQ(Step(*clip, 0.25f), 2);
    for (int i = 0; i < 30; ++i) Step(*clip, 0.1f);
    EXPECT_EQ(clip->GetLoopCount(), 2);
}

TEST_F(VideoClipPlayTest, StopFreesTheBufferAndPlayBringsItBack) {
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"clip.ogv", VPF_YUV, true);
    Step(*clip, 0.5f);
    clip->SetLoop(true);
    Step(*clip, 3.0f);
    ASSERT_TRUE(clip->Stop());
    EXPECT_EQ(clip->GetFrameBuffer(), nullptr);
    EXPECT_EQ(clip->GetLoopCount(), 0);
    EXPECT_TRUE(clip->GetTimer()->IsPaused());
    EXPECT_EQ(clip->GetTimer()->GetTime(), 0.0f);
    CGVideo2FrameView view;
    ASSERT_TRUE(clip->GetFrame(&view));  // the rewind's frame, without pixels
    EXPECT_EQ(view.pixels, nullptr);
    clip->ClearNewFrame();
    // Paused: updates do not move the timer.
    clip->Update(1.0f);
    EXPECT_EQ(clip->GetTimer()->GetTime(), 0.0f);
    ASSERT_TRUE(clip->Play());
    ASSERT_NE(clip->GetFrameBuffer(), nullptr);
    EXPECT_EQ(Step(*clip, 0.55f), 5);
}

TEST_F(VideoClipPlayTest, AnotherLogicalStreamIsIgnored) {
    TestClipSettings settings;
    settings.otherStream = true;
    Write("mixed.ogv", settings);
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"mixed.ogv", VPF_YUV, false);
    ASSERT_TRUE(clip->HasDecoder());
    EXPECT_FLOAT_EQ(clip->GetDuration(), 3.0f);
    EXPECT_EQ(clip->GetFrameCount(), 30u);
    EXPECT_EQ(Step(*clip, 1.25f), 12);
    EXPECT_EQ(Step(*clip, 1.6f), 28);
}

TEST_F(VideoClipPlayTest, TheLowQualityFileWinsUnderTheSwitch) {
    // The low-quality name is the whole name followed by "_low.ogv".
    TestClipSettings low;
    low.width = 32;
    low.height = 32;
    Write("clip.ogv_low.ogv", low);
    for (const bool lowQuality : {true, false}) {
        SCOPED_TRACE(lowQuality);
        Video_SetLowQuality(lowQuality);
        EXPECT_EQ(Video_IsLowQuality(), lowQuality);
        Counted<CGVideo2Clip> clip(new CGVideo2Clip());
        clip->Open(u"clip.ogv", VPF_BGRX, true);
        EXPECT_EQ(clip->GetWidth(), lowQuality ? 32 : 64);
        EXPECT_EQ(plat::Utf16ToUtf8(clip->GetName()), lowQuality ? "clip.ogv_low.ogv" : "clip.ogv");
    }
    // Without a low-quality file the switch changes nothing.
    Video_SetLowQuality(true);
    Write("other.ogv");
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"other.ogv", VPF_BGRX, false);
    Video_SetLowQuality(false);
    EXPECT_EQ(clip->GetWidth(), 64);
    EXPECT_EQ(plat::Utf16ToUtf8(clip->GetName()), "other.ogv");
}

TEST_F(VideoClipPlayTest, TheTimerAdvancesBySpeedUnlessPaused) {
    CGVideo2Timer timer;
    EXPECT_TRUE(timer.Advance(0.5f));
    timer.SetSpeed(-2.0f);
    EXPECT_TRUE(timer.Advance(0.1f));
    EXPECT_FLOAT_EQ(timer.GetTime(), 0.3f);
    timer.Pause();
    EXPECT_FALSE(timer.Advance(1.0f));
    EXPECT_FLOAT_EQ(timer.GetTime(), 0.3f);
    timer.Resume();
    EXPECT_FALSE(timer.IsPaused());
}

}  // namespace
}  // namespace KV3
