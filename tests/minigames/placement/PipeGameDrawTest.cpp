// The pipe games' drawing on a renderer without a device: the alpha each
// game gives its pieces, the trembling origin's two draws of the engine
// generator, and the world matrix left as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/TVFGR.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

// A game of the kind with two pieces whose meshes start at alpha 0.8.
MiniGameDriver Game(int32_t kind) {
    // The game is returned without being started, so a test that needs mixed pieces calls NewGame
    // itself.
    MiniGameDriver game(kind);
    for (int32_t i = 0; i < 2; ++i) {
        placetest::Held<CGExpSimpleGeometryR> geometry = placetest::Piece(40.0f + 60.0f * i, 40.0f);
        geometry->SetAlpha(0.8f);
        // The cast gives null for the extended game and so picks the branch. The plain game offers
        // no array property for its pieces, so they are pushed into its vector directly; the
        // extended game gets them through its properties.
        if (auto* pipe = game.As<CGGamePipeLevelObject>()) {
            pipe->m_arrPieces.push_back({});
            pipe->m_arrPieces.back().m_pGeometry.Assign(geometry.get());
            continue;
        }
        game.AddElement(u"m_arrPuzzle");
        game.SetElement(u"m_arrPuzzle", i, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
    }
    return game;
}

// Reads the alpha stored in the piece's mesh, which shows after a render whether the game wrote
// its own value there.
float PieceAlpha(MiniGameDriver& game, int32_t i) {
    if (auto* pipe = game.As<CGGamePipeLevelObject>()) return pipe->m_arrPieces[i].m_pGeometry->PeekMesh()->m_fAlpha;
    return game.As<CGGamePipeExtLevelObject>()->m_arrPuzzle.GetItems()[i]->m_pGeometry->PeekMesh()->m_fAlpha;
}

TEST(PipeGameDraw, ThePipeGameGivesItsPiecesItsAlphaTheExtendedGameLeavesTheirs) {
    struct Case {
        int32_t kind;
        float alpha;
    };
    // The plain game replaces the alpha and does not multiply it: 0.5 over 0.8 gives 0.5, not 0.4.
    // The extended game leaves 0.8 in place.
    for (const Case& c : {Case{CGGamePipeLevelObject::kKind, 0.5f}, Case{CGGamePipeExtLevelObject::kKind, 0.8f}}) {
        MiniGameDriver game = Game(c.kind);
        game->m_fCurAlpha = 0.5f;
        game.NewGame(3);
        // Without a renderer the call reports false; the next line shows that the same game then
        // draws normally.
        EXPECT_FALSE(game->Render(nullptr));
        EXPECT_TRUE(game->Render(placetest::GeometryRenderer()));
        for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(PieceAlpha(game, i), c.alpha) << c.kind << " piece " << i;
    }
}

TEST(PipeGameDraw, AVibratingGameDrawsTwoValuesPerRenderAndTheWorldIsRestored) {
    for (int32_t kind : {CGGamePipeLevelObject::kKind, CGGamePipeExtLevelObject::kKind}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game = Game(kind);
        CGERenderer* renderer = placetest::GeometryRenderer();
        // A copy taken before any drawing, since the renderer's own matrix changes while the
        // pieces are drawn.
        const CGMatrix world = renderer->GetWorldMatrix();
        struct Case {
            float vibration;
            int32_t draws;
        };
        for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 2}}) {
            // The generator is advanced by hand as many steps as the render should take and its
            // state is noted. Seeding it again with 77 and rendering must end in that same state,
            // so one draw too many or too few fails.
            plat::Random::Seed(77);
            for (int32_t i = 0; i < c.draws; ++i) plat::Random::Next();
            const uint32_t expected = plat::Random::State();
            plat::Random::Seed(77);
            // Set directly, without starting a game or making a move; at 0 the render must leave
            // the generator alone.
            game->m_fVibroTime = c.vibration;
            ASSERT_TRUE(game->Render(renderer));
            EXPECT_EQ(plat::Random::State(), expected) << "vibration " << c.vibration;
            EXPECT_EQ(std::memcmp(&renderer->GetWorldMatrix(), &world, sizeof(CGMatrix)), 0);
        }
    }
}

TEST(PipeGameDraw, DeviceNoticesReachEveryPieceAndDrawingKeepsTheirMatrices) {
    MiniGameDriver game = Game(CGGamePipeLevelObject::kKind);
    auto* pipe = game.As<CGGamePipeLevelObject>();
    game.NewGame(5);
    // Held by value, so the comparison after the render sees a write to the piece's matrix even if
    // it is small.
    const CGMatrix kept = pipe->m_arrPieces[1].m_pGeometry->m_mtrxWorld;
    game->Render(placetest::GeometryRenderer());
    EXPECT_EQ(std::memcmp(&pipe->m_arrPieces[1].m_pGeometry->m_mtrxWorld, &kept, sizeof(CGMatrix)), 0);
    game->OnFreeResources(placetest::GeometryRenderer(), 16);
    game->OnRecreateResources(placetest::GeometryRenderer(), 16);
    game->OnLoadResources();
    // The first piece is centred at (40, 40) and the second at (100, 40), so this press can only
    // land on the first.
    EXPECT_TRUE(game.PressAt(40.0f, 40.0f).taken) << "the pieces still hit after the notices";
}

}  // namespace
}  // namespace KV3
