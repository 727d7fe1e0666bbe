// The moving blocks puzzle: kind and property block, pushes, the button
// layout and the mouse, edit clicks, commands, a scripted win and skip.
#include <gtest/gtest.h>

#include <string>

#include "audio/CGBassSound.h"
#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/MoveBlocksTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3::blockstest {
namespace {

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

TEST(MoveBlocks, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Move Blocks");
    EXPECT_EQ(entry->classId, 0);
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Blocks& blocks = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "mg_move_blocks_");
    // The two flag words are checked again after CleanUp. m_nFlags must come through unchanged,
    // while m_nAvailableFlags goes from 0x580000C7 to 0x58000006, that is, loses the bits 0xC1.
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x580000C7u);
    EXPECT_EQ(blocks.m_vPos, (CGVector3{512.0f, 384.0f, 0.0f}));
    EXPECT_EQ(blocks.m_rcGame, (CGRect{-300.0f, -300.0f, 300.0f, 300.0f, 0.0f}));
    EXPECT_EQ(blocks.GetRows(), 10);
    EXPECT_EQ(blocks.GetColumns(), 10);
    // Ten tiles of 50 make a 500 x 500 grid, which fits in the default 600 x 600 game rect with 50
    // to spare on each side.
    EXPECT_EQ(blocks.m_vTileSize, (CGVector2{50.0f, 50.0f}));
    for (const auto& model : blocks.m_Models) EXPECT_TRUE(model) << "an empty model button each";
    EXPECT_TRUE(play->CapturesMouse());
    play->CleanUp();
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000006u);
    // CleanUp lets go of the four model buttons, so a puzzle that has been cleaned up has nothing
    // left to clone its arrow buttons from.
    for (const auto& model : blocks.m_Models) EXPECT_FALSE(model);
}

