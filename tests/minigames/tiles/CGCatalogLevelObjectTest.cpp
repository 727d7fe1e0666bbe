// The catalogue game: scrolling, right and wrong clicks with their logic
// variables, the window over the catalogue, records and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/tiles/CGCatalogLevelObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3::tilestest {
namespace {

using CGRightTile = CGCatalogLevelObject::CGRightTile;

// Grows the array through the editor call first, which gives back the new element's index, then
// fills that element in place. The ASSERT leaves just this helper when it fails; the calling test
// runs on.
void AddTile(CGCatalogLevelObject& game, int32_t row, int32_t col, const char16_t* variable) {
    const int32_t index = game.AddNewArrayElement(u"m_arrRightTiles");
    ASSERT_GE(index, 0);
    CGRightTile* tile = game.m_arrRightTiles.GetItems()[index];
    tile->m_nRow = row;
    tile->m_nCol = col;
    tile->m_strLogicVarName.Assign(variable);
}

// A catalogue of 2 rows and 5 columns shown through a 2 x 3 window of
// 10-unit tiles at the origin.
Held<CGCatalogLevelObject> Catalogue() {
    Held<CGCatalogLevelObject> game(new CGCatalogLevelObject());
    game->m_vPos = {};
    game->m_rcGame = {0.0f, 0.0f, 30.0f, 20.0f, 0.0f};
    // Cells are numbered over the whole catalogue, not the window: row * m_nRealCols + column.
    // With these sizes row 1, column 2 is cell 1 * 5 + 2 = 7.
    game->m_nRealRows = 2;
    game->m_nRealCols = 5;
    game->m_nShowRows = 2;
    game->m_nShowCols = 3;
    game->m_fRealTileWidth = 10.0f;
    game->m_fRealTileHeight = 10.0f;
    // Comes after the sizes because it builds the cell states from them: 2 x 5 gives ten cells,
    // all still open.
    game->Reset();
    return game;
}

// The caller keeps the returned handle so that it can read the value after a click. Tiles refer to
// a variable by this name alone.
Held<CGLogicVariable> Variable(objtest::FakeFrame& frame, const char16_t* name) {
    Held<CGLogicVariable> variable(new CGLogicVariable());
    variable->m_strName.Assign(name);
    frame.AddVariable(variable.get());
    return variable;
}

// The click at (25, 15) falls in window column 2 and row 1, which is cell 7 at scroll 0. Two
// entries name that cell, so the order in which they are added decides which variable is set.
TEST(CGCatalogLevelObjectTest, ARightFindSetsTheFirstMatchingEntrysVariable) {
    Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"Catalog"));
    Held<CGLogicVariable> first = Variable(*frame, u"found_a");
    Held<CGLogicVariable> second = Variable(*frame, u"found_b");
    Held<CGCatalogLevelObject> game = Catalogue();
    game->SetFrame(frame.get());
    AddTile(*game, 1, 2, u"found_a");
    AddTile(*game, 1, 2, u"found_b");
    // Names a variable the frame does not hold. The click on cell 0 must still be taken and
    // counted.
    AddTile(*game, 0, 0, u"no_such_variable");
    EXPECT_TRUE(game->OnMouseLBtnDown(25.0f, 15.0f, 0));  // row 1, column 2
    EXPECT_TRUE(first->GetValue());
    EXPECT_FALSE(second->GetValue()) << "only the first entry of a cell counts";
    EXPECT_EQ(game->m_arrCellStates.GetItems()[7], CGCatalogLevelObject::kCellRight);
    EXPECT_EQ(game->m_nOpenCount, 9);
    EXPECT_TRUE(game->OnMouseLBtnDown(5.0f, 5.0f, 0));
    EXPECT_EQ(game->m_nOpenCount, 8) << "a find without its variable still counts";
    game->CleanUp();
}

// A wrong click is taken, as the true result shows, but leaves the open count at ten: finds alone
// lower it.
TEST(CGCatalogLevelObjectTest, AWrongClickMarksTheCellOnce) {
    Held<CGCatalogLevelObject> game = Catalogue();
    EXPECT_TRUE(game->OnMouseLBtnDown(15.0f, 5.0f, 0));
    EXPECT_EQ(game->m_arrCellStates.GetItems()[1], CGCatalogLevelObject::kCellWrong);
    EXPECT_EQ(game->m_nOpenCount, 10);
    // Cell 1 becomes a right cell after it was already marked wrong. The second press is still
    // taken, yet neither the mark nor the count changes.
    AddTile(*game, 0, 1, u"late");
    EXPECT_TRUE(game->OnMouseLBtnDown(15.0f, 5.0f, 0));
    EXPECT_EQ(game->m_arrCellStates.GetItems()[1], CGCatalogLevelObject::kCellWrong) << "a clicked cell stays";
    EXPECT_EQ(game->m_nOpenCount, 10);
}

