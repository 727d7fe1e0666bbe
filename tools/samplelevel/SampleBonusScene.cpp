// The sample level's bonus scene: a zoom of the hub holding a pipe game.
#include "tools/samplelevel/SampleBonusScene.h"

#include "minigames/placement/CGGamePipeLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "objects/CGActiveRectLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"
#include "tools/samplelevel/SampleScenePictures.h"

namespace kv3tools {
namespace {

using namespace KV3;

// BonusSceneAddArea adds this one set to an area's available flags and makes it the area's whole
// current flags, so a change here affects the chest and the close area alike.
constexpr uint32_t kBonusSceneClickable = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_UILogicClick;
// The seed the pieces are turned with, so the file comes out the same on
// every build.
constexpr uint32_t kBonusSeed = 1;
// Sizes the colour table, the loop and the game's rectangle in AddGame. A larger count needs
// further colours there, since missing entries would be zero, which is fully transparent.
constexpr int32_t kPieces = 4;
constexpr float kGap = 8.0f;

// Splits the rectangle into two triangles along the diagonal a to c. Faces are appended, so calls
// on one mesh build it up in order.
void Quad(TVFG& mesh, float left, float top, float right, float bottom, uint32_t colour) {
    const CVertexCT1 a{left, top, 0, colour, 0, 0}, b{right, top, 0, colour, 1, 0};
    const CVertexCT1 c{right, bottom, 0, colour, 1, 1}, d{left, bottom, 0, colour, 0, 1};
    mesh.GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh.GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
}

// One piece about its own origin, placed at (x, y) of the game: a tile and
// a bar from the centre to its right edge, whose direction shows the turn.
CGExpSimpleGeometryR* Piece(CGERenderer& renderer, float x, float y, uint32_t colour) {
    const float h = kSampleBonusPieceSize / 2.0f;
    auto* mesh = new TVFG();
    Quad(*mesh, -h, -h, h, h, colour);
    // With a piece size of 96, h is 48: the bar runs from -12 to 48 across and from -12 to 12
    // down. It starts left of the centre, so the centre itself is covered.
    Quad(*mesh, -h / 4.0f, -h / 4.0f, h, h / 4.0f, 0xFF303030u);
    CGExpSimpleGeometryR* geometry = SampleScenes_ColouredGeometry(renderer, u"bonus_piece", mesh);
    geometry->m_mtrxWorld.SetTranslation(x, y, 0.0f);
    return geometry;
}

void AddGame(CGERenderer& renderer, CGLevelFrame& bonus) {
    static constexpr uint32_t kColours[kPieces] = {0xFFB03A2Eu, 0xFF2E7DB0u, 0xFF3AA55Au, 0xFFD9A520u};
    auto* game = new CGGamePipeLevelObject();
    game->SetName(kSampleBonusGame);
    const float step = kSampleBonusPieceSize + kGap;
    // The step is 104, so four pieces take 416 and start at 683 - 208 = 475, centred on half the
    // picture's width of 1366. The factor 2 is half of kPieces written out and has to change with
    // it.
    game->m_vPos = {kSampleLeft + 683.0f - 2.0f * step, 300.0f, 2.0f};
    game->m_rcGame = {0.0f, 0.0f, kPieces * step, step, 0.0f};
    for (int32_t i = 0; i < kPieces; ++i) {
        CGGamePipeLevelObject::CPipePiece piece;
        // The centres fall at 52, 156, 260 and 364, which leaves half a gap at each end of the
        // row. Adopt takes over the new geometry's count, so it is not released here.
        piece.m_pGeometry.Adopt(Piece(renderer, step * (static_cast<float>(i) + 0.5f), step / 2.0f, kColours[i]));
        game->m_arrPieces.push_back(piece);
    }
    // The rules see the game through its completion bits.
    game->m_nAvailableFlags |= kLevObjCompletionFlags;
    // Seeding has to come directly before Reset, which turns the pieces with the engine's
    // generator, and Reset has to follow the loop that adds them. The generator is shared, so
    // later draws continue from this seed too.
    plat::Random::Seed(kBonusSeed);
    game->Reset();
    bonus.AddChild(game);
    game->Release();
}

// The letter is handed on with the count it was made with: BonusSceneAddRule passes it to the
// production and releases nothing, unlike the events and child objects here.
CGSimpleLetter* BonusSceneLetter(const char16_t* name) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    return letter;
}

CGProduction* BonusSceneAddRule(CGLevelFrame& frame, const char16_t* name, const char16_t* left, const char16_t* right,
                      int32_t flags) {
    auto* production = new CGProduction();
    production->m_strName.Assign(name);
    production->SetFlags(flags, ~flags);
    production->AddLeftLetter(BonusSceneLetter(left));
    // A null right name gives a rule that makes no letter true.
    if (right) production->AddRightLetter(BonusSceneLetter(right));
    frame.AddProduction(production);
    return production;
}

// The production is given the event before the local count is released. The frame path may be
// empty when the address alone picks the target, as for closing the active frame.
void AddEvent(CGProduction& rule, int32_t command, const char16_t* frame, int32_t address, int32_t handler) {
    auto* event = new CGCmdEvent();
    event->m_nCmdID = command;
    event->SetAddress(address, handler, u"");
    event->m_strFrameID.Assign(frame);
    rule.AddEvent(event);
    event->Release();
}

void BonusSceneAddArea(CGLevelFrame& frame, const char16_t* name, const CGRect& rect) {
    auto* area = new CGActiveRectLevelObject();
    area->SetName(name);
    area->m_rcActiveRect = rect;
    area->m_nAvailableFlags |= kBonusSceneClickable;
    area->m_nFlags = kBonusSceneClickable;
    frame.AddChild(area);
    area->Release();
}

void FillBonus(CGERenderer& renderer, CGLevelFrame& bonus) {
    // This is kSampleBonusFrame without its last part, written out by hand, so moving the scene
    // under another frame means changing both.
    bonus.m_strOnCloseSetActiveFramePath.Assign(u"Root\\Manor\\");
    SampleScenes_AddPicture(renderer, bonus, u"bonus_table", kSampleBonusPicture, {kSampleLeft, 0, 10}, 1366, 768,
                            EGLevObjFlags_Visible | EGLevObjFlags_Enable);
    BonusSceneAddArea(bonus, u"bonus_close", {kSampleLeft + 1000, 84, kSampleLeft + 1083, 160, 0});
    CGProduction* close =
        BonusSceneAddRule(bonus, u"close_bonus", u"bonus_close", u"bonus_close", CGProduction::kEnable);
    AddEvent(*close, EGCEC_CloseFrame, u"", EGFrameAddr_Active, EGEventHandler_Frame);
    AddGame(renderer, bonus);
    // The variable goes into the same frame as the rule below, whose right letter refers to it by
    // name.
    auto* solved = new CGLogicVariable();
    solved->m_strName.Assign(kSampleBonusSolved);
    bonus.AddVariable(solved);
    solved->Release();
    // One-time, unlike the opening and closing rules, because the solved mark has to be set only
    // once.
    BonusSceneAddRule(bonus, u"bonus_pipe_done", kSampleBonusGame, kSampleBonusSolved,
            CGProduction::kEnable | CGProduction::kOneTime);
}

}  // namespace

