// The movie player: its file (plain, scrambled, disguised), chunk changes
// and update codes, markers and steps, the soundtrack and its closing fade,
// the camera and viewport while drawing, fonts and strings, and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "audio/CGBassSound.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "foundation/SearchFolders.h"
#include "movie/CGMovie.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "movie/CGMovieViewport.h"
#include "movie/CGMovieViewportController.h"
#include "movie/CGSndMovieLayer.h"
#include "movie/MovieSound.h"
#include "render/CVertexCT1.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::CFakeGuiServices;
using kv3test::Counted;
using kv3test::CTestLayer;
using testing_support::ExpectEveryTruncationFails;
using testing_support::kRecordKitAccess;
using testing_support::RecordBytes;

// A movie that clears itself before its release (chunks and layers hold
// each other).
struct MovieHolder {
    // A null movie is accepted, because LoadFromFile answers null when it refuses a file. The
    // arrow operator does not check for it, so a caller compares get() with null before going on.
    explicit MovieHolder(CGMovie* movie = new CGMovie()) : movie(movie) {}
    ~MovieHolder() {
        // The destructor body runs before the member is destroyed, so Clear still works on a live
        // movie and the last reference goes afterwards.
        if (movie) movie->Clear();
    }
    CGMovie* operator->() const { return movie.get(); }
    CGMovie* get() const { return movie.get(); }
    Counted<CGMovie> movie;
};

// A chunk whose one controller runs `duration` seconds (none for 0).
CGMovieChunk* NewChunk(float duration, std::initializer_list<float> markers = {}) {
    // The caller receives the reference made by new and has to release it once the chunk has been
    // handed to a movie, as AddChunks does.
    auto* chunk = new CGMovieChunk();
    // For 0 no controller is made at all, so the chunk has nothing to wait for and counts as
    // finished once the warm-up frames are over.
    if (duration > 0.0f) {
        auto* interval = new CGMovieIntervalFloatParamController();
        interval->SetActionTime(duration);
        chunk->AddController(interval);
        // The reference from new is given up once the chunk has the controller; keeping it would
        // leak the interval.
        interval->Release();
    }
    for (float marker : markers) chunk->AddMarker(marker);
    return chunk;
}

// Chunks are appended in list order, so in a movie that was empty before, the position in the list
// is also the chunk's index.
void AddChunks(CGMovie* movie, std::initializer_list<float> durations) {
    for (float duration : durations) {
        CGMovieChunk* chunk = NewChunk(duration);
        movie->AddChunk(chunk);
        chunk->Release();
    }
}

// Runs Update `frames` times and returns the codes.
std::vector<int32_t> Updates(CGMovie* movie, int frames, float dt) {
    std::vector<int32_t> codes;
    // The number of calls is fixed and does not depend on the answers, so the codes that follow
    // the end of the movie are recorded too.
    for (int i = 0; i < frames; ++i) codes.push_back(movie->Update(dt));
    return codes;
}

class MovieFile : public kv3test::MovieTest {
protected:
    // The movie file of two chunks, a soundtrack and a sound layer.
    std::vector<uint8_t> SampleBytes(bool scrambled) {
        // Other tests count on this exact content: two chunks, the first with a marker, a
        // controller and a layer, the second with none of these. Adding an object here changes the
        // number of progress reports expected further down.
        MovieHolder movie;
        movie->m_strFilename.Assign(u"theme.wav");
        movie->m_dwSndFlags = kMovieSnd_OnStopFadeOut | kMovieSnd_Static;
        movie->m_dwSndType = 1;
        CGMovieChunk* first = NewChunk(1.5f, {0.5f});
        Counted<CGSndMovieLayer> voice(new CGSndMovieLayer());
        voice->SetID(u"Voice");
        voice->m_strFilename.Assign(u"voice.wav");
        first->AddChild(voice.get());
        movie->AddChunk(first);
        first->Release();
        AddChunks(movie.get(), {0.0f});
        CGMemFile file(256, kRecordKitAccess);
        if (scrambled) {
            // The header is written before scrambling is switched on, and both come before Save,
            // so it is the movie record that goes through the scrambler.
            file.WriteHeader();
            file.SetScrambled(true);
        }
        EXPECT_TRUE(movie->Save(&file));
        // The bytes are copied out because GetData points into the memory file, which ends with
        // this function.
        return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize(false));
    }

    // Returns a new movie for the caller to hold, or null on refusal or abort. Each call writes
    // clip.vs again, so a test can load different bytes one after the other.
    CGMovie* LoadBytes(const std::vector<uint8_t>& bytes, LoadProgressCallback progress = nullptr,
                       int32_t context = 0) {
        m_Data.WriteBytes("clip.vs", bytes);
        // The data folder, as the renderer's callback makes it current.
        EXPECT_TRUE(Dir_SetCurrent(m_Data.Path16().c_str(), true));
        // The name is relative, so the load depends on the data folder having been made current
        // just before.
        return CGMovie::LoadFromFile(u"clip.vs", renderer.get(), m_pManager, &services, progress, context);
    }

    // As a fixture member this outlives the movies held inside a test body, which are given its
    // address as their GUI services.
    CFakeGuiServices services;
    kv3test::TempFolder m_Data{"kv3movie"};
};

