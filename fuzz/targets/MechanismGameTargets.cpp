// Lever, clock, ball, lights, sound and dice game records (factory ids 15
// and 17 to 21; other kinds have targets of their own) read through the
// factory, from a level record or a saved state, and then played: their
// command texts, mouse moves and presses over their area, updates with
// playback and turns, and the skip. A saved state with both streams is a
// uint32 length of the first stream, the first stream, then the second.
#include <cstdint>

#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/tiles/CGGameClockLevelObject.h"
#include "minigames/tiles/CGGameDiceLevelObject.h"
#include "minigames/tiles/CGGameEightLevelObject.h"
#include "minigames/tiles/CGGameSoundLevelObject.h"
#include "minigames/tiles/CGLeverLevelObject.h"
#include "minigames/tiles/CGLightsTriggerLevelObject.h"
#include "minigames/tiles/TilesKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGCmdEvent.h"

namespace KV3::fuzz {
namespace {

// The command texts of the six games, numbers and skips among them.
constexpr const char16_t* kCommands[] = {
    u"next_state_with_events", u"prev_state_with_check", u"set_true_state", u"circle1_left", u"circle2_right",
    u"circle2_left", u"0", u"1", u"2", u"-1", u"7", u"replay", u"start", u"x", u"skip_btn", u"",
};

void Send(CGLevelObject& game, const char16_t* text) {
    auto* event = new CGCmdStringEvent();
    event->m_strCmdID.Assign(text);
    game.ExecuteEvent(event);
    event->Release();
}

void MechanismGamePlay(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    int32_t frame = 0;
    for (const char16_t* text : kCommands) {
        Send(game, text);
        game.Update(++frame, 0.3f);
    }
    CGRect area{};
    game.GetRect(area, false);
    const float xs[] = {area.left, (area.left + area.right) / 2.0f, area.right + 1.0f};
    const float ys[] = {area.top, (area.top + area.bottom) / 2.0f, area.bottom + 1.0f};
    for (float x : xs) {
        for (float y : ys) {
            game.OnMouseMove(x, y, 1);
            game.OnMouseLBtnDown(x, y, 1);
            game.OnMouseMove(x + 3.0f, y - 2.0f, 1);
            game.OnMouseLBtnUp(x, y, 0);
            game.HitTest(x, y, nullptr);
        }
    }
    game.OnMouseLeave(0.0f, 0.0f, 0);
    game.Render(renderer);
    game.Reset();
    for (int32_t i = 0; i < 8; ++i) game.Update(++frame, 1.0f);
    game.Skip();
    game.Render(renderer);
}

// Whether the record or state in the file starts with the id of one of
// these games (the other kinds have targets of their own); the file is left
// where it was.
bool HoldsMechanismGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && (kind == 15 || (kind >= 17 && kind <= 21));
}

bool MechanismGameReadGames(const uint8_t* data, size_t size) {
    Tiles_RegisterKinds();
    const uint32_t choice = TakeChoice(data, size, kGameForms);
    auto* renderer = new CGERenderer();
    CGLevelObject* object = ReadGameInput(data, size, choice, renderer, HoldsMechanismGame);
    if (object) {
        SaveGameAgain(*object);
        if (CGLevelObject* copy = object->Duplicate()) {
            copy->CleanUp();
            copy->Release();
        }
        if (auto* game = dynamic_cast<CGMiniGameLevelObject*>(object)) MechanismGamePlay(*game, renderer);
        object->CleanUp();
        object->Release();
    }
    renderer->Release();
    return object != nullptr;
}

// A drawable square of side 10 about (x, y).
CGExpSimpleGeometryR* MechanismGameNewSquare(CGERenderer* renderer, float x, float y) {
    auto* material = new CGSimpleExpMaterial();
    auto* mesh = new TVFG();
    const CVertexCT1 a{x - 5, y - 5, 0, 0xFFFFFFFFu, 0, 0}, b{x + 5, y - 5, 0, 0xFFFFFFFFu, 1, 0},
        c{x + 5, y + 5, 0, 0xFFFFFFFFu, 1, 1}, d{x - 5, y + 5, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, d}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{b, c, d}});
    mesh->SetMaterial(material);
    CGExpSimpleGeometryR* geometry = GeometryOfMesh(renderer, mesh);
    material->Release();
    return geometry;
}

