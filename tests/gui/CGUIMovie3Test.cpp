// The movie control: loading and playing at once, the end message once per
// play or pass, hiding stopping the timeline, letterboxing on alignment,
// chunk steps, hits, the window-file record and properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/SearchFolders.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIMovie3.h"
#include "gui/CGUIWnd3.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGContainerMovieLayer.h"
#include "movie/CGSimpleMovieLayer.h"
#include "movie/CGTextMovieLayer.h"
#include "render/CGERenderer.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using guitest::CRecordingHandler;
using kv3test::Counted;
using kv3test::CountedTree;
using testing_support::ExpectEveryTruncationFails;
using testing_support::RecordBytes;

// The bytes of a movie of chunks running the given seconds (one interval
// controller each), the last one with a marker at 0.1 s.
std::vector<uint8_t> MovieBytes(std::initializer_list<float> durations) {
    Counted<CGMovie> movie(new CGMovie());
    // Each duration becomes a chunk whose only content is its controller, so the controller's
    // action time decides how long the chunk runs.
    for (float duration : durations) {
        Counted<CGMovieChunk> chunk(new CGMovieChunk());
        Counted<CGMovieIntervalFloatParamController> interval(new CGMovieIntervalFloatParamController());
        interval->SetActionTime(duration);
        chunk->AddController(interval.get());
        movie->AddChunk(chunk.get());
    }
    // Only the last chunk gets a marker, which the stepping test relies on. At least one duration
    // is needed, or the index would be -1.
    movie->PeekChunk(movie->GetChunkCount() - 1)->AddMarker(0.1f);
    // Saved before the movie is cleared, while its chunks are still in place.
    std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return movie->Save(&file); });
    movie->Clear();
    return bytes;
}

// The bytes of a one-chunk movie of a caption: a text layer at the top.
std::vector<uint8_t> CaptionMovieBytes() {
    Counted<CGMovie> movie(new CGMovie());
    Counted<CGMovieChunk> chunk(new CGMovieChunk());
    Counted<CGTextMovieLayer> text(new CGTextMovieLayer());
    chunk->AddChild(text.get());
    movie->AddChunk(chunk.get());
    std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return movie->Save(&file); });
    movie->Clear();
    return bytes;
}

// The bytes of a one-chunk movie of pictures: a simple layer at the top and
// a container at the top holding another.
std::vector<uint8_t> PictureMovieBytes() {
    Counted<CGMovie> movie(new CGMovie());
    Counted<CGMovieChunk> chunk(new CGMovieChunk());
    Counted<CGSimpleMovieLayer> picture(new CGSimpleMovieLayer());
    Counted<CGContainerMovieLayer> box(new CGContainerMovieLayer());
    Counted<CGSimpleMovieLayer> inner(new CGSimpleMovieLayer());
    // The order matters to the test that reads this movie: it finds the picture as layer 0, the
    // container as layer 1 and the inner picture as the container's child 0.
    chunk->AddChild(picture.get());
    chunk->AddChild(box.get());
    box->AddChild(inner.get());
    movie->AddChunk(chunk.get());
    std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return movie->Save(&file); });
    movie->Clear();
    return bytes;
}

