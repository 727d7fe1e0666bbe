// The sample level's bonus puzzles, as the sample-data tool writes them:
// read back from a level file, opened in the bonus scene and solved (the
// ball puzzle by its two turns, the maze by its three arrows, the keys by
// the skip command), after which each puzzle's rule sets its variable; the
// solved maze draws its figures over its board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CRefCounter.h"
#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectFlags.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tools/samplelevel/SampleBonusPuzzles.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleScenePictures.h"

namespace KV3 {
namespace {

struct LevelHolder {
    CGLevel* level = nullptr;
    ~LevelHolder() {
        if (!level) return;
        level->CleanUp(nullptr);
        level->Release();
    }
};

// On the sample effect files, so that the scene draws.
class SampleBonusPuzzlesTest : public kv3test::MiniGameDrawTest {
protected:
    void SetUp() override {
        MiniGameDrawTest::SetUp();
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
        balls = Find<CGGameRottaBallsLevelObject>(kv3tools::kSampleBonusBalls, ballsRef);
        maze = Find<CGGameTwoMazedLevelObject>(kv3tools::kSampleBonusMaze, mazeRef);
        keys = Find<CGGameRotateKeysLevelObject>(kv3tools::kSampleBonusKeys, keysRef);
        ASSERT_TRUE(balls && maze && keys) << "the bonus scene holds the three puzzles";
        read.level->SetActiveFrame(bonus.Peek());
        read.level->PrepareNewGame();
    }

    template <class T>
    T* Find(const char16_t* name, CGCountedRef<CGLevelObject>& ref) {
        ref.Adopt(bonus->FindChildByName(name));
        return dynamic_cast<T*>(ref.Peek());
    }

    // The maze won as a player wins it: its arrows, 30 from the selected
    // figure, right, down, down, the figures let move after each.
    void SolveMazeByItsArrows() {
        const CGVector2 offsets[] = {{30.0f, 0.0f}, {0.0f, 30.0f}, {0.0f, 30.0f}};
        const int32_t arrows[] = {CGGameTwoMazedLevelObject::kRight, CGGameTwoMazedLevelObject::kDown,
                                  CGGameTwoMazedLevelObject::kDown};
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(Variable(kv3tools::kSampleBonusMazeSolved));
            const CGVector3 at = maze->m_pBtn[arrows[i]]->m_vPos;
            const float x = maze->m_vPos.x + at.x + offsets[i].x;
            const float y = maze->m_vPos.y + at.y + offsets[i].y;
            maze->OnMouseLBtnDown(x, y, 1);
            maze->OnMouseLBtnUp(x, y, 0);
            for (int32_t f = 0; f < 15; ++f) read.level->OnTimeUpdate(0.02f);
        }
    }

    bool Variable(const char16_t* name) {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(bonus->FindVariable(name));
        EXPECT_TRUE(variable) << "the variable exists";
        return variable && variable->GetValue();
    }

