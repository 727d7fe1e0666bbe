// The line-sliding board as the factory makes it and as its records keep
// it: kind, class id, the property block, cells and elements, the level
// record (the rectangle before the position) and the saved state on two
// streams, the empty board after a load until Init or the first update.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/LinePuzzleTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::linetest {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;

// A bare driver on the kind gives the board exactly as the factory builds it, with no cells,
// elements or Reset. TheRectangleComesBeforeThePosition leans on the same defaults when it expects
// 5 rows in the bytes of a fresh board, so a changed default has to be changed in both tests.
TEST(LinePuzzleKinds, TheFactoryMakesTheBoardWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Line Puzzle");
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetClassID(), 0x471);
    EXPECT_EQ(Narrow(play->GetName()), "linepuzzle_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    // The available flags contain every bit set at the start. The bits left over, 0x600000C7 less
    // 0x60000006, are 0xC1, the same value the play tests expect from CompletionBits after a win.
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(Of(play).m_rcGame, (CGRect{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Of(play).m_nRowsCnt, 5);
    EXPECT_TRUE(play->CapturesMouse());
}

TEST(LinePuzzleKinds, PropertyBlockCellsAndElements) {
    MiniGameDriver play(kKind);
    // The board's own block has 16 entries, counting its group begin and group end markers, and
    // follows 42 others. Indices 42 to 57 are therefore its own, and a property added ahead of the
    // block shifts both this sum and the offset in the loop below.
    EXPECT_EQ(play->GetPropertyCount(), 42 + 16);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {u"Line Puzzle Level Object", nEPT_GroupBegin, "Line Puzzle Level Object"},
        {u"m_vPos", nEPT_Vector3, "Position"},
        {u"m_rcGame", nEPT_Rect, "Game Rect"},
        {u"m_nRowsCnt", nEPT_Int, "Rows Count"},
        {u"m_nColsCnt", nEPT_Int, "Cols Count"},
        {u"m_strSndMoveFilename", nEPT_String, "Move Sound"},
        {u"m_pGeomEmpty", nEPT_Object, "Normal Geometry"},
        {u"m_pGeomBlock", nEPT_Object, "Block Geometry"},
        {u"m_pGeomDest", nEPT_Object, "Dest Geometry"},
        {u"m_pGeomArrowNormal", nEPT_Object, "Arrow Norm Geometry"},
        {u"m_pGeomArrowOver", nEPT_Object, "Arrow Over Geometry"},
        {u"m_arrCellSamples", nEPT_Array, "Cells Array"},
        {u"m_arrElementTypes", nEPT_Array, "Element Types Array"},
        {u"m_btnInit", nEPT_Command, "Init"},
        {u"m_btnSkip", nEPT_Command, "Skip"},
        {u"__Line Puzzle Level Object", nEPT_GroupEnd, "__Line Puzzle Level Object"},
    };
    // Names are looked up by index, while type, caption and class id are looked up by name. A
    // reordered block thus fails on the name check alone. Only the object rows expect a class id,
    // 0x300; the others, the array rows included, expect 0.
    for (int32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), rows[i].type == nEPT_Object ? 0x300 : 0);
    }
    testing_support::EditParamsConformanceOptions options;
    // Init and Skip are commands that act on the board instead of holding a value, so they are
    // left out of the set and read back check.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);

    // Cells: three ints, the kind an enumeration; elements: three looks.
    EXPECT_EQ(play.AddElement(u"m_arrCellSamples"), 0);
    // One element exists already, so inserting at 0 makes two and moves the first to index 1,
    // which is the one read below. Index 3 then lies past the end of a two-element array and must
    // be refused.
    EXPECT_TRUE(play->InsertNewArrayElement(u"m_arrCellSamples", 0));
    EXPECT_FALSE(play->InsertNewArrayElement(u"m_arrCellSamples", 3));
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrCellSamples", 1, value));
    kv3test::Counted<CEditParams> cell(value.GetObjectRef());
    ASSERT_EQ(cell->GetPropertyCount(), 3);
    EXPECT_EQ(Narrow(cell->GetPropertyCaption(u"m_nDestElementType")), "Dest Element Type");
    EXPECT_EQ(cell->GetEnumCount(u"m_nCellType"), 3);
    EXPECT_EQ(Narrow(cell->GetEnumNames(u"m_nCellType")[2]), "Destination");
    EXPECT_EQ(cell->GetEnumValues(u"m_nCellType")[1], 1);
    // The element type is an index into the element array, so it offers no enumeration names,
    // unlike the cell kind with its three.
    EXPECT_EQ(cell->GetEnumCount(u"m_nElementType"), 0);
    EXPECT_FALSE(cell->SetProperty(u"m_nElementType", kv3test::FloatValue(2.0f))) << "only ints are taken";
    testing_support::EditParamsConformanceOptions plain;
    plain.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*cell, plain);
    EXPECT_EQ(play.AddElement(u"m_arrElementTypes"), 0);
    ASSERT_TRUE(play->GetArrayElement(u"m_arrElementTypes", 0, value));
    kv3test::Counted<CEditParams> element(value.GetObjectRef());
    ASSERT_EQ(element->GetPropertyCount(), 3);
    EXPECT_EQ(Narrow(element->GetPropertyName(2)), "m_pSelected");
    EXPECT_EQ(element->GetPropertyClassID(u"m_pOver"), 0x300);
    testing_support::ExpectEditParamsConformance(*element, plain);
}

