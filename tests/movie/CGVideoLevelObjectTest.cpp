// The video scene object (id 56): defaults and factory, records of both
// versions with the paused byte, the separate alpha block merged on upload
// and refused when it does not fit, animation events, the playback speed
// and the end variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/WaitBounds.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "movie/CGVideoLevelObject.h"
#include "movie/MovieKinds.h"
#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;

class VideoObject : public kv3test::VideoObjectTest {
protected:
    void TearDown() override {
        if (object) object->CleanUp();
        object.reset();
        RendererTest::TearDown();
    }

    CGVideoLevelObject* Make(const char16_t* file, bool looped = true) {
        object.reset(new CGVideoLevelObject());
        object->SetResourceContext(renderer.get(), nullptr);
        object->m_blLooped = looped;
        object->m_strVideoFile.Assign(file);
        object->OpenVideo(true);
        return object.get();
    }

    // A frame "Hall" with the variable "clip1.OnVideoEnd", which a video
    // named clip1 in it sets at its end.
    struct EndWatch {
        Counted<objtest::FakeFrame> frame{new objtest::FakeFrame(u"Hall")};
        Counted<CGLogicVariable> ended{new CGLogicVariable()};
        EndWatch() {
            ended->m_strName.Assign(u"clip1.OnVideoEnd");
            frame->AddVariable(ended.get());
        }
    };

    // Makes the video as Make does, named clip1 in the watch's frame.
    CGVideoLevelObject* MakeWatched(EndWatch& watch, const char16_t* file, bool looped) {
        CGVideoLevelObject* video = Make(file, looped);
        video->SetName(u"clip1");
        video->SetFrame(watch.frame.get());
        return video;
    }

    // Reads an object through the factory with the test's renderer.
    Counted<CGLevelObject> Load(const std::vector<uint8_t>& bytes) {
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        return Counted<CGLevelObject>(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, true));
    }

    static uint32_t Texel(const plat::gfx::Texture& t, uint32_t x, uint32_t y) {
        uint32_t texel = 0;
        std::memcpy(&texel, t.LevelBits(0) + (size_t{y} * t.LevelWidth(0) + x) * 4, 4);
        return texel;
    }

    Counted<CGVideoLevelObject> object;
};

TEST_F(VideoObject, TheFactoryMakesItWithItsDefaults) {
    Counted<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Video));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassID(), 1052);
    EXPECT_EQ(made->GetCLSID(), 56);
    const uint32_t own = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_WantTU;
    EXPECT_EQ(made->m_nFlags & own, own);
    EXPECT_EQ(made->m_nAvailableFlags & own, own);
    EXPECT_EQ(plat::Utf16ToUtf8(made->GetName()), "video_");
    auto* video = static_cast<CGVideoLevelObject*>(made.get());
    EXPECT_TRUE(video->IsVideoPaused()) << "no clip counts as paused";
    EXPECT_EQ(video->m_rcOutput, (CGRect{-128, -200, 128, 200, 0}));
}

