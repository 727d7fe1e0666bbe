// The logo movie of states 7 and 8: its warm-up, Escape and clicks, which
// skip it alike.
#include <gtest/gtest.h>

#include "foundation/CGDiskFile.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieIntervalFloatParamController.h"
#include "platform/os/Text.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameTest;

// Writes a small logo movie into the test's data folder, starts the game and follows the movie
// from its first frames to the main menu. The tests write the file before Start(), then either
// jump straight to the movie state or let the earlier logo states run. Escape, clicks and plain
// updates drive the state machine, and the checks read the state, the current chunk and the
// screens the hooks recorded.
constexpr uint32_t kEscape = 27;
// Passed as the flags argument of OnKeyDown, this marks the press as the repeat of a key held
// down.
constexpr uint32_t kRepeat = 0x4000;

class LogoMovieTest : public GameTest {
protected:
    // "Logo.vs" in the data folder: chunks running the given seconds each.
    void WriteLogoMovie(std::initializer_list<float> durations) {
        exe.MakeFolder("Common/data");
        auto* movie = new KV3::CGMovie();
        for (float duration : durations) {
            auto* chunk = new KV3::CGMovieChunk();
            auto* interval = new KV3::CGMovieIntervalFloatParamController();
            interval->SetActionTime(duration);
            chunk->AddController(interval);
            // The creating reference goes once the chunk has the controller. The movie is saved
            // after this, so the chunk must hold its own reference, and the movie likewise for
            // each chunk.
            interval->Release();
            movie->AddChunk(chunk);
            chunk->Release();
        }
        KV3::CGDiskFile file;
        ASSERT_TRUE(file.Create(exe.Sub16("Common/data/Logo.vs").c_str(), KV3::GENERIC_WRITE));
        EXPECT_TRUE(movie->Save(&file));
        // Closed before any test starts the game, which then opens the same file for itself.
        file.Close();
        movie->Clear();
        movie->Release();
    }

    void StartInMovie() {
        ASSERT_TRUE(Start());
        // Jumps over the logo pictures, so a test's first Update or key press already meets the
        // movie.
        logic->SetState(kStateLogoMovie);
        ASSERT_TRUE(logic->g_pLogoMovie);
    }
};

TEST_F(LogoMovieTest, TheMovieIsNotUpdatedInItsFirstTwoFrames) {
    WriteLogoMovie({1.0f});
    StartInMovie();
    KV3::CGMovie* movie = logic->g_pLogoMovie.Peek();
    EXPECT_TRUE(movie->m_blFullScreen) << "drawn letterboxed";
    EXPECT_TRUE(movie->IsPlaying());
    // The warm-up counter tells whether the movie was updated: it stands still for two updates and
    // drops by one on the third. It must start above zero to have room to drop.
    const int32_t ownWarmUp = movie->GetWarmUpFrames();
    ASSERT_GT(ownWarmUp, 0);
    logic->Update(0.1f);
    logic->Update(0.1f);
    EXPECT_EQ(movie->GetWarmUpFrames(), ownWarmUp);
    logic->Update(0.1f);
    EXPECT_EQ(movie->GetWarmUpFrames(), ownWarmUp - 1);
}

TEST_F(LogoMovieTest, EscapeStepsThroughTheChunksThenEndsTheMovie) {
    WriteLogoMovie({5.0f, 5.0f});
    StartInMovie();
    KV3::CGMovie* movie = logic->g_pLogoMovie.Peek();
    // The repeat comes first, while the index is still 0, so a repeat that wrongly skipped would
    // show at once. The real presses then go from chunk 0 to chunk 1 and from there to the ended
    // state, with no Update between.
    logic->OnKeyDown(kEscape, 1, kRepeat);
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 0) << "a held key does nothing";
    logic->OnKeyDown(kEscape, 1, 0);
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 1);
    EXPECT_EQ(logic->g_nState, kStateLogoMovie);
    logic->OnKeyDown(kEscape, 1, 0);
    EXPECT_EQ(logic->g_nState, kStateLogoMovieEnded);
}

TEST_F(LogoMovieTest, WithoutInputTheMovieEndsIntoTheMenu) {
    WriteLogoMovie({0.5f});
    ASSERT_TRUE(Start());
    int32_t frames = 0;
    // The limit is 2000 steps of 0.05 s, or 100 s of game time, so a state that never moves on
    // fails the test instead of hanging it.
    while (logic->g_nState != kStateMainMenu && frames < 2000) {
        logic->Update(0.05f);
        ++frames;
    }
    EXPECT_EQ(logic->g_nState, kStateMainMenu);
    EXPECT_EQ(hooks.Screens(), (std::vector<std::string>{"menu intro"}));
    EXPECT_FALSE(logic->g_pLogoMovie);
}

TEST_F(LogoMovieTest, AClickSkipsThePlayingMovieAsEscapeDoes) {
    WriteLogoMovie({5.0f, 5.0f});
    StartInMovie();
    KV3::CGMovie* movie = logic->g_pLogoMovie.Peek();
    logic->OnMouseLBtnDown(10, 10, 1);
    EXPECT_EQ(movie->GetCurrentChunkIndex(), 1) << "on to the next chunk";
    EXPECT_EQ(logic->g_nState, kStateLogoMovie);
    logic->OnMouseLBtnDown(10, 10, 1);
    EXPECT_EQ(logic->g_nState, kStateLogoMovieEnded) << "past the last chunk";
    // A skipped movie stops in the ended state; the next update opens the menu.
    logic->Update(0.05f);
    EXPECT_EQ(logic->g_nState, kStateMainMenu);
    EXPECT_EQ(hooks.Screens(), (std::vector<std::string>{"menu intro"}));
}

TEST_F(LogoMovieTest, AClickOnTheSecondLogoStartsTheMovie) {
    WriteLogoMovie({5.0f});
    ASSERT_TRUE(Start());
    // One state before the movie, the click has to let go of the logo picture as well as bring in
    // the movie.
    logic->SetState(kStateLogo2Show);
    logic->OnMouseLBtnDown(10, 10, 1);
    EXPECT_EQ(logic->g_nState, kStateLogoMovie);
    EXPECT_TRUE(logic->g_pLogoMovie);
    EXPECT_FALSE(logic->g_pLogoTexture);
}

}  // namespace
