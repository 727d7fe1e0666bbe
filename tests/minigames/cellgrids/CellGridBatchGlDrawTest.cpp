// Box pushing, number pipes and the chain-reaction board drawn for real on
// OpenGL into a 32 x 32 target: their pieces, drawn in one batch per look
// and level, give the pixels of every piece drawn by itself. Pieces of
// different looks overlap their neighbours, so a batch that broke the
// drawing order shows in the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::cellbatchtest {
namespace {

using kv3test::Counted;

constexpr int32_t kSize = 32;

class CellGridBatchGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    // A square look kept alive for the test.
    CGExpSimpleGeometryR* Look(const char16_t* texture, float half, uint32_t color) {
        looks.push_back(SquareLook(texture, half, color));
        EXPECT_TRUE(looks.back());
        return looks.back().get();
    }

    // One piece drawn by itself at `at`.
    void DrawPiece(CGExpSimpleGeometryR* look, const CGVector3& at) {
        CGMatrix move;
        move.SetTranslationV(at);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        EXPECT_TRUE(look->Render(renderer.get()));
        renderer->PopWorldMatrix();
    }

    // The board's frame against the reference drawing every piece by
    // itself: the same pixels, `pieces` draws for the reference and at most
    // `batchedAtMost` for the board.
    template <class Reference>
    void ExpectPixelsOfPiecesByThemselves(CGLevelObject& game, Reference&& reference, uint64_t pieces,
                                          uint64_t batchedAtMost) {
        uint64_t batchDraws = 0;
        const std::vector<uint32_t> batched = Frame([&] { game.Render(renderer.get()); }, &batchDraws);
        uint64_t singleDraws = 0;
        const std::vector<uint32_t> single = Frame(reference, &singleDraws);
        EXPECT_EQ(singleDraws, pieces);
        EXPECT_LE(batchDraws, batchedAtMost);
        ASSERT_EQ(batched.size(), single.size());
        EXPECT_EQ(batched, single);
        EXPECT_NE(single[14 * kSize + 14], single[0]) << "the board drew something";
    }

    std::vector<Counted<CGExpSimpleGeometryR>> looks;
};

TEST_F(CellGridBatchGlDrawTest, BatchedBoxesGiveThePixelsOfEachBoxDrawnByItself) {
    // 4 x 4 cells of 8 over the target, translucent boxes overlapping their
    // neighbours on nine cells.
    CGExpSimpleGeometryR* box = Look(u"top.png", 5.0f, 0xC0FFFFFFu);
    Counted<CGSokobanPuzzleLevelObject> game(new CGSokobanPuzzleLevelObject());
    game->m_vPos = {16.0f, 16.0f, 0.0f};
    game->m_rcGame = {-16.0f, -16.0f, 16.0f, 16.0f, 0.0f};
    game->Resize(4, 4);
    const int32_t cells[16] = {2, 12, 12, 2, 12, 12, 2, 12, 2, 12, 18, 12, 12, 2, 12, 2};
    for (int32_t i = 0; i < 16; ++i) game->m_arrCells.GetItems()[i] = cells[i];
    game->AddNewArrayElement(u"m_arrGeometries");
    game->m_arrGeometries.GetItems()[0]->m_pGeometry.Assign(box);
    game->Reset();
    ExpectPixelsOfPiecesByThemselves(
        *game.get(),
        [&] {
            for (int32_t i = 0; i < 16; ++i) {
                if (cells[i] == 12) DrawPiece(box, game->CellCentre(i));
            }
        },
        9, 1);
    game->CleanUp();
}