TEST_F(MovieFile, SavedMoviesLoadPlainScrambledAndUnderTheirDisguisedName) {
    WriteSound("theme.wav", 2.0f);
    WriteSound("voice.wav", 1.0f);
    const std::vector<uint8_t> plain = SampleBytes(false);
    // The size is asserted first because the next line reads the first byte.
    ASSERT_GE(plain.size(), 8u);
    EXPECT_EQ(plain[0], 1) << "the record begins with its version, not a kind id";
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        MovieHolder movie(LoadBytes(SampleBytes(scrambled)));
        ASSERT_NE(movie.get(), nullptr) << log.Text();
        EXPECT_EQ(movie->GetChunkCount(), 2);
        EXPECT_EQ(movie->GetCurrentChunkIndex(), 0);
        EXPECT_EQ(movie->GetWarmUpFrames(), CGMovie::kWarmUpFrames);
        EXPECT_FALSE(movie->IsPlaying());
        ASSERT_NE(movie->PeekSound(), nullptr) << "the soundtrack is fetched";
        EXPECT_FALSE(movie->PeekSound()->IsPlaying()) << "and silent until Play";
        // Saving again must give the plain bytes in both rounds: nothing is lost in loading, and a
        // movie read from a scrambled file does not remember that it was scrambled.
        EXPECT_EQ(RecordBytes([&](CGFile& file) { return movie->Save(&file); }), plain);
    }
    // The folder gets intro.hmv while intro.vs is asked for, so the loader itself has to try the
    // other extension.
    m_Data.WriteBytes("intro.hmv", plain);
    Dir_SetCurrent(m_Data.Path16().c_str(), true);
    MovieHolder disguised(CGMovie::LoadFromFile(u"intro.vs", renderer.get(), m_pManager, &services, nullptr, 0));
    ASSERT_NE(disguised.get(), nullptr);
    EXPECT_EQ(disguised->GetChunkCount(), 2);
}

TEST_F(MovieFile, CutMoviesAndBadNamesAreRefusedWithALogLine) {
    const std::vector<uint8_t> bytes = SampleBytes(false);
    ExpectEveryTruncationFails(bytes, [&](CGFile& file) {
        // A fresh movie for each shortened copy, so that nothing left by one failed load can
        // influence the next.
        MovieHolder movie;
        return movie->Load(&file, renderer.get(), m_pManager, &services, nullptr, 0, nullptr);
    });
    // A path that climbs out of the folder, an absolute path and a plain name with no file behind
    // it. The log is captured anew for each, so one refusal's line cannot stand in for another's.
    for (const char16_t* name : {u"..\\clip.vs", u"/etc/clip.vs", u"missing.vs"}) {
        LogCapture capture;
        EXPECT_EQ(CGMovie::LoadFromFile(name, renderer.get(), m_pManager, &services, nullptr, 0), nullptr);
        EXPECT_FALSE(capture.Text().empty());
    }
    EXPECT_EQ(CGMovie::LoadFromFile(nullptr, renderer.get(), m_pManager, &services, nullptr, 0), nullptr);
    // Header: version 1, empty soundtrack name, flags 0, type 2, then the
    // chunk count; a bad count fails before anything is made.
    for (int32_t count : {-1, 0x7FFFFFFF, 2}) {
        LogCapture capture;
        CGMemFile file(64, kRecordKitAccess);
        for (int32_t word : {1, 0, 0, 2, count, 2, 0, 0, 0}) Record_WriteInt32(file, word);
        // Writing left the position at the end; Load reads from where the file stands.
        file.Seek(0, FILE_BEGIN);
        MovieHolder movie;
        EXPECT_FALSE(movie->Load(&file, renderer.get(), m_pManager, &services, nullptr, 0, nullptr)) << count;
        EXPECT_EQ(movie->GetChunkCount(), 0) << count;
        EXPECT_NE(capture.Text().find("chunk count"), std::string::npos) << count;
    }
    MovieHolder movie;
    EXPECT_FALSE(movie->Load(nullptr, renderer.get(), m_pManager, &services, nullptr, 0, nullptr));
}

