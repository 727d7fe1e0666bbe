// The release-brick puzzle: drags step bricks cell by cell, stop at other
// bricks and at the edge, a scripted win found by a search, skip, and the
// records of both versions.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/ReleaseBrickTestSupport.h"

namespace KV3::bricktest {
namespace {

// ---- The test's own search over brick positions ----

using Layout = std::array<int32_t, 3>;  // each brick's position along its axis

// Tells whether brick `b`, placed at `p` along its own axis, lies over cell (c, r). Only that axis
// moves: a vertical brick keeps `b.x` as its column and a horizontal one keeps `b.y` as its row,
// so `p` replaces the other coordinate of the spec. The second brick of `kPuzzle` at p = 1 covers
// (3, 1) and (3, 2).
bool Covers(const BrickSpec& b, int32_t p, int32_t c, int32_t r) {
    const int32_t length = b.type == 0 ? 2 : 3;
    return b.vertical ? c == b.x && r >= p && r < p + length : r == b.y && c >= p && c < p + length;
}

// A cell is free when it is on the 6 x 6 board and no brick other than `moving` covers it. The
// moving brick is left out because its old cells must not block its own slide. The loop runs over
// exactly three bricks, so `Layout`, this bound and `kPuzzle` have to change together.
bool Free(const Layout& layout, int32_t moving, int32_t c, int32_t r) {
    if (c < 0 || c >= 6 || r < 0 || r >= 6) return false;
    for (int32_t i = 0; i < 3; ++i) {
        if (i != moving && Covers(kPuzzle[i], layout[i], c, r)) return false;
    }
    return true;
}

// One drag of a single brick. {1, 2} takes the vertical brick two cells down, and {0, 4} takes the
// main brick four cells right.
struct Move {
    int32_t brick;
    int32_t cells;  // signed, along the brick's axis
};

// The fewest drags that bring the main brick over (5, 2); each drag moves
// one brick any number of free cells.
std::vector<Move> Solve() {
    const Layout start{0, 1, 2};
    // For each layout reached, the layout before it and the drag between them. It also serves as
    // the visited set, so the first way found to a layout, which is a shortest one in a
    // breadth-first search, is never overwritten.
    std::map<Layout, std::pair<Layout, Move>> from;
    std::deque<Layout> queue{start};
    // The start points to itself with a placeholder drag, which is never read because the walk
    // back stops at the start.
    from[start] = {start, {-1, 0}};
    while (!queue.empty()) {
        const Layout now = queue.front();
        queue.pop_front();
        if (Covers(kPuzzle[0], now[0], 5, 2)) {
            std::vector<Move> moves;
            // Walks from the winning layout back to the start and inserts each drag at the front,
            // so the list comes out in playing order. From {4, 3, 2} it goes through {0, 3, 2} to
            // {0, 1, 2} and gives {1, 2}, then {0, 4}.
            for (Layout at = now; at != start; at = from[at].first) moves.insert(moves.begin(), from[at].second);
            return moves;
        }
        for (int32_t i = 0; i < 3; ++i) {
            const BrickSpec& b = kPuzzle[i];
            const int32_t length = b.type == 0 ? 2 : 3;
            for (int32_t dir : {-1, 1}) {
                for (int32_t k = 1; k < 6; ++k) {
                    // The cell the leading end enters at distance `k`. Testing this one cell is
                    // enough, because the nearer ones passed at smaller `k` and the first blocked
                    // cell ends the loop. The main brick at 0 with length 2 going right has its
                    // lead on 0 + 2 - 1 + 1 = 2 for k = 1.
                    const int32_t lead = dir > 0 ? now[i] + length - 1 + k : now[i] - k;
                    if (!Free(now, i, b.vertical ? b.x : lead, b.vertical ? lead : b.y)) break;
                    Layout next = now;
                    next[i] += dir * k;
                    // A known layout is skipped without ending the slide, since a longer drag the
                    // same way can still reach a new one.
                    if (from.count(next)) continue;
                    from[next] = {now, {i, dir * k}};
                    queue.push_back(next);
                }
            }
        }
    }
    return {};
}

// The press point of a brick (its first cell) and where a drag of `cells`
// takes it.
CGVector2 GrabPoint(MiniGameDriver& game, int32_t i) {
    // Reads the live cell from the game and not from `kPuzzle`, so the point stays right after
    // earlier drags. The main brick at (0, 2) gives (337, 349).
    const Game::CBrick& b = BrickOf(game, i);
    return {X(b.m_nCellPosX), Y(b.m_nCellPosY)};
}

// Plays the drags of `Solve` through mouse input, so the game's blocking and its win check have to
// agree with the independent search. The vertical brick must go down two cells to clear row 2,
// after which the main brick slides four cells right onto (5, 2).
TEST(ReleaseBrick, TwoSearchedDragsWinAndTheSecondCompletesWhileDragging) {
    MiniGameDriver game = Bricks();
    const std::vector<Move> moves = Solve();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].brick, 0) << "the main brick moves last";
    for (size_t m = 0; m < moves.size(); ++m) {
        const Move& move = moves[m];
        const bool vertical = BrickOf(game, move.brick).m_blVertical;
        const CGVector2 from = GrabPoint(game, move.brick);
        const float distance = 70.0f * static_cast<float>(move.cells);
        EXPECT_TRUE(game.PressAt(from.x, from.y).taken);
        // Four moves per cell give 17.5 units each, so a brick is led through positions between
        // cells: 8 moves over 140 units for the first drag and 16 over 280 for the second.
        const int32_t steps = 4 * std::abs(move.cells);
        for (int32_t s = 1; s <= steps; ++s) {
            const float t = distance * static_cast<float>(s) / static_cast<float>(steps);
            game.MoveTo(from.x + (vertical ? 0.0f : t), from.y + (vertical ? t : 0.0f), 1);
        }
        EXPECT_EQ(game.Completed(), m == 1) << "drag " << m << " before its release";
        // The release point is the old grab point, not where the brick now stands. The second drag
        // can only succeed if this release leaves the first brick where it was dragged.
        game.ReleaseAt(from.x, from.y);
    }
    EXPECT_TRUE(game.As<Game>()->m_blCompleted);
    EXPECT_FALSE(game.As<Game>()->m_pGrabbed) << "completion lets the brick go";
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 4);
    EXPECT_FALSE(game.PressAt(X(4), Y(2)).taken) << "a solved puzzle refuses presses";
}

