// The free-object puzzles (liquid pouring, towers, picture cleaning, rays
// and mirrors, fly fighters) read through the factory from a level record,
// a saved state or a saved state with both streams, then saved again and
// played a little: hovers, presses, drags and releases over the game
// rectangle, long and short updates, a new game, the skip and a drawing.
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/tilegrids/CGGameHanoiTowerLevelObject.h"
#include "minigames/tilegrids/CGGamePourLevelObject.h"
#include "minigames/tilegrids/CGGameRaysLevelObject.h"
#include "minigames/tilegrids/CGGameVectorCleaningLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
// The fly fighters game.
#include "effects/particles/CGeneralParticleSystem.h"
#include "minigames/tilegrids/CGGameFlyFightersLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

constexpr int32_t kFreeObjectKinds[] = {CGGamePourLevelObject::kKind, CGGameHanoiTowerLevelObject::kKind,
                                        CGGameVectorCleaningLevelObject::kKind,
                                        CGGameRaysLevelObject::kKind, CGGameFlyFightersLevelObject::kKind};

void FreeObjectPuzzlePlay(CGPuzzleGameLevelObject& puzzle, CGERenderer* renderer) {
    for (float at : {-120.0f, -40.0f, 0.0f, 40.0f, 120.0f}) {
        puzzle.OnMouseMove(at, at / 2.0f, 0);
        puzzle.OnMouseLBtnDown(at, at / 2.0f, 1);
        puzzle.OnMouseMove(at + 60.0f, at / 2.0f, 1);
        puzzle.Update(1, 0.25f);
        puzzle.OnMouseLBtnUp(at + 60.0f, at / 2.0f, 0);
        puzzle.Update(1, 0.016f);
    }
    puzzle.OnMouseLeave(0.0f, 0.0f, 0);
    puzzle.Update(2, 10.0f);
    puzzle.Render(renderer);
    puzzle.Reset();
    puzzle.Update(3, 0.5f);
    puzzle.Skip();
    puzzle.Render(renderer);
}

bool HoldsFreeObjectPuzzle(CGFile* file) {
    int32_t kind = 0;
    if (!PeekGameKind(file, kind)) return false;
    for (int32_t known : kFreeObjectKinds) {
        if (kind == known) return true;
    }
    return false;
}

bool ReadFreeObjectPuzzles(const uint8_t* data, size_t size) {
    TileGrids_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsFreeObjectPuzzle, &FreeObjectPuzzlePlay);
}

// Three bottles 60 apart, the middle one full, one pour away from solved.
CGLevelObject* Pour(CGERenderer* renderer) {
    auto* pour =
        static_cast<CGGamePourLevelObject*>(CGLevelObject::CreateByClassID(CGGamePourLevelObject::kKind));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 20.0f);
    const float volumes[] = {0.0f, 3.0f, 0.0f};
    for (int32_t i = 0; i < 3; ++i) {
        pour->AddNewArrayElement(u"m_arrBottles");
        CGGamePourLevelObject::CBottle& bottle = *pour->m_arrBottles.GetItems()[i];
        bottle.m_vPos = {-60.0f + 60.0f * static_cast<float>(i), 0.0f};
        bottle.m_fCurVolume = volumes[i];
        bottle.m_pGeom[i].Assign(square);
    }
    square->Release();
    pour->m_fTargetFirstBottleVolume = 3.0f;
    return pour;
}

// Two rings on the start tower and one carried from it.
CGLevelObject* Towers(CGERenderer* renderer) {
    auto* towers = static_cast<CGGameHanoiTowerLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameHanoiTowerLevelObject::kKind));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 20.0f);
    for (int32_t i = 0; i < 3; ++i) {
        towers->AddNewArrayElement(u"m_arrTowerStart");
        CGGameHanoiTowerLevelObject::CRing& ring = *towers->m_arrTowers[0].GetItems()[i];
        ring.SetNormal(square);
        ring.m_vRingSize.x = 60.0f - 15.0f * static_cast<float>(i);
    }
    square->Release();
    towers->Init();
    const CGVector2 top = towers->m_arrTowers[0].GetItems()[2]->m_vPos;
    towers->OnMouseLBtnDown(top.x, top.y, 1);
    return towers;
}

