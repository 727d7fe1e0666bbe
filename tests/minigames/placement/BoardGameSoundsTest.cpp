// The sounds of the sudoku, token-row, node-board and maze games on an
// offline sound device: which of a game's two sounds each event plays, and
// names that leave the audio folder, which load nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/CGBassSound.h"
#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;

// One event of a game: the game (with its sound context), the names of
// its good and bad sounds, what it does, and which sound that plays.
struct SoundCase {
    const char* what;
    std::function<MiniGameDriver(CGSndManager*)> make;
    const char16_t* goodName;
    const char16_t* badName;
    std::function<void(MiniGameDriver&)> act;
    // Read after the event. Either getter may return null, as the good one of the labyrinth case
    // does, and Run counts null as a sound that is not playing.
    std::function<CGBassSound*(MiniGameDriver&)> good;
    std::function<CGBassSound*(MiniGameDriver&)> bad;
    // The expectation for names inside the audio folder; for names that leave it Run expects
    // silence from both sounds. No case sets both flags, and the silent skip sets neither.
    bool goodPlays;
    bool badPlays;
};

class BoardGameSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the sound files would be written on a half-built fixture.
        if (HasFatalFailure()) return;
        WriteSound("good.wav", {{kv3test::kRate, 0.25f}});
        WriteSound("bad.wav", {{kv3test::kRate, 0.5f}});
    }

    // The names are set after make has returned, so where a maker calls NewGame the game is
    // already running when it learns its sounds. They must come before the event, which would
    // otherwise have nothing to play.
    void Run(const SoundCase& c, const char16_t* good, const char16_t* bad) {
        MiniGameDriver game = c.make(m_pManager);
        game.Set(c.goodName, kv3test::FileValue(good));
        game.Set(c.badName, kv3test::FileValue(bad));
        c.act(game);
        CGBassSound* g = c.good(game);
        CGBassSound* b = c.bad(game);
        // The first letter tells the two uses apart: good.wav starts with g and bad.wav with b, so
        // the flags count, while ../good.wav starts with a dot and sub/../../bad.wav with s, so
        // silence is expected whatever the flags say. Other names passed to Run must keep to this.
        EXPECT_EQ(g && g->IsPlaying(), c.goodPlays && good[0] == u'g');
        EXPECT_EQ(b && b->IsPlaying(), c.badPlays && bad[0] == u'b');
        game->CleanUp();
    }
};

// The context is set before any property or event that may need the manager. The direct triplets
// cases use this game as it is, without NewGame, and so play on its default state.
MiniGameDriver WithSound(int32_t kind, CGSndManager* sound) {
    MiniGameDriver game(kind);
    game->SetResourceContext(nullptr, sound);
    return game;
}

MiniGameDriver SoundedTokenRow(CGSndManager* sound) {
    MiniGameDriver game = WithSound(CGGameTripletsExtLevelObject::kKind, sound);
    game.Set(u"m_rcGame", kv3test::RectValue({0, 0, 360, 60, 0}));
    game.Set(u"m_fTileMargin", kv3test::FloatValue(40.0f));
    // Tiles 1 and 2 begin at their true index, tiles 0 and 3 in each other's place, so the row is
    // not in order when the game starts.
    const int32_t starts[] = {3, 1, 2, 0};
    for (int32_t k = 0; k < 4; ++k) {
        game.AddElement(u"m_arrTiles");
        Held<CGExpSimpleGeometryR> look = placetest::Piece(0.0f, 0.0f, 15.0f);
        game.SetElement(u"m_arrTiles", k, u"m_pGeometry", kv3test::ObjectValue(look.get()));
        game.SetElement(u"m_arrTiles", k, u"m_nTrueIndex", kv3test::IntValue(k));
        game.SetElement(u"m_arrTiles", k, u"m_nStartIndex", kv3test::IntValue(starts[k]));
    }
    game.NewGame(1);
    return game;
}

