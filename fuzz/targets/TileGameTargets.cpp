// Tile mini-game records read through the factory, from a level record or a
// saved state, and then played: Init, mouse moves and presses over the game,
// updates and the skip. A saved state with both streams is a uint32 length
// of the first stream, the first stream, then the second.
#include <cstdint>

#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace KV3::fuzz {
namespace {

// Points over and around a game: its rect's corners and middle, and beyond;
// the game is drawn (without a device) between the moves.
void TileGamePlay(CGMiniGameLevelObject& game, CGERenderer* renderer) {
    CGRect area;
    game.GetRect(area, false);
    const float xs[] = {area.left, (area.left + area.right) / 2.0f, area.right, area.right + 1.0f};
    const float ys[] = {area.top, (area.top + area.bottom) / 2.0f, area.bottom, area.top - 1.0f};
    for (float x : xs) {
        for (float y : ys) {
            game.OnMouseMove(x, y, 0);
            game.OnMouseLBtnDown(x, y, 0);
            game.OnMouseMove(x + 3.0f, y + 2.0f, 0);
            game.OnMouseLBtnUp(x + 3.0f, y + 2.0f, 0);
            game.OnMouseRBtnDown(x, y, 0);
            float z = 0.0f;
            game.HitTest(x, y, &z);
        }
    }
    game.OnMouseLeave(0.0f, 0.0f, 0);
    game.Render(renderer);
    game.Update(1, 0.25f);
    game.Reset();
    game.OnMouseMove(xs[1], ys[1], 0);
    game.OnMouseLBtnDown(xs[1], ys[1], 0);
    game.Update(2, 1.0f);
    game.Render(renderer);
    game.Skip();
    game.Render(renderer);
}

bool ReadGames(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGameForms);
    auto* renderer = new CGERenderer();
    CGLevelObject* object = ReadGameInput(data, size, choice, renderer, nullptr);
    if (object) {
        SaveGameAgain(*object);
        if (auto* game = dynamic_cast<CGMiniGameLevelObject*>(object)) TileGamePlay(*game, renderer);
        object->CleanUp();
        object->Release();
    }
    renderer->Release();
    return object != nullptr;
}

// A drawable square piece at its home, for the jigsaw seeds.
CGExpSimpleGeometryR* NewPiece(CGERenderer* renderer, float x, float y) {
    auto* material = new CGSimpleExpMaterial();
    auto* mesh = new TVFG();
    const CVertexCT1 a{-5, -5, 0, 0xFFFFFFFFu, 0, 0}, b{5, -5, 0, 0xFFFFFFFFu, 1, 0}, c{5, 5, 0, 0xFFFFFFFFu, 1, 1},
        d{-5, 5, 0, 0xFFFFFFFFu, 0, 1};
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, d}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{b, c, d}});
    mesh->SetMaterial(material);
    CGExpSimpleGeometryR* geometry = GeometryOfMesh(renderer, mesh);
    geometry->m_mtrxWorld.SetTranslation(x, y, 0.5f);
    material->Release();
    return geometry;
}

// Each game away from its defaults, as a record and as a saved state, plain
// and scrambled, and as a saved state with both streams.
void WriteTileSeeds(Seeds& seeds) {
    auto* renderer = new CGERenderer();
    auto* slider = new CGGame15LevelObject();
    slider->m_rcGame = {0.0f, 0.0f, 90.0f, 90.0f, 0.0f};
    slider->m_nRows = 3;
    slider->m_nCols = 3;
    slider->m_nEmptyRow = 2;
    slider->m_nEmptyCol = 2;
    slider->Reset();
    auto* swapper = new CGGameSimple15LevelObject();
    swapper->m_rcGame = {0.0f, 0.0f, 60.0f, 60.0f, 0.0f};
    swapper->Reset();
    swapper->OnMouseLBtnDown(10.0f, 10.0f, 0);
    auto* catalogue = new CGCatalogLevelObject();
    catalogue->m_rcGame = {0.0f, 0.0f, 192.0f, 192.0f, 0.0f};
    catalogue->Reset();
    catalogue->AddNewArrayElement(u"m_arrRightTiles");
    catalogue->OnMouseLBtnDown(70.0f, 10.0f, 0);
    auto* tokens = new CGGameTripletsLevelObject();
    for (int32_t i = 0; i < CGGameTripletsLevelObject::kPlaces; ++i) {
        tokens->m_rcTile[i] = {20.0f * static_cast<float>(i), 0.0f, 20.0f * static_cast<float>(i) + 10.0f, 10.0f,
                               0.0f};
    }
    tokens->ClickPlace(2);
    auto* jigsaw = new CGPuzzleLevelObject();
    jigsaw->m_rcGame = {0.0f, 0.0f, 200.0f, 100.0f, 0.0f};
    jigsaw->m_blRotate = true;
    for (int32_t i = 0; i < 2; ++i) {
        jigsaw->AddNewArrayElement(u"m_arrPuzzle");
        CGExpSimpleGeometryR* piece = NewPiece(renderer, 30.0f + 60.0f * static_cast<float>(i), 50.0f);
        jigsaw->m_arrPuzzle.GetItems()[i]->m_pGeometry.Adopt(piece);
    }
    jigsaw->Reset();
    for (CGLevelObject* game : {static_cast<CGLevelObject*>(slider), static_cast<CGLevelObject*>(swapper),
                                static_cast<CGLevelObject*>(catalogue), static_cast<CGLevelObject*>(tokens),
                                static_cast<CGLevelObject*>(jigsaw)}) {
        AddGameSeeds(seeds, game);
    }
    renderer->Release();
}

}  // namespace

FuzzTarget TileGamesTarget() { return {"tile_games", ReadGames, WriteTileSeeds}; }

}  // namespace KV3::fuzz