TEST_F(CellGridBatchGlDrawTest, BatchedPipesGiveThePixelsOfEachPieceDrawnByItself) {
    // 3 x 3 cells of 10 from the target's corner: the border loop, numbers
    // on the corners, the middle and the second cell, the mouse over the
    // open top of the middle cell. Backgrounds, pipes, joints and turns of different looks
    // overlap one another.
    using Pipes = CGGameNumberPipesLevelObject;
    using PipeCell = CGGameNumberPipesElement;
    Counted<Pipes> game(new Pipes());
    game->m_rcGame = {0.0f, 0.0f, 30.0f, 30.0f, 0.0f};
    game->m_dwNumColumns = 3;
    game->m_dwNumRows = 3;
    for (int32_t i = 0; i < 9; ++i) game->AddNewArrayElement(u"m_arrPuzzle");
    game->Reset();
    auto lay = [&](int32_t cell, int32_t side) {
        PipeCell* c = game->m_arrPuzzle.GetItems()[cell];
        c->m_blSide[side] = true;
        ++c->m_nEdgeCount;
    };
    for (int32_t i = 0; i < 3; ++i) {
        lay(i, PipeCell::kUp);
        lay(6 + i, PipeCell::kDown);
        lay(3 * i, PipeCell::kLeft);
        lay(3 * i + 2, PipeCell::kRight);
    }
    // A wall between the first two cells, both numbers met: the second
    // background lies over the first cell's pipe.
    lay(0, PipeCell::kRight);
    lay(1, PipeCell::kLeft);
    for (const int32_t numbered : {0, 1, 2, 4, 6, 8}) {
        PipeCell* cell = game->m_arrPuzzle.GetItems()[numbered];
        cell->m_nCellMetric = numbered < 2 ? cell->m_nEdgeCount : 2;
    }
    game->m_nHoverCell = 4;
    game->m_nHoverSide = PipeCell::kUp;
    game->m_vHoverMarker = {15.0f, 10.0f, 0.0f};
    CGExpSimpleGeometryR* open = Look(u"top.png", 4.0f, 0xFFFFFFFFu);
    CGExpSimpleGeometryR* met = Look(u"top.png", 4.0f, 0xC0FFFFFFu);
    CGExpSimpleGeometryR* pipe = Look(u"bottom.png", 3.0f, 0xFFFFFFFFu);
    CGExpSimpleGeometryR* joint = Look(u"noise.png", 2.0f, 0xFFFFFFFFu);
    CGExpSimpleGeometryR* turn = Look(u"top.png", 2.0f, 0x80FFFFFFu);
    CGExpSimpleGeometryR* marker = Look(u"noise.png", 4.0f, 0xC0FFFFFFu);
    CGExpSimpleGeometryR* palette[14] = {marker, marker, pipe, pipe,  joint, joint, turn,
                                         turn,   turn,   turn, open, met,   marker, marker};
    for (CGExpSimpleGeometryR* look : palette) {
        const int32_t at = game->AddNewArrayElement(u"m_arrPipesGeometry");
        game->m_arrPipesGeometry.GetItems()[at]->m_pGeometry.Assign(look);
    }
    game->m_fAlphaMul = 0.75f;
    const float alpha = game->GetEffectiveAlpha();
    for (const auto& look : looks) look->SetAlpha(alpha);
    // The board's order: the add marker, then per cell its number's
    // background and the pipes on its sides (the left and top ones on the
    // first column and row only), then per cell the joints and turns.
    auto side = [&](int32_t cell, int32_t s) { return game->m_arrPuzzle.GetItems()[cell]->m_blSide[s]; };
    auto centre = [&](int32_t cell) { return game->m_arrPuzzle.GetItems()[cell]->m_vPos; };
    auto at = [&](int32_t cell, float dx, float dy) {
        const CGVector3 c = centre(cell);
        return CGVector3{c.x + dx, c.y + dy, c.z};
    };
    ExpectPixelsOfPiecesByThemselves(
        *game.get(),
        [&] {
            DrawPiece(palette[Pipes::kAddHorizontal], game->m_vHoverMarker);
            for (int32_t i = 0; i < 9; ++i) {
                const PipeCell& cell = *game->m_arrPuzzle.GetItems()[i];
                const bool firstColumn = i % 3 == 0;
                const bool firstRow = i < 3;
                if (cell.m_nCellMetric >= 0) {
                    DrawPiece(cell.m_nEdgeCount == cell.m_nCellMetric ? met : open, centre(i));
                }
                if (side(i, PipeCell::kRight)) DrawPiece(pipe, at(i, 5.0f, 0.0f));
                if (side(i, PipeCell::kLeft) && firstColumn) DrawPiece(pipe, at(i, -5.0f, 0.0f));
                if (side(i, PipeCell::kDown)) DrawPiece(pipe, at(i, 0.0f, 5.0f));
                if (side(i, PipeCell::kUp) && firstRow) DrawPiece(pipe, at(i, 0.0f, -5.0f));
            }
            for (int32_t i = 0; i < 9; ++i) {
                const int32_t column = i % 3;
                const int32_t row = i / 3;
                const bool right = column < 2;
                const bool below = row < 2;
                if (right && side(i, PipeCell::kDown) && side(i + 1, PipeCell::kDown)) {
                    DrawPiece(joint, at(i, 5.0f, 5.0f));
                }
                if (right && row == 0 && side(i, PipeCell::kUp) && side(i + 1, PipeCell::kUp)) {
                    DrawPiece(joint, at(i, 5.0f, -5.0f));
                }
                if (below && side(i, PipeCell::kRight) && side(i + 3, PipeCell::kRight)) {
                    DrawPiece(joint, at(i, 5.0f, 5.0f));
                }
                if (below && column == 0 && side(i, PipeCell::kLeft) && side(i + 3, PipeCell::kLeft)) {
                    DrawPiece(joint, at(i, -5.0f, 5.0f));
                }
                const struct {
                    int32_t a, b;
                    float dx, dy;
                } turns[] = {{PipeCell::kLeft, PipeCell::kUp, -5.0f, -5.0f},
                             {PipeCell::kRight, PipeCell::kUp, 5.0f, -5.0f},
                             {PipeCell::kLeft, PipeCell::kDown, -5.0f, 5.0f},
                             {PipeCell::kRight, PipeCell::kDown, 5.0f, 5.0f}};
                for (const auto& t : turns) {
                    if (side(i, t.a) && side(i, t.b)) DrawPiece(turn, at(i, t.dx, t.dy));
                }
            }
        },
        // The add marker, six backgrounds, thirteen pipes, eight joints
        // along the border and six turns.
        1 + 6 + 13 + 8 + 6, 12);
    game->CleanUp();
}