TEST_F(VideoObject, OpensPausedAndReportsTheClip) {
    CGVideoLevelObject* video = Make(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    EXPECT_TRUE(video->IsVideoPaused());
    ASSERT_NE(video->PeekOutputTexture(), nullptr);
    CEditParamValue size;
    ASSERT_TRUE(video->GetProperty(u"m_strVideoFile_size", size));
    EXPECT_EQ(plat::Utf16ToUtf8(size.m_strValue.GetText()), "64 x 48;   {32 x 24}");
    CEditParamValue speed;
    speed.SetFloat(-2.0f);
    ASSERT_TRUE(video->SetProperty(u"m_fPlaybackSpeed", speed));
    EXPECT_FLOAT_EQ(video->m_fPlaybackSpeed, 2.0f);
    EXPECT_FLOAT_EQ(video->PeekClip()->GetTimer()->GetSpeed(), 2.0f);
    // The frame rect chooses the texture coordinates.
    CEditParamValue rect;
    rect.SetPixelRect(16, 8, 32, 24);
    ASSERT_TRUE(video->SetProperty(u"m_rcFrameRGB", rect));
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(video->PeekOutputTexture()->GetDesc(&desc));
    EXPECT_FLOAT_EQ(video->GetTextureRect().left, 16.0f / desc.width);
    EXPECT_FLOAT_EQ(video->GetTextureRect().bottom, 32.0f / desc.height);
}

TEST_F(VideoObject, AnimationEventsDriveTheClipAndReverseStaysUnprocessed) {
    Counted<CGAnimationEvent> event(new CGAnimationEvent());
    Counted<CGVideoLevelObject> unopened(new CGVideoLevelObject());
    unopened->m_strVideoFile.Assign(u"clip.ogv");
    event->m_nCmdID = CGAnimationEvent::kCmdPlay;
    unopened->ExecuteEvent(event.get());
    EXPECT_FALSE(event->IsProcessed()) << "a video never opened (no renderer) ignores animation events";
    CGVideoLevelObject* missing = Make(u"missing.ogv");
    missing->ExecuteEvent(event.get());
    EXPECT_TRUE(event->IsProcessed()) << "one whose clip is missing takes the play, to end at once";
    EXPECT_FALSE(missing->IsVideoPaused());

    CGVideoLevelObject* video = Make(u"clip.ogv");
    const struct {
        int32_t command;
        bool processed;
        bool paused;
        bool visible;
    } cases[] = {
        {CGAnimationEvent::kCmdPlay, true, false, true},
        {CGAnimationEvent::kCmdReverse, false, false, true},
        {CGAnimationEvent::kCmdPause, true, true, true},
        {CGAnimationEvent::kCmdPlayAndSetVisible, true, false, true},
        {CGAnimationEvent::kCmdStopAndSetInvisible, true, true, false},
        {CGAnimationEvent::kCmdResetAndPlay, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        event->SetProcessed(false);
        event->m_nCmdID = c.command;
        video->ExecuteEvent(event.get());
        EXPECT_EQ(event->IsProcessed(), c.processed);
        EXPECT_EQ(video->IsVideoPaused(), c.paused);
        EXPECT_EQ((video->m_nFlags & EGLevObjFlags_Visible) != 0, c.visible);
    }
}

TEST_F(VideoObject, RecordsKeepThePausedByteAndVersionOneCountsAsPaused) {
    CGVideoLevelObject* video = Make(u"clip.ogv");
    video->m_vPos = CGVector3{5, 6, 7};
    video->m_fAngleZ = 0.25f;
    video->m_rcFrameRGB[2] = 64;
    video->m_rcFrameRGB[3] = 48;
    video->PlayVideo();
    const std::vector<uint8_t> playing = objtest::SaveBytes(*video);
    Counted<CGLevelObject> back = Load(playing);
    ASSERT_TRUE(back);
    auto* read = static_cast<CGVideoLevelObject*>(back.get());
    EXPECT_TRUE(read->IsVideoOpen());
    EXPECT_FALSE(read->IsVideoPaused()) << "saved while playing";
    EXPECT_EQ(read->m_vPos, video->m_vPos);
    EXPECT_EQ(read->m_rcFrameRGB[3], 48);
    EXPECT_EQ(objtest::SaveBytes(*read), playing);
    read->CleanUp();

    // Version 1: the same fields without the paused byte.
    std::vector<uint8_t> old = playing;
    const uint8_t head[] = {2, 0, 0, 0, 6, 0, 0, 0, 'v', 0, 'i', 0, 'd', 0, 'e', 0, 'o', 0, '_', 0};
    auto at = std::search(old.begin(), old.end(), std::begin(head), std::end(head));
    ASSERT_NE(at, old.end());
    *at = 1;
    old.pop_back();
    Counted<CGLevelObject> first = Load(old);
    ASSERT_TRUE(first);
    EXPECT_TRUE(static_cast<CGVideoLevelObject*>(first.get())->IsVideoOpen());
    EXPECT_TRUE(static_cast<CGVideoLevelObject*>(first.get())->IsVideoPaused());
    first->CleanUp();

    testing_support::ExpectEveryTruncationFails(playing, [&](CGFile& file) {
        Counted<CGLevelObject> cut(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, true));
        if (cut) cut->CleanUp();
        return static_cast<bool>(cut);
    });
}

// A 640 x 960 picture whose alpha lies in its lower half: texels of the
// colour block take their alpha from the first byte 480 rows below.
TEST_F(VideoObject, AlphaBelowIsMergedAndARectThatDoesNotFitIsRefused) {
    kv3tools::TestClipSettings tall;
    tall.width = 640;
    tall.height = 960;
    tall.frames = 2;
    tall.content = kv3tools::ClipContent::kTextured;
    files.Write("tall.ogv", tall);
    object.reset(new CGVideoLevelObject());
    object->SetResourceContext(renderer.get(), nullptr);
    object->m_strVideoFile.Assign(u"tall.ogv");
    object->m_blSeparateAlpha = true;
    object->m_blBottomAlphaPlace = true;
    const int32_t block[] = {0, 0, 640, 480};
    std::copy(std::begin(block), std::end(block), object->m_rcFrameRGB);
    ASSERT_TRUE(object->OpenVideo(true));
    object->PlayVideo();
    ASSERT_TRUE(object->Update(1, 0.0f) == false);
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(object->PeekOutputTexture()->GetDesc(&desc));
    EXPECT_GE(desc.width, 640u);
    EXPECT_GE(desc.height, 480u);
    const CGVideo2Clip* clip = object->PeekClip();
    ASSERT_NE(clip->GetFrameBuffer(), nullptr);
    const plat::gfx::Texture& shown = *object->PeekOutputTexture()->GetD3DTexture();
    int32_t alphaDiffersFromColour = 0;
    for (const uint32_t y : {0u, 100u, 479u}) {
        for (const uint32_t x : {0u, 320u, 639u}) {
            const uint8_t* colour = clip->GetFrameBuffer() + (size_t{y} * clip->GetRowWidth() + x) * 3;
            const uint8_t* alpha = colour + size_t{480} * clip->GetRowWidth() * 3;
            const uint32_t expected =
                uint32_t{alpha[0]} << 24 | uint32_t{colour[2]} << 16 | uint32_t{colour[1]} << 8 | colour[0];
            EXPECT_EQ(Texel(shown, x, y), expected) << x << "," << y;
            alphaDiffersFromColour += alpha[0] != colour[0];
        }
    }
    EXPECT_GT(alphaDiffersFromColour, 0) << "the fixture tells the halves apart";

    // One row more and the alpha block leaves the frame: nothing uploaded,
    // one log line for the open.
    object->m_rcFrameRGB[3] = 481;
    ASSERT_TRUE(object->OpenVideo(true));
    object->PlayVideo();
    object->Update(2, 0.1f);
    object->Update(3, 0.1f);
    EXPECT_EQ(Texel(*object->PeekOutputTexture()->GetD3DTexture(), 10, 10), 0u);
    const std::string text = log.Text();
    const size_t first = text.find("does not fit");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("does not fit", first + 1), std::string::npos);
}

