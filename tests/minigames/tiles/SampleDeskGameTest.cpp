// The sample level's desk game, as the sample-data tool writes it: read
// back from a level file, its pictures found through the renderer's
// loaders, and won by its own moves, after which the desk's rule fires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CRefCounter.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "platform/os/Random.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectFlags.h"
#include "tests/render/TextureTestSupport.h"
#include "tools/samplelevel/SampleLevel.h"

namespace KV3 {
namespace {

using kv3tools::kSampleDeskGame;
using kv3tools::kSampleDeskGameSolved;
using kv3tools::kSampleDeskGameTarget;

// Cleans the level up and lets it go before the renderer.
struct LevelHolder {
    CGLevel* level = nullptr;
    ~LevelHolder() {
        if (!level) return;
        level->CleanUp(nullptr);
        level->Release();
    }
};

// The sample level written by the tool's library into the data folder
// (level and pictures) and read back from its level file with the
// fixture's renderer on the null backend.
class SampleDeskGameTest : public kv3test::TextureTest {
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
        desk.Adopt(read.level->FindFrame(u"Root\\Manor\\Desk\\"));
        ASSERT_TRUE(desk);
        CGCountedRef<CGLevelObject> object;
        object.Adopt(desk->FindChildByName(kSampleDeskGame));
        game = dynamic_cast<CGGameSimple15LevelObject*>(object.Peek());
        ASSERT_NE(game, nullptr) << "the desk holds the tile-swap game";
        gameRef.Assign(game);
    }

    bool Solved() {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(desk->FindVariable(kSampleDeskGameSolved));
        EXPECT_TRUE(variable);
        return variable && variable->GetValue();
    }

    bool HasTarget(const char16_t* id) {
        CGCountedRef<CGTargetString> target;
        target.Adopt(read.level->FindTargetString(id));
        return static_cast<bool>(target);
    }

    // A press in the middle of a cell, in the frame's space.
    bool Press(int32_t cell) {
        const float w = (game->m_rcGame.right - game->m_rcGame.left) / static_cast<float>(game->m_nCols);
        const float h = (game->m_rcGame.bottom - game->m_rcGame.top) / static_cast<float>(game->m_nRows);
        const auto c = static_cast<uint32_t>(cell);
        const float x = game->m_vPos.x + game->m_rcGame.left + (static_cast<float>(c % game->m_nCols) + 0.5f) * w;
        const float y = game->m_vPos.y + game->m_rcGame.top + (static_cast<float>(c / game->m_nCols) + 0.5f) * h;
        return game->OnMouseLBtnDown(x, y, 0);
    }

    std::vector<uint32_t> Board() const { return {game->m_arrBoard.begin(), game->m_arrBoard.end()}; }

    LevelHolder read;
    CGCountedRef<CGLevelFrame> desk;
    CGGameSimple15LevelObject* game = nullptr;
    CGCountedRef<CGLevelObject> gameRef;
};

TEST_F(SampleDeskGameTest, TheGameReadsBackShuffledWithItsPicturesAndCompletionBits) {
    EXPECT_EQ(game->m_nRows * game->m_nCols, static_cast<uint32_t>(game->m_arrBoard.GetCount()));
    EXPECT_GT(game->m_nRows * game->m_nCols, 1u);
    EXPECT_NE(game->m_nMisplaced, 0u) << "the board starts shuffled";
    EXPECT_EQ(game->m_nAvailableFlags & kLevObjCompletionFlags, kLevObjCompletionFlags);
    EXPECT_EQ(game->m_nFlags & kLevObjCompletionFlags, 0u);
    // The names the game asks for are the files the tool drew, and the
    // texture grid of tile size covers the picture.
    ASSERT_TRUE(game->LoadTextures());
    EXPECT_EQ(game->m_vTexSize.x, game->m_fTileWidth * static_cast<float>(game->m_nTexCols));
    EXPECT_EQ(game->m_vTexSize.y, game->m_fTileHeight * static_cast<float>(game->m_nTexRows));
    EXPECT_TRUE(HasTarget(kSampleDeskGameTarget));
    EXPECT_FALSE(Solved());
}

TEST_F(SampleDeskGameTest, WinningTheGameByItsMovesFiresTheDeskRule) {
    read.level->SetActiveFrame(desk.Peek());
    ASSERT_EQ(read.level->PeekActiveFrame(), desk.Peek());
    // A new game shuffles the board again from the engine generator.
    plat::Random::Seed(4242);
    read.level->PrepareNewGame();
    ASSERT_NE(game->m_nMisplaced, 0u);
    // Each swap brings the tile that belongs to the first misplaced cell
    // home; the rule waits until the last one.
    int32_t swaps = 0;
    for (int32_t cell = 0; cell < game->m_arrBoard.GetCount(); ++cell) {
        const std::vector<uint32_t> board = Board();
        if (board[cell] == static_cast<uint32_t>(cell)) continue;
        read.level->OnTimeUpdate(0.1f);
        EXPECT_FALSE(Solved()) << "before swap " << swaps;
        int32_t from = 0;
        while (board[from] != static_cast<uint32_t>(cell)) ++from;
        const uint32_t misplaced = game->m_nMisplaced;
        ASSERT_TRUE(Press(cell));
        ASSERT_TRUE(Press(from));
        EXPECT_EQ(game->m_arrBoard.GetItems()[cell], static_cast<uint32_t>(cell));
        EXPECT_LT(game->m_nMisplaced, misplaced);
        ++swaps;
    }
    ASSERT_GT(swaps, 0);
    EXPECT_EQ(game->m_nMisplaced, 0u);
    EXPECT_EQ(game->m_nFlags & kLevObjCompletionFlags, kLevObjCompletionFlags) << "completion set the bits";
    read.level->OnTimeUpdate(0.1f);
    EXPECT_TRUE(Solved());
    EXPECT_FALSE(HasTarget(kSampleDeskGameTarget)) << "the rule removed the goal";
    EXPECT_TRUE(HasTarget(u"find_key")) << "the other goal stays";
    // The rule names the game on its right side too, so the solved picture
    // stays shown with its bits; the rule fires once.
    EXPECT_NE(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "the solved picture stays shown";
}

}  // namespace
}  // namespace KV3