class GuiMovie : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The renderer has to exist before the manager is given it below.
        ASSERT_NE(Create(), nullptr);
        // Remembered before the folder is changed, so that TearDown can put it back for the tests
        // that follow.
        previous = Dir_GetCurrent();
        folder.WriteBytes("clip.vs", MovieBytes({0.5f}));
        // In this movie chunk 0 has no marker and chunk 1 has one at 0.1 s.
        folder.WriteBytes("two.vs", MovieBytes({0.5f, 0.5f}));
        // The data folder, as the renderer's callback makes it current.
        ASSERT_TRUE(Dir_SetCurrent(folder.Path16().c_str(), true));
        manager->Init(nullptr, renderer.get(), folder.Path16().c_str());
        window = new CGUIWnd3();
        window->SetID(u"wnd");
        ASSERT_TRUE(manager->AddWindow(window));
        // Drops the reference from new. From here the manager keeps the window alive, and the
        // plain pointers to it and to the control hold until CleanUp.
        window->Release();
        control = guitest::Adopt(window, new CGUIMovie3());
        control->SetID(u"movie_2");
        control->SetArea(CGRect{0, 0, 200, 100, 0});
        // The recorder sits on the window, not the control, so it sees what the control posts
        // upward.
        seen.Attach(window);
    }
    void TearDown() override {
        // The recorder comes off while the window still exists, and the manager is cleaned up
        // before the base class takes down the renderer it was given.
        seen.Detach();
        manager->CleanUp();
        Dir_SetCurrent(previous.c_str(), true);
        RendererTest::TearDown();
    }

    // Counts over the whole test, since the recorder is not emptied between plays. The expected
    // numbers are therefore running totals.
    int EndsSeen() const {
        int ends = 0;
        for (const guitest::SSeen& message : seen.seen) {
            if (message.msgID == GUIMsg_MovieCtrlPlayEnd) {
                EXPECT_EQ(message.ctrlID, u"movie_2") << "the control's own ID as the path";
                ++ends;
            }
        }
        return ends;
    }
    // Updates the control `frames` times by dt.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) control->Update(dt);
    }

    kv3test::TempFolder folder;
    std::u16string previous;
    Counted<CGUIManager3> manager{new CGUIManager3()};
    CGUIWnd3* window = nullptr;
    CGUIMovie3* control = nullptr;
    CRecordingHandler seen;
};

TEST_F(GuiMovie, ANewControlIsAnEmptyVisibleMovieKind) {
    CountedTree<CGUIControl3> made(CGUIControl3::CreateByKind(GUIKind_Movie));
    auto* movie = dynamic_cast<CGUIMovie3*>(made.get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetClassID(), 0x705);
    EXPECT_EQ(guitest::Text(movie->GetID()), u"movie_");
    EXPECT_TRUE(movie->GetGUIFlags() & GUICtrl_WantTU);
    EXPECT_TRUE(movie->GetGUIFlags() & GUICtrl_Visible);
    // The aspect of a 1366 by 768 screen, about 1.78. Records of version 1 fall back to the same
    // value.
    EXPECT_FLOAT_EQ(movie->m_fAspect, 1366.0f / 768.0f);
    // Empty: never hit, nothing to step, drawing needs only a renderer.
    movie->SetArea(CGRect{0, 0, 100, 100, 0});
    // The point lies inside the area, so it is the missing movie that makes this a miss.
    EXPECT_FALSE(movie->HitTest(5, 5, nullptr, false));
    EXPECT_FALSE(movie->AdvanceChunk());
    EXPECT_FALSE(movie->Skip());
    EXPECT_TRUE(movie->Render(renderer.get()));
    EXPECT_FALSE(movie->Render(nullptr));
    EXPECT_FALSE(movie->LoadMovie(u"clip.vs", nullptr, 0)) << "no manager above it";
}