void AddMarker(CGRefArray<CGEvent>& events, const char16_t* text) {
    auto* event = new CGCmdStringEvent();
    event->m_strCmdID.Assign(text);
    events.Add(event);
    event->Release();
}

CGLevelObject* SeedLever(CGERenderer* renderer) {
    auto* lever = new CGLeverLevelObject();
    lever->m_nTrueStateID = 1;
    for (int32_t i = 0; i < 2; ++i) {
        auto* state = new CGLeverState();
        state->m_Geometries[0].Adopt(MechanismGameNewSquare(renderer, 0.0f, 0.0f));
        if (i == 1) state->m_Geometries[1].Adopt(MechanismGameNewSquare(renderer, 2.0f, 0.0f));
        AddMarker(state->m_arrEvents, u"entered");
        lever->m_arrLeverStates.Add(state);
        state->Release();
    }
    AddMarker(lever->m_arrDefaultEvents, u"moved");
    return lever;
}

CGLevelObject* SeedClock(CGERenderer* renderer) {
    auto* clock = new CGGameClockLevelObject();
    clock->m_pGeomArrowHour.Adopt(MechanismGameNewSquare(renderer, 0.0f, -5.0f));
    clock->m_pGeomArrowMin.Adopt(MechanismGameNewSquare(renderer, 0.0f, -20.0f));
    clock->m_rcActiveRect = {-30.0f, -30.0f, 30.0f, 30.0f, 0.0f};
    clock->m_nCurHour = 4;
    return clock;
}

CGLevelObject* SeedBalls() {
    auto* game = new CGGameEightLevelObject();
    game->m_fCircleRad = 40.0f;
    game->m_rcBall = {-4.0f, -4.0f, 4.0f, 4.0f, 0.0f};
    game->Reset();
    game->Update(1, 0.0f);
    return game;
}

CGLevelObject* SeedLights() {
    auto* trigger = new CGLightsTriggerLevelObject();
    for (int32_t i = 0; i < 2; ++i) {
        auto* light = new CGLightStateObject();
        AddMarker(light->m_arrONEvents, u"on");
        trigger->m_arrLightStates.Add(light);
        light->Release();
        auto* input = new CGLeverInput();
        input->m_arrIndexes.AppendValue(i);
        input->m_arrIndexes.AppendValue(1);
        trigger->m_arrLeverInput.Add(input);
        input->Release();
    }
    return trigger;
}

CGLevelObject* SeedSound() {
    auto* game = new CGGameSoundLevelObject();
    for (const char16_t* file : {u"bell.wav", u"gong.wav"}) {
        auto* descriptor = new CGSndDescriptor();
        descriptor->m_strSndFilename.Assign(file);
        AddMarker(descriptor->m_arrStartEvents, u"lit");
        AddMarker(descriptor->m_arrStopEvents, u"dark");
        game->m_arrSndStates.Add(descriptor);
        descriptor->Release();
    }
    for (int32_t step : {1, 0, 1}) game->m_strSndIndexes.AppendValue(step);
    AddMarker(game->m_arrOnErrorEvents, u"wrong");
    game->m_fDelayBeforeReplay = 0.5f;
    return game;
}

CGLevelObject* SeedDice() {
    auto* dice = new CGGameDiceLevelObject();
    dice->m_rcUser = {0.0f, 0.0f, 40.0f, 60.0f, 0.0f};
    dice->m_rcComp = {50.0f, 0.0f, 90.0f, 60.0f, 0.0f};
    dice->Roll();
    dice->Roll();
    return dice;
}

// Each game away from its defaults, as a record and as a saved state, plain
// and scrambled, and as a saved state with both streams.
void WriteMechanismSeeds(Seeds& seeds) {
    Tiles_RegisterKinds();
    auto* renderer = new CGERenderer();
    CGLevelObject* games[] = {SeedLever(renderer), SeedClock(renderer), SeedBalls(),
                              SeedLights(),        SeedSound(),         SeedDice()};
    for (CGLevelObject* game : games) AddGameSeeds(seeds, game);
    renderer->Release();
}

}  // namespace

FuzzTarget MechanismGamesTarget() { return {"mechanism_games", MechanismGameReadGames, WriteMechanismSeeds}; }

}  // namespace KV3::fuzz
