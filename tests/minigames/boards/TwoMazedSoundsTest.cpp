// The two-figure maze's move sound on an offline sound device: taken when
// the manager or the name arrives, started by a step that is taken (not by
// a refused one), dropped by CleanUp.
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using Maze = CGGameTwoMazedLevelObject;
using kv3test::MiniGameDriver;

class TwoMazedSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        if (HasFatalFailure()) return;
        WriteSound("step.wav", {{kv3test::kRate, 0.25f}});
    }
};

TEST_F(TwoMazedSoundsTest, ATakenStepStartsTheMoveSound) {
    MiniGameDriver play(Maze::kKind);
    Maze& maze = *play.As<Maze>();
    play.Set(u"m_nRows", kv3test::IntValue(4));
    play.Set(u"m_nCols", kv3test::IntValue(4));
    play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"step.wav"));
    EXPECT_EQ(maze.m_pMoveSound.Peek(), nullptr) << "no manager yet";
    play->SetResourceContext(nullptr, m_pManager);
    CGBassSound* sound = maze.m_pMoveSound.Peek();
    ASSERT_NE(sound, nullptr);
    maze.m_Figures[0].row = maze.m_Figures[0].column = 1;
    EXPECT_FALSE(maze.StepFigure(1, -1, 0)) << "row 0 is a wall";
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(maze.StepFigure(1, 1, 0));
    EXPECT_TRUE(sound->IsPlaying());
    play->CleanUp();
    EXPECT_EQ(maze.m_pMoveSound.Peek(), nullptr);
}

}  // namespace
}  // namespace KV3
