// Level records and saved states of the sudoku, token-row, node-board and
// maze games: copies byte for byte, every version gate, cuts, refused
// counts, grids and cells, and geometries of another kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::RecordBuilder;

// The bytes of a saved game: its state stream, and the resource stream beside it, which stays
// empty when the game was saved without one.
struct SavedState {
    std::vector<uint8_t> state;
    std::vector<uint8_t> second;
};

SavedState SaveState(CGLevelObject& game, bool second) {
    CGMemFile a(256, eventtest::kReadWrite);
    CGMemFile b(256, eventtest::kReadWrite);
    // A null second pointer tells the game that there is no resource stream. EXPECT is used
    // because gtest's ASSERT macros return without a value and so do not compile in a function
    // that returns one.
    EXPECT_TRUE(game.SaveState(&a, second ? &b : nullptr));
    return {testing_support::RecordKitBytes(a), second ? testing_support::RecordKitBytes(b) : std::vector<uint8_t>{}};
}

// The flag must match the one the state was saved with. Both files end with this call, so the
// restored game has to have read whatever it needs from them by the time it returns.
MiniGameDriver FromState(const SavedState& saved, bool second) {
    CGMemFile a(256, eventtest::kReadWrite);
    CGMemFile b(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(a, saved.state, saved.state.size());
    testing_support::RecordKitFill(b, saved.second, saved.second.size());
    return MiniGameDriver(
        CGLevelObject::CreateFromStateFile(&a, second ? &b : nullptr, placetest::GeometryRenderer(), nullptr, false));
}

// Loads through the factory, as a level would. A refused record gives a driver that tests false,
// which is how the tests below see a failure.
MiniGameDriver Read(const std::vector<uint8_t>& bytes) {
    return MiniGameDriver::FromRecord(bytes, placetest::GeometryRenderer());
}

// ---- Games as the editor and play leave them ----

MiniGameDriver PlayedSudoku() {
    MiniGameDriver game(CGGameSudoku4x4LevelObject::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({1.0f, 2.0f, 3.0f}));
    game.Set(u"m_arrRects[0]", kv3test::RectValue({0, 0, 80, 80, 0.5f}));
    game.Set(u"m_arrDialogRects[2]", kv3test::RectValue({-5, -5, 5, 5, 0}));
    game.Set(u"m_arrGameFields[0][1]", kv3test::IntValue(13));
    game.Set(u"m_arrGameFields[3][3]", kv3test::IntValue(2));
    game.Set(u"m_strTruthTileSndFilename", kv3test::FileValue(u"truth.ogg"));
    game.Set(u"m_strDialogTilesTexFilename", kv3test::FileValue(u"digits.png"));
    game.Set(u"m_blEnableWrongColor", kv3test::BoolValue(false));
    game.NewGame(3);
    // The click is given in world units: the position set above, (1, 2), plus the point (10, 10)
    // inside the first rectangle of 80 by 80, which makes (11, 12). Changing the position without
    // this line would move the click off the intended spot.
    game.Click(1.0f + 10.0f, 2.0f + 10.0f);  // opens the dialog over cell 0
    return game;
}

MiniGameDriver PlayedTokenRow() {
    MiniGameDriver game(CGGameTripletsExtLevelObject::kKind);
    game.Set(u"m_rcGame", kv3test::RectValue({0, 0, 300, 60, 0}));
    game.Set(u"m_fTileMargin", kv3test::FloatValue(40.0f));
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"move.ogg"));
    // Tiles 0, 1 and 2 start on places 1, 3 and 0, so no tile claims place 2.
    const int32_t starts[] = {1, 3, 0};
    for (int32_t k = 0; k < 3; ++k) {
        game.AddElement(u"m_arrTiles");
        Held<CGExpSimpleGeometryR> look = placetest::Piece(0.0f, 0.0f, 15.0f);
        game.SetElement(u"m_arrTiles", k, u"m_pGeometry", kv3test::ObjectValue(look.get()));
        // Just the middle tile gets an over geometry, so one record holds tiles both with and
        // without it.
        if (k == 1) game.SetElement(u"m_arrTiles", k, u"m_pOverGeometry", kv3test::ObjectValue(look.get()));
        game.SetElement(u"m_arrTiles", k, u"m_nTrueIndex", kv3test::IntValue(k));
        game.SetElement(u"m_arrTiles", k, u"m_nStartIndex", kv3test::IntValue(starts[k]));
    }
    game.NewGame(1);
    return game;
}

