// The sudoku, token-row, node-board and maze games read through the
// factory from a level record, a saved state or a saved state with both
// streams, then saved again and played a little: presses and moves over
// the board, every command text, updates, a drawing and the skip.
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"

namespace KV3::fuzz {
namespace {

// Holds the kind of each game the seed writer below builds; a game added there needs its kind here
// as well.
bool IsBoardGame(int32_t kind) {
    return kind == CGGameSudoku4x4LevelObject::kKind || kind == CGGameTripletsExtLevelObject::kKind ||
           kind == CGGameDirectTripletsLevelObject::kKind || kind == CGGameGraphLevelObject::kKind ||
           kind == CGGameMouseHoleLevelObject::kKind || kind == CGGameLabyrinthLevelObject::kKind;
}

// The kind is tested only after a successful peek; a failed one counts as no board game.
bool HoldsBoardGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && IsBoardGame(kind);
}

// With null the event keeps the text it was constructed with. The local reference is dropped after
// the call, so a game that wants the event later has to hold its own.
void SendText(CGLevelObject& game, const char16_t* text) {
    auto* event = new CGCmdStringEvent();
    if (text) event->m_strCmdID.Assign(text);
    game.ExecuteEvent(event);
    event->Release();
}

// The reset comes first, so the presses meet a game at its start, and the skip comes last, so all
// the other calls reach a game this function has not yet skipped.
void Play(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    game.Reset();
    for (float at : {-40.0f, 0.0f, 15.0f, 45.0f, 105.0f}) {
        game.OnMouseMove(at, at, 0);
        game.OnMouseLBtnDown(at, at, 0);
        // A second press 30 to the right, with no release between. On the sudoku seed's blocks,
        // (45, 45) lies in the first and (75, 45) in the second, while (-40, -40) lies outside
        // them all.
        game.OnMouseLBtnDown(at + 30.0f, at, 0);
    }
    // The cast gives null the same type as the texts; a bare nullptr would leave the list without
    // one common element type.
    for (const char16_t* text : {u"left", u"up", u"right", u"down", u"reset", static_cast<const char16_t*>(nullptr)}) {
        SendText(game, text);
    }
    // Six steps of 0.75 give the game 4.5 of time to carry on what the presses and texts began.
    for (int32_t frame = 1; frame <= 6; ++frame) game.Update(frame, 0.75f);
    game.Render(renderer);
    game.OnMouseLeave(0.0f, 0.0f, 0);
    game.Skip();
}

bool ReadGames(const uint8_t* data, size_t size) {
    // Runs for every input, so registering the kinds must bear being repeated.
    Placement_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsBoardGame, &Play);
}

