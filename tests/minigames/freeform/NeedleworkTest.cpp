// The stitch pattern grid: kind and property block, layout and hits, play
// to the pattern, edit mode, commands, records and the two-stream state
// (the pattern kept, a solved puzzle staying solved).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/NeedleworkTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/StateKit.h"

namespace KV3::needleworktest {
namespace {

// Looks the kind up in the factory table and then makes the puzzle through the driver. The value
// -100 in m_nStored is also what the hand-built records further down write in that field.
TEST(Needlework, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Needlework");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Needlework& n = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "mgneedlework_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(n.m_rcGame, (CGRect{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f}));
    EXPECT_EQ(n.GetRowCount(), 10);
    EXPECT_EQ(n.GetColumnCount(), 10);
    EXPECT_EQ(n.m_nStored, -100);
    EXPECT_TRUE(play->CapturesMouse());
}

TEST(Needlework, PropertyBlockAndConformance) {
    MiniGameDriver play(kKind);
    // As with other puzzles, 42 properties come first, so the 17 of the puzzle's own block start
    // at index 42, with a caption entry at each end.
    EXPECT_EQ(play->GetPropertyCount(), 42 + 17);
    const char* names[] = {"RottaBalls Level Object", "m_vPos", "m_rcGame", "m_strSndSewCross", "m_nRowsCnt",
                           "m_nColsCnt", "m_fCellMargin", "m_pNormal", "m_pOver", "m_pXNormal", "m_pXOver",
                           "m_blEditMode", "m_btnInit", "m_btnSkip", "m_btnAllPaint", "m_btnAllClear",
                           "__RottaBalls Level Object"};
    for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(play->GetPropertyType(u"m_strSndSewCross"), nEPT_String);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pXOver"), CGExpSimpleGeometryR::kClassID);
    EXPECT_EQ(play->GetPropertyClassID(u"m_fCellMargin"), 0);
    // A refused size must leave the old one in place, which the row count of 10 below confirms.
    // Zero is accepted, as the test of a grid without cells shows.
    EXPECT_FALSE(play.Set(u"m_nRowsCnt", kv3test::IntValue(100001)));
    EXPECT_FALSE(play.Set(u"m_nColsCnt", kv3test::IntValue(-1)));
    EXPECT_EQ(Of(play).GetRowCount(), 10);
    testing_support::EditParamsConformanceOptions options;
    // The buttons act when set, and switching the edit mode on also clears the solved mark, so
    // none of them is a plain value that can be written back without effect.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnAllPaint", u"m_btnAllClear", u"m_blEditMode"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(Needlework, CellsLieAboutTheCentreWithColumnOffsetsFromMinusFiveToFour) {
    // Three rows of ten columns. Cells are numbered row by row, so a cell's index is its row times
    // 10 plus its column.
    MiniGameDriver play = Puzzle(3, 10, {});
    Needlework& n = Of(play);
    for (int32_t column = 0; column < 10; ++column) {
        // Neighbouring centres lie 22 apart. With ten columns the offset is the column minus 5, so
        // the row runs from -110 to 88 and is not symmetric about the origin. Row 0 of three lies
        // one step above it, at -22.
        EXPECT_EQ(n.CellCentre(column), (CGVector2{22.0f * static_cast<float>(column - 5), -22.0f})) << column;
    }
    // Cell 29 is row 2, column 9: x is 22 * (9 - 5) = 88 and y is 22 * (2 - 1) = 22.
    EXPECT_EQ(n.CellCentre(29), (CGVector2{88.0f, 22.0f}));
    struct SCase {
        float dx, dy;
        int32_t cell;
    };
    // Cell 15 (row 1, column 5) is centred on the origin; the margins between cells hit nothing.
    for (const SCase& c : {SCase{0.0f, 0.0f, 15}, SCase{10.0f, 10.0f, 15}, SCase{11.0f, 0.0f, -1},
                           SCase{-22.0f, 22.0f, 24}, SCase{500.0f, 0.0f, -1}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const CGVector3 origin = n.Origin();
        EXPECT_EQ(n.CellAt(origin.x + c.dx, origin.y + c.dy), c.cell);
    }
    // The hit test takes a cell's extent from the normal geometry, so without one even the exact
    // centre of cell 15 must miss.
    Of(play).m_Geometry[Needlework::kNormal].Release();
    EXPECT_EQ(n.CellAt(n.Origin().x, n.Origin().y), -1) << "no normal geometry, no hit";
}

// A click turns a cell's stitch over, and the puzzle is solved when the canvas equals the pattern.
// The order of clicks doesn't matter, a second click takes a stitch back, and an extra stitch
// keeps the puzzle open.
TEST(Needlework, TheTwoByTwoCaseSolvesByCellsZeroAndThree) {
    struct SCase {
        const char* what;
        std::vector<int32_t> clicks;
        bool solved;
    };
    const SCase cases[] = {
        {"0 and 3", {0, 3}, true},
        {"3 and 0", {3, 0}, true},
        {"1 twice leaves it open", {1, 1}, false},
        {"1 twice, then 0 and 3", {1, 1, 0, 3}, true},
        {"0, 1 and 3", {0, 1, 3}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh puzzle for each case, since a solved one ignores clicks and would spoil the next
        // case.
        MiniGameDriver play = Puzzle(2, 2, {0, 3});
        EXPECT_FALSE(Of(play).m_blSolved);
        for (int32_t cell : c.clicks) ClickCell(play, cell);
        EXPECT_EQ(Of(play).m_blSolved, c.solved);
        EXPECT_EQ(play.Completed(), c.solved);
    }
    MiniGameDriver play = Puzzle(2, 2, {0, 3});
    ClickCell(play, 0);
    ClickCell(play, 3);
    ClickCell(play, 1);
    EXPECT_EQ(Of(play).m_arrCanvas, (std::vector<uint8_t>{1, 0, 0, 1})) << "a solved puzzle ignores clicks";
    const CGVector3 origin = Of(play).Origin();
    // In a grid of two by two, the origin is the centre of cell 3, so the pointer rests on a real
    // cell and -1 means that hovering is off, not that the pointer missed.
    play.MoveTo(origin.x, origin.y);
    EXPECT_EQ(Of(play).m_nHover, -1) << "nor hovers";
}

TEST(Needlework, InitSizesThePatternAndAnEmptyPatternSolvesAtOnce) {
    MiniGameDriver play = Puzzle(2, 2, {0, 3});
    EXPECT_TRUE(play.Set(u"m_nColsCnt", kv3test::IntValue(3)));
    EXPECT_EQ(Of(play).m_arrPattern.size(), 4u) << "a new size waits for Init";
    // Reset is what applies the new size: the pattern grows from 4 to 2 * 3 = 6 cells, and the old
    // marks at 0 and 3 are dropped, not moved. The canvas is empty as well, so the two are equal
    // and the puzzle counts as solved.
    play->Reset();
    EXPECT_EQ(Of(play).m_arrPattern, std::vector<uint8_t>(6, 0));
    EXPECT_TRUE(Of(play).m_blSolved) << "the all-empty pattern";
    EXPECT_TRUE(play.Completed());
    EXPECT_TRUE(play.Button(u"m_btnAllPaint"));
    EXPECT_EQ(Of(play).m_arrPattern, std::vector<uint8_t>(6, 1));
    // With the size unchanged, Init keeps the painted pattern and empties the canvas. The two now
    // differ, so the solved mark and the completion bits must both be cleared.
    play.Button(u"m_btnInit");
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_TRUE(play.Button(u"m_btnAllClear"));
    EXPECT_EQ(Of(play).m_arrPattern, std::vector<uint8_t>(6, 0));
}

TEST(Needlework, EditModeEditsThePatternAndNeverCompletes) {
    MiniGameDriver play = Puzzle(2, 2, {});
    // An empty pattern equals the empty canvas, so the puzzle starts out solved. This gives the
    // switch to edit mode something to undo.
    ASSERT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(true)));
    EXPECT_FALSE(Of(play).m_blSolved) << "entering edit mode leaves it unsolved";
    // Clicks turn pattern cells over in edit mode: cell 2 is set, cell 1 is set and cleared again.
    // The canvas stays as it was.
    ClickCell(play, 2);
    ClickCell(play, 1);
    ClickCell(play, 1);
    EXPECT_EQ(Of(play).m_arrPattern, (std::vector<uint8_t>{0, 0, 1, 0}));
    EXPECT_EQ(Of(play).m_arrCanvas, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(Of(play).m_blSolved);
}

TEST(Needlework, SkipAndResetCommandsOnlyWhileUnsolved) {
    MiniGameDriver play = Puzzle(2, 2, {0, 3});
    ClickCell(play, 1);
    // The command reports true although the name is not known, so the return value proves nothing
    // here, and the canvas shows whether a reset took place.
    EXPECT_TRUE(play.CommandText(u"Reset_Btn"));
    EXPECT_EQ(Of(play).m_arrCanvas[1], 1) << "names are exact";
    EXPECT_TRUE(play.CommandText(u"btn_reset"));
    EXPECT_EQ(Of(play).m_arrCanvas[1], 0);
    ClickCell(play, 1);
    EXPECT_TRUE(play.CommandText(u"skip_btn"));
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(Of(play).m_arrCanvas, (std::vector<uint8_t>{0, 1, 0, 0})) << "skip leaves the canvas";
    EXPECT_TRUE(play.CommandText(u"reset_btn"));
    EXPECT_TRUE(Of(play).m_blSolved) << "ignored while solved";
    // Init is the way back from a solved puzzle, where the reset command has no effect. It is used
    // again below to reopen the puzzle before the next form of skip is tried.
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Command(13));
    EXPECT_TRUE(Of(play).m_blSolved);
    play.Button(u"m_btnInit");
    EXPECT_TRUE(play.CommandText(nullptr)) << "a text-less event skips";
    EXPECT_TRUE(Of(play).m_blSolved);

    // Zero rows leave no cell to click, so only skip can lead on from here; it must work without
    // relying on a cell.
    MiniGameDriver empty(kKind);
    empty.Set(u"m_nRowsCnt", kv3test::IntValue(0));
    empty->Reset();
    empty.Command(13);
    EXPECT_TRUE(empty.Completed()) << "a grid of no cells cannot be stitched, and skip completes it";
}

// An empty canvas writes version 1; a stitched one version 2, which keeps
// the canvas; the same record as version 1 (without the canvas: a count
// and a byte a cell) starts on an empty canvas.
TEST(Needlework, RecordsRoundTripAndEveryCutFailsAndASolvedPuzzleStaysSolved) {
    // Six cells with a pattern at 0 and 4. One click stitches cell 0, which puts the record in the
    // middle of play, and the click on cell 4 further down completes it.
    MiniGameDriver play = Puzzle(2, 3, {0, 4});
    play.Set(u"m_strSndSewCross", kv3test::StringValue(u"sew"));
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Needlework::kRecordVersion);
    ClickCell(play, 0);
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Needlework::kUnderWayVersion);
    const std::vector<uint8_t> open = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(open, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), open);
    EXPECT_EQ(Of(back).m_arrPattern, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Of(back).m_arrCanvas, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0})) << "the stitch is kept";
    MiniGameDriver older = MiniGameDriver::FromRecord(
        kv3test::OlderRecord(play, open, Needlework::kRecordVersion, 4 + 6), kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_arrCanvas, std::vector<uint8_t>(6, 0)) << "Init runs: the canvas starts empty";
    EXPECT_EQ(Narrow(Of(back).m_strSndSewCross.GetText()), "sew");
    EXPECT_EQ(Of(back).GetColumnCount(), 3);
    testing_support::ExpectEveryTruncationFails(open, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });

    ClickCell(play, 4);
    ASSERT_TRUE(Of(play).m_blSolved);
    // Reloads through a record after the last stitch. The solved mark, the full canvas and the
    // completion bits have to agree, or the puzzle could be played again after it was completed.
    MiniGameDriver solved = play.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(solved);
    EXPECT_TRUE(Of(solved).m_blSolved);
    EXPECT_EQ(Of(solved).m_arrCanvas, Of(solved).m_arrPattern) << "the canvas shows the pattern";
    EXPECT_TRUE(solved.Completed()) << "the common record keeps the completion bits";
}