// The callback is a plain function, so its counter lives outside it and has to be set to 0 before
// each load that is counted.
int32_t g_calls = 0;
// The context value carries the number of the report that answers with an abort. With 1000, far
// above the 10 reports of the sample, the load runs through.
int32_t AbortAt(float progress, int32_t at) {
    EXPECT_GE(progress, 0.0f);
    EXPECT_LE(progress, 1.0f);
    // The counter is raised before the comparison, so 1 means the very first report.
    return ++g_calls == at ? kLoadProgressAbort : 0;
}

TEST_F(MovieFile, AProgressAnswerOfMinusOneAbortsTheLoad) {
    const std::vector<uint8_t> bytes = SampleBytes(false);
    g_calls = 0;
    MovieHolder whole(LoadBytes(bytes, AbortAt, 1000));
    ASSERT_NE(whole.get(), nullptr);
    const int32_t reports = g_calls;
    EXPECT_EQ(reports, 10) << "header; before chunk 1, its viewport, layer, controller and end; before chunk 2, "
                              "its viewport and end; the end";
    // The loop includes the last report, so an abort answered when everything has been read still
    // gives null instead of a finished movie.
    for (int32_t at = 1; at <= reports; ++at) {
        g_calls = 0;
        EXPECT_EQ(LoadBytes(bytes, AbortAt, at), nullptr) << at;
    }
}

TEST_F(MovieFile, AMovieWithoutChunksLoadsButDrawsAndPlaysNothing) {
    MovieHolder empty;
    const std::vector<uint8_t> bytes = RecordBytes([&](CGFile& file) { return empty->Save(&file); });
    MovieHolder movie(LoadBytes(bytes));
    ASSERT_NE(movie.get(), nullptr);
    EXPECT_EQ(movie->GetCurrentChunkIndex(), -1);
    EXPECT_FALSE(movie->Render(renderer.get(), CGRect{0, 0, 100, 100, 0}));
    EXPECT_FALSE(movie->RenderOverview(renderer.get()));
    movie->Play();
    // The two warm-up frames answer 1 as usual; after them there is no current chunk to update,
    // and the answer stays 4 although Play was called.
    EXPECT_EQ(Updates(movie.get(), 4, 0.1f), (std::vector<int32_t>{1, 1, 4, 4}));
}

class MoviePlayback : public kv3test::MovieTest {};

TEST_F(MoviePlayback, ChunksOfNoDurationAdvanceOnePerFiveFramesThenTheMovieEnds) {
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    AddChunks(movie.get(), {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(movie->SelectChunk(0));
    EXPECT_EQ(movie->Update(0.1f), 1) << "warm-up frames answer 1 even when stopped";
    EXPECT_EQ(movie->Update(0.1f), 1);
    EXPECT_EQ(movie->Update(0.1f), CGMovie::kNotPlaying);
    // Stop and Play begin the warm-up again: the three updates made above do not shorten the first
    // chunk's share of five frames in the codes below.
    movie->Stop();
    movie->Play();
    const std::vector<int32_t> codes = Updates(movie.get(), 18, 0.1f);
    // Updates 1 to 5 belong to the first chunk, 6 to 10 to the second and 11 to 14 to the third,
    // which makes fourteen 1s. The 15th would change chunks again, but there is no next one, so it
    // answers 0 and the index stays at 2.
    const std::vector<int32_t> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 2);
}

TEST_F(MoviePlayback, WithoutARendererAFinishedChunkAnswersTwoAndStays) {
    MovieHolder movie;
    AddChunks(movie.get(), {0.0f, 0.0f});
    ASSERT_TRUE(movie->SelectChunk(0));
    movie->Play();
    // After two warm-up frames the chunk is finished, but moving on needs a renderer. The movie
    // therefore repeats 2 and leaves the index alone instead of ending.
    EXPECT_EQ(Updates(movie.get(), 5, 0.1f), (std::vector<int32_t>{1, 1, 2, 2, 2}));
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 0);
}