void ClickPlace(MiniGameDriver& game, int32_t place) {
    const CGVector3 at = game.As<CGGameTripletsExtLevelObject>()->PlacePoint(place);
    game.Click(at.x, at.y);
}

MiniGameDriver Graph(CGSndManager* sound) {
    MiniGameDriver game = WithSound(CGGameGraphLevelObject::kKind, sound);
    game.Set(u"m_nGenerateShift", kv3test::IntValue(0));
    // Nodes 0 and 1 get their own index as true ID and node 2 gets -1, which makes it the hole.
    for (int32_t i = 0; i < 3; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        game.SetElement(u"m_arrNodes", i, u"m_nTrueID", kv3test::IntValue(i == 2 ? -1 : i));
    }
    auto* graph = game.As<CGGameGraphLevelObject>();
    // Only node 0 lists the hole as a neighbour, so a click on it moves its tile to node 2, while
    // node 1 is given no neighbours and its click is refused. Tiles 1 and 0 stand swapped against
    // the true IDs.
    graph->m_arrNodes.GetItems()[0]->m_arrNeighbours = {2};
    graph->m_arrNodes.GetItems()[0]->m_nTile = 1;
    graph->m_arrNodes.GetItems()[1]->m_nTile = 0;
    game.NewGame(1);
    return game;
}