// The end variable: once for a clip that does not loop until a reset, once
// per loop for one that does.
TEST_F(VideoObject, TheEndVariableIsSetOnceOrOncePerLoop) {
    for (const bool looped : {false, true}) {
        SCOPED_TRACE(looped);
        EndWatch watch;
        auto& [frame, ended] = watch;
        CGVideoLevelObject* video = MakeWatched(watch, u"clip.ogv", looped);
        video->PlayVideo();
        int32_t frameId = 1;
        int32_t sets = 0;
        // 7.5 s of a 3 s clip.
        for (int i = 0; i < 15; ++i) {
            video->Update(frameId++, 0.5f);
            if (ended->GetValue()) ++sets;
            ended->SetValue(false);
        }
        EXPECT_EQ(sets, looped ? 2 : 1);
        if (!looped) {
            video->ResetVideo();
            EXPECT_FALSE(video->IsEndSignalled());
            for (int i = 0; i < 8; ++i) video->Update(frameId++, 0.5f);
            EXPECT_TRUE(ended->GetValue()) << "a reset lets it end again";
        }
        CGStringArray names;
        video->CollectEventNames(names);
        ASSERT_GT(names.GetCount(), 0);
        EXPECT_EQ(plat::Utf16ToUtf8(names.GetAt(names.GetCount() - 1)->GetText()), "clip1.OnVideoEnd");
        video->CleanUp();
        frame->CleanUp();
    }
}