// Builds the way in first, as an area and rule in the hub, and then the zoom frame, which
// FillBonus fills after it has joined the hub.
void SampleBonusScene_Add(CGERenderer& renderer, CGLevelFrame& hub) {
    Placement_RegisterKinds();
    BonusSceneAddArea(hub, kSampleBonusChest, {kSampleLeft + 1100, 560, kSampleLeft + 1220, 660, 2});
    SampleScenes_SetMouseCursor(hub, kSampleBonusChest, u"action");
    // The opening and closing areas are named on their rules' right sides
    // as well, so firing gives them back and the scene opens every time.
    CGProduction* open =
        BonusSceneAddRule(hub, u"go_to_bonus", kSampleBonusChest, kSampleBonusChest, CGProduction::kEnable);
    AddEvent(*open, EGCEC_SetActiveFrame, kSampleBonusFrame, EGFrameAddr_System, EGEventHandler_System);
    auto* bonus = new CGLevelFrame();
    // Has to match the last part of kSampleBonusFrame, the path by which the opening event finds
    // this frame.
    bonus->SetName(u"Bonus");
    bonus->m_nFrameType = EGFrameType_MiniZoom;
    bonus->m_nFlags |= EGFrameFlags_AlphaFadeIn | EGFrameFlags_AlphaFadeOut;
    hub.AddChildFrame(bonus);
    FillBonus(renderer, *bonus);
    bonus->Release();
}

}  // namespace kv3tools