TEST(Needlework, PatternBlocksReadOnlyPresentCellsAndBadCountsFail) {
    // Builds a record by hand so that the cell count and the presence words can disagree. A
    // present cell is followed by its byte, always 1 here, and an absent one by nothing. The grid
    // is one row of the columns given, and the four zeros before the edit mode byte stand for
    // absent geometries.
    auto record = [](int32_t count, const std::vector<int32_t>& presence, int32_t columns = 2) {
        eventtest::RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(1).Str(u"n").Vec({0.0f, 0.0f, 0.0f});
        b.Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
        b.Float(0.0f).Int(-100).Int(columns).Int(1).Str(u"");
        b.Int(0).Int(0).Int(0).Int(0).Byte(false).Int(count);
        for (int32_t present : presence) {
            b.Int(present);
            if (present != 0) b.Byte(1);
        }
        return b.Bytes();
    };
    // Three entries with the middle one absent give two cells, which fits the grid of one row and
    // two columns. The present cells close up, so no 0 remains between them.
    MiniGameDriver twoPresent = MiniGameDriver::FromRecord(record(3, {1, 0, 1}));
    ASSERT_TRUE(twoPresent);
    EXPECT_EQ(Of(twoPresent).m_arrPattern, (std::vector<uint8_t>{1, 1})) << "absent cells are skipped";
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // In the second case the count promises three cells and the record ends after two. In the
    // last, the pattern holds no cells at all, so the column count itself has to be refused.
    const SCase bad[] = {
        {"count -1", record(-1, {})},
        {"count past the bytes", record(3, {1, 1})},
        {"count 65537", record(65537, {1})},
        {"257 columns", record(0, {}, 257)},
    };
    for (const SCase& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
    }
}

