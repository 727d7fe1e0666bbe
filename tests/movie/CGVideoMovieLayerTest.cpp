// The video movie layer: opening a clip with its textures, the texture
// extent inside a larger output texture, control commands and times,
// decoding while hidden, the device reset, records and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "movie/CGVideoMovieLayer.h"
#include "movie/MovieKinds.h"
#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CVertexCT1.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/VideoClipTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::RecordBytes;

// Each test works on one layer at a time inside a shared movie and chunk. Open makes that layer
// and puts it in the chunk, and ExpectShownPixel compares what it uploaded with what its clip
// decoded. Both go through the layer member, so the helper checks the layer opened last.
class VideoLayer : public kv3test::RendererTest {
protected:
    // The base SetUp and Create come first because the movie takes the renderer. The layer kinds
    // are registered before a test asks CreateByKind or ReadFromStream for a layer.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(files.Ok());
        ASSERT_TRUE(Create());
        Movie_RegisterKinds();
        movie->SetRenderer(renderer.get());
        chunk.reset(new CGMovieChunk());
        chunk->SetMovie(movie.get());
        files.Write("clip.ogv");
    }
    // Teardown runs from the inside out: layer, chunk, movie, and only then the base class with
    // its renderer. Layer and chunk are detached before their references are dropped. The layer is
    // checked first because it stays empty until a test calls Open.
    void TearDown() override {
        if (layer) layer->Detach();
        layer.reset();
        chunk->Detach();
        chunk.reset();
        movie->Clear();
        movie.reset();
        RendererTest::TearDown();
    }

    // A layer in the chunk showing the named file.
    CGVideoMovieLayer* Open(const char16_t* file) {
        layer.reset(new CGVideoMovieLayer());
        layer->SetID(u"Video");
        layer->SetChunk(chunk.get());
        layer->m_strVideoFile.Assign(file);
        layer->OpenVideo();
        return layer.get();
    }

    // The drawn texture's texel against the clip's converted pixel (B, G, R)
    // at (x, y).
    void ExpectShownPixel(uint32_t x, uint32_t y) {
        const plat::gfx::Texture* shown = layer->PeekOutputTexture()->GetD3DTexture();
        const CGVideo2Clip* clip = layer->PeekClip();
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(clip->GetFrameBuffer(), nullptr);
        const uint8_t* pixel = clip->GetFrameBuffer() + (size_t{y} * clip->GetRowWidth() + x) * 3;
        uint32_t texel = 0;
        std::memcpy(&texel, shown->LevelBits(0) + (size_t{y} * shown->LevelWidth(0) + x) * 4, 4);
        EXPECT_EQ(texel, 0xFF000000u | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0]);
        // Without this check, a clip buffer and a texture that were both left at zero colour could
        // agree on a picture that was never decoded.
        EXPECT_NE(texel & 0x00FFFFFFu, 0u) << "a flat clip frame is never black";
    }

    // The type tag matters to cmdCtrlInput: an int is a command to run, a float is a time in
    // seconds to move to.
    static CEditParamValue Int(int32_t v) {
        CEditParamValue value;
        value.SetInt(v);
        return value;
    }
    static CEditParamValue Float(float v) {
        CEditParamValue value;
        value.SetFloat(v);
        return value;
    }

    kv3test::ClipFolder files;
    Counted<CGMovie> movie{new CGMovie()};
    Counted<CGMovieChunk> chunk;
    Counted<CGVideoMovieLayer> layer;
};

