// The pairs memory, similar-tiles, rings and gear-train games read through
// the factory from a level record, from a saved state, and from a saved
// state with its second stream, then played a little so that every index
// read is used.
#include <algorithm>
#include <cstdint>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/CGGameRingsLevelObject.h"
#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace KV3::fuzz {
namespace {

// Saves it again and plays: a hover, a press, a release, two updates, a
// new game and the skip.
void Play(CGLevelObject* object) {
    SaveGameAgain(*object);
    auto* game = dynamic_cast<CGMiniGameLevelObject*>(object);
    if (!game) return;
    for (float at : {0.0f, 5.0f, 105.0f}) {
        game->OnMouseMove(at, at, 0);
        game->OnMouseLBtnDown(at, at, 0);
        game->OnMouseLBtnUp(at, at, 0);
    }
    game->Update(1, 0.25f);
    game->OnMouseLeave(0.0f, 0.0f, 0);
    game->Reset();
    game->Update(2, 1.0f);
    game->Skip();
    CGRect rect;
    game->GetRect(rect, false);
    game->HitTest(5.0f, 5.0f, nullptr);
}

// Whether the record or state in the file starts with the id of one of these
// games (the other kinds have targets of their own); the file is left where
// it was.
bool HoldsGeometryGame(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && (kind == 22 || kind == 23 || kind == 25 || kind == 27);
}

bool ReadGames(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGameForms);
    CGLevelObject* object = nullptr;
    if (choice == kGameBothStreams) {
        const size_t half = size / 2;
        FuzzInputFile state(data, half);
        FuzzInputFile second(data + half, size - half);
        if (!HoldsGeometryGame(state.get())) return false;
        object = CGLevelObject::CreateFromStateFile(state.get(), second.get(), nullptr, nullptr, false);
    } else {
        FuzzInputFile file(data, size);
        if (!HoldsGeometryGame(file.get())) return false;
        object = choice == kGameRecord ? CGLevelObject::CreateFromFile(file.get(), nullptr, nullptr, false)
                                   : CGLevelObject::CreateFromStateFile(file.get(), nullptr, nullptr, nullptr, false);
    }
    if (!object) return false;
    Play(object);
    object->CleanUp();
    object->Release();
    return true;
}

// A quad named `name` over (x, 0)-(x + 10, 10).
CGExpSimpleGeometryR* NewQuad(const char16_t* name, float x) {
    auto* mesh = new TVFG();
    const CVertexCT1 a{x, 0, 0, 0xFFFFFFFFu, 0, 0}, b{x + 10, 0, 0, 0xFFFFFFFFu, 1, 0},
        c{x + 10, 10, 0, 0xFFFFFFFFu, 1, 1}, d{x, 10, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    auto* record = new CGExpSimpleGeometry();
    record->SetName(name);
    record->SetMesh(mesh);
    mesh->Release();
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, nullptr, false);
    record->Release();
    return geometry;
}

template <class Field>
void Give(Field& field, CGExpSimpleGeometryR* geometry) {
    field.Adopt(geometry);
}

CGLevelObject* MemoryGame() {
    auto* game = new CGGameMemorizerLevelObject();
    const char16_t* faces[] = {u"cat_1", u"cat_2", u"dog_a"};
    for (int32_t i = 0; i < 3; ++i) {
        game->AddNewArrayElement(u"m_arrTiles");
        Give(game->PeekTile(i)->m_pGeom, NewQuad(faces[i], 20.0f * static_cast<float>(i)));
    }
    Give(game->m_pShirtGeometry, NewQuad(u"shirt", 0.0f));
    game->m_pPSTileAppear.Adopt(new CGeneralParticleSystem(nullptr));
    game->m_pAnimOpenPair.Adopt(new CGSpriteAnimation());
    game->m_strSndSelectTileFilename.Assign(u"select.ogg");
    game->Reset();
    game->OnMouseLBtnDown(5.0f, 5.0f, 0);
    return game;
}

CGLevelObject* SimilarityGame() {
    auto* game = new CGGameSimilarityLevelObject();
    const char16_t* names[] = {u"A_1", u"B_1", u"A_2"};
    for (int32_t i = 0; i < 3; ++i) {
        game->AddNewArrayElement(u"m_arrTiles");
        Give(game->PeekTile(i)->m_pNormGeometry, NewQuad(names[i], 20.0f * static_cast<float>(i)));
    }
    game->m_pPSWrongSelect.Adopt(new CGeneralParticleSystem(nullptr));
    game->AddNewArrayElement(u"m_arrOnCompleteGroupVars");
    game->Reset();
    game->OnMouseLBtnDown(5.0f, 5.0f, 0);
    return game;
}

CGLevelObject* RingsGame() {
    auto* game = new CGGameRingsLevelObject();
    for (float x : {0.0f, 20.0f}) {
        CGGameRingsLevelObject::CRingEntry ring;
        Give(ring.m_pGeometry, NewQuad(u"ring", x));
        ring.m_fRingAngle = 0.5f;
        game->m_arrRings.push_back(ring);
    }
    game->UpdateGameRect();
    return game;
}

CGLevelObject* GearGame() {
    auto* game = new CGGameGearWheelLevelObject();
    game->m_fModule = 10.0f;
    for (int32_t i = 0; i < 2; ++i) {
        game->AddNewArrayElement(u"m_arrWheels");
        CGGearWheel* wheel = game->WheelAt(i);
        Give(wheel->m_pGeometry, NewQuad(u"wheel", -5.0f));
        wheel->m_nTooth = 12;
        wheel->m_blDrag = i == 1;
        wheel->m_vDefPos = {0.0f, 100.0f, 0.0f};
    }
    game->RecalcPositions();
    game->Reset();
    return game;
}

// Each game as a record, a saved state and a saved state split over two
// streams, plain and scrambled (the split form plain only).
void WriteGameSeeds(Seeds& seeds) {
    // The gear train also with the loose wheel in hand, its record adding it.
    auto carried = [] { return PlayedAt(GearGame(), {{0.0f, 100.0f}}, 0.1f); };
    for (CGLevelObject* (*make)() : {MemoryGame, SimilarityGame, RingsGame, GearGame, +carried}) {
        CGLevelObject* game = make();
        AddRecordAndStateSeeds(seeds, game);
        CGMemFile second(256, GENERIC_READ | GENERIC_WRITE);
        Bytes state = WrittenBytes([&](CGFile& f) { game->SaveState(&f, &second); });
        const Bytes resources(second.GetData(), second.GetData() + second.GetSize(false));
        // The reader splits the input in halves: pad the shorter part.
        const size_t half = std::max(state.size(), resources.size());
        Bytes both(state);
        both.resize(half, 0);
        both.insert(both.end(), resources.begin(), resources.end());
        both.resize(2 * half, 0);
        seeds.push_back(WithChoice(kGameBothStreams, both));
        game->CleanUp();
        game->Release();
    }
}

}  // namespace

FuzzTarget GeometryGamesTarget() { return {"geometry_games", ReadGames, WriteGameSeeds}; }

}  // namespace KV3::fuzz
