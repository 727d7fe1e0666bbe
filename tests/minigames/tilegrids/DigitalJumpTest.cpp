// The number jump puzzle: kind and property block, targets, jumps, the
// hover and selection, edit clicks, commands, looks drawn, records and
// saved states, a scripted win and skip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/CGBassSound.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/tilegrids/CGGameDigitalJumpLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/minigames/tilegrids/DigitalJumpTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/OwnRecordKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::jumptest {
namespace {

using eventtest::RecordBuilder;

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// The cells whose target bit is set, as row * columns + column.
std::vector<int32_t> Targets(MiniGameDriver& play) {
    // Walks the cells in index order, so the result is ascending and a test can compare it with a
    // plain sorted list. The bit is masked out, so other flags on a cell do not hide it.
    std::vector<int32_t> out;
    const Jump& jump = Of(play);
    for (size_t i = 0; i < jump.m_arrCells.size(); ++i) {
        if (jump.m_arrCells[i].m_nFlags & Jump::kTarget) out.push_back(static_cast<int32_t>(i));
    }
    return out;
}

// The whole board in row-major order, where 0 is an empty cell. Comparing all of it shows both
// where a piece landed and that its old cell was emptied.
std::vector<int32_t> Numbers(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Jump::CCell& cell : Of(play).m_arrCells) out.push_back(cell.m_nNumber);
    return out;
}