TEST_F(MoviePlayback, StepsGoByMarkersThenByChunks) {
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    CGMovieChunk* first = NewChunk(10.0f, {1.0f, 3.0f, 5.0f});
    movie->AddChunk(first);
    first->Release();
    AddChunks(movie.get(), {2.0f});
    ASSERT_TRUE(movie->SelectChunk(0));
    EXPECT_EQ(movie->PreviousChunk(), CGMovie::kFirstChunk);
    EXPECT_TRUE(movie->StepBack()) << "stepping back on the first chunk still answers true";
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 0);
    // Time 2.0 lies between the markers 1.0 and 3.0, so a step forward lands on 3.0.
    movie->PeekChunk(0)->SetTime(2.0f);
    EXPECT_TRUE(movie->StepForward());
    EXPECT_FLOAT_EQ(movie->PeekChunk(0)->GetTime(), 3.0f);
    // A time 0.00005 past marker 3.0 counts as standing on it, so the step goes to 1.0. Without
    // that tolerance, a step back could return to the marker just reached and never get past it.
    movie->PeekChunk(0)->SetTime(3.00005f);
    EXPECT_TRUE(movie->StepBack());
    EXPECT_FLOAT_EQ(movie->PeekChunk(0)->GetTime(), 1.0f);
    // 6.0 lies beyond the last marker at 5.0, so the step leaves the chunk although 4 of its 10
    // seconds remain.
    movie->PeekChunk(0)->SetTime(6.0f);
    EXPECT_TRUE(movie->StepForward()) << "no later marker: the next chunk";
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 1);
    EXPECT_FALSE(movie->StepForward()) << "the last chunk without a later marker";
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 1);
    EXPECT_EQ(movie->PreviousChunk(), CGMovie::kRunning);
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 0);
    // With two chunks the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(movie->SelectChunk(2));
    EXPECT_FALSE(movie->RestartChunk(-1));

    MovieHolder noRenderer;
    AddChunks(noRenderer.get(), {1.0f, 1.0f});
    EXPECT_EQ(noRenderer->NextChunk(), CGMovie::kNoRenderer);
    EXPECT_EQ(noRenderer->PreviousChunk(), CGMovie::kNoRenderer);
}

TEST_F(MoviePlayback, ChangingChunksReleasesTheOldOneAndLocalisesTheNewOne) {
    // Declared before the movie and so destroyed after it: the layers hold this pointer and may
    // still add a line while the movie clears itself.
    std::vector<std::string> calls;
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    for (const char16_t* name : {u"A", u"B"}) {
        CGMovieChunk* chunk = NewChunk(1.0f);
        Counted<CTestLayer> layer(new CTestLayer(name, &calls));
        chunk->AddChild(layer.get());
        movie->AddChunk(chunk);
        chunk->Release();
    }
    ASSERT_TRUE(movie->SelectChunk(0));
    // Drops the calls made by selecting the first chunk, leaving those of the change itself.
    calls.clear();
    ASSERT_TRUE(movie->SelectChunk(1));
    // The order matters as much as the calls: the old chunk's layer is released before the new one
    // loads, so the resources of both are not held together.
    const std::vector<std::string> expected = {"A release 16", "A release 17", "B load", "B localize"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(movie->GetWarmUpFrames(), CGMovie::kWarmUpFrames);
    EXPECT_EQ(movie->PeekChunk(1)->GetWarmUpFrames(), 2) << "the restart and the seek use two of four";
}

TEST_F(MoviePlayback, TheClosingFadeStartsOnceOnTheLastChunkAndPauseRestartsTheSoundtrack) {
    WriteSound("theme.wav", 20.0f);
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    movie->SetSoundOwner(m_pManager);
    movie->m_strFilename.Assign(u"theme.wav");
    movie->m_dwSndFlags = kMovieSnd_OnStopFadeOut;
    // The owner, the file name and the flags are set first, because reloading works from them.
    movie->ReloadSound();
    CGBassSound* sound = movie->PeekSound();
    ASSERT_NE(sound, nullptr);
    // A fade of 5 seconds is longer than either chunk, so the time left is always short enough for
    // it. What the checks below show is therefore decided by the other conditions: the chunk, the
    // warm-up and whether the fade has been used.
    sound->SetFadeOutTime(5.0f);
    AddChunks(movie.get(), {3.0f, 2.0f});
    ASSERT_TRUE(movie->SelectChunk(0));
    movie->Play();
    EXPECT_TRUE(sound->IsPlaying());
    // At most 3 seconds of this chunk remain, less than the fade needs, and still nothing fades,
    // because another chunk follows.
    for (int i = 0; i < 6; ++i) movie->Update(0.1f);
    EXPECT_FALSE(sound->IsFadingOut()) << "not on the first chunk";
    // Pause starts a fade of its own, even on a chunk where the closing fade does not apply.
    movie->Pause();
    EXPECT_TRUE(sound->IsFadingOut());
    const float time = movie->PeekChunk(0)->GetTime();
    movie->Play();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FALSE(sound->IsFadingOut()) << "Play after Pause starts the soundtrack again";
    movie->Update(0.1f);
    EXPECT_GT(movie->PeekChunk(0)->GetTime(), time) << "the chunk goes on where it was";
    // Selecting a chunk begins the movie's two warm-up frames again, so the third update after
    // this is the first that can start the closing fade.
    ASSERT_TRUE(movie->SelectChunk(1));
    EXPECT_FALSE(sound->IsFadingOut());
    movie->Update(0.1f);
    movie->Update(0.1f);
    EXPECT_FALSE(sound->IsFadingOut()) << "the movie's warm-up frames check nothing";
    movie->Update(0.1f);
    EXPECT_TRUE(sound->IsFadingOut()) << "the first update on the last chunk after the warm-up";
    // Starting the sound directly ends the fade but does not arm the closing fade again; Play does
    // that. The five updates that follow would otherwise set it off.
    movie->StartSound();
    EXPECT_FALSE(sound->IsFadingOut());
    for (int i = 0; i < 5; ++i) movie->Update(0.1f);
    EXPECT_FALSE(sound->IsFadingOut()) << "once per Play";
    movie->Play();
    movie->Update(0.1f);
    EXPECT_TRUE(sound->IsFadingOut()) << "armed again by Play";
}

// Records the renderer's state when the chunk draws it.
class CCameraProbe : public CTestLayer {
public:
    CCameraProbe() : CTestLayer(u"Probe") {}
    // Render puts the renderer's state back before it returns, so the values have to be copied
    // here, during the draw. They stay as the last draw left them; the counter tells whether a new
    // draw took place.
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override {
        viewport = renderer->GetViewport();
        world = renderer->GetWorldMatrix();
        projection = renderer->GetProjMatrix();
        view = renderer->GetViewMatrix();
        rect = target;
        ++draws;
        return true;
    }
    CGERViewport viewport;
    CGMatrix world;
    CGMatrix projection;
    CGMatrix view;
    CGRect rect;
    int draws = 0;
};

// Elements are compared with a tolerance because the expected matrices are computed along another
// path than the renderer's and may differ by rounding.
void ExpectMatrixNear(const CGMatrix& a, const CGMatrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
    }
}