MiniGameDriver PlayedDirect() {
    MiniGameDriver game(CGGameDirectTripletsLevelObject::kKind);
    game.Set(u"m_rcGame", kv3test::RectValue({0, 0, 280, 40, 0}));
    game.Set(u"m_fTileWidth", kv3test::FloatValue(30.0f));
    game.Set(u"m_strWrongActionSndFilename", kv3test::FileValue(u"no.ogg"));
    game.Set(u"m_nTexType", kv3test::IntValue(2));
    game.As<CGGameDirectTripletsLevelObject>()->TryMove(2);
    // Sets an offset on the last of the seven places, so that the copy tests carry a fraction
    // there instead of a plain zero.
    game.As<CGGameDirectTripletsLevelObject>()->m_arrPlaces[6].slide = 4.5f;
    return game;
}

MiniGameDriver PlayedGraph() {
    MiniGameDriver game(CGGameGraphLevelObject::kKind);
    game.Set(u"m_strCantMoveSndEffectFilename", kv3test::FileValue(u"cant.ogg"));
    game.Set(u"m_fStartAngel", kv3test::FloatValue(30.0f));
    for (int32_t i = 0; i < 5; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        // The last of the five nodes gets -1, which marks the home of the hole rather than of a
        // tile.
        game.SetElement(u"m_arrNodes", i, u"m_nTrueID", kv3test::IntValue(i == 4 ? -1 : i));
        // Node 3, for example, gets 4, 0 and 99. The last number lies off the five-node board on
        // purpose: records must carry it through unchanged.
        game.As<CGGameGraphLevelObject>()->m_arrNodes.GetItems()[i]->m_arrNeighbours = {(i + 1) % 5, (i + 2) % 5, 99};
    }
    game.NewGame(4);
    return game;
}

MiniGameDriver PlayedMouse() {
    MiniGameDriver game(CGGameMouseHoleLevelObject::kKind);
    auto* mouse = game.As<CGGameMouseHoleLevelObject>();
    game.Set(u"m_nRows", kv3test::IntValue(3));
    game.Set(u"m_nCols", kv3test::IntValue(4));
    // The sides are set first, since these indices need a grid of 3 by 4. Read row by row, the
    // open cells run along the top from column 0 to 2, down column 2 to the bottom row and one
    // step right to cell 11.
    for (int32_t i : {0, 1, 2, 6, 10, 11}) mouse->m_arrCells[i].open = 1;
    game.Set(u"m_nFinishCol", kv3test::IntValue(3));
    game.Set(u"m_nStartCheeseCol", kv3test::IntValue(2));
    game.Set(u"m_strCheeseEatenSndFilename", kv3test::FileValue(u"eaten.ogg"));
    Held<CGExpSimpleGeometryR> cheese = placetest::Piece(0.0f, 0.0f, 10.0f);
    game.Set(u"m_pCheeseGeometry", kv3test::ObjectValue(cheese.get()));
    Held<CGCmdStringEvent> marker(new CGCmdStringEvent());
    marker->m_strCmdID.Assign(u"lost");
    // One event in the list lets a later test see that the list itself comes back from a saved
    // state, by its count of 1.
    mouse->m_pOnLoseEvents->Add(marker.get());
    game.NewGame(1);
    // A move followed by some time means that the saved game holds play under way and not just the
    // values of a fresh start.
    game.CommandText(u"down");
    game.Step(2.5f);
    return game;
}

MiniGameDriver PlayedMaze() {
    MiniGameDriver game(CGGameLabyrinthLevelObject::kKind);
    auto* maze = game.As<CGGameLabyrinthLevelObject>();
    game.Set(u"m_fFishkaWidth", kv3test::FloatValue(12.0f));
    game.Set(u"m_strTexFilename", kv3test::FileValue(u"token.png"));
    // A staircase of open cells from the top left to the finish at row 2, column 2. The sides are
    // not set here: nine cells fit only because the class starts with sides whose product is nine,
    // and a record with any other product would be refused on reading.
    maze->m_arrCells = {1, 1, 0, 0, 1, 1, 0, 0, 1};
    game.Set(u"m_nFinishRow", kv3test::IntValue(2));
    game.Set(u"m_nFinishCol", kv3test::IntValue(2));
    game.NewGame(1);
    game.CommandText(u"right");
    return game;
}