TEST(DigitalJump, TheFactoryMakesThePuzzleWithItsPropertyBlock) {
    // The entry is dereferenced on the next lines, so a kind that was never registered has to stop
    // the test here.
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Digital Jump");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    EXPECT_EQ(Narrow(play->GetName()), "mg_djump_");
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x580000C7u);
    EXPECT_TRUE(Of(play).m_arrCells.empty()) << "built by a change of size or a load";
    // The puzzle's own block is the last 18 properties: it starts at index 42, and 42 + 18 = 60.
    EXPECT_EQ(play->GetPropertyCount(), 60);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
        int32_t flags;
    };
    // The rows stand in property order, because the loop below finds row i at index 42 + i. Moving
    // a property in the class means moving its row here too.
    const Row rows[] = {
        {u"Game Digital Jump", nEPT_GroupBegin, "Game Digital Jump", 0},
        {u"m_vPos", nEPT_Vector3, "Position", 0},
        {u"m_rcGame", nEPT_Rect, "Game Rect", 0},
        {u"m_nRows", nEPT_Int, "Rows Count", 0},
        {u"m_nCols", nEPT_Int, "Columns Count", 0},
        {u"m_vTileSize", nEPT_Vector2, "Tile size", 0},
        {u"m_pBtn_1", nEPT_Object, "Button 1", 0x300},
        {u"m_pBtn_2", nEPT_Object, "Button 2", 0x300},
        {u"m_pBtn_3", nEPT_Object, "Button 3", 0x300},
        {u"m_pBtn_4", nEPT_Object, "Button 4", 0x300},
        {u"m_pBtn_place", nEPT_Object, "Button cursor", 0x300},
        {u"m_strSndMoveFilename", nEPT_FileName, "Snd MOVE", 0},
        {u"m_strSndClickFilename", nEPT_FileName, "Snd CLICK", 0},
        {u"m_blEditMode", nEPT_Bool, "Edit mode", 0},
        {u"m_btnSaveInitState", nEPT_Command, "Save Init state", 0},
        {u"m_btnInit", nEPT_Command, "Init", 0},
        {u"m_btnSkip", nEPT_Command, "Skip", 0},
        {u"__Game Digital Jump", nEPT_GroupEnd, "__Game Digital Jump", 0},
    };
    // The bound repeats the length of the table by hand. A row added without raising it would go
    // unchecked.
    for (int32_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        // Only the name is read by index, so this line alone pins the order; type, caption and
        // class ID are looked up by name.
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), rows[i].flags);
    }
    // The cursor button cannot be swapped for an object from outside: the set reports false.
    kv3test::Counted<CGButton> other(new CGButton());
    EXPECT_FALSE(play.Set(u"m_pBtn_place", kv3test::ObjectValue(other.get())));
    // An oversized row count is refused when set as a property, just as the same count is refused
    // in a record further down.
    EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(100000)));
    testing_support::EditParamsConformanceOptions options;
    // The three commands trigger an action instead of holding a value, and the cursor button has
    // just refused a set, so writing a value and reading it back means nothing for them.
    options.skipRoundTrip = {u"m_btnSaveInitState", u"m_btnInit",  u"m_btnSkip",   u"m_pBtn_1",
                             u"m_pBtn_2",           u"m_pBtn_3",   u"m_pBtn_4",    u"m_pBtn_place"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(DigitalJump, TargetsLieAtTheNumberInEightDirectionsWithinTheGrid) {
    struct Case {
        const char* what;
        int32_t rows, columns;
        std::vector<int32_t> numbers;
        int32_t row, column;
        std::vector<int32_t> targets;
    };
    // Targets are cell indices, row * columns + column. In the third case the 1 stands at index 4;
    // of its eight neighbours 0, 1, 3 and 8 hold pieces, which leaves 2, 5, 6 and 7. In the last
    // case 4 steps from (0, 0) leave the 3 x 3 grid in every direction, so the list is empty.
    const Case cases[] = {
        // A 2 at (0, 1) on 4 x 4: (0, 3), (2, 1), (2, 3); the cell between does not block.
        {"2 beside the border", 4, 4, {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 1, {3, 9, 11}},
        {"1 in the middle", 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 1, {0, 1, 2, 3, 5, 6, 7, 8}},
        {"occupied cells are no targets", 3, 3, {4, 1, 0, 3, 1, 0, 0, 0, 2}, 1, 1, {2, 5, 6, 7}},
        {"4 on a 3 x 3 grid", 3, 3, {4, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new board, so no target bits are left over from the case before.
        MiniGameDriver play = Board(c.rows, c.columns, c.numbers);
        // The returned count and the marked bits are checked apart: the count alone would not show
        // which cells were marked.
        EXPECT_EQ(Of(play).MarkTargets(c.row, c.column), static_cast<int32_t>(c.targets.size()));
        EXPECT_EQ(Targets(play), c.targets);
    }
}

TEST(DigitalJump, AJumpLocksThePieceAndFreesItsCell) {
    MiniGameDriver play = Board(1, 4, {1, 0, 1, 0});
    ClickCell(play, 0, 0);
    EXPECT_EQ(Of(play).m_nSelRow, 0);
    // One step left of column 0 is off the grid, so column 1 is the only target.
    EXPECT_EQ(Targets(play), (std::vector<int32_t>{1}));
    ClickCell(play, 0, 1);
    EXPECT_EQ(Numbers(play), (std::vector<int32_t>{0, 1, 1, 0}));
    // Equality, not a bit test: the landing cell must have gained the lock and also lost its
    // target bit.
    EXPECT_EQ(Of(play).m_arrCells[1].m_nFlags, Jump::kLocked);
    EXPECT_TRUE(Targets(play).empty());
    EXPECT_EQ(Of(play).m_nSelRow, -1);
    // The locked piece is no longer active; the other 1 finds only (0, 3).
    ClickCell(play, 0, 1);
    EXPECT_EQ(Of(play).m_nSelRow, -1);
    // Column 1 now holds the locked piece, so this 1 can only go right, to column 3.
    ClickCell(play, 0, 2);
    EXPECT_EQ(Targets(play), (std::vector<int32_t>{3}));
    // A click elsewhere drops the selection and the targets.
    ClickCell(play, 0, 0);
    EXPECT_EQ(Of(play).m_nSelRow, -1);
    EXPECT_TRUE(Targets(play).empty());
    EXPECT_FALSE(play.Completed());
    // A vacated cell is landed on later.
    MiniGameDriver again = Board(1, 3, {1, 0, 2});
    ClickCell(again, 0, 0);
    ClickCell(again, 0, 1);
    ClickCell(again, 0, 2);
    EXPECT_EQ(Targets(again), (std::vector<int32_t>{0}));
    ClickCell(again, 0, 0);
    EXPECT_EQ(Numbers(again), (std::vector<int32_t>{2, 1, 0}));
    // Both pieces have jumped and are locked, so no active piece remains and the puzzle is solved.
    EXPECT_TRUE(again.Completed());
}

TEST(DigitalJump, HoverFollowsTheModeAndTheSelection) {
    MiniGameDriver play = Board(1, 3, {1, 0, 0});
    struct Step {
        bool edit;
        bool select;
        int32_t column;
        int32_t hover;
    };
    // With nothing selected, the cursor marks a piece that can jump but not an empty cell. With
    // the 1 selected, its own cell is no longer marked and the target at column 1 is. In edit mode
    // the empty cell at column 2 is marked as well.
    const Step steps[] = {
        {false, false, 0, 0}, {false, false, 1, -1}, {false, true, 0, -1},
        {false, true, 1, 1},  {true, false, 2, 2},
    };
    for (const Step& s : steps) {
        Of(play).m_blEditMode = s.edit;
        // Selection and target bits are stored separately, so both are cleared by hand. Otherwise
        // a step would inherit the selection made by the one before it.
        Of(play).m_nSelRow = Of(play).m_nSelCol = -1;
        Of(play).ClearTargets();
        if (s.select) ClickCell(play, 0, 0);
        // The 10-wide tiles are centred on the origin, so columns 0, 1 and 2 have their centres at
        // x = -10, 0 and 10.
        play.MoveTo(static_cast<float>(s.column) * 10.0f - 10.0f, 0.0f);
        EXPECT_EQ(Of(play).m_nHoverCol, s.hover) << s.column;
    }
    // The last step left column 2 hovered, so the -1 that follows comes from the cursor leaving.
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(Of(play).m_nHoverCol, -1);
    play.MoveTo(100.0f, 0.0f);
    EXPECT_EQ(Of(play).m_nHoverCol, -1) << "off the grid";
}

TEST(DigitalJump, FiveEditClicksReturnACellAndTheWinTestWaits) {
    MiniGameDriver play = Board(1, 2, {0, 3});
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    std::vector<int32_t> seen;
    // In edit mode a click adds one to the number and wraps from 4 to 0. Starting at 3, five
    // clicks give 4, 0, 1, 2, 3, which is the full cycle.
    for (int32_t i = 0; i < 5; ++i) {
        ClickCell(play, 0, 1);
        seen.push_back(Of(play).m_arrCells[1].m_nNumber);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{4, 0, 1, 2, 3}));
    // Two more clicks take 3 to 4 and then to 0, leaving the board without a piece.
    ClickCell(play, 0, 1);
    ClickCell(play, 0, 1);
    EXPECT_EQ(Of(play).m_arrCells[1].m_nNumber, 0);
    EXPECT_FALSE(play.Completed()) << "no piece left, yet no jump ran the test";
}

TEST(DigitalJump, SkipLocksEveryCellAndResetIsGuarded) {
    MiniGameDriver play = Board(2, 2, {1, 0, 0, 0});
    EXPECT_TRUE(play.CommandText(u"Skip_Btn"));
    EXPECT_TRUE(play.Completed());
    // Empty cells are locked along with the piece, while the numbers below stay as they were: a
    // skip does not play out the jumps.
    for (const Jump::CCell& cell : Of(play).m_arrCells) EXPECT_EQ(cell.m_nFlags, Jump::kLocked);
    EXPECT_EQ(Numbers(play), (std::vector<int32_t>{1, 0, 0, 0}));
    // Without the locks the 1 at (0, 0) would find (0, 1), (1, 0) and (1, 1).
    EXPECT_EQ(Of(play).MarkTargets(0, 0), 0) << "no cell is a target after a skip";
    // The true result does not mean that the board was reset: the puzzle is still complete
    // afterwards.
    EXPECT_TRUE(play.CommandText(u"BTN_RESET"));
    EXPECT_TRUE(play.Completed()) << "refused while solved";
    // The Init property is not held back by the solved state. It clears the completion bits and
    // the lock on every cell, so the command below starts from an unsolved board.
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_EQ(play.CompletionBits(), 0u);
    for (const Jump::CCell& cell : Of(play).m_arrCells) EXPECT_EQ(cell.m_nFlags, 0);
    EXPECT_TRUE(play.Command(13));
    EXPECT_TRUE(play.Completed());
}

TEST(DigitalJump, PlayThroughAndSkip) {
    // 3 x 3, a 1 at (0, 0) and a 2 at (2, 2).
    MiniGameDriver play = Board(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    play.NewGame(1);
    // The 1 goes from (0, 0) to (1, 1). The 2 at (2, 2) can then reach (0, 2), (2, 0) and the
    // vacated (0, 0), and it takes (0, 2).
    ClickCell(play, 0, 0);
    ClickCell(play, 1, 1);
    // The 2 has not jumped yet, so one locked piece is not enough to win.
    EXPECT_FALSE(play.Completed());
    ClickCell(play, 2, 2);
    ClickCell(play, 0, 2);
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(Numbers(play), (std::vector<int32_t>{0, 0, 2, 0, 1, 0, 0, 0, 0}));
    ClickCell(play, 0, 2);
    EXPECT_EQ(Of(play).m_nSelRow, -1) << "no input while solved";

    // A second board is needed because the first is already solved and would not show what the
    // skip does.
    MiniGameDriver skipped = Board(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    skipped.NewGame(1);
    EXPECT_TRUE(skipped.Button(u"m_btnSkip"));
    EXPECT_TRUE(skipped.Completed());
}

class DigitalJumpSound : public kv3test::OfflineSoundTest {};

TEST_F(DigitalJumpSound, ASelectionWithTargetsClicksAndAJumpMoves) {
    // Both files are written, and the sound manager is set, before the file names are given, since
    // the sounds are expected to exist as soon as the names are set.
    WriteSound("click.wav", {{kv3test::kRate, 0.25f}});
    WriteSound("move.wav", {{kv3test::kRate, 0.25f}});
    // Four steps from column 2 lead to -2 or 6, both off the grid, so only the 1 can be selected.
    MiniGameDriver play = Board(1, 3, {1, 0, 4});
    play->SetResourceContext(nullptr, m_pManager);
    play.Set(u"m_strSndClickFilename", kv3test::FileValue(u"click.wav"));
    play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"move.wav"));
    Jump& jump = Of(play);
    ASSERT_TRUE(jump.m_pClickSound && jump.m_pMoveSound);
    ClickCell(play, 0, 2);
    EXPECT_FALSE(jump.m_pClickSound->IsPlaying()) << "a 4 has no target";
    EXPECT_EQ(jump.m_nSelRow, -1);
    ClickCell(play, 0, 0);
    EXPECT_TRUE(jump.m_pClickSound->IsPlaying());
    // Selecting alone must not play the move sound; that waits for the jump.
    EXPECT_FALSE(jump.m_pMoveSound->IsPlaying());
    ClickCell(play, 0, 1);
    EXPECT_TRUE(jump.m_pMoveSound->IsPlaying());
    // A restored state fetches both sounds.
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    CGMemFile state(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
    int32_t kind = 0;
    // The state opens with the four-byte kind, and LoadState starts after it, so the kind is read
    // off first.
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    copy->SetResourceContext(nullptr, m_pManager);
    ASSERT_TRUE(copy->LoadState(&state, nullptr, nullptr, m_pManager, false));
    EXPECT_TRUE(Of(copy).m_pClickSound);
    EXPECT_TRUE(Of(copy).m_pMoveSound);
}

// ---- Records ----

// A level record of `version`: name "jump", no move sound, a 1 x 2 grid, no
// buttons, the cells given, and (from version 2) the click sound "c.ogg".
std::vector<uint8_t> Record(int32_t version, int32_t rows, int32_t columns, int32_t count, int32_t written) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(version).Str(u"jump").Str(u"").Vec({0.0f, 0.0f, 0.0f});
    b.Float(-5.0f).Float(-5.0f).Float(5.0f).Float(5.0f).Float(0.0f);
    b.Int(rows).Int(columns).Float(10.0f).Float(10.0f).Byte(false);
    for (int32_t i = 0; i < 5; ++i) b.Int(0);
    // The stated count and the number of cells written are separate arguments, so a record can
    // claim more than it holds: count 3 with 2 written runs out of bytes. Each cell is three
    // integers.
    b.Int(count);
    for (int32_t i = 0; i < written; ++i) b.Int(1).Int(1).Int(0);
    // The click sound comes last, so a version 1 record simply ends after the cells.
    if (version >= 2) b.Str(u"c.ogg");
    return b.Bytes();
}

// A designed 3 x 3 board with looks for every button and one jump made.
MiniGameDriver Designed() {
    MiniGameDriver play = Board(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-4.0f, -4.0f, 4.0f, 4.0f, 0.0f});
    for (auto& button : Of(play).m_Buttons) button->SetStateGeometry(CGButton::kDisable, look.get());
    play.Set(u"m_strSndClickFilename", kv3test::FileValue(u"click.ogg"));
    // These two clicks leave the 1 locked at index 4, the 2 still free at index 8 and nothing
    // selected.
    ClickCell(play, 0, 0);
    ClickCell(play, 1, 1);
    return play;
}

TEST(DigitalJumpRecords, RecordsRoundTripAndOldOnesReadWithoutTheClickSound) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Saving the loaded game must give the same bytes, which also covers fields that are not
    // compared one by one below.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Numbers(back), Numbers(play));
    EXPECT_EQ(Of(back).m_arrCells[4].m_nFlags, Jump::kLocked);
    EXPECT_EQ(Narrow(Of(back).m_strSndClickFilename.GetText()), "click.ogg");
    // The callback loads each shortened copy the way a level does and reports whether an object
    // came back; none may.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    MiniGameDriver old = MiniGameDriver::FromRecord(Record(1, 1, 2, 2, 2));
    ASSERT_TRUE(old);
    EXPECT_FALSE(Of(old).m_strSndClickFilename.IsNotEmpty());
    MiniGameDriver two = MiniGameDriver::FromRecord(Record(2, 1, 2, 2, 2));
    ASSERT_TRUE(two);
    EXPECT_EQ(Narrow(Of(two).m_strSndClickFilename.GetText()), "c.ogg");
}

// A piece selected: the record takes version 3 and the state keeps the
// selection, both loading with the piece selected and its targets marked,
// so the next click jumps; the version-2 record of the same reads with
// nothing selected, and a game without a selection writes version 2.
TEST(DigitalJumpRecords, ASelectedPieceIsKeptByTheRecordAndTheState) {
    MiniGameDriver play = Board(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), u"mg_djump_"), Jump::kRecordVersion);
    ClickCell(play, 0, 0);
    const std::vector<uint8_t> record = play.Record();
    EXPECT_EQ(kv3test::OwnRecordVersion(record, u"mg_djump_"), Jump::kPlayRecordVersion);
    const testing_support::StateBytes state = testing_support::StateRecordBytes(
        [&](CGFile& first, CGFile& second) { return play->SaveState(&first, &second); });
    MiniGameDriver fromRecord = MiniGameDriver::FromRecord(record);
    MiniGameDriver fromState = kv3test::GameFromState(state, kKind, nullptr);
    // The copy from the record and the copy from the state go through the same checks, so the two
    // formats cannot drift apart.
    for (MiniGameDriver* back : {&fromRecord, &fromState}) {
        ASSERT_TRUE(*back);
        EXPECT_EQ(Of(*back).m_nSelRow, 0);
        EXPECT_EQ(Of(*back).m_nSelCol, 0);
        EXPECT_EQ(Targets(*back), Targets(play));
        // One click is enough to jump, which shows that the restored selection and targets are
        // live and not merely stored.
        ClickCell(*back, 1, 1);
        EXPECT_EQ(Numbers(*back), (std::vector<int32_t>{0, 0, 0, 0, 1, 0, 0, 0, 2}));
    }
    EXPECT_EQ(MiniGameDriver::FromRecord(record).Record(), record);
    // The 8 bytes dropped are the selected row and column, two four-byte integers at the end of
    // the record.
    MiniGameDriver older =
        MiniGameDriver::FromRecord(kv3test::OlderOwnRecord(record, u"mg_djump_", Jump::kRecordVersion, 8));
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_nSelRow, -1);
    // (2, 1) is empty and not a target of the 1 at (0, 0), so the click only deselects, and the
    // next record goes back to the lower version.
    ClickCell(play, 2, 1);
    EXPECT_EQ(kv3test::OwnRecordVersion(play.Record(), u"mg_djump_"), Jump::kRecordVersion) << "deselected";
}