TEST_F(VideoLayer, OpensWithTexturesAndReportsTheClip) {
    // This layer comes from the factory and is checked for its class id only; it never joins the
    // chunk. The rest of the test uses the one from Open.
    Counted<CGMovieLayer> made(CGMovieLayer::CreateByKind(MovieLayer_Video));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassID(), 0x211);
    CGVideoMovieLayer* video = Open(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    ASSERT_NE(video->PeekFrameTexture(), nullptr);
    ASSERT_NE(video->PeekOutputTexture(), nullptr);
    EXPECT_EQ(video->PeekClip()->GetPixelFormat(), VPF_BGR);
    EXPECT_FALSE(video->IsVideoPaused()) << "the clip plays from the start";
    const struct {
        const char16_t* name;
        std::string expected;
    } rows[] = {{u"m_strVideoFile_size", "64 x 48"}, {u"m_nFramesCount", "30"}, {u"m_nFPS", "10"}};
    // The size comes back as text and the counts as integers, so the value's own tag decides how
    // it is turned into a string. The numbers agree with the duration below: 30 frames at 10 per
    // second last 3 seconds.
    for (const auto& row : rows) {
        CEditParamValue value;
        ASSERT_TRUE(video->GetProperty(row.name, value)) << row.expected;
        const std::string got = value.m_nType == nEPT_String ? plat::Utf16ToUtf8(value.m_strValue.GetText())
                                                             : std::to_string(value.m_nValue);
        EXPECT_EQ(got, row.expected);
    }
    CEditParamValue duration;
    ASSERT_TRUE(video->GetProperty(u"m_fDuration", duration));
    EXPECT_FLOAT_EQ(duration.m_fValue, 3.0f);
    EXPECT_EQ(video->GetEnumCount(u"cmdCtrlInput"), 6);
    // The sixth value is 6, so an entry's value is not its index in the list.
    EXPECT_EQ(video->GetEnumValues(u"cmdCtrlInput")[5], 6);
    EXPECT_TRUE(video->IsControllableParam(u"cmdCtrlInput"));
    EXPECT_TRUE(video->IsControllableParam(u"m_fAlpha"));

    // The first update decodes frame 0 and uploads it.
    video->Update(0.0f);
    ExpectShownPixel(30, 20);
    // Closing drops the output texture and sets the extent back to 0, so no texture coordinates of
    // the old clip remain.
    video->CloseVideo();
    EXPECT_FALSE(video->IsVideoOpen());
    EXPECT_EQ(video->PeekOutputTexture(), nullptr);
    EXPECT_EQ(video->GetExtentU(), 0.0f);
}

// The cache hands out a free larger texture: the extent is the part the
// frame covers.
TEST_F(VideoLayer, ExtentIsTheFramesPartOfALargerOutputTexture) {
    kv3tools::TestClipSettings wide;
    wide.width = 640;
    wide.height = 368;
    wide.frames = 2;
    files.Write("wide.ogv", wide);
    // Plants a larger texture in the renderer's cache. Releasing it makes it free to hand out, and
    // the pointer is not used after that.
    CGERTexture* big = renderer->CreateDynamicTexture(1024, 512, plat::gfx::Format::A8R8G8B8, plat::gfx::Pool::Default);
    ASSERT_NE(big, nullptr);
    big->Release();
    CGVideoMovieLayer* video = Open(u"wide.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(video->PeekOutputTexture()->GetDesc(&desc));
    // These two sizes prove that the layer got the planted texture. With one of the frame's own
    // size the extents below would test nothing.
    ASSERT_EQ(desc.width, 1024u);
    ASSERT_EQ(desc.height, 512u);
    // The frame's share of the texture: 640 / 1024 = 0.625 across and 368 / 512 = 0.71875 down.
    EXPECT_FLOAT_EQ(video->GetExtentU(), 0.625f);
    EXPECT_FLOAT_EQ(video->GetExtentV(), 0.71875f);
}

TEST_F(VideoLayer, ControlInputMovesTimeAndRunsCommands) {
    CGVideoMovieLayer* video = Open(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    CGVideo2Timer* timer = video->PeekClip()->GetTimer();
    ASSERT_NE(timer, nullptr);

    // Setting a time moves the clip's timer at once, but the picture follows only at the next
    // update. That update adds no time, so the frame is exactly 2.5 s * 10 = 25.
    ASSERT_TRUE(video->SetProperty(u"cmdCtrlInput", Float(2.5f)));
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.5f);
    video->Update(0.0f);
    EXPECT_EQ(video->PeekClip()->GetCurrentFrame(), 25);
    ExpectShownPixel(10, 10);

    // Reverse and forward are stored only.
    ASSERT_TRUE(video->SetProperty(u"cmdCtrlInput", Int(CGVideoMovieLayer::kCmdReverse)));
    CEditParamValue command;
    ASSERT_TRUE(video->GetProperty(u"cmdCtrlInput", command));
    EXPECT_EQ(command.m_nValue, 4);
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.5f);
    EXPECT_FALSE(timer->IsPaused());

    // Unlike reverse, these commands act on the clip at once, with no update in between: pause and
    // play switch the paused state, and reset takes the time back to 0.
    ASSERT_TRUE(video->SetProperty(u"cmdCtrlInput", Int(CGVideoMovieLayer::kCmdPause)));
    EXPECT_TRUE(video->IsVideoPaused());
    ASSERT_TRUE(video->SetProperty(u"cmdCtrlInput", Int(CGVideoMovieLayer::kCmdPlay)));
    EXPECT_FALSE(video->IsVideoPaused());
    ASSERT_TRUE(video->SetProperty(u"cmdCtrlInput", Int(CGVideoMovieLayer::kCmdReset)));
    EXPECT_FLOAT_EQ(video->PeekClip()->GetTimer()->GetTime(), 0.0f);
    EXPECT_FALSE(video->SetProperty(u"cmdCtrlInput", CEditParamValue{})) << "other tags are refused";

    // A closed video stores the command and answers false.
    video->CloseVideo();
    EXPECT_FALSE(video->SetProperty(u"cmdCtrlInput", Int(CGVideoMovieLayer::kCmdStop)));
    ASSERT_TRUE(video->GetProperty(u"cmdCtrlInput", command));
    EXPECT_EQ(command.m_nValue, CGVideoMovieLayer::kCmdStop);
    // A time needs the timer of an open clip, so it is refused as well.
    EXPECT_FALSE(video->SetProperty(u"cmdCtrlInput", Float(1.0f)));
}

