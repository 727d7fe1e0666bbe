// The sample level's bonus scene, as the sample-data tool writes it: read
// back from a level file, its pipe game won by presses through the game's
// own mouse operations, after which the scene's rule fires.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CRefCounter.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectFlags.h"
#include "tests/render/TextureTestSupport.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleLevel.h"

namespace KV3 {
namespace {

using kv3tools::kSampleBonusGame;
using kv3tools::kSampleBonusSolved;

// Cleans the level up and lets it go before the renderer.
struct LevelHolder {
    CGLevel* level = nullptr;
    ~LevelHolder() {
        if (!level) return;
        level->CleanUp(nullptr);
        level->Release();
    }
};

// The sample level written by the tool's library and read back from its
// level file with the fixture's renderer on the null backend.
class SampleBonusGameTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(kv3tools::SampleLevel_WritePictures(folder.Path(), error)) << error;
        folder.MakeFolder("levels");
        const std::u16string path = folder.Sub16("levels/sample.lvl");
        {
            LevelHolder built{kv3tools::SampleLevel_Build(*renderer)};
            ASSERT_NE(built.level, nullptr);
            ASSERT_TRUE(built.level->SaveToFile(path.c_str(), nullptr, 0));
        }
        read.level = CGLevel::CreateFromPath(path.c_str(), nullptr, renderer.get(), nullptr);
        ASSERT_NE(read.level, nullptr);
        bonus.Adopt(read.level->FindFrame(kv3tools::kSampleBonusFrame));
        ASSERT_TRUE(bonus);
        CGCountedRef<CGLevelObject> object;
        object.Adopt(bonus->FindChildByName(kSampleBonusGame));
        game = dynamic_cast<CGGamePipeLevelObject*>(object.Peek());
        ASSERT_NE(game, nullptr) << "the bonus scene holds the pipe game";
        gameRef.Assign(game);
    }

    bool Solved() {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(bonus->FindVariable(kSampleBonusSolved));
        EXPECT_TRUE(variable);
        return variable && variable->GetValue();
    }

    // A press at the centre of a piece, in the frame's space: the piece's
    // bounds (its turn keeps the centre) moved to the game's corner.
    bool Press(int32_t piece) {
        CGRect bounds;
        EXPECT_TRUE(game->m_arrPieces[piece].m_pGeometry->GetBounds(bounds));
        const float x = game->m_vPos.x + game->m_rcGame.left + (bounds.left + bounds.right) / 2.0f;
        const float y = game->m_vPos.y + game->m_rcGame.top + (bounds.top + bounds.bottom) / 2.0f;
        return game->OnMouseLBtnDown(x, y, 0);
    }

    LevelHolder read;
    CGCountedRef<CGLevelFrame> bonus;
    CGGamePipeLevelObject* game = nullptr;
    CGCountedRef<CGLevelObject> gameRef;
};

TEST_F(SampleBonusGameTest, TheHubOpensTheZoomWhoseGameReadsBackTurnedAway) {
    CGCountedRef<CGLevelFrame> hub;
    hub.Adopt(read.level->FindFrame(u"Root\\Manor\\"));
    ASSERT_TRUE(hub);
    CGCountedRef<CGLevelObject> chest;
    chest.Adopt(hub->FindChildByName(kv3tools::kSampleBonusChest));
    EXPECT_TRUE(chest) << "the hub object that opens the zoom";
    EXPECT_NE(hub->FindProduction(u"go_to_bonus"), nullptr);
    EXPECT_EQ(bonus->m_nFrameType, EGFrameType_MiniZoom);
    ASSERT_EQ(game->m_arrPieces.size(), 4u);
    for (const CGGamePipeLevelObject::CPipePiece& piece : game->m_arrPieces) EXPECT_NE(piece.m_nSector, 0u);
    EXPECT_EQ(game->m_nOpenCount, 4);
    EXPECT_EQ(game->m_nAvailableFlags & kLevObjCompletionFlags, kLevObjCompletionFlags);
    EXPECT_EQ(game->m_nFlags & kLevObjCompletionFlags, 0u);
    EXPECT_FALSE(Solved());
}

TEST_F(SampleBonusGameTest, WinningThePipeGameByItsPressesFiresTheSceneRule) {
    read.level->SetActiveFrame(bonus.Peek());
    ASSERT_EQ(read.level->PeekActiveFrame(), bonus.Peek());
    plat::Random::Seed(4242);
    read.level->PrepareNewGame();
    ASSERT_EQ(game->m_nOpenCount, 4);
    // Each piece is pressed until it comes back to sector 0; the rule waits
    // for the last press.
    int32_t presses = 0;
    for (int32_t piece = 0; piece < 4; ++piece) {
        while (game->m_arrPieces[piece].m_nSector != 0) {
            read.level->OnTimeUpdate(0.1f);
            EXPECT_FALSE(Solved()) << "before press " << presses;
            ASSERT_TRUE(Press(piece));
            ASSERT_LT(++presses, 16);
        }
    }
    EXPECT_EQ(game->m_nOpenCount, 0);
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_EQ(game->m_nFlags & kLevObjCompletionFlags, kLevObjCompletionFlags) << "completion set the bits";
    read.level->OnTimeUpdate(0.1f);
    EXPECT_TRUE(Solved());
    // The rule names the game on its right side too, so the solved game
    // stays shown with its bits; the rule fires once.
    EXPECT_NE(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "the solved game stays shown";
}

}  // namespace
}  // namespace KV3