// A one-frame animation whose layer, moved, stretched, tinted and faded,
// shows the look; the animation's own colour tints it further.
Counted<CGSpriteAnimation> TintedAnimation(CGExpSimpleGeometryR* look, uint32_t tint) {
    Counted<CGSpriteAnimation> animation(new CGSpriteAnimation());
    CGSpriteAnimFrame* frame = spritetest::AddFrame(*animation.get(), 0.1f);
    CGSpriteAnimFrameLayer* layer = spritetest::AddLayer(*frame, look, {1.0f, 0.0f, 0.0f});
    layer->m_vScale = {1.25f, 0.75f, 1.0f};
    layer->m_dwColor = 0xFFFF8080u;
    layer->m_fAlpha = 0.75f;
    animation->SetColor(tint);
    return animation;
}

TEST_F(CellGridBatchGlDrawTest, ChainCellsBatchedGiveThePixelsOfEachCellsAnimationDrawnByItself) {
    // Checked cells in two looks by column, unchecked ones in a third.
    CGExpSimpleGeometryR* checkedLooks[2] = {Look(u"top.png", 5.0f, 0xFFFFFFFFu),
                                             Look(u"noise.png", 5.0f, 0xFFFFFFFFu)};
    CGExpSimpleGeometryR* uncheckedLook = Look(u"bottom.png", 5.0f, 0xFFFFFFFFu);
    Counted<CGChainReactionPuzzleLevelObject> game(new CGChainReactionPuzzleLevelObject());
    game->m_rcGame = {0.0f, 0.0f, 32.0f, 32.0f, 0.0f};
    game->m_rcCellMatrix = game->m_rcGame;
    game->m_fAlphaMul = 0.75f;
    for (int32_t i = 0; i < 16; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        CGChainReactionPuzzleElement* cell = game->m_arrPuzzle.GetItems()[i];
        cell->m_pCheckedAnim.Assign(TintedAnimation(checkedLooks[i % 2], 0xFFFFFFFFu).get());
        cell->m_pUncheckedAnim.Assign(TintedAnimation(uncheckedLook, 0xC0FFFF80u).get());
        cell->m_vCheckedAnimPos = {1.0f, 1.0f, 0.0f};
    }
    game->SetColumns(4);
    game->SetRows(4);
    game->Reset();
    // A checked square in the middle: its cells overlap one another and
    // unchecked neighbours drawn after them.
    for (const int32_t i : {5, 6, 9, 10, 2}) game->m_arrPuzzle.GetItems()[i]->m_blChecked = true;
    const float alpha = game->GetEffectiveAlpha();

    auto drawCell = [&](const CGChainReactionPuzzleElement& cell) {
        CGSpriteAnimation* animation = cell.m_blChecked ? cell.m_pCheckedAnim.Peek() : cell.m_pUncheckedAnim.Peek();
        CGMatrix at;
        CGMatrix offset;
        at.SetTranslationV(cell.m_vPos);
        offset.SetTranslationV(cell.m_blChecked ? cell.m_vCheckedAnimPos : cell.m_vUncheckedAnimPos);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(at);
        renderer->MultiplyWorldMatrix(offset);
        animation->SetAlpha(alpha);
        EXPECT_TRUE(animation->Render(renderer.get()));
        renderer->PopWorldMatrix();
    };
    // The checked cells, then the unchecked ones over them. The checked
    // square changes look from cell to cell, so each of its cells takes a
    // level of its own; the unchecked cells share the few levels above.
    ExpectPixelsOfPiecesByThemselves(
        *game.get(),
        [&] {
            for (const bool checked : {true, false}) {
                for (const CGChainReactionPuzzleElement* cell : game->m_arrPuzzle) {
                    if (cell->m_blChecked == checked) drawCell(*cell);
                }
            }
        },
        16, 10);
    game->CleanUp();
}

}  // namespace
}  // namespace KV3::cellbatchtest