TEST(CGCatalogLevelObjectTest, EveryCellRightCompletesTheGame) {
    Held<CGCatalogLevelObject> game = Catalogue();
    // Writing the field directly does not rebuild the cells; the Reset below does, leaving 2 x 2 =
    // 4 of them.
    game->m_nRealCols = 2;
    // Lets these bits through the object's mask, so that completing the game can set them in
    // m_nFlags.
    game->m_nAvailableFlags |= 0xC1u;
    game->Reset();
    // Cell numbers run row by row over two columns, so cell 3 is row 1, column 1, and the loop
    // below presses it at (15, 15).
    for (int32_t cell = 0; cell < 4; ++cell) AddTile(*game, cell / 2, cell % 2, u"");
    for (int32_t cell = 0; cell < 4; ++cell) {
        // Asked before each press: the game must hold the mouse until the last cell is found.
        EXPECT_TRUE(game->CapturesMouse());
        EXPECT_TRUE(game->OnMouseLBtnDown(5.0f + 10.0f * (cell % 2), 5.0f + 10.0f * (cell / 2), 0));
    }
    EXPECT_EQ(game->m_nOpenCount, 0);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    EXPECT_FALSE(game->OnMouseLBtnDown(5.0f, 5.0f, 0)) << "a completed catalogue takes no press";
}

// Checks the range of the column scroll. With five columns and a step of 2 the scroll goes 0, 2, 4
// and then stays, since 4 + 2 = 6 lies past the last column. A step that would leave the range is
// dropped whole, not shortened.
TEST(CGCatalogLevelObjectTest, LeftScrollsToLaterColumnsUntilTheStepReachesTheEnd) {
    Held<CGCatalogLevelObject> game = Catalogue();
    game->m_nDeltaColScroll = 2;
    // Each row starts from the scroll the row before it left, so the rows can't be reordered on
    // their own. The last one, "up", shows that another word does not scroll.
    const struct {
        const char16_t* command;
        int32_t scroll;
    } steps[] = {{u"left", 2}, {u"left", 4}, {u"left", 4}, {u"right", 2}, {u"", 4}, {u"right", 2},
                 {u"right", 0}, {u"right", 0}, {u"up", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(Narrow(step.command));
        Held<CGCmdStringEvent> event = CommandText(step.command);
        game->ExecuteEvent(event.get());
        EXPECT_EQ(game->m_nColScroll, step.scroll);
    }
    Held<CGCmdEvent> skip = Command(13);
    game->ExecuteEvent(skip.get());
    EXPECT_EQ(game->m_nOpenCount, 10) << "the catalogue has no skip";
    // Setting the button property acts as a press of the button: it takes the same step of 2 from
    // scroll 0, whatever the command events did before.
    CEditParamValue press;
    press.SetBool(true);
    ASSERT_TRUE(game->SetProperty(u"m_btnLeft", press));
    EXPECT_EQ(game->m_nColScroll, 2);
}

// The scroll may go as far as the last column, so part of the window can lie past the catalogue.
// Those window cells must count as no cell at all.
TEST(CGCatalogLevelObjectTest, WindowCellsBeyondTheCatalogueAreNeitherHitNorDrawn) {
    Held<CGCatalogLevelObject> game = Catalogue();
    Held<CGCmdStringEvent> left = CommandText(u"left");
    // No step is set here, so each event moves the window by the default of one column.
    for (int i = 0; i < 4; ++i) game->ExecuteEvent(left.get());
    ASSERT_EQ(game->m_nColScroll, 4) << "the window now starts at the last column";
    struct SCase {
        float x, y;
        int32_t cell;
    };
    // At scroll 4, window column 0 is catalogue column 4, so (5, 15) gives 1 * 5 + 4 = 9. The
    // point (15, 5) would be column 5; without a column check its number would be 5, which is the
    // first cell of row 1. The last three points lie right of, below and left of the window. For x
    // = -1 a plain cast of -0.1 to an integer would give column 0.
    const SCase cases[] = {{5.0f, 5.0f, 4}, {5.0f, 15.0f, 9}, {15.0f, 5.0f, -1}, {25.0f, 15.0f, -1},
                           {35.0f, 5.0f, -1}, {5.0f, 25.0f, -1}, {-1.0f, 5.0f, -1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(game->CellAt(c.x, c.y), c.cell);
    }
    // The point is inside the window but over no catalogue cell, so the press is not taken.
    EXPECT_FALSE(game->OnMouseLBtnDown(15.0f, 5.0f, 0));
    game->OnMouseMove(5.0f, 15.0f, 0);
    EXPECT_EQ(game->m_nHoverCell, 9);
    game->OnMouseMove(25.0f, 5.0f, 0);
    EXPECT_EQ(game->m_nHoverCell, 9) << "a point in no cell keeps the hover";
}

// Adds a renderer and two small images on disk to the catalogue tests, so that the draws of a real
// Render call can be counted.
class CatalogDrawTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        // The base class is set up first, as the steps below use what it provides. A failed ASSERT
        // here keeps the test body from running.
        TextureTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        folder.WriteBytes("page.png", kv3test::PngBytes(64, 32, kv3test::Pattern));
        folder.WriteBytes("marks.png", kv3test::PngBytes(16, 8, kv3test::Pattern));
    }
};

