// The carry-and-drop puzzles (logic puzzle, construct, painting and
// edge-matching tiles) read through the factory from a level record, a
// saved state or a saved state with both streams, then saved again and
// played a little: pick-ups, moves, drops, a new game, an update, a
// drawing as read and one shown with every drawing switch on, and the
// skip.
#include <cstdint>

#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"

namespace KV3::fuzz {
namespace {

bool IsCarryGame(int32_t kind) {
    return kind == CGLogicPuzzleLevelObject::kKind || kind == CGGameConstructLevelObject::kKind ||
           kind == CGGamePaintingLevelObject::kKind || kind == CGFourNumbersPuzzleLevelObject::kKind;
}

// Whether the record or state in the file starts with the id of one of
// these games; the file is left where it was.
bool HoldsCarryGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && IsCarryGame(kind);
}

// The game shown and drawn with its drawing switches on (the board's
// outline, the slot hint), as an editor or a level may set them.
void CarryGameShow(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    CEditParamValue on;
    on.SetBool(true);
    for (const char16_t* name : {u"m_blDrawRect", u"m_blShowSlot"}) game.SetProperty(name, on);
    game.m_nFlags |= EGLevObjFlags_Visible;
    game.Render(renderer);
}

// Presses, moves and releases over the board, a new game, more of them, an
// update, a drawing as read and one shown, and the skip.
void CarryGamePlay(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    for (float at : {15.0f, 45.0f, 105.0f, 250.0f}) {
        game.OnMouseMove(at, at, 0);
        game.OnMouseLBtnDown(at, at, 0);
        game.OnMouseMove(at + 30.0f, at - 20.0f, 1);
        game.OnMouseLBtnUp(at + 30.0f, at - 20.0f, 0);
    }
    game.Reset();
    game.OnMouseLBtnDown(15.0f, 15.0f, 0);
    game.OnMouseMove(45.0f, 15.0f, 0);
    game.OnMouseLBtnDown(45.0f, 15.0f, 0);
    game.OnMouseLeave(0.0f, 0.0f, 0);
    game.Update(1, 0.25f);
    game.Render(renderer);
    CarryGameShow(game, renderer);
    game.Skip();
}

bool CarryGameReadGames(const uint8_t* data, size_t size) {
    Placement_RegisterKinds();
    const uint32_t choice = TakeChoice(data, size, kGameForms);
    auto* renderer = new CGERenderer();
    CGLevelObject* object = ReadGameInput(data, size, choice, renderer, HoldsCarryGame);
    const bool read = object != nullptr;
    if (object) {
        SaveGameAgain(*object);
        if (auto* game = dynamic_cast<CGMiniGameLevelObject*>(object)) CarryGamePlay(*game, renderer);
        object->CleanUp();
        object->Release();
    }
    renderer->Release();
    return read;
}

template <class Game>
void GiveEffect(Game& game) {
    game.m_Effects.m_pTemplate.Adopt(new CGeneralParticleSystem(nullptr));
}

CGLevelObject* LogicPuzzle(CGERenderer* renderer) {
    auto* game = new CGLogicPuzzleLevelObject();
    GiveEffect(*game);
    for (int32_t i = 0; i < 3; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        CGLogicPuzzleElement* piece = game->m_arrPuzzle.GetItems()[i];
        const float x = 15.0f + 30.0f * static_cast<float>(i);
        if (i < 2) piece->m_pGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, x, 15.0f));
        piece->m_vDefaultPos = {0.0f, 60.0f, 0.0f};
    }
    game->Reset();
    return game;
}

CGLevelObject* Construct(CGERenderer* renderer) {
    auto* game = new CGGameConstructLevelObject();
    GiveEffect(*game);
    game->m_strDragTileCursor.Assign(u"hand");
    for (int32_t i = 0; i < 2; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        auto* part = game->m_arrPuzzle.GetItems()[i];
        const float x = 15.0f + 30.0f * static_cast<float>(i);
        using Part = CGGameConstructLevelObject::CGConstructElement;
        for (int32_t which : {Part::kSource, Part::kCollision, Part::kSlot}) {
            const float y = which == Part::kSlot ? 75.0f : 15.0f;
            part->m_arrPictures[which].Adopt(NewPlacedSquareGeometry(renderer, 15.0f, x, y));
        }
    }
    game->m_rcGame = {0.0f, 0.0f, 300.0f, 300.0f, 0.0f};
    game->Reset();
    return game;
}

CGLevelObject* Painting(CGERenderer* renderer) {
    auto* game = new CGGamePaintingLevelObject();
    game->m_pPSEffect.Adopt(new CGeneralParticleSystem(nullptr));
    for (int32_t i = 0; i < 2; ++i) {
        game->AddNewArrayElement(u"m_arrElements");
        game->AddNewArrayElement(u"m_arrPaints");
        CGPaintingElement* region = game->m_arrElements.GetItems()[i];
        CGPaintData* paint = game->m_arrPaints.GetItems()[i];
        const float x = 15.0f + 30.0f * static_cast<float>(i);
        region->m_nPaintIndex = i;
        region->m_pGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, x, 15.0f));
        paint->m_nPaintIndex = i;
        paint->m_pPaintNormalGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, x, 45.0f));
        paint->m_strCursorFilename.Assign(u"brush.png");
    }
    game->Reset();
    return game;
}

CGLevelObject* Numbers(CGERenderer* renderer) {
    auto* game = new CGFourNumbersPuzzleLevelObject();
    GiveEffect(*game);
    game->m_rcCellMatrix = {0.0f, 0.0f, 90.0f, 60.0f, 0.0f};
    game->SetGridSize(3, 2, true);
    game->m_chStartSymbol = u'1';
    game->m_chEndSymbol = u'6';
    game->m_dwNumShuffleIterations = 5;
    game->m_pTileGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, 0.0f, 0.0f));
    for (int32_t i = 0; i < 7; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        game->m_arrPuzzle.GetItems()[i]->m_vDefaultPos = {150.0f, 30.0f * static_cast<float>(i), 0.0f};
    }
    game->AddNewArrayElement(u"m_arrEnvGeometry");
    game->m_arrEnvGeometry.GetItems()[0]->m_pGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, 45.0f, 30.0f));
    game->Reset();
    return game;
}

// Each game as a record and a saved state, plain and scrambled, and as a
// saved state with both streams; then each under way: a piece carried, or a
// paint other than the first chosen, so that the record adds the play.
void CarryGameWriteGameSeeds(Seeds& seeds) {
    Placement_RegisterKinds();
    auto* renderer = new CGERenderer();
    for (auto make : {LogicPuzzle, Construct, Painting, Numbers}) AddGameSeeds(seeds, make(renderer));
    AddGameSeeds(seeds, PlayedAt(LogicPuzzle(renderer), {{15.0f, 75.0f}}, 0.0f));
    AddGameSeeds(seeds, PlayedAt(Construct(renderer), {{15.0f, 15.0f}}, 0.0f));
    AddGameSeeds(seeds, PlayedAt(Painting(renderer), {{45.0f, 45.0f}}, 0.0f));
    AddGameSeeds(seeds, PlayedAt(Numbers(renderer), {{150.0f, 0.0f}}, 0.0f));
    renderer->Release();
}

}  // namespace

FuzzTarget CarryGamesTarget() { return {"carry_games", CarryGameReadGames, CarryGameWriteGameSeeds}; }

}  // namespace KV3::fuzz