CGVector2 NodeCentre(MiniGameDriver& game, int32_t node) {
    const CGRect& r = game.As<CGGameGraphLevelObject>()->m_arrNodes.GetItems()[node]->m_rc;
    return {(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
}

// A sudoku of one 80 x 80 block at the origin per block, digits in a row
// of 20-wide rects; the puzzle all free but a given 1 at cell 3.
MiniGameDriver Sudoku(CGSndManager* sound) {
    MiniGameDriver game = WithSound(CGGameSudoku4x4LevelObject::kKind, sound);
    game.Set(u"m_vPos", kv3test::VectorValue({}));
    // Off, so that the game keeps the given set below. The digit cases rest on it: 1 in cell 0
    // clashes with it and 2 does not.
    game.Set(u"m_blGenerateGame", kv3test::BoolValue(false));
    auto* sudoku = game.As<CGGameSudoku4x4LevelObject>();
    sudoku->m_arrRects[0] = {0, 0, 80, 80, 0};
    for (int32_t i = 0; i < 4; ++i) {
        // Lefts run -40, -20, 0, 20, measured from the middle of the chosen cell. Digit 1 is thus
        // centred at -30, which for cell 0 with its middle at (20, 20) gives x = -10.
        const float left = -40.0f + 20.0f * static_cast<float>(i);
        sudoku->m_Dialog.m_arrDialogRects[i] = {left, -10.0f, left + 20.0f, 10.0f, 0.0f};
    }
    sudoku->m_arrRects[1] = {80, 0, 160, 80, 0};
    sudoku->m_arrGameFields[3] = 11;
    game.NewGame(1);
    return game;
}

// Cell 0's dialog: digit d at (20 - 30 + 20 (d - 1), 20).
void WriteCellZero(MiniGameDriver& game, int32_t digit) {
    // The first click chooses the cell and brings up its digits, the second picks one: x is -10
    // for digit 1 and 10 for digit 2. The sound of the first click has a property of its own,
    // which the digit cases leave unset.
    game.Click(20.0f, 20.0f);
    game.Click(-10.0f + 20.0f * static_cast<float>(digit - 1), 20.0f);
}

MiniGameDriver Maze(int32_t kind, CGSndManager* sound) {
    MiniGameDriver game = WithSound(kind, sound);
    game.Set(u"m_nRows", kv3test::IntValue(1));
    game.Set(u"m_nCols", kv3test::IntValue(4));
    game.Set(u"m_fTileWidth", kv3test::FloatValue(10.0f));
    game.Set(u"m_fTileHeight", kv3test::FloatValue(10.0f));
    // As gives null for a game of another kind, which is how one builder serves both mazes. Either
    // way cells 0 to 2 are open and cell 3 is a wall.
    if (auto* mouse = game.As<CGGameMouseHoleLevelObject>()) {
        for (int32_t i : {0, 1, 2}) mouse->m_arrCells[i].open = 1;
        game.Set(u"m_nStartCheeseCol", kv3test::IntValue(2));
        game.Set(u"m_nStartMouseCol", kv3test::IntValue(0));
    } else {
        game.As<CGGameLabyrinthLevelObject>()->m_arrCells = {1, 1, 1, 0};
        game.Set(u"m_nFinishCol", kv3test::IntValue(3));
    }
    game.NewGame(1);
    return game;
}

template <class Game, CGCountedRef<CGBassSound> Game::*Field>
CGBassSound* SoundOf(MiniGameDriver& game) {
    // Turns a sound field into a plain function of the type SoundCase wants. Game must be the
    // class that the case's maker builds, because As gives null for another kind.
    return (game.As<Game>()->*Field).Peek();
}

using Row = CGGameTripletsExtLevelObject;
using Direct = CGGameDirectTripletsLevelObject;
using GraphGame = CGGameGraphLevelObject;
using SudokuGame = CGGameSudoku4x4LevelObject;
using Mouse = CGGameMouseHoleLevelObject;
using Labyrinth = CGGameLabyrinthLevelObject;

const SoundCase kCases[] = {
    {"a tile moved", &SoundedTokenRow, u"m_strSndFilename", u"m_strWrongActionSndFilename",
     [](MiniGameDriver& g) { ClickPlace(g, 2); }, &SoundOf<Row, &Row::m_pEffectSound>,
     &SoundOf<Row, &Row::m_pWrongSound>, true, false},
    {"a tile three places away", &SoundedTokenRow, u"m_strSndFilename", u"m_strWrongActionSndFilename",
     [](MiniGameDriver& g) { ClickPlace(g, 1); }, &SoundOf<Row, &Row::m_pEffectSound>,
     &SoundOf<Row, &Row::m_pWrongSound>, false, true},
    {"the token row's skip", &SoundedTokenRow, u"m_strSndFilename", u"m_strWrongActionSndFilename",
     [](MiniGameDriver& g) { g.Command(13); }, &SoundOf<Row, &Row::m_pEffectSound>,
     &SoundOf<Row, &Row::m_pWrongSound>, true, false},
    {"a token stepped", [](CGSndManager* s) { return WithSound(Direct::kKind, s); }, u"m_strSndFilename",
     u"m_strWrongActionSndFilename", [](MiniGameDriver& g) { g.As<Direct>()->TryMove(2); },
     &SoundOf<Direct, &Direct::m_pEffectSound>, &SoundOf<Direct, &Direct::m_pWrongSound>, true, false},
    {"a blocked token", [](CGSndManager* s) { return WithSound(Direct::kKind, s); }, u"m_strSndFilename",
     u"m_strWrongActionSndFilename", [](MiniGameDriver& g) { g.As<Direct>()->TryMove(0); },
     &SoundOf<Direct, &Direct::m_pEffectSound>, &SoundOf<Direct, &Direct::m_pWrongSound>, false, true},
    {"the direct triplets' silent skip", [](CGSndManager* s) { return WithSound(Direct::kKind, s); },
     u"m_strSndFilename", u"m_strWrongActionSndFilename", [](MiniGameDriver& g) { g.Command(13); },
     &SoundOf<Direct, &Direct::m_pEffectSound>, &SoundOf<Direct, &Direct::m_pWrongSound>, false, false},
    {"a node's tile moved", &Graph, u"m_strSndEffectFilename", u"m_strCantMoveSndEffectFilename",
     [](MiniGameDriver& g) { g.Click(NodeCentre(g, 0).x, NodeCentre(g, 0).y); },
     &SoundOf<GraphGame, &GraphGame::m_pMoveSound>, &SoundOf<GraphGame, &GraphGame::m_pCantMoveSound>, true, false},
    {"a node without the hole beside it", &Graph, u"m_strSndEffectFilename", u"m_strCantMoveSndEffectFilename",
     [](MiniGameDriver& g) { g.Click(NodeCentre(g, 1).x, NodeCentre(g, 1).y); },
     &SoundOf<GraphGame, &GraphGame::m_pMoveSound>, &SoundOf<GraphGame, &GraphGame::m_pCantMoveSound>, false, true},
    {"a cell chosen", &Sudoku, u"m_strOnClickSndFilename", u"m_strWrongTileSndFilename",
     [](MiniGameDriver& g) { g.Click(20.0f, 20.0f); }, &SoundOf<SudokuGame, &SudokuGame::m_pClickSound>,
     &SoundOf<SudokuGame, &SudokuGame::m_pWrongSound>, true, false},
    {"a clash-free digit", &Sudoku, u"m_strTruthTileSndFilename", u"m_strWrongTileSndFilename",
     [](MiniGameDriver& g) { WriteCellZero(g, 2); }, &SoundOf<SudokuGame, &SudokuGame::m_pTruthSound>,
     &SoundOf<SudokuGame, &SudokuGame::m_pWrongSound>, true, false},
    {"a clashing digit", &Sudoku, u"m_strTruthTileSndFilename", u"m_strWrongTileSndFilename",
     [](MiniGameDriver& g) { WriteCellZero(g, 1); }, &SoundOf<SudokuGame, &SudokuGame::m_pTruthSound>,
     &SoundOf<SudokuGame, &SudokuGame::m_pWrongSound>, false, true},
    {"the cheese into a wall", [](CGSndManager* s) { return Maze(Mouse::kKind, s); }, u"m_strCheeseEatenSndFilename",
     u"m_strWrongSndFilename", [](MiniGameDriver& g) { g.CommandText(u"right"); },
     &SoundOf<Mouse, &Mouse::m_pEatenSound>, &SoundOf<Mouse, &Mouse::m_pWrongSound>, false, true},
    {"the cheese pushed onto the mouse", [](CGSndManager* s) { return Maze(Mouse::kKind, s); },
     u"m_strCheeseEatenSndFilename", u"m_strWrongSndFilename",
     [](MiniGameDriver& g) {
         // The cheese starts in column 2 and the mouse in column 0: the first step takes the
         // cheese to column 1, the second onto the mouse.
         g.CommandText(u"left");
         g.CommandText(u"left");
     },
     &SoundOf<Mouse, &Mouse::m_pEatenSound>, &SoundOf<Mouse, &Mouse::m_pWrongSound>, true, false},
    {"the token into a wall", [](CGSndManager* s) { return Maze(Labyrinth::kKind, s); }, u"m_strTexFilename",
     u"m_strWrongSndFilename",
     [](MiniGameDriver& g) {
         // Two steps through the open cells, from column 0 to column 2, put the token beside the
         // wall in column 3; without them the third step would not be blocked.
         g.CommandText(u"right");
         g.CommandText(u"right");
         // Silences whatever the first two steps may have started, so that only the third step can
         // account for a playing sound.
         g.As<Labyrinth>()->m_pWrongSound->Stop();
         g.CommandText(u"right");
     },
     [](MiniGameDriver&) -> CGBassSound* { return nullptr; }, &SoundOf<Labyrinth, &Labyrinth::m_pWrongSound>, false,
     true},
};

TEST_F(BoardGameSoundsTest, EachEventPlaysItsOwnSound) {
    for (const SoundCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Run(c, u"good.wav", u"bad.wav");
    }
}

// The bad name starts with an ordinary folder and climbs out later: down into sub, up once to the
// audio folder, up again past it. The event itself still runs and must get through without its
// sound.
TEST_F(BoardGameSoundsTest, NamesLeavingTheAudioFolderLoadNothingAndPlaySilently) {
    for (const SoundCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Run(c, u"../good.wav", u"sub/../../bad.wav");
    }
}

}  // namespace
}  // namespace KV3
