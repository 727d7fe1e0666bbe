// The cell-grid games read through the factory from a level record, a
// saved state or a saved state with both streams, then saved again and
// played a little: presses, moves, drags, updates, a new game, the skip
// and a drawing.
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

// Builds cell-grid games as fuzz seeds and plays whichever ones are read back from fuzz input. On
// the reading side HoldsCellGridGame picks the input by its kind number, and CellGridGamePlay is
// handed on as the play step. On the writing side Game sets up a small board for each kind, and
// each board goes in once fresh and once after some play. Both entry points register the kinds
// first, since games are created by class id. One renderer serves all the seeds and is released
// after the last of them.
void CellGridGamePlay(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    // With the seeds' board 210 wide and three columns, a cell is 210 / 3 = 70 across, so 35, 105
    // and 175 are the middles of the diagonal cells and 0 is the board's corner.
    for (float at : {0.0f, 35.0f, 105.0f, 175.0f}) {
        game.OnMouseMove(at + 40.0f, at, 1);
        game.OnMouseLBtnDown(at, at, 0);
        // The drag ends two cells right and one cell down from the press. From 175 it reaches
        // (315, 245), beyond a 210 board, so drags that leave the board are tried too.
        game.OnMouseMove(at + 140.0f, at + 70.0f, 1);
        game.Update(1, 0.25f);
        // The button goes up at the press point, not where the drag ended.
        game.OnMouseLBtnUp(at, at, 0);
    }
    game.Update(2, 10.0f);
    game.Render(renderer);
    game.Reset();
    game.Skip();
    // Drawn a second time because Reset and Skip have changed the state since the first drawing.
    game.Render(renderer);
}

// The kind is compared only after PeekGameKind has succeeded. The range test counts on the kinds
// being numbered in one run, with chain reaction lowest and Sokoban highest; a kind numbered
// outside that run would be turned away.
bool HoldsCellGridGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && kind >= CGChainReactionPuzzleLevelObject::kKind &&
           kind <= CGSokobanPuzzleLevelObject::kKind;
}

bool CellGridGameReadGames(const uint8_t* data, size_t size) {
    CellGrids_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsCellGridGame, &CellGridGamePlay);
}

// Adds `count` entries to an array property, the first holding a square.
void AddEntries(CGLevelObject& game, const char16_t* array, int32_t count, CGERenderer* renderer) {
    for (int32_t i = 0; i < count; ++i) game.AddNewArrayElement(array);
    CEditParamValue element;
    // Leaving here, when there is no first element, comes before the square is made, so nothing
    // has to be released.
    if (!game.GetArrayElement(array, 0, element)) return;
    CEditParams* entry = element.GetObjectRef();
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    CEditParamValue value;
    value.SetObjectRef(square);
    entry->SetProperty(u"m_pGeometry", value);
    // Both references held here are given back only after SetProperty has received the square.
    square->Release();
    entry->Release();
}

void SetInt(CGLevelObject& game, const char16_t* name, int32_t v) {
    CEditParamValue value;
    value.SetInt(v);
    game.SetProperty(name, value);
}

void SetRect(CGLevelObject& game, const CGRect& rect) {
    CEditParamValue value;
    value.SetRect(rect);
    game.SetProperty(u"m_rcGame", value);
}

// One game of each kind on a 3 x 3 board with a few elements.
CGLevelObject* Game(int32_t kind, CGERenderer* renderer) {
    // Order matters below: arrays first, then columns and rows, then the Sokoban cells, and Reset
    // last so that the game starts from the finished setup.
    CGLevelObject* game = CGLevelObject::CreateByClassID(kind);
    SetRect(*game, {0.0f, 0.0f, 210.0f, 210.0f, 0.0f});
    if (kind == CGChainReactionPuzzleLevelObject::kKind) {
        auto* chain = static_cast<CGChainReactionPuzzleLevelObject*>(game);
        // This kind has a cell matrix rectangle beside m_rcGame; both get the same 210 x 210 area.
        chain->m_rcCellMatrix = {0.0f, 0.0f, 210.0f, 210.0f, 0.0f};
        for (int32_t i = 0; i < 9; ++i) game->AddNewArrayElement(u"m_arrPuzzle");
        AddEntries(*game, u"m_arrEnvGeometry", 2, renderer);
    }
    if (kind == CGOrboxPuzzleLevelObject::kKind) {
        for (int32_t i = 0; i < 9; ++i) game->AddNewArrayElement(u"m_arrPuzzle");
        // Entry 4 is the middle of the 3 x 3 board whether counted by rows or by columns (4 = 1 *
        // 3 + 1).
        static_cast<CGOrboxPuzzleLevelObject*>(game)->m_arrPuzzle.GetItems()[4]->m_blRight = true;
        SetInt(*game, u"m_nEndPointID", 8);
    }
    if (kind == CGReleaseBrickLevelObject::kKind) {
        AddEntries(*game, u"m_arrBickPalette", 1, renderer);
        // Entry 0 exists because AddEntries has just added one to the palette.
        static_cast<CGReleaseBrickLevelObject*>(game)->m_arrBickPalette.GetItems()[0]->m_nLength = 2;
        game->AddNewArrayElement(u"m_arrBicks");
    }
    if (kind == CGGameRollingCubesLevelObject::kKind) AddEntries(*game, u"m_arrGeometry", 6, renderer);
    if (kind == CGSokobanPuzzleLevelObject::kKind) AddEntries(*game, u"m_arrGeometries", 3, renderer);
    SetInt(*game, u"m_dwNumColumns", 3);
    SetInt(*game, u"m_dwNumRows", 3);
    if (kind == CGSokobanPuzzleLevelObject::kKind) {
        // The nine cells are written only after both sizes are set to 3, because nothing else here
        // gives m_arrCells its 3 * 3 = 9 entries.
        auto* boxes = static_cast<CGSokobanPuzzleLevelObject*>(game);
        const int32_t cells[9] = {2, 2, 2, 2, 12, 2, 2, 2, 18};
        for (int32_t i = 0; i < 9; ++i) boxes->m_arrCells.GetItems()[i] = cells[i];
    }
    game->Reset();
    return game;
}

void CellGridGameWriteGameSeeds(Seeds& seeds) {
    CellGrids_RegisterKinds();
    auto* renderer = new CGERenderer();
    for (int32_t kind : {CGChainReactionPuzzleLevelObject::kKind, CGXInvertPuzzleLevelObject::kKind,
                         CGOrboxPuzzleLevelObject::kKind, CGReleaseBrickLevelObject::kKind,
                         CGGameRollingCubesLevelObject::kKind, CGSokobanPuzzleLevelObject::kKind}) {
        // Game is called anew for each seed, so the play in the second one does not touch the
        // first.
        AddGameSeeds(seeds, Game(kind, renderer));
        // Played a little and cut inside a move: the record adds the play.
        AddGameSeeds(seeds, PlayedAt(Game(kind, renderer), {{75.0f, 35.0f}, {140.0f, 105.0f}}, 0.05f));
    }
    renderer->Release();
}

}  // namespace

FuzzTarget CellGridGamesTarget() { return {"cellgrid_games", CellGridGameReadGames, CellGridGameWriteGameSeeds}; }

}  // namespace KV3::fuzz