TEST_F(GuiMovie, ALoadedMoviePlaysAtOnceAndPostsItsEndOncePerPlay) {
    ASSERT_TRUE(control->LoadMovie(u"clip.vs", nullptr, 0));
    ASSERT_NE(control->PeekMovie(), nullptr);
    EXPECT_TRUE(control->PeekMovie()->IsPlaying());
    // Thirty frames of 0.1 s make 3 s, far beyond the clip's half second, so an end posted on each
    // later frame would show up in the count.
    Run(30);
    EXPECT_EQ(EndsSeen(), 1) << "however many frames follow";
    EXPECT_TRUE(control->IsEndPosted());

    // A new load starts a new play.
    ASSERT_TRUE(control->LoadMovie(u"clip.vs", nullptr, 0));
    EXPECT_FALSE(control->IsEndPosted());
    Run(30);
    EXPECT_EQ(EndsSeen(), 2);

    // Looping posts once per pass.
    control->m_dwMovieFlags = CGUIMovie3::kLoop;
    ASSERT_TRUE(control->LoadMovie(u"clip.vs", nullptr, 0));
    Run(30);
    // A pass takes about seven frames, two to warm up and five of 0.1 s, so thirty frames hold
    // about four passes. Asking for three on top of the two ends already seen leaves room for
    // rounding.
    EXPECT_GE(EndsSeen(), 2 + 3) << "a pass is two warm-up frames and half a second";
    // In a loop the mark is cleared for the next pass. If it stayed set, only the first pass would
    // post its end.
    EXPECT_FALSE(control->IsEndPosted());
    EXPECT_TRUE(control->PeekMovie()->IsPlaying());

    // Takes up what the failed loads write to the log.
    LogCapture log;
    EXPECT_FALSE(control->LoadMovie(u"missing.vs", nullptr, 0));
    // The looping movie was still playing, and a load that fails does not leave it in place.
    EXPECT_EQ(control->PeekMovie(), nullptr) << "the old movie is gone";
    EXPECT_FALSE(control->LoadMovie(nullptr, nullptr, 0));
}

// A window that fades out over the screen behind it (a film ending over the
// main menu) takes its movie's caption along, as it does its buttons.
TEST_F(GuiMovie, ACaptionFadesWithItsWindow) {
    folder.WriteBytes("caption.vs", CaptionMovieBytes());
    ASSERT_TRUE(control->LoadMovie(u"caption.vs", nullptr, 0));
    CGMovieChunk* chunk = control->PeekMovie()->PeekChunk(0);
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->GetChildCount(), 1);
    CGMovieLayer* caption = chunk->PeekLayer(0);
    for (const float fade : {1.0f, 0.5f, 0.0f}) {
        // Only the window's factor changes, and no Update runs in between, so Render alone must
        // carry the fade down to the layer.
        window->m_fFadeFactor = fade;
        ASSERT_TRUE(control->Render(renderer.get()));
        // The layer's own alpha is left at its default, so its effective alpha equals the window's
        // factor exactly.
        EXPECT_FLOAT_EQ(caption->GetEffectiveAlpha(), fade);
    }
}

// The film's pictures fade with the window as its words do, at the top and
// inside a container alike.
TEST_F(GuiMovie, APictureFadesWithItsWindow) {
    folder.WriteBytes("pictures.vs", PictureMovieBytes());
    ASSERT_TRUE(control->LoadMovie(u"pictures.vs", nullptr, 0));
    CGMovieChunk* chunk = control->PeekMovie()->PeekChunk(0);
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->GetChildCount(), 2);
    CGMovieLayer* picture = chunk->PeekLayer(0);
    // GetChild returns a counted reference, which must be given back. The pointers from PeekLayer
    // are only borrowed from the chunk.
    Counted<CGMovieLayer> inner(chunk->PeekLayer(1)->GetChild(0));
    ASSERT_NE(inner.get(), nullptr);
    for (const float fade : {1.0f, 0.5f, 0.0f}) {
        window->m_fFadeFactor = fade;
        ASSERT_TRUE(control->Render(renderer.get()));
        EXPECT_FLOAT_EQ(picture->GetEffectiveAlpha(), fade);
        // The fade must be applied once on the way down. If both the container and its child took
        // it from the window, a factor of 0.5 would arrive here as 0.25.
        EXPECT_FLOAT_EQ(inner->GetEffectiveAlpha(), fade);
    }
}