// The main brick covers columns 0 and 1, and the vertical one stands in column 3. A single move of
// 210 units asks for three cells, but only column 2 is free, so the brick stops at position 1 with
// no leftover offset towards the blocked cell.
TEST(ReleaseBrick, OneLongMoveStepsSeveralCellsAndStopsAtTheFirstOccupiedCell) {
    MiniGameDriver game = Bricks({{0, false, 0, 2}, {0, true, 3, 2}});
    game.PressAt(X(0), Y(2));
    game.MoveTo(X(0) + 210.0f, Y(2), 1);
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 1);
    EXPECT_EQ(BrickOf(game, 0).m_fCellPosDelta, 0.0f);
    game.MoveTo(X(0) + 280.0f, Y(2), 1);
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 1) << "the next cell ahead is taken";
    EXPECT_EQ(BrickOf(game, 0).m_fCellPosDelta, 0.0f);
    game.MoveTo(X(0) - 500.0f, Y(2), 1);
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 0) << "the left edge";
}

TEST(ReleaseBrick, TheEdgeClampsToTheBoardAndAHiddenMainBrickStillBlocks) {
    MiniGameDriver game = Bricks({{1, false, 0, 2}, {0, true, 3, 3}});
    // The finish cell is moved off row 2 because the drag below ends over (5, 2). With the default
    // finish cell that would complete the puzzle, and the later presses would be refused.
    game.Set(u"m_nFinishCellX", kv3test::IntValue(0));
    game.Set(u"m_nFinishCellY", kv3test::IntValue(0));
    game.PressAt(X(0), Y(2));
    game.MoveTo(X(0) + 1000.0f, Y(2), 1);
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 3) << "N - L";
    game.ReleaseAt(0.0f, 0.0f);
    EXPECT_TRUE(game.CommandText(u"Hide_Main_Brick"));
    game.PressAt(X(4), Y(2));
    EXPECT_FALSE(game.As<Game>()->m_pGrabbed) << "a hidden brick is not grabbed";
    game.PressAt(X(3), Y(3));
    ASSERT_TRUE(game.As<Game>()->m_pGrabbed);
    // Asks for two cells up. The hidden brick of length 3 stands at position 3 and covers columns
    // 3 to 5 of row 2, so the first step is already blocked.
    game.MoveTo(X(3), Y(3) - 140.0f, 1);
    EXPECT_EQ(BrickOf(game, 1).m_nCellPosY, 3) << "the hidden main brick holds row 2";
    game.Set(u"m_blEditMode", kv3test::BoolValue(true));
    EXPECT_FALSE(game.PressAt(X(3), Y(3)).taken);
}

