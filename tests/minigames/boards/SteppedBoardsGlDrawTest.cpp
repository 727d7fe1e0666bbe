// The marble, box and turn-and-drop boards drawn for real on OpenGL into a
// 128 x 128 target: their pieces, whose looks reach over the neighbouring
// cells, drawn a few batches at a time give the pixels of every piece drawn
// by itself in the board's order; so do the edit-mode frames and squares
// and the animations of boxes at their true cells, queued with the pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "minigames/boards/CGGameRotateMatchLevelObject.h"
#include "minigames/boards/CSteppedBoardBatch.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFGR.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::steppedboardstest {

using Marbles = CGGameKlarblesLevelObject;
using Boxes = CGGameMultiOrboxLevelObject;
using Match = CGGameRotateMatchLevelObject;
using kv3test::Counted;

constexpr int32_t kSize = 128;
constexpr int32_t kSide = 6;

// One piece in drawing order: a look moved and then scaled, or something
// the board draws by itself (`direct`).
struct SPiece {
    CGExpSimpleGeometryR* look = nullptr;
    CGMatrix move;
    CGMatrix scale;
    std::function<void()> direct;
};

// What the one-by-one drawing needs of a board: its origin, the turn the
// pieces are drawn under, its alpha and its pieces in order.
struct SBoardPieces {
    CGVector3 origin;
    CGMatrix turn = CGMatrix::Identity();
    float alpha = 1.0f;
    std::vector<SPiece> pieces;
};

SPiece Placed(CGExpSimpleGeometryR* look, const CGVector3& at, float scale) {
    SPiece piece;
    piece.look = look;
    piece.move.SetTranslation(at.x, at.y, at.z);
    piece.scale.SetScaling(scale, scale, scale);
    return piece;
}

class SteppedBoardsGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Translucent looks wider than a cell, so neighbours overlap.
        m_looks.push_back(SquareLook(u"top.png", 11.0f, 0xA0FFFFFFu));
        m_looks.push_back(SquareLook(u"noise.png", 11.0f, 0xC0FF8080u));
        m_looks.push_back(SquareLook(u"bottom.png", 9.0f, 0x80FFFFFFu));
        m_looks.push_back(SquareLook(u"noise.png", 10.0f, 0x8080FF80u));
        for (const auto& look : m_looks) ASSERT_TRUE(look);
        for (const auto& look : m_looks) m_colors.push_back(look->PeekMesh()->PeekMaterial()->m_vColor);
    }

    // Every look back in the colour it was made with.
    void ResetColors() {
        for (size_t i = 0; i < m_looks.size(); ++i) m_looks[i]->PeekMesh()->PeekMaterial()->m_vColor = m_colors[i];
    }

    // The colours the looks' materials are left in.
    std::vector<CGColor> Colors() const {
        std::vector<CGColor> out;
        for (const auto& look : m_looks) out.push_back(look->PeekMesh()->PeekMaterial()->m_vColor);
        return out;
    }

    CGExpSimpleGeometryR* Look(int32_t i) { return m_looks[static_cast<size_t>(i)].get(); }

    // A 6 x 6 board of 16 x 16 cells tilted by half a radian at the middle of
    // the target, its state set up by the case.
    template <class Board>
    void TiltBoard(Board& board) {
        board.m_vPos = {64.0f, 64.0f, 0.0f};
        board.m_rcGame = {-48.0f, -48.0f, 48.0f, 48.0f, 0.0f};
        board.m_Board.rows = board.m_Board.cols = kSide;
        board.m_Board.angle = 0.5f;
        board.m_fAlphaMul = 0.75f;
    }

    // Marbles on two cells of three, one hovered and one held, whose target
    // and mouse looks join the board.
    SBoardPieces MarbleBoard(Marbles& m) {
        TiltBoard(m);
        m.AddNewArrayElement(u"m_arrStaticTypes");
        for (int32_t look = 0; look < 4; ++look) m.m_arrStaticTypes.GetItems()[0]->m_Look[look].Assign(Look(look));
        for (int32_t cell = 0; cell < kSide * kSide; ++cell) {
            if (cell % 3 == 0) continue;
            m.AddNewArrayElement(u"m_arrInit");
            auto* marble = m.m_arrInit.GetItems()[m.m_arrInit.GetCount() - 1];
            marble->m_nStaticType = 0;
            marble->m_nX = cell % kSide;
            marble->m_nY = cell / kSide;
        }
        m.Init();
        m.m_nHover = 7;
        m.m_nSelected = 12;
        m.m_nTargetCol = 3;
        m.m_nTargetRow = 2;
        m.m_vMouse = {5.0f, 3.0f};
        SBoardPieces out;
        out.origin = m.Origin();
        out.alpha = m.GetEffectiveAlpha();
        auto& looks = m.m_arrStaticTypes.GetItems()[0]->m_Look;
        for (int32_t row = 0; row < kSide; ++row) {
            for (int32_t col = 0; col < kSide; ++col) {
                const CGVector3 p = m.m_Board.Project(m.m_Board.CellToBoard(col, row));
                if (col == m.m_nTargetCol && row == m.m_nTargetRow) {
                    out.pieces.push_back(Placed(looks[Marbles::kTarget].Peek(), p, p.z));
                }
                const int32_t index = m.FindElementIndex(col, row);
                if (index < 0 || index == m.m_nSelected) continue;
                const int32_t number = index == m.m_nHover ? Marbles::kOver : Marbles::kNorm;
                out.pieces.push_back(Placed(looks[number].Peek(), p, p.z));
            }
        }
        const float scale = m.m_Board.ScaleAt(m.m_vMouse.y);
        out.pieces.push_back(Placed(looks[Marbles::kMouse].Peek(), {m.m_vMouse.x, m.m_vMouse.y, scale}, scale));
        return out;
    }

    // Boxes on two cells of three, one at its true cell, one hovered, one
    // pressed and one half-way to the next cell; in edit mode each cell's
    // frame is drawn before its box. With `animated`, every box but the
    // sliding one stands at its true cell playing an animation in one of
    // two colours, whose second layer is the look of the plain boxes.
    SBoardPieces BoxBoard(Boxes& b, bool edit, bool animated) {
        TiltBoard(b);
        const auto atTrue = [animated](int32_t cell) { return animated || cell == 8; };
        for (int32_t cell = 0; cell < kSide * kSide; ++cell) {
            if (cell % 3 == 0) continue;
            b.AddNewArrayElement(u"m_arrElements");
            auto* box = b.m_arrElements.GetItems()[b.m_arrElements.GetCount() - 1];
            box->m_nInitX = cell % kSide;
            box->m_nInitY = cell / kSide;
            box->m_nTrueX = atTrue(cell) ? cell % kSide : 0;
            box->m_nTrueY = atTrue(cell) ? cell / kSide : 0;
            box->SetUseStatic(true);
            for (int32_t look = 0; look < 4; ++look) box->m_pStatic->m_Look[look].Assign(Look(look));
            if (animated) box->m_pStatic->SetInTrue(TrueAnimation(cell % 8 == 1 ? 0xFFFFC080u : 0xE0C0FFFFu));
        }
        b.Init();
        b.m_arrElements.GetItems()[10]->StartMove(3, 2, 1.0f);  // from (4, 2)
        b.Update(1, 0.5f);
        b.m_nHover = 3;
        b.m_nSelected = 14;
        b.m_blEditMode = edit;
        SBoardPieces out;
        out.origin = b.Origin();
        out.alpha = b.GetEffectiveAlpha();
        for (int32_t row = 0; row < kSide; ++row) {
            for (int32_t col = 0; col < kSide; ++col) {
                if (edit) out.pieces.push_back(EditFrame(b.Project(static_cast<float>(col), static_cast<float>(row))));
                const int32_t index = b.FindElementAt(col, row);
                if (index < 0) continue;
                const Boxes::CMultiOrboxElement& e = *b.m_arrElements.GetItems()[index];
                const CGVector3 t = b.Project(e.m_fX, e.m_fY);
                const int32_t number = e.IsAtTrue()            ? Boxes::kTrue
                                       : index == b.m_nHover    ? Boxes::kOver
                                       : index == b.m_nSelected ? Boxes::kPress
                                                                : Boxes::kNorm;
                out.pieces.push_back(Placed(e.m_pStatic->m_Look[number].Peek(), t, t.z));
                if (e.IsAtTrue() && e.m_pStatic->TrueAnimation()) {
                    out.pieces.push_back(Animated(e.m_pStatic->TrueAnimation(), t, out.alpha));
                }
            }
        }
        return out;
    }

    // A one-frame animation of two faded layers inside the box, over each
    // other: a look of its own tinted `glow`, and the plain boxes' look.
    CGCountedRef<CGSpriteAnimation> TrueAnimation(uint32_t glow) {
        CGCountedRef<CGSpriteAnimation> animation;
        animation.Adopt(new CGSpriteAnimation());
        CGSpriteAnimFrame* frame = spritetest::AddFrame(*animation.Peek(), 0.1f);
        CGSpriteAnimFrameLayer* tinted = spritetest::AddLayer(*frame, Look(2), {1.0f, 0.0f, 0.0f});
        tinted->m_vScale = {0.25f, 0.2f, 1.0f};
        tinted->m_dwColor = glow;
        tinted->m_fAlpha = 0.8f;
        CGSpriteAnimFrameLayer* faded = spritetest::AddLayer(*frame, Look(0), {-1.0f, 0.0f, 0.0f});
        faded->m_vScale = {0.2f, 0.2f, 1.0f};
        faded->m_fAlpha = 0.6f;
        return animation;
    }

    // The animation drawn by itself, as the box board drew it before its
    // layers were queued.
    SPiece Animated(CGSpriteAnimation* animation, const CGVector3& at, float alpha) {
        SPiece piece;
        piece.direct = [this, animation, at, alpha] {
            CGMatrix move;
            move.SetTranslation(at.x, at.y, at.z);
            CGMatrix scale;
            scale.SetScaling(at.z, at.z, at.z);
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(move);
            renderer->MultiplyWorldMatrix(scale);
            animation->SetAlpha(alpha);
            animation->Render(renderer.get());
            renderer->PopWorldMatrix();
        };
        return piece;
    }

    // The red frame the box board draws about a cell in edit mode.
    SPiece EditFrame(const CGVector3& at) {
        SPiece frame;
        frame.direct = [this, at] {
            CGMatrix move;
            move.SetTranslation(at.x, at.y, at.z);
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(move);
            renderer->ApplyTransforms();
            renderer->DrawRectFrame(0xFFFF0000u, {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f});
            renderer->PopWorldMatrix();
        };
        return frame;
    }

    // A 6 x 6 matrix of 14 x 14 tiles in the middle of a left turn: fixed
    // and loose tiles, some loose ones dropping; in edit mode the blocked
    // cells show as squares.
    SBoardPieces MatchBoard(Match& m, bool edit) {
        m.m_vPos = {64.0f, 64.0f, 0.0f};
        m.m_fAlphaMul = 0.75f;
        m.SetMatrixSize(kSide);
        m.m_fTileW = m.m_fTileH = 14.0f;
        m.m_Geometry[Match::kGeomStatic].Assign(Look(0));
        m.m_Geometry[Match::kGeomMovable].Assign(Look(1));
        constexpr uint8_t kKinds[] = {Match::kFixed, Match::kLoose, Match::kBlocked, Match::kLoose, Match::kEmpty};
        for (size_t i = 0; i < m.m_Cells.size(); ++i) {
            m.m_Cells[i].kind = kKinds[i % 5];
            m.m_Cells[i].dy = i % 4 == 1 ? -6.0f : 0.0f;
        }
        m.m_nState = Match::kTurnLeft;
        m.m_fRotateTime = 0.8f;
        m.m_fElapsed = 0.3f;
        m.m_blEditMode = edit;
        SBoardPieces out;
        out.origin = m.m_vPos;
        out.alpha = m.GetEffectiveAlpha();
        out.turn.SetRotationZ(-Match::kQuarterTurn * (0.3f / 0.8f));
        for (int32_t row = 0; row < kSide; ++row) {
            for (int32_t col = 0; col < kSide; ++col) {
                const Match::SCell& cell = m.m_Cells[static_cast<size_t>(m.Cell(row, col))];
                const CGVector2 c = m.CellCentre(row, col);
                if (cell.kind == Match::kBlocked && edit) {
                    SPiece square;
                    square.direct = [this, c] {
                        renderer->ApplyTransforms();
                        renderer->DrawTexturedRect(nullptr, {c.x - 7.0f, c.y - 7.0f, c.x + 7.0f, c.y + 7.0f, 0.0f},
                                                   0x8000FF80u, 0.0f, 0.0f, 1.0f, 1.0f);
                    };
                    out.pieces.push_back(square);
                    continue;
                }
                if (cell.kind != Match::kFixed && cell.kind != Match::kLoose) continue;
                const bool loose = cell.kind == Match::kLoose;
                out.pieces.push_back(Placed(Look(loose ? 1 : 0), {c.x + (loose ? cell.dx : 0.0f),
                                                                  c.y + (loose ? cell.dy : 0.0f), 0.0f},
                                            1.0f));
            }
        }
        return out;
    }

    // The pieces drawn one by one, each under its own matrices; with
    // `byLook`, every piece of the first look first, then of the next.
    void DrawOneByOne(const SBoardPieces& board, bool byLook) {
        std::vector<SPiece> order = board.pieces;
        if (byLook) {
            std::vector<CGExpSimpleGeometryR*> seen;
            for (const SPiece& piece : order) {
                if (std::find(seen.begin(), seen.end(), piece.look) == seen.end()) seen.push_back(piece.look);
            }
            std::stable_sort(order.begin(), order.end(), [&](const SPiece& a, const SPiece& b) {
                return std::find(seen.begin(), seen.end(), a.look) < std::find(seen.begin(), seen.end(), b.look);
            });
        }
        CGMatrix origin;
        origin.SetTranslationV(board.origin);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(origin);
        renderer->ApplyTransforms();
        renderer->MultiplyWorldMatrix(board.turn);
        for (const SPiece& piece : order) {
            if (piece.direct) {
                piece.direct();
                continue;
            }
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(piece.move);
            renderer->MultiplyWorldMatrix(piece.scale);
            piece.look->SetAlpha(board.alpha);
            piece.look->Render(renderer.get());
            renderer->PopWorldMatrix();
        }
        renderer->PopWorldMatrix();
        renderer->ApplyTransforms();
    }

    std::vector<Counted<CGExpSimpleGeometryR>> m_looks;
    std::vector<CGColor> m_colors;
};

