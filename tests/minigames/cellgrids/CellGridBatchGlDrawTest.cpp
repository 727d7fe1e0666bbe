// Box pushing, number pipes (with and without its numbers) and the
// chain-reaction board drawn for real on OpenGL into a 32 x 32 target:
// their pieces and texts, drawn in one batch per look and level, give the
// pixels of every piece and text drawn by itself. Pieces of different looks
// overlap their neighbours, so a batch that broke the drawing order shows
// in the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/cellgrids/CCellGridBatch.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "render/CGImgFontR.h"
#include "render/FontDraw.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/FontRendererTestSupport.h"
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

    // A text drawn by itself at `at`, as font->DrawText draws it there.
    void DrawTextAt(CGImgFontR* font, const CGString& text, const CGVector3& at, uint32_t color, uint32_t flags) {
        CGMatrix move;
        move.SetTranslationV(at);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        EXPECT_GT(font->DrawText(renderer.get(), text.GetText(), text.GetLength(), 0.0f, 0.0f, 0.0f, color, flags), 0);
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

// Three rows of three spots, each a translucent tile and a digit over it,
// the digits in two looks by turns (plain and doubled colour) and reaching
// over the next spot's tile: a row climbs three levels of tiles and three of
// digits, which the other rows share, and a digit drawn after the tile that
// covers it shows.
TEST_F(CellGridBatchGlDrawTest, TextsOfTwoLooksAmongPiecesGiveThePixelsOfEachDrawnByItself) {
    Counted<CGImgFontR> font(kv3test::NewDrawableFont(renderer.get(), kv3test::DigitFontFile()));
    ASSERT_TRUE(font);
    CGExpSimpleGeometryR* tile = Look(u"top.png", 4.0f, 0xC0FFFFFFu);
    struct Spot {
        CGVector3 tile;
        CGVector3 text;
        CGString digit;
        uint32_t flags;
    };
    std::vector<Spot> spots;
    for (int32_t i = 0; i < 9; ++i) {
        const CGVector3 at{6.0f + 10.0f * static_cast<float>(i % 3), 6.0f + 11.0f * static_cast<float>(i / 3), 0.0f};
        Spot spot{at, {at.x + 5.0f, at.y + 1.0f, 0.0f}, CGString(), kFontDrawCenterX | kFontDrawMiddleY};
        spot.digit.AppendInt(i);
        if (i % 2 != 0) spot.flags |= kFontDrawModulate2x;
        spots.push_back(spot);
    }
    constexpr uint32_t kColor = 0xA0C06030u;
    CCellGridBatch batch;
    const auto batched = [&] {
        batch.Begin({0.0f, 0.0f, 32.0f, 32.0f, 0.0f}, 4.0f);
        for (const Spot& spot : spots) {
            batch.AddAt(renderer.get(), tile, spot.tile);
            EXPECT_TRUE(batch.AddText(renderer.get(), font.get(), spot.digit.GetText(), spot.digit.GetLength(),
                                      spot.text, kColor, spot.flags));
        }
        batch.Draw(renderer.get());
    };
    const auto oneByOne = [&] {
        for (const Spot& spot : spots) {
            DrawPiece(tile, spot.tile);
            DrawTextAt(font.get(), spot.digit, spot.text, kColor, spot.flags);
        }
    };
    uint64_t batchedDraws = 0;
    uint64_t singleDraws = 0;
    ExpectSameFrame(batched, oneByOne, &batchedDraws, &singleDraws);
    EXPECT_EQ(singleDraws, 18u);
    EXPECT_LE(batchedDraws, 3u + 3u * 2u) << "a draw per level of tiles and per look in a level of digits";
    const auto digitsFirst = [&] {
        for (const Spot& spot : spots) DrawTextAt(font.get(), spot.digit, spot.text, kColor, spot.flags);
        for (const Spot& spot : spots) DrawPiece(tile, spot.tile);
    };
    EXPECT_NE(Frame(digitsFirst, &singleDraws), Frame(oneByOne, &singleDraws)) << "tiles cover the digits before them";
}

// 3 x 3 cells of 10 from the target's corner: the border loop, numbers on
// the corners, the middle and the second cell, the mouse over the open top
// of the middle cell. Backgrounds, pipes, joints and turns of different
// looks overlap one another; a number lies over its background and under
// the pipes and turns about its cell.
class PipesBatchGlDrawTest : public CellGridBatchGlDrawTest {
protected:
    using Pipes = CGGameNumberPipesLevelObject;
    using PipeCell = CGGameNumberPipesElement;

    void SetUp() override {
        CellGridBatchGlDrawTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        game.reset(new Pipes());
        game->m_rcGame = {0.0f, 0.0f, 30.0f, 30.0f, 0.0f};
        game->m_dwNumColumns = 3;
        game->m_dwNumRows = 3;
        for (int32_t i = 0; i < 9; ++i) game->AddNewArrayElement(u"m_arrPuzzle");
        game->Reset();
        for (int32_t i = 0; i < 3; ++i) {
            Lay(i, PipeCell::kUp);
            Lay(6 + i, PipeCell::kDown);
            Lay(3 * i, PipeCell::kLeft);
            Lay(3 * i + 2, PipeCell::kRight);
        }
        // A wall between the first two cells, both numbers met: the second
        // background lies over the first cell's pipe.
        Lay(0, PipeCell::kRight);
        Lay(1, PipeCell::kLeft);
        for (const int32_t numbered : {0, 1, 2, 4, 6, 8}) {
            PipeCell* cell = game->m_arrPuzzle.GetItems()[numbered];
            cell->m_nCellMetric = numbered < 2 ? cell->m_nEdgeCount : 2;
        }
        game->m_nHoverCell = 4;
        game->m_nHoverSide = PipeCell::kUp;
        game->m_vHoverMarker = {15.0f, 10.0f, 0.0f};
        open = Look(u"top.png", 4.0f, 0xFFFFFFFFu);
        met = Look(u"top.png", 4.0f, 0xC0FFFFFFu);
        pipe = Look(u"bottom.png", 3.0f, 0xFFFFFFFFu);
        joint = Look(u"noise.png", 2.0f, 0xFFFFFFFFu);
        turn = Look(u"top.png", 2.0f, 0x80FFFFFFu);
        CGExpSimpleGeometryR* marker = Look(u"noise.png", 4.0f, 0xC0FFFFFFu);
        CGExpSimpleGeometryR* palette[14] = {marker, marker, pipe, pipe,  joint, joint, turn,
                                             turn,   turn,   turn, open, met,   marker, marker};
        for (CGExpSimpleGeometryR* look : palette) {
            const int32_t at = game->AddNewArrayElement(u"m_arrPipesGeometry");
            game->m_arrPipesGeometry.GetItems()[at]->m_pGeometry.Assign(look);
        }
        game->m_fAlphaMul = 0.75f;
        for (const auto& look : looks) look->SetAlpha(game->GetEffectiveAlpha());
    }
    void TearDown() override {
        if (game) game->CleanUp();
        game.reset();
        CellGridBatchGlDrawTest::TearDown();
    }

    void Lay(int32_t cell, int32_t side) {
        PipeCell* c = game->m_arrPuzzle.GetItems()[cell];
        c->m_blSide[side] = true;
        ++c->m_nEdgeCount;
    }
    bool Side(int32_t cell, int32_t side) const { return game->m_arrPuzzle.GetItems()[cell]->m_blSide[side]; }
    CGVector3 At(int32_t cell, float dx, float dy) const {
        const CGVector3 c = game->m_arrPuzzle.GetItems()[cell]->m_vPos;
        return {c.x + dx, c.y + dy, c.z};
    }

    // A cell's number drawn by itself with the board's font, as it was
    // drawn before the board queued its texts.
    void DrawNumber(const PipeCell& cell) {
        const bool isMet = cell.m_nEdgeCount == cell.m_nCellMetric;
        CGString text;
        text.AppendInt(cell.m_nCellMetric);
        const uint32_t color = ColorARGB_ScaleAlpha(isMet ? game->m_dwFontColorCorrect : game->m_dwFontColorIncorrect,
                                                    game->GetEffectiveAlpha());
        DrawTextAt(game->m_pFont.Peek(), text, cell.m_vPos, color, game->m_dwFontTextParams);
    }

    // The board's order, every piece and number drawn by itself: the add
    // marker, then per cell its number's background, its number and the
    // pipes on its sides (the left and top ones on the first column and row
    // only), then per cell the joints and turns. `pieces` and `numbers`
    // leave out the one or the other.
    void DrawOneByOne(bool pieces, bool numbers) {
        if (pieces) DrawPiece(game->m_arrPipesGeometry.GetItems()[Pipes::kAddHorizontal]->m_pGeometry.Peek(),
                              game->m_vHoverMarker);
        for (int32_t i = 0; i < 9; ++i) {
            const PipeCell& cell = *game->m_arrPuzzle.GetItems()[i];
            const bool firstColumn = i % 3 == 0;
            const bool firstRow = i < 3;
            if (cell.m_nCellMetric >= 0 && pieces) {
                DrawPiece(cell.m_nEdgeCount == cell.m_nCellMetric ? met : open, cell.m_vPos);
            }
            if (cell.m_nCellMetric >= 0 && numbers && game->m_pFont) DrawNumber(cell);
            if (!pieces) continue;
            if (Side(i, PipeCell::kRight)) DrawPiece(pipe, At(i, 5.0f, 0.0f));
            if (Side(i, PipeCell::kLeft) && firstColumn) DrawPiece(pipe, At(i, -5.0f, 0.0f));
            if (Side(i, PipeCell::kDown)) DrawPiece(pipe, At(i, 0.0f, 5.0f));
            if (Side(i, PipeCell::kUp) && firstRow) DrawPiece(pipe, At(i, 0.0f, -5.0f));
        }
        for (int32_t i = 0; i < 9 && pieces; ++i) DrawJointsOf(i);
    }
    void DrawJointsOf(int32_t i) {
        const int32_t column = i % 3;
        const int32_t row = i / 3;
        const bool right = column < 2;
        const bool below = row < 2;
        if (right && Side(i, PipeCell::kDown) && Side(i + 1, PipeCell::kDown)) DrawPiece(joint, At(i, 5.0f, 5.0f));
        if (right && row == 0 && Side(i, PipeCell::kUp) && Side(i + 1, PipeCell::kUp)) {
            DrawPiece(joint, At(i, 5.0f, -5.0f));
        }
        if (below && Side(i, PipeCell::kRight) && Side(i + 3, PipeCell::kRight)) DrawPiece(joint, At(i, 5.0f, 5.0f));
        if (below && column == 0 && Side(i, PipeCell::kLeft) && Side(i + 3, PipeCell::kLeft)) {
            DrawPiece(joint, At(i, -5.0f, 5.0f));
        }
        const struct {
            int32_t a, b;
            float dx, dy;
        } turns[] = {{PipeCell::kLeft, PipeCell::kUp, -5.0f, -5.0f},
                     {PipeCell::kRight, PipeCell::kUp, 5.0f, -5.0f},
                     {PipeCell::kLeft, PipeCell::kDown, -5.0f, 5.0f},
                     {PipeCell::kRight, PipeCell::kDown, 5.0f, 5.0f}};
        for (const auto& t : turns) {
            if (Side(i, t.a) && Side(i, t.b)) DrawPiece(turn, At(i, t.dx, t.dy));
        }
    }

    Counted<Pipes> game;
    CGExpSimpleGeometryR* open = nullptr;
    CGExpSimpleGeometryR* met = nullptr;
    CGExpSimpleGeometryR* pipe = nullptr;
    CGExpSimpleGeometryR* joint = nullptr;
    CGExpSimpleGeometryR* turn = nullptr;
};

// The add marker, six backgrounds, thirteen pipes, eight joints along the
// border and six turns.
constexpr uint64_t kPipePieces = 1 + 6 + 13 + 8 + 6;

TEST_F(PipesBatchGlDrawTest, BatchedPipesGiveThePixelsOfEachPieceDrawnByItself) {
    ExpectPixelsOfPiecesByThemselves(*game.get(), [&] { DrawOneByOne(true, false); }, kPipePieces, 12);
}

TEST_F(PipesBatchGlDrawTest, NumbersQueuedWithThePipesGiveThePixelsOfEachPieceAndNumberDrawnByItself) {
    Counted<CGImgFontR> font(kv3test::NewDrawableFont(renderer.get(), kv3test::DigitFontFile()));
    ASSERT_TRUE(font);
    game->m_pFont.Assign(font.get());
    game->m_dwFontColorCorrect = 0xE040FF80u;
    game->m_dwFontColorIncorrect = 0xB0FF4020u;
    game->m_dwFontTextParams = kFontDrawCenterX | kFontDrawMiddleY;
    // The numbers take the levels of the pieces about them: a draw or two
    // more than the pieces alone, where a draw per number flushed the
    // pieces queued before it.
    ExpectPixelsOfPiecesByThemselves(*game.get(), [&] { DrawOneByOne(true, true); }, kPipePieces + 6, 14);
    const auto numbersLast = [&] {
        DrawOneByOne(true, false);
        DrawOneByOne(false, true);
    };
    uint64_t draws = 0;
    EXPECT_NE(Frame(numbersLast, &draws), Frame([&] { DrawOneByOne(true, true); }, &draws))
        << "pipes and turns cover numbers drawn before them";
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