// Counts triangles rather than looking at pixels: a cell or a mark is one quad, thus two
// triangles.
TEST_F(CatalogDrawTest, OnlyCatalogueCellsAreDrawnWithTheirMarks) {
    Held<CGCatalogLevelObject> game = Catalogue();
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_strStateTexFilename.Assign(u"page.png");
    game->m_strOverTexFilename.Assign(u"page.png");
    game->m_strCheckTexFilename.Assign(u"marks.png");
    ASSERT_TRUE(game->LoadTextures());
    EXPECT_EQ(game->m_vCheckExtent, (CGVector2{1.0f, 1.0f}));
    AddTile(*game, 0, 3, u"");
    Held<CGCmdStringEvent> left = CommandText(u"left");
    // Three single steps put catalogue columns 3 and 4 in window columns 0 and 1; window column 2
    // would be column 5, which does not exist.
    game->ExecuteEvent(left.get());
    game->ExecuteEvent(left.get());
    game->ExecuteEvent(left.get());
    ASSERT_EQ(game->m_nColScroll, 3);
    // Window column 1 is catalogue column 4 here, so the second press hits cell 1 * 5 + 4 = 9,
    // which has no entry and is marked wrong.
    ASSERT_TRUE(game->OnMouseLBtnDown(5.0f, 5.0f, 0));   // cell 3: right
    ASSERT_TRUE(game->OnMouseLBtnDown(15.0f, 15.0f, 0));  // cell 9: wrong
    ASSERT_TRUE(renderer->BeginScene());
    // Cleared after BeginScene, so that the draws read below come from Render and from ending the
    // scene, not from the loading or the start of the scene.
    Device().ClearRecord();
    EXPECT_TRUE(game->Render(renderer.get()));
    ASSERT_TRUE(renderer->EndScene());
    // Two catalogue columns remain in view over two rows, plus two marks:
    // the tiles in one batch, the marks in another (two triangles each).
    std::vector<plat::gfx::cmd::Draw> draws = Draws();
    // Must be fatal, as the next lines index both draws.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 2u * 4u);
    EXPECT_EQ(draws[1].primitiveCount, 2u * 2u);
    // A window far larger than the catalogue, scrolled before its first row:
    // only the catalogue's own cells are drawn.
    game->m_nShowRows = 0x7FFFFFFF;
    // Written straight into the fields, past the limits of the scroll commands. Scroll plus window
    // size, 1 + 0x7FFFFFFF, no longer fits a signed 32-bit number, and a loop over the window's
    // cells would practically never end. The drawn range has to be cut to rows 0 to 1 and columns
    // 1 to 4.
    game->m_nShowCols = 0x7FFFFFFF;
    game->m_nRowScroll = -5;
    game->m_nColScroll = 1;
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(game->Render(renderer.get()));
    ASSERT_TRUE(renderer->EndScene());
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 2u * 8u) << "two rows of four columns";
    // Cells 3 and 9 lie in columns 3 and 4, still in view, so the marks of the earlier presses are
    // drawn again.
    EXPECT_EQ(draws[1].primitiveCount, 2u * 2u) << "the two marks";
}

// ---- Records ----

