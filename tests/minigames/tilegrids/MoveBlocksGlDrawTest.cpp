// The moving blocks drawn for real on OpenGL into a 96 x 96 target: cells
// and arrow buttons drawn in batches give the pixels of each piece drawn by
// itself in turn. The looks are translucent, so where pieces overlap a
// wrong order shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/boards/CGButton.h"
#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::moveblocksgltest {

using Blocks = CGGameMoveBlocksLevelObject;
using kv3test::Counted;

constexpr int32_t kSize = 96;
constexpr int32_t kRows = 6;
constexpr int32_t kColumns = 7;

class MoveBlocksGlDrawTest : public kv3test::GlPixelTest<kSize> {};

TEST_F(MoveBlocksGlDrawTest, CellsAndArrowButtonsDrawThePixelsOfEachPieceByItself) {
    struct Case {
        const char* what;
        float cellHalf;    // 0: no cells shown
        float acrossHalf;  // the left and right arrows
        float alongHalf;   // the up and down arrows
        uint64_t mostBatchedDraws;
    };
    // Tiles of 9 on a grid of kRows x kColumns.
    const Case cases[] = {
        {"arrows wider than a tile overlap their neighbours", 0.0f, 6.0f, 5.0f, 4},
        {"arrows inside their tiles, one batch per look", 0.0f, 3.5f, 3.0f, 2},
        // The rows above the static one, the static row, the rows below, the
        // arrows beside them and the up arrows below the corner arrows make
        // five levels, each of two looks at most.
        {"cells reaching past their tiles go under the arrows", 6.0f, 6.0f, 5.0f, 10},
        {"cells inside their tiles are drawn before the arrows", 4.0f, 6.0f, 5.0f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted<CGExpSimpleGeometryR> across = SquareLook(u"top.png", c.acrossHalf, 0xA0FFFFFFu);
        Counted<CGExpSimpleGeometryR> along = SquareLook(u"noise.png", c.alongHalf, 0x90FF80FFu);
        Counted<CGExpSimpleGeometryR> still = SquareLook(u"bottom.png", c.cellHalf, 0x8080FFFFu);
        Counted<CGExpSimpleGeometryR> movable = SquareLook(u"diffuse.png", c.cellHalf, 0x70FFFF40u);
        ASSERT_TRUE(across && along && still && movable);
        Counted<Blocks> blocks(new Blocks());
        blocks->m_vPos = {48.0f, 48.0f, 0.0f};
        blocks->m_vTileSize = {9.0f, 9.0f};
        if (c.cellHalf > 0.0f) {
            blocks->m_pGeomCellStatic.Assign(still.get());
            blocks->m_pGeomCellMovable.Assign(movable.get());
        }
        for (int32_t d = 0; d < Blocks::kPushCount; ++d) {
            blocks->m_Models[d]->SetStateGeometry(CGButton::kNormal, d < Blocks::kUp ? across.get() : along.get());
        }
        ASSERT_TRUE(blocks->SetRows(kRows));
        ASSERT_TRUE(blocks->SetColumns(kColumns));
        // Movable blocks with a static row across them and two gaps.
        for (int32_t r = 0; r < kRows; ++r) {
            for (int32_t col = 0; col < kColumns; ++col) {
                const bool gap = (r == 1 && col == 2) || (r == 4 && col == 4);
                blocks->m_arrCells[blocks->CellAt(r, col)].m_nCurrent =
                    gap ? Blocks::kEmpty : r == 3 ? Blocks::kStatic : Blocks::kMovable;
            }
        }
        blocks->LayoutButtons();
        blocks->m_Buttons[Blocks::kUp][2]->m_nState = CGButton::kOver;  // no over look: drawn as nothing
        const float alpha = blocks->GetEffectiveAlpha();
        const auto oneByOne = [&] {
            CGMatrix origin;
            origin.SetTranslationV(blocks->m_vPos);
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(origin);
            for (int32_t r = 0; r < kRows; ++r) {
                for (int32_t col = 0; col < kColumns; ++col) {
                    const int32_t value = blocks->m_arrCells[blocks->CellAt(r, col)].m_nCurrent;
                    CGExpSimpleGeometryR* look = value == Blocks::kStatic    ? blocks->m_pGeomCellStatic.Peek()
                                                 : value == Blocks::kMovable ? blocks->m_pGeomCellMovable.Peek()
                                                                             : nullptr;
                    if (look == nullptr) continue;
                    const CGVector2 at = blocks->CellCentre(r, col);
                    CGMatrix move;
                    move.SetTranslation(at.x, at.y, 0.0f);
                    renderer->PushWorldMatrix();
                    renderer->MultiplyWorldMatrix(move);
                    look->SetAlpha(alpha);
                    look->Render(renderer.get());
                    renderer->PopWorldMatrix();
                }
            }
            for (auto& list : blocks->m_Buttons) {
                for (auto& button : list) button->Render(renderer.get(), alpha);
            }
            renderer->PopWorldMatrix();
        };
        uint64_t none = 0, batchDraws = 0, singleDraws = 0;
        const std::vector<uint32_t> cleared = Frame([] {}, &none);
        const std::vector<uint32_t> batched =
            Frame([&] { EXPECT_TRUE(blocks->Render(renderer.get())); }, &batchDraws);
        const std::vector<uint32_t> single = Frame(oneByOne, &singleDraws);
        EXPECT_EQ(batched, single);
        size_t drawn = 0;
        for (size_t i = 0; i < single.size(); ++i) drawn += single[i] != cleared[i];
        EXPECT_GT(drawn, single.size() / 16) << "the pieces showed";
        const uint64_t cells = c.cellHalf > 0.0f ? 40u : 0u;  // 42 cells, 2 of them empty
        EXPECT_EQ(singleDraws, cells + 25u) << "6 + 6 + 7 + 7 buttons, one without a look";
        EXPECT_LE(batchDraws, c.mostBatchedDraws);
        blocks->CleanUp();
    }
}

}  // namespace KV3::moveblocksgltest