TEST(Needlework, TheStateGoesToTwoStreamsAndKeepsThePattern) {
    MiniGameDriver play = Puzzle(2, 2, {0, 3});
    // Gives the cross look a geometry besides the normal one, so the second stream carries a look
    // that a fresh puzzle would not have. The check on kXNormal after the load relies on this.
    kv3test::Counted<CGExpSimpleGeometryR> cross = kv3test::QuadGeometry({-9.0f, -9.0f, 9.0f, 9.0f, 0.0f});
    play.Set(u"m_pXNormal", kv3test::ObjectValue(cross.get()));
    ClickCell(play, 0);
    play->m_nStatePos = 0;
    testing_support::ExpectStateRoundTrip(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); },
        [](CGFile& stateIn, CGFile& secondIn, CGFile& stateOut, CGFile& secondOut) {
            int32_t kind = 0;
            stateIn.Read(&kind, 4);
            MiniGameDriver copy(kKind);
            return copy->LoadState(&stateIn, &secondIn, kv3test::DevicelessRenderer(), nullptr, false) &&
                   copy->SaveState(&stateOut, &secondOut);
        });
    // Loads both streams into a puzzle supplied by the caller, which can then be examined. The
    // kind is taken off the first stream beforehand, as LoadState begins after it.
    const auto load = [](const testing_support::StateBytes& bytes, MiniGameDriver& into) {
        CGMemFile state(256, eventtest::kReadWrite);
        CGMemFile second(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(state, bytes.first, bytes.first.size());
        testing_support::RecordKitFill(second, bytes.second, bytes.second.size());
        int32_t kind = 0;
        state.Read(&kind, 4);
        return into->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false);
    };
    const testing_support::StateBytes bytes = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    testing_support::ExpectEveryStateCutFails(bytes.first, bytes.second, [](CGFile& state, CGFile& second) {
        int32_t kind = 0;
        state.Read(&kind, 4);
        MiniGameDriver copy(kKind);
        return copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false);
    });
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(load(bytes, copy));
    EXPECT_EQ(Of(copy).m_arrPattern, (std::vector<uint8_t>{1, 0, 0, 1}));
    EXPECT_EQ(Of(copy).m_arrCanvas, (std::vector<uint8_t>{1, 0, 0, 0})) << "the canvas goes on as stitched";
    EXPECT_TRUE(Of(copy).m_Geometry[Needlework::kXNormal]);
    // A version 1 state (without the canvas: its count and four cells) starts stitching anew.
    MiniGameDriver older(kKind);
    // The canvas takes 4 bytes for its count and one for each of the four cells, so 8 bytes are
    // cut from the first stream. The second is used unchanged.
    ASSERT_TRUE(load({kv3test::OlderState(play, bytes.first, 1, 8), bytes.second}, older));
    EXPECT_EQ(Of(older).m_arrCanvas, std::vector<uint8_t>(4, 0));

    // Stitching the last cell solves the puzzle, and a second pair of streams is taken. It is
    // loaded into a new puzzle, so the solved mark and the canvas can come only from the state.
    ClickCell(play, 3);
    ASSERT_TRUE(Of(play).m_blSolved);
    const testing_support::StateBytes solved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    MiniGameDriver again(kKind);
    ASSERT_TRUE(load(solved, again));
    EXPECT_TRUE(Of(again).m_blSolved);
    EXPECT_EQ(Of(again).m_arrCanvas, Of(again).m_arrPattern);
}

}  // namespace
}  // namespace KV3::needleworktest
