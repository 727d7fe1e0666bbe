// The carry-and-drop puzzles' drawing on a renderer without a device: the
// colours and alpha each game gives its pictures, the trembling origin's two
// draws of the engine generator, and the world matrix left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/TVFGR.h"
#include "tests/minigames/placement/CarryTestSupport.h"

namespace KV3 {
namespace {

using carrytest::Box;
using kv3test::MiniGameDriver;

// The reference points into the geometry's own mesh and lasts as long as that does. Tests read the
// colour and alpha that Render left there, as there is no device to record draws.
const TVFGR& Mesh(CGExpSimpleGeometryR* geometry) { return *geometry->PeekMesh(); }

// Two pieces whose starts lie at (0, 0) and (0, 100) from their homes. NewGame comes last, when
// the pieces exist to be laid out. The two colours differ, so a test can tell which one a piece
// was given.
MiniGameDriver LogicPuzzle() {
    MiniGameDriver game(CGLogicPuzzleLevelObject::kKind);
    for (int32_t i = 0; i < 2; ++i) {
        game.AddElement(u"m_arrPuzzle");
        auto piece = Box(40.0f + 60.0f * i, 40.0f, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pGeometry", piece.get());
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue({0.0f, 100.0f * i, 0.0f}));
    }
    game.As<CGLogicPuzzleLevelObject>()->m_dwOnOwnPlaceElementColor = 0xFF00FF00u;
    game.As<CGLogicPuzzleLevelObject>()->m_dwWrongElementColor = 0xFFFF0000u;
    game.NewGame(1);
    return game;
}

MiniGameDriver Painting() {
    MiniGameDriver game(CGGamePaintingLevelObject::kKind);
    game.AddElement(u"m_arrElements");
    game.AddElement(u"m_arrPaints");
    auto shape = Box(40.0f, 40.0f, 20.0f, 20.0f);
    auto swatch = Box(40.0f, 140.0f, 20.0f, 20.0f);
    carrytest::SetElementObject(game, u"m_arrElements", 0, u"m_pGeometry", shape.get());
    carrytest::SetElementObject(game, u"m_arrPaints", 0, u"m_pPaintNormalGeometry", swatch.get());
    game.NewGame(1);
    // Put in after the game has started and straight into the field, so the drawing test sees this
    // colour and not one that play worked out.
    game.As<CGGamePaintingLevelObject>()->m_arrElements.GetItems()[0]->m_dwDisplayedColor = 0xFF123456u;
    return game;
}

MiniGameDriver Construct() {
    MiniGameDriver game(CGGameConstructLevelObject::kKind);
    game.AddElement(u"m_arrPuzzle");
    auto source = Box(40.0f, 40.0f, 20.0f, 20.0f);
    carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pSourceGeometry", source.get());
    game.NewGame(1);
    return game;
}

// No game is started here: the tile geometry and the outline give Render something to do with the
// single tile as added.
MiniGameDriver Numbers() {
    MiniGameDriver game(CGFourNumbersPuzzleLevelObject::kKind);
    auto tile = Box(0.0f, 0.0f, 20.0f, 20.0f);
    game.Set(u"m_pTileGeometry", kv3test::ObjectValue(tile.get()));
    game.Set(u"m_blDrawRect", kv3test::BoolValue(true));
    game.AddElement(u"m_arrPuzzle");
    return game;
}

TEST(CarryGameDraw, LogicPiecesTakeTheRightOrWrongColourAndTheGamesAlpha) {
    MiniGameDriver game = LogicPuzzle();
    auto* puzzle = game.As<CGLogicPuzzleLevelObject>();
    game->m_fCurAlpha = 0.5f;
    // Set by hand on piece 0 alone; piece 1 keeps the state NewGame gave it, which is not on its
    // own place.
    puzzle->m_arrPuzzle.GetItems()[0]->m_blOnOwnPlace = true;
    ASSERT_TRUE(game->Render(placetest::GeometryRenderer()));
    EXPECT_EQ(Mesh(puzzle->m_arrPuzzle.GetItems()[0]->m_pGeometry.Peek()).m_dwColor, 0xFF00FF00u);
    EXPECT_EQ(Mesh(puzzle->m_arrPuzzle.GetItems()[1]->m_pGeometry.Peek()).m_dwColor, 0xFFFF0000u);
    EXPECT_EQ(Mesh(puzzle->m_arrPuzzle.GetItems()[1]->m_pGeometry.Peek()).m_fAlpha, 0.5f);
    game.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    ASSERT_TRUE(game->Render(placetest::GeometryRenderer()));
    EXPECT_EQ(Mesh(puzzle->m_arrPuzzle.GetItems()[1]->m_pGeometry.Peek()).m_dwColor, 0xFF00FF00u)
        << "every piece in the right colour while editing";
}

TEST(CarryGameDraw, PaintingRegionsAreDrawnInTheirDisplayedColour) {
    MiniGameDriver game = Painting();
    auto* painting = game.As<CGGamePaintingLevelObject>();
    game->m_fCurAlpha = 0.25f;
    ASSERT_TRUE(game->Render(placetest::GeometryRenderer()));
    const TVFGR& region = Mesh(painting->m_arrElements.GetItems()[0]->m_pGeometry.Peek());
    EXPECT_EQ(region.m_dwColor, 0xFF123456u);
    EXPECT_EQ(region.m_fAlpha, 0.25f);
    EXPECT_EQ(Mesh(painting->m_arrPaints.GetItems()[0]->m_pPaintNormalGeometry.Peek()).m_fAlpha, 0.25f);
}

TEST(CarryGameDraw, EveryGameDrawsOnlyWithARendererTremblesWithTwoDrawsAndRestoresTheWorld) {
    const std::function<MiniGameDriver()> makers[] = {LogicPuzzle, Painting, Construct, Numbers};
    for (const auto& make : makers) {
        MiniGameDriver game = make();
        SCOPED_TRACE(game->GetCLSID());
        EXPECT_FALSE(game->Render(nullptr));
        CGERenderer* renderer = placetest::GeometryRenderer();
        // A copy, not a reference: Render works on the renderer's own matrix, and a reference
        // would compare it with itself.
        const CGMatrix world = renderer->GetWorldMatrix();
        struct Case {
            float vibration;
            int32_t draws;
        };
        for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 2}}) {
            plat::Random::Seed(77);
            // The generator is advanced as often as Render should and its state noted, then seeded
            // again. Equal states afterwards mean Render drew exactly that many numbers: none when
            // still, two when trembling.
            for (int32_t i = 0; i < c.draws; ++i) plat::Random::Next();
            const uint32_t expected = plat::Random::State();
            plat::Random::Seed(77);
            game->m_fVibroTime = c.vibration;
            ASSERT_TRUE(game->Render(renderer));
            EXPECT_EQ(plat::Random::State(), expected) << "vibration " << c.vibration;
            // A byte comparison allows no rounding, so undoing the shift by arithmetic could fail
            // it where putting back the saved matrix does not.
            EXPECT_EQ(std::memcmp(&renderer->GetWorldMatrix(), &world, sizeof(CGMatrix)), 0);
        }
    }
}

}  // namespace
}  // namespace KV3