using Played = MiniGameDriver (*)();
// Functions rather than finished games, so that each test and each pass plays its own. A game
// added here is taken through the copy, truncation and saved-state tests.
constexpr Played kPlayed[] = {&PlayedSudoku, &PlayedTokenRow, &PlayedDirect, &PlayedGraph, &PlayedMouse, &PlayedMaze};

TEST(BoardGameRecords, RecordsCopyByteForByteAndEveryCutFails) {
    for (Played played : kPlayed) {
        MiniGameDriver game = played();
        SCOPED_TRACE(game->GetCLSID());
        const std::vector<uint8_t> bytes = game.Record();
        MiniGameDriver back = Read(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.Record(), bytes);
        // Mouse capture is compared on its own because it has to follow from the loaded state; the
        // sudoku, for one, is recorded with its dialog open.
        EXPECT_EQ(back->CapturesMouse(), game->CapturesMouse());
        testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
            // Holding the result in a Held releases an object that a cut record did manage to
            // produce, so a failing check does not also leave it behind.
            return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, placetest::GeometryRenderer(), nullptr,
                                                                     false)) != nullptr;
        });
    }
}

TEST(BoardGameRecords, SavedStatesKeepTheGameWithAndWithoutTheResourceStream) {
    for (Played played : kPlayed) {
        for (bool second : {true, false}) {
            MiniGameDriver game = played();
            SCOPED_TRACE(testing::Message() << game->GetCLSID() << (second ? " with" : " without") << " resources");
            const SavedState saved = SaveState(*game.get(), second);
            MiniGameDriver back = FromState(saved, second);
            ASSERT_TRUE(back);
            // A restored object keeps where its resources start; from then on
            // the state copies byte for byte.
            const SavedState again = SaveState(*back.get(), second);
            MiniGameDriver third = FromState(again, second);
            ASSERT_TRUE(third);
            const SavedState last = SaveState(*third.get(), second);
            EXPECT_EQ(last.state, again.state);
            EXPECT_EQ(last.second, again.second);
            // The resource bytes have no such shift and must match the very first save. Without a
            // resource stream both sides are empty.
            EXPECT_EQ(again.second, saved.second);
            if (second) {
                // A full record includes the looks, so it can match the original only when the
                // resources were saved too.
                EXPECT_EQ(back.Record(), game.Record());
            }
            // Cut state streams fail, with the resource stream beside them
            // when the state was saved with one.
            testing_support::ExpectEveryTruncationFails(saved.state, [&](CGFile& file) {
                // Each cut gets its own complete resource stream, rewound by being new. So a
                // failure comes from the shortened state and not from resources that an earlier
                // attempt had read.
                CGMemFile resources(256, eventtest::kReadWrite);
                testing_support::RecordKitFill(resources, saved.second, saved.second.size());
                return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(
                           &file, second ? &resources : nullptr, placetest::GeometryRenderer(), nullptr, false)) !=
                       nullptr;
            });
        }
    }
}

TEST(BoardGameRecords, ARestoredStateWithoutResourcesLeavesTheLooksOut) {
    // The played game is a temporary that lives to the end of this whole expression, so the
    // reference taken from it stays valid while SaveState runs.
    MiniGameDriver row = FromState(SaveState(*PlayedTokenRow().get(), false), false);
    ASSERT_TRUE(row);
    // The tiles themselves belong to the state and return with all three in place; it is their
    // geometry that is missing without the resource stream.
    ASSERT_EQ(row.As<CGGameTripletsExtLevelObject>()->m_arrTiles.GetCount(), 3);
    EXPECT_FALSE(row.As<CGGameTripletsExtLevelObject>()->m_arrTiles.GetItems()[0]->m_pGeometry);
    MiniGameDriver mouse = FromState(SaveState(*PlayedMouse().get(), true), true);
    ASSERT_TRUE(mouse);
    EXPECT_TRUE(mouse.As<CGGameMouseHoleLevelObject>()->m_pCheeseGeometry);
    EXPECT_EQ(mouse.As<CGGameMouseHoleLevelObject>()->m_pOnLoseEvents->GetCount(), 1);
}

// ---- Version gates ----