TEST_F(VideoLayer, HiddenLayersDecodeButDrawNothing) {
    CGVideoMovieLayer* video = Open(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    ASSERT_TRUE(renderer->BeginScene());
    const CGRect target{0, 0, 640, 480, 0};
    const struct {
        int32_t visible;
        float alpha;
        bool draws;
    } cases[] = {{1, 1.0f, true}, {0, 1.0f, false}, {1, 0.001f, false}, {1, 0.5f, true}};
    float time = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        video->m_nVisible = c.visible;
        video->m_fAlpha = c.alpha;
        const size_t before = Draws().size();
        video->Update(0.4f);
        time += 0.4f;
        // Four steps of 0.4 s give frames 4, 8, 12 and 16, all inside the 3 s clip, so no loop
        // gets in the way. The small addend keeps a float sum just under a whole number from being
        // cut down to the frame before.
        EXPECT_EQ(video->PeekClip()->GetCurrentFrame(), static_cast<int32_t>(time * 10.0f + 1e-3f));
        // The texture is checked for hidden layers too: they keep uploading, so a layer shown
        // again has the current frame.
        ExpectShownPixel(5, 5);
        EXPECT_EQ(video->Render(renderer.get()), c.draws);
        EXPECT_EQ(video->RenderInRect(renderer.get(), target), c.draws);
        // Render and RenderInRect each add one draw when the layer shows, hence two or none.
        EXPECT_EQ(Draws().size(), before + (c.draws ? 2u : 0u));
    }
    // The drawn colour is the tint with its alpha scaled by the layer's
    // alpha, the texture coordinates reach the frame's extent.
    video->m_dwColor = 0xFF102030u;
    video->m_fAlpha = 0.5f;
    ASSERT_TRUE(video->Render(renderer.get()));
    const std::vector<uint8_t> vertices = Draws().back().vertices;
    ASSERT_GE(vertices.size(), 4 * sizeof(CVertexCT1));
    // The largest u over all the vertices is the right edge of the picture, whatever order the
    // quad's corners come in. The alpha is 255 * 0.5 = 127.5, and the tolerance accepts rounding
    // either way.
    float maxU = 0.0f;
    for (size_t at = 0; at + sizeof(CVertexCT1) <= vertices.size(); at += sizeof(CVertexCT1)) {
        CVertexCT1 vertex;
        std::memcpy(&vertex, vertices.data() + at, sizeof vertex);
        EXPECT_EQ(vertex.color & 0x00FFFFFFu, 0x102030u);
        EXPECT_NEAR(static_cast<double>(vertex.color >> 24), 127.5, 1.0);
        maxU = std::max(maxU, vertex.u);
    }
    EXPECT_FLOAT_EQ(maxU, video->GetExtentU());
}

