// The rotation puzzles (two-figure maze, rotate keys, polygon levers,
// polygon twister) read through the factory from a level record, a saved
// state or a saved state with both streams, then saved again and played a
// little (moves, presses, releases, updates, edit clicks, a new game, the
// skip and a drawing).
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/boards/BoardsKinds.h"
#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

// Feeds raw bytes to four puzzle kinds, and builds real puzzles in code as the seeds for that
// reading. For reading, a kind filter and a fixed play script go to the shared reader. For seeds,
// each builder fills a new puzzle's level fields, runs Init and returns it for AddGameSeeds; the
// builders of games under way start from the fresh ones and push them into the middle of a motion.
// Both ways register the board and free-form kinds first, because puzzles are made by class id.
bool HoldsRotationPuzzle(CGFile* file) {
    int32_t kind = 0;
    if (!PeekGameKind(file, kind)) return false;
    return kind == CGGameTwoMazedLevelObject::kKind || kind == CGGameRotateKeysLevelObject::kKind ||
           kind == CGGamePolygonLeversLevelObject::kKind || kind == CGGamePolygonTwisterLevelObject::kKind;
}

void RotationPuzzlePlay(CGPuzzleGameLevelObject& puzzle, CGERenderer* renderer) {
    // The points lie on one slanted line through the origin, from (-150, -75) to (150, 75), so
    // clicks fall on both sides of the centre. At -50, for example, the press and release are both
    // at (-50, -25), with a quarter second between them and half a second after.
    for (float at : {-150.0f, -50.0f, 0.0f, 50.0f, 150.0f}) {
        puzzle.OnMouseMove(at, at / 2.0f, 0);
        puzzle.OnMouseLBtnDown(at, at / 2.0f, 1);
        puzzle.Update(1, 0.25f);
        puzzle.OnMouseLBtnUp(at, at / 2.0f, 0);
        puzzle.Update(2, 0.5f);
    }
    puzzle.OnMouseLeave(0.0f, 0.0f, 0);
    // One long step gives a motion begun by the clicks time to run out, unless its loaded duration
    // is longer than that.
    puzzle.Update(3, 10.0f);
    puzzle.Render(renderer);
    // Edit mode covers one press, one update and one drawing. It is off again before Reset, so the
    // new game and the skip run in play mode.
    puzzle.m_blEditMode = true;
    puzzle.OnMouseLBtnDown(0.0f, 0.0f, 0);
    puzzle.Update(4, 0.1f);
    puzzle.Render(renderer);
    puzzle.m_blEditMode = false;
    puzzle.Reset();
    puzzle.Skip();
    puzzle.Update(5, 10.0f);
    puzzle.Render(renderer);
}

bool ReadRotationPuzzles(const uint8_t* data, size_t size) {
    Boards_RegisterKinds();
    FreeForm_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsRotationPuzzle, &RotationPuzzlePlay);
}

// The cast is unchecked, so the class registered under T::kKind must be T or derive from it.
// Callers use the result without a null test, so registration has to come first.
template <class T>
T* Make() {
    return static_cast<T*>(CGLevelObject::CreateByClassID(T::kKind));
}

// A 5 x 5 maze with starts, a finish, a figure look and arrows.
CGLevelObject* Maze(CGExpSimpleGeometryR* square) {
    auto* maze = Make<CGGameTwoMazedLevelObject>();
    maze->SetRows(5);
    maze->SetColumns(5);
    // The size is set before any cell is addressed. Both starts are equally far from the finish:
    // two cells along the first index and one along the second.
    maze->CellAt(1, 1)->type = CGGameTwoMazedLevelObject::kStart1;
    maze->CellAt(1, 3)->type = CGGameTwoMazedLevelObject::kStart2;
    maze->CellAt(3, 2)->type = CGGameTwoMazedLevelObject::kFinish;
    maze->m_pGeomHero[0].Assign(square);
    for (auto& button : maze->m_pBtn) button->SetStateGeometry(CGButton::kNormal, square);
    maze->Init();
    return maze;
}

// Two holes (hole 0 turns hole 1 along) and their keys.
CGLevelObject* Keys(CGExpSimpleGeometryR* square) {
    auto* keys = Make<CGGameRotateKeysLevelObject>();
    for (int32_t i = 0; i < 2; ++i) {
        // Elements are added by the name of the array field and then fetched by index, which
        // matches because a new puzzle's arrays start empty. For i = 1 the hole is at (100, 0) and
        // its key at (100, 100).
        keys->AddNewArrayElement(u"m_arrHoles");
        keys->AddNewArrayElement(u"m_arrKeys");
        auto* hole = keys->m_arrHoles.GetItems()[i];
        hole->m_vPos = {100.0f * static_cast<float>(i), 0.0f};
        hole->m_nKeyIndex = i;
        hole->m_Geometry[0].Assign(square);
        keys->m_arrKeys.GetItems()[i]->m_vPos = {100.0f * static_cast<float>(i), 100.0f};
        keys->m_arrKeys.GetItems()[i]->m_Geometry[0].Assign(square);
    }
    auto* hole = keys->m_arrHoles.GetItems()[0];
    hole->AddNewArrayElement(u"m_arrDependentHoles");
    hole->m_arrDependentHoles.GetItems()[0]->m_nDependentHole = 1;
    keys->m_nShuffleCount = 3;
    keys->Init();
    return keys;
}