// A sudoku record of the version: the fields every version has, then those
// of each gate up to it.
std::vector<uint8_t> SudokuRecord(int32_t version, int32_t generateWord = 1, int32_t selecting = 0,
                                  int32_t selected = 5) {
    return placetest::LevelRecord(28, [&](RecordBuilder& b) {
        b.Int(version).Str(u"sudoku4x4_").Vec({1.0f, 2.0f, 3.0f}).Str(u"dialog.png");
        for (int32_t i = 0; i < 5 * 5; ++i) b.Float(static_cast<float>(i));
        b.Str(u"tiles.png").Int(generateWord).Int(0x11111111).Int(0x22222222).Int(0x33333333);
        b.Str(u"click.ogg").Str(u"wrong.ogg");
        for (int32_t i = 0; i < 4 * 5; ++i) b.Float(static_cast<float>(i) * 2.0f);
        // Cells 0, 5, 10 and 15, the diagonal of the four-by-four grid, get 11, and the others run
        // through 1 to 4. The version test looks at cell 5 for this reason.
        for (int32_t i = 0; i < 16; ++i) b.Int(i % 5 == 0 ? 11 : i % 4 + 1);
        if (version >= 2) b.Str(u"digits.png").Int(0).Str(u"truth.ogg");
        // The gates add up: a version 3 record also has the version 2 fields ahead of these. The
        // board gets i % 3, so cell 4 holds 1 and can be told from the default 0.
        if (version >= 3) {
            for (int32_t i = 0; i < 16; ++i) b.Int(i % 3);
            b.Int(selecting).Int(1).Int(selected);
        }
        // This flag takes a single byte, unlike the generate flag with its four. It is written
        // false because the default is true, so a skipped read would show.
        if (version >= 4) b.Byte(false);
    });
}

TEST(BoardGameRecords, SudokuRecordsOfEveryVersionKeepTheLaterDefaults) {
    for (int32_t version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        MiniGameDriver game = Read(SudokuRecord(version));
        ASSERT_TRUE(game);
        auto* sudoku = game.As<CGGameSudoku4x4LevelObject>();
        EXPECT_EQ(sudoku->m_dwWrongTileColor, 0x22222222u);
        EXPECT_EQ(sudoku->m_arrGameFields[5], 11);
        EXPECT_EQ(eventtest::Narrow(sudoku->m_strTruthTileSndFilename.GetText()), version >= 2 ? "truth.ogg" : "");
        // From here on the checks pair a stored value with the default that an older record
        // leaves: 1 against 0 for the board, 5 against -1 for the selected cell, and false against
        // true for the wrong-colour switch.
        EXPECT_EQ(sudoku->m_arrBoard[4], version >= 3 ? 1 : 0);
        EXPECT_EQ(sudoku->m_blCompleted, version >= 3);
        EXPECT_EQ(sudoku->m_nSelectedCell, version >= 3 ? 5 : -1);
        EXPECT_EQ(sudoku->m_blEnableWrongColor, version < 4);
        // Written back at the newest version, and stable from then on.
        const std::vector<uint8_t> newest = game.Record();
        EXPECT_EQ(Read(newest).Record(), newest);
        // Older records grow when they are written back, because the later fields are added, so
        // only a version 4 record can come out equal to its source.
        if (version == 4) {
            EXPECT_EQ(newest, SudokuRecord(4));
        }
    }
    // The generate flag is the first of its four bytes.
    EXPECT_TRUE(Read(SudokuRecord(4, 0x0101)).As<CGGameSudoku4x4LevelObject>()->m_blGenerateGame);
    // In little-endian order 0x0100 is stored as 00 01 00 00. Its first byte is zero, so the flag
    // is off, although the word as a whole is not zero.
    EXPECT_FALSE(Read(SudokuRecord(4, 0x0100)).As<CGGameSudoku4x4LevelObject>()->m_blGenerateGame);
}

TEST(BoardGameRecords, ASelectedCellOffTheBoardClearsSelecting) {
    struct Case {
        int32_t selected;
        bool selecting;
    };
    // Valid cells are 0 to 15. The values just outside, -1 and 16, do not fail the load: the
    // record is accepted and only the selecting state is dropped, so play starts with the dialog
    // closed.
    for (const Case& c : {Case{-1, false}, Case{16, false}, Case{0, true}, Case{15, true}}) {
        MiniGameDriver game = Read(SudokuRecord(4, 1, 1, c.selected));
        ASSERT_TRUE(game) << c.selected;
        EXPECT_EQ(game.As<CGGameSudoku4x4LevelObject>()->m_blSelecting, c.selecting) << c.selected;
    }
}

