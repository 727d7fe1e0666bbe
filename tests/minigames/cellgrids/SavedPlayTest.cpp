// Every cell-grid game saved after any of its winning moves loads and is won
// by the moves left (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "foundation/RecordIO.h"

#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/ChainReactionTestSupport.h"
#include "tests/minigames/cellgrids/DisjointLinesTestSupport.h"
#include "tests/minigames/cellgrids/EulerGraphTestSupport.h"
#include "tests/minigames/cellgrids/NumberPipesTestSupport.h"
#include "tests/minigames/cellgrids/OrboxTestSupport.h"
#include "tests/minigames/cellgrids/ReleaseBrickTestSupport.h"
#include "tests/minigames/cellgrids/RollingCubesTestSupport.h"
#include "tests/minigames/cellgrids/SokobanTestSupport.h"
#include "tests/minigames/cellgrids/XInvertTestSupport.h"
#include "tests/support/ExtremeWaitKit.h"
#include "tests/support/ExtremeWordKit.h"
#include "tests/support/HiddenWinKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/LoadedPlayKit.h"
#include "tests/support/SolvedFlagKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

// Points beside the marker or player toward a direction and presses there.
template <class PointToward>
PlayMove PressToward(PointToward toward, int32_t direction) {
    return [toward, direction](MiniGameDriver& game) {
        const CGVector2 at = toward(game, direction);
        game.MoveTo(at.x, at.y);
        game.PressAt(at.x, at.y);
    };
}

// The chain reaction: the scripted chain through every cell.
SavedPlay ChainReaction() {
    using namespace chaintest;
    SavedPlay play;
    play.name = "chain reaction";
    play.make = [] { return Chain(); };
    for (int32_t cell : kPath) play.moves.push_back([cell](MiniGameDriver& game) { game.Click(X(cell), Y(cell)); });
    return play;
}

// The cross-invert grid: the diagonal start undone by three crosses.
SavedPlay CrossInvert() {
    using namespace xinverttest;
    SavedPlay play;
    play.name = "cross invert";
    play.make = [] {
        MiniGameDriver game = Grid();
        LayOutDiagonal(game);
        return game;
    };
    for (int32_t cell : {0, 4, 8}) play.moves.push_back([cell](MiniGameDriver& game) { Play(game, cell); });
    return play;
}

// The same with tile animations: each move inverts its cross when both
// animations have stopped (the longer, of three frames of 0.1 s, stops 0.6 s
// after the click when stepped in frames of 1/60 s).
SavedPlay AnimatedCrossInvert() {
    using namespace xinverttest;
    SavedPlay play = CrossInvert();
    play.name = "cross invert with tile animations";
    play.make = [] {
        MiniGameDriver game = Grid();
        LayOutDiagonal(game);
        const celltest::Held<CGSpriteAnimation> norm = celltest::ShortAnimation();
        const celltest::Held<CGSpriteAnimation> pop = celltest::ShortAnimation(3);
        game.Set(u"m_pAnimationNorm", kv3test::ObjectValue(norm.get()));
        game.Set(u"m_pAnimationPop", kv3test::ObjectValue(pop.get()));
        game.Set(u"m_blUseAnimations", kv3test::BoolValue(true));
        return game;
    };
    play.animation = 0.6f;
    return play;
}

// The rolling cubes: the shortest solution of 36 rolls.
SavedPlay RollingCubes() {
    using namespace cubestest;
    SavedPlay play;
    play.name = "rolling cubes";
    play.make = [] { return Cubes(); };
    for (int32_t cell : kShortestSolution) {
        play.moves.push_back([cell](MiniGameDriver& game) { ClickCell(game, cell); });
    }
    return play;
}

// The sliding marker: down onto the bottom border of cell 8, then right to
// the end cell 10.
SavedPlay SlidingMarker() {
    using namespace orboxtest;
    SavedPlay play;
    play.name = "sliding marker";
    play.make = [] { return orboxtest::Board(); };
    play.moves = {PressToward(orboxtest::PointToward, kDown), PressToward(orboxtest::PointToward, kRight)};
    play.animation = 0.5f;
    return play;
}

