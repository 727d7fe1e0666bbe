// Rotating tiles drawn on the null backend: each tile's texture rectangle
// from the tile size over the picture's size, the slide of a turned block,
// and no tile at all without texture columns.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "render/CVertexCT1.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

class RotateRectDraw : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        folder.WriteBytes("tiles.png", kv3test::PngBytes(128, 64, kv3test::Pattern));
        game->m_rcGame = {0.0f, 0.0f, 400.0f, 400.0f, 0.0f};
        game->SetResourceContext(renderer.get(), nullptr);
        game->SetProperty(u"m_strGameTexFilename", FileName(u"tiles.png"));
        // The solved board but for cell 0, which holds tile 5.
        game->Reset();
        game->Skip();
        ASSERT_EQ(game->m_arrBoard.GetCount(), 16);
        game->m_arrBoard.GetItems()[0] = 5;
    }
    void TearDown() override {
        game->CleanUp();
        TextureTest::TearDown();
    }
    static CEditParamValue FileName(const char16_t* name) {
        CEditParamValue value;
        value.SetFileName(name, nullptr, 0);
        return value;
    }
    // The four corners of every rectangle of one render, in strip order:
    // a strip draw is one rectangle, a triangle-list draw holds one
    // rectangle per six vertices (triangles 0 1 2 and 2 1 3).
    std::vector<std::vector<CVertexCT1>> Render() {
        Device().ClearRecord();
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(game->Render(renderer.get()));
        renderer->EndScene();
        std::vector<std::vector<CVertexCT1>> quads;
        for (const plat::gfx::cmd::Draw& draw : Draws()) {
            std::vector<CVertexCT1> vertices(draw.vertices.size() / sizeof(CVertexCT1));
            std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(CVertexCT1));
            if (vertices.size() == 4) quads.push_back(vertices);
            for (size_t i = 0; vertices.size() % 6 == 0 && i < vertices.size(); i += 6) {
                quads.push_back({vertices[i], vertices[i + 1], vertices[i + 2], vertices[i + 5]});
            }
        }
        return quads;
    }

    kv3test::Counted<CGGameRotateRectLevelObject> game{new CGGameRotateRectLevelObject()};
};

TEST_F(RotateRectDraw, EachTileShowsItsTextureRectangleOverThePictureSize) {
    const std::vector<std::vector<CVertexCT1>> quads = Render();
    ASSERT_EQ(quads.size(), 16u);
    ASSERT_EQ(quads[0].size(), 4u);
    // Tile 5: column 1, row 1 of 32 x 32 tiles on a picture of 128 x 64.
    EXPECT_FLOAT_EQ(quads[0][0].u, 0.25f);
    EXPECT_FLOAT_EQ(quads[0][0].v, 1.0f);
    EXPECT_FLOAT_EQ(quads[0][1].v, 0.5f);
    EXPECT_FLOAT_EQ(quads[0][3].u, 0.5f);
    // Tile 1 in cell 1: column 1 of row 0, drawn from x 100.
    EXPECT_FLOAT_EQ(quads[1][1].u, 0.25f);
    EXPECT_FLOAT_EQ(quads[1][1].v, 0.0f);
    EXPECT_NEAR(quads[1][1].x, 100.0f, 1.0f);
}

TEST_F(RotateRectDraw, ATurnedBlockSlidesFromWhereItsTilesCameAndNoColumnsDrawNothing) {
    game->m_nMisplaced = 1;
    game->m_nHovered = 0;
    game->m_fTurnTimer = 0.25f;
    const std::vector<std::vector<CVertexCT1>> quads = Render();
    ASSERT_EQ(quads.size(), 16u);
    // Half way: the top-left tile half a cell down, the top-right half a cell left.
    EXPECT_NEAR(quads[0][1].y, 50.0f, 1.0f);
    EXPECT_NEAR(quads[1][1].x, 50.0f, 1.0f);
    EXPECT_NEAR(quads[5][1].y, 50.0f, 1.0f) << "bottom-right half a cell up";
    EXPECT_NEAR(quads[4][1].x, 50.0f, 1.0f) << "bottom-left half a cell right";
    EXPECT_NEAR(quads[2][1].x, 200.0f, 1.0f) << "outside the block nothing moves";
    game->m_nTexCols = 0;
    EXPECT_TRUE(Render().empty());
}

}  // namespace
}  // namespace KV3