TEST(MoveBlocks, PropertyBlock) {
    MiniGameDriver play(kKind);
    // The puzzle's own block is the last 19 entries, indices 42 to 60, so the total is 42 + 19 =
    // 61. A property added here or in a base class shifts these numbers, and the loop below has to
    // follow.
    EXPECT_EQ(play->GetPropertyCount(), 61);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {u"Game Move Blocks", nEPT_GroupBegin, "Game Move Blocks"},
        {u"m_vPos", nEPT_Vector3, "Position"},
        {u"m_rcGame", nEPT_Rect, "Game Rect"},
        {u"m_nRows", nEPT_Int, "Rows Count"},
        {u"m_nCols", nEPT_Int, "Columns Count"},
        {u"m_vTileSize", nEPT_Vector2, "Tile size"},
        {u"m_pGeomCellStatic", nEPT_Object, "Geometry Static"},
        {u"m_pGeomCellMovable", nEPT_Object, "Geometry Movable"},
        {u"m_pBtnLeft", nEPT_Object, "Button Left"},
        {u"m_pBtnRight", nEPT_Object, "Button Right"},
        {u"m_pBtnUp", nEPT_Object, "Button Up"},
        {u"m_pBtnDown", nEPT_Object, "Button Down"},
        {u"m_strSndMoveFilename", nEPT_FileName, "Snd Filename"},
        {u"m_blEditMode", nEPT_Bool, "Edit mode"},
        {u"m_btnSaveInitState", nEPT_Command, "Save Init state"},
        {u"m_btnSaveTrueState", nEPT_Command, "Save True state"},
        {u"m_btnInit", nEPT_Command, "Init"},
        {u"m_btnSkip", nEPT_Command, "Skip"},
        {u"__Game Move Blocks", nEPT_GroupEnd, "__Game Move Blocks"},
    };
    for (int32_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        // Rows 6 and 7 are the two cell geometries. The four buttons are nEPT_Object as well but
        // report class ID 0, so the type alone does not tell which class ID to expect.
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), i == 6 || i == 7 ? 0x300 : 0);
    }
    const CEditParamValue sound = play.Get(u"m_strSndMoveFilename");
    // The filter is measured in bytes: 71 UTF-16 units of two bytes each give 142.
    EXPECT_EQ(sound.m_strFilter.GetLength() * 2, 142);
    // The model buttons are read in place and never replaced.
    const CEditParamValue left = play.Get(u"m_pBtnLeft");
    kv3test::Counted<CEditParams> model(left.GetObjectRef());
    // The property hands out the model object itself and not a copy, so an edit made through it
    // reaches the model that the arrow buttons are cloned from.
    EXPECT_EQ(model.get(), Of(play).m_Models[Blocks::kLeft].Peek());
    kv3test::Counted<CGButton> other(new CGButton());
    EXPECT_FALSE(play.Set(u"m_pBtnUp", kv3test::ObjectValue(other.get())));
    testing_support::EditParamsConformanceOptions options;
    // The four m_btn entries are commands that act on the board, not stored values, and the model
    // buttons refuse a Set as shown just above, so writing back what was read cannot be tested for
    // these eight.
    options.skipRoundTrip = {u"m_btnSaveInitState", u"m_btnSaveTrueState", u"m_btnInit", u"m_btnSkip",
                             u"m_pBtnLeft",         u"m_pBtnRight",         u"m_pBtnUp", u"m_pBtnDown"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(MoveBlocks, SidesBuildTheGridAndLayTheButtonsOutWithinBounds) {
    MiniGameDriver play = Grid(2, 3, {E, E, E, E, E, E}, {E, E, E, E, E, E});
    Blocks& blocks = Of(play);
    // Left and Right have one button per row, Up and Down one per column, so 2 x 3 gives 2, 2, 3
    // and 3.
    ASSERT_EQ(blocks.m_Buttons[Blocks::kLeft].size(), 2u);
    ASSERT_EQ(blocks.m_Buttons[Blocks::kRight].size(), 2u);
    ASSERT_EQ(blocks.m_Buttons[Blocks::kUp].size(), 3u);
    ASSERT_EQ(blocks.m_Buttons[Blocks::kDown].size(), 3u);
    // Centres relative to the position: columns -1 .. 3 at x -40 .. 40, rows -1 .. 2 at y -30 .. 30.
    EXPECT_EQ(blocks.m_Buttons[Blocks::kLeft][1]->m_vPos, (CGVector3{40.0f, 10.0f, 0.0f}));
    // Each button stands at the end its blocks move away from: Left buttons are right of the grid,
    // Right buttons left of it, Up buttons below and Down buttons above. With tiles of 20 the
    // centre of a column is (column - 1) * 20 and of a row (row - 0.5) * 20, so column -1 is at
    // -40 and row 0 at -10.
    EXPECT_EQ(blocks.m_Buttons[Blocks::kRight][0]->m_vPos, (CGVector3{-40.0f, -10.0f, 0.0f}));
    EXPECT_EQ(blocks.m_Buttons[Blocks::kUp][2]->m_vPos, (CGVector3{20.0f, 30.0f, 0.0f}));
    EXPECT_EQ(blocks.m_Buttons[Blocks::kDown][0]->m_vPos, (CGVector3{-20.0f, -30.0f, 0.0f}));
    EXPECT_NE(blocks.m_Buttons[Blocks::kLeft][0].Peek(), blocks.m_Models[Blocks::kLeft].Peek()) << "clones";
    // Sizes beyond 256 (or below 0) are refused and change nothing.
    for (int32_t bad : {100000, 257, -1}) {
        EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(bad))) << bad;
        EXPECT_FALSE(play.Set(u"m_nCols", kv3test::IntValue(bad))) << bad;
    }
    EXPECT_EQ(blocks.m_arrCells.size(), 6u);
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(256)));
    // 256 is the largest side accepted, and 256 rows x 3 columns make 768 cells.
    EXPECT_EQ(blocks.m_arrCells.size(), 768u);
    CEditParamValue size;
    size.SetVector2({5.0f, 6.0f});
    EXPECT_TRUE(play.Set(u"m_vTileSize", size));
    EXPECT_EQ(blocks.m_arrCells.size(), 768u) << "the tile size does not rebuild";
}