// Box pushing: one box pushed two cells right onto its target.
SavedPlay BoxPushing() {
    using namespace sokobantest;
    SavedPlay play;
    play.name = "box pushing";
    play.make = [] { return Boxes({1, 1, 1, 1, 1, 1, 1, 2, 12, 2, 18, 1, 1, 1, 1, 1, 1, 1}); };
    play.moves = {PressToward(sokobantest::PointToward, kRight), PressToward(sokobantest::PointToward, kRight)};
    play.animation = 0.3f;
    return play;
}

// The release-brick puzzle: the vertical brick dragged two cells down, then
// the main brick four cells right over the finish.
SavedPlay ReleaseBrick() {
    using namespace bricktest;
    SavedPlay play;
    play.name = "release brick";
    play.make = [] { return Bricks(); };
    auto drag = [](int32_t brick, int32_t cells) {
        return [brick, cells](MiniGameDriver& game) {
            const Game::CBrick& b = BrickOf(game, brick);
            const CGVector2 from{X(b.m_nCellPosX), Y(b.m_nCellPosY)};
            const float distance = 70.0f * static_cast<float>(cells);
            const CGVector2 to{from.x + (b.m_blVertical ? 0.0f : distance),
                               from.y + (b.m_blVertical ? distance : 0.0f)};
            game.Drag(from, to, 4 * cells);
        };
    };
    play.moves = {drag(1, 2), drag(0, 4)};
    return play;
}

// The euler graph: the triangle drawn round from node 0.
SavedPlay EulerTriangle() {
    using namespace eulertest;
    SavedPlay play;
    play.name = "euler graph";
    play.make = [] { return Graph({{0.0f, -100.0f, {1, 2}}, {-100.0f, 0.0f, {2}}, {100.0f, 0.0f, {}}}); };
    for (int32_t node : {0, 1, 2, 0}) play.moves.push_back([node](MiniGameDriver& game) { ClickNode(game, node); });
    return play;
}

// The number pipes: the border of a 2 x 2 board of twos, segment by segment.
SavedPlay NumberPipes() {
    using namespace pipestest;
    SavedPlay play;
    play.name = "number pipes";
    play.make = [] { return pipestest::Board(2, 2, {2, 2, 2, 2}); };
    for (const auto& s : kBorder) play.moves.push_back([s](MiniGameDriver& game) { Toggle(game, s[0], s[1], s[2]); });
    return play;
}

// The disjoint lines: two controls walked along their true paths, each
// step selecting its control when it is not selected.
SavedPlay DisjointLines() {
    using namespace disjointtest;
    const std::vector<ControlSpec> specs = {{0, 2, 0xFF0000u, {{0, 1}, {1, 2}}},
                                            {6, 5, 0x0000FFu, {{6, 7}, {7, 8}, {8, 5}}}};
    SavedPlay play;
    play.name = "disjoint lines";
    play.make = [specs] { return Grid(specs); };
    for (size_t c = 0; c < specs.size(); ++c) {
        for (const auto& [a, b] : specs[c].truePath) {
            play.moves.push_back([c, a = a, b = b](MiniGameDriver& game) {
                auto* lines = game.As<Game>();
                Control* control = lines->m_arrControls.GetItems()[c];
                if (lines->m_pSelected.Peek() != control) Select(game, control->m_nCurNode);
                // A won game selects nothing: the move ends there.
                if (!lines->m_pSelected) return;
                int32_t direction = 0;
                while (direction < 3 && lines->m_arrNodes.GetItems()[a]->m_nLink[direction] != b) ++direction;
                PressDirection(game, direction);
            });
        }
    }
    play.animation = 1.0f;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// Every game of the family.
std::vector<SavedPlay> EveryGame() {
    return {ChainReaction(), CrossInvert(),  AnimatedCrossInvert(), RollingCubes(), SlidingMarker(),
            BoxPushing(),    ReleaseBrick(), EulerTriangle(),       NumberPipes(),  DisjointLines()};
}

TEST(CellGridsSavedPlay, EveryGameSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectSavedPlayWins(play);
}

// A won game that a rule hides, saved and loaded, is still won when a rule
// shows it again, and takes no more moves.
TEST(CellGridsSavedPlay, AWonHiddenAndSavedGameStaysWonWhenShown) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectHiddenWinStaysWon(play);
}