// A clip that does not open (its file missing, or none named) cannot play
// to its end: asked to play, the object sets the end variable once at its
// next update shown, and until then saves as playing, so a load does not
// lose the end. A play taken back (paused or stopped) sets nothing.
TEST_F(VideoObject, AClipThatDoesNotOpenEndsWhenAskedToPlay) {
    struct Case {
        const char* what;
        int32_t command;
        bool hiddenFirst;
        int32_t withdraw;  // a command after the play, or 0
        bool ends;
    };
    const Case cases[] = {
        {"play", CGAnimationEvent::kCmdPlay, false, 0, true},
        {"reset and play", CGAnimationEvent::kCmdResetAndPlay, false, 0, true},
        {"play and show a hidden one", CGAnimationEvent::kCmdPlayAndSetVisible, true, 0, true},
        {"play while hidden", CGAnimationEvent::kCmdPlay, true, 0, false},
        {"play, then pause", CGAnimationEvent::kCmdPlay, false, CGAnimationEvent::kCmdPause, false},
        {"play, then stop and hide", CGAnimationEvent::kCmdPlay, false, CGAnimationEvent::kCmdStopAndSetInvisible,
         false},
        {"no play", CGAnimationEvent::kCmdReset, false, 0, false},
    };
    for (const char16_t* file : {u"missing.ogv", u""}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(plat::Utf16ToUtf8(file) + ": " + c.what);
            EndWatch watch;
            auto& [frame, ended] = watch;
            CGVideoLevelObject* video = MakeWatched(watch, file, false);
            ASSERT_TRUE(video->IsClipMissing());
            if (c.hiddenFirst) video->SetFlags(0, EGLevObjFlags_Visible);
            Counted<CGAnimationEvent> event(new CGAnimationEvent());
            event->m_nCmdID = c.command;
            video->ExecuteEvent(event.get());
            EXPECT_TRUE(event->IsProcessed());
            if (c.withdraw != 0) {
                event->m_nCmdID = c.withdraw;
                video->ExecuteEvent(event.get());
            }
            // Showing updates the object at once, which may end it there.
            const bool endedAtCommand = ended->GetValue();
            // Saved and read again: a play not yet ended is kept.
            CGMemFile saved(256, eventtest::kReadWrite);
            ASSERT_TRUE(video->Save(&saved));
            saved.Seek(0, FILE_BEGIN);
            Counted<CGLevelObject> loaded(CGLevelObject::CreateFromFile(&saved, renderer.get(), nullptr, true));
            auto* back = dynamic_cast<CGVideoLevelObject*>(loaded.get());
            ASSERT_NE(back, nullptr);
            back->SetFrame(frame.get());
            video->Update(1, 0.5f);
            EXPECT_EQ(ended->GetValue(), c.ends);
            ended->SetValue(false);
            video->Update(2, 0.5f);
            EXPECT_FALSE(ended->GetValue()) << "once";
            back->Update(1, 0.5f);
            EXPECT_EQ(ended->GetValue(), c.ends && !endedAtCommand) << "read again";
            ended->SetValue(false);
            back->Update(2, 0.5f);
            EXPECT_FALSE(ended->GetValue()) << "once, read again";
            back->CleanUp();
            video->CleanUp();
            frame->CleanUp();
        }
    }
}

// No playback speed stops a clip short of its end: one of 0 or below (a
// record may hold it) plays at the normal speed, a crawl plays the 3 s clip
// through within the longest delay.
TEST_F(VideoObject, EveryPlaybackSpeedReachesTheEnd) {
    struct Case {
        float speed;
        float endsAfter;  // seconds, within one update of 0.5 s
    };
    const Case cases[] = {{2.0f, 1.5f}, {0.0f, 3.0f}, {-1.0f, 3.0f}, {1e-30f, kWaitLongestDelay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EndWatch watch;
        auto& [frame, ended] = watch;
        CGVideoLevelObject* video = MakeWatched(watch, u"clip.ogv", false);
        video->m_fPlaybackSpeed = c.speed;
        video->ApplyPlaybackSettings();
        video->PlayVideo();
        float elapsed = 0.0f;
        for (int32_t id = 1; !ended->GetValue() && elapsed < 2.0f * kWaitLongestDelay; ++id) {
            video->Update(id, 0.5f);
            elapsed += 0.5f;
        }
        EXPECT_NEAR(elapsed, c.endsAfter, 0.5f);
        video->CleanUp();
        frame->CleanUp();
    }
}

TEST_F(VideoObject, PropertiesKeepTheReflectionRules) {
    // Scene objects caption an unknown name with the name itself.
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*Make(u"missing.ogv"), options);
    CGVideoLevelObject* video = Make(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    testing_support::ExpectEditParamsConformance(*video, options);
}

}  // namespace
}  // namespace KV3

