// The placement games read through the factory from a level record, a
// saved state or a saved state with both streams, then saved again and
// played a little; and the geometry-list block of the cell-grid games.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

// The choice after the game forms: a geometry-list block.
constexpr uint32_t kEnvList = kGameForms;

// Presses over the board, a new game, an update, the skip and a drawing.
void Play(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    for (float at : {0.0f, 15.0f, 45.0f, 105.0f}) game.OnMouseLBtnDown(at, at, 0);
    game.Reset();
    game.OnMouseLBtnDown(15.0f, 15.0f, 0);
    game.Update(1, 0.5f);
    game.Render(renderer);
    game.Skip();
}

// Whether the record or state in the file starts with the id of a
// placement game; the file is left where it was.
bool HoldsPlacementGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) &&
           (kind == CGGamePipeLevelObject::kKind || kind == CGGamePipeExtLevelObject::kKind);
}

bool ReadEnvList(const uint8_t* data, size_t size, CGERenderer* renderer) {
    FuzzInputFile file(data, size);
    CGRefArray<CGEnvGeometry> list;
    CRecordTransfer t = CRecordTransfer::Reader(*file.get());
    if (!EnvGeometry_TransferList(t, list, renderer, false)) return false;
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    CRecordTransfer w = CRecordTransfer::Writer(out);
    EnvGeometry_TransferList(w, list, nullptr, false);
    EnvGeometry_RenderList(list, renderer, 0.5f);
    return true;
}

bool ReadGames(const uint8_t* data, size_t size) {
    Placement_RegisterKinds();
    const uint32_t choice = TakeChoice(data, size, kGameForms + 1);
    auto* renderer = new CGERenderer();
    bool read = false;
    if (choice == kEnvList) {
        read = ReadEnvList(data, size, renderer);
    } else if (CGLevelObject* object = ReadGameInput(data, size, choice, renderer, HoldsPlacementGame)) {
        read = true;
        SaveGameAgain(*object);
        if (auto* game = dynamic_cast<CGMiniGameLevelObject*>(object)) Play(*game, renderer);
        object->CleanUp();
        object->Release();
    }
    renderer->Release();
    return read;
}

CGLevelObject* PipeGame(CGERenderer* renderer) {
    auto* game = new CGGamePipeLevelObject();
    for (float x : {15.0f, 45.0f, 75.0f}) {
        CGGamePipeLevelObject::CPipePiece piece;
        piece.m_pGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, x, 15.0f));
        game->m_arrPieces.push_back(piece);
    }
    game->m_strSndFilename.Assign(u"turn.ogg");
    game->Reset();
    return game;
}

CGLevelObject* PipeExtGame(CGERenderer* renderer) {
    auto* game = new CGGamePipeExtLevelObject();
    for (int32_t i = 0; i < 3; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        CGGamePipeExtLevelObject::CGPipeElement* piece = game->m_arrPuzzle.GetItems()[i];
        piece->m_blSymmetry = i == 1;
        const float x = 15.0f + 30.0f * static_cast<float>(i);
        if (i < 2) piece->m_pGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, x, 15.0f));
    }
    game->Reset();
    return game;
}

// Each game as a record and a saved state, plain and scrambled, and as a
// saved state with both streams; a list block of a scenery entry and a
// placeholder.
void WriteGameSeeds(Seeds& seeds) {
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, PipeGame(renderer));
    AddGameSeeds(seeds, PipeExtGame(renderer));
    CGRefArray<CGEnvGeometry> list;
    for (bool drawn : {true, false}) {
        CGEnvGeometry* entry = EnvGeometry_Make();
        if (drawn) entry->m_pGeometry.Adopt(NewPlacedSquareGeometry(renderer, 15.0f, 5.0f, 5.0f));
        entry->m_vPos = {3.0f, 4.0f, 0.5f};
        list.Add(entry);
        entry->Release();
    }
    seeds.push_back(WithChoice(kEnvList, WrittenBytes([&](CGFile& f) {
                                   CRecordTransfer t = CRecordTransfer::Writer(f);
                                   EnvGeometry_TransferList(t, list, nullptr, false);
                               })));
    list.Free();
    renderer->Release();
}

}  // namespace

FuzzTarget PlacementGamesTarget() { return {"placement_games", ReadGames, WriteGameSeeds}; }

}  // namespace KV3::fuzz
