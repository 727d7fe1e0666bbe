// The sample level's rolling cubes, as the sample-data tool writes them:
// read back from a level file, opened in the bonus scene and won by the 36
// clicks of the shortest solution, after which the scene's rule fires.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CRefCounter.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectFlags.h"
#include "tests/render/TextureTestSupport.h"
#include "tools/samplelevel/SampleBonusCubes.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleLevel.h"

namespace KV3 {
namespace {

using kv3tools::kSampleBonusCubes;
using kv3tools::kSampleBonusCubesSolved;

// Owns one level and cleans it up before giving up its reference, also when an assertion leaves
// the scope early. A null level, as after a failed build or load, is left alone. It must not be
// copied, since both copies would release the same level.
struct LevelHolder {
    CGLevel* level = nullptr;
    ~LevelHolder() {
        if (!level) return;
        level->CleanUp(nullptr);
        level->Release();
    }
};

class SampleBonusCubesTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // A fatal assertion in the base only leaves the base's own `SetUp`, so the failure has to
        // be checked here before its renderer and folder are used.
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(kv3tools::SampleLevel_WritePictures(folder.Path(), error)) << error;
        folder.MakeFolder("levels");
        const std::u16string path = folder.Sub16("levels/sample.lvl");
        {
            // The inner scope ends the built level before the file is read, so the tests work on
            // the level that was loaded and not on the one in memory.
            LevelHolder built{kv3tools::SampleLevel_Build(*renderer)};
            ASSERT_NE(built.level, nullptr);
            ASSERT_TRUE(built.level->SaveToFile(path.c_str(), nullptr, 0));
        }
        read.level = CGLevel::CreateFromPath(path.c_str(), nullptr, renderer.get(), nullptr);
        ASSERT_NE(read.level, nullptr);
        bonus.Adopt(read.level->FindFrame(kv3tools::kSampleBonusFrame));
        ASSERT_TRUE(bonus);
        gameRef.Adopt(bonus->FindChildByName(kSampleBonusCubes));
        game = dynamic_cast<CGGameRollingCubesLevelObject*>(gameRef.Peek());
        ASSERT_NE(game, nullptr) << "the bonus scene holds the rolling cubes";
    }

    // Looks the variable up again at each call. A missing variable is recorded as a test failure
    // and also gives false, so an expectation of false cannot pass unnoticed without it.
    bool Solved() {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(bonus->FindVariable(kSampleBonusCubesSolved));
        EXPECT_TRUE(variable);
        return variable && variable->GetValue();
    }

    // A press at the centre of a cell (row x 3 + column), in the frame's space.
    bool Press(int32_t cell) {
        // Adding 0.5 aims at the middle of the cell. Cell 5 is column 2, row 1, so its point lies
        // 2.5 cells right of and 1.5 cells below the rect's corner. The press goes straight to the
        // game object, not through the level.
        const float x = game->m_vPos.x + game->m_rcGame.left + kv3tools::kSampleBonusCubesCell * (0.5f + cell % 3);
        const float y = game->m_vPos.y + game->m_rcGame.top + kv3tools::kSampleBonusCubesCell * (0.5f + cell / 3);
        return game->OnMouseLBtnDown(x, y, 0);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // references to the game and the scene go before `read` cleans up the level. `game` is a plain
    // pointer that relies on `gameRef`.
    LevelHolder read;
    CGCountedRef<CGLevelFrame> bonus;
    CGCountedRef<CGLevelObject> gameRef;
    CGGameRollingCubesLevelObject* game = nullptr;
};

// Checks the loaded level before any play: the board stands at its start, no completion bit is
// set, and the rule and its variable are both present with the variable still false.
TEST_F(SampleBonusCubesTest, TheBonusSceneHoldsTheCubesWithSixDrawnFaces) {
    ASSERT_EQ(game->m_arrGeometry.GetCount(), 6);
    for (const CGEnvGeometry* face : game->m_arrGeometry) EXPECT_TRUE(face->m_pGeometry);
    EXPECT_EQ(game->m_arrBoard[4], CGGameRollingCubesLevelObject::kEmpty);
    EXPECT_EQ(game->m_arrBoard[0], CGGameRollingCubesLevelObject::kStartFace);
    EXPECT_FLOAT_EQ(game->m_fCellSizeX, kv3tools::kSampleBonusCubesCell);
    EXPECT_EQ(game->m_nFlags & kLevObjCompletionFlags, 0u);
    EXPECT_NE(bonus->FindProduction(u"bonus_cubes_done"), nullptr);
    EXPECT_FALSE(Solved());
}

TEST_F(SampleBonusCubesTest, TheThirtySixClicksWinTheCubesAndFireTheSceneRule) {
    // The bonus scene has to be the active one before the new game is prepared and time runs,
    // since the win is expected to reach its rule through the level's updates.
    read.level->SetActiveFrame(bonus.Peek());
    ASSERT_EQ(read.level->PeekActiveFrame(), bonus.Peek());
    read.level->PrepareNewGame();
    const int32_t clicks[] = {1, 2, 5, 4, 3, 6, 7, 8, 5, 4, 7, 6, 3, 4, 7, 8, 5, 4,
                              7, 6, 3, 0, 1, 4, 5, 2, 1, 4, 5, 8, 7, 4, 3, 6, 7, 4};
    for (int32_t cell : clicks) {
        // An update runs before each click, so a rule that fired too early would show in the
        // variable at the next check, up to the one before the last click.
        read.level->OnTimeUpdate(0.1f);
        EXPECT_FALSE(Solved());
        ASSERT_TRUE(Press(cell));
    }
    EXPECT_EQ(game->m_nFlags & kLevObjCompletionFlags, kLevObjCompletionFlags);
    // The completion bits are checked right after the last click, but the variable only after one
    // more update, which gives the scene's rule its turn to see them.
    read.level->OnTimeUpdate(0.1f);
    EXPECT_TRUE(Solved());
}

}  // namespace
}  // namespace KV3
