// The black-and-white matrix puzzle: kind and property block, the counts
// and their win test, mouse play and edit mode, commands, records and the
// two-stream state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/minigames/tilegrids/JpnMatrixTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/LookPassSpy.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::matrixtest {
namespace {

using eventtest::Narrow;

// Drives the matrix through its properties, mouse input, commands and streams, then looks at its
// items, flags and completion. Most tests start from a puzzle whose pattern has been stored as the
// solution and whose board is empty, and click cells from there. The item array has one row and
// one column more than the board, holding the line counts; this helper reads just the board, row
// by row, so a 2 x 2 diagonal reads 1, 0, 0, 1. Hand-built records cover the sizes and item counts
// that a saved puzzle would not contain.
std::vector<int32_t> Cells(MiniGameDriver& play) {
    std::vector<int32_t> out;
    Matrix& m = Of(play);
    for (int32_t r = 0; r < m.GetRows(); ++r) {
        for (int32_t c = 0; c < m.GetColumns(); ++c) out.push_back(m.Item(r, c)->m_nCurrent);
    }
    return out;
}

TEST(JpnMatrix, TheFactoryMakesThePuzzleWithItsDefaultsAndCleanUpResetsTheFlags) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Japan Matrix BW");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Matrix& m = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "mg_jpn_mtrx_bw_");
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x580000C7u);
    EXPECT_EQ(m.m_vPos, (CGVector3{512.0f, 384.0f, 0.0f}));
    EXPECT_EQ(m.m_rcGame, (CGRect{-300.0f, -300.0f, 300.0f, 300.0f, 0.0f}));
    EXPECT_EQ(m.GetRows(), 10);
    EXPECT_EQ(m.GetColumns(), 10);
    EXPECT_EQ(m.m_dwFontTextParams, 67u);
    // The size is already 10 x 10 here although no item exists, so code that uses the items cannot
    // rely on the size alone.
    EXPECT_TRUE(m.m_arrMatrix.empty()) << "built by a size change or a load";
    play->CleanUp();
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    // CleanUp takes the bits 0xC1 off the available flags (0xC7 becomes 0x06) and leaves the
    // current flags as they were.
    EXPECT_EQ(play->m_nAvailableFlags, 0x58000006u);
}