namespace KV3 {
namespace {

// A device reset frees the textures on the default-pool notice only and
// makes them again on that notice, with a renderer, for a video that
// plays; a paused one waits for its next play.
TEST_F(VideoObject, DeviceResetFreesAndRemakesTheTexturesOfAPlayingVideo) {
    CGVideoLevelObject* video = Make(u"clip.ogv");
    video->PlayVideo();
    video->OnFreeResources(renderer.get(), nEDXRT_Managed);
    EXPECT_NE(video->PeekOutputTexture(), nullptr) << "managed textures are not the video's";
    video->OnFreeResources(renderer.get(), nEDXRT_Pure);
    EXPECT_EQ(video->PeekOutputTexture(), nullptr);
    EXPECT_EQ(video->PeekFrameTexture(), nullptr);
    EXPECT_FALSE(video->Render(renderer.get())) << "nothing to draw until the reset";
    const struct {
        CGERenderer* renderer;
        int32_t type;
        bool made;
    } notices[] = {{nullptr, nEDXRT_Pure, false}, {renderer.get(), nEDXRT_Managed, false},
                   {renderer.get(), nEDXRT_Pure, true}};
    for (const auto& notice : notices) {
        SCOPED_TRACE(notice.type);
        video->OnRecreateResources(notice.renderer, notice.type);
        EXPECT_EQ(video->PeekOutputTexture() != nullptr, notice.made);
    }
    video->Update(1, 0.2f);
    ASSERT_TRUE(renderer->BeginScene());
    EXPECT_TRUE(video->Render(renderer.get()));

    video->PauseVideo();
    video->OnFreeResources(renderer.get(), nEDXRT_Pure);
    video->OnRecreateResources(renderer.get(), nEDXRT_Pure);
    EXPECT_EQ(video->PeekOutputTexture(), nullptr) << "paused: no textures until it plays";
    video->PlayVideo();
    EXPECT_NE(video->PeekOutputTexture(), nullptr);
}

// The saved state holds the paused byte: with the second stream the clip
// opens again and plays unless it was saved paused; without it only the
// fields come back. A cut state fails.
TEST_F(VideoObject, LoadStateReopensThePlayStateWithTheSecondStream) {
    const struct {
        bool playing, second;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.playing ? "playing" : "paused") + (c.second ? ", two streams" : ", one stream"));
        CGVideoLevelObject* video = Make(u"clip.ogv", false);
        video->m_fPlaybackSpeed = 0.5f;
        video->m_vPos = {3.0f, 4.0f, 5.0f};
        if (c.playing) video->PlayVideo();
        CGMemFile state(256, eventtest::kReadWrite);
        CGMemFile second(256, eventtest::kReadWrite);
        ASSERT_TRUE(video->SaveState(&state, c.second ? &second : nullptr));
        const int64_t size = state.GetSize(false);
        state.Seek(0, FILE_BEGIN);
        second.Seek(0, FILE_BEGIN);
        Counted<CGLevelObject> read(
            CGLevelObject::CreateFromStateFile(&state, c.second ? &second : nullptr, renderer.get(), nullptr, true));
        auto* back = dynamic_cast<CGVideoLevelObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(state.Tell(), size);
        EXPECT_EQ(back->m_vPos, (CGVector3{3.0f, 4.0f, 5.0f}));
        EXPECT_FALSE(back->m_blLooped);
        EXPECT_EQ(back->IsVideoOpen(), c.second);
        EXPECT_EQ(back->IsVideoPaused(), !(c.playing && c.second));
        if (c.second) {
            EXPECT_FLOAT_EQ(back->PeekClip()->GetTimer()->GetSpeed(), 0.5f);
        }
        back->CleanUp();

        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        state.Seek(0, FILE_BEGIN);
        ASSERT_EQ(state.Read(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
        CGMemFile cut(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(cut, bytes, bytes.size() - 1);
        Counted<CGLevelObject> none(CGLevelObject::CreateFromStateFile(&cut, nullptr, renderer.get(), nullptr, true));
        EXPECT_FALSE(none);
    }
}

}  // namespace
}  // namespace KV3
