// The rotation games (rotating tiles in both variants, grouped tiles with
// their embedded buttons, dependent rings) and the scanner with its
// targets, read through the factory from a level record, a saved state or
// a saved state with both streams, then saved again and played a little.
#include <cstdint>

#include "effects/particles/CGeneralParticleSystem.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/placement/CGGameDependentRingsLevelObject.h"
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGButtonLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLogicEvent.h"

namespace KV3::fuzz {
namespace {

bool IsRotationKind(int32_t kind) {
    return kind == CGGameRotateRectLevelObject::kKind || kind == CGGameSimpleRotateRectLevelObject::kKind ||
           kind == CGGameRotateRectExtLevelObject::kKind || kind == CGGameDependentRingsLevelObject::kKind ||
           kind == CGGameScannerLevelObject::kKind;
}

bool HoldsRotationGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && IsRotationKind(kind);
}

// Moves, presses and releases over the game, a new game, updates through a
// scanner's whole completion, the skip and a drawing.
void RotationGamePlay(CGLevelObject& game, CGERenderer* renderer) {
    for (float at : {0.0f, 15.0f, 45.0f, 105.0f}) {
        game.OnMouseMove(at, at, 0);
        game.OnMouseLBtnDown(at, at, 1);
        game.OnMouseMove(at + 20.0f, at, 1);
        game.OnMouseLBtnUp(at + 20.0f, at, 0);
    }
    game.Reset();
    game.OnMouseLBtnDown(15.0f, 15.0f, 1);
    auto* skip = new CGCmdEvent();
    skip->m_nCmdID = 13;
    game.ExecuteEvent(skip);
    skip->Release();
    for (int32_t frame = 1; frame <= 40; ++frame) game.Update(frame, 0.5f);
    game.Render(renderer);
    game.OnMouseLeave(0.0f, 0.0f, 0);
}

bool RotationGameReadGames(const uint8_t* data, size_t size) {
    Placement_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsRotationGame, &RotationGamePlay);
}

CGLevelObject* Tiles(bool simple) {
    CGGameRotateRectLevelObject* game =
        simple ? new CGGameSimpleRotateRectLevelObject() : new CGGameRotateRectLevelObject();
    game->m_rcGame = {0.0f, 0.0f, 120.0f, 120.0f, 0.0f};
    game->m_strSndFilename.Assign(u"turn.ogg");
    game->Reset();
    return game;
}

CGLevelObject* Grouped(CGERenderer* renderer) {
    auto* game = new CGGameRotateRectExtLevelObject();
    CGExpSimpleGeometryR* centre = NewPlacedSquareGeometry(renderer, 100.0f, 0.0f, 0.0f);
    CGExpSimpleGeometryR* small = NewPlacedSquareGeometry(renderer, 50.0f, 0.0f, 0.0f);
    game->m_pCenterBtn->SetStateGeometry(0, centre);
    game->m_pSmallBtn->SetStateGeometry(0, small);
    centre->Release();
    small->Release();
    for (int32_t i = 0; i < 16; ++i) game->AddNewArrayElement(u"m_arrElements");
    game->SetUpButtons();
    game->Reset();
    return game;
}

CGLevelObject* Rings(CGERenderer* renderer) {
    auto* game = new CGGameDependentRingsLevelObject();
    for (float half : {60.0f, 30.0f}) {
        const int32_t i = game->AddNewArrayElement(u"m_arrRings");
        CGGameDependentRingsLevelObject::CGRingElement* ring = game->m_arrRings.GetItems()[i];
        ring->m_pGeometryNorm.Adopt(NewPlacedSquareGeometry(renderer, half, 0.0f, 0.0f));
        ring->AddNewArrayElement(u"m_arrDependences");
        ring->m_arrDependences.GetItems()[0]->m_nRingIndex = 1 - i;
    }
    game->Reset();
    return game;
}

CGLevelObject* Scanner(CGERenderer* renderer) {
    auto* game = new CGGameScannerLevelObject();
    for (float x : {-40.0f, 40.0f}) {
        auto* target = new CGActiveRectLevelObject();
        target->m_vPos = {x, 10.0f, 0.0f};
        game->AddChild(target);
        target->Release();
    }
    game->m_pScannerRectGeom.Adopt(NewPlacedSquareGeometry(renderer, 30.0f, 0.0f, 0.0f));
    game->m_pFoundPS.Adopt(new CGeneralParticleSystem(renderer));
    game->m_pTargetPointPS.Adopt(new CGeneralParticleSystem(renderer));
    auto* shown = new CGLogicEvent();
    shown->m_nOn = 2;
    game->m_pOnEndEvents->Add(shown);
    shown->Release();
    game->Reset();
    return game;
}

// Each game as a record and a saved state, plain and scrambled, and as a
// saved state with both streams.
void RotationGameWriteGameSeeds(Seeds& seeds) {
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, Tiles(false));
    AddGameSeeds(seeds, Tiles(true));
    AddGameSeeds(seeds, Grouped(renderer));
    AddGameSeeds(seeds, Rings(renderer));
    AddGameSeeds(seeds, Scanner(renderer));
    renderer->Release();
}

}  // namespace

FuzzTarget RotationGamesTarget() { return {"rotation_games", RotationGameReadGames, RotationGameWriteGameSeeds}; }

}  // namespace KV3::fuzz
