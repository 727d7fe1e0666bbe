/*
 * Opens broken, missing, tiny and damaged clips and checks that they give no frames or play on
 * past the bad parts. The tests write their files into the fixture's folder, open them by name and
 * drive them through Update, GetFrame and ClearNewFrame. Three outcomes are told apart: a clip
 * that stays closed, one that is open without a decoder, and one that decodes what it can. Where
 * log text is checked, the capture starts before Open, so lines written while opening count too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "tests/foundation/LogCapture.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3tools::TestClip;
using kv3tools::TestClipSettings;

class VideoClipBadInputTest : public kv3test::VideoClipTest {
protected:
    // Plays the file for six seconds in steps (looping or not) and reports
    // whether anything was ever converted.
    static bool PlaysAnything(CGVideo2Clip& clip, bool loop) {
        clip.SetLoop(loop);
        bool converted = false;
        // 60 x 0.1 s is twice the 3 s of the default test clip, so a plain run gets past the end
        // and a looping one has to rewind.
        for (int i = 0; i < 60; ++i) {
            clip.Update(0.1f);
            CGVideo2FrameView view;
            converted = converted || clip.GetFrame(&view);
            clip.ClearNewFrame();
        }
        return converted;
    }
};

TEST_F(VideoClipBadInputTest, FilesThatCannotBeDecodedOpenWithoutADecoderAndOneLogLine) {
    TestClipSettings plain;
    const TestClip good = Write("good.ogv", plain);
    // Cut after the comment header's page: the setup header never comes.
    folder.WriteBytes(
        "cut.ogv",
        std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + static_cast<ptrdiff_t>(good.headerPageEnds[1])));
    TestClipSettings noVideo;
    noVideo.videoStream = false;
    Write("audio_only.ogv", noVideo);
    TestClipSettings full;
    full.chroma = kv3tools::ClipChroma::k444;
    Write("full_chroma.ogv", full);
    TestClipSettings huge;
    // A Theora macroblock is 16 pixels on a side: 300 x 16 = 4800.
    huge.claimedMacroblocks = 300;  // claims 4800 x 4800
    Write("huge.ogv", huge);
    // One repeated byte never forms the "OggS" mark that starts an Ogg page, so no stream is found
    // and the message is the same as for the audio-only file.
    folder.WriteBytes("garbage.ogv", std::vector<uint8_t>(9000, 0x5A));

    const struct {
        const char16_t* name;
        const char* logged;
    } cases[] = {
        {u"cut.ogv", "Theora headers cut short"},
        {u"audio_only.ogv", "no Theora video stream"},
        {u"garbage.ogv", "no Theora video stream"},
        {u"full_chroma.ogv", "is not 4:2:0"},
        {u"huge.ogv", "coded size 4800 x 4800 out of bounds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        const LogCapture log;
        Counted<CGVideo2Clip> clip(new CGVideo2Clip());
        clip->Open(c.name, VPF_BGRX, true);
        EXPECT_TRUE(clip->IsOpen());
        EXPECT_FALSE(clip->HasDecoder());
        EXPECT_EQ(clip->GetFrameBuffer(), nullptr);
        EXPECT_EQ(clip->GetDuration(), 0.0f);
        EXPECT_FALSE(PlaysAnything(*clip, false));
        // The same clip runs on, now looping with a duration of 0; rewinding must not produce a
        // frame either.
        EXPECT_FALSE(PlaysAnything(*clip, true));
        EXPECT_FALSE(clip->DecodeNextFrame());
        const std::string text = log.Text();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        // First and last match at the same place means the line was logged once, despite 120
        // updates and a direct decode. Two failed searches would also compare equal, so the check
        // above is needed.
        EXPECT_EQ(text.find(c.logged), text.rfind(c.logged)) << text;
    }
}

TEST_F(VideoClipBadInputTest, MissingAndEscapingNamesLeaveTheClipClosed) {
    Write("good.ogv");
    // The second name below steps into this folder and then up twice, which ends one level above
    // the clip folder.
    folder.MakeFolder("sub");
    const struct {
        const char16_t* name;
        const char* logged;
    } cases[] = {
        {u"missing.ogv", "cannot open"},
        {u"sub\\..\\..\\good.ogv", "refused file name"},
        {u"", nullptr},
    };
    for (const auto& c : cases) {
        const LogCapture log;
        Counted<CGVideo2Clip> clip(new CGVideo2Clip());
        clip->Open(c.name, VPF_BGRX, false);
        EXPECT_FALSE(clip->IsOpen());
        clip->Update(1.0f);
        // Play reports success even on a closed clip, unlike DecodeNextFrame and Rewind.
        EXPECT_TRUE(clip->Play());
        EXPECT_FALSE(clip->DecodeNextFrame());
        EXPECT_FALSE(clip->Rewind());
        CGVideo2FrameView view;
        EXPECT_FALSE(clip->GetFrame(&view));
        if (c.logged != nullptr) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        }
    }
    // A null name leaves an open clip as it was.
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"good.ogv", VPF_BGRX, false);
    // The different pixel format shows whether a null name still changes the clip's settings.
    clip->Open(nullptr, VPF_BGR, false);
    EXPECT_TRUE(clip->IsOpen());
    EXPECT_EQ(clip->GetPixelFormat(), VPF_BGRX);
}

TEST_F(VideoClipBadInputTest, ATinyFileHasNoLengthAndALoopingOneShowsItsFirstFrameAgain) {
    TestClipSettings tiny;
    tiny.width = 16;
    tiny.height = 16;
    tiny.frames = 2;
    const TestClip made = Write("tiny.ogv", tiny);
    ASSERT_LE(made.bytes.size(), size_t{4096});
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"tiny.ogv", VPF_YUV, true);
    ASSERT_TRUE(clip->HasDecoder());
    EXPECT_EQ(clip->GetDuration(), 0.0f);
    EXPECT_EQ(clip->GetFrameCount(), 0u);
    clip->Update(0.5f);
    CGVideo2FrameView view;
    EXPECT_FALSE(clip->GetFrame(&view));
    clip->SetLoop(true);
    // With a length of 0 each looping update counts as past the end and rewinds, so the loop count
    // equals i and frame 0 comes up each time, never frame 1.
    for (int i = 1; i <= 3; ++i) {
        clip->Update(0.1f);
        EXPECT_EQ(clip->GetLoopCount(), i);
        ASSERT_TRUE(clip->GetFrame(&view));
        EXPECT_EQ(kv3tools::TestClip_FrameOfLuma(view.pixels[0]), 0);
        clip->ClearNewFrame();
    }
}

TEST_F(VideoClipBadInputTest, DamagedPagesAreSkippedAndPlayGoesOn) {
    // The damage starts 200 bytes after the third header's page, which keeps the headers whole and
    // lets the decoder open.
    TestClip made = Write("good.ogv");
    // Bytes flipped inside frame pages: their checksums fail and the pages drop out.
    for (size_t at = made.headerPageEnds[2] + 200; at < made.bytes.size(); at += 700) made.bytes[at] ^= 0xFF;
    folder.WriteBytes("damaged.ogv", made.bytes);
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"damaged.ogv", VPF_YUV, true);
    ASSERT_TRUE(clip->HasDecoder());
    EXPECT_TRUE(PlaysAnything(*clip, false));
    EXPECT_TRUE(clip->IsEnd());
    clip->Rewind();
    EXPECT_TRUE(PlaysAnything(*clip, true));
    // The explicit Rewind accounts for one, so looping has to add at least one more.
    EXPECT_GE(clip->GetLoopCount(), 2);
}

TEST_F(VideoClipBadInputTest, AnUndecodablePacketIsSkippedWithOneLogLine) {
    TestClipSettings settings;
    settings.garbledFrame = 5;
    Write("garbled.ogv", settings);
    const LogCapture log;
    Counted<CGVideo2Clip> clip(new CGVideo2Clip());
    clip->Open(u"garbled.ogv", VPF_YUV, true);
    ASSERT_TRUE(clip->HasDecoder());
    // Frame 5 never comes: the update that aims at it shows frame 6.
    clip->Update(0.45f);
    EXPECT_EQ(ShownFrame(*clip), 4);
    clip->ClearNewFrame();
    // The time is now 0.55 s, which aims at trunc(0.55 x 30 / 3) = 5, the garbled frame; 0.45 s
    // before it gave 4.
    clip->Update(0.1f);
    EXPECT_EQ(ShownFrame(*clip), 6);
    clip->ClearNewFrame();
    // Looping for six seconds meets the garbled packet again, so the single log line holds for the
    // clip and not for each pass.
    EXPECT_TRUE(PlaysAnything(*clip, true));
    const std::string text = log.Text();
    const char* line = "undecodable packets skipped";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << text;
}

}  // namespace
}  // namespace KV3
