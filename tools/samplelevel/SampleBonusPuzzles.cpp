// The sample level's rotation puzzles in the bonus scene.
#include "tools/samplelevel/SampleBonusPuzzles.h"

#include <cmath>

#include "foundation/StrFunctions.h"
#include "minigames/boards/BoardsKinds.h"
#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "objects/CGStaticLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGProduction.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleBonusCubes.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleScenePictures.h"

namespace kv3tools {
namespace {

using namespace KV3;

constexpr float kKeysX = 320.0f;
constexpr float kKeysY = 190.0f;
constexpr float kMazeX = 1090.0f;
constexpr float kMazeY = 440.0f;

// A geometry of the faces about its own origin, with a plain material.
CGExpSimpleGeometryR* BonusPuzzlesGeometry(CGERenderer& renderer, TVFG* mesh) {
    return SampleScenes_ColouredGeometry(renderer, u"bonus_puzzle", mesh);
}

// A regular polygon of `corners` corners `radius` from (x, y), the first at the top.
CGExpSimpleGeometryR* Polygon(CGERenderer& renderer, int32_t corners, float radius, uint32_t colour, float x = 0.0f,
                              float y = 0.0f, float turn = 0.0f) {
    auto* mesh = new TVFG();
    const CVertexCT1 centre{x, y, 0, colour, 0.5f, 0.5f};
    for (int32_t i = 0; i < corners; ++i) {
        const float a = turn + 6.2831855f * static_cast<float>(i) / static_cast<float>(corners);
        const float b = turn + 6.2831855f * static_cast<float>(i + 1) / static_cast<float>(corners);
        const CVertexCT1 p{x + radius * std::sin(a), y - radius * std::cos(a), 0, colour, 0, 0};
        const CVertexCT1 q{x + radius * std::sin(b), y - radius * std::cos(b), 0, colour, 1, 0};
        mesh->GetFaces().AppendValue(CTVFGFace_{{centre, p, q}});
    }
    return BonusPuzzlesGeometry(renderer, mesh);
}

// A key: an arrow, its head and shaft about the origin, so that which way it
// points shows at every turn (a plain triangle looks the same a third of a
// turn on). Upright it points up; lying it points right, a quarter turn on.
CGExpSimpleGeometryR* KeyArrow(CGERenderer& renderer, uint32_t colour, bool lying = false) {
    auto* mesh = new TVFG();
    const auto corner = [colour, lying](float x, float y) {
        return lying ? CVertexCT1{-y, x, 0, colour, 0.5f, 0.5f} : CVertexCT1{x, y, 0, colour, 0.5f, 0.5f};
    };
    mesh->GetFaces().AppendValue(CTVFGFace_{{corner(0, -20), corner(10, -6), corner(-10, -6)}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{corner(-2.5f, -6), corner(2.5f, -6), corner(2.5f, 20)}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{corner(-2.5f, -6), corner(2.5f, 20), corner(-2.5f, 20)}});
    return BonusPuzzlesGeometry(renderer, mesh);
}

CGSimpleLetter* BonusPuzzlesLetter(const char16_t* name) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    return letter;
}

// The variable and the rule that sets it once the puzzle completes.
void AddSolvedRule(CGLevelFrame& bonus, const char16_t* puzzle, const char16_t* variable) {
    auto* solved = new CGLogicVariable();
    solved->m_strName.Assign(variable);
    bonus.AddVariable(solved);
    solved->Release();
    auto* production = new CGProduction();
    production->m_strName.Assign(variable);
    const int32_t flags = CGProduction::kEnable | CGProduction::kOneTime;
    production->SetFlags(flags, ~flags);
    production->AddLeftLetter(BonusPuzzlesLetter(puzzle));
    production->AddRightLetter(BonusPuzzlesLetter(variable));
    bonus.AddProduction(production);
}

void AddBalls(CGERenderer& renderer, CGLevelFrame& bonus) {
    auto* balls = new CGGameRottaBallsLevelObject();
    balls->SetName(kSampleBonusBalls);
    balls->m_vPos = {kSampleLeft + kSampleBonusBallsX, kSampleBonusBallsY, 2.0f};
    balls->m_rcGame = {-120.0f, -110.0f, 120.0f, 110.0f, 0.0f};
    balls->m_fBallRadius = kSampleBonusBallRadius;
    balls->m_fBallsMargin = 4.0f;
    CGExpSimpleGeometryR* hole = Polygon(renderer, 6, kSampleBonusBallRadius + 3.0f, 0xFF303030u);
    balls->m_pHoleGeometry.Adopt(hole);
    for (int32_t c = 0; c < 3; ++c) {
        balls->AddNewArrayElement(u"m_arrBallPalette");
        CGExpSimpleGeometryR* ball = Polygon(renderer, 6, kSampleBonusBallRadius, kSampleBonusBallColours[c]);
        for (auto& look : balls->m_arrBallPalette.GetItems()[c]->m_Geometry) look.Assign(ball);
        ball->Release();
    }
    balls->SetCenterRowCount(5);
    // Solved in stripes of whole rows, as the goal says: blue over the two
    // top rows, red across the middle one, green over the two bottom rows
    // (7, 5 and 7 balls). The places run row by row.
    static constexpr int32_t kRowColours[5] = {kSampleBonusBlue, kSampleBonusBlue, kSampleBonusRed, kSampleBonusGreen,
                                               kSampleBonusGreen};
    const size_t columns = static_cast<size_t>(balls->GetCenterRowCount());
    for (size_t i = 0; i < balls->m_arrSlots.size(); ++i) balls->m_arrSlots[i].m_nCurrent = kRowColours[i / columns];
    balls->SaveSolved();
    // Counter-clockwise around (1, 2), then around (2, 2).
    for (int32_t i = 0; i < 5; ++i) balls->Rotate(1, 2);
    for (int32_t i = 0; i < 5; ++i) balls->Rotate(2, 2);
    balls->SaveInitial();
    balls->Init();
    bonus.AddChild(balls);
    balls->Release();
}

// The maze's board under its figures: the 5 x 5 cells of 40 outlined on the
// baize, the finish cell in gold.
void AddMazeBoard(CGERenderer& renderer, CGLevelFrame& bonus) {
    auto* mesh = new TVFG();
    const auto quad = [mesh](float left, float top, float right, float bottom, uint32_t colour) {
        const CVertexCT1 a{left, top, 0, colour, 0, 0}, b{right, top, 0, colour, 1, 0};
        const CVertexCT1 c{right, bottom, 0, colour, 1, 1}, d{left, bottom, 0, colour, 0, 1};
        mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
        mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    };
    quad(-100.0f, -100.0f, 100.0f, 100.0f, 0x50000000u);
    for (int32_t line = 0; line <= 5; ++line) {
        const float at = -100.0f + 40.0f * static_cast<float>(line);
        quad(at - 1.0f, -100.0f, at + 1.0f, 100.0f, 0x80E8D8A0u);
        quad(-100.0f, at - 1.0f, 100.0f, at + 1.0f, 0x80E8D8A0u);
    }
    // The finish, row 3 and column 2.
    quad(-18.0f, 22.0f, 18.0f, 58.0f, 0xFFD8A93Cu);
    auto* board = new CGStaticLevelObject();
    CGExpSimpleGeometryR* geometry = BonusPuzzlesGeometry(renderer, mesh);
    board->SetGeometry(geometry);
    geometry->Release();
    board->SetName(kSampleBonusMazeBoard);
    board->m_vPos = {kSampleLeft + kMazeX, kMazeY, 5.0f};
    board->m_nAvailableFlags |= EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    board->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    bonus.AddChild(board);
    board->Release();
}

// A 5 x 5 maze of cells 40 wide: starts (1, 1) and (1, 3), the finish (3, 2).
void AddMaze(CGERenderer& renderer, CGLevelFrame& bonus) {
    auto* maze = new CGGameTwoMazedLevelObject();
    maze->SetName(kSampleBonusMaze);
    maze->m_vPos = {kSampleLeft + kMazeX, kMazeY, 2.0f};
    maze->m_rcGame = {-100.0f, -100.0f, 100.0f, 100.0f, 0.0f};
    maze->m_vTileSize = {20.0f, 20.0f};
    maze->m_fSpeed = 4.0f;
    // The sample game's synthesised sounds.
    maze->m_strSndMoveFilename.Assign(u"button_click.wav");
    maze->SetRows(5);
    maze->SetColumns(5);
    maze->CellAt(1, 1)->type = CGGameTwoMazedLevelObject::kStart1;
    maze->CellAt(1, 3)->type = CGGameTwoMazedLevelObject::kStart2;
    maze->CellAt(3, 2)->type = CGGameTwoMazedLevelObject::kFinish;
    static constexpr uint32_t kLooks[6] = {0xFFD35400u, 0xFFE67E22u, 0xFFF39C12u,
                                           0xFF8E44ADu, 0xFF9B59B6u, 0xFFBB8FCEu};
    for (int32_t i = 0; i < 6; ++i) maze->m_pGeomHero[i].Adopt(Polygon(renderer, 4, 14.0f, kLooks[i]));
    // Arrows: small triangles 30 away on each side of the selected figure,
    // each pointing the way it moves (left, right, up, down).
    static constexpr float kArrowAt[4][3] = {
        {-30.0f, 0.0f, -1.5707964f}, {30.0f, 0.0f, 1.5707964f}, {0.0f, -30.0f, 0.0f}, {0.0f, 30.0f, 3.1415927f}};
    for (int32_t a = 0; a < 4; ++a) {
        CGExpSimpleGeometryR* arrow =
            Polygon(renderer, 3, 8.0f, 0xFFECF0F1u, kArrowAt[a][0], kArrowAt[a][1], kArrowAt[a][2]);
        maze->m_pBtn[a]->SetStateGeometry(CGButton::kNormal, arrow);
        maze->m_pBtn[a]->SetStateGeometry(CGButton::kOver, arrow);
        arrow->Release();
    }
    maze->Init();
    bonus.AddChild(maze);
    maze->Release();
}

// Two holes (hole 0 turns hole 1 along) and their two keys.
void AddKeys(CGERenderer& renderer, CGLevelFrame& bonus) {
    auto* keys = new CGGameRotateKeysLevelObject();
    keys->SetName(kSampleBonusKeys);
    // The holes above their keys; the game rectangle is centred on the
    // position, which both the drawing and the mouse are about then.
    keys->m_vPos = {kSampleLeft + kKeysX, kKeysY, 2.0f};
    keys->m_rcGame = {-100.0f, -80.0f, 100.0f, 80.0f, 0.0f};
    keys->m_nShuffleCount = 3;
    keys->m_strSndTakeKey.Assign(u"button_click.wav");
    keys->m_strSndReturnKey.Assign(u"ho_wrong.wav");
    keys->m_strSndEnterKey.Assign(u"button_click.wav");
    keys->m_strSndRotateKey.Assign(u"penalty_end.wav");
    CGExpSimpleGeometryR* hole = Polygon(renderer, 8, 26.0f, 0xFF5D6D7Eu);
    CGExpSimpleGeometryR* over = Polygon(renderer, 8, 28.0f, 0x60FFFFFFu);
    // A key in its lock turns with it and points up when the lock stands
    // upright; a key not yet in its lock lies on its side, so the board
    // does not start looking solved.
    CGExpSimpleGeometryR* key = KeyArrow(renderer, 0xFFF1C40Fu);
    CGExpSimpleGeometryR* loose = KeyArrow(renderer, 0xFFF1C40Fu, true);
    for (int32_t i = 0; i < 2; ++i) {
        keys->AddNewArrayElement(u"m_arrHoles");
        keys->AddNewArrayElement(u"m_arrKeys");
        CGGameRotateKeysLevelObject::CKeyHole* h = keys->m_arrHoles.GetItems()[i];
        h->m_vPos = {-50.0f + 100.0f * static_cast<float>(i), -40.0f};
        h->m_nKeyIndex = i;
        h->m_Geometry[0].Assign(hole);
        h->m_Geometry[1].Assign(over);
        h->m_Geometry[2].Assign(key);
        CGGameRotateKeysLevelObject::CKeys* k = keys->m_arrKeys.GetItems()[i];
        k->m_vPos = {-50.0f + 100.0f * static_cast<float>(i), 40.0f};
        for (auto& look : k->m_Geometry) look.Assign(loose);
    }
    hole->Release();
    over->Release();
    key->Release();
    loose->Release();
    CGGameRotateKeysLevelObject::CKeyHole* first = keys->m_arrHoles.GetItems()[0];
    first->AddNewArrayElement(u"m_arrDependentHoles");
    first->m_arrDependentHoles.GetItems()[0]->m_nDependentHole = 1;
    bonus.AddChild(keys);
    keys->Release();
}

// Each puzzle's goal written on the baize above or beside it; its solved
// rule swaps the goal for a note that it is solved and keeps the game shown.
void AddGoals(CGLevelFrame& bonus) {
    const struct {
        const char16_t* game;
        const char16_t* rule;
        const char16_t* goal;
        const char16_t* solved;
        float x, y, width;
    } goals[] = {
        {kSampleBonusGame, u"bonus_pipe_done", u"bonus_pipe_goal", u"bonus_pipe_note", 683.0f, 268.0f, 420.0f},
        {kSampleBonusCubes, u"bonus_cubes_done", u"bonus_cubes_goal", u"bonus_cubes_note", 892.0f, 530.0f, 170.0f},
        {kSampleBonusBalls, kSampleBonusBallsSolved, u"bonus_balls_goal", u"bonus_balls_note", kSampleBonusBallsX,
         350.0f, 240.0f},
        {kSampleBonusMaze, kSampleBonusMazeSolved, u"bonus_maze_goal", u"bonus_maze_note", kMazeX, 285.0f, 220.0f},
        {kSampleBonusKeys, kSampleBonusKeysSolved, u"bonus_keys_goal", u"bonus_keys_note", kKeysX, 90.0f, 240.0f},
    };
    for (const auto& entry : goals) {
        CGProduction* rule = bonus.FindProduction(entry.rule);
        if (!rule) continue;
        const CGVector3 at{kSampleLeft + entry.x, entry.y, 1.0f};
        SampleScenes_AddText(bonus, entry.goal, u"Font_Candara_19i", at, entry.width, 0xFFF0E8D8u);
        SampleScenes_AddText(bonus, entry.solved, u"Font_Candara_19i", at, entry.width, 0xFFFFD860u, false);
        // The game stays shown, solved.
        rule->AddRightLetter(BonusPuzzlesLetter(entry.game));
        rule->AddRightLetter(BonusPuzzlesLetter(entry.solved));
        CGSimpleLetter* goal = BonusPuzzlesLetter(entry.goal);
        goal->m_blNot = true;
        rule->AddRightLetter(goal);
    }
}

CGLevelFrame* BonusPuzzlesBonusOf(CGLevelFrame& hub) {
    for (int32_t i = 0; i < hub.GetChildFrameCount(); ++i) {
        CGLevelFrame* frame = hub.GetChildFrame(i);
        if (Str_Compare(frame->GetName(), u"Bonus") == 0) return frame;
        frame->Release();
    }
    return nullptr;
}

}  // namespace

void SampleBonusPuzzles_Add(CGERenderer& renderer, CGLevelFrame& hub) {
    CGLevelFrame* bonus = BonusPuzzlesBonusOf(hub);
    if (!bonus) return;
    TileGrids_RegisterKinds();
    FreeForm_RegisterKinds();
    AddBalls(renderer, *bonus);
    // The frame draws its objects in order: the board first, under the
    // figures, which stand on its gold finish once the maze is solved.
    AddMazeBoard(renderer, *bonus);
    AddMaze(renderer, *bonus);
    AddKeys(renderer, *bonus);
    AddSolvedRule(*bonus, kSampleBonusBalls, kSampleBonusBallsSolved);
    AddSolvedRule(*bonus, kSampleBonusMaze, kSampleBonusMazeSolved);
    AddSolvedRule(*bonus, kSampleBonusKeys, kSampleBonusKeysSolved);
    AddGoals(*bonus);
    bonus->Release();
}

}  // namespace kv3tools