TEST_F(GuiMovie, HidingStopsTheTimelineAndShowingContinuesIt) {
    ASSERT_TRUE(control->LoadMovie(u"clip.vs", nullptr, 0));
    Run(6);  // past the movie's and the chunk's warm-up frames
    CGMovieChunk* chunk = control->PeekMovie()->PeekChunk(0);
    const float time = chunk->GetTime();
    EXPECT_GT(time, 0.0f);
    // The first argument holds the flags to set and the second those to clear, so this hides the
    // window and the call further down shows it again.
    window->ModifyGUIFlags(0, GUICtrl_Visible);
    // Three seconds would carry the half-second clip past its end, so a timeline that still ran
    // would change the time and post an end.
    Run(30);
    EXPECT_EQ(chunk->GetTime(), time) << "a hidden parent hides the control";
    EXPECT_EQ(EndsSeen(), 0);
    window->ModifyGUIFlags(GUICtrl_Visible, 0);
    control->Update(0.1f);
    // Exactly one step further: the hidden frames are not made up for, and no new warm-up is
    // needed.
    EXPECT_FLOAT_EQ(chunk->GetTime(), time + 0.1f);
}

TEST_F(GuiMovie, StepsThroughChunksAndMarkers) {
    ASSERT_TRUE(control->LoadMovie(u"two.vs", nullptr, 0));
    // Works straight after loading, without a single Update.
    EXPECT_TRUE(control->AdvanceChunk());
    EXPECT_EQ(control->PeekMovie()->GetCurrentChunkIndex(), 1);
    EXPECT_EQ(EndsSeen(), 0);
    // Puts the time beyond the marker at 0.1 s, so that Skip has neither a marker nor a chunk left
    // to go to.
    control->PeekMovie()->PeekChunk(1)->SetTime(0.2f);
    EXPECT_FALSE(control->Skip()) << "past the last marker of the last chunk";
    // There is no further chunk, yet the answer is true: the step ends the movie and posts its end
    // message. A second step still answers true but posts nothing more.
    EXPECT_TRUE(control->AdvanceChunk()) << "in the last chunk";
    EXPECT_EQ(EndsSeen(), 1);
    EXPECT_TRUE(control->AdvanceChunk());
    EXPECT_EQ(EndsSeen(), 1) << "once per play";
    // Takes effect without a new load, as the flag is looked at when the step is made.
    control->m_dwMovieFlags = CGUIMovie3::kLoop;
    EXPECT_TRUE(control->AdvanceChunk());
    EXPECT_EQ(control->PeekMovie()->GetCurrentChunkIndex(), 0) << "a looped movie starts again";
    EXPECT_TRUE(control->Skip()) << "chunk 0 has no marker: on to the next chunk";
    EXPECT_EQ(control->PeekMovie()->GetCurrentChunkIndex(), 1);
    control->SetDefaultMovieSize();
    EXPECT_EQ(control->PeekMovie()->m_ivViewportHeight, 768);
}

