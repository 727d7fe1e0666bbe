// The sliding marker: borders on either side, pointing, slides to the next
// border, a scripted win found by a breadth-first search, skip, odd speeds
// and records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/WaitBounds.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/OrboxTestSupport.h"

namespace KV3::orboxtest {
namespace {

// The test's own model of the board: whether the side of `cell` toward
// `direction` is closed, by a border on this cell or on the neighbour.
int32_t Step(int32_t cell, int32_t direction) {
    // The column and row are tested apart because the cell index alone would wrap: right of cell 3
    // is index 4, which exists but begins the next row.
    const int32_t c = cell % kSide, r = cell / kSide;
    const int32_t dc = direction == kLeft ? -1 : direction == kRight ? 1 : 0;
    const int32_t dr = direction == kUp ? -1 : direction == kDown ? 1 : 0;
    if (c + dc < 0 || c + dc >= kSide || r + dr < 0 || r + dr >= kSide) return -1;
    const int32_t next = cell + dc + dr * kSide;
    // A border is stored on one cell but closes the side for both, so the neighbour is searched
    // for the opposite direction.
    const int32_t opposite = direction == kUp ? kDown : direction == kDown ? kUp : direction == kLeft ? kRight : kLeft;
    for (const Border& b : kBorders) {
        if ((b.cell == cell && b.direction == direction) || (b.cell == next && b.direction == opposite)) return -1;
    }
    return next;
}

int32_t Slide(int32_t cell, int32_t direction) {
    // A closed first step returns the cell itself. The loop ends because each step goes one cell
    // further the same way, toward the edge of the board.
    for (int32_t n = Step(cell, direction); n >= 0; n = Step(cell, direction)) cell = n;
    return cell;
}

// The shortest list of slides from `start` to `end` (breadth first, over
// at most the board's cells).
std::vector<int32_t> Solve(int32_t start, int32_t end) {
    // The map serves both as the set of cells already reached and as the way back. The start gets
    // -1 as its previous cell, which ends the walk back.
    std::map<int32_t, std::pair<int32_t, int32_t>> from;  // cell -> (previous cell, direction)
    std::deque<int32_t> queue{start};
    from[start] = {-1, 0};
    while (!queue.empty()) {
        const int32_t cell = queue.front();
        queue.pop_front();
        if (cell == end) break;
        for (int32_t d : {kUp, kDown, kLeft, kRight}) {
            // A blocked direction gives the cell itself, which is already in the map, so it is
            // skipped like a cell reached earlier. Cells merely passed over are not entered,
            // because the marker cannot turn there.
            const int32_t next = Slide(cell, d);
            if (from.count(next)) continue;
            from[next] = {cell, d};
            queue.push_back(next);
        }
    }
    std::vector<int32_t> path;
    // The list is empty when the end cannot be reached, and also when start and end are the same
    // cell.
    if (!from.count(end)) return path;
    for (int32_t cell = end; from[cell].first >= 0; cell = from[cell].first)
        path.insert(path.begin(), from[cell].second);
    return path;
}

// Points beside the marker toward the direction, presses, and updates
// until the marker rests.
void SlideBy(MiniGameDriver& game, int32_t direction) {
    auto* board = game.As<Game>();
    // The point is worked out from where the marker rests now, so it has to be asked for again
    // before each slide.
    const auto [x, y] = PointToward(game, direction);
    EXPECT_TRUE(game.MoveTo(x, y));
    ASSERT_EQ(board->m_nPointedDirection, direction);
    EXPECT_TRUE(game.PressAt(x, y).captured);
    // At most 100 updates of 0.05, five seconds in all, so a slide that never ends fails the check
    // below instead of hanging. When no slide starts, the loop does nothing.
    for (int32_t i = 0; i < 100 && board->m_blSliding; ++i) game.Step(0.05f);
    EXPECT_FALSE(board->m_blSliding);
}

TEST(Orbox, TheSearchedSlidesWinAndOnlyTheLastOneCompletes) {
    MiniGameDriver game = Board();
    auto* board = game.As<Game>();
    const std::vector<int32_t> slides = Solve(0, 10);
    ASSERT_FALSE(slides.empty());
    for (size_t i = 0; i < slides.size(); ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u) << "before slide " << i;
        SlideBy(game, slides[i]);
    }
    EXPECT_EQ(board->m_nCurrentCell, 10u);
    // Cell 10 is column 2, row 2, and its centre at 2.5 cells of 100 gives 250 both ways, relative
    // to the board.
    EXPECT_FLOAT_EQ(board->m_vMarker.x, 250.0f);
    EXPECT_FLOAT_EQ(board->m_vMarker.y, 250.0f);
    EXPECT_TRUE(game.Completed());
    const uint32_t cell = board->m_nCurrentCell;
    // Pointing and the press still answer on a completed puzzle, since SlideBy checks both; just
    // the slide is held back.
    SlideBy(game, kUp);
    EXPECT_EQ(board->m_nCurrentCell, cell) << "a completed puzzle takes no slide";
}

TEST(Orbox, ABorderOnEitherNeighbourClosesTheSideBothWays) {
    MiniGameDriver game = Board();
    auto* board = game.As<Game>();
    struct Case {
        int32_t from;
        int32_t direction;
        int32_t stop;
    };
    const Case cases[] = {
        {1, kDown, 1},   {5, kUp, 5},     {0, kDown, 8},  {8, kRight, 10}, {12, kRight, 15},
        {13, kUp, 5},    {14, kUp, 14},   {10, kDown, 10}, {3, kLeft, 0},  {15, kUp, 3},
    };
    // The game and the test's model are held to the same stops, so the search used for the win
    // test rests on a checked model. The pairs 1 down and 5 up, and 10 down and 14 up, meet one
    // border from its two sides.
    for (const Case& c : cases) {
        EXPECT_EQ(board->SlideFrom(c.from, c.direction), c.stop) << c.from << " toward " << c.direction;
        EXPECT_EQ(Slide(c.from, c.direction), c.stop) << "the test's model agrees";
    }
    // Open directions at the start cell 0: down and right.
    EXPECT_EQ(board->m_nOpenDirections, kDown | kRight);
    // Changing the start works out the open directions again at once, with no new game needed.
    game.Set(u"m_nStartPointID", kv3test::IntValue(5));
    EXPECT_EQ(board->m_nOpenDirections, kDown | kLeft | kRight) << "up from 5 meets the border of cell 1";
}

TEST(Orbox, MissingCellsActAsWallsAndAnEmptyBoardNeverSlides) {
    MiniGameDriver game = Board();
    auto* board = game.As<Game>();
    // The last cell is removed, so the others keep their indices. With it in place the column is
    // open from 15 up to 3, so the stop at 11 comes from the missing cell alone.
    ASSERT_TRUE(game->RemoveArrayElement(u"m_arrPuzzle", 15));
    EXPECT_EQ(board->SlideFrom(3, kDown), 11) << "cell 15 is missing";
    game.Set(u"m_nStartPointID", kv3test::IntValue(-1));
    EXPECT_EQ(board->m_nOpenDirections, 0) << "a start off the board opens nothing";
    MiniGameDriver empty(Game::kKind);
    EXPECT_EQ(empty.As<Game>()->SlideFrom(0, kRight), 0);
    empty.MoveTo(50.0f, 0.0f);
    // The press is taken although there is nowhere to slide, so a taken press does not show that
    // the marker moves.
    EXPECT_TRUE(empty.PressAt(50.0f, 0.0f).taken);
    EXPECT_FALSE(empty.As<Game>()->m_blSliding);
}

TEST(Orbox, PointingFavoursTheVerticalPairOnTheDiagonal) {
    MiniGameDriver game = Board();
    auto* board = game.As<Game>();
    struct Case {
        float dx;
        float dy;
        int32_t direction;
    };
    for (const Case& c : {Case{10, 10, kDown}, Case{-10, -10, kUp}, Case{10, -10, kUp}, Case{11, 10, kRight},
                          Case{-11, 10, kLeft}, Case{0, 0, kDown}}) {
        // The marker's position is relative to the board, so the corner is added to get a scene
        // point. Equal offsets go to the vertical pair, and a dy of 0 counts as down; at (11, 10)
        // the horizontal offset is larger and wins.
        game.MoveTo(kCorner + board->m_vMarker.x + c.dx, kCorner + board->m_vMarker.y + c.dy);
        EXPECT_EQ(board->m_nPointedDirection, c.direction) << c.dx << ", " << c.dy;
    }
}

TEST(Orbox, SpeedsThatCannotMoveEndTheSlideOnItsTarget) {
    // NaN is in the list because each ordered comparison with it is false, so a test such as speed
    // <= 0 would let it through.
    for (float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(speed);
        MiniGameDriver game = Board(speed);
        auto* board = game.As<Game>();
        // The point lies 40 below the centre of cell 0, which points down. The slide stops in cell
        // 8, whose centre is at 250, and a single update must bring the marker there.
        game.MoveTo(kCorner + 50.0f, kCorner + 90.0f);
        game.PressAt(kCorner + 50.0f, kCorner + 90.0f);
        ASSERT_TRUE(board->m_blSliding);
        game.Step(0.05f);
        EXPECT_FALSE(board->m_blSliding);
        EXPECT_FLOAT_EQ(board->m_vMarker.y, 250.0f);
        EXPECT_EQ(board->m_nCurrentCell, 8u);
    }
}

// The slide from the first cell to the last of the top row (300 units)
// runs at the marker's speed when that crosses the board within the
// longest motion (a slow marker of 31 units a second takes 9.7 s); a
// slower one crosses it within the longest motion.
TEST(Orbox, ASlideAcrossTheBoardTakesTheMarkersSpeedWithinTheLongestMotion) {
    struct Case {
        float speed;
        float seconds;
    };
    // The top row is three cells of 100, so 300 units at 31 a second take about 9.68 seconds and
    // at 300 a second take one. At 1e-30 the quotient is enormous and the longest motion takes its
    // place.
    const Case cases[] = {{31.0f, 300.0f / 31.0f}, {1e-30f, kWaitLongestMotion}, {300.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        MiniGameDriver game = Board(c.speed);
        auto* board = game.As<Game>();
        const auto [x, y] = PointToward(game, kRight);
        game.MoveTo(x, y);
        game.PressAt(x, y);
        ASSERT_TRUE(board->m_blSliding);
        float elapsed = 0.0f;
        // The second condition stops the test at twice the longest motion, so a slide that never
        // ends fails instead of hanging.
        while (board->m_blSliding && elapsed < 2.0f * kWaitLongestMotion) {
            game.Step(0.05f);
            elapsed += 0.05f;
        }
        EXPECT_EQ(board->m_nCurrentCell, 3u);
        // The elapsed time grows in steps of 0.05 and can pass the true end by part of a step, so
        // the tolerance is two steps.
        EXPECT_NEAR(elapsed, c.seconds, 0.1f);
    }
}

TEST(Orbox, SkipPutsTheMarkerOnTheEndAndResetWaitsForAnOpenRestingPuzzle) {
    MiniGameDriver game = Board();
    auto* board = game.As<Game>();
    SlideBy(game, kDown);
    ASSERT_EQ(board->m_nCurrentCell, 8u);
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(board->m_nCurrentCell, 0u);
    EXPECT_TRUE(game.CommandText(nullptr));
    EXPECT_EQ(board->m_nCurrentCell, 10u);
    EXPECT_FLOAT_EQ(board->m_vMarker.x, 250.0f);
    EXPECT_TRUE(game.Completed());
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(board->m_nCurrentCell, 10u) << "reset after completion does nothing";
    // Init moves the marker even after completion, where reset does not, and it leaves the
    // completion standing.
    game.Button(u"m_btnInit");
    EXPECT_EQ(board->m_nCurrentCell, 0u) << "Init moves the marker back";
    EXPECT_TRUE(game.Completed());
}

TEST(Orbox, RecordsAndStatesReadBackAndBadCountsAreRefused) {
    MiniGameDriver game = Board();
    game.Set(u"m_vColorArrowActive", [] {
        CEditParamValue value;
        // The four channels differ, so a swapped pair would show when the record is compared.
        value.SetColor(CGColor{0.5f, 0.25f, 1.0f, 0.75f});
        return value;
    }());
    placetest::Held<CGExpSimpleGeometryR> bar = placetest::Piece(0.0f, 0.0f, 5.0f);
    game.Set(u"m_pGeomBar", kv3test::ObjectValue(bar.get()));
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    EXPECT_EQ(celltest::OwnRecordVersion(game.Record(), u"orbox_"), 1) << "a game at its start writes version 1";
    SlideBy(game, kDown);
    const uint32_t stop = game.As<Game>()->m_nCurrentCell;
    ASSERT_NE(stop, 0u);
    const std::vector<uint8_t> played = game.Record();
    EXPECT_EQ(celltest::OwnRecordVersion(played, u"orbox_"), 2) << "a game under way writes version 2";
    MiniGameDriver back = MiniGameDriver::FromRecord(played);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.As<Game>()->m_nCurrentCell, stop) << "a loaded puzzle stands where it was played to";
    EXPECT_EQ(back.As<Game>()->m_arrPuzzle.GetItems()[10]->m_nBorderMask, kRight);
    // Without its play (a version-1 record) the marker stands on its start.
    std::vector<uint8_t> old = celltest::Patched(played, celltest::OwnRecordStart(played, u"orbox_"), 1);
    old.resize(old.size() - (4 + 12 + 12 + 1));
    MiniGameDriver early = MiniGameDriver::FromRecord(old);
    ASSERT_TRUE(early);
    EXPECT_EQ(early.As<Game>()->m_nCurrentCell, 0u);

    const std::vector<uint8_t> bytes = Board().Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"orbox_");
    // version, name (4 + 12), position, rect, two words, then the sides
    const size_t columns = own + 4 + 16 + 12 + 20 + 8;
    // sides, margins, two colours, start, end and speed: the cell count
    const size_t cells = columns + 8 + 8 + 32 + 12;
    // The unpatched bytes must load first, so that the refusals below can be put down to the one
    // number changed.
    ASSERT_TRUE(celltest::Accepted(bytes));
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, columns, 300)));
    // A count of 17 is just one more than the sixteen cells of the board, so it would pass a check
    // that looks for huge or negative values alone.
    for (int32_t count : {-1, 65537, 0x7FFFFFFF, 17}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, cells, count))) << count;
    }
}

}  // namespace
}  // namespace KV3::orboxtest