// The expected boards are those of one pass that starts at the edge the blocks move towards, where
// each empty cell takes its neighbour's value unless that is static. For [E E M] left, cell 0
// takes the E of cell 1, then cell 1 takes M, giving [E M E]. A pass from the other end would
// carry the same block two cells.
TEST(MoveBlocks, PushesMoveEachBlockAtMostOneCell) {
    struct Case {
        const char* what;
        Blocks::EPush direction;
        bool row;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
        // What Push returns: whether any value was copied, not whether the board changed. Copying
        // an empty cell into an empty cell counts, so it can be true with before equal to after.
        bool copied;
    };
    const Case cases[] = {
        {"[E M M] left", Blocks::kLeft, true, {E, M, M}, {M, M, E}, true},
        {"[M E M] left", Blocks::kLeft, true, {M, E, M}, {M, M, E}, true},
        {"[E S M] left", Blocks::kLeft, true, {E, S, M}, {E, S, M}, false},
        {"[E E M] left", Blocks::kLeft, true, {E, E, M}, {E, M, E}, true},
        {"[E E S] left: empties still copy", Blocks::kLeft, true, {E, E, S}, {E, E, S}, true},
        {"[M M E] right", Blocks::kRight, true, {M, M, E}, {E, M, M}, true},
        {"[M S E] right", Blocks::kRight, true, {M, S, E}, {M, S, E}, false},
        {"[E M 7] left: other values move", Blocks::kLeft, true, {E, M, 7}, {M, 7, E}, true},
        {"column [E M M] up", Blocks::kUp, false, {E, M, M}, {M, M, E}, true},
        {"column [M M E] down", Blocks::kDown, false, {M, M, E}, {E, M, M}, true},
        {"column [S E M] up", Blocks::kUp, false, {S, E, M}, {S, M, E}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line under test is the grid's only row or only column, so index 0 is valid and index
        // 1 is already outside.
        MiniGameDriver play = c.row ? Grid(1, 3, c.before, c.before) : Grid(3, 1, c.before, c.before);
        EXPECT_EQ(Of(play).Push(c.direction, 0), c.copied);
        EXPECT_EQ(Current(play), c.after);
        EXPECT_FALSE(Of(play).Push(c.direction, 1)) << "a line outside the grid";
        EXPECT_FALSE(Of(play).Push(c.row ? Blocks::kUp : Blocks::kLeft, 0)) << "one cell along the pass";
    }
}

TEST(MoveBlocks, AReleaseOnAButtonPushesItsLineAndTheLowerIndexWins) {
    // The solution is all static and the board has no static block, so no push can solve the
    // puzzle. This matters because a solved puzzle ignores the mouse and the later clicks would do
    // nothing.
    MiniGameDriver play = Grid(2, 3, {E, M, M, E, E, M}, {S, S, S, S, S, S});
    // Column 3 is one past the last column, where the Left button of row 1 stands. Its row [E E M]
    // becomes [E M E].
    const CGVector2 left1 = At(play, 1, 3);
    play.Click(left1.x, left1.y);
    EXPECT_EQ(Current(play), (std::vector<int32_t>{E, M, M, E, M, E}));
    const CGVector2 down2 = At(play, -1, 2);
    play.Click(down2.x, down2.y);
    EXPECT_EQ(Current(play), (std::vector<int32_t>{E, M, E, E, M, M})) << "column 2 [M E] moved down";
    // Rows 4 units apart: both Left buttons report the click, row 0 is pushed.
    Blocks& blocks = Of(play);
    blocks.m_vTileSize = {20.0f, 4.0f};
    // The tile size is written straight to the field, so the buttons keep their old places until
    // they are laid out again.
    blocks.LayoutButtons();
    const CGVector2 both = At(play, 0, 3);
    // With tiles 4 high the row centres are at y 98 and 102, and the click at 100 is midway. Row 0
    // goes from [E M E] to [M E E]. Row 1 is [E M M] and would have become [M M E], so its staying
    // put shows that only one line is pushed.
    play.Click(both.x, both.y + 2.0f);
    EXPECT_EQ(Current(play), (std::vector<int32_t>{M, E, E, E, M, M}));
    // A release away from every button pushes nothing.
    play.Click(0.0f, 0.0f);
    EXPECT_EQ(Current(play), (std::vector<int32_t>{M, E, E, E, M, M}));
}

TEST(MoveBlocks, EditClicksCycleTheCellUnderThePoint) {
    MiniGameDriver play = Grid(2, 3, {E, E, E, E, E, E}, {M, M, M, M, M, M});
    ASSERT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(true)));
    // The grid spans x 70 .. 130, y 80 .. 120.
    struct Case {
        float x, y;
        int32_t cell;
    };
    const Case cases[] = {
        {75.0f, 85.0f, 0},  {125.0f, 115.0f, 5},
        {60.0f, 85.0f, 0},  // less than a cell left of the grid: column 0
        {75.0f, 70.0f, 0},  // less than a cell above: row 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Read afresh for each case, because three of the four cases hit cell 0 and the board
        // carries over from one to the next.
        const int32_t before = Of(play).m_arrCells[c.cell].m_nCurrent;
        play.PressAt(c.x, c.y);
        // A press steps the value from empty to static to movable and back to empty.
        EXPECT_EQ(Of(play).m_arrCells[c.cell].m_nCurrent, (before + 1) % 3);
    }
    const std::vector<int32_t> now = Current(play);
    // The leeway of the left and upper edges has no counterpart here: (135 - 70) / 20 is 3.25,
    // column 3 of a grid with columns 0 to 2, and (125 - 80) / 20 is 2.25, row 2 of rows 0 and 1.
    play.PressAt(135.0f, 85.0f);
    play.PressAt(75.0f, 125.0f);
    EXPECT_EQ(Current(play), now) << "beyond the right and lower edges";
    play.PressAt(100.0f, 85.0f);
    play.PressAt(100.0f, 85.0f);
    play.PressAt(100.0f, 85.0f);
    EXPECT_EQ(Current(play), now) << "three clicks return a cell";
    EXPECT_FALSE(Of(play).m_blSolved) << "the win test waits for a release";
}

