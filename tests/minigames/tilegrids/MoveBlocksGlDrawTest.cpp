// The moving blocks' arrow buttons drawn for real on OpenGL into a 96 x 96
// target: translucent arrows wider than a tile, so neighbours overlap,
// drawn in batches give the pixels of each button drawn by itself in turn.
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

class MoveBlocksGlDrawTest : public kv3test::GlPixelTest<kSize> {};

TEST_F(MoveBlocksGlDrawTest, ArrowButtonsDrawThePixelsOfEachButtonByItself) {
    // Arrows of side 12 (left and right) and 10 (up and down) on tiles of 9.
    Counted<CGExpSimpleGeometryR> across = SquareLook(u"top.png", 6.0f, 0xA0FFFFFFu);
    Counted<CGExpSimpleGeometryR> along = SquareLook(u"noise.png", 5.0f, 0x90FF80FFu);
    ASSERT_TRUE(across && along);
    Counted<Blocks> blocks(new Blocks());
    blocks->m_vPos = {48.0f, 48.0f, 0.0f};
    blocks->m_vTileSize = {9.0f, 9.0f};
    for (int32_t d = 0; d < Blocks::kPushCount; ++d) {
        blocks->m_Models[d]->SetStateGeometry(CGButton::kNormal, d < Blocks::kUp ? across.get() : along.get());
    }
    ASSERT_TRUE(blocks->SetRows(6));
    ASSERT_TRUE(blocks->SetColumns(7));
    blocks->LayoutButtons();
    blocks->m_Buttons[Blocks::kUp][2]->m_nState = CGButton::kOver;  // no over look: drawn as nothing
    const float alpha = blocks->GetEffectiveAlpha();
    const auto oneByOne = [&] {
        CGMatrix origin;
        origin.SetTranslationV(blocks->m_vPos);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(origin);
        for (auto& list : blocks->m_Buttons) {
            for (auto& button : list) button->Render(renderer.get(), alpha);
        }
        renderer->PopWorldMatrix();
    };
    uint64_t none = 0, batchDraws = 0, singleDraws = 0;
    const std::vector<uint32_t> cleared = Frame([] {}, &none);
    const std::vector<uint32_t> batched = Frame([&] { EXPECT_TRUE(blocks->Render(renderer.get())); }, &batchDraws);
    const std::vector<uint32_t> single = Frame(oneByOne, &singleDraws);
    EXPECT_EQ(batched, single);
    size_t drawn = 0;
    for (size_t i = 0; i < single.size(); ++i) drawn += single[i] != cleared[i];
    EXPECT_GT(drawn, single.size() / 16) << "the buttons showed";
    EXPECT_EQ(singleDraws, 25u) << "6 + 6 + 7 + 7 buttons, one without a look";
    EXPECT_LT(batchDraws, singleDraws) << "overlapping neighbours share batches level by level";
    blocks->CleanUp();
}

}  // namespace KV3::moveblocksgltest