std::vector<uint8_t> DirectRecord(int32_t version) {
    return placetest::LevelRecord(46, [&](RecordBuilder& b) {
        b.Int(version).Str(u"direct_triplets_").Vec({100.0f, 100.0f, 100.0f});
        b.Float(0).Float(0).Float(280).Float(40).Float(0);
        b.Float(30).Float(30).Float(10).Float(50).Str(u"tokens.png").Int(2);
        // Seven pairs of token and slide: 1, 1, 1, 0, 2, 2, 2, each with its own index as the
        // slide. Place 6 therefore slides by 6.0, which the test below checks.
        for (int32_t i = 0; i < 7; ++i) b.Int(i == 3 ? 0 : (i < 3 ? 1 : 2)).Float(static_cast<float>(i));
        if (version >= 2) b.Str(u"move.ogg").Str(u"no.ogg");
    });
}

TEST(BoardGameRecords, DirectTripletsRecordsOfVersionOneHaveNoSounds) {
    // Version 7 is higher than the layout known here and is read with the version 2 fields. It
    // must load and then be stable when written back, but is not expected to reproduce its own
    // bytes.
    for (int32_t version : {1, 2, 7}) {
        SCOPED_TRACE(version);
        MiniGameDriver game = Read(DirectRecord(version));
        ASSERT_TRUE(game);
        auto* direct = game.As<CGGameDirectTripletsLevelObject>();
        EXPECT_EQ(eventtest::Narrow(direct->m_strSndFilename.GetText()), version >= 2 ? "move.ogg" : "");
        EXPECT_EQ(direct->m_nTexType, 2);
        EXPECT_EQ(direct->m_arrPlaces[6].slide, 6.0f);
        const std::vector<uint8_t> newest = game.Record();
        EXPECT_EQ(Read(newest).Record(), newest);
        if (version == 2) {
            EXPECT_EQ(newest, DirectRecord(2));
        }
    }
}

// A node-board record: two nodes, the second with the neighbours given;
// node 0 holds tile 1, node 1 is the empty one, so one node is open (the
// stored open count says `open`).
// Node 0 belongs to tile 0 and holds the hole, node 1 is the hole's home
// and holds tile 0: both nodes are open.
std::vector<uint8_t> GraphRecord(int32_t version, int32_t nodes = 2, std::vector<int32_t> neighbours = {0},
                                 int32_t neighbourCount = -2, int32_t open = 2) {
    return placetest::LevelRecord(52, [&](RecordBuilder& b) {
        b.Int(version).Str(u"graph_").Vec({5.0f, 6.0f, 0.5f}).Vec({1.0f, 1.0f, 1.0f}).Float(0.25f);
        b.Str(u"tiles.png").Str(u"move.ogg");
        if (version >= 3) b.Str(u"cant.ogg");
        b.Float(64).Float(64).Float(40).Float(40).Float(80).Int(10).Int(1).Int(open);
        if (version >= 2) b.Float(0.5f);
        b.Int(nodes);
        // At most two nodes are written, whatever the count says. A count of 65537 is followed by
        // two nodes and the caller adds the rest as padding; a count of -1 writes none.
        for (int32_t i = 0; i < std::min(nodes, 2); ++i) {
            // After the leading 1 come the tile the node holds and the tile it belongs to, with -1
            // for the hole: node 0 writes -1 and 0, node 1 writes 0 and -1.
            b.Int(1).Int(i == 0 ? -1 : 0).Int(i == 0 ? 0 : -1);
            for (int32_t f = 0; f < 5; ++f) b.Float(static_cast<float>(f + i));
            const std::vector<int32_t> list = i == 0 ? std::vector<int32_t>{1} : neighbours;
            b.Int(i == 1 && neighbourCount != -2 ? neighbourCount : static_cast<int32_t>(list.size()));
            for (int32_t n : list) b.Int(n);
        }
    });
}

