// The sample level's rolling-cubes game in the bonus scene.
#include "tools/samplelevel/SampleBonusCubes.h"

#include "foundation/StrFunctions.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "minigames/placement/CGEnvGeometry.h"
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
#include "tools/samplelevel/SampleScenePictures.h"

namespace kv3tools {
namespace {

using namespace KV3;

// Two triangles sharing the diagonal from a, top left, to c, bottom right, both wound the same
// way. The texture coordinates run from 0 to 1 across the quad.
void BonusCubesQuad(TVFG& mesh, float left, float top, float right, float bottom, uint32_t colour) {
    const CVertexCT1 a{left, top, 0, colour, 0, 0}, b{right, top, 0, colour, 1, 0};
    const CVertexCT1 c{right, bottom, 0, colour, 1, 1}, d{left, bottom, 0, colour, 0, 1};
    mesh.GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh.GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
}

// Face f about its own origin: a square in the face's colour with f + 1
// dark bars, so every face can be told apart.
CGExpSimpleGeometryR* Face(CGERenderer& renderer, int32_t face) {
    // The face number indexes this table, so it must lie from 0 to 5.
    static constexpr uint32_t kColours[6] = {0xFFB03A2Eu, 0xFF2E7DB0u, 0xFF3AA55Au,
                                             0xFFD9A520u, 0xFFEFEFEFu, 0xFF7A4AB0u};
    const float h = kSampleBonusFaceSize / 2.0f;
    auto* mesh = new TVFG();
    BonusCubesQuad(*mesh, -h, -h, h, h, kColours[face]);
    // With a seventh of the face as pitch, even six bars fit: on face 5 the first starts at about
    // -28.3 and the last ends at about 23.6, within the edges at -33 and 33.
    const float pitch = kSampleBonusFaceSize / 7.0f;
    for (int32_t bar = 0; bar <= face; ++bar) {
        const float left = -h + pitch * (0.5f + static_cast<float>(bar));
        BonusCubesQuad(*mesh, left, -h / 2.0f, left + pitch / 2.0f, h / 2.0f, 0xFF202020u);
    }
    return SampleScenes_ColouredGeometry(renderer, u"bonus_face", mesh);
}

// The frame found is returned with the count GetChildFrame gave it, and the caller must release
// it; frames that do not match are released here. The first match wins, and null means there is
// none.
CGLevelFrame* BonusOf(CGLevelFrame& hub) {
    for (int32_t i = 0; i < hub.GetChildFrameCount(); ++i) {
        CGLevelFrame* frame = hub.GetChildFrame(i);
        if (Str_Compare(frame->GetName(), u"Bonus") == 0) return frame;
        frame->Release();
    }
    return nullptr;
}

CGSimpleLetter* BonusCubesLetter(const char16_t* name) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    return letter;
}

void BonusCubesAddGame(CGERenderer& renderer, CGLevelFrame& bonus) {
    auto* game = new CGGameRollingCubesLevelObject();
    game->SetName(kSampleBonusCubes);
    // Half of three cells: 1.5 * 74 = 111, so the game is 222 wide and high about its position.
    // Faces of 66 leave 8 between neighbours.
    const float half = 1.5f * kSampleBonusCubesCell;
    game->m_vPos = {kSampleLeft + 683.0f, 530.0f, 2.0f};
    game->m_rcGame = {-half, -half, half, half, 0.0f};
    for (int32_t f = 0; f < 6; ++f) {
        CGEnvGeometry* entry = EnvGeometry_Make();
        // Adopt takes over the count of the new geometry, so no Release follows it. The entry
        // itself is released once the array holds it.
        entry->m_pGeometry.Adopt(Face(renderer, f));
        game->m_arrGeometry.Add(entry);
        entry->Release();
    }
    game->Reset();
    bonus.AddChild(game);
    game->Release();
}

}  // namespace

void SampleBonusCubes_Add(CGERenderer& renderer, CGLevelFrame& hub) {
    CGLevelFrame* bonus = BonusOf(hub);
    if (!bonus) return;
    CellGrids_RegisterKinds();
    BonusCubesAddGame(renderer, *bonus);
    auto* solved = new CGLogicVariable();
    solved->m_strName.Assign(kSampleBonusCubesSolved);
    bonus->AddVariable(solved);
    solved->Release();
    auto* production = new CGProduction();
    // SampleBonusPuzzles.cpp finds this rule by its name to attach the goal's texts, and passes
    // over the goal if the rule is not there. So keep the two names alike and call this function
    // before SampleBonusPuzzles_Add.
    production->m_strName.Assign(u"bonus_cubes_done");
    const int32_t flags = CGProduction::kEnable | CGProduction::kOneTime;
    production->SetFlags(flags, ~flags);
    // The left letter is the condition, the game itself, and the right one is what becomes true.
    production->AddLeftLetter(BonusCubesLetter(kSampleBonusCubes));
    production->AddRightLetter(BonusCubesLetter(kSampleBonusCubesSolved));
    bonus->AddProduction(production);
    // Gives back the count BonusOf returned the frame with.
    bonus->Release();
}

}  // namespace kv3tools
