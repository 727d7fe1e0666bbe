// The pick-and-drop, draw, connect and paint puzzles and the
// cursor-following eye, read through the factory from a level record, a
// saved state or a saved state with both streams, then saved again and
// moved over (the start command, mouse moves, clicks, the mouse leaving, updates, drawings and
// the skip and reset commands).
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/ConnectPaintSeeds.h"
#include "fuzz/targets/GlowWormSeeds.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
// The constellation.
#include "fuzz/targets/ConstellationSeeds.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/freeform/CGGameCashMachineLevelObject.h"
#include "minigames/freeform/CGGameSpectratorLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"

namespace KV3::fuzz {
namespace {

constexpr int32_t kDrawPuzzleKinds[] = {10034, 10035, 10030, 10027};

bool HoldsDrawPuzzle(CGFile* file) {
    int32_t kind = 0;
    if (!PeekGameKind(file, kind)) return false;
    for (int32_t known : kDrawPuzzleKinds) {
        if (kind == known) return true;
    }
    return IsConnectPaintKind(kind);
}

void Play(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    // The glow worm plays only after "start".
    auto* start = new CGCmdStringEvent();
    start->m_strCmdID.Assign(u"start");
    game.ExecuteEvent(start);
    start->Release();
    for (float at : {-1000.0f, -60.0f, 0.0f, 60.0f, 683.0f, 1000.0f}) {
        game.OnMouseMove(at, at / 2.0f, 0);
        game.OnMouseLBtnDown(at, at / 2.0f, 1);
        game.OnMouseMove(at + 20.0f, at / 2.0f, 1);
        game.OnMouseLBtnUp(at + 20.0f, at / 2.0f, 0);
        game.Update(1, 0.25f);
    }
    game.OnMouseLeave(0.0f, 0.0f, 0);
    game.Render(renderer);
    for (const char16_t* text : {u"reset", u"skip_btn"}) {
        auto* command = new CGCmdStringEvent();
        command->m_strCmdID.Assign(text);
        game.ExecuteEvent(command);
        command->Release();
    }
    game.Reset();
    game.Skip();
    game.Render(renderer);
}

bool ReadDrawPuzzles(const uint8_t* data, size_t size) {
    FreeForm_RegisterKinds();
    return ReadSaveAndPlayOnRenderer(data, size, HoldsDrawPuzzle, &Play);
}

// The eye over a moved rectangle with a pupil and a centre offset.
CGLevelObject* EyeSeed(CGERenderer* renderer) {
    auto* eye = static_cast<CGGameSpectratorLevelObject*>(CGLevelObject::CreateByClassID(10034));
    eye->m_vPos = {100.0f, 50.0f, 0.5f};
    eye->m_rcGame = {0.0f, 0.0f, 200.0f, 100.0f, 0.0f};
    eye->m_v2EyeCenterPos = {10.0f, -5.0f};
    eye->m_fEyeRadius = 20.0f;
    CGExpSimpleGeometryR* pupil = NewSquareGeometry(renderer, 4.0f);
    eye->SetEyeGeometry(pupil);
    pupil->Release();
    return eye;
}

// The cash machine: two random palette entries (one a coin), two
// receivers (one labelled) in "By Three" mode, dealt, with one piece
// dropped so the receivers hold rows.
CGLevelObject* CashMachineSeed(CGERenderer* renderer) {
    auto* cash = static_cast<CGGameCashMachineLevelObject*>(CGLevelObject::CreateByClassID(10027));
    cash->m_rcGame = {0.0f, 0.0f, 800.0f, 600.0f, 0.0f};
    cash->m_nElementsCount = 6;
    cash->m_nSortingMode = CGGameCashMachineLevelObject::kSortByThree;
    CGExpSimpleGeometryR* look = NewSquareGeometry(renderer, 4.0f);
    for (int32_t e = 0; e < 2; ++e) {
        CGGameCashMachineElement* entry = CGGameCashMachineElement::Make();
        entry->m_vPos = {60.0f + 60.0f * static_cast<float>(e), 40.0f, 0.0f};
        entry->m_nValue = e + 1;
        entry->m_blIsCoin = static_cast<uint8_t>(e);
        entry->m_fShiftByY = 10.0f;
        entry->m_pNormalGeometry.Assign(look);
        entry->m_pReceiverGeometry.Assign(look);
        cash->m_arrElementsPalette.Add(entry);
        entry->Release();
        CGGameCashMachineReceiverElement* receiver = CGGameCashMachineReceiverElement::Make();
        receiver->m_vPos = {200.0f * static_cast<float>(e + 1), 300.0f, 0.0f};
        receiver->m_v3Margin = {1.0f, 1.0f, 1.0f};
        receiver->m_pNormalGeometry.Assign(look);
        receiver->m_strCounterLOID.Assign(u"counter");
        receiver->EnableLabel(e == 0);
        cash->m_arrReceiverElements.Add(receiver);
        receiver->Release();
    }
    look->Release();
    cash->Reset();
    cash->OnMouseLBtnDown(60.0f, 40.0f, 1);
    cash->OnMouseLBtnDown(200.0f, 300.0f, 1);
    return cash;
}

void WriteDrawPuzzleSeeds(Seeds& seeds) {
    FreeForm_RegisterKinds();
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, EyeSeed(renderer));
    AddConnectPaintSeeds(seeds, renderer);
    // The glow-worm feeding sequence.
    AddGlowWormSeeds(seeds, renderer);
    // The constellation.
    CGExpSimpleGeometryR* star = NewSquareGeometry(renderer, 4.0f);
    AddGameSeeds(seeds, ConstellationSeed(star));
    AddGameSeeds(seeds, ConstellationUnderWaySeed(star));
    star->Release();
    AddGameSeeds(seeds, CashMachineSeed(renderer));
    renderer->Release();
}

}  // namespace

FuzzTarget DrawPuzzlesTarget() { return {"draw_puzzles", ReadDrawPuzzles, WriteDrawPuzzleSeeds}; }

}  // namespace KV3::fuzz