TEST_F(MoviePlayback, RenderPutsTheCameraAndTheTargetViewportInPlaceAndRestoresThem) {
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    CGMovieChunk* chunk = NewChunk(1.0f);
    Counted<CCameraProbe> probe(new CCameraProbe());
    chunk->AddChild(probe.get());
    // The pointer is borrowed from the chunk and remains usable after the release below, since the
    // movie then keeps the chunk.
    CGMovieViewport* camera = chunk->PeekViewport();
    camera->m_vCenterPoint = CGVector3{100.0f, 50.0f, 0.0f};
    // A width of 400 with an aspect ratio of 2 gives a height of 400 / 2 = 200, hence the half
    // sizes 200 and 100 in the projection expected below.
    camera->m_fWidth = 400.0f;
    camera->m_fAspectRatio = 2.0f;
    movie->AddChunk(chunk);
    chunk->Release();
    ASSERT_TRUE(movie->SelectChunk(0));
    const CGERViewport before = renderer->GetViewport();
    const CGMatrix worldBefore = renderer->GetWorldMatrix();
    const CGMatrix projBefore = renderer->GetProjMatrix();
    const CGMatrix viewBefore = renderer->GetViewMatrix();
    const CGRect target{100.0f, 60.0f, 500.0f, 260.0f, 0.0f};
    ASSERT_TRUE(movie->Render(renderer.get(), target));
    ASSERT_EQ(probe->draws, 1);
    const CGVector2 a = renderer->MapToViewport(CGVector2{100.0f, 60.0f});
    const CGVector2 b = renderer->MapToViewport(CGVector2{500.0f, 260.0f});
    // The size is cut to whole pixels from the difference of the mapped corners, not from corners
    // already cut. For edges at 10.6 and 20.4 that is 9.8, so 9, where cut corners would give 20 -
    // 10 = 10.
    EXPECT_EQ(probe->viewport, (CGERViewport{static_cast<int32_t>(a.x), static_cast<int32_t>(a.y),
                                             static_cast<int32_t>(b.x - a.x), static_cast<int32_t>(b.y - a.y),
                                             0.0f, 1.0f}));
    CGMatrix ortho;
    // The projection is centred on the origin and knows nothing of the camera's position. The
    // smaller y is the top edge, so y grows downwards as in the rects.
    ortho.SetOrthoOffCenter(-200.0f, -100.0f, 200.0f, 100.0f, -1000.0f, 1000.0f);
    ExpectMatrixNear(probe->projection, ortho);
    ExpectMatrixNear(probe->view, CGMatrix::Identity());
    CGMatrix inverse;
    // The camera's centre enters through the world matrix: moving by (-100, -50) brings the
    // chunk's point (100, 50) to the middle of the view. The world matrix that was already set is
    // applied after it, not replaced.
    inverse.SetTranslation(-100.0f, -50.0f, 0.0f);
    CGMatrix expectedWorld;
    inverse.Multiply(expectedWorld, worldBefore);
    ExpectMatrixNear(probe->world, expectedWorld);
    EXPECT_EQ(probe->rect, target);
    EXPECT_EQ(renderer->GetViewport(), before);
    ExpectMatrixNear(renderer->GetWorldMatrix(), worldBefore);
    ExpectMatrixNear(renderer->GetProjMatrix(), projBefore);
    ExpectMatrixNear(renderer->GetViewMatrix(), viewBefore);

    // A target starting above and left of the back buffer: the viewport is
    // cut at the buffer's edge and the projection narrowed to the part left.
    const CGRect outside{-200.0f, -100.0f, 200.0f, 100.0f, 0.0f};
    {
        LogCapture log;
        ASSERT_TRUE(movie->Render(renderer.get(), outside));
        EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
    const CGVector2 oa = renderer->MapToViewport(CGVector2{outside.left, outside.top});
    const CGVector2 ob = renderer->MapToViewport(CGVector2{outside.right, outside.bottom});
    // Confirms that the mapped corner really falls outside the buffer; otherwise the cut would not
    // be exercised at all.
    ASSERT_LT(oa.x, 0.0f);
    ASSERT_LT(oa.y, 0.0f);
    EXPECT_EQ(probe->viewport,
              (CGERViewport{0, 0, static_cast<int32_t>(ob.x), static_cast<int32_t>(ob.y), 0.0f, 1.0f}));
    // The share of the view lost at the left edge. With corners mapped to -200 and 200 it is 200 /
    // 400 = 0.5, so the projection begins at -200 + 400 * 0.5 = 0. Narrowing view and viewport by
    // the same share keeps the picture's scale; cutting the viewport alone would squeeze the whole
    // view into the rest.
    const float shareX = -oa.x / (ob.x - oa.x);
    const float shareY = -oa.y / (ob.y - oa.y);
    CGMatrix narrowed;
    narrowed.SetOrthoOffCenter(-200.0f + 400.0f * shareX, -100.0f + 200.0f * shareY, 200.0f, 100.0f, -1000.0f,
                               1000.0f);
    ExpectMatrixNear(probe->projection, narrowed);
    EXPECT_EQ(renderer->GetViewport(), before);

    movie->m_blFullScreen = true;
    ASSERT_TRUE(movie->Render(renderer.get(), target));
    EXPECT_EQ(probe->viewport, before) << "full screen covers the whole game area";
    EXPECT_FALSE(movie->Render(nullptr, target));
}

// A view without extent has no finite projection: the chunk is not drawn,
// the movie still answers true and the renderer is left as it was. Camera
// keys of widths 800 and -800 meet at width 0 half-way; an aspect ratio of
// 0 (or a width that is not a number) leaves no finite height; a target
// wholly left of the back buffer leaves nothing of the view on it. A
// negative width draws, mirrored.
TEST_F(MoviePlayback, AViewWithoutExtentIsNotDrawn) {
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    CGMovieChunk* chunk = NewChunk(1.0f);
    Counted<CCameraProbe> probe(new CCameraProbe());
    chunk->AddChild(probe.get());
    movie->AddChunk(chunk);
    chunk->Release();
    ASSERT_TRUE(movie->SelectChunk(0));
    CGMovieViewport* camera = chunk->PeekViewport();
    const CGERViewport before = renderer->GetViewport();
    const CGMatrix projBefore = renderer->GetProjMatrix();
    const CGRect target{100.0f, 60.0f, 500.0f, 260.0f, 0.0f};
    // Render answers true whether or not the chunk was drawn, so the probe's counter, set to 0
    // each time, is what tells the two apart. The restored state is checked in both cases.
    auto drawn = [&](const CGRect& where) {
        probe->draws = 0;
        EXPECT_TRUE(movie->Render(renderer.get(), where));
        EXPECT_EQ(renderer->GetViewport(), before);
        ExpectMatrixNear(renderer->GetProjMatrix(), projBefore);
        return probe->draws == 1;
    };

    Counted<CGMovieViewportController> keys(new CGMovieViewportController());
    for (float width : {800.0f, -800.0f}) {
        Counted<CGMovieViewport> key(new CGMovieViewport());
        key->m_fWidth = width;
        keys->AddKey(width > 0.0f ? 2.0f : 5.0f, *key.get());
    }
    // The controller is linked by property name and writes into the viewport the chunk already
    // has, which is why its effect can be read through the camera pointer taken earlier.
    ASSERT_TRUE(keys->Link(chunk, u"m_pMovieViewport"));
    keys->SetState(1, 0.0f);
    EXPECT_EQ(camera->m_fWidth, 800.0f);
    EXPECT_TRUE(drawn(target));
    keys->SetState(2, 1.0f);
    // Half-way gives 800 + 0.5 * (-800 - 800) = 0, which floats hold exactly, so the comparison
    // needs no tolerance.
    ASSERT_EQ(camera->m_fWidth, 0.0f) << "half-way between the keys";
    EXPECT_FALSE(drawn(target));
    keys->Reset();

    struct SCase {
        const char* what;
        float width, aspect;
        CGRect where;
        bool drawn;
    };
    // The height is the width divided by the aspect ratio: -800 / 1 is finite and draws, 800 / 0
    // is infinite. A width that is not a number compares unequal to 0, so a test for zero width
    // alone would let it through.
    const SCase cases[] = {
        {"width -800", -800.0f, 1.0f, target, true},
        {"aspect ratio 0", 800.0f, 0.0f, target, false},
        {"width not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f, target, false},
        {"target left of the back buffer", 800.0f, 1.0f, CGRect{-300.0f, 60.0f, -100.0f, 260.0f, 0.0f}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both camera fields are written for each case, so no case depends on the one before it.
        camera->m_fWidth = c.width;
        camera->m_fAspectRatio = c.aspect;
        EXPECT_EQ(drawn(c.where), c.drawn);
    }
}

// On a 4:3 display the 1366 x 768 game is drawn between bars into a back
// buffer of the display's size; a full-screen movie covers the game area
// between the bars, not the back buffer mapped as if it were game units.
TEST_F(MoviePlayback, FullScreenOnAFourByThreeDisplayCoversTheGameAreaBetweenTheBars) {
    SetDisplay(1024, 768, plat::ScreenRect{0, 0, 1024, 738});
    callback->windowedSetting = false;
    callback->wideScreenCorrection = true;
    callback->customGameSize = true;
    callback->customWidth = 1366;
    callback->customHeight = 768;
    // The display and the callback's settings are in place before the renderer is created from
    // them; the viewport is read afterwards for that reason.
    ASSERT_TRUE(Create());
    const CGERViewport gameArea = renderer->GetViewport();
    // Fitted to the width, the game is scaled by 1024 / 1366, about 0.75, which makes it roughly
    // 576 pixels high and leaves some 96 for each bar.
    ASSERT_LT(gameArea.Height, 768) << "the game area has bars above and below";
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    CGMovieChunk* chunk = NewChunk(1.0f);
    Counted<CCameraProbe> probe(new CCameraProbe());
    chunk->AddChild(probe.get());
    chunk->PeekViewport()->m_fWidth = 400.0f;
    chunk->PeekViewport()->m_fAspectRatio = 2.0f;
    movie->AddChunk(chunk);
    chunk->Release();
    ASSERT_TRUE(movie->SelectChunk(0));
    movie->m_blFullScreen = true;
    // The target passed here differs from the game area, so a match below shows that full screen
    // ignores it.
    ASSERT_TRUE(movie->Render(renderer.get(), CGRect{100.0f, 60.0f, 500.0f, 260.0f, 0.0f}));
    EXPECT_EQ(probe->viewport, gameArea);
}

TEST_F(MoviePlayback, WithoutACameraTheOverviewIsDrawnAndItOutlinesInBlack) {
    MovieHolder movie;
    movie->SetRenderer(renderer.get());
    CGMovieChunk* chunk = NewChunk(1.0f);
    std::vector<std::string> calls;
    Counted<CTestLayer> layer(new CTestLayer(u"L", &calls));
    chunk->AddChild(layer.get());
    movie->AddChunk(chunk);
    chunk->Release();
    ASSERT_TRUE(movie->SelectChunk(0));
    ASSERT_TRUE(renderer->BeginScene());
    // Forgets what the device recorded up to now, so that the draws counted below come from the
    // overview alone.
    renderer->GetDevice()->ClearRecord();
    calls.clear();
    ASSERT_TRUE(movie->RenderOverview(renderer.get()));
    EXPECT_EQ(calls, (std::vector<std::string>{"L render"}));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u) << "the viewport's rect and its visible frame, each outlined";
    for (const auto& draw : draws) {
        ASSERT_EQ(draw.vertices.size(), 16 * sizeof(CVertexCT1));
        for (size_t i = 0; i < 16; ++i) {
            CVertexCT1 vertex;
            // The recorded vertices are raw bytes with no promised alignment, so each one is
            // copied into a real vertex before its colour is read.
            std::memcpy(&vertex, draw.vertices.data() + i * sizeof(CVertexCT1), sizeof(vertex));
            EXPECT_EQ(vertex.color, 0xff000000u);
        }
    }
    // Without a viewport there is no camera to draw through. Render still succeeds and draws the
    // layer once instead of refusing.
    movie->PeekChunk(0)->SetViewport(nullptr);
    calls.clear();
    EXPECT_TRUE(movie->Render(renderer.get(), CGRect{0, 0, 10, 10, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"L render"})) << "the overview in place of the camera";
}

TEST(MovieServices, FontsAndStringsComeFromTheHolderElseTheManager) {
    // Both services are declared before the movie and are therefore destroyed after it, so the
    // movie never outlives what it points to.
    Counted<CFakeGuiServices> holder(new CFakeGuiServices());
    Counted<CFakeGuiServices> manager(new CFakeGuiServices());
    holder->strings[u"title"] = u"from the holder";
    manager->strings[u"title"] = u"from the manager";
    manager->strings[u"other"] = u"manager only";
    MovieHolder movie;
    EXPECT_EQ(Str_Compare(movie->Localize(u"title"), u"title"), 0) << "nothing set: the key";
    EXPECT_EQ(movie->GetFont(u"a.fnt"), nullptr);
    movie->SetGUIManager(manager.get());
    EXPECT_EQ(Str_Compare(movie->Localize(u"title"), u"from the manager"), 0);
    // The font returned does not matter here; the fake's list shows who was asked.
    movie->GetFont(u"a.fnt");
    EXPECT_EQ(manager->fontsAsked.size(), 1u);
    movie->SetResourceHolder(holder.get());
    EXPECT_EQ(Str_Compare(movie->Localize(u"title"), u"from the holder"), 0);
    // A holder replaces the manager as a whole, not key by key: the manager does know this string,
    // yet it is not consulted.
    EXPECT_EQ(Str_Compare(movie->Localize(u"other"), u"other"), 0) << "a holder lacking the key gives the key";
    movie->GetFont(u"b.fnt");
    EXPECT_EQ(holder->fontsAsked.size(), 1u);
    EXPECT_EQ(manager->fontsAsked.size(), 1u) << "no fallback to the manager";
    // Loading nothing counts as success, and the empty table it leaves does not hide the holder's
    // strings.
    EXPECT_TRUE(movie->LoadStringTable(nullptr, 0));
    EXPECT_EQ(Str_Compare(movie->Localize(u"title"), u"from the holder"), 0) << "an empty own table";
    IGEffectGUIServices* got = movie->GetGUIManager();
    EXPECT_EQ(got, manager.get());
    // GetGUIManager hands out a reference that the caller has to release, unlike the Peek methods,
    // whose pointers are used here without a release.
    if (got) got->Release();
    // Clear lets go of the holder and the manager as well as the content, so the lookup falls back
    // to giving the key itself.
    movie->Clear();
    EXPECT_EQ(Str_Compare(movie->Localize(u"title"), u"title"), 0);
}

TEST(MovieServices, PropertiesAndInterfaces) {
    MovieHolder movie;
    testing_support::ExpectEditParamsConformance(*movie.get());
    EXPECT_EQ(movie->GetPropertyCount(), 9);
    CEditParams* self = movie->QueryInterface(0);
    EXPECT_EQ(self, movie.get());
    // Interface 0 is the object itself, handed out with a reference of its own that is returned
    // here; GetMovie below gives a plain pointer with nothing to release.
    if (self) self->Release();
    EXPECT_EQ(movie->QueryInterface(1), nullptr);
    EXPECT_EQ(movie->GetMovie(), movie.get());
    EXPECT_EQ(movie->GetFlagCount(u"m_dwSndFlags"), 6);
    EXPECT_EQ(movie->GetEnumCount(u"m_dwSndType"), 4);
    // An unlikely width is set first, so that the check shows the default being written and not a
    // value left by the constructor.
    movie->m_ivViewportWidth = 5;
    CGMovie::SetDefaultSize(movie.get());
    EXPECT_EQ(movie->m_ivViewportWidth, 1366);
    EXPECT_EQ(movie->m_ivViewportHeight, 768);
}

}  // namespace
}  // namespace KV3