// A selection read back is taken only for a piece able to jump; any other
// selects nothing and clears every target.
TEST(DigitalJumpRecords, ASelectionReadBackMustBeAPieceWithTargets) {
    MiniGameDriver play = Board(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    ClickCell(play, 0, 0);
    std::vector<uint8_t> record = play.Record();
    struct Case {
        int32_t row;
        int32_t column;
        bool selected;
    };
    // The first two cells hold the 1 and the 2, and both can jump. (0, 1) is empty, (3, 0) is one
    // row past the grid, and the last two have a negative part.
    const Case cases[] = {{0, 0, true}, {2, 2, true}, {0, 1, false}, {3, 0, false}, {-1, -1, false}, {0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.row << ", " << c.column << ")");
        // Row and column are the last eight bytes, in that order. Overwriting them in place leaves
        // the rest of the record valid, so only the selection is on trial.
        std::memcpy(record.data() + record.size() - 8, &c.row, 4);
        std::memcpy(record.data() + record.size() - 4, &c.column, 4);
        MiniGameDriver back = MiniGameDriver::FromRecord(record);
        ASSERT_TRUE(back);
        // A refused selection clears both halves: (0, -1) must give row -1 although row 0 exists.
        EXPECT_EQ(Of(back).m_nSelRow, c.selected ? c.row : -1);
        EXPECT_EQ(Of(back).m_nSelCol, c.selected ? c.column : -1);
        EXPECT_EQ(Targets(back).empty(), !c.selected);
    }
}

TEST(DigitalJumpRecords, OtherCellCountsLoadAsStoredAndStayBounded) {
    // A 1 x 2 grid with three stored cells keeps all three. (1, 0) would compute to index 1 * 2 +
    // 0 = 2, which exists in the array, yet the lookup gives null because row 1 is outside the
    // grid.
    MiniGameDriver more = MiniGameDriver::FromRecord(Record(2, 1, 2, 3, 3));
    ASSERT_TRUE(more);
    EXPECT_EQ(Of(more).m_arrCells.size(), 3u);
    EXPECT_EQ(Of(more).Cell(0, 2), nullptr);
    EXPECT_EQ(Of(more).Cell(1, 0), nullptr);
    // The opposite case: a 2 x 2 grid with one stored cell. (0, 1) is inside the grid, but its
    // index 1 has no cell behind it.
    MiniGameDriver fewer = MiniGameDriver::FromRecord(Record(2, 2, 2, 1, 1));
    ASSERT_TRUE(fewer);
    EXPECT_EQ(Of(fewer).Cell(0, 1), nullptr) << "beyond the cells";
    EXPECT_EQ(Of(fewer).MarkTargets(0, 0), 0);
    // Index 3 has no cell either, so the click must leave the hover unset, and drawing the board
    // must still succeed.
    ClickCell(fewer, 1, 1);
    EXPECT_EQ(Of(fewer).m_nHoverRow, -1);
    EXPECT_TRUE(fewer->Render(kv3test::DevicelessRenderer()));
    // A count of zero is not kept as it stands: the loader builds 2 * 3 = 6 cells.
    MiniGameDriver none = MiniGameDriver::FromRecord(Record(2, 2, 3, 0, 0));
    ASSERT_TRUE(none);
    EXPECT_EQ(Of(none).m_arrCells.size(), 6u) << "built empty";
}

TEST(DigitalJumpRecords, RefusedRecordsFailWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cells past the bytes", Record(2, 1, 2, 3, 2)},
        {"cells -1", Record(2, 1, 2, -1, 0)},
        {"rows 100,000", Record(2, 100000, 2, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
        // The same bytes are then loaded into a game already in play, to show what a failed load
        // leaves behind.
        MiniGameDriver play = Designed();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, nullptr, nullptr, false));
        // Rows come before the cells in the record, so they have been read by the time the cells
        // fail. The game must still have its own 3 rows and its own sound name, not the record's
        // values.
        EXPECT_EQ(Of(play).GetRows(), 3);
        EXPECT_EQ(Narrow(Of(play).m_strSndClickFilename.GetText()), "click.ogg");
    }
}

TEST(DigitalJumpRecords, TheStateGoesToTwoStreamsWithTheButtonsAfterTheOwner) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // A state without cells restores an empty board of rows x columns.
    MiniGameDriver empty = Board(2, 3, {});
    // Emptying the array by hand saves a state with no cells while rows and columns stay 2 and 3,
    // from which the copy rebuilds its six cells.
    Of(empty).m_arrCells.clear();
    const testing_support::StateBytes none = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return empty->SaveState(&state, &second); });
    CGMemFile state(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, none.first, none.first.size());
    int32_t kind = 0;
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(Of(copy).m_arrCells.size(), 6u);
    // The second stream: the owner's word 1, then per button version 1 and count 4.
    ASSERT_GE(bytes.second.size(), 12u);
    EXPECT_EQ(bytes.second[0], 1);
    EXPECT_EQ(bytes.second[4], 1);
    EXPECT_EQ(bytes.second[8], 4);
}

}  // namespace
}  // namespace KV3::jumptest