TEST_F(GuiMovie, KeepAspectLetterboxesTheAlignedArea) {
    struct Case {
        const char* what;
        int32_t alignType;
        uint32_t flags;
        CGRect area;
        CGRect play;
    };
    // The play area keeps the full width and takes its height from the aspect: 1366 / (1366 / 768)
    // = 768, centred on the area. For a height of 1000 the spare 232 is split into 116 above and
    // below, giving 116 to 884. For a height of 600 the spare is -168, so the play area reaches 84
    // beyond each edge, from -84 to 684; the sides are not drawn in.
    const Case cases[] = {
        {"taller than the aspect", GUIAlignType_Screen, CGUIMovie3::kKeepAspect, {0, 0, 1366, 1000, 0},
         {0, 116, 1366, 884, 0}},
        {"wider than the aspect", GUIAlignType_Screen, CGUIMovie3::kKeepAspect, {0, 0, 1366, 600, 0},
         {0, -84, 1366, 684, 0}},
        {"without the flag", GUIAlignType_Screen, 0, {0, 0, 1366, 1000, 0}, {0, 0, 1366, 1000, 0}},
        {"not aligned", GUIAlignType_None, CGUIMovie3::kKeepAspect, {0, 0, 1366, 1000, 0}, {0, 0, 1366, 1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control->m_nAligmentType = c.alignType;
        control->m_dwMovieFlags = c.flags;
        control->SetArea(c.area);
        // Realign answers false for a control without alignment, and its play area then stays
        // equal to its area even with the flag set.
        EXPECT_EQ(control->Realign(), c.alignType != GUIAlignType_None);
        const CGRect& play = control->GetPlayRect();
        // Top and bottom come out of a division and need a tolerance. Left and right are carried
        // over unchanged and are compared exactly.
        EXPECT_NEAR(play.top, c.play.top, 0.01f);
        EXPECT_NEAR(play.bottom, c.play.bottom, 0.01f);
        EXPECT_EQ(play.left, c.play.left);
        EXPECT_EQ(play.right, c.play.right);
    }
}

TEST_F(GuiMovie, HitsTheAreaOnlyWithAMovie) {
    // The area of 200 by 100 moves with the position and so covers 10 to 210 across and 20 to 120
    // down.
    control->m_vPos = CGVector3{10, 20, 3};
    EXPECT_FALSE(control->HitTest(50, 50, nullptr, false));
    ASSERT_TRUE(control->LoadMovie(u"clip.vs", nullptr, 0));
    struct Case {
        float x, y;
        bool hit;
    };
    // Points on the edges count as hits: the corners (10, 20) and (210, 120) are inside, while one
    // unit past the right edge or above the top is a miss.
    for (const Case& c : {Case{10, 20, true}, Case{210, 120, true}, Case{211, 50, false}, Case{50, 19, false}}) {
        float depth = -1.0f;
        EXPECT_EQ(control->HitTest(c.x, c.y, &depth, false), c.hit) << c.x << ", " << c.y;
        if (c.hit) {
            // The depth handed back is the z of the control's position. It is checked only for
            // hits.
            EXPECT_EQ(depth, 3.0f);
        }
    }
    control->ModifyGUIFlags(0, GUICtrl_Visible);
    // The movie is still loaded and the point lies inside, so the hidden flag alone makes this a
    // miss.
    EXPECT_FALSE(control->HitTest(50, 50, nullptr, true));
    CGRect rect;
    // The rectangle is to be had from a hidden control too, with the position added: left 0 + 10,
    // bottom 100 + 20.
    ASSERT_TRUE(control->GetRect(rect, false));
    EXPECT_EQ(rect.left, 10.0f);
    EXPECT_EQ(rect.bottom, 120.0f);
    EXPECT_TRUE(control->Render(renderer.get()));
    // Whatever Render pushes on the world stack it must also take off, or later drawing would
    // start from a shifted matrix.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
}

TEST_F(GuiMovie, TheRecordLoadsItsMovieAndOldVersionsKeepTheAspect) {
    // The name is set directly and nothing is loaded, so the control that is written has no movie.
    // The one read back must load it by name.
    control->m_strFilename.Assign(u"clip.vs");
    control->m_dwMovieFlags = CGUIMovie3::kLoop;
    control->m_fAspect = 1.25f;
    const std::vector<uint8_t> bytes = guitest::RecordOf(control);
    ASSERT_FALSE(bytes.empty());
    // The window is passed as the parent because loading needs a manager above the control;
    // without one, LoadMovie fails.
    CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes, window));
    auto* movie = dynamic_cast<CGUIMovie3*>(read.get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->m_fAspect, 1.25f);
    EXPECT_EQ(movie->m_dwMovieFlags, CGUIMovie3::kLoop);
    EXPECT_EQ(movie->GetPlayRect(), (CGRect{0, 0, 200, 100, 0}));
    ASSERT_NE(movie->PeekMovie(), nullptr) << "read from the window file, it plays at once";
    EXPECT_TRUE(movie->PeekMovie()->IsPlaying());
    // Writing the read control again gives the same bytes, so loading the movie on the way changed
    // nothing that is stored.
    EXPECT_EQ(guitest::RecordOf(movie), bytes);

    // A movie that does not load leaves an empty control.
    control->m_strFilename.Assign(u"missing.vs");
    {
        LogCapture log;
        CountedTree<CGUIControl3> empty(guitest::ReadRecord(guitest::RecordOf(control), window));
        // The record itself is sound, so the control is still made. Only its movie is missing.
        ASSERT_NE(empty.get(), nullptr);
        EXPECT_EQ(static_cast<CGUIMovie3*>(empty.get())->PeekMovie(), nullptr);
    }
    // Version 1 has no aspect: the record less its last float, version
    // word set to 1.
    std::vector<uint8_t> old = guitest::RecordOf(control);
    old.resize(old.size() - 4);
    // Counts back from the shortened end: 4 bytes, 20 bytes, the name, then the version word. The
    // name takes 4 bytes plus two for each of the ten characters of "missing.vs", or 24, so the
    // version word starts 52 bytes from the end. The sum holds only for a name of this length.
    const size_t ownVersionAt = old.size() - 4 - 20 - (4 + 2 * 10) - 4;
    // Guards the offset: if the record's layout changes, the test stops here instead of
    // overwriting some other field.
    ASSERT_EQ(old[ownVersionAt], CGUIMovie3::kOwnVersion);
    old[ownVersionAt] = 1;
    {
        LogCapture log;
        CountedTree<CGUIControl3> older(guitest::ReadRecord(old, window));
        ASSERT_NE(older.get(), nullptr);
        // The control was written with an aspect of 1.25, so the default here cannot have come
        // from the record.
        EXPECT_FLOAT_EQ(static_cast<CGUIMovie3*>(older.get())->m_fAspect, 1366.0f / 768.0f);
    }
    LogCapture log;
    // Here the version word is left as it was, so a record that lacks only its aspect is refused
    // too, unlike the one marked version 1 above.
    ExpectEveryTruncationFails(bytes, [&](CGFile& file) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&file, window, nullptr, nullptr));
        return cut.get() != nullptr;
    });
}