TEST(BoardGameRecords, NodeBoardRecordsOfEveryVersionAndNeighboursOffTheBoard) {
    for (int32_t version = 1; version <= 3; ++version) {
        SCOPED_TRACE(version);
        MiniGameDriver game = Read(GraphRecord(version, 2, {-1, 99, 0}, -2, 1));
        ASSERT_TRUE(game);
        auto* graph = game.As<CGGameGraphLevelObject>();
        EXPECT_EQ(eventtest::Narrow(graph->m_strCantMoveSndEffectFilename.GetText()), version >= 3 ? "cant.ogg" : "");
        EXPECT_EQ(graph->m_fStartAngel, version >= 2 ? 0.5f : 0.0f);
        ASSERT_EQ(graph->m_arrNodes.GetCount(), 2);
        // Neighbours that name no node, -1 and 99, are neither dropped nor corrected on loading,
        // so their positions in the list are kept.
        EXPECT_EQ(graph->m_arrNodes.GetItems()[1]->m_arrNeighbours, (std::vector<int32_t>{-1, 99, 0}));
        EXPECT_EQ(graph->m_arrNodes.GetItems()[0]->m_rc, (CGRect{0, 1, 2, 3, 4}));
        EXPECT_EQ(graph->m_nOpenCount, 2) << "counted again from the tiles, not as stored";
        const std::vector<uint8_t> newest = game.Record();
        EXPECT_EQ(Read(newest).Record(), newest);
        if (version == 3) {
            // The record was read with an open count of 1, while the one built here has the
            // default 2: the corrected count is what gets written back.
            EXPECT_EQ(newest, GraphRecord(3, 2, {-1, 99, 0}));
        }
    }
}

TEST(BoardGameRecords, CountsOutsideTheBoundsFailTheRecord) {
    for (int32_t count : {-1, 65537, 2147483647}) {
        SCOPED_TRACE(count);
        // Node and neighbour counts, with bytes enough after them.
        std::vector<uint8_t> nodes = GraphRecord(3, count);
        // A zeroed node takes nine fields of four bytes, which is 36. With that much data behind
        // it, the count of 65537 has to be refused as a count and not because the bytes run out.
        std::vector<uint8_t> padding(count == 65537 ? 65537 * 36 : 64, 0);
        nodes.insert(nodes.end(), padding.begin(), padding.end());
        EXPECT_FALSE(Read(nodes));
        // The bad count goes to node 1, the last thing in the record, and its list is empty. The
        // zeros appended below therefore stand directly where the neighbours would be read.
        std::vector<uint8_t> neighbours = GraphRecord(3, 2, {}, count);
        std::vector<uint8_t> more(count == 65537 ? 65537 * 4 : 64, 0);
        neighbours.insert(neighbours.end(), more.begin(), more.end());
        EXPECT_FALSE(Read(neighbours));
        // Token-row tiles.
        const std::vector<uint8_t> tiles = placetest::LevelRecord(44, [&](RecordBuilder& b) {
            b.Int(1).Str(u"triplets_ext_").Vec({}).Float(0).Float(0).Float(1).Float(1).Float(0);
            b.Float(1).Int(0).Int(0).Str(u"").Str(u"").Int(count);
            // The large count gets five integers for each tile it claims, again so that the data
            // does not simply end early.
            for (int32_t i = 0; i < (count == 65537 ? 65537 * 5 : 16); ++i) b.Int(0);
        });
        EXPECT_FALSE(Read(tiles));
    }
}

TEST(BoardGameRecords, AGeometryOfAnotherKindFailsTheRecordAndLeaksNothing) {
    const std::vector<uint8_t> tile = placetest::LevelRecord(44, [&](RecordBuilder& b) {
        b.Int(1).Str(u"triplets_ext_").Vec({}).Float(0).Float(0).Float(1).Float(1).Float(0);
        b.Float(1).Int(0).Int(0).Str(u"").Str(u"").Int(1);
        b.Int(1).Int(2);
        // Zeros after the geometry's kind keep the record from being merely too short, so the
        // refusal rests on the kind.
        for (int32_t i = 0; i < 16; ++i) b.Int(0);
    });
    EXPECT_FALSE(Read(tile));
}

// ---- Grids of the maze games ----

constexpr int32_t kBound = CGMiniGameLevelObject::kMaxStoredNumber;

