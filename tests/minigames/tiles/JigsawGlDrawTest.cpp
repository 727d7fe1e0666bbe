// The jigsaw drawn for real on OpenGL into a 64 x 64 target: its scattered,
// overlapping, turned pieces, each with a material of its own, drawn in
// runs of pieces that look alike, give the pixels of every piece drawn by
// itself in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "minigames/common/MiniGameSupport.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "objects/ObjectMath.h"
#include "render/CGERenderer.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::jigsawgltest {
namespace {

using kv3test::Counted;
using Piece = CGPuzzleLevelObject::CGPuzzleElement;

constexpr int32_t kSize = 64;

// One piece of the fixture: its home in the board, its quarter turns,
// whether it is home, and the picture its material shows.
struct SPieceRow {
    float x, y;
    int32_t turns;
    bool home;
    const char16_t* picture;
};

// Twelve 12 x 6 pieces, most overlapping their neighbours: three at home
// (the other colour), a piece of another picture, and a hovered piece
// (index 6) whose over look shows a third picture, overlapped by pieces
// drawn after it.
constexpr SPieceRow kPieces[] = {
    {10, 10, 0, true, u"picture.png"},  {16, 12, 1, true, u"picture.png"},  {20, 10, 0, true, u"picture.png"},
    {12, 20, 1, false, u"picture.png"}, {18, 22, 2, false, u"picture.png"}, {24, 20, 3, false, u"picture.png"},
    {40, 40, 0, false, u"picture.png"}, {44, 42, 1, false, u"picture.png"}, {36, 44, 0, false, u"picture.png"},
    {30, 30, 1, false, u"top.png"},     {26, 34, 2, false, u"picture.png"}, {34, 28, 3, false, u"picture.png"},
};
constexpr int32_t kHovered = 6;
// Runs: home pieces 0-2, 3-5, the hovered piece, 7-8, the other picture, 10-11.
constexpr uint64_t kRuns = 6;

class JigsawGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        WriteTexelPicture("picture.png");
        game.reset(new CGPuzzleLevelObject());
        game->m_vPos = {3.0f, 2.0f, 0.0f};
        game->m_rcGame = {1.0f, 2.0f, 61.0f, 62.0f, 0.0f};
        game->m_blRotate = true;
        game->m_fCurAlpha = 0.75f;
        game->m_dwOnOwnPlaceElementColor = 0xFFFFFFFFu;
        game->m_dwWrongElementColor = 0xFFC0FF80u;
    }

    void TearDown() override {
        if (game) game->CleanUp();
        GlPixelTest::TearDown();
    }

    // A 12 x 6 piece about its home (x, y) over the picture.
    Counted<CGExpSimpleGeometryR> Look(const char16_t* picture, float x, float y) {
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(picture);
        Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -6.0f, -3.0f, 6.0f, 3.0f, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        Counted<CGExpSimpleGeometryR> look(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        look->m_mtrxWorld.SetTranslation(x, y, 0.0f);
        return look;
    }

    void AddPieces() {
        for (const SPieceRow& row : kPieces) {
            const int32_t index = game->AddNewArrayElement(u"m_arrPuzzle");
            ASSERT_GE(index, 0);
            Piece& piece = *game->m_arrPuzzle.GetItems()[index];
            piece.m_pGeometry.Assign(Look(row.picture, row.x, row.y).get());
            ASSERT_TRUE(piece.m_pGeometry);
            piece.m_nTurns = row.turns;
            piece.m_blHome = row.home;
            // Each piece a little off its home, the pieces in play more.
            piece.m_vOffset = {row.home ? 0.0f : 2.0f, row.home ? 0.0f : -1.0f, 0.0f};
        }
        Piece& hovered = *game->m_arrPuzzle.GetItems()[kHovered];
        hovered.m_pOverGeometry.Assign(Look(u"diffuse.png", kPieces[kHovered].x, kPieces[kHovered].y).get());
        // A point of the hovered piece that no earlier piece in play covers.
        const CGVector3 origin = Origin();
        const CGVector3 anchor = hovered.Anchor();
        game->OnMouseMove(origin.x + anchor.x, origin.y + anchor.y - 2.0f, 0);
        ASSERT_EQ(game->PeekHover(), &hovered);
    }

    // The board's top-left corner, where it draws from.
    CGVector3 Origin() const {
        return {game->m_vPos.x + game->m_rcGame.left, game->m_vPos.y + game->m_rcGame.top, game->m_vPos.z};
    }

    // The pieces drawn one by one in `order`, each by its own Render under
    // the board's origin, its offset and its turns.
    void DrawOneByOne(const std::vector<int32_t>& order) {
        CGERenderer* r = renderer.get();
        MiniGame_PushOrigin(*game, r, Origin(), true);
        const float alpha = game->GetEffectiveAlpha();
        for (int32_t index : order) {
            Piece& piece = *game->m_arrPuzzle.GetItems()[index];
            CGExpSimpleGeometryR* look = &piece == game->PeekHover() ? piece.m_pOverGeometry.Peek()
                                                                     : piece.m_pGeometry.Peek();
            look->SetAlpha(alpha);
            look->SetColor(piece.m_blHome ? game->m_dwOnOwnPlaceElementColor : game->m_dwWrongElementColor);
            const CGMatrix own = look->m_mtrxWorld;
            CGMatrix turn;
            turn.SetRotationZ(static_cast<float>(piece.m_nTurns) * CGPuzzleLevelObject::kQuarterTurn);
            turn.Multiply(look->m_mtrxWorld, own);
            r->PushWorldMatrix();
            r->MultiplyWorldMatrix(Translation(piece.m_vOffset));
            look->Render(r);
            r->PopWorldMatrix();
            look->m_mtrxWorld = own;
        }
        MiniGame_PopOrigin(r);
    }

    Counted<CGPuzzleLevelObject> game;
};

TEST_F(JigsawGlDrawTest, RunsOfPiecesThatLookAlikeGiveThePixelsOfEachPieceDrawnByItself) {
    AddPieces();
    if (HasFatalFailure()) return;
    std::vector<int32_t> order(std::size(kPieces));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);

    uint64_t batchedDraws = 0;
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> single = ExpectSameFrame([&] { EXPECT_TRUE(game->Render(renderer.get())); },
                                                         [&] { DrawOneByOne(order); }, &batchedDraws, &singleDraws);
    EXPECT_EQ(batchedDraws, kRuns);
    EXPECT_EQ(singleDraws, std::size(kPieces));

    // The fixture shows order: the pieces drawn the other way round differ.
    std::reverse(order.begin(), order.end());
    uint64_t reversedDraws = 0;
    EXPECT_NE(Frame([&] { DrawOneByOne(order); }, &reversedDraws), single);
}

}  // namespace
}  // namespace KV3::jigsawgltest
