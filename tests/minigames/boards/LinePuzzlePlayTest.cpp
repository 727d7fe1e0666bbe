// The line-sliding board played: line ends, slides along the line's own
// path, cells a line never enters, switching the selection, the release
// slide, the commands, the solution and a scripted win with its skip path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/minigames/boards/LinePuzzleTestSupport.h"

namespace KV3::linetest {
namespace {

TEST(LinePuzzlePlay, AnLOfThreeSlidesIntoTheFourthCellOfItsSquare) {
    MiniGameDriver play = Board({"0.", "00"});
    Lines& board = Of(play);
    const CGVector2 press = At(play, 2);
    play.PressAt(press.x, press.y);
    EXPECT_EQ(board.m_nSelected, 0);
    EXPECT_EQ(board.m_End, (std::array<int32_t, 2>{0, 3}));
    EXPECT_EQ(board.m_EndMask, (std::array<uint32_t, 2>{Lines::kRight, Lines::kUp}));
    const CGVector2 into = At(play, 1);
    play.MoveTo(into.x, into.y, 1);
    EXPECT_EQ(Picture(play), "00/0.") << "the head takes the cell, the tail cell is freed";
    EXPECT_EQ(board.m_End, (std::array<int32_t, 2>{2, 1}));
    play.ReleaseAt(into.x, into.y);
    EXPECT_EQ(Picture(play), "00/0.") << "the release over the new end slides nothing";
}

TEST(LinePuzzlePlay, BlocksDestinationsAndOccupiedCellsAreNeverEntered) {
    struct Case {
        const char* row;
        std::string after;
        int32_t selected;  // after the drag: a refused slide clears the selection
    };
    // Onto another element the drag selects that one instead.
    const Case cases[] = {{"00.", ".00", 0}, {"00#", "00#", -1}, {"00D", "00D", -1}, {"001", "001", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        MiniGameDriver play = Board({c.row});
        DragThrough(play, {0, 1, 2});
        EXPECT_EQ(Picture(play), c.after);
        EXPECT_EQ(Of(play).m_nSelected, c.selected);
    }
}

TEST(LinePuzzlePlay, DraggingOntoAnotherElementSwitchesTheSelection) {
    MiniGameDriver play = Board({"0.1", "..."});
    Lines& board = Of(play);
    const CGVector2 from = At(play, 0);
    const CGVector2 to = At(play, 2);
    play.PressAt(from.x, from.y);
    EXPECT_EQ(board.m_nSelected, 0);
    play.MoveTo(to.x, to.y, 1);
    EXPECT_EQ(board.m_nSelected, 1);
    EXPECT_EQ(board.m_End[0], 2);
    EXPECT_EQ(board.m_nHovered, -1);
    play.ReleaseAt(to.x, to.y);
    // Without the button the element under the mouse is only hovered.
    play.MoveTo(from.x, from.y);
    EXPECT_EQ(board.m_nHovered, 0);
}

TEST(LinePuzzlePlay, AReleaseNextToAnEndSlidesOnceMore) {
    MiniGameDriver play = Board({"00..."});
    const CGVector2 press = At(play, 1);
    play.PressAt(press.x, press.y);
    const CGVector2 next = At(play, 2);
    play.ReleaseAt(next.x, next.y);
    EXPECT_EQ(Picture(play), ".00..");
    EXPECT_FALSE(Of(play).m_blDragging);
    // A release two cells away slides nothing and drops the selection.
    play.PressAt(next.x, next.y);
    const CGVector2 far = At(play, 4);
    play.ReleaseAt(far.x, far.y);
    EXPECT_EQ(Picture(play), ".00..");
    EXPECT_EQ(Of(play).m_nSelected, -1);
}

TEST(LinePuzzlePlay, TheWalkFollowsTheLineFromTheHead) {
    // A U-shaped line: sliding its left end up frees its right end's tip.
    MiniGameDriver play = Board({"...", "0.0", "000"});
    DragThrough(play, {3, 0});
    EXPECT_EQ(Picture(play), "0../0../000");
}

TEST(LinePuzzlePlay, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool completes;
        bool resets;
    };
    const Case cases[] = {
        {u"skip_btn", 0, true, false}, {u"btn_skip", 0, true, false}, {u"SKIP_BTN", 0, false, false},
        {u"", 0, false, false},        {u"ReSeT", 0, false, true},    {u"reset_btn", 0, false, false},
        {nullptr, 13, true, false},    {nullptr, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Board({"00."});
        DragThrough(play, {1, 2});
        ASSERT_EQ(Picture(play), ".00");
        Of(play).m_Board.RemoveAll();  // shows whether Init ran
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(play.CompletionBits(), c.completes ? 0xC1u : 0u);
        EXPECT_EQ(Of(play).m_blSolved, c.completes);
        EXPECT_EQ(Of(play).m_Board.GetCount(), c.resets ? 3 : 0);
        if (c.resets) {
            EXPECT_EQ(Picture(play), "00.") << "Init lays the design out again";
        }
    }
}

TEST(LinePuzzlePlay, TheSolutionNeedsEveryNamedDestination) {
    struct Case {
        std::vector<int32_t> dest;  // the element each cell is meant for
        bool solved;
    };
    // The line "00." after one slide to the right holds cells 1 and 2.
    const Case cases[] = {{{-1, 0, 0}, true}, {{-1, 0, -1}, true}, {{0, 0, -1}, false},
                          {{-1, -1, -1}, false}, {{-1, 1, 0}, false}};
    for (const Case& c : cases) {
        MiniGameDriver play = Board({"00."});
        for (int32_t i = 0; i < 3; ++i) Of(play).m_Board.GetItems()[i]->m_nDestElementType = c.dest[i];
        DragThrough(play, {1, 2});
        EXPECT_EQ(Of(play).m_blSolved, c.solved);
        EXPECT_EQ(play.CompletionBits(), c.solved ? 0xC1u : 0u);
    }
}

// 2 x 2, one element on cells 0, 2 and 3, destinations named on cells 0, 1
// and 2: a press on the line and a drag into cell 1 complete the board.
TEST(LinePuzzlePlay, PlayThroughAndSkip) {
    auto fresh = [] {
        MiniGameDriver play = Board({"0.", "00"}, 1);
        for (int32_t i : {0, 1, 2}) {
            EXPECT_TRUE(play.SetElement(u"m_arrCellSamples", i, u"m_nDestElementType", kv3test::IntValue(0)));
        }
        play->Reset();
        return play;
    };
    MiniGameDriver play = fresh();
    DragThrough(play, {2, 1});
    EXPECT_EQ(Picture(play), "00/0.");
    EXPECT_EQ(play.CompletionBits(), 0xC1u);
    // Solved: the mouse is not taken until Init.
    DragThrough(play, {1, 3});
    EXPECT_EQ(Picture(play), "00/0.");
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_FALSE(Of(play).m_blSolved);

    MiniGameDriver skipped = fresh();
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    EXPECT_EQ(Picture(skipped), "0./00") << "the skip moves no line";
    EXPECT_EQ(skipped.CompletionBits(), 0xC1u);
}

TEST(LinePuzzlePlay, BoardsWithoutCellsHitNothing) {
    for (int32_t side : {0, -3}) {
        MiniGameDriver play = Board({"00."});
        play.Set(u"m_nColsCnt", kv3test::IntValue(side));
        EXPECT_EQ(Of(play).CellIndexAt(0.0f, 0.0f), -1);
        DragThrough(play, {1, 2});
        EXPECT_EQ(Of(play).m_nSelected, -1);
        EXPECT_TRUE(play->Render(kv3test::DevicelessRenderer()));
    }
    MiniGameDriver play = Board({"00."});
    EXPECT_FALSE(play.Set(u"m_nRowsCnt", kv3test::IntValue(257)));
    EXPECT_EQ(Of(play).m_nRowsCnt, 1);
}

}  // namespace
}  // namespace KV3::linetest