CGLevelObject* Sudoku() {
    auto* game = new CGGameSudoku4x4LevelObject();
    game->m_vPos = {};
    // Four blocks of 60 x 60 that together fill the square from (0, 0) to (120, 120).
    const CGRect blocks[4] = {{0, 0, 60, 60, 0}, {60, 0, 120, 60, 0}, {0, 60, 60, 120, 0}, {60, 60, 120, 120, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        game->m_arrRects[i] = blocks[i];
        // Four fields of 15 x 16 side by side: the first spans -30 to -15, the last 15 to 30, so
        // the row is centred on 0.
        game->m_Dialog.m_arrDialogRects[i] = {-30.0f + 15.0f * static_cast<float>(i), -8, -15.0f + 15.0f * i, 8, 0};
    }
    const int32_t puzzle[16] = {11, 2, 3, 14, 3, 14, 1, 2, 2, 1, 14, 3, 10, 3, 2, 11};
    for (int32_t i = 0; i < 16; ++i) game->m_arrGameFields[i] = puzzle[i];
    game->m_strTruthTileSndFilename.Assign(u"truth.ogg");
    game->Reset();
    return game;
}

CGLevelObject* TokenRow(CGERenderer* renderer) {
    auto* game = new CGGameTripletsExtLevelObject();
    game->m_rcGame = {0, 0, 200, 40, 0};
    game->m_fTileMargin = 30.0f;
    // The true indices are 0, 1 and 2, so no tile starts at its own, and index 1 is left without a
    // tile.
    const int32_t starts[] = {2, 0, 3};
    for (int32_t k = 0; k < 3; ++k) {
        // The element is added through the member's name and then fetched by its index, so k has
        // to count up from 0 in step with the additions.
        game->AddNewArrayElement(u"m_arrTiles");
        CGGameTripletsExtLevelObject::CGTripletsElement* tile = game->m_arrTiles.GetItems()[k];
        // Adopt takes over the reference NewSquareGeometry returns, so nothing is released here.
        tile->m_pGeometry.Adopt(NewSquareGeometry(renderer, 15.0f));
        // Only the first tile gets this second geometry, so the seed has tiles with and without
        // it.
        if (k == 0) tile->m_pOverGeometry.Adopt(NewSquareGeometry(renderer, 15.0f));
        tile->m_nTrueIndex = k;
        tile->m_nStartIndex = starts[k];
    }
    game->Reset();
    return game;
}

CGLevelObject* Direct() {
    auto* game = new CGGameDirectTripletsLevelObject();
    game->m_vPos = {};
    game->m_rcGame = {0, 0, 210, 30, 0};
    game->m_fTileWidth = game->m_fTileHeight = game->m_fTileMargin = 20.0f;
    game->m_strSndFilename.Assign(u"step.ogg");
    return game;
}

CGLevelObject* Graph() {
    auto* game = new CGGameGraphLevelObject();
    for (int32_t i = 0; i < 5; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        CGGameGraphLevelObject::CGGraphNode* node = game->m_arrNodes.GetItems()[i];
        // Nodes 0 to 3 hold their own index in both members, node 4 holds -1.
        node->m_nTrueID = node->m_nTile = i == 4 ? -1 : i;
        // The next and the previous node around a ring of five, then an index beyond the last
        // node: node 0 gets 1, 4 and 9.
        node->m_arrNeighbours = {(i + 1) % 5, (i + 4) % 5, 9};
    }
    game->m_nGenerateShift = 12;
    game->Reset();
    return game;
}

CGLevelObject* Mouse(CGERenderer* renderer) {
    auto* game = new CGGameMouseHoleLevelObject();
    game->SetRows(3);
    game->SetCols(5);
    // Counted row by row in five columns, these are the whole top row, the middle cell of the
    // second row, and the third and fourth cells of the last.
    for (int32_t i : {0, 1, 2, 3, 4, 7, 12, 13}) game->m_arrCells[i].open = 1;
    game->m_nStartCheeseCol = 3;
    game->m_nFinishCol = 4;
    game->m_pCheeseGeometry.Adopt(NewSquareGeometry(renderer, 15.0f));
    // Gives the lose list one event, so the saved game has an entry there; the list has it after
    // Add, and the local reference goes.
    auto* marker = new CGCmdStringEvent();
    marker->m_strCmdID.Assign(u"lost");
    game->m_pOnLoseEvents->Add(marker);
    marker->Release();
    game->Reset();
    return game;
}

CGLevelObject* Maze() {
    auto* game = new CGGameLabyrinthLevelObject();
    game->SetRows(3);
    game->SetCols(3);
    // Nine values for the 3 x 3 set above. Read row by row, the ones form a path from (0, 0)
    // through (0, 1), (1, 1) and (2, 1) to the finish at (2, 2).
    game->m_arrCells = {1, 1, 0, 0, 1, 0, 0, 1, 1};
    game->m_nFinishRow = game->m_nFinishCol = 2;
    game->m_fTileWidth = game->m_fTileHeight = 20.0f;
    game->Reset();
    return game;
}

// Each game as a record and a saved state, plain and scrambled, and as a
// saved state with both streams.
void WriteGameSeeds(Seeds& seeds) {
    // The renderer is released last, after the games whose geometry was made on it. The games
    // themselves are handed to AddGameSeeds and not released here.
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, Sudoku());
    AddGameSeeds(seeds, TokenRow(renderer));
    AddGameSeeds(seeds, Direct());
    AddGameSeeds(seeds, Graph());
    AddGameSeeds(seeds, Mouse(renderer));
    AddGameSeeds(seeds, Maze());
    renderer->Release();
}

}  // namespace

FuzzTarget BoardGamesTarget() { return {"board_games", ReadGames, WriteGameSeeds}; }

}  // namespace KV3::fuzz
