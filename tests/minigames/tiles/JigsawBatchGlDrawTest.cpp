// The jigsaw drawn for real on OpenGL into a 64 x 64 target: its scattered,
// turned and overlapping pieces, drawn in one batch per look and level,
// give the pixels of every piece drawn by itself in the board's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "platform/os/Random.h"
#include "render/TVFGR.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::jigsawbatchtest {
namespace {

using kv3test::Counted;
using CGPuzzleElement = CGPuzzleLevelObject::CGPuzzleElement;

constexpr int32_t kSize = 64;
constexpr int32_t kPieces = 20;

class JigsawBatchGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    // A piece at home (x, y) drawing the look's mesh, material included.
    Counted<CGExpSimpleGeometryR> Piece(CGExpSimpleGeometryR& look, float x, float y) {
        Counted<CGExpSimpleGeometryR> piece(new CGExpSimpleGeometryR());
        EXPECT_TRUE(piece->SetMesh(look.PeekMesh()));
        piece->m_mtrxWorld.SetTranslation(x, y, 0.0f);
        return piece;
    }
};

TEST_F(JigsawBatchGlDrawTest, BatchedPiecesGiveThePixelsOfEachPieceDrawnByItself) {
    // Pieces of 12 x 12, most of one look, two of another, and a
    // third look under the mouse.
    std::vector<Counted<CGExpSimpleGeometryR>> looks;
    looks.push_back(SquareLook(u"top.png", 6.0f, 0xFFFFFFFFu));
    looks.push_back(SquareLook(u"bottom.png", 6.0f, 0xC0FFFFFFu));
    looks.push_back(SquareLook(u"noise.png", 6.0f, 0xFFFFFFFFu));
    for (const auto& look : looks) ASSERT_TRUE(look);
    Counted<CGPuzzleLevelObject> game(new CGPuzzleLevelObject());
    game->m_vPos = {2.0f, 2.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, 60.0f, 60.0f, 0.0f};
    game->m_blRotate = true;
    game->m_dwWrongElementColor = 0xFFFFC0C0u;
    game->m_fAlphaMul = 0.75f;
    for (int32_t i = 0; i < kPieces; ++i) {
        const int32_t index = game->AddNewArrayElement(u"m_arrPuzzle");
        CGPuzzleElement* piece = game->m_arrPuzzle.GetItems()[index];
        const float x = 8.0f + 12.0f * static_cast<float>(i % 5);
        const float y = 8.0f + 12.0f * static_cast<float>(i / 5);
        piece->m_pGeometry.Assign(Piece(*looks[i % 10 == 7 ? 1 : 0].get(), x, y).get());
        piece->m_pOverGeometry.Assign(Piece(*looks[2].get(), x, y).get());
    }
    // Scattered over most of the board, so that many overlap.
    game->m_rcGame = {0.0f, 0.0f, 48.0f, 48.0f, 0.0f};
    plat::Random::Seed(3);
    game->Reset();
    game->m_rcGame = {0.0f, 0.0f, 60.0f, 60.0f, 0.0f};
    int32_t turned = 0;
    for (const CGPuzzleElement* piece : game->m_arrPuzzle) turned += piece->m_nTurns != 0 ? 1 : 0;
    ASSERT_GT(turned, 0);
    // The mouse over the topmost piece.
    const CGPuzzleElement* top = game->m_arrPuzzle.GetItems()[kPieces - 1];
    const CGVector3 anchor = top->Anchor();
    game->OnMouseMove(game->m_vPos.x + anchor.x, game->m_vPos.y + anchor.y, 0);
    ASSERT_NE(game->PeekHover(), nullptr);

    uint64_t batchDraws = 0;
    const std::vector<uint32_t> batched = Frame([&] { game->Render(renderer.get()); }, &batchDraws);
    // Each piece by itself in the board's order, at its offset from the
    // board's corner, turned about its home, hovered or not.
    const float alpha = game->GetEffectiveAlpha();
    auto drawPiece = [&](const CGPuzzleElement& piece) {
        CGExpSimpleGeometryR* geometry =
            &piece == game->PeekHover() ? piece.m_pOverGeometry.Peek() : piece.m_pGeometry.Peek();
        CGMatrix move;
        move.SetTranslation(game->m_vPos.x + piece.m_vOffset.x, game->m_vPos.y + piece.m_vOffset.y, 0.0f);
        const CGMatrix own = geometry->m_mtrxWorld;
        CGMatrix turn;
        turn.SetRotationZ(static_cast<float>(piece.m_nTurns) * CGPuzzleLevelObject::kQuarterTurn);
        turn.Multiply(geometry->m_mtrxWorld, own);
        geometry->SetAlpha(alpha);
        geometry->SetColor(game->m_dwWrongElementColor);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        EXPECT_TRUE(geometry->Render(renderer.get()));
        renderer->PopWorldMatrix();
        geometry->m_mtrxWorld = own;
    };
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> single = Frame(
        [&] {
            for (const CGPuzzleElement* piece : game->m_arrPuzzle) drawPiece(*piece);
        },
        &singleDraws);
    EXPECT_EQ(singleDraws, static_cast<uint64_t>(kPieces));
    EXPECT_LE(batchDraws, 7u) << "each piece of another look costs at most two draws";
    ASSERT_EQ(batched.size(), single.size());
    EXPECT_EQ(batched, single);
    EXPECT_NE(single[16 * kSize + 16], single[0]) << "the board drew something";
    game->CleanUp();
}

}  // namespace
}  // namespace KV3::jigsawbatchtest