    LevelHolder read;
    CGCountedRef<CGLevelFrame> bonus;
    CGCountedRef<CGLevelObject> ballsRef, mazeRef, keysRef;
    CGGameRottaBallsLevelObject* balls = nullptr;
    CGGameTwoMazedLevelObject* maze = nullptr;
    CGGameRotateKeysLevelObject* keys = nullptr;
};

TEST_F(SampleBonusPuzzlesTest, TheBallsAreSolvedByTwoTurnsAndFireTheRule) {
    ASSERT_FALSE(balls->IsSolvedArrangement());
    EXPECT_EQ(balls->m_arrBallPalette.GetCount(), 3);
    for (const auto& [row, column] : {std::pair{2, 2}, std::pair{1, 2}}) {
        EXPECT_FALSE(Variable(kv3tools::kSampleBonusBallsSolved));
        const CGVector3 origin = balls->Origin();
        const CGVector2 home = balls->m_arrSlots[balls->PlaceIndex(row, column)].m_vHome;
        ASSERT_TRUE(balls->OnMouseLBtnDown(origin.x + home.x, origin.y + home.y, 1));
        ASSERT_TRUE(balls->OnMouseLBtnUp(origin.x + home.x, origin.y + home.y, 0));
        read.level->OnTimeUpdate(0.1f);
    }
    EXPECT_TRUE(balls->m_blSolved);
    EXPECT_TRUE(Variable(kv3tools::kSampleBonusBallsSolved));
}

TEST_F(SampleBonusPuzzlesTest, TheMazeIsSolvedByItsArrowsAndFiresTheRule) {
    SolveMazeByItsArrows();
    EXPECT_TRUE(maze->m_blSolved);
    EXPECT_TRUE(Variable(kv3tools::kSampleBonusMazeSolved));
}

// The frame draws its objects in their order: the maze's board goes before
// the maze, so the solved figures show on the board's gold finish rather
// than under it (and the figures are never dimmed by the board's backing).
TEST_F(SampleBonusPuzzlesTest, TheSolvedMazeDrawsItsFiguresOverItsBoard) {
    SolveMazeByItsArrows();
    ASSERT_TRUE(maze->m_blSolved);
    const CGVector2 finish = maze->CellCentre(3, 2);
    for (const auto& figure : maze->m_Figures) {
        EXPECT_EQ(figure.x, finish.x);
        EXPECT_EQ(figure.y, finish.y);
    }
    CGCountedRef<CGLevelObject> board;
    board.Adopt(bonus->FindChildByName(kv3tools::kSampleBonusMazeBoard));
    ASSERT_TRUE(board);
    // The scene first: drawing it loads its objects' resources.
    const std::vector<uint32_t> scene = DrawnArgbOf([&] { bonus->Render(renderer.get()); });
    const std::vector<uint32_t> figures = DrawnArgbOf([&] { maze->Render(renderer.get()); });
    const std::vector<uint32_t> boardOnly = DrawnArgbOf([&] { board->Render(renderer.get()); });
    ASSERT_EQ(figures.size(), 2u) << "two figures, no arrows once solved";
    ASSERT_EQ(boardOnly.size(), 1u);
    const auto at = [&scene](uint32_t colour) {
        return static_cast<size_t>(std::find(scene.begin(), scene.end(), colour) - scene.begin());
    };
    ASSERT_LT(at(boardOnly[0]), scene.size());
    for (uint32_t figure : figures) {
        ASSERT_LT(at(figure), scene.size());
        EXPECT_GT(at(figure), at(boardOnly[0])) << "a figure drawn under the board";
    }
}

// Each arrow, 30 from the selected figure, points the way it moves: its tip
// lies beyond its centre on its own side, its back edge short of the other.
TEST_F(SampleBonusPuzzlesTest, TheMazeArrowsPointTheWayTheyMove) {
    struct Arrow {
        int32_t button;
        float dx, dy;
    } arrows[] = {{CGGameTwoMazedLevelObject::kLeft, -1.0f, 0.0f},
                  {CGGameTwoMazedLevelObject::kRight, 1.0f, 0.0f},
                  {CGGameTwoMazedLevelObject::kUp, 0.0f, -1.0f},
                  {CGGameTwoMazedLevelObject::kDown, 0.0f, 1.0f}};
    for (const Arrow& arrow : arrows) {
        CGCountedRef<CGExpSimpleGeometryR> look;
        look.Adopt(maze->m_pBtn[arrow.button]->GetStateGeometry(CGButton::kNormal));
        ASSERT_TRUE(look) << arrow.button;
        const float cx = 30.0f * arrow.dx, cy = 30.0f * arrow.dy;
        float z = 0.0f;
        EXPECT_TRUE(look->HitTest(cx + 6.0f * arrow.dx, cy + 6.0f * arrow.dy, &z)) << "tip of " << arrow.button;
        EXPECT_FALSE(look->HitTest(cx - 6.0f * arrow.dx, cy - 6.0f * arrow.dy, &z)) << "back of " << arrow.button;
    }
}

TEST_F(SampleBonusPuzzlesTest, TheKeysStartShuffledAndTheSkipFiresTheRule) {
    EXPECT_EQ(keys->m_nPhase, CGGameRotateKeysLevelObject::kPlacing);
    EXPECT_FALSE(keys->IsAligned(false)) << "the new game shuffled the holes";
    CGCountedRef<CGCmdEvent> skip;
    skip.Adopt(new CGCmdEvent());
    skip->m_nCmdID = 13;
    keys->ExecuteEvent(skip.Peek());
    read.level->OnTimeUpdate(0.1f);
    EXPECT_TRUE(Variable(kv3tools::kSampleBonusKeysSolved));
}

// A click on a key where it is drawn takes it, and a click on its hole where
// that is drawn seats it: the mouse and the drawing share their origin.
TEST_F(SampleBonusPuzzlesTest, TheKeysAreTakenAndSeatedWhereTheyAreDrawn) {
    ASSERT_EQ(keys->m_nPhase, CGGameRotateKeysLevelObject::kPlacing);
    const CGRect& rect = keys->m_rcGame;
    EXPECT_EQ(rect.left + rect.right, 0.0f);
    EXPECT_EQ(rect.top + rect.bottom, 0.0f);
    for (int32_t i = 0; i < 2; ++i) {
        const CGGameRotateKeysLevelObject::CKeys& key = *keys->m_arrKeys.GetItems()[i];
        CGRect drawn;
        ASSERT_TRUE(key.m_Geometry[CGGameRotateKeysLevelObject::kNormal]->GetBounds(drawn));
        const float x = keys->m_vPos.x + key.m_vPos.x + (drawn.left + drawn.right) / 2.0f;
        const float y = keys->m_vPos.y + key.m_vPos.y + (drawn.top + drawn.bottom) / 2.0f;
        keys->OnMouseLBtnDown(x, y, 1);
        ASSERT_EQ(keys->m_nCarriedKey, i) << "the key drawn there is taken";
        const CGGameRotateKeysLevelObject::CKeyHole& hole = *keys->m_arrHoles.GetItems()[i];
        keys->OnMouseLBtnDown(keys->m_vPos.x + hole.m_vPos.x, keys->m_vPos.y + hole.m_vPos.y, 1);
        EXPECT_TRUE(hole.m_blInserted) << "the hole drawn there takes its key";
    }
    EXPECT_EQ(keys->m_nPhase, CGGameRotateKeysLevelObject::kRotating);
}

// The player turns the locks until the keys point up, so a key must look
// different at every turn but the upright one: over a grid about the key's
// centre, the key turned by any multiple of the game's step covers less than
// two thirds of the upright key (a plain triangle keeps more at every turn).
TEST_F(SampleBonusPuzzlesTest, AKeyShowsWhichWayItPointsAtEveryTurn) {
    ASSERT_GT(keys->m_arrHoles.GetCount(), 0);
    CGExpSimpleGeometryR* key = keys->m_arrHoles.GetItems()[0]->m_Geometry[CGGameRotateKeysLevelObject::kThird].Peek();
    ASSERT_NE(key, nullptr);
    const auto hits = [key](float x, float y) {
        float z = 0.0f;
        return key->HitTest(x, y, &z);
    };
    std::vector<std::pair<float, float>> covered;
    for (float y = -40.0f; y <= 40.0f; y += 1.0f) {
        for (float x = -40.0f; x <= 40.0f; x += 1.0f) {
            if (hits(x, y)) covered.emplace_back(x, y);
        }
    }
    ASSERT_GT(covered.size(), 50u);
    float cx = 0.0f, cy = 0.0f;
    for (const auto& [x, y] : covered) {
        cx += x;
        cy += y;
    }
    cx /= static_cast<float>(covered.size());
    cy /= static_cast<float>(covered.size());
    for (int32_t turn = 1; turn * CGGameRotateKeysLevelObject::kTurnStep < 6.28f; ++turn) {
        const float a = static_cast<float>(turn) * CGGameRotateKeysLevelObject::kTurnStep;
        size_t kept = 0;
        for (const auto& [x, y] : covered) {
            const float dx = x - cx, dy = y - cy;
            if (hits(cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a))) ++kept;
        }
        EXPECT_LT(static_cast<float>(kept), 0.65f * static_cast<float>(covered.size())) << "turn " << turn;
    }
}