TEST_F(SteppedBoardsGlDrawTest, BatchedBoardsDrawThePixelsOfEachPieceByItself) {
    enum EBoard { kMarbles, kBoxes, kMatch };
    struct Case {
        const char* what;
        EBoard board;
        bool edit;
        // Boxes at their true cells play animations.
        bool animated;
        // The hover look drawn as a wireframe, which no batch carries.
        bool wireframeHover;
        // Fewest pieces drawn per draw of the batched board (where pieces
        // of different looks overlap, as frames and the boxes around them
        // do, some levels are inevitable).
        double piecesPerDraw;
    };
    const Case cases[] = {{"marbles", kMarbles, false, false, false, 4},
                          {"boxes", kBoxes, false, false, false, 4},
                          {"boxes in edit mode", kBoxes, true, false, false, 1.5},
                          {"boxes at true playing animations", kBoxes, false, true, false, 4},
                          {"animating boxes in edit mode", kBoxes, true, true, false, 1.5},
                          {"turning matrix", kMatch, false, false, false, 2},
                          {"matrix in edit mode", kMatch, true, false, false, 2},
                          {"marbles, the hovered one in wireframe", kMarbles, false, false, true, 2}};
    uint64_t none = 0;
    const std::vector<uint32_t> cleared = Frame([] {}, &none);
    for (const Case& c : cases) {
        Look(1)->m_blForceDrawWireframe = c.wireframeHover;
        Counted<Marbles> marbles(new Marbles());
        Counted<Boxes> boxes(new Boxes());
        Counted<Match> match(new Match());
        CGPuzzleGameLevelObject* board = c.board == kMarbles ? static_cast<CGPuzzleGameLevelObject*>(marbles.get())
                                         : c.board == kBoxes ? static_cast<CGPuzzleGameLevelObject*>(boxes.get())
                                                             : static_cast<CGPuzzleGameLevelObject*>(match.get());
        const SBoardPieces pieces = c.board == kMarbles ? MarbleBoard(*marbles)
                                    : c.board == kBoxes ? BoxBoard(*boxes, c.edit, c.animated)
                                                        : MatchBoard(*match, c.edit);
        uint64_t batchDraws = 0, singleDraws = 0, byLookDraws = 0;
        ResetColors();
        const std::vector<uint32_t> batched = Frame([&] { EXPECT_TRUE(board->Render(renderer.get())); }, &batchDraws);
        const std::vector<CGColor> batchedColors = Colors();
        ResetColors();
        const std::vector<uint32_t> single = Frame([&] { DrawOneByOne(pieces, false); }, &singleDraws);
        ASSERT_EQ(batched.size(), single.size()) << c.what;
        EXPECT_EQ(batched, single) << c.what;
        EXPECT_EQ(batchedColors, Colors()) << c.what << ": the looks are left in the colours of their last pieces";
        size_t drawnPixels = 0;
        for (size_t p = 0; p < single.size(); ++p) drawnPixels += single[p] != cleared[p];
        EXPECT_GT(drawnPixels, single.size() / 8) << c.what << ": the board drew its pieces";
        EXPECT_GE(singleDraws, pieces.pieces.size()) << c.what << ": a draw or more per piece";
        EXPECT_LE(static_cast<double>(batchDraws) * c.piecesPerDraw, static_cast<double>(singleDraws)) << c.what;
        if (!c.wireframeHover) {
            ResetColors();
            const std::vector<uint32_t> byLook = Frame([&] { DrawOneByOne(pieces, true); }, &byLookDraws);
            EXPECT_NE(byLook, single) << c.what << ": pieces of different looks overlap, so the order shows";
        }
        board->CleanUp();
    }
}