// The record of a game under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again.
TEST(CellGridsSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryGame()) kv3test::ExpectExtremeWordsCarried(play);
}

// A game read with a speed of next to nothing while under way ends every
// move within the bounds of play: the marker's slide, the player's step
// and a control's glide; after them the moves left win.
TEST(CellGridsSavedPlay, ASpeedAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeWait wait;
    };
    const Case cases[] = {
        {SlidingMarker(), {"the marker speed", u"m_fSpeed", 1e-30f}},
        {BoxPushing(), {"the player speed", u"m_fSpeed", 1e-30f}},
        {DisjointLines(), {"the glide speed", u"m_fSpeedMove", 1e-30f}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.wait);
}

// Words the sweep found the games could not carry: a margin at the float
// range's end laid the cells out at infinity, where no press reaches one,
// and the next record was refused. A margin beyond the reach of a record is
// now refused; one at the reach lays the cells out far away, and carries.
// A marker or a player read a billion units from its cell, or with its
// slide's target at the float range's end, slid home at its speed for
// years: a slide or step read heads for its cell, and covers the span it
// starts with within the longest motion.
TEST(CellGridsSavedPlay, WordsOnceFoundAreRefusedOrCarried) {
    struct Case {
        SavedPlay play;
        kv3test::FoundWord word;
    };
    const uint32_t fltMax = std::bit_cast<uint32_t>(std::numeric_limits<float>::max());
    const uint32_t reach = std::bit_cast<uint32_t>(KV3::kRecordReach);
    const uint32_t billion = std::bit_cast<uint32_t>(1e9f);
    const Case cases[] = {
        {ChainReaction(), {"the horizontal margin", 1, 100, 0, fltMax, true}},
        {ChainReaction(), {"the vertical margin", 1, 104, 0, fltMax | 0x80000000u, true}},
        {ChainReaction(), {"the horizontal margin at the reach", 1, 100, 0, reach, false}},
        {NumberPipes(), {"the horizontal margin", 1, 82, 0, fltMax, true}},
        {NumberPipes(), {"the vertical margin at the reach", 1, 86, 0, reach | 0x80000000u, false}},
        {SlidingMarker(), {"the marker's y, far off", 1, 484, 0x43055557u, billion, false}},
        {SlidingMarker(), {"the slide target's y", 1, 496, 0x437A0000u, fltMax, false}},
        {BoxPushing(), {"the player's x", 1, 189, 1128136706u, fltMax, false}},
        {BoxPushing(), {"the step target's x", 1, 201, 0x437A0000u, fltMax, false}},
    };
    for (const Case& c : cases) kv3test::ExpectFoundWordCarried(c.play, c.word);
}

// A record under way whose completed flag is set while the completion bits
// are not (as a damaged save leaves it) loads into a game that the moves
// left and skip both complete: the flag is read as the bits back it.
TEST(CellGridsSavedPlay, ASolvedFlagTheCompletionBitsDoNotBackLocksNothing) {
    struct Case {
        SavedPlay play;
        kv3test::SolvedFlag flag;
    };
    const Case cases[] = {
        {ReleaseBrick(), {"the completed byte", 1, 67}},
        {CrossInvert(), {"the completion word", 1, 60}},
        {BoxPushing(), {"the completion word", 1, 60}},
        {RollingCubes(), {"the completion word", 1, 72}},
        {SlidingMarker(), {"the completion word", 1, 56}},
        {EulerTriangle(), {"the completed byte", 1, 200}},
        {DisjointLines(), {"the solved byte", 1, 2792}},
    };
    for (const Case& c : cases) kv3test::ExpectSolvedFlagUnbacked(c.play, c.flag);
}

// Every mini-game kind the program registers, as made, read with its level
// or from its saved state plays on as the unsaved game does.
TEST(CellGridsSavedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn({}, [](int32_t kind) {
        kv3test::Counted<CGLevelObject> made(CGLevelObject::Kinds().Create(kind));
        return dynamic_cast<CGMiniGameLevelObject*>(made.get()) != nullptr;
    });
}

}  // namespace
}  // namespace KV3