// The goal is both keys pointing up in their locks, so the board must not
// start looking solved: a key not yet in its lock lies on its side in every
// look (at home, under the mouse, carried); only the key seated in a lock
// stands upright, turned with the lock. An arrow's head is told from its
// shaft 4 beside the line it points along.
TEST_F(SampleBonusPuzzlesTest, TheKeysStartLyingAndStandOnlyInTheirLocks) {
    const auto head = [](CGExpSimpleGeometryR* look, float x, float y) {
        float z = 0.0f;
        return look && look->HitTest(x, y, &z);
    };
    ASSERT_EQ(keys->m_arrKeys.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const CGGameRotateKeysLevelObject::CKeys& key = *keys->m_arrKeys.GetItems()[i];
        for (int32_t look = 0; look < 3; ++look) {
            SCOPED_TRACE(testing::Message() << "key " << i << " look " << look);
            CGExpSimpleGeometryR* drawn = key.m_Geometry[look].Peek();
            ASSERT_NE(drawn, nullptr);
            EXPECT_FALSE(head(drawn, 4.0f, -8.0f) || head(drawn, -4.0f, -8.0f)) << "points up before its lock";
            EXPECT_TRUE(head(drawn, 8.0f, 4.0f) && head(drawn, 8.0f, -4.0f)) << "lies pointing right";
        }
        CGExpSimpleGeometryR* seated =
            keys->m_arrHoles.GetItems()[i]->m_Geometry[CGGameRotateKeysLevelObject::kThird].Peek();
        EXPECT_TRUE(head(seated, 4.0f, -8.0f) && head(seated, -4.0f, -8.0f)) << "up in an upright lock, hole " << i;
    }
}