// The cell count is a parameter apart from rows and columns, so that a record can contradict its
// own grid. The columns and the start row passed in let a test place one position outside it.
std::vector<uint8_t> MouseRecord(int32_t rows, int32_t cols, int32_t count, int32_t mouseCol,
                                 int32_t startCheeseRow = 0, bool cheeseOfKindTwo = false) {
    return placetest::LevelRecord(57, [&](RecordBuilder& b) {
        b.Int(1).Str(u"mouse_hole_").Vec({}).Str(u"").Str(u"").Float(30).Float(30).Int(rows).Int(cols);
        b.Int(startCheeseRow).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(mouseCol).Int(0).Int(1).Int(0);
        b.Float(1).Float(2).Int(7).Byte(false);
        if (cheeseOfKindTwo) b.Int(1).Int(2);
        b.Int(0).Int(0).Int(0).Int(count);
        // A cell of this game is two integers, the first being its open mark; the labyrinth's
        // record has one integer per cell.
        for (int32_t i = 0; i < count; ++i) b.Int(1).Int(-1);
        b.Int(0);
    });
}

std::vector<uint8_t> MazeRecord(int32_t rows, int32_t cols, int32_t count, int32_t tokenCol,
                                int32_t startRow = 0) {
    return placetest::LevelRecord(41, [&](RecordBuilder& b) {
        b.Int(1).Str(u"labyrinth_").Vec({}).Str(u"").Str(u"").Float(8).Float(8).Float(30).Float(30);
        b.Int(rows).Int(cols).Int(0).Int(tokenCol).Int(startRow).Int(0).Int(0).Int(1).Byte(false).Int(count);
        for (int32_t i = 0; i < count; ++i) b.Int(1);
    });
}

TEST(BoardGameRecords, MazeRecordsWhoseCellsDoNotFitTheGridAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> mouse;
        std::vector<uint8_t> maze;
        bool read;
    };
    // Each refused case breaks one rule and keeps the others. The 300 by 1 grid has its 300 cells
    // and fails by the side alone, and -3 by -1 has the matching product 3 and fails by the sign.
    // With three columns, 2 is the last valid column and 3 the first one past it.
    const Case cases[] = {
        {"a fitting grid", MouseRecord(1, 3, 3, 2), MazeRecord(1, 3, 3, 2), true},
        {"more cells than rows x columns", MouseRecord(1, 3, 4, 2), MazeRecord(1, 3, 4, 2), false},
        {"fewer cells", MouseRecord(2, 3, 3, 2), MazeRecord(2, 3, 3, 2), false},
        {"a side beyond 256", MouseRecord(300, 1, 300, 0), MazeRecord(300, 1, 300, 0), false},
        {"negative rows", MouseRecord(-3, -1, 3, 0), MazeRecord(-3, -1, 3, 0), false},
        {"a cell left of the grid", MouseRecord(1, 3, 3, -1), MazeRecord(1, 3, 3, -1), false},
        {"a cell past the grid", MouseRecord(1, 3, 3, 3), MazeRecord(1, 3, 3, 3), false},
        {"a start below the grid", MouseRecord(1, 3, 3, 0, 1), MazeRecord(1, 3, 3, 0, 1), false},
        {"an empty grid keeps cells unused", MouseRecord(0, 3, 0, 7), MazeRecord(0, 3, 0, 7), true},
        // Places a move steps from are bounded even where no cell holds them.
        {"an empty grid's place at the bound", MouseRecord(0, 3, 0, kBound), MazeRecord(0, 3, 0, kBound), true},
        {"an empty grid's place past the bound", MouseRecord(0, 3, 0, kBound + 1), MazeRecord(0, 3, 0, kBound + 1),
         false},
        {"an empty grid's place at the int32 end", MouseRecord(0, 3, 0, INT32_MAX), MazeRecord(0, 3, 0, INT32_MAX),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both games are held to the same answer, so a change to the grid rules of one has to be
        // made in the other.
        EXPECT_EQ(static_cast<bool>(Read(c.mouse)), c.read);
        EXPECT_EQ(static_cast<bool>(Read(c.maze)), c.read);
    }
    // Same grid as the fitting case above, so the geometry's kind is the one thing left to refuse.
    EXPECT_FALSE(Read(MouseRecord(1, 3, 3, 2, 0, true))) << "a cheese geometry of kind 2";
}

// The cheese's or the token's place, which a move steps from.
std::pair<int32_t, int32_t> MovedPlace(MiniGameDriver& game) {
    if (auto* mouse = game.As<CGGameMouseHoleLevelObject>()) return {mouse->m_nCheeseRow, mouse->m_nCheeseCol};
    auto* maze = game.As<CGGameLabyrinthLevelObject>();
    return {maze->m_nTokenRow, maze->m_nTokenCol};
}