// The picture's alpha is its own times the window's times its container's:
// a film fading with its window fades its video too.
TEST_F(VideoLayer, TheDrawnAlphaTakesTheWindowsAndTheContainersAlpha) {
    CGVideoMovieLayer* video = Open(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    ASSERT_TRUE(renderer->BeginScene());
    video->Update(0.1f);
    video->m_dwColor = 0xFF102030u;
    video->m_fAlpha = 0.5f;
    video->SetHostAlpha(0.5f);
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    box->SetHostAlpha(0.5f);  // inside the box the window's alpha comes through it, once
    struct Case {
        bool inBox;
        float boxAlpha;
        double drawnAlpha;
    };
    // At the top the alpha is 255 * 0.5 * 0.5 = 63.75. In the box it is 255 times the layer's 0.5,
    // the box's 0.5 and the window's 0.5, which is 31.875. Were the video's own host alpha counted
    // as well, it would be about 15.9, well outside the tolerance. The box case comes last because
    // the video stays a child from then on.
    for (const Case& c : {Case{false, 1.0f, 63.75}, Case{true, 0.5f, 31.875}}) {
        SCOPED_TRACE(c.inBox ? "in a container" : "at the top");
        if (c.inBox) {
            ASSERT_TRUE(box->AddChild(video));
        }
        box->m_fAlpha = c.boxAlpha;
        ASSERT_TRUE(video->Render(renderer.get()));
        CVertexCT1 vertex;
        ASSERT_GE(Draws().back().vertices.size(), sizeof vertex);
        std::memcpy(&vertex, Draws().back().vertices.data(), sizeof vertex);
        EXPECT_NEAR(static_cast<double>(vertex.color >> 24), c.drawnAlpha, 1.0);
        EXPECT_EQ(vertex.color & 0x00FFFFFFu, 0x102030u);
    }
    // The box goes away at the end of the test body, before TearDown detaches the layer, so the
    // video is taken out of it first.
    EXPECT_TRUE(box->RemoveChild(video));
}

TEST_F(VideoLayer, AfterAResetTheOutputIsBlackUntilTheNextFrame) {
    CGVideoMovieLayer* video = Open(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    video->Update(0.0f);
    // Type 16 must leave the texture alone; type 17 drops it, and the same type makes it again
    // below.
    video->OnReleaseResources(renderer.get(), 16);
    ASSERT_NE(video->PeekOutputTexture(), nullptr) << "managed resources are not the layer's";
    video->OnReleaseResources(renderer.get(), 17);
    EXPECT_EQ(video->PeekOutputTexture(), nullptr);
    video->Update(0.2f);  // nothing to upload into
    video->OnCreateResources(renderer.get(), 17);
    ASSERT_NE(video->PeekOutputTexture(), nullptr);
    const plat::gfx::Texture& shown = *video->PeekOutputTexture()->GetD3DTexture();
    // Every byte of the new texture is looked at, alpha included. ASSERT ends the test at the
    // first wrong byte instead of reporting thousands.
    for (uint32_t i = 0; i < shown.LevelWidth(0) * shown.LevelHeight(0) * 4; ++i) {
        ASSERT_EQ(shown.LevelBits(0)[i], 0) << i;
    }
    // 0.2 s is two frames at 10 per second, so a new frame is due and fills the texture again.
    video->Update(0.2f);
    ExpectShownPixel(3, 3);
}

TEST_F(VideoLayer, RecordsRoundTripReopenAndFailWhenCut) {
    CGVideoMovieLayer* video = Open(u"clip.ogv");
    video->m_vPos = CGVector3{1, 2, 3};
    video->m_vScale = CGVector3{2, 2, 1};
    video->m_fAngleZ = 0.5f;
    video->m_fAlpha = 0.75f;
    video->m_rcOutput = CGRect{-10, -20, 30, 40, 0.5f};
    CGERenderer* r = renderer.get();
    // Reads a record and writes it out again, answering false if either step fails. The layer has
    // no chunk here, but it is given the renderer, so its clip can open. It is detached before its
    // reference goes.
    auto reload = [&](CGFile& in, CGFile& out) {
        Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&in, nullptr, r, nullptr));
        if (!read) return false;
        auto* back = dynamic_cast<CGVideoMovieLayer*>(read.get());
        EXPECT_TRUE(back && back->IsVideoOpen()) << "reading opens the video";
        const bool written = read->Write(&out);
        read->Detach();
        return written;
    };
    ExpectRecordRoundTrip([&](CGFile& file) { return video->Write(&file); }, reload);
    // A record cut short must give no layer at all, not a partly filled one. The detach matters
    // only when a cut record is wrongly accepted.
    ExpectEveryTruncationFails(RecordBytes([&](CGFile& file) { return video->Write(&file); }), [&](CGFile& file) {
        Counted<CGMovieLayer> read(CGMovieLayer::ReadFromStream(&file, nullptr, r, nullptr));
        if (read) read->Detach();
        return static_cast<bool>(read);
    });

    // A clone opens its own clip.
    Counted<CGVideoMovieLayer> copy(static_cast<CGVideoMovieLayer*>(video->Clone()));
    EXPECT_EQ(plat::Utf16ToUtf8(copy->m_strID.GetText()), "Video_clone");
    EXPECT_EQ(copy->m_rcOutput, video->m_rcOutput);
    EXPECT_TRUE(copy->IsVideoOpen());
    EXPECT_NE(copy->PeekClip(), video->PeekClip());
    copy->Detach();

    // Hits: the output rect through the layer's matrix, edges included.
    video->m_fAngleZ = 0.0f;
    video->m_vScale = CGVector3{1, 1, 1};
    float depth = 0.0f;
    // With no turn and a scale of 1 only the position (1, 2, 3) counts: the rect from (-10, -20)
    // to (30, 40) lands on (-9, -18) to (31, 42). The tests hit both corners exactly and then miss
    // by half a unit. The depth is the position's z.
    EXPECT_TRUE(video->HitTest(-9.0f, -18.0f, &depth));
    EXPECT_FLOAT_EQ(depth, 3.0f);
    EXPECT_TRUE(video->HitTest(31.0f, 42.0f, &depth));
    EXPECT_FALSE(video->HitTest(31.5f, 42.0f, &depth));
}