TEST(ReleaseBrick, SkipSetsTheSolutionOnceAndInitReopens) {
    MiniGameDriver game = Bricks();
    BrickOf(game, 0).m_nCellPosX = 4;
    // Stores the current layout, with the main brick at 4, as the solution that a skip applies.
    // The initial layout was stored earlier by `Bricks`, so the init button can bring back 0
    // without losing the solution.
    game.Button(u"m_btnSaveTrueData");
    game.Button(u"m_btnInit");
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 0);
    EXPECT_TRUE(game.Command(13));
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 4);
    EXPECT_TRUE(game.Completed());
    // Moved by hand, so that a second skip would show by putting the brick back on 4. The command
    // still returns true although it changes nothing.
    BrickOf(game, 0).m_nCellPosX = 1;
    EXPECT_TRUE(game.CommandText(u"skip_btn"));
    EXPECT_EQ(BrickOf(game, 0).m_nCellPosX, 1) << "skip after completion does nothing";
    game.Button(u"m_btnInit");
    EXPECT_FALSE(game.As<Game>()->m_blCompleted);
    EXPECT_TRUE(game.PressAt(X(0), Y(2)).taken);
}

TEST(ReleaseBrick, RecordsOfBothVersionsAndStatesReadBack) {
    MiniGameDriver game = Bricks();
    placetest::Held<CGExpSimpleGeometryR> shape = placetest::Piece(0.0f, 0.0f);
    game.SetElement(u"m_arrBickPalette", 1, u"m_pGeom", kv3test::ObjectValue(shape.get()));
    game.SetElement(u"m_arrBicks", 2, u"m_blWantUI", kv3test::BoolValue(false));
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());

    // A version-1 record: no movable byte after each brick (35 bytes each,
    // the last ones of the record; the bricks behind are already cut to 34).
    MiniGameDriver plain = Bricks();
    std::vector<uint8_t> bytes = plain.Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"releasebrick_");
    bytes = celltest::Patched(bytes, own, 1);
    // Works from the last brick forwards so that the offsets stay simple: the erased bytes lie 1,
    // 35 and 69 from the end of the vector as it is at each step. Going the other way, the bricks
    // behind would still be 35 bytes long.
    for (int32_t i = 3; i >= 1; --i) bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(34 * (3 - i)) - 1);
    MiniGameDriver old = MiniGameDriver::FromRecord(bytes);
    ASSERT_TRUE(old);
    ASSERT_EQ(old.As<Game>()->m_arrBicks.GetCount(), 3);
    EXPECT_TRUE(BrickOf(old, 2).m_blWantUI) << "an older brick stays movable";
    EXPECT_EQ(BrickOf(old, 1).m_nCellPosY, 1);
    EXPECT_EQ(BrickOf(old, 2).m_nCellPosX, 2);
    EXPECT_EQ(old.Record().size(), plain.Record().size()) << "written back as version 2";
    // With one byte missing at the end, the older form has to be refused as well.
    bytes.pop_back();
    EXPECT_FALSE(celltest::Accepted(bytes));
}

TEST(ReleaseBrick, BadCountsAndSidesRefuseTheRecord) {
    const std::vector<uint8_t> bytes = Bricks().Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"releasebrick_");
    // version, name (4 + 26), position, rect, two bytes, then the sides
    const size_t columns = own + 4 + 30 + 12 + 20 + 2;
    // sides, finish cell, two empty names: the type count
    const size_t types = columns + 8 + 8 + 8;
    // The untouched record must load first, otherwise the refusals below would prove nothing about
    // the patched values.
    ASSERT_TRUE(celltest::Accepted(bytes));
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, columns, 300)));
    for (int32_t count : {-1, 65537, 0x7FFFFFFF}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, types, count))) << count;
    }
}

}  // namespace
}  // namespace KV3::bricktest