TEST(JpnMatrix, PropertyBlockFlagsAndConformance) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 63);
    const char* names[] = {"Game Japan Matrix BW", "m_vPos", "m_rcGame", "m_nRows", "m_nCols", "m_vTileSize",
                           "m_pGeomCell", "m_pGeomCellOver", "m_pGeomCellFull", "m_pGeomCellFullOver",
                           "m_pGeomMarkerTrue", "m_pGeomMarkerFalse", "m_strSndMoveFilename", "m_strFontName",
                           "m_dwFontColor", "m_dwFontTextParams", "m_blEditMode", "m_btnSaveTrueState", "m_btnInit",
                           "m_btnSkip", "__Game Japan Matrix BW"};
    // The inherited properties take indices 0 to 41 and this class's block 42 to 62: 19 properties
    // between an opening and a closing caption.
    for (int32_t i = 0; i < 21; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(play->GetPropertyName(63), nullptr);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomMarkerFalse"), CGExpSimpleGeometryR::kClassID);
    EXPECT_EQ(play->GetPropertyClassID(u"m_nRows"), 0);
    EXPECT_EQ(play->GetPropertyType(u"m_dwFontTextParams"), nEPT_Flags);
    ASSERT_EQ(play->GetFlagCount(u"m_dwFontTextParams"), 14);
    const char* flagNames[] = {"<left>", "<top>", "<hcenter>", "<vcenter>", "<right>", "<bottom>",
                               "<top_baseline>", "<bottom_baseline>", "<draw_filtered>", "<draw_z_enable>",
                               "<draw_shadow>", "<draw_bright>", "<draw_stroke_4>", "<draw_stroke_8>"};
    // Left and top are 0 because they are what remains when no centring, right or bottom bit is
    // set. The default 67 is 0x1 + 0x2 + 0x40: centred both ways and filtered.
    const int32_t flagValues[] = {0, 0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
    const char16_t* const* shownNames = play->GetFlagNames(u"m_dwFontTextParams");
    const int32_t* shownValues = play->GetFlagValues(u"m_dwFontTextParams");
    ASSERT_NE(shownNames, nullptr);
    ASSERT_NE(shownValues, nullptr);
    for (int32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(Narrow(shownNames[i]), flagNames[i]) << i;
        EXPECT_EQ(shownValues[i], flagValues[i]) << i;
    }
    // The filter has 71 two-byte characters, hence 142 bytes.
    EXPECT_EQ(play.Get(u"m_strSndMoveFilename").m_strFilter.GetLength() * 2, 142);
    testing_support::EditParamsConformanceOptions options;
    // Setting one of these buttons runs its action instead of storing a value, so there is nothing
    // to read back.
    options.skipRoundTrip = {u"m_btnSaveTrueState", u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(JpnMatrix, SizesBuildTheMatrixEmptyAndOutOfRangeSizesAreRefused) {
    MiniGameDriver play = Puzzle(2, 3, {{0, 0}});
    Matrix& m = Of(play);
    // (2 + 1) * (3 + 1) items. Row counts sit in column 3 and column counts in row 2, so index 2
    // is still a valid row and index 3 is not.
    EXPECT_EQ(m.m_arrMatrix.size(), 12u);
    EXPECT_EQ(m.Item(0, 3)->m_nSolution, 1) << "row 0 count";
    EXPECT_EQ(m.Item(2, 0)->m_nSolution, 1) << "column 0 count";
    EXPECT_EQ(m.Item(3, 0), nullptr);
    EXPECT_EQ(m.Item(0, 4), nullptr);
    EXPECT_EQ(m.Item(-1, 0), nullptr);
    struct SCase {
        const char16_t* name;
        int32_t value;
        bool taken;
        size_t items;
    };
    // The cases share one puzzle and build on each other: 4 rows give 5 * 4 = 20 items, then 256
    // columns give 5 * 257 = 1285. A refused size leaves that array as it is, and 0 rows still
    // keep the row of column counts, 1 * 257.
    for (const SCase& c : {SCase{u"m_nRows", 4, true, 20}, SCase{u"m_nCols", 256, true, 1285},
                           SCase{u"m_nCols", 257, false, 1285}, SCase{u"m_nRows", -1, false, 1285},
                           SCase{u"m_nRows", 100001, false, 1285}, SCase{u"m_nRows", 0, true, 257}}) {
        SCOPED_TRACE(Narrow(c.name) + " " + std::to_string(c.value));
        EXPECT_EQ(play.Set(c.name, kv3test::IntValue(c.value)), c.taken);
        EXPECT_EQ(m.m_arrMatrix.size(), c.items);
        // The first accepted size already has to wipe the solution counts of 1 checked above; a
        // resize does not carry the old puzzle over.
        for (const Matrix::CItem& item : m.m_arrMatrix) {
            EXPECT_EQ(item.m_nSolution, 0) << "pattern and solution cleared";
        }
    }
}

TEST(JpnMatrix, AnyPatternWithTheSolutionsCountsWins) {
    // Solution (0, 0) and (1, 1); each row and column holds one cell.
    struct SCase {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> clicks;
        bool solved;
    };
    // Winning compares line counts, not cells, so both diagonals win with one cell per line. A
    // full row gives row counts 2 and 0 and loses. In the last case the third click makes row 0
    // and column 1 count 2, and clicking (0, 1) again brings them back to 1.
    const SCase cases[] = {
        {"the solution", {{0, 0}, {1, 1}}, true},
        {"the other diagonal", {{0, 1}, {1, 0}}, true},
        {"one cell", {{0, 0}}, false},
        {"a full row", {{0, 0}, {0, 1}}, false},
        {"three then one off", {{0, 0}, {0, 1}, {1, 1}, {0, 1}}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle(2, 2, {{0, 0}, {1, 1}});
        for (const auto& [r, col] : c.clicks) {
            // Checked before each click, so this also proves that the previous click did not win
            // too early.
            EXPECT_FALSE(Of(play).m_blSolved) << "no win before the last click";
            ClickCell(play, r, col);
        }
        EXPECT_EQ(Of(play).m_blSolved, c.solved);
        EXPECT_EQ(play.Completed(), c.solved);
    }
}

TEST(JpnMatrix, EditModeTogglesSilentlyAndNeverWins) {
    MiniGameDriver play = Puzzle(2, 2, {{0, 0}, {1, 1}});
    // Switched on after the solution is stored: the clicks below then rebuild exactly that
    // solution, the pattern that would win in play.
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(true)));
    ClickCell(play, 0, 0);
    ClickCell(play, 1, 1);
    EXPECT_EQ(Cells(play), (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0u);
    // With two columns, index 2 of a row is its count. It stays 0 although (0, 0) is now full.
    EXPECT_EQ(Of(play).Item(0, 2)->m_nCurrent, 0) << "no counting in edit mode";
}

TEST(JpnMatrix, PointsMapToCellsByTruncationAndTheRightAndBottomEdgesAreOutside) {
    // 2 x 2 grid of 10 x 10 cells centred on (100, 100): from 90 to 110.
    MiniGameDriver play = Puzzle(2, 2, {});
    struct SCase {
        float x, y;
        bool on;
        int32_t row, column;
    };
    // The offset from 90 is divided by 10 and cut toward zero: 109.9 gives 1.99 and so 1, 110
    // gives 2 and is outside, 89.5 gives -0.05 and so cell 0, while 70 gives -2 and is outside.
    for (const SCase& c : {SCase{90.0f, 90.0f, true, 0, 0}, SCase{109.9f, 109.9f, true, 1, 1},
                           SCase{110.0f, 95.0f, false, 0, 2}, SCase{95.0f, 110.0f, false, 2, 0},
                           SCase{89.5f, 95.0f, true, 0, 0}, SCase{70.0f, 95.0f, false, 0, -2}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        int32_t row = 0;
        int32_t column = 0;
        // Row and column are written even when the answer is false, so a caller has to test the
        // result before using them as indices.
        EXPECT_EQ(Of(play).CellAt(c.x, c.y, row, column), c.on);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

TEST(JpnMatrix, HoverFollowsTheMouseAndEveryHandlerClearsIt) {
    MiniGameDriver play = Puzzle(2, 2, {{0, 0}, {1, 1}});
    const CGVector2 p = At(play, 1, 0);
    EXPECT_TRUE(play.MoveTo(p.x, p.y));
    EXPECT_EQ(Of(play).m_nHoverRow, 1);
    EXPECT_EQ(Of(play).m_nHoverCol, 0);
    // A move off the board is still answered with true; the hover going to -1 is what tells the
    // two moves apart.
    EXPECT_TRUE(play.MoveTo(0.0f, 0.0f));
    EXPECT_EQ(Of(play).m_nHoverRow, -1);
    play.MoveTo(p.x, p.y);
    // The point passed is still over the cell, so it is the leaving itself that clears the hover,
    // not the position.
    EXPECT_TRUE(play.Leave(p.x, p.y));
    EXPECT_EQ(Of(play).m_nHoverCol, -1);
    // Solves the puzzle by command, which leaves the solution's diagonal on the board for the
    // click check below.
    play.Command(13);
    EXPECT_TRUE(play.MoveTo(p.x, p.y)) << "answered while solved";
    EXPECT_EQ(Of(play).m_nHoverRow, -1) << "but no hover";
    play.Click(p.x, p.y);
    EXPECT_EQ(Cells(play), (std::vector<int32_t>{1, 0, 0, 1})) << "nor clicks";
}

TEST(JpnMatrix, CommandsSkipAndResetOnlyWhileUnsolvedButTheInitButtonAlways) {
    MiniGameDriver play = Puzzle(2, 2, {{0, 0}, {1, 1}});
    // An unfinished pattern, so that the reset has something to clear.
    ClickCell(play, 0, 1);
    EXPECT_TRUE(play.CommandText(u"RESET"));
    EXPECT_EQ(Cells(play), (std::vector<int32_t>{0, 0, 0, 0})) << "names ignore case";
    EXPECT_TRUE(play.CommandText(u"Btn_Skip"));
    EXPECT_EQ(Cells(play), (std::vector<int32_t>{1, 0, 0, 1})) << "skip shows the stored solution";
    EXPECT_TRUE(play.Completed());
    // The command is answered with true yet does nothing, so the return value does not tell
    // whether a reset took place.
    EXPECT_TRUE(play.CommandText(u"reset"));
    EXPECT_TRUE(Of(play).m_blSolved) << "reset command ignored while solved";
    EXPECT_TRUE(play.CommandText(u"reset_btn"));
    EXPECT_TRUE(Of(play).m_blSolved) << "not one of this class's names";
    // Unlike the reset command, the button works on a solved puzzle: it clears the solved state,
    // the completion bits and the cells.
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_EQ(Cells(play), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(play.CommandText(nullptr)) << "a text-less event skips";
    EXPECT_TRUE(Of(play).m_blSolved);
    // A direct Reset call also clears the solved state, which the text command would have left
    // alone.
    play->Reset();
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Command(13));
    EXPECT_TRUE(Of(play).m_blSolved);
    // The puzzle is solved at this point; only the answer to this command is checked, not an
    // effect.
    EXPECT_TRUE(play.Command(12));
}

// A 3 x 2 puzzle with a part of its pattern filled and two geometries.
MiniGameDriver Designed() {
    // The solution fills rows 0 and 2 and the click fills row 1, so the puzzle stays unsolved, and
    // its current cells and solution counts differ. A reader that mixed up the two would be
    // noticed.
    MiniGameDriver play = Puzzle(3, 2, {{0, 0}, {2, 1}});
    ClickCell(play, 1, 1);
    kv3test::Counted<CGExpSimpleGeometryR> cell = kv3test::QuadGeometry({-4, -4, 4, 4, 0});
    EXPECT_TRUE(play.Set(u"m_pGeomCell", kv3test::ObjectValue(cell.get())));
    EXPECT_TRUE(play.Set(u"m_pGeomMarkerFalse", kv3test::ObjectValue(cell.get())));
    EXPECT_TRUE(play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"click.ogg")));
    EXPECT_TRUE(play.Set(u"m_strFontName", kv3test::StringValue(u"Font_main")));
    return play;
}

TEST(JpnMatrix, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    // The record holds geometries, so a renderer is handed to the reader along with the bytes.
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Writing the loaded puzzle again must give the same bytes, which also covers fields not
    // compared one by one below.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Cells(back), Cells(play));
    EXPECT_EQ(Of(back).GetRows(), 3);
    EXPECT_EQ(Of(back).m_vTileSize, (CGVector2{10.0f, 10.0f}));
    EXPECT_TRUE(Of(back).m_Geometry[Matrix::kCell]);
    // A look that was empty when written must come back empty, not as a default geometry.
    EXPECT_FALSE(Of(back).m_Geometry[Matrix::kFull]);
    EXPECT_EQ(Narrow(Of(back).m_strFontName.GetText()), "Font_main");
    // Each shortened record must yield no object at all, rather than a half-read puzzle.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// The own fields of a level record: 2 x 2 (or the given sizes), `items`
// item words following their count.
std::vector<uint8_t> LevelRecord(int32_t rows, int32_t columns, int32_t count, int32_t geometryKind = 0) {
    eventtest::RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(1).Str(u"m").Str(u"").Vec({0.0f, 0.0f, 0.0f});
    b.Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
    b.Int(rows).Int(columns).Float(10.0f).Float(10.0f).Byte(false).Str(u"").Int(-1).Int(67);
    // Each look starts with a word telling whether it is present; only the first can be, and then
    // its kind follows.
    b.Int(geometryKind == 0 ? 0 : 1);
    if (geometryKind != 0) b.Int(geometryKind);
    for (int32_t i = 1; i < Matrix::kGeometries; ++i) b.Int(0);
    // The stated count is independent of the items that follow, which are four whatever it says.
    // That is how a test makes a count of 5 run past the end of the bytes.
    b.Int(count);
    for (int32_t i = 0; i < 4; ++i) b.Int(0).Int(0);
    return b.Bytes();
}

TEST(JpnMatrix, RecordsWithoutItemsBuildTheMatrixAndBadCountsAreRefused) {
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
    };
    std::vector<uint8_t> noItems = LevelRecord(2, 2, 0);
    // Cuts off the four items of two 4-byte words each, 32 bytes, so that the record ends right
    // after its count of 0.
    noItems.resize(noItems.size() - 32);
    std::vector<uint8_t> shortMatrix = LevelRecord(2, 2, 4);
    const SCase cases[] = {
        {"no items", noItems, true},
        {"four items of nine", shortMatrix, true},
        {"items past the bytes", LevelRecord(2, 2, 5), false},
        {"items -1", LevelRecord(2, 2, -1), false},
        {"rows 257", LevelRecord(257, 2, 4), false},
        {"columns -3", LevelRecord(2, -3, 4), false},
        {"a geometry of kind 2", LevelRecord(2, 2, 4, 2), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = MiniGameDriver::FromRecord(c.bytes);
        ASSERT_EQ(static_cast<bool>(play), c.read);
        if (!c.read) continue;
        Matrix& m = Of(play);
        // A count of 0 makes the loader build the full 3 x 3 array for a 2 x 2 board. A count of 4
        // is accepted as it stands and the array is not filled up to nine.
        EXPECT_EQ(m.m_arrMatrix.size(), c.bytes == noItems ? 9u : 4u);
        ClickCell(play, 0, 1);
        ASSERT_NE(m.Item(0, 1), nullptr);
        EXPECT_EQ(m.Item(0, 1)->m_nCurrent, 1);
        if (c.bytes != shortMatrix) continue;
        // Items 0 .. 3: (0, 0), (0, 1), the row-0 count and (1, 0).
        EXPECT_EQ(m.Item(1, 1), nullptr) << "a missing cell";
        ClickCell(play, 1, 1);
        EXPECT_EQ(m.m_arrMatrix.size(), 4u) << "clicking a missing cell grows nothing";
        // Counting runs on the short array as well: the click on (0, 1) is counted in item 2,
        // which exists, while the missing ones are passed over.
        EXPECT_EQ(m.Item(0, 2)->m_nCurrent, 1) << "the row-0 count";
    }
}

TEST(JpnMatrix, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    const testing_support::StateBytes bytes =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // The second stream: its version, then the six present words (cell and
    // false marker present).
    ASSERT_GE(bytes.second.size(), 8u);
    EXPECT_EQ(bytes.second[0], 1);
    // Bytes 0 to 3 are the version and 4 to 7 the word of the hovered empty cell's look, so byte 8
    // starts the second word, that of the plain cell.
    EXPECT_EQ(bytes.second[8], 1) << "m_pGeomCell follows m_pGeomCellOver";
}

TEST(JpnMatrixResources, EveryLookThatExistsGetsEachPassInArrayOrder) {
    std::vector<kv3test::LookPass> log;
    // Three of the six looks get a spy and the others stay empty, so each pass has to step over
    // empty slots and still keep the array's order.
    kv3test::Counted<CGGameJpnMtrxBWLevelObject> game(new CGGameJpnMtrxBWLevelObject());
    kv3test::Spy(game->m_Geometry[CGGameJpnMtrxBWLevelObject::kCellOver], log, "cell over");
    kv3test::Spy(game->m_Geometry[CGGameJpnMtrxBWLevelObject::kFull], log, "full");
    kv3test::Spy(game->m_Geometry[CGGameJpnMtrxBWLevelObject::kMarkerFalse], log, "marker false");
    kv3test::ExpectLookPasses(*game, log, {"cell over", "full", "marker false"});
}

}  // namespace
}  // namespace KV3::matrixtest
