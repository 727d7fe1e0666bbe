// The geometry and rectangle batches drawn for real on OpenGL into a 32 x 32
// target: the same pixels as the pieces drawn one by one, in one draw per
// look instead of one per piece.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/Driver.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERRectBatch.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;

constexpr int32_t kSize = 32;

class BatchGlTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = false;
        Remake(gl);
    }

    // A square piece from -half to half about its origin, over `texture`
    // in the vertex colour, its own matrix moving it by (dx, 0).
    Counted<CGExpSimpleGeometryR> Piece(const char16_t* texture, float half, uint32_t color, float dx) {
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(texture);
        Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -half, -half, half, half, color);
        mesh->SetMaterial(material.get());
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        Counted<CGExpSimpleGeometryR> piece(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        piece->m_mtrxWorld.SetTranslation(dx, 0.0f, 0.0f);
        return piece;
    }

    // The piece drawn by itself at (x, y), where a batch's AddAt places it.
    void RenderAt(CGExpSimpleGeometryR* piece, float x, float y) {
        CGMatrix move;
        move.SetTranslation(x, y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        piece->Render(renderer.get());
        renderer->PopWorldMatrix();
    }

    // The pixels of a cleared target after `draw`, run under a world matrix
    // moved by (2, 1); `draws` counts the draws.
    std::vector<uint32_t> Frame(const std::function<void()>& draw, uint64_t* draws) {
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        CGMatrix origin;
        origin.SetTranslation(2.0f, 1.0f, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(origin);
        EXPECT_TRUE(renderer->ApplyTransforms());
        const uint64_t before = Device().DrawCount();
        draw();
        *draws = Device().DrawCount() - before;
        renderer->PopWorldMatrix();
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        return pixels;
    }
};

TEST_F(BatchGlTest, PiecesBatchedByLookDrawTheSamePixelsAsOneByOne) {
    // Two looks over different textures; the red one also at half alpha,
    // which makes a third group. Translucent copies of one look overlap.
    Counted<CGExpSimpleGeometryR> red = Piece(u"top.png", 2.0f, 0xFFFFFFFFu, 1.0f);
    Counted<CGExpSimpleGeometryR> blue = Piece(u"bottom.png", 3.0f, 0x80FFFFFFu, 0.0f);
    struct SPlaced {
        CGExpSimpleGeometryR* piece;
        float x, y, alpha;
    };
    const std::vector<SPlaced> placed = {{red.get(), 4, 4, 1.0f},    {blue.get(), 12, 4, 1.0f},
                                         {red.get(), 8, 12, 1.0f},   {blue.get(), 14, 6, 1.0f},
                                         {red.get(), 20, 20, 0.5f},  {blue.get(), 24, 12, 1.0f},
                                         {red.get(), 4, 24, 1.0f}};
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> single = Frame(
        [&] {
            for (const SPlaced& p : placed) {
                p.piece->SetAlpha(p.alpha);
                RenderAt(p.piece, p.x, p.y);
            }
        },
        &singleDraws);
    CGERGeometryBatch batch;
    uint64_t batchDraws = 0;
    const std::vector<uint32_t> batched = Frame(
        [&] {
            for (const SPlaced& p : placed) {
                p.piece->SetAlpha(p.alpha);
                batch.AddAt(renderer.get(), p.piece, p.x, p.y);
            }
            batch.Draw(renderer.get());
        },
        &batchDraws);
    EXPECT_EQ(singleDraws, placed.size());
    EXPECT_EQ(batchDraws, 3u) << "red, blue, half-alpha red";
    ASSERT_EQ(batched.size(), single.size());
    EXPECT_EQ(batched, single);
    EXPECT_NE(single[5 * kSize + 7], single[0]) << "the pieces drew something";
    EXPECT_EQ(red->PeekMesh()->PeekMaterial()->m_vColor.a, 1.0f) << "the colour of the last copy queued";
}

TEST_F(BatchGlTest, ABatchBeyondOneDynamicBufferIsOneDrawOfTheSamePixels) {
    // A translucent 3 x 3 piece over the grey ramp at every pixel: 1,024
    // copies, 2,048 triangles, more than the 1,820 one of the renderer's
    // four dynamic buffers holds. Each pixel blends nine copies showing
    // different texels, so a lost, repeated or reordered triangle shows.
    Counted<CGExpSimpleGeometryR> piece = Piece(u"noise.png", 1.5f, 0x80FFFFFFu, 0.0f);
    std::vector<CGVector2> at;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) at.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> single = Frame(
        [&] {
            for (const CGVector2& p : at) RenderAt(piece.get(), p.x, p.y);
        },
        &singleDraws);
    CGERGeometryBatch batch;
    uint64_t batchDraws = 0;
    const std::vector<uint32_t> batched = Frame(
        [&] {
            for (const CGVector2& p : at) batch.AddAt(renderer.get(), piece.get(), p.x, p.y);
            batch.Draw(renderer.get());
        },
        &batchDraws);
    EXPECT_EQ(singleDraws, at.size());
    EXPECT_EQ(batchDraws, 1u);
    ASSERT_EQ(batched.size(), single.size());
    EXPECT_EQ(batched, single);
    // The last copies queued reach the bottom rows.
    EXPECT_NE(single[(kSize - 1) * kSize + kSize / 2], single[0]);
}

TEST_F(BatchGlTest, RectanglesBatchedDrawTheSamePixelsAsOneByOne) {
    // Translucent and overlapping, on fractional edges, untextured and
    // textured.
    const std::vector<CGRect> rects = {{3.7f, 2.2f, 14.5f, 9.9f, 0.0f},
                                       {10.0f, 6.0f, 20.0f, 16.0f, 0.0f},
                                       {-3.0f, 20.0f, 8.6f, 40.0f, 0.0f}};
    for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"noise.png"}) {
        CGERTexture* texture = name != nullptr ? Shared(name) : nullptr;
        ASSERT_TRUE(name == nullptr || texture != nullptr);
        uint64_t singleDraws = 0;
        const std::vector<uint32_t> single = Frame(
            [&] {
                for (const CGRect& r : rects)
                    renderer->DrawTexturedRect(texture, r, 0x7FFF4020u, 0.0f, 0.0f, 1.0f, 1.0f);
            },
            &singleDraws);
        CGERRectBatch batch;
        uint64_t batchDraws = 0;
        const std::vector<uint32_t> batched = Frame(
            [&] {
                for (const CGRect& r : rects) batch.Add(r, 0x7FFF4020u, 0.0f, 0.0f, 1.0f, 1.0f);
                batch.Draw(renderer.get(), texture);
            },
            &batchDraws);
        EXPECT_EQ(singleDraws, rects.size());
        EXPECT_EQ(batchDraws, 1u);
        EXPECT_EQ(batched, single);
        EXPECT_NE(single[12 * kSize + 12], single[0]);
    }
}

}  // namespace
}  // namespace KV3