TEST_F(GuiMovie, PropertiesAndCopiesKeepTheRules) {
    testing_support::ExpectEditParamsConformance(*control);
    EXPECT_EQ(control->GetFlagCount(u"m_dwMovieFlags"), 2);
    CEditParamValue value;
    value.SetRect(CGRect{1, 2, 3, 4, 0});
    ASSERT_TRUE(control->SetProperty(u"m_rcArea", value));
    // Setting the area through the property moves the play area along, without a call to Realign.
    EXPECT_EQ(control->GetPlayRect(), (CGRect{1, 2, 3, 4, 0}));
    value.SetString(u"other.vs");
    ASSERT_TRUE(control->SetProperty(u"m_strFilename", value));
    EXPECT_EQ(control->PeekMovie(), nullptr) << "setting the name loads nothing";
    value.SetInt(3);
    ASSERT_TRUE(control->SetProperty(u"m_dwMovieFlags", value));
    EXPECT_EQ(control->m_dwMovieFlags, 3u);
    // The value still holds an integer, and unlike the proxy's text property this one answers
    // false to the wrong type.
    EXPECT_FALSE(control->SetProperty(u"m_fAspect", value)) << "the aspect takes a float";

    ASSERT_TRUE(control->LoadMovie(u"clip.vs", nullptr, 0));
    CountedTree<CGUIMovie3> copy(control->Clone());
    EXPECT_EQ(copy->PeekMovie(), control->PeekMovie()) << "the movie is shared";
    EXPECT_EQ(copy->m_dwMovieFlags, 3u);
    copy.reset();
    // Releasing the copy must only drop its share. If it emptied the movie, the original control
    // would be left without chunks.
    EXPECT_NE(control->PeekMovie()->PeekChunk(0), nullptr);
}

}  // namespace
}  // namespace KV3