// No element is added here: element 0, and element 1 in LeversMoving, are used as they stand once
// the side count is set.
CGLevelObject* Levers(CGExpSimpleGeometryR* square) {
    auto* levers = Make<CGGamePolygonLeversLevelObject>();
    levers->SetSideCount(4);
    levers->m_pGeom[0].Assign(square);
    levers->m_arrElements.GetItems()[0]->m_nInitState = 3;
    levers->m_arrElements.GetItems()[0]->m_arrDependents = {2, 7};
    levers->Init();
    return levers;
}

CGLevelObject* Twister(CGExpSimpleGeometryR* square) {
    auto* twister = Make<CGGamePolygonTwisterLevelObject>();
    twister->m_pGeomButtonNormal.Assign(square);
    twister->m_arrStaticTypes.emplace_back();
    twister->m_arrStaticTypes.back().Assign(square);
    twister->Init();
    // SaveInitState needs the board that the first Init sets up; the second Init then runs with
    // that saved state in place.
    twister->SaveInitState();
    twister->Init();
    return twister;
}

// The keys with the first one placed, and the keys all placed with a turn
// half done: games under way.
CGLevelObject* KeysUnderWay(CGExpSimpleGeometryR* square, bool turning) {
    using RotateKeys = CGGameRotateKeysLevelObject;
    auto* keys = static_cast<RotateKeys*>(Keys(square));
    if (!turning) {
        keys->PlaceKey(*keys->m_arrHoles.GetItems()[0]);
        return keys;
    }
    // The phase is moved by hand: kRotating while the keys are seated and hole 0 is turned one
    // step, then kTurning. Half of the rotate time is midway whichever way the timer counts.
    keys->m_nPhase = RotateKeys::kRotating;
    keys->SeatKeys();
    keys->TurnHole(0, RotateKeys::kTurnStep);
    keys->m_nPhase = RotateKeys::kTurning;
    keys->m_fTurnTimer = keys->m_fRotateTime / 2.0f;
    return keys;
}

// The levers with the second one moving out.
CGLevelObject* LeversMoving(CGExpSimpleGeometryR* square) {
    auto* levers = static_cast<CGGamePolygonLeversLevelObject*>(Levers(square));
    // Toggle acts on the one element, so the puzzle's own state is set separately. No update
    // follows, which leaves the move at its very start.
    levers->m_arrElements.GetItems()[1]->Toggle(levers->m_fMovingTime);
    levers->SetGameState(CGGamePolygonLeversLevelObject::kMoving);
    return levers;
}

// The twister with the first group's button pressed: a turn under way.
CGLevelObject* TwisterTurning(CGExpSimpleGeometryR* square) {
    auto* twister = static_cast<CGGamePolygonTwisterLevelObject*>(Twister(square));
    // Unlike the other games under way, this one goes through the puzzle's own mouse handler, so
    // the groups must already exist. With a moving time of 0.5 s, the update would advance it by
    // 0.25 s.
    const CGVector2 centre = twister->m_arrGroups.GetItems()[0]->m_vCentre;
    twister->OnMouseLBtnDown(centre.x, centre.y, 1);
    twister->Update(1, twister->m_fMovingTime / 2.0f);
    return twister;
}

void WriteRotationPuzzleSeeds(Seeds& seeds) {
    Boards_RegisterKinds();
    FreeForm_RegisterKinds();
    auto* renderer = new CGERenderer();
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    AddGameSeeds(seeds, Maze(square));
    AddGameSeeds(seeds, Keys(square));
    AddGameSeeds(seeds, KeysUnderWay(square, false));
    AddGameSeeds(seeds, KeysUnderWay(square, true));
    AddGameSeeds(seeds, Levers(square));
    AddGameSeeds(seeds, LeversMoving(square));
    AddGameSeeds(seeds, Twister(square));
    AddGameSeeds(seeds, TwisterTurning(square));
    // The square is shared by all the seed puzzles, so it is released after the last builder has
    // used it, and before the renderer it was made with.
    square->Release();
    renderer->Release();
}

}  // namespace

FuzzTarget RotationPuzzlesTarget() { return {"rotation_puzzles", ReadRotationPuzzles, WriteRotationPuzzleSeeds}; }

}  // namespace KV3::fuzz