// In design units: the games table's inner frame line runs from 156 to
// 1244 and from 76 to 664, and the HUD's frame strips cover x below 160,
// x from 1236 and y from 668. Every game of the bonus scene stays inside
// both, and no two games share any of the table.
TEST_F(SampleBonusPuzzlesTest, EveryGameLiesOnTheOpenTableApartFromTheOthers) {
    const CGRect open{160.0f, 76.0f, 1236.0f, 664.0f, 0.0f};
    struct Placed {
        std::u16string name;
        CGRect area;
    };
    std::vector<Placed> games;
    for (int32_t i = 0; i < bonus->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(bonus->GetChild(i));
        const auto* game = dynamic_cast<const CGMiniGameLevelObject*>(child.Peek());
        if (!game) continue;
        const float x = game->m_vPos.x - kv3tools::kSampleLeft;
        const float y = game->m_vPos.y;
        const CGRect& r = game->m_rcGame;
        games.push_back({child->GetName(), {x + r.left, y + r.top, x + r.right, y + r.bottom, 0.0f}});
    }
    ASSERT_EQ(games.size(), 5u) << "the pipe game, the cubes, the balls, the maze and the keys";
    for (const Placed& g : games) {
        const std::string name(g.name.begin(), g.name.end());
        EXPECT_GE(g.area.left, open.left) << name;
        EXPECT_GE(g.area.top, open.top) << name;
        EXPECT_LE(g.area.right, open.right) << name;
        EXPECT_LE(g.area.bottom, open.bottom) << name;
    }
    for (size_t i = 0; i < games.size(); ++i) {
        for (size_t j = i + 1; j < games.size(); ++j) {
            const CGRect& a = games[i].area;
            const CGRect& b = games[j].area;
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << std::string(games[i].name.begin(), games[i].name.end()) << " and "
                               << std::string(games[j].name.begin(), games[j].name.end());
        }
    }
}

}  // namespace
}  // namespace KV3