// Cell looks and arrow looks treat null differently. Setting a null cell look leaves the earlier
// one in place, while setting a null arrow look clears it. Kind 0 is never set here and still
// answers with the block look, and kinds outside 0 to 2 give null.
TEST(LinePuzzleKinds, CellAndArrowLooks) {
    MiniGameDriver play(kKind);
    Lines& board = Of(play);
    kv3test::Counted<CGExpSimpleGeometryR> block = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    kv3test::Counted<CGExpSimpleGeometryR> dest = kv3test::QuadGeometry({0, 0, 2, 2, 0});
    board.SetCellGeometry(block.get(), Lines::kBlock);
    board.SetCellGeometry(nullptr, Lines::kBlock);
    board.SetCellGeometry(dest.get(), Lines::kDestination);
    struct Case {
        int32_t kind;
        CGExpSimpleGeometryR* expected;
    };
    const Case cases[] = {{0, block.get()}, {1, block.get()}, {2, dest.get()}, {3, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        kv3test::Counted<CGExpSimpleGeometryR> got(board.GetCellGeometry(c.kind));
        EXPECT_EQ(got.get(), c.expected) << c.kind;
    }
    board.SetArrowGeometry(block.get(), 1);
    kv3test::Counted<CGExpSimpleGeometryR> arrow(board.GetArrowGeometry(1));
    EXPECT_EQ(arrow.get(), block.get());
    board.SetArrowGeometry(nullptr, 1);
    EXPECT_EQ(board.GetArrowGeometry(1), nullptr);
}

// A board with looks, a sound name, a destination and a line slid in play.
MiniGameDriver Designed() {
    // Cells count row by row, so the line covers cells 0 and 3, and cell 5 is the destination.
    // Dragging from 0 to 1 moves the head into cell 1 and frees cell 3, giving "00#/..D". Cell 5
    // names element 1, which no cell holds, so the slide cannot win the board.
    MiniGameDriver play = Board({"0.#", "0.D"});
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    for (const char16_t* name : {u"m_pGeomBlock", u"m_pGeomArrowOver"}) {
        EXPECT_TRUE(play.Set(name, kv3test::ObjectValue(quad.get())));
    }
    EXPECT_TRUE(play.Set(u"m_strSndMoveFilename", kv3test::StringValue(u"slide.ogg")));
    EXPECT_TRUE(play.SetElement(u"m_arrCellSamples", 5, u"m_nDestElementType", kv3test::IntValue(1)));
    DragThrough(play, {0, 1});
    return play;
}

TEST(LinePuzzleRecords, TheRectangleComesBeforeThePosition) {
    MiniGameDriver play(kKind);
    // The numbers 1 to 8 are all different, so a swapped rectangle and position, or two swapped
    // fields within either, changes the bytes.
    play.Set(u"m_rcGame", kv3test::RectValue({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    play.Set(u"m_vPos", kv3test::VectorValue({6.0f, 7.0f, 8.0f}));
    play->SetName(u"n");
    const std::vector<uint8_t> bytes = play.Record();
    RecordBuilder own;
    own.Int(1).Str(u"n").Float(1.0f).Float(2.0f).Float(3.0f).Float(4.0f).Float(5.0f).Vec({6.0f, 7.0f, 8.0f});
    own.Int(5).Int(5).Int(-1).Int(-1).Int(-1).Str(u"").Int(0).Int(0);
    for (int32_t i = 0; i < 5; ++i) own.Int(0);
    const std::vector<uint8_t> expected = own.Bytes();
    // Only the end of the record is compared, because the fields common to all level objects come
    // first. The size check must stop the test before the iterator below could step back past the
    // beginning of the bytes.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.end() - static_cast<long>(expected.size())));
}

TEST(LinePuzzleRecords, TheRecordRoundTripsAndTheBoardWaitsForInit) {
    MiniGameDriver play = Designed();
    // A board at its start writes version 1.
    play.NewGame(1);
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Writing the record again gives the same bytes while the board list is still empty, and once
    // more after the first update has filled it. Laying out the design must not count as play or
    // alter what is stored.
    EXPECT_EQ(back.Record(), bytes);
    Lines& board = Of(back);
    EXPECT_EQ(board.m_arrCellSamples.GetCount(), 6);
    EXPECT_EQ(board.m_arrElementTypes.GetCount(), 2);
    EXPECT_EQ(Narrow(board.m_strSndMoveFilename.GetText()), "slide.ogg");
    EXPECT_TRUE(board.m_ArrowLook[1]);
    EXPECT_EQ(board.m_Board.GetCount(), 0) << "the board list waits for Init";
    back.Step(0.1f);
    EXPECT_EQ(Picture(back), "0.#/0.D") << "the first update lays out the design";
    EXPECT_EQ(back.Record(), bytes);
    DragThrough(back, {0, 1});
    EXPECT_EQ(Picture(back), "00#/..D");
    MiniGameDriver played = back.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(played);
    EXPECT_EQ(Picture(played), "00#/..D") << "a record of a board under way keeps the board as played";
    played.Step(0.1f);
    EXPECT_EQ(Picture(played), "00#/..D");
    played.NewGame(1);
    EXPECT_EQ(Picture(played), "0.#/0.D") << "play leaves the stored design as it was";
    // Each shortened copy of the record must produce no object. The counted pointer drops an
    // object that was made after all, so a failing length leaves nothing behind for the next one.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// A hand-made record with the given sizes and counts (nothing after the
// cell count).
std::vector<uint8_t> Made(int32_t rows, int32_t cols, int32_t cells) {
    RecordBuilder b;
    b.Int(kKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(1).Str(u"l").Float(0.0f).Float(0.0f).Float(10.0f).Float(10.0f).Float(0.0f).Vec({0.0f, 0.0f, 0.0f});
    b.Int(rows).Int(cols).Int(-1).Int(-1).Int(-1).Str(u"").Int(cells);
    // At most two cells are written, whatever the count claims. A count of 100000 therefore runs
    // far beyond the bytes that follow, and a count of -1 writes no cell at all.
    for (int32_t i = 0; i < cells && i < 2; ++i) b.Int(1).Int(1).Int(0).Int(-1).Int(-1);
    b.Int(0);
    for (int32_t i = 0; i < 5; ++i) b.Int(0);
    return b.Bytes();
}

// A won board's record loads won: the first update keeps the completion and
// the solved board; so does a skip on a board loaded and not yet updated.
TEST(LinePuzzleRecords, AWonBoardComesBackWon) {
    MiniGameDriver play = Board({"00.."}, 1);
    for (int32_t cell : {2, 3}) {
        EXPECT_TRUE(play.SetElement(u"m_arrCellSamples", cell, u"m_nDestElementType", kv3test::IntValue(0)));
    }
    // The destinations were set on the samples after Board had laid out the cells, so a new game
    // is needed to bring them into play. The record taken next is the unplayed start that the skip
    // case loads.
    play.NewGame(1);
    const std::vector<uint8_t> start = play.Record();
    // The first drag gives ".00.", which leaves cell 3 without its element, so the board is not
    // yet won. The second gives "..00", which fills both named destinations.
    DragThrough(play, {1, 2});
    DragThrough(play, {2, 3});
    ASSERT_TRUE(play.Completed());
    MiniGameDriver back = play.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    back.Step(0.1f);
    EXPECT_TRUE(back.Completed()) << "the first update kept the completion";
    EXPECT_TRUE(Of(back).m_blSolved);
    EXPECT_EQ(Picture(back), "..00");

    MiniGameDriver skipped = MiniGameDriver::FromRecord(start, kv3test::DevicelessRenderer());
    ASSERT_TRUE(skipped);
    // The skip comes before the first update, while the board list is still empty. Were that
    // update to run a full Init, it would clear the completion, just as the Init button does on a
    // solved board.
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    skipped.Step(0.1f);
    EXPECT_TRUE(skipped.Completed()) << "the first update kept the skip";
}

TEST(LinePuzzleRecords, RefusedAndAcceptedInput) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
    };
    // Sizes of zero or below load, and the cell count need not equal rows times columns. The upper
    // limit of 256 is the one the rows property enforces as well.
    const Case cases[] = {
        {"one row of two", Made(1, 2, 2), true},
        {"rows 0", Made(0, 2, 2), true},
        {"columns -3", Made(1, -3, 2), true},
        {"rows above 256", Made(257, 2, 2), false},
        {"cells past the bytes left", Made(1, 2, 100000), false},
        {"a negative cell count", Made(1, 2, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = MiniGameDriver::FromRecord(c.bytes);
        EXPECT_EQ(static_cast<bool>(play), c.read);
    }
}

TEST(LinePuzzleRecords, TheStateRoundTripsOnTwoStreamsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    // The checks hand back the saved bytes, which are then restored into a separate board. Its
    // picture is compared before any update, since a state, unlike a record taken at the start,
    // brings the slid line with it.
    const testing_support::StateBytes saved =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // A restored board is the board as played, kept by the first update.
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Picture(copy), "00#/..D");
    copy.Step(0.1f);
    EXPECT_EQ(Picture(copy), "00#/..D");
}

}  // namespace
}  // namespace KV3::linetest