Held<CGCatalogLevelObject> Filled() {
    // Gives a game in mid-play with values other than the defaults, so that a field lost in a
    // record shows up as a difference.
    Held<CGCatalogLevelObject> game = Catalogue();
    game->SetName(u"page");
    game->m_strCheckTexFilename.Assign(u"marks.png");
    game->m_strRightSndFilename.Assign(u"yes.ogg");
    game->m_nDeltaColScroll = 2;
    AddTile(*game, 0, 1, u"found");
    AddTile(*game, 1, 4, u"other");
    // The presses come before the scroll, while the window starts at column 0: they hit cell 1,
    // which is right, and cell 5, which is wrong. After ScrollLeft the first point would lie over
    // cell 3. The game ends up with nine cells open and a scroll of 2.
    game->OnMouseLBtnDown(15.0f, 5.0f, 0);
    game->OnMouseLBtnDown(5.0f, 15.0f, 0);
    game->ScrollLeft();
    return game;
}

// Compares the settings as well as the progress: scroll, cell states and open count.
void ExpectSameGame(CGCatalogLevelObject& a, CGCatalogLevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_nRealCols, b.m_nRealCols);
    EXPECT_EQ(a.m_nColScroll, b.m_nColScroll);
    EXPECT_EQ(a.m_nDeltaColScroll, b.m_nDeltaColScroll);
    EXPECT_EQ(Narrow(a.m_strRightSndFilename.GetText()), Narrow(b.m_strRightSndFilename.GetText()));
    // Fatal, since the loop uses one index for both arrays.
    ASSERT_EQ(a.m_arrRightTiles.GetCount(), b.m_arrRightTiles.GetCount());
    for (int32_t i = 0; i < a.m_arrRightTiles.GetCount(); ++i) {
        // The suffix holds a tile's row and column, such as " (0, 1)".
        EXPECT_EQ(Narrow(a.m_arrRightTiles.GetItems()[i]->GetDisplaySuffix()),
                  Narrow(b.m_arrRightTiles.GetItems()[i]->GetDisplaySuffix()));
    }
    // Copied into vectors so that one comparison covers length and contents, and a failure prints
    // both lists.
    EXPECT_EQ(std::vector<int32_t>(a.m_arrCellStates.begin(), a.m_arrCellStates.end()),
              std::vector<int32_t>(b.m_arrCellStates.begin(), b.m_arrCellStates.end()));
    EXPECT_EQ(a.m_nOpenCount, b.m_nOpenCount);
}

// The same comparison serves both ways of storing the game; the helper calls it with the game read
// back and the one that was kept.
TEST(CGCatalogLevelObjectTest, LevelRecordAndSavedStateKeepTheFinds) {
    Held<CGCatalogLevelObject> game = Filled();
    ExpectRecordAndStateKeepTheGame(
        *game, [](CGCatalogLevelObject& read, CGCatalogLevelObject& kept) { ExpectSameGame(read, kept); });
}

// The own block of a version: a 1 x 2 catalogue, one present and one
// absent right tile, then the gated fields (`open` finds left).
std::vector<uint8_t> OwnRecord(int32_t version, int32_t states, int32_t rows = 1, int32_t tileCount = 2,
                               int32_t open = 1) {
    // The fields follow one another without names, so the order of these writes is the format. The
    // version comes first because it decides which of the later fields are present.
    return LevelRecord(11, [&](RecordBuilder& b) {
        b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
        b.Float(0.0f).Float(0.0f).Float(20.0f).Float(10.0f).Float(0.0f);
        b.Str(u"s.png").Str(u"o.png").Str(u"c.png");
        // The first number is the rows and the second the columns, always 2 here, so a fitting
        // record has rows * 2 cell states.
        b.Int(rows).Int(2).Int(1).Int(2).Int(0).Int(0);
        b.Float(10.0f).Float(10.0f).Float(32.0f).Float(32.0f).Int(1).Int(1);
        // Written as asked, while at most two entries follow. A large count therefore promises
        // more than the record holds.
        b.Int(tileCount);
        // A leading 1 announces a tile, followed by its row, column and variable name. An absent
        // tile is a single 0 with nothing after it.
        if (tileCount > 0) b.Int(1).Int(0).Int(1).Str(u"found");
        if (tileCount > 1) b.Int(0);
        if (version >= 3) b.Str(u"yes.ogg").Str(u"no.ogg");
        if (version >= 2) {
            // The states arrived later than the open count but stand before it, so this gate sits
            // inside the older one.
            if (version >= 4) {
                b.Int(states);
                for (int32_t i = 0; i < states; ++i) b.Int(i == 1 ? 1 : 0);
            }
            b.Int(open);
        }
    });
}

