// The sample level's bonus puzzles, as the sample-data tool writes them:
// read back from a level file, opened in the bonus scene and solved (the
// ball puzzle by its two turns, the maze by its three arrows, the keys by
// the skip command), after which each puzzle's rule sets its variable; the
// solved maze draws its figures over its board; the ball puzzle's goal, and
// its picture after a skip, lie in stripes as its text asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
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
#include "tests/render/GlPixelTestSupport.h"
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

// What keeps the balls on the board, coloured by `colourOf` (a colour for
// each on-board place index), from lying in stripes, or "" when they do:
// along one of the board's three directions every ball has its
// neighbour's colour, so each line is of one colour, and each colour's
// balls hang together, so its lines lie side by side in one band.
std::string StripesBreak(const CGGameRottaBallsLevelObject& balls, const std::function<int32_t(int32_t)>& colourOf) {
    const int32_t n = balls.GetCenterRowCount();
    const auto ring = [&balls, n](int32_t place) { return balls.Ring(place / n, place % n); };
    std::vector<int32_t> places;
    for (size_t i = 0; i < balls.m_arrSlots.size(); ++i) {
        if (balls.m_arrSlots[i].m_blOnBoard) places.push_back(static_cast<int32_t>(i));
    }
    // Ring order: left, upper left, upper right, then the opposite ones.
    bool lines = false;
    for (int32_t direction = 0; direction < 3 && !lines; ++direction) {
        lines = std::all_of(places.begin(), places.end(), [&](int32_t place) {
            const int32_t next = ring(place)[direction];
            return next < 0 || colourOf(next) == colourOf(place);
        });
    }
    if (!lines) return "no direction whose lines are each of one colour";
    std::map<int32_t, int32_t> bands;
    std::vector<bool> seen(balls.m_arrSlots.size(), false);
    for (int32_t start : places) {
        if (seen[start]) continue;
        ++bands[colourOf(start)];
        std::vector<int32_t> open{start};
        seen[start] = true;
        while (!open.empty()) {
            const int32_t place = open.back();
            open.pop_back();
            for (int32_t next : ring(place)) {
                if (next < 0 || seen[next] || colourOf(next) != colourOf(place)) continue;
                seen[next] = true;
                open.push_back(next);
            }
        }
    }
    std::string apart;
    for (const auto& [colour, count] : bands) {
        if (count > 1) apart += "colour " + std::to_string(colour) + " in " + std::to_string(count) + " bands ";
    }
    return apart;
}

// On the sample effect files, so that the scene draws: the sample level
// written and read back for the renderer of the fixture `Base`, its bonus
// scene active and a new game prepared.
template <class Base>
class SampleBonusTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(kv3tools::SampleLevel_WritePictures(this->folder.Path(), error)) << error;
        this->folder.MakeFolder("levels");
        const std::u16string path = this->folder.Sub16("levels/sample.lvl");
        {
            LevelHolder built{kv3tools::SampleLevel_Build(*this->renderer)};
            ASSERT_NE(built.level, nullptr);
            ASSERT_TRUE(built.level->SaveToFile(path.c_str(), nullptr, 0));
        }
        read.level = CGLevel::CreateFromPath(path.c_str(), nullptr, this->renderer.get(), nullptr);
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

using SampleBonusPuzzlesTest = SampleBonusTest<kv3test::MiniGameDrawTest>;

// The goal its text names: solved, the balls lie in stripes, as many of each
// colour as at the start, and the start's two turns reach it.
TEST_F(SampleBonusPuzzlesTest, TheBallsAreSolvedInStripesByTwoTurnsAndFireTheRule) {
    ASSERT_FALSE(balls->IsSolvedArrangement());
    EXPECT_EQ(balls->m_arrBallPalette.GetCount(), 3);
    std::map<int32_t, int32_t> start, goal;
    for (const auto& slot : balls->m_arrSlots) {
        if (!slot.m_blOnBoard) continue;
        ++start[slot.m_nCurrent];
        ++goal[slot.m_nSolved];
    }
    EXPECT_EQ(start, goal);
    EXPECT_EQ(goal.size(), 3u) << "every colour of the palette";
    EXPECT_EQ(StripesBreak(*balls, [this](int32_t place) { return balls->m_arrSlots[place].m_nSolved; }), "");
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

// The ball puzzle drawn for real on OpenGL (offscreen through EGL) into a
// square target as large as the design's pixels down to the puzzle's bottom.
constexpr int32_t kGlSide = 640;

class SampleBonusBallsGlTest : public SampleBonusTest<kv3test::GlPixelTest<kGlSide>> {
protected:
    // The palette entry whose colour the pixel at the scene point has (each
    // channel within 8), or -1 for none.
    static int32_t EntryAt(const std::vector<uint32_t>& pixels, float x, float y) {
        const auto column = static_cast<int32_t>(std::lround(x));
        const auto row = static_cast<int32_t>(std::lround(y));
        if (column < 0 || row < 0 || column >= kGlSide || row >= kGlSide) return -1;
        const uint32_t pixel = pixels[static_cast<size_t>(row) * kGlSide + static_cast<size_t>(column)];
        for (int32_t entry = 0; entry < 3; ++entry) {
            const uint32_t colour = kv3tools::kSampleBonusBallColours[entry];
            bool near = true;
            for (int32_t shift = 0; shift < 24; shift += 8) {
                const int32_t a = static_cast<int32_t>(pixel >> shift & 0xFFu);
                const int32_t b = static_cast<int32_t>(colour >> shift & 0xFFu);
                near = near && std::abs(a - b) <= 8;
            }
            if (near) return entry;
        }
        return -1;
    }
};

// The Skip button's command shows the goal: the ball drawn at each place
// has the colour of its solved ball, and the picture reads as stripes.
TEST_F(SampleBonusBallsGlTest, TheSkipShowsTheBallsInStripes) {
    if (IsSkipped()) return;
    CGCountedRef<CGCmdEvent> skip;
    skip.Adopt(new CGCmdEvent());
    skip->m_nCmdID = 13;
    balls->ExecuteEvent(skip.Peek());
    read.level->OnTimeUpdate(0.1f);
    ASSERT_TRUE(balls->m_blSolved);
    uint64_t draws = 0;
    const std::vector<uint32_t> pixels = Frame([this] { EXPECT_TRUE(balls->Render(renderer.get())); }, &draws);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kGlSide) * kGlSide);
    const CGVector3 origin = balls->Origin();
    std::map<int32_t, int32_t> shown;
    for (size_t place = 0; place < balls->m_arrSlots.size(); ++place) {
        const auto& slot = balls->m_arrSlots[place];
        if (!slot.m_blOnBoard) continue;
        const int32_t entry = EntryAt(pixels, origin.x + slot.m_vHome.x, origin.y + slot.m_vHome.y);
        EXPECT_EQ(entry, slot.m_nSolved) << "place " << place;
        shown[static_cast<int32_t>(place)] = entry;
    }
    EXPECT_EQ(shown.size(), 19u) << "rows of 3, 4, 5, 4 and 3";
    EXPECT_EQ(StripesBreak(*balls, [&shown](int32_t place) { return shown[place]; }), "");
}

}  // namespace
}  // namespace KV3