// A layer without a picture draws nothing at all, not an empty quad in its
// tint: a missing, escaping or broken file, a video closed, and an open one
// whose output texture was released with its chunk.
TEST_F(VideoLayer, MissingAndEscapingFilesLeaveNoTexturesAndDrawNothing) {
    // This file exists but holds no clip, so opening it fails at its content rather than at
    // finding it.
    files.folder.WriteBytes("tiny.ogv", std::vector<uint8_t>(100, 0x4F));
    ASSERT_TRUE(renderer->BeginScene());
    const CGRect target{0, 0, 640, 480, 0};
    // Update must cope with a layer that has no clip or no texture. The draw count is compared as
    // well as the results, since a false answer alone would not prove that nothing was drawn.
    const auto expectNothingDrawn = [&](CGVideoMovieLayer* video) {
        const size_t before = Draws().size();
        video->Update(0.5f);
        EXPECT_FALSE(video->Render(renderer.get()));
        EXPECT_FALSE(video->RenderInRect(renderer.get(), target));
        EXPECT_EQ(Draws().size(), before);
    };
    for (const char16_t* name : {u"missing.ogv", u"../clip.ogv", u"tiny.ogv"}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(name));
        CGVideoMovieLayer* video = Open(name);
        EXPECT_EQ(video->PeekOutputTexture(), nullptr);
        expectNothingDrawn(video);
    }
    {
        SCOPED_TRACE("released with its chunk, then closed");
        CGVideoMovieLayer* video = Open(u"clip.ogv");
        // No update has run yet: an output texture is enough for the layer to draw, even before
        // the first frame is uploaded.
        ASSERT_TRUE(video->Render(renderer.get())) << "the open video draws";
        video->OnReleaseResources(renderer.get(), 17);
        // Here the clip is still open and only the texture is gone, which must stop the drawing
        // just as a missing clip does.
        expectNothingDrawn(video);
        video->OnCreateResources(renderer.get(), 17);
        ASSERT_TRUE(video->Render(renderer.get())) << "its texture made again, it draws again";
        video->CloseVideo();
        expectNothingDrawn(video);
    }
    // With no file named, loading answers false with or without a renderer and leaves no clip
    // behind.
    CGVideoMovieLayer* video = Open(u"");
    EXPECT_FALSE(video->LoadResources(renderer.get()));
    EXPECT_FALSE(video->LoadResources(nullptr));
    EXPECT_EQ(video->PeekClip(), nullptr);
}

// Every property row keeps the reflection rules, closed and open.
TEST_F(VideoLayer, PropertiesKeepTheReflectionRules) {
    // The missing file comes first so that the rows which report on the clip are also read and set
    // without one. The second Open replaces this layer, so the pointer is assigned anew.
    CGVideoMovieLayer* video = Open(u"missing.ogv");
    testing_support::ExpectEditParamsConformance(*video);
    video = Open(u"clip.ogv");
    ASSERT_TRUE(video->IsVideoOpen());
    testing_support::ExpectEditParamsConformance(*video);
}

}  // namespace
}  // namespace KV3