TEST(MoveBlocks, TheWinTestRunsOnEveryReleaseAlsoInEditMode) {
    MiniGameDriver play = Grid(1, 2, {E, E}, {M, E});
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // x 90 is the centre of cell 0 in a row of two tiles of 20 around x 100. The first press makes
    // the cell static, the second makes it movable as the solution asks.
    play.PressAt(100.0f - 10.0f, 100.0f);
    // The release is far from the grid and from the buttons, so the win test does not depend on
    // where the mouse is let go.
    play.ReleaseAt(0.0f, 0.0f);
    EXPECT_FALSE(play.Completed()) << "the cell holds a static block";
    play.PressAt(100.0f - 10.0f, 100.0f);
    EXPECT_FALSE(play.Completed()) << "not before the release";
    play.ReleaseAt(0.0f, 0.0f);
    EXPECT_TRUE(play.Completed());
}

TEST(MoveBlocks, CommandsSkipAndResetWithTheirGuards) {
    MiniGameDriver play = Grid(1, 3, {E, M, M}, {M, M, E});
    EXPECT_TRUE(play.CommandText(u"RESET"));
    EXPECT_TRUE(play.CommandText(u"Btn_Skip"));
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(Current(play), (std::vector<int32_t>{M, M, E}));
    // The call still returns true although the reset is refused, so its result does not tell
    // whether the command had an effect.
    EXPECT_TRUE(play.CommandText(u"reset"));
    EXPECT_EQ(Current(play), (std::vector<int32_t>{M, M, E})) << "refused while solved";
    EXPECT_TRUE(play.Completed());
    // Mouse input is ignored while solved.
    const CGVector2 right = At(play, 0, -1);
    EXPECT_FALSE(play->OnMouseLBtnUp(right.x, right.y, 0));
    EXPECT_EQ(Current(play), (std::vector<int32_t>{M, M, E}));
    // Unlike the text command, a direct Reset works on a solved puzzle: it restores the initial
    // cells and clears the completion bits.
    play->Reset();
    EXPECT_EQ(Current(play), (std::vector<int32_t>{E, M, M}));
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Command(13);
    // The Init button is not held back by the solved state either; it brings the initial board
    // back and clears m_blSolved.
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_EQ(Current(play), (std::vector<int32_t>{E, M, M}));
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_TRUE(play.CommandText(u"other"));
    EXPECT_TRUE(play.CommandText(nullptr)) << "a text-less event skips";
    EXPECT_TRUE(play.Completed());
}

TEST(MoveBlocks, PlayThroughAndSkip) {
    MiniGameDriver play = Grid(1, 3, {E, M, M}, {M, M, E});
    play.NewGame(1);
    const CGVector2 pushLeft = At(play, 0, 3);
    play.MoveTo(pushLeft.x, pushLeft.y);
    EXPECT_EQ(Of(play).m_Buttons[Blocks::kLeft][0]->m_nState, CGButton::kOver);
    play.PressAt(pushLeft.x, pushLeft.y);
    // The press alone moves nothing. The release first pushes [E M M] to [M M E] and then runs the
    // win test, so a single click completes the puzzle.
    EXPECT_FALSE(play.Completed());
    play.ReleaseAt(pushLeft.x, pushLeft.y);
    EXPECT_TRUE(play.Completed());
    EXPECT_TRUE(Of(play).m_blSolved);

    MiniGameDriver skipped = Grid(1, 3, {E, M, M}, {M, M, E});
    skipped.NewGame(1);
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    EXPECT_TRUE(skipped.Completed());
    EXPECT_EQ(Current(skipped), (std::vector<int32_t>{M, M, E}));
}

class MoveBlocksSound : public kv3test::OfflineSoundTest {};

TEST_F(MoveBlocksSound, APushThatCopiesPlaysTheMoveSoundEvenOverEmptyCells) {
    WriteSound("push.wav", {{kv3test::kRate, 0.25f}});
    struct Case {
        std::vector<int32_t> row;
        bool plays;
    };
    // The sound follows what Push returns: [E E S] copies an empty cell and plays although nothing
    // visibly moves, while [M S M] has no empty cell to copy into and stays silent.
    const Case cases[] = {{{E, E, S}, true}, {{E, M, M}, true}, {{M, S, M}, false}};
    for (const Case& c : cases) {
        // The initial board is also the solution, yet the click is still taken, because the puzzle
        // does not count as solved before a release has run the win test.
        MiniGameDriver play = Grid(1, 3, c.row, c.row);
        // The sound manager is given before the file name, since the move sound is expected to
        // exist as soon as the name is set.
        play->SetResourceContext(nullptr, m_pManager);
        ASSERT_TRUE(play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"push.wav")));
        Blocks& blocks = Of(play);
        ASSERT_TRUE(blocks.m_pMoveSound);
        const CGVector2 button = At(play, 0, 3);
        play.Click(button.x, button.y);
        EXPECT_EQ(blocks.m_pMoveSound->IsPlaying(), c.plays);
    }
}

}  // namespace
}  // namespace KV3::blockstest