TEST(CGCatalogLevelObjectTest, OlderRecordsKeepTheLaterDefaultsAndAbsentTilesAreSkipped) {
    for (int32_t version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        // Each record announces two tiles, one of them absent, and the read array holds just the
        // present one. Reading does not build cells from the sizes either: before version 4 the
        // states stay empty although the catalogue is 1 x 2.
        Held<CGCatalogLevelObject> game = ReadBack<CGCatalogLevelObject>(OwnRecord(version, 2));
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->m_arrRightTiles.GetCount(), 1);
        EXPECT_EQ(Narrow(game->m_arrRightTiles.GetItems()[0]->GetDisplaySuffix()), " (0, 1)");
        EXPECT_EQ(Narrow(game->m_strWrongSndFilename.GetText()), version >= 3 ? "no.ogg" : "");
        EXPECT_EQ(game->m_arrCellStates.GetCount(), version >= 4 ? 2 : 0);
        EXPECT_EQ(game->m_nOpenCount, version >= 2 ? 1 : 0);
    }
    struct SCase {
        const char* what;
        int32_t version, states, rows, tiles;
        bool accepted;
    };
    // One row of two columns needs exactly two states. The negative rows use version 3, which
    // stores no states, so the refusal can't come from a state count that doesn't match.
    const SCase cases[] = {
        {"states that fit", 4, 2, 1, 2, true},   {"too few states", 4, 1, 1, 2, false},
        {"too many states", 4, 3, 1, 2, false},  {"negative rows", 3, 0, -1, 2, false},
        {"a version above the newest", 5, 2, 1, 2, false},
        {"a tile count beyond the bytes", 4, 2, 1, 0x7FFFFFF, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadBack<CGCatalogLevelObject>(OwnRecord(c.version, c.states, c.rows, c.tiles)) != nullptr,
                  c.accepted);
    }
    // The finds left, which a find counts down, are bounded.
    for (const int32_t open : {CGCatalogLevelObject::kMaxStoredNumber + 1, INT32_MIN}) {
        // Tries the first value above the upper limit and the lowest number there is; the record
        // is otherwise the accepted one.
        EXPECT_EQ(ReadBack<CGCatalogLevelObject>(OwnRecord(4, 2, 1, 2, open)), nullptr) << open;
    }
}

TEST(CGCatalogLevelObjectTest, PropertiesAndTheRightTileArray) {
    Held<CGCatalogLevelObject> game = Catalogue();
    // The 42 properties shared with other level objects come first, followed by the catalogue's
    // own 23.
    ASSERT_EQ(game->GetPropertyCount(), 42 + 23);
    EXPECT_EQ(game->GetPropertyType(u"m_arrRightTiles"), nEPT_Array);
    EXPECT_EQ(game->GetArrayElementType(u"m_arrRightTiles"), nEPT_Object);
    EXPECT_EQ(game->AddNewArrayElement(u"m_arrRightTiles"), 0);
    EXPECT_EQ(game->AddNewArrayElement(u"m_arrRightTiles"), 1);
    // Marks the second tile, so that finding row 2 at index 0 proves the swap.
    game->m_arrRightTiles.GetItems()[1]->m_nRow = 2;
    ASSERT_TRUE(game->SwapArrayElements(u"m_arrRightTiles", 0, 1));
    CEditParamValue value;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrRightTiles", 0, value));
    auto* tile = dynamic_cast<CGRightTile*>(value.m_Object.Peek());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->m_nRow, 2);
    EXPECT_EQ(tile->GetClassID(), 0x414);
    // Two elements have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(game->GetArrayElement(u"m_arrRightTiles", 2, value));
    ASSERT_TRUE(game->RemoveArrayElement(u"m_arrRightTiles", 0));
    EXPECT_EQ(game->GetArraySize(u"m_arrRightTiles"), 1);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    // Runs while value still carries the tile, which has already left the array; the SetInt below
    // reuses value.
    testing_support::ExpectEditParamsConformance(*tile, {});
    value.SetInt(4);
    // Unlike a direct write to the field, the property rebuilds the cells: 2 rows of 4 columns
    // give 8.
    ASSERT_TRUE(game->SetProperty(u"m_nRealCols", value));
    EXPECT_EQ(game->m_arrCellStates.GetCount(), 8) << "setting the size runs Init";
    testing_support::ExpectEditParamsConformance(*game, options);
    ASSERT_TRUE(game->ClearArray(u"m_arrRightTiles"));
    EXPECT_EQ(game->GetArraySize(u"m_arrRightTiles"), 0);
}

}  // namespace
}  // namespace KV3::tilestest