// A move steps from the cheese's or the token's place before it asks the
// grid for the cell there. An empty grid keeps its places where the record
// puts them: at the bound either way every move steps from there, finds no
// cell and leaves the place; beyond the bound the record is refused.
TEST(BoardGameRecords, MovesStepFromPlacesAtTheBoundOfAnEmptyGrid) {
    for (const int32_t value : {kBound, -kBound, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        // Starts from an accepted record with no rows and no cells. The values are then put
        // straight into the members, and the check happens when the written record is read back.
        MiniGameDriver mouse = Read(MouseRecord(0, 3, 0, 0));
        MiniGameDriver maze = Read(MazeRecord(0, 3, 0, 0));
        ASSERT_TRUE(mouse && maze);
        mouse.As<CGGameMouseHoleLevelObject>()->m_nCheeseRow = value;
        mouse.As<CGGameMouseHoleLevelObject>()->m_nCheeseCol = value;
        maze.As<CGGameLabyrinthLevelObject>()->m_nTokenRow = value;
        maze.As<CGGameLabyrinthLevelObject>()->m_nTokenCol = value;
        for (MiniGameDriver* game : {&mouse, &maze}) {
            MiniGameDriver back = Read(game->Record());
            // Testing against both ends avoids taking the absolute value, which would overflow for
            // INT32_MIN.
            EXPECT_EQ(static_cast<bool>(back), value >= -kBound && value <= kBound) << (*game)->GetClassID();
            if (!back) continue;
            // From a place at the bound, one of these steps goes to kBound + 1 or -kBound - 1
            // before the grid is asked. The bound leaves room for that step inside an int32, which
            // INT32_MAX and INT32_MIN would not.
            for (const char16_t* way : {u"left", u"up", u"right", u"down"}) back.CommandText(way);
            EXPECT_EQ(MovedPlace(back), (std::pair<int32_t, int32_t>{value, value})) << back->GetClassID();
        }
    }
}

// The sudoku's fields and board cells are summed when a click checks the
// board: a record holding one beyond the bound either way is refused.
TEST(BoardGameRecords, SudokuNumbersBeyondTheBoundFailTheRecord) {
    for (const int32_t value : {kBound, -kBound, kBound + 1, -kBound - 1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        const bool read = value >= -kBound && value <= kBound;
        // The fields and the board are tried in separate games, so a refusal shows that the array
        // in question is checked and is not covered by the other one.
        MiniGameDriver fields = PlayedSudoku();
        fields.As<CGGameSudoku4x4LevelObject>()->m_arrGameFields[5] = value;
        EXPECT_EQ(static_cast<bool>(Read(fields.Record())), read);
        MiniGameDriver board = PlayedSudoku();
        board.As<CGGameSudoku4x4LevelObject>()->m_arrBoard[5] = value;
        EXPECT_EQ(static_cast<bool>(Read(board.Record())), read);
    }
}

TEST(BoardGameRecords, AFailedLoadLeavesTheGameCleanedUpAndUsable) {
    for (int32_t kind : {57, 41}) {
        // The load goes into a game that has already been played, so old cells and positions are
        // there to be cleared.
        MiniGameDriver game = kind == 57 ? PlayedMouse() : PlayedMaze();
        // One row of three columns with four cells, so the load fails late, after many fields have
        // been read.
        std::vector<uint8_t> bytes = kind == 57 ? MouseRecord(1, 3, 4, 2) : MazeRecord(1, 3, 4, 2);
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        int32_t read = 0;
        // The factory normally takes the four bytes of the kind before it calls Load. Calling Load
        // directly means stepping over them here; otherwise the kind would be read as the version.
        ASSERT_EQ(file.Read(&read, 4), 4u);
        EXPECT_FALSE(game->Load(&file, nullptr, nullptr, false)) << kind;
        // Neither the record's one row nor the rows from before the load may remain: a failed load
        // leaves an empty grid.
        EXPECT_EQ(game.Get(u"m_nRows").m_nValue, 0);
        // Starting, moving, stepping and completing on that empty grid must all run through, and
        // the game must still write a record that loads.
        game.NewGame(1);
        game.CommandText(u"left");
        game.Step(1.0f, 3);
        game.Command(13);
        EXPECT_TRUE(Read(game.Record())) << kind;
    }
}

}  // namespace
}  // namespace KV3
