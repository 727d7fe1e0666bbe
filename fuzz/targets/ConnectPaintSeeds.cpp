// Seeds of the connect and paint puzzles: the electric joints on a square
// of alternating elements with events, lightning and a half-played path;
// the point paint with its four effects (births from alpha-mask regions),
// its file and sound names, unsolved, inside a stroke and solved.
#include "fuzz/targets/ConnectPaintSeeds.h"

#include "fuzz/targets/MiniGameInputs.h"
#include "effects/particles/CGPSBornRegion.h"
#include "effects/particles/CParticleSystem.h"
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "minigames/freeform/CGGamePointPaintLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "scene/CGLogicEvent.h"

namespace KV3::fuzz {
namespace {

// Builds seeds for two puzzles and tells their factory ids from others. AddConnectPaintSeeds makes
// two joint puzzles that differ only in edge density, then three point paints: fresh, pressed and
// skipped to the end. The caller's renderer is used for the geometry and the particle systems and
// is not released here. A puzzle added to kConnectPaintKinds is recognised by IsConnectPaintKind
// but still needs its own seed.
constexpr int32_t kConnectPaintKinds[] = {CGGameElectricJointLevelObject::kKind, CGGamePointPaintLevelObject::kKind};

CGLevelObject* JointsSeed(CGERenderer* renderer, int32_t density) {
    using Joints = CGGameElectricJointLevelObject;
    auto* joints = static_cast<Joints*>(CGLevelObject::CreateByClassID(Joints::kKind));
    joints->m_vPos = {60.0f, 30.0f, 0.5f};
    joints->m_blUseSeparation = true;
    joints->m_nEdgePointsPer100px = density;
    CGExpSimpleGeometryR* look = NewSquareGeometry(renderer, 10.0f);
    // Every static type gets the normal look, but only type 1 gets one for the mouse-over state.
    for (auto& type : joints->m_pStatic) type->SetGeometry(Joints::kNormal, look);
    joints->m_pStatic[1]->SetGeometry(Joints::kOver, look);
    look->Release();
    const float corners[4][2] = {{-60.0f, -30.0f}, {60.0f, -30.0f}, {60.0f, 30.0f}, {-60.0f, 30.0f}};
    for (int32_t i = 0; i < 4; ++i) {
        joints->AddNewArrayElement(u"m_arrElements");
        auto* element = joints->m_arrElements.GetItems()[i];
        // Types run 0, 1, 0, 1 around the square, so neighbouring corners always differ.
        element->m_nStaticType = i % 2;
        element->m_v2Pos = {corners[i][0], corners[i][1]};
    }
    auto* counter = new CGCounterEvent();
    counter->m_nValue = 1;
    joints->m_pOnWrongClick->Add(counter);
    counter->Release();
    joints->Reset();
    // The clicks come after Reset so that the seed keeps their path. They fall on corners 0 and 1
    // shifted by m_vPos: 60 - 60 = 0 and 30 - 30 = 0, then 60 + 60 = 120 and again 0.
    joints->OnMouseLBtnDown(0.0f, 0.0f, 1);
    joints->OnMouseLBtnDown(120.0f, 0.0f, 1);
    return joints;
}

CParticleSystem* NewMaskSystem(CGERenderer* renderer) {
    CParticleSystem* system = CParticleSystem::CreateByKind(CParticleSystem::kKindGeneral, renderer);
    // If no system could be created, the region is skipped and null is returned to the caller.
    if (system) system->CreatePropertyObject(u"m_pBornRegion", CGPSBornRegion::kKindAlphaMask);
    return system;
}

CGLevelObject* PointPaintSeed(CGERenderer* renderer, bool solved) {
    using Paint = CGGamePointPaintLevelObject;
    auto* paint = static_cast<Paint*>(CGLevelObject::CreateByClassID(Paint::kKind));
    paint->m_vPos = {20.0f, 10.0f, 0.5f};
    paint->m_rcGame = {0.0f, 0.0f, 64.0f, 64.0f, 0.0f};
    paint->m_blDrawMask = true;
    paint->m_strMaskFilename.Assign(u"shape.png");
    paint->m_strPenFilename.Assign(u"pen.png");
    paint->m_strSndFilename.Assign(u"paint.wav");
    paint->m_strOnFailSnd.Assign(u"fail.wav");
    for (CGCountedRef<CParticleSystem>* system :
         {&paint->m_pOnCursorPS, &paint->m_pPSPaint, &paint->m_pPSPattern, &paint->m_pOnFailPS}) {
        // Adopt takes over the new reference, so there is no Release here, and each of the four
        // slots gets a system of its own.
        system->Adopt(NewMaskSystem(renderer));
    }
    paint->Reset();
    if (solved) paint->Skip();
    return paint;
}

}  // namespace

bool IsConnectPaintKind(int32_t kind) {
    for (int32_t known : kConnectPaintKinds) {
        if (kind == known) return true;
    }
    return false;
}

void AddConnectPaintSeeds(Seeds& seeds, CGERenderer* renderer) {
    AddGameSeeds(seeds, JointsSeed(renderer, 5));
    // The same puzzle with an extreme point density, against 5 in the seed before.
    AddGameSeeds(seeds, JointsSeed(renderer, 1000000));
    AddGameSeeds(seeds, PointPaintSeed(renderer, false));
    CGLevelObject* painting = PointPaintSeed(renderer, false);
    // The press has no matching release, which leaves the stroke open. It lands 10 right and 10
    // down of m_vPos (20, 10), well inside the 64 x 64 area.
    painting->OnMouseLBtnDown(30.0f, 20.0f, 1);
    AddGameSeeds(seeds, painting);
    AddGameSeeds(seeds, PointPaintSeed(renderer, true));
}

}  // namespace KV3::fuzz
