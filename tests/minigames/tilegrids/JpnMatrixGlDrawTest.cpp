// The black-and-white matrix drawn for real on OpenGL into a 64 x 64 target:
// its cells and markers, drawn in one batch per look, and its line numbers,
// drawn in one batch, give the pixels of every piece and number drawn by
// itself at its place.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGString.h"
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/render/FontRendererTestSupport.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3 {
namespace {

using Matrix = CGGameJpnMtrxBWLevelObject;
using kv3test::Counted;

// Checks that batching changes no pixel. The matrix renders one frame itself, then a second frame
// is built piece by piece from the same geometries, font and item values, and the two pixel arrays
// are compared. The second frame picks each look from the matrix's current items and the hovered
// cell, so the state must be settled before the first frame and left alone until the second is
// done. The draw counts taken along the way show that the first frame really was batched.
constexpr int32_t kSize = 64;
constexpr int32_t kSide = 6;

class JpnMatrixGlDrawTest : public kv3test::GlPixelTest<kSize> {
protected:
    // A translucent square of side 6 over the texture in the vertex colour.
    Counted<CGExpSimpleGeometryR> Look(const char16_t* texture, uint32_t color) {
        // 3.0 is half the side. In tiles of 7 the squares of 6 leave a gap of one between
        // neighbours, so the translucent pieces do not blend over each other and drawing them
        // grouped by look can match drawing them cell by cell.
        return SquareLook(texture, 3.0f, color);
    }

    // One piece drawn by itself at the matrix's place plus `at`.
    void DrawPiece(const Matrix& m, Matrix::EGeometry look, const CGVector2& at, float alpha) {
        CGExpSimpleGeometryR* geometry = m.m_Geometry[look].Peek();
        // The geometry is the matrix's own object, so this alpha stays on it; the batched frame is
        // taken first and cannot depend on it.
        geometry->SetAlpha(alpha);
        CGMatrix move;
        move.SetTranslation(m.m_vPos.x + at.x, m.m_vPos.y + at.y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        geometry->Render(renderer.get());
        renderer->PopWorldMatrix();
    }

    // A line's number drawn by itself with the matrix's font at its place.
    void DrawNumber(const Matrix& m, const CGVector2& at, int32_t number, uint32_t color) {
        CGString text;
        text.AppendInt(number);
        CGMatrix move;
        move.SetTranslation(m.m_vPos.x + at.x, m.m_vPos.y + at.y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        // The text parameters keep their default 67 = 0x43, which includes the horizontal and
        // vertical centring bits, so the number is centred on the translated origin.
        EXPECT_GT(m.PeekFont()->DrawText(renderer.get(), text.GetText(), text.GetLength(), 0.0f, 0.0f, 0.0f, color,
                                         m.m_dwFontTextParams),
                  0);
        renderer->PopWorldMatrix();
    }
};

TEST_F(JpnMatrixGlDrawTest, BatchedCellsMarkersAndNumbersDrawThePixelsOfEachByItself) {
    Counted<Matrix> m(new Matrix());
    m->m_vPos = {32.0f, 32.0f, 0.0f};
    m->m_vTileSize = {7.0f, 7.0f};
    m->m_fAlphaMul = 0.75f;
    struct SLook {
        const char16_t* texture;
        uint32_t color;
    };
    // Indexed by the matrix's look number. The six pairs of texture and colour all differ, so a
    // piece drawn in the wrong look can show in the pixels.
    const SLook kLooks[Matrix::kGeometries] = {{u"top.png", 0xFFFFFFFFu},    {u"top.png", 0xC0FFFFFFu},
                                               {u"bottom.png", 0xFFFFFFFFu}, {u"bottom.png", 0x80FFFFFFu},
                                               {u"noise.png", 0xFFFFFFFFu},  {u"noise.png", 0x80FF8080u}};
    std::vector<Counted<CGExpSimpleGeometryR>> looks;
    for (int32_t look = 0; look < Matrix::kGeometries; ++look) {
        looks.push_back(Look(kLooks[look].texture, kLooks[look].color));
        ASSERT_TRUE(looks.back());
        m->m_Geometry[look].Assign(looks.back().get());
    }
    m->SetRows(kSide);
    m->SetColumns(kSide);
    // 5 and 6 share no factor, so the columns run 0, 5, 4, 3, 2, 1: one full cell in each row and
    // column, and every line's solution count is 1.
    for (int32_t i = 0; i < kSide; ++i) m->Item(i, (i * 5) % kSide)->m_nCurrent = 1;
    m->SaveTrueState();
    m->Init();
    // Init has emptied the board, so two cells are filled by hand to have full ones in the frame.
    // (2, 3) is also the cell hovered below, which brings in the full-over look.
    m->Item(2, 3)->m_nCurrent = 1;
    m->Item(4, 1)->m_nCurrent = 1;
    // Numbers in a font of translucent digits from the frame.
    Counted<CGImgFontR> font(kv3test::NewDrawableFont(renderer.get(), kv3test::DigitFontFile()));
    ASSERT_TRUE(font);
    texttest::Held<texttest::TextFrame> frame(new texttest::TextFrame());
    frame->m_Fonts[u"Font_main"] = font.get();
    m->SetFrame(frame.get());
    m->m_strFontName.Assign(u"Font_main");
    // The name was written straight to the field, so the font has to be fetched from the frame by
    // this call.
    m->RecreateFont();
    ASSERT_EQ(m->PeekFont(), font.get());
    m->m_dwFontColor = 0xE0FF8040u;
    const uint32_t textColor = ColorARGB_ScaleAlpha(m->m_dwFontColor, m->GetEffectiveAlpha());
    // Hovering the middle of the board.
    const CGVector2 hover = m->CellCentre(2, 3);
    m->OnMouseMove(m->m_vPos.x + hover.x, m->m_vPos.y + hover.y, 0);
    const float alpha = m->GetEffectiveAlpha();

    uint64_t batchDraws = 0;
    const std::vector<uint32_t> batched = Frame([&] { EXPECT_TRUE(m->Render(renderer.get())); }, &batchDraws);
    uint64_t singleDraws = 0;
    // Cells, then numbers, then markers: the order the matrix itself draws in, which matters
    // wherever translucent pixels overlap.
    const std::vector<uint32_t> single = Frame(
        [&] {
            for (int32_t r = 0; r < kSide; ++r) {
                for (int32_t c = 0; c < kSide; ++c) {
                    const bool full = m->Item(r, c)->m_nCurrent != 0;
                    const bool over = r == 2 && c == 3;
                    const auto look = over ? (full ? Matrix::kFullOver : Matrix::kCellOver)
                                           : (full ? Matrix::kFull : Matrix::kCell);
                    DrawPiece(*m, look, m->CellCentre(r, c), alpha);
                }
            }
            for (int32_t c = 0; c < kSide; ++c)
                DrawNumber(*m, m->CellCentre(-1, c), m->Item(kSide, c)->m_nSolution, textColor);
            for (int32_t r = 0; r < kSide; ++r)
                DrawNumber(*m, m->CellCentre(r, -1), m->Item(r, kSide)->m_nSolution, textColor);
            // The look follows the stored count items rather than a fresh count of the cells,
            // because the cells above were filled without a click.
            auto marker = [&](const Matrix::CItem* count, const CGVector2& at) {
                DrawPiece(*m, count->m_nCurrent == count->m_nSolution ? Matrix::kMarkerTrue : Matrix::kMarkerFalse,
                          at, alpha);
            };
            for (int32_t c = 0; c < kSide; ++c) marker(m->Item(kSide, c), m->CellCentre(kSide, c));
            for (int32_t r = 0; r < kSide; ++r) marker(m->Item(r, kSide), m->CellCentre(r, kSide));
        },
        &singleDraws);
    // 36 cells, 12 one-digit numbers and 12 markers.
    EXPECT_EQ(singleDraws, 60u);
    EXPECT_LE(batchDraws, 7u) << "one draw per look and one for the numbers";
    ASSERT_EQ(batched.size(), single.size());
    EXPECT_EQ(batched, single);
    // Equal frames would also result if both were blank. Pixel (35, 35) lies in cell (3, 3), whose
    // centre is 32 - 21 + 3.5 * 7 = 35.5, and is compared with the corner outside the board.
    EXPECT_NE(single[35 * kSize + 35], single[0]) << "the board drew something";
    const CGVector2 number = m->CellCentre(-1, 0);
    const auto x = static_cast<int32_t>(m->m_vPos.x + number.x);
    const auto y = static_cast<int32_t>(m->m_vPos.y + number.y);
    EXPECT_NE(single[y * kSize + x], single[0]) << "the first column's number drew something";
    // The frame is declared after the matrix and so destroyed before it; the matrix must let go of
    // it first.
    m->SetFrame(nullptr);
    m->CleanUp();
}

}  // namespace
}  // namespace KV3