TEST_F(SteppedBoardsGlDrawTest, FramesCrossingTheBoxesBesideThemStayInAFewLevels) {
    // A row of frames 12 px apart, each followed by a box inside it that
    // crosses the right edge of the frame before and the left edge of the
    // frame after. Each line of a frame takes its own level, so the row
    // needs three levels however long it is; a frame kept whole would lie
    // above the box before it and below the box after it, a level more
    // every cell.
    constexpr int32_t kCells = 9;
    constexpr uint32_t kRed = 0xFFFF0000u;
    const CGRect frameRect{-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    CGMatrix shrink;
    shrink.SetScaling(0.45f, 0.45f, 1.0f);  // half 10 to half 4.5
    SBoardPieces row;
    std::vector<CGMatrix> moves(kCells), places(kCells);
    for (int32_t c = 0; c < kCells; ++c) {
        const CGVector3 at{10.0f + 12.0f * static_cast<float>(c), 64.0f, 0.0f};
        moves[c].SetTranslation(at.x, at.y, at.z);
        shrink.Multiply(places[c], moves[c]);
        row.pieces.push_back(EditFrame(at));
        SPiece box;
        box.look = Look(3);
        box.move = places[c];
        box.scale = CGMatrix::Identity();
        row.pieces.push_back(box);
    }
    CSteppedBoardBatch batch;
    uint64_t batchDraws = 0, singleDraws = 0;
    const std::vector<uint32_t> batched = Frame(
        [&] {
            for (int32_t c = 0; c < kCells; ++c) {
                batch.AddFrame(kRed, frameRect, moves[c]);
                batch.Add(renderer.get(), Look(3), 1.0f, places[c]);
            }
            batch.Flush(renderer.get());
        },
        &batchDraws);
    const std::vector<uint32_t> single = Frame([&] { DrawOneByOne(row, false); }, &singleDraws);
    EXPECT_EQ(batched, single);
    EXPECT_GE(singleDraws, uint64_t{2 * kCells});
    EXPECT_LE(batchDraws, 6u) << "three levels of boxes and lines";
    uint64_t byLookDraws = 0;
    EXPECT_NE(Frame([&] { DrawOneByOne(row, true); }, &byLookDraws), single) << "the boxes and lines overlap";
}

TEST_F(SteppedBoardsGlDrawTest, ALookIsLeftInTheColourOfItsLastQueuedPiece) {
    // The third piece lies over the second, of another look, so it is drawn
    // last; the fourth overlaps nothing and is drawn first.
    CGMatrix middle, corner;
    middle.SetTranslation(64.0f, 64.0f, 0.0f);
    corner.SetTranslation(16.0f, 16.0f, 0.0f);
    CSteppedBoardBatch batch;
    uint64_t draws = 0;
    Frame(
        [&] {
            batch.Add(renderer.get(), Look(0), 0.5f, middle);
            batch.Add(renderer.get(), Look(1), 1.0f, middle);
            batch.Add(renderer.get(), Look(0), 1.0f, middle);
            batch.Add(renderer.get(), Look(0), 0.25f, corner);
            batch.Flush(renderer.get());
        },
        &draws);
    EXPECT_EQ(Look(0)->PeekMesh()->PeekMaterial()->m_vColor.a, 0.25f) << "as drawing the pieces one by one leaves it";
}

TEST_F(SteppedBoardsGlDrawTest, ALookMovedBetweenFramesIsPlacedWhereItNowLies) {
    // A frame queues the look where the middle is clear; by the next frame
    // the look's own matrix has moved it over the middle. Queued after a
    // square there, it must now lie above it (a level's geometry is drawn
    // before its squares).
    CGMatrix left;
    left.SetTranslation(24.0f, 64.0f, 0.0f);
    const CGRect square{56.0f, 56.0f, 72.0f, 72.0f, 0.0f};
    constexpr uint32_t kSquareColor = 0x80FF4020u;
    CSteppedBoardBatch batch;
    uint64_t draws = 0;
    Frame(
        [&] {
            batch.Add(renderer.get(), Look(0), 1.0f, left);
            batch.Flush(renderer.get());
        },
        &draws);
    const CGMatrix own = Look(0)->m_mtrxWorld;
    CGMatrix moved;
    moved.SetTranslation(36.0f, 0.0f, 0.0f);
    own.Multiply(Look(0)->m_mtrxWorld, moved);
    ResetColors();
    const std::vector<uint32_t> batched = Frame(
        [&] {
            batch.AddRect(square, kSquareColor);
            batch.Add(renderer.get(), Look(0), 0.5f, left);
            batch.Flush(renderer.get());
        },
        &draws);
    ResetColors();
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> single = Frame(
        [&] {
            renderer->ApplyTransforms();
            renderer->DrawTexturedRect(nullptr, square, kSquareColor, 0.0f, 0.0f, 1.0f, 1.0f);
            Look(0)->SetAlpha(0.5f);
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(left);
            Look(0)->Render(renderer.get());
            renderer->PopWorldMatrix();
        },
        &singleDraws);
    Look(0)->m_mtrxWorld = own;
    EXPECT_EQ(batched, single);
    EXPECT_EQ(draws, 2u);
}

}  // namespace KV3::steppedboardstest
