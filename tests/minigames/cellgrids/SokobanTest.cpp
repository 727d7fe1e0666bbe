// Box pushing: the push rule's cell values, a scripted win found by a
// breadth-first search, the edit cycle, skip, odd speeds and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <vector>

#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/SokobanTestSupport.h"

namespace KV3::sokobantest {
namespace {

// Plays the box-pushing game through a driver and checks its cell words, player cell and
// completion after steps, edit clicks, skip, reset and record loads. Solve searches a plain copy
// of the board, apart from the game, and returns the directions that StepBy then performs one by
// one. StepBy points, presses and updates until the step has ended, so the tests read a settled
// board through Cells. The cell words combine bits: 1 wall, 2 free floor, 4 box start, 8 box, 16
// target, so 12 is a box on its start and 24 a box on a target.
std::vector<int32_t> Cells(MiniGameDriver& game) {
    const auto& cells = game.As<Game>()->m_arrCells;
    return std::vector<int32_t>(cells.begin(), cells.end());
}

// One row is kColumns cells, so down from cell 7 is 13. A value other than up, down or left counts
// as right.
int32_t Offset(int32_t direction) {
    return direction == kUp ? -kColumns : direction == kDown ? kColumns : direction == kLeft ? -1 : 1;
}

// ---- The test's own search: states of player cell and box cells ----

struct State {
    int32_t player;
    std::vector<int32_t> boxes;  // sorted
    // The map in Solve needs an order, and two states with neither below the other are the same.
    // Boxes must be sorted for that, or one layout could count as two states.
    bool operator<(const State& o) const { return player != o.player ? player < o.player : boxes < o.boxes; }
};

// Breadth-first search, so the first finished state it meets is reached by the fewest steps. An
// empty result means either that the start is already solved or that no solution exists.
std::vector<int32_t> Solve(const std::vector<int32_t>& board, int32_t start) {
    // Cells off either end of the board count as walls, but a step left or right could still wrap
    // into the next row. The wall columns at the board's sides prevent that.
    auto wall = [&](int32_t cell) {
        return cell < 0 || cell >= static_cast<int32_t>(board.size()) || board[cell] == 1;
    };
    State first{start, {}};
    for (int32_t i = 0; i < static_cast<int32_t>(board.size()); ++i) {
        if (board[i] & 4) first.boxes.push_back(i);
    }
    // Holds for each state reached the state before it and the direction between them, and doubles
    // as the visited set. The first state points to itself.
    std::map<State, std::pair<State, int32_t>> from{{first, {first, 0}}};
    std::deque<State> queue{first};
    while (!queue.empty()) {
        const State now = queue.front();
        queue.pop_front();
        bool done = true;
        // Every target needs a box, while boxes left over elsewhere do not matter.
        for (int32_t i = 0; i < static_cast<int32_t>(board.size()); ++i) {
            if ((board[i] & 16) && std::find(now.boxes.begin(), now.boxes.end(), i) == now.boxes.end()) done = false;
        }
        if (done) {
            std::vector<int32_t> moves;
            // Walks back from the win to the first state, putting each direction in front so the
            // list reads forward. State has only a less-than, so "not equal" is spelled as less
            // either way.
            for (State at = now; at < first || first < at; at = from[at].first)
                moves.insert(moves.begin(), from[at].second);
            return moves;
        }
        for (int32_t d : {kUp, kDown, kLeft, kRight}) {
            const int32_t a = now.player + Offset(d);
            if (wall(a)) continue;
            State next = now;
            next.player = a;
            auto box = std::find(next.boxes.begin(), next.boxes.end(), a);
            if (box != next.boxes.end()) {
                const int32_t b = a + Offset(d);
                // A push needs the cell behind the box free of walls and boxes, so two boxes in a
                // row block the step.
                if (wall(b) || std::find(next.boxes.begin(), next.boxes.end(), b) != next.boxes.end()) continue;
                *box = b;
                // Moving a box can break the order, as when the box on 8 goes down past one on 9,
                // so the list is sorted before the lookup.
                std::sort(next.boxes.begin(), next.boxes.end());
            }
            if (from.count(next)) continue;
            from[next] = {now, d};
            queue.push_back(next);
        }
    }
    return {};
}

// Points beside the player toward the direction, presses and updates
// until the step ends.
void StepBy(MiniGameDriver& game, int32_t direction) {
    auto* boxes = game.As<Game>();
    const auto [x, y] = PointToward(game, direction);
    game.MoveTo(x, y);
    // The press steps toward the direction last pointed at, so a wrong one ends the helper here,
    // before the press.
    ASSERT_EQ(boxes->m_nPointedDirection, direction);
    EXPECT_TRUE(game.PressAt(x, y).captured);
    // The cap of 100 updates is 5 s of game time: a step that never ends fails the check below
    // instead of hanging the test.
    for (int32_t i = 0; i < 100 && boxes->m_blMoving; ++i) game.Step(0.05f);
    EXPECT_FALSE(boxes->m_blMoving);
}

// Seven steps are the least for this board: right twice puts the upper box on 10, left twice and
// down lead to 13, and right twice puts the lower box on 16.
TEST(Sokoban, TheSearchedStepsWinAndTheLastStepCompletes) {
    MiniGameDriver game = Boxes();
    const std::vector<int32_t> steps = Solve(kBoard, 7);
    ASSERT_EQ(steps.size(), 7u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u) << "before step " << i;
        StepBy(game, steps[i]);
    }
    EXPECT_TRUE(game.Completed());
    EXPECT_EQ(Cells(game)[10], 24);
    EXPECT_EQ(Cells(game)[16], 24);
    EXPECT_EQ(Cells(game)[8], 6) << "a box start whose box has left";
    const int32_t player = game.As<Game>()->m_nPlayerCell;
    game.MoveTo(0.0f, 0.0f);
    game.PressAt(0.0f, 0.0f);
    EXPECT_EQ(game.As<Game>()->m_nPlayerCell, player) << "a solved puzzle takes no step";
}

TEST(Sokoban, PushesMoveTheBoxBitsAsThePushRuleSays) {
    struct Case {
        int32_t into;       // the cell the box is pushed into
        int32_t before;
        int32_t after;
        int32_t leftBehind;  // the cell the box left, 12 before
    };
    // The box enters cell 9 as plain floor (2 becomes 8) or as a target (18 becomes 24): the floor
    // bit goes and the box bit comes. Cell 8 does the reverse, 12 becoming 6.
    for (const Case& c : {Case{9, 2, 8, 6}, Case{9, 18, 24, 6}}) {
        std::vector<int32_t> board = kBoard;
        board[9] = c.before;
        MiniGameDriver game = Boxes(board);
        StepBy(game, kRight);
        EXPECT_EQ(Cells(game)[static_cast<size_t>(c.into)], c.after) << c.before;
        EXPECT_EQ(Cells(game)[8], c.leftBehind);
        EXPECT_EQ(game.As<Game>()->m_nPlayerCell, 8);
    }
    // A box pushed back onto its start shows both bits again.
    std::vector<int32_t> loop = kBoard;
    // Without the lower box the player can walk round through row two; with it, the step down from
    // 8 would push that box against the bottom wall.
    loop[14] = loop[16] = 2;
    MiniGameDriver back = Boxes(loop);
    // The first step pushes the box from 8 to 9, and the rest lead the player by 14, 15 and 16 to
    // 10, on the box's right side.
    for (int32_t d : {kRight, kDown, kRight, kRight, kUp}) StepBy(back, d);
    EXPECT_EQ(Cells(back)[8], 6);
    StepBy(back, kLeft);
    EXPECT_EQ(Cells(back)[8], 12);
    EXPECT_EQ(Cells(back)[9], 2);
    // A box against a wall or another box cannot be pushed.
    std::vector<int32_t> board = kBoard;
    board[9] = 12;
    MiniGameDriver game = Boxes(board);
    EXPECT_EQ(game.As<Game>()->m_nOpenDirections & kRight, 0);
    // A press toward a blocked direction is still captured, as StepBy expects, but the player
    // stays on 7.
    StepBy(game, kRight);
    EXPECT_EQ(game.As<Game>()->m_nPlayerCell, 7);
    StepBy(game, kDown);
    EXPECT_EQ(game.As<Game>()->m_nPlayerCell, 13);
}

// A click turns wall 1 into floor 2, then a starting box 12, then a target 18, then floor again.
// That last change also makes the cell the start, and the next click walls it.
TEST(Sokoban, EditClicksCycleTheCellsAndTheStartCell) {
    MiniGameDriver game = Boxes();
    game.Set(u"m_blEditMode", kv3test::BoolValue(true));
    auto clickCell = [&](int32_t cell) {
        game.PressAt(150.0f + 100.0f * static_cast<float>(cell % kColumns),
                     150.0f + 100.0f * static_cast<float>(cell / kColumns));
        return Cells(game)[static_cast<size_t>(cell)];
    };
    EXPECT_EQ(Cells(game)[0], 1);
    EXPECT_EQ(clickCell(0), 2);
    EXPECT_EQ(clickCell(0), 12);
    EXPECT_EQ(clickCell(0), 18);
    EXPECT_EQ(clickCell(0), 2);
    EXPECT_EQ(game.As<Game>()->m_nStartPointID, 0) << "the cell became the start";
    EXPECT_EQ(clickCell(0), 1) << "the start cell turns into a wall";
    EXPECT_EQ(clickCell(0), 2);
    EXPECT_EQ(clickCell(8), 18) << "a starting box turns into a target";
    game.Set(u"m_dwNumColumns", kv3test::IntValue(kColumns));
    EXPECT_EQ(Cells(game)[8], 18) << "the same size keeps the board";
    // Three columns by the four rows kept make 12 cells.
    game.Set(u"m_dwNumColumns", kv3test::IntValue(3));
    EXPECT_EQ(Cells(game), std::vector<int32_t>(12, 1)) << "a new size walls the board";
}

// One box is pushed to 9 first, so the expected board shows that skip also clears boxes from
// between: 9 is floor again, both starts read 6 and both targets 24.
TEST(Sokoban, SkipFillsEveryTargetAndInitPutsTheBoxesBack) {
    MiniGameDriver game = Boxes();
    StepBy(game, kRight);
    EXPECT_TRUE(game.CommandText(nullptr));
    EXPECT_EQ(Cells(game), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 2, 6, 2, 24, 1,
                                                 1, 2, 6, 2, 24, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(game.As<Game>()->m_nPlayerCell, 7);
    EXPECT_TRUE(game.Completed());
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(Cells(game)[10], 24) << "reset after completion does nothing";
    game.Button(u"m_btnInit");
    // Init brings back the starting board, box bits included, yet the completion stays.
    EXPECT_EQ(Cells(game), kBoard);
    EXPECT_TRUE(game.Completed());
}

TEST(Sokoban, SpeedsThatCannotMoveEndTheStepOnItsTarget) {
    for (float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(speed);
        MiniGameDriver game = Boxes(kBoard, speed);
        auto* boxes = game.As<Game>();
        // The player on cell 7 stands at (250, 250) in the scene, so this point, 40 below and 5 to
        // the right, means down.
        game.MoveTo(255.0f, 290.0f);
        game.PressAt(255.0f, 290.0f);
        ASSERT_TRUE(boxes->m_blMoving);
        // At a speed of 400 this update would cover only 20 of the 100 units, so an end after it
        // shows the step was cut short.
        game.Step(0.05f);
        EXPECT_FALSE(boxes->m_blMoving);
        // The player's position is measured from the game's own at (100, 100), so cell 13, about y
        // 350 in the scene, reads 250.
        EXPECT_FLOAT_EQ(boxes->m_vPlayer.y, 250.0f);
        EXPECT_EQ(boxes->m_nPlayerCell, 13);
    }
}

TEST(Sokoban, ABoardWithoutTargetsIsSolvedAfterItsFirstStepAndNoColumnsLeaveThePlayerAtTheOrigin) {
    std::vector<int32_t> board = kBoard;
    board[10] = board[16] = 2;
    MiniGameDriver game = Boxes(board);
    EXPECT_EQ(game.CompletionBits(), 0u);
    // With no target nothing is left to fill, but completion is checked after a step, not at the
    // start.
    StepBy(game, kDown);
    EXPECT_TRUE(game.Completed());

    MiniGameDriver empty(Game::kKind);
    empty.Set(u"m_nStartPointID", kv3test::IntValue(5));
    empty.Command(13);
    const CGVector3 player = empty.As<Game>()->m_vPlayer;
    EXPECT_EQ(player.x, 0.0f);
    EXPECT_EQ(player.y, 0.0f);
    EXPECT_TRUE(empty.PressAt(10.0f, 10.0f).taken);
}

TEST(Sokoban, RecordsKeepGeometryRolesAndBadCellCountsAreRefused) {
    MiniGameDriver game = Boxes();
    for (int32_t role = 0; role < 3; ++role) {
        const int32_t i = game.AddElement(u"m_arrGeometries");
        // The middle element stays empty on purpose: the record must keep its place, or the third
        // geometry would move into the player's role.
        if (role == 1) continue;
        placetest::Held<CGExpSimpleGeometryR> g = placetest::Piece(0.0f, 0.0f, 20.0f + static_cast<float>(role));
        game.SetElement(u"m_arrGeometries", i, u"m_pGeometry", kv3test::ObjectValue(g.get()));
    }
    game.CommandText(u"show_cursor");
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    ASSERT_EQ(back.As<Game>()->m_arrGeometries.GetCount(), 3) << "the player role stays at index 1";
    EXPECT_FALSE(back.As<Game>()->m_arrGeometries.GetItems()[1]->m_pGeometry);
    EXPECT_TRUE(back.As<Game>()->m_blShowPlayer);

    std::vector<uint8_t> bytes = Boxes().Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"sokoban_");
    // version, name (4 + 16), position, rect, two words, sides, margins,
    // start and speed: the cell count
    const size_t cells = own + 4 + 20 + 12 + 20 + 8 + 8 + 8 + 8;
    // The untouched bytes must load first, so that each refusal below comes from the patched word
    // alone.
    ASSERT_TRUE(celltest::Accepted(bytes));
    for (int32_t count : {23, -1, 65537}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, cells, count))) << count;
    }
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, cells - 20, 300))) << "300 columns";
    // Sides past the bound, read before the refusal, whose product the cell
    // count is checked against goes past the int32 range.
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(celltest::Patched(bytes, cells - 24, 65536), cells - 20, 65536)))
        << "65,536 columns and rows";
    // The version is the first word of the game's own part and the show byte the last of the
    // record, so both change together to make a version-1 record.
    bytes = celltest::Patched(bytes, own, 1);
    bytes.pop_back();
    MiniGameDriver old = MiniGameDriver::FromRecord(bytes);
    ASSERT_TRUE(old) << "a version-1 record ends before the show byte";
    EXPECT_FALSE(old.As<Game>()->m_blShowPlayer);
}

}  // namespace
}  // namespace KV3::sokobantest