// A square picture with a particle-free rub taken off it.
CGLevelObject* Cleaning(CGERenderer* renderer) {
    auto* cleaning = static_cast<CGGameVectorCleaningLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameVectorCleaningLevelObject::kKind));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 20.0f);
    cleaning->m_pGeom.Assign(square);
    square->Release();
    cleaning->Init();
    cleaning->OnMouseLBtnDown(cleaning->m_vPos.x, cleaning->m_vPos.y, 1);
    return cleaning;
}

// A main source, a mirror, a Stonable ball, a stone entry and a ball of
// no entry, the rays running two frames.
CGLevelObject* RaysAndMirrors(CGERenderer* renderer) {
    auto* rays =
        static_cast<CGGameRaysLevelObject*>(CGLevelObject::CreateByClassID(CGGameRaysLevelObject::kKind));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 20.0f);
    const int32_t types[] = {CGRaysBallType::kMainSource, CGRaysBallType::kMirror, CGRaysBallType::kStonable,
                             CGRaysBallType::kStone};
    for (int32_t i = 0; i < 4; ++i) {
        rays->AddNewArrayElement(u"m_arrBallPalette");
        CGRaysBallType& type = *rays->m_arrBallPalette.GetItems()[i];
        type.m_nType = types[i];
        type.m_fR = 20.0f;
        type.m_pGeom[i].Assign(square);
    }
    square->Release();
    const CGVector2 at[] = {{-100, 0}, {0, 0}, {0, 100}, {100, 100}};
    const int32_t sources[] = {CGRaysBall::kAngle90, 0, CGRaysBall::kAngle90 | CGRaysBall::kAngle0, 0};
    const int32_t kinds[] = {0, 1, 2, 7};
    for (int32_t i = 0; i < 4; ++i) {
        rays->AddNewArrayElement(u"m_arrBalls");
        CGRaysBall& ball = *rays->m_arrBalls.GetItems()[i];
        ball.m_vPos = at[i];
        ball.m_nSources = sources[i];
        ball.m_nBallType = kinds[i];
    }
    rays->m_arrBalls.GetItems()[1]->m_fAngle = 0.7853982f;
    rays->m_fRaySpeed = 20.0f;
    rays->OnMouseLBtnDown(-100.0f, 0.0f, 1);
    rays->Update(1, 0.016f);
    rays->Update(2, 0.016f);
    return rays;
}

// Three flies with a trail and start-attack events, an appear effect for
// each, the first one attacking from the front.
CGLevelObject* Flies(CGERenderer* renderer) {
    auto* game = static_cast<CGGameFlyFightersLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameFlyFightersLevelObject::kKind));
    game->m_nInitFlyCount = 3;
    game->m_pFlyTemplate->m_pTrailPS.Adopt(new CGeneralParticleSystem(renderer));
    auto* skip = new CGCmdEvent();
    skip->m_nCmdID = 13;
    game->m_pFlyTemplate->m_pOnStartAttackEvents->Add(skip);
    game->m_pOnFlyKickEvents->Add(skip);
    skip->Release();
    auto* appear = new CGeneralParticleSystem(renderer);
    game->HoldAppearSystem(appear);
    appear->Release();
    game->Init();
    game->m_arrFlies.GetItems()[0]->m_blStateAttack = true;
    return game;
}

void WriteFreeObjectSeeds(Seeds& seeds) {
    TileGrids_RegisterKinds();
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, Pour(renderer));
    // A source chosen: the record and the state keep the roles.
    auto* chosen = static_cast<CGGamePourLevelObject*>(Pour(renderer));
    chosen->m_arrBottles.GetItems()[1]->m_nRole = CGGamePourLevelObject::kSource;
    AddGameSeeds(seeds, chosen);
    AddGameSeeds(seeds, Towers(renderer));
    AddGameSeeds(seeds, Cleaning(renderer));
    AddGameSeeds(seeds, RaysAndMirrors(renderer));
    AddGameSeeds(seeds, Flies(renderer));
    renderer->Release();
}

}  // namespace

FuzzTarget FreeObjectPuzzlesTarget() { return {"freeobjects", ReadFreeObjectPuzzles, WriteFreeObjectSeeds}; }

}  // namespace KV3::fuzz
