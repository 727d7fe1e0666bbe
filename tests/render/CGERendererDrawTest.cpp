/*
 * Calls the renderer's drawing routines on a recording device and compares the vertices, primitive
 * counts and pipeline states that reach it. The fixture opens a scene and empties the record
 * first, so what a test finds there comes from its own calls. Small draws take the next of four
 * dynamic vertex buffers in turn, and larger ones go through a batch buffer that grows on demand.
 * Later tests take away the device, the buffers or the lock and expect a false result with a log
 * line instead of a draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "render/CGERBaseVB.h"
#include "render/CGERRectFrameLines.h"
#include "render/CGERenderer.h"
#include "render/CGImgRect.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

using kv3test::VerticesOf;
using plat::gfx::PrimitiveType;
using plat::gfx::RenderState;
using plat::gfx::StageState;

// Colours are 0xAARRGGBB words.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A renderer on the null backend inside a scene, its record emptied.
class RendererDrawTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after BeginScene so that nothing recorded during creation or scene start is
        // counted as a test's draw.
        Device().ClearRecord();
    }

    // Position and colour of a vertex, texture coordinates left out.
    static void ExpectPoint(const CVertexCT1& v, float x, float y, uint32_t color) {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.color, color);
    }
    static void ExpectVertex(const CVertexCT1& v, float x, float y, float u, float vv, uint32_t color) {
        ExpectPoint(v, x, y, color);
        EXPECT_EQ(v.u, u);
        EXPECT_EQ(v.v, vv);
    }
    // The fixed-function textured state set.
    static void ExpectTexturedStates(const plat::gfx::PipelineState& s, bool samplers = true) {
        // Ordinary alpha blending, source * a + target * (1 - a), where the source is the texture
        // multiplied by the vertex colour. Stage 1 is off, so stage 0 gives the final colour.
        EXPECT_EQ(s.Get(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(s.Get(RenderState::BlendOp), plat::gfx::BlendOpAdd);
        EXPECT_EQ(s.Get(RenderState::SrcBlend), plat::gfx::BlendSrcAlpha);
        EXPECT_EQ(s.Get(RenderState::DestBlend), plat::gfx::BlendInvSrcAlpha);
        EXPECT_EQ(s.Get(0, StageState::ColorOp), plat::gfx::TextureOpModulate);
        EXPECT_EQ(s.Get(0, StageState::ColorArg1), plat::gfx::TextureArgTexture);
        EXPECT_EQ(s.Get(0, StageState::ColorArg2), plat::gfx::TextureArgDiffuse);
        EXPECT_EQ(s.Get(0, StageState::AlphaOp), plat::gfx::TextureOpModulate);
        EXPECT_EQ(s.Get(0, StageState::AlphaArg1), plat::gfx::TextureArgTexture);
        EXPECT_EQ(s.Get(0, StageState::AlphaArg2), plat::gfx::TextureArgDiffuse);
        EXPECT_EQ(s.Get(1, StageState::ColorOp), plat::gfx::TextureOpDisable);
        EXPECT_EQ(s.fvf, CGERenderer::kVertexFvf);
        // Solid fills pass false, since the filters are not part of what they are expected to set.
        if (!samplers) return;
        EXPECT_EQ(s.Get(0, plat::gfx::SamplerState::MinFilter), plat::gfx::FilterLinear);
        EXPECT_EQ(s.Get(0, plat::gfx::SamplerState::MipFilter), plat::gfx::FilterLinear);
        EXPECT_EQ(s.Get(0, plat::gfx::SamplerState::MagFilter), plat::gfx::FilterLinear);
    }

    // Triangles whose every vertex differs from the others.
    static std::vector<CVertexCT1> Triangles(int32_t count) {
        std::vector<CVertexCT1> vertices(static_cast<size_t>(count) * 3);
        for (size_t i = 0; i < vertices.size(); ++i) {
            // The index in the colour's low bits makes each vertex unique as long as there are
            // fewer than 0x1000000. A swapped, lost or repeated vertex therefore shows up in a
            // comparison.
            vertices[i] = CVertexCT1{static_cast<float>(i), static_cast<float>(i % 7), 0.5f,
                                     0xFF000000u | static_cast<uint32_t>(i), 0.25f, 0.75f};
        }
        return vertices;
    }
};

TEST_F(RendererDrawTest, DynamicBuffersAreHandedOutInTurn) {
    // One call more than there are buffers, to see the turn wrap round. The index advances before
    // a buffer is handed out, so the order is 1, 2, 3, 0, 1.
    CGERDynamicVB* buffers[5];
    for (CGERDynamicVB*& buffer : buffers) buffer = renderer->GetNextDynamicVB();
    EXPECT_EQ(buffers[0], renderer->GetDynamicVB(1));
    EXPECT_EQ(buffers[1], renderer->GetDynamicVB(2));
    EXPECT_EQ(buffers[2], renderer->GetDynamicVB(3));
    EXPECT_EQ(buffers[3], renderer->GetDynamicVB(0));
    EXPECT_EQ(buffers[4], renderer->GetDynamicVB(1));
    // Buffer 1 was handed out twice and each time gained a reference for the caller; with the
    // renderer's own that makes 3. The loop below must release all five to get back to 1.
    EXPECT_EQ(buffers[0]->GetRefCount(), 3);
    EXPECT_EQ(buffers[0]->GetSize(), 0x20000u);
    EXPECT_EQ(buffers[0]->GetD3DBuffer()->GetPool(), plat::gfx::Pool::Default);
    EXPECT_TRUE(buffers[0]->GetD3DBuffer()->IsDynamic());
    for (CGERDynamicVB* buffer : buffers) buffer->Release();
    EXPECT_EQ(renderer->GetDynamicVB(1)->GetRefCount(), 1);
}

TEST_F(RendererDrawTest, LockRequestsUpToTheBufferSize) {
    CGERDynamicVB* buffer = renderer->GetNextDynamicVB();
    const struct {
        uint32_t asked, locked;
    } cases[] = {{0, 0x20000}, {100, 100}, {0x20000, 0x20000}, {0x30000, 0x20000}};
    // Asking for 0 bytes locks the whole buffer, and asking for more than it holds is cut down to
    // its size. Callers must therefore check the size themselves before they write.
    for (const auto& c : cases) {
        EXPECT_NE(buffer->LockDiscard(c.asked), nullptr);
        EXPECT_EQ(buffer->GetLockedSize(), c.locked);
        EXPECT_TRUE(buffer->Unlock());
        EXPECT_EQ(buffer->GetLockedSize(), 0u);
    }
    // This drops the device buffer but not the object. Until the buffer is made again its size is
    // 0, and locking and unlocking fail.
    buffer->ReleaseBuffer();
    EXPECT_EQ(buffer->LockDiscard(10), nullptr);
    EXPECT_EQ(buffer->GetSize(), 0u);
    EXPECT_FALSE(buffer->Unlock());
    buffer->Release();
}

TEST_F(RendererDrawTest, StaticBuffersTakeTheCallersSizeAndPool) {
    EXPECT_EQ(CGERStaticVB::Create(renderer.get(), 0, plat::gfx::Pool::Managed), nullptr);
    CGERenderer bare;
    // A renderer without a device cannot make buffers of either kind, whatever the size asked for.
    EXPECT_EQ(CGERStaticVB::Create(&bare, 720, plat::gfx::Pool::Managed), nullptr);
    EXPECT_EQ(CGERDynamicVB::Create(&bare), nullptr);
    CGERStaticVB* buffer = CGERStaticVB::Create(renderer.get(), 720, plat::gfx::Pool::Managed);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetSize(), 720u);
    EXPECT_EQ(buffer->GetD3DBuffer()->GetPool(), plat::gfx::Pool::Managed);
    EXPECT_FALSE(buffer->GetD3DBuffer()->IsDynamic());
    auto* data = static_cast<uint8_t*>(buffer->LockAll());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer->GetLockedSize(), 720u);
    // The last of the 720 bytes, to show that the lock reaches the end of the buffer.
    data[719] = 42;
    EXPECT_TRUE(buffer->Unlock());
    // LockAll keeps the contents.
    data = static_cast<uint8_t*>(buffer->LockAll());
    EXPECT_EQ(data[719], 42);
    buffer->Unlock();
    buffer->Release();
}

TEST_F(RendererDrawTest, VertexFormatIsSetOnceAndNeedsTheDeclarations) {
    EXPECT_TRUE(renderer->SetVertexFmt());
    // The result tells whether the format was changed, not whether it is usable: a second call
    // finds it already set, returns false and logs nothing. The single log line counted at the end
    // comes from the call without declarations.
    EXPECT_FALSE(renderer->SetVertexFmt());
    EXPECT_EQ(renderer->GetCurrentVertexFormat(), 0);
    EXPECT_NE(Device().State().declaration, 0u);
    // Releasing the resources also resets the remembered format. Otherwise a later call would take
    // the format for set while its declaration is gone.
    renderer->OnReleaseResources(nEDXRT_Pure);
    EXPECT_EQ(renderer->GetCurrentVertexFormat(), CGERenderer::kVertexFormatNone);
    EXPECT_FALSE(renderer->SetVertexFmt());
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::SetVertexFmt() ->> failed: n_fmt = 0\r\n"), 1);
}

TEST_F(RendererDrawTest, TrianglesGoOutInOneDrawWhateverTheirCount) {
    // 1,820 triangles fill one of the four buffers; more go through the
    // batch buffer, which doubles from 0x40000 bytes to fit and is kept.
    const struct {
        int32_t triangles;
        bool batchBuffer;
        // Size of the batch buffer after the draw, where 0 means that it has not been made yet.
        uint32_t batchSize;
    } cases[] = {{1820, false, 0}, {1821, true, 0x40000}, {4000, true, 0x80000},
                 {2000, true, 0x80000}, {100, false, 0x80000}, {20000, true, 0x200000}};
    // A triangle takes 3 * 24 = 72 bytes. 1,820 of them need 131,040 of a buffer's 131,072 bytes,
    // and 1,821 need 131,112. 4,000 need 288,000, so 0x40000 doubles once; 20,000 need 1,440,000,
    // so 0x80000 doubles twice to 0x200000.
    const std::vector<CVertexCT1> triangles = Triangles(20000);
    for (const auto& c : cases) {
        Device().ClearRecord();
        EXPECT_TRUE(renderer->DrawTriangles(c.triangles, triangles.data())) << c.triangles;
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << c.triangles;
        EXPECT_EQ(draws[0].primitive, PrimitiveType::TriangleList);
        EXPECT_EQ(draws[0].primitiveCount, static_cast<uint32_t>(c.triangles));
        EXPECT_EQ(draws[0].state.streamStride, 24u);
        EXPECT_NE(draws[0].state.declaration, 0u);
        const auto vertices = VerticesOf(draws[0]);
        ASSERT_EQ(vertices.size(), static_cast<size_t>(c.triangles) * 3);
        EXPECT_TRUE(std::equal(vertices.begin(), vertices.end(), triangles.begin())) << c.triangles;
        CGERDynamicVB* batch = renderer->GetBatchVB();
        ASSERT_EQ(batch != nullptr, c.batchSize != 0) << c.triangles;
        if (batch == nullptr) continue;
        EXPECT_EQ(batch->GetSize(), c.batchSize) << c.triangles;
        // For 100 triangles the batch buffer still exists at its old size, but the draw must read
        // from one of the four small buffers again.
        EXPECT_EQ(draws[0].state.streamBuffer == batch->GetD3DBuffer()->Id(), c.batchBuffer) << c.triangles;
        EXPECT_EQ(batch->GetD3DBuffer()->GetPool(), plat::gfx::Pool::Default);
        EXPECT_TRUE(batch->GetD3DBuffer()->IsDynamic());
        EXPECT_EQ(batch->GetRefCount(), 1);
    }
}

TEST_F(RendererDrawTest, MaterialRunsItsPassesOverTheWholeBatch) {
    kv3test::EventLog runs;
    kv3test::FakeMaterial material(2, &runs);
    const std::vector<CVertexCT1> triangles = Triangles(2000);
    // 2,000 triangles are too many for one small buffer, so this also shows that a large batch is
    // not split: both passes draw the complete vertex list.
    EXPECT_TRUE(renderer->DrawTrianglesWithMaterial(&material, 2000, triangles.data()));
    EXPECT_EQ(runs, (kv3test::EventLog{"begin", "pass 0", "end pass", "pass 1", "end pass", "end"}));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& draw : draws) {
        EXPECT_EQ(draw.primitiveCount, 2000u);
        EXPECT_EQ(VerticesOf(draw), triangles);
    }

    runs.clear();
    // A material without passes is no error. It is still begun and ended, and the call reports
    // success.
    kv3test::FakeMaterial none(0, &runs);
    EXPECT_TRUE(renderer->DrawTrianglesWithMaterial(&none, 3, triangles.data()));
    EXPECT_EQ(runs, (kv3test::EventLog{"begin", "end"}));
    EXPECT_FALSE(renderer->DrawTrianglesWithMaterial(nullptr, 3, triangles.data()));
    EXPECT_FALSE(renderer->DrawTrianglesWithMaterial(&material, 3, nullptr));
}

TEST_F(RendererDrawTest, TriangleCountsOfNothingOrLessDrawNothing) {
    const std::vector<CVertexCT1> triangles = Triangles(1);
    // Zero triangles count as success, a negative count or a missing vertex pointer as failure.
    // None of the three may reach the device.
    EXPECT_TRUE(renderer->DrawTriangles(0, triangles.data()));
    EXPECT_FALSE(renderer->DrawTriangles(-5, triangles.data()));
    EXPECT_FALSE(renderer->DrawTriangles(3, nullptr));
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::DrawTriangles() ->> failed: n_count = -5\r\n"), 1);
}

TEST_F(RendererDrawTest, TexturedRectCornersAreWholePixelsMinusHalf) {
    CGERTexture* texture = kv3test::MakeTexture(*renderer, 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    ASSERT_NE(texture, nullptr);
    // Coordinates are truncated and then moved by half a pixel: 10.7 becomes 10 and then 9.5,
    // 110.9 becomes 109.5. In Direct3D 9 this shift puts texel centres on pixel centres.
    EXPECT_TRUE(renderer->DrawTexturedRect(texture, CGRect{10.7f, 20.2f, 110.9f, 60.0f, 0.25f}, kRed, 0.1f, 0.2f,
                                           0.9f, 0.8f));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive, PrimitiveType::TriangleStrip);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    const auto v = VerticesOf(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // The strip runs left-bottom, left-top, right-bottom, right-top. The y axis points down, so
    // the bottom corners carry the larger v of 0.8.
    ExpectVertex(v[0], 9.5f, 59.5f, 0.1f, 0.8f, kRed);
    ExpectVertex(v[1], 9.5f, 19.5f, 0.1f, 0.2f, kRed);
    ExpectVertex(v[2], 109.5f, 59.5f, 0.9f, 0.8f, kRed);
    ExpectVertex(v[3], 109.5f, 19.5f, 0.9f, 0.2f, kRed);
    EXPECT_EQ(v[0].z, 0.25f);
    const plat::gfx::PipelineState& s = draws[0].state;
    ExpectTexturedStates(s);
    EXPECT_EQ(s.Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(s.Get(RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(s.textures[0], texture->GetD3DTexture()->Id());
    // Drawing with a texture stamps it with the current frame.
    EXPECT_EQ(texture->GetLastUse(), renderer->GetFrameCounter());

    // Without a texture the rect is drawn in its colour alone.
    EXPECT_TRUE(renderer->DrawTexturedRect(nullptr, CGRect{0, 0, 1, 1, 0}, kRed, 0, 0, 1, 1));
    EXPECT_EQ(Draws().back().state.textures[0], 0u);
    texture->Release();
}

TEST_F(RendererDrawTest, FadedBorderStripJoinsRingAndInnerQuad) {
    EXPECT_TRUE(renderer->DrawTexturedRectFadedBorder(nullptr, CGRect{10.5f, 20.5f, 110.5f, 70.5f, 0.0f}, 5, 10,
                                                      20, 25, 0x80FFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive, PrimitiveType::TriangleStrip);
    EXPECT_EQ(draws[0].primitiveCount, 14u);
    ExpectTexturedStates(draws[0].state);
    const auto v = VerticesOf(draws[0]);
    ASSERT_EQ(v.size(), 16u);
    // The outer vertices keep the colour and lose only the alpha, so the border fades to
    // transparent without turning darker.
    const uint32_t in = 0x80FFFFFFu, out = 0x00FFFFFFu;
    // Outer edges 10, 20, 110, 70; inner edges 15, 30, 90, 45; width and
    // height 100 and 50 give the inner texture coordinates.
    const CVertexCT1 iLB{14.5f, 44.5f, 0, in, 0.05f, 0.5f}, oLB{9.5f, 69.5f, 0, out, 0.0f, 1.0f};
    const CVertexCT1 iLT{14.5f, 29.5f, 0, in, 0.05f, 0.2f}, oLT{9.5f, 19.5f, 0, out, 0.0f, 0.0f};
    const CVertexCT1 iRT{89.5f, 29.5f, 0, in, 0.8f, 0.2f}, oRT{109.5f, 19.5f, 0, out, 1.0f, 0.0f};
    const CVertexCT1 iRB{89.5f, 44.5f, 0, in, 0.8f, 0.5f}, oRB{109.5f, 69.5f, 0, out, 1.0f, 1.0f};
    // The first ten vertices run round the ring and close it, and the last four are the inner
    // quad. The repeated oLB and iLB between them form four triangles without area, which carry
    // the strip across. That makes 8 + 4 + 2 = 14 triangles.
    const CVertexCT1 expected[16] = {iLB, oLB, iLT, oLT, iRT, oRT, iRB, oRB,
                                     iLB, oLB, oLB, iLB, iLB, iLT, iRB, iRT};
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
        EXPECT_EQ(v[i].color, expected[i].color);
    }
}

TEST_F(RendererDrawTest, WideBordersClampTextureCoordinatesButNotPositions) {
    CVertexCT1 v[CGERenderer::kFadedBorderVertices];
    // Borders of 30 + 30 are wider than the 40 pixel rect, so the inner left edge (30) lies right
    // of the inner right edge (10). For u, 0.2 + 30 / 40 * 0.4 = 0.5 would pass the middle of the
    // range 0.2 to 0.6, so both sides stop at 0.4; v stops at 0.6 in the same way.
    CGERenderer::BuildFadedBorder(v, CGRect{0, 0, 40, 20, 0}, 30, 15, 30, 15, kRed, 0.2f, 0.4f, 0.6f, 0.8f);
    // Inner left-bottom and right-top.
    EXPECT_FLOAT_EQ(v[0].u, 0.4f);
    EXPECT_FLOAT_EQ(v[0].v, 0.6f);
    EXPECT_FLOAT_EQ(v[4].u, 0.4f);
    EXPECT_FLOAT_EQ(v[4].v, 0.6f);
    EXPECT_EQ(v[0].x, 29.5f);
    EXPECT_EQ(v[0].y, 4.5f);
    EXPECT_EQ(v[4].x, 9.5f);
    EXPECT_EQ(v[4].y, 14.5f);
    // A rect without size does not divide by zero.
    CGERenderer::BuildFadedBorder(v, CGRect{5, 5, 5, 5, 0}, 2, 2, 2, 2, kRed, 0.0f, 0.0f, 1.0f, 1.0f);
    for (const CVertexCT1& vertex : v) {
        EXPECT_FALSE(std::isnan(vertex.u));
        EXPECT_FALSE(std::isnan(vertex.v));
    }
    // Without a size there is no share to compute, and the inner coordinate falls on the middle of
    // the range.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
}

TEST_F(RendererDrawTest, FadedBorderWithMaterialDrawsEveryPass) {
    kv3test::EventLog runs;
    kv3test::FakeMaterial material(2, &runs);
    EXPECT_TRUE(renderer->DrawFadedBorderWithMaterial(&material, CGRect{0, 0, 50, 50, 0}, 4, 4, 4, 4, kRed, 0, 0,
                                                      1, 1));
    EXPECT_EQ(runs, (kv3test::EventLog{"begin", "pass 0", "end pass", "pass 1", "end pass", "end"}));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 14u);
    // The vertices are the same for both passes; only the material's state may differ between
    // them.
    EXPECT_EQ(draws[0].vertices, draws[1].vertices);
    EXPECT_NE(draws[0].state.declaration, 0u);
    EXPECT_FALSE(renderer->DrawFadedBorderWithMaterial(nullptr, CGRect{0, 0, 50, 50, 0}, 4, 4, 4, 4, kRed, 0, 0,
                                                       1, 1));
}

TEST_F(RendererDrawTest, FramesAreLineListsAroundTheRect) {
    const CGRect rect{10, 20, 30, 40, 0.5f};
    EXPECT_TRUE(renderer->DrawRectFrame(kRed, rect));
    EXPECT_TRUE(renderer->DrawRectFrameOutlined(rect, kRed, kGreen));
    EXPECT_TRUE(renderer->DrawRectTripleFrame(rect, kGreen, kBlue, kRed));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    // Four lines per frame, so each frame takes eight vertices in the lists below.
    const uint32_t lines[] = {4, 8, 12};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].primitive, PrimitiveType::LineList);
        EXPECT_EQ(draws[i].primitiveCount, lines[i]);
        EXPECT_EQ(draws[i].state.textures[0], 0u);
    }
    // Left, bottom, right, top edges, each from the previous corner.
    const auto frame = VerticesOf(draws[0]);
    const float corners[8][2] = {{9.5f, 19.5f}, {9.5f, 39.5f},  {9.5f, 39.5f},  {29.5f, 39.5f},
                                 {29.5f, 39.5f}, {29.5f, 19.5f}, {29.5f, 19.5f}, {9.5f, 19.5f}};
    for (size_t i = 0; i < 8; ++i) ExpectPoint(frame[i], corners[i][0], corners[i][1], kRed);
    EXPECT_EQ(frame[0].z, 0.5f);

    const auto outlined = VerticesOf(draws[1]);
    // The first eight vertices are the frame on the rect. The outline follows from index 8, one
    // pixel further out on each side; index 11 ends its bottom edge at 30 + 1 - 0.5 = 30.5.
    ExpectPoint(outlined[0], 9.5f, 19.5f, kRed);
    ExpectPoint(outlined[8], 8.5f, 18.5f, kGreen);
    ExpectPoint(outlined[11], 30.5f, 40.5f, kGreen);

    // The middle frame on the rect itself, the outer one outside, the inner one inside.
    const auto triple = VerticesOf(draws[2]);
    // The colours are passed as outer, inner, middle, but the middle frame comes first in the
    // vertices. Positions here are not moved by half a pixel, unlike in the two frames above.
    ExpectPoint(triple[0], 10.0f, 20.0f, kRed);
    ExpectPoint(triple[8], 9.0f, 19.0f, kGreen);
    ExpectPoint(triple[16], 11.0f, 21.0f, kBlue);
    ExpectPoint(triple[19], 29.0f, 39.0f, kBlue);
}

TEST_F(RendererDrawTest, ManyFramesOrLinesGoOutAsOneLineList) {
    // 3,000 frames' 12,000 lines, more than four buffers hold.
    std::vector<CVertexCT1> lines(8 * 3000);
    for (size_t i = 0; i < 3000; ++i) {
        const auto at = static_cast<float>(i);
        // Position and colour change with each frame, so the comparison at the end would notice
        // frames that are lost, doubled or out of order.
        RectFrameLines(CGRect{at, 2.0f * at, at + 10.0f, 2.0f * at + 5.0f, 0.25f}, kRed + static_cast<uint32_t>(i),
                       &lines[8 * i]);
    }
    // Both routines have the same signature and take a count of lines, not of frames or vertices:
    // 12,000 lines are 24,000 vertices.
    for (auto draw : {&CGERenderer::DrawRectFrames, &CGERenderer::DrawLines}) {
        Device().ClearRecord();
        EXPECT_TRUE((renderer.get()->*draw)(12000, lines.data()));
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].primitive, PrimitiveType::LineList);
        EXPECT_EQ(draws[0].primitiveCount, 12000u);
        EXPECT_EQ(draws[0].state.textures[0], 0u);
        EXPECT_EQ(draws[0].state.streamBuffer, renderer->GetBatchVB()->GetD3DBuffer()->Id());
        EXPECT_EQ(VerticesOf(draws[0]), lines) << "every line drawn once, in order";
    }
}

TEST_F(RendererDrawTest, LinesAndTexturedLines) {
    EXPECT_TRUE(renderer->DrawLine(CGVector3{1, 2, 3}, CGVector3{4, 5, 6}, kGreen));
    EXPECT_TRUE(renderer->DrawTexturedLine(nullptr, CGVector2{10.3f, 20.0f}, CGVector2{30.0f, 20.0f}, kBlue, 4.0f,
                                           10.0f));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitive, PrimitiveType::LineList);
    const auto line = VerticesOf(draws[0]);
    // A plain line keeps its end points as given, including z, without truncation or half-pixel
    // shift.
    EXPECT_EQ(line[0], (CVertexCT1{1, 2, 3, kGreen, 0, 0}));
    EXPECT_EQ(line[1], (CVertexCT1{4, 5, 6, kGreen, 0, 0}));

    EXPECT_EQ(draws[1].primitive, PrimitiveType::TriangleStrip);
    ExpectTexturedStates(draws[1].state);
    const auto strip = VerticesOf(draws[1]);
    ASSERT_EQ(strip.size(), 4u);
    // The squared length 19.7^2 over the divisor 10 runs along u.
    const float length = (19.7f * 19.7f) / 10.0f;
    // The width of 4 puts the edges at y = 20 - 2 and 20 + 2, then half a pixel is taken off. The
    // x of 10.3 is truncated for the position, while the length along u is measured from the
    // untruncated points.
    ExpectVertex(strip[0], 9.5f, 17.5f, 0.0f, 1.0f, kBlue);
    ExpectVertex(strip[1], 9.5f, 21.5f, 0.0f, 0.0f, kBlue);
    EXPECT_FLOAT_EQ(strip[2].u, length);
    ExpectPoint(strip[2], 29.5f, 17.5f, kBlue);
    ExpectPoint(strip[3], 29.5f, 21.5f, kBlue);

    // A divisor of 0 counts as 1: the texture does not run to infinity.
    EXPECT_TRUE(renderer->DrawTexturedLine(nullptr, CGVector2{0, 0}, CGVector2{3, 4}, kBlue, 2.0f, 0.0f));
    // The squared length is 3 * 3 + 4 * 4 = 25, divided by 1.
    EXPECT_EQ(VerticesOf(Draws().back())[2].u, 25.0f);
}

TEST_F(RendererDrawTest, FillClientAreaDrawsWithAnIdentityWorldAndKeepsTheWorld) {
    // A world matrix that would visibly move the fill, so that drawing with it by mistake cannot
    // go unnoticed.
    CGMatrix moved;
    moved.SetTranslation(100.0f, 50.0f, 0.0f);
    renderer->SetWorldMatrix(moved);
    EXPECT_TRUE(renderer->FillClientArea(0x80000000u));
    EXPECT_TRUE(kv3test::SameMatrix(renderer->GetWorldMatrix(), moved));
    // A depth of 0 shows that nothing is left on the world stack after the fill. A leftover entry
    // would pile up with each call.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto v = VerticesOf(draws[0]);
    // The corners are the exact client size of 1366 x 768, without the half-pixel shift of
    // textured rects.
    ExpectPoint(v[0], 0.0f, 768.0f, 0x80000000u);
    ExpectPoint(v[1], 0.0f, 0.0f, 0x80000000u);
    ExpectPoint(v[2], 1366.0f, 768.0f, 0x80000000u);
    ExpectPoint(v[3], 1366.0f, 0.0f, 0x80000000u);
    ExpectTexturedStates(draws[0].state, false);
    EXPECT_EQ(draws[0].state.Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(draws[0].state.textures[0], 0u);
    CGMatrix product;
    // The device gets view times projection as one matrix in its projection slot. The order
    // matters, since matrix products do not commute.
    renderer->GetViewMatrix().Multiply(product, renderer->GetProjMatrix());
    plat::gfx::Matrix4 expected;
    std::memcpy(expected.m, product.m, sizeof(expected.m));
    EXPECT_EQ(draws[0].state.Get(plat::gfx::TransformKind::Projection), expected);
    EXPECT_EQ(draws[0].state.Get(plat::gfx::TransformKind::World), plat::gfx::Matrix4::Identity());
}

TEST_F(RendererDrawTest, WireframeAndSolidFill) {
    renderer->SetWireframeStates(0x8040C0FFu);
    const plat::gfx::PipelineState& s = Device().State();
    EXPECT_EQ(s.Get(RenderState::FillMode), plat::gfx::FillWireframe);
    // Colour comes from the stage constant, so the wireframe shows one colour whatever the
    // vertices or a texture hold.
    EXPECT_EQ(s.Get(0, StageState::ColorArg1), plat::gfx::TextureArgConstant);
    EXPECT_EQ(s.Get(0, StageState::Constant), 0x8040C0FFu);
    EXPECT_EQ(s.textures[0], 0u);
    renderer->SetSolidFill();
    EXPECT_EQ(Device().State().Get(RenderState::FillMode), plat::gfx::FillSolid);
}

TEST_F(RendererDrawTest, EveryRoutineFailsWithoutDeviceOrBuffer) {
    CGERenderer bare;
    std::vector<CVertexCT1> triangles = Triangles(2);
    kv3test::EventLog runs;
    kv3test::FakeMaterial material(1, &runs);
    const CGRect rect{0, 0, 10, 10, 0};
    auto all = [&](CGERenderer& r) {
        // Braced initialisers are evaluated from left to right, so each routine runs once, in this
        // order. Counting the true results allows the same list to serve for a renderer without a
        // device and for one without buffers.
        const bool results[] = {
            r.DrawLine(CGVector3{}, CGVector3{1, 1, 0}, kRed),
            r.DrawTexturedLine(nullptr, CGVector2{}, CGVector2{5, 5}, kRed, 1, 1),
            r.DrawRectFrame(kRed, rect),
            r.DrawLines(1, triangles.data()),
            r.DrawRectFrameOutlined(rect, kRed, kRed),
            r.DrawRectTripleFrame(rect, kRed, kRed, kRed),
            r.DrawTexturedRect(nullptr, rect, kRed, 0, 0, 1, 1),
            r.DrawTexturedRectFadedBorder(nullptr, rect, 1, 1, 1, 1, kRed, 0, 0, 1, 1),
            r.DrawFadedBorderWithMaterial(&material, rect, 1, 1, 1, 1, kRed, 0, 0, 1, 1),
            r.FillClientArea(kRed),
            r.DrawTriangles(2, triangles.data()),
            r.DrawTrianglesWithMaterial(&material, 2, triangles.data()),
            r.DrawTriangleList(1),
            r.SetStreamSourceVB(r.GetDynamicVB(0)),
            r.ApplyTransforms(),
            r.ClearBackBuffer(1.0f),
            r.BeginScene(),
            r.SetZEnable(true),
            r.SetZWriteEnable(true),
            r.SetClipPlaneFromRect(&rect),
        };
        return std::count(std::begin(results), std::end(results), true);
    };
    EXPECT_EQ(all(bare), 0);
    EXPECT_EQ(bare.GetNextDynamicVB(), nullptr);
    bare.SetTexturedDrawStates(nullptr);
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::DrawLine() ->> failed: no device\r\n"), 1);
    // Logged once, not for every draw.
    EXPECT_EQ(kv3test::CountOf(log.Text(), "->> failed: no device\r\n"), 1);

    // Between a release and the re-creation of the buffers.
    renderer->OnReleaseResources(nEDXRT_Pure);
    // The record is not cleared here, so the test compares the number of draws before and after.
    const int before = static_cast<int>(Draws().size());
    // The transforms, clear, clip plane and both depth switches still work on the device.
    EXPECT_EQ(all(*renderer), 5);
    EXPECT_EQ(static_cast<int>(Draws().size()), before);
    // The material must not even be begun when there is no buffer to draw from, or it would be
    // left without its end.
    EXPECT_TRUE(runs.empty());
    // Creating the resources again is enough to make drawing work; the renderer itself is not
    // rebuilt.
    renderer->OnCreateResources(nEDXRT_Pure);
    EXPECT_TRUE(renderer->DrawTexturedRect(nullptr, rect, kRed, 0, 0, 1, 1));
}

TEST_F(RendererDrawTest, LineRunsReportFailuresUnderTheirCallersName) {
    const std::vector<CVertexCT1> line = {CVertexCT1{0, 0, 0, kRed}, CVertexCT1{5, 5, 0, kRed}};
    const CGRect rect{0, 0, 10, 10, 0};
    struct Case {
        std::function<bool(CGERenderer&)> draw;
        const char* line;
    };
    const Case cases[] = {
        {[&](CGERenderer& r) { return r.DrawLines(1, line.data()); },
         "CGERenderer::DrawLines() ->> failed: no device or vertex buffer\r\n"},
        {[&](CGERenderer& r) { return r.DrawRectFrame(kRed, rect); },
         "CGERenderer::DrawRectFrame() ->> failed: no device or vertex buffer\r\n"},
        {[&](CGERenderer& r) { return r.DrawLine(CGVector3{}, CGVector3{1, 1, 0}, kRed); },
         "CGERenderer::DrawLine() ->> failed: no device\r\n"},
    };
    for (const Case& c : cases) {
        // A fresh renderer for each case, so that a failure in an earlier case cannot suppress the
        // line expected here.
        CGERenderer bare;
        const std::string before = log.Text();
        EXPECT_FALSE(c.draw(bare)) << c.line;
        EXPECT_EQ(kv3test::CountOf(log.Text().substr(before.size()), c.line), 1) << c.line;
    }
}

TEST_F(RendererDrawTest, LockedBuffersFailTheDrawWithALogLine) {
    // All four are locked because the draw takes whichever is next in turn. A buffer that is
    // already locked refuses a second lock.
    for (int i = 0; i < CGERenderer::kDynamicVBCount; ++i)
        ASSERT_NE(renderer->GetDynamicVB(i)->LockDiscard(0), nullptr);
    const std::vector<CVertexCT1> triangles = Triangles(3);
    EXPECT_FALSE(renderer->DrawTexturedRect(nullptr, CGRect{0, 0, 10, 10, 0}, kRed, 0, 0, 1, 1));
    EXPECT_FALSE(renderer->DrawTriangles(3, triangles.data()));
    EXPECT_TRUE(Draws().empty());
    const std::string text = log.Text();
    // 96 bytes are the rect's 4 vertices of 24 bytes. The three triangles ask for 216 bytes, so
    // their failure does not match this line.
    EXPECT_EQ(kv3test::CountOf(text, "CGERBaseVB::Lock() ->> failed: 96 bytes, hr = D3DERR_INVALIDCALL\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::DrawTexturedRect() ->> failed: the vertex buffer cannot be locked"),
              1);
    for (int i = 0; i < CGERenderer::kDynamicVBCount; ++i) EXPECT_TRUE(renderer->GetDynamicVB(i)->Unlock());
    // The failed draws left nothing behind that blocks the buffers once they are unlocked.
    EXPECT_TRUE(renderer->DrawTriangles(3, triangles.data()));
}

TEST_F(RendererDrawTest, GlyphQuadMapsTheAtlasRectangle) {
    CVertexCT1 a[3], b[3];
    // Left 16, top 8, width 10 and height 12 in a 64 x 32 atlas: u runs from 16 / 64 = 0.25 to 26
    // / 64 = 0.40625, and v from 8 / 32 = 0.25 to 20 / 32 = 0.625.
    const CGImgRect glyph{16, 8, 10, 12};
    EXPECT_TRUE(CGERenderer::BuildGlyphQuad(a, b, kRed, 64.0f, 32.0f, &glyph, 100.0f, 50.0f, 0.5f));
    EXPECT_EQ(a[0], (CVertexCT1{99.5f, 61.5f, 0.5f, kRed, 0.25f, 0.625f}));
    EXPECT_EQ(a[1], (CVertexCT1{99.5f, 49.5f, 0.5f, kRed, 0.25f, 0.25f}));
    EXPECT_EQ(a[2], (CVertexCT1{109.5f, 61.5f, 0.5f, kRed, 0.40625f, 0.625f}));
    // The two triangles share the diagonal from left-top to right-bottom... its end points must be
    // identical in both, or a gap could show between them.
    EXPECT_EQ(b[0], a[1]);
    EXPECT_EQ(b[1], (CVertexCT1{109.5f, 49.5f, 0.5f, kRed, 0.40625f, 0.25f}));
    EXPECT_EQ(b[2], a[2]);
    EXPECT_FALSE(CGERenderer::BuildGlyphQuad(a, b, kRed, 64.0f, 32.0f, nullptr, 0, 0, 0));
    EXPECT_FALSE(CGERenderer::BuildGlyphQuad(nullptr, b, kRed, 64.0f, 32.0f, &glyph, 0, 0, 0));
}

TEST(CGVector2TruncateTest, TruncatesTowardZero) {
    CGVector2 v{10.9f, -3.7f};
    v.Truncate();
    EXPECT_EQ(v, (CGVector2{10.0f, -3.0f}));
    CGVector2 huge{3.0e10f, -0.5f};
    huge.Truncate();
    // Values beyond the 32-bit integer range are limited to its maximum. 2147483647 has no exact
    // float and becomes 2147483648.
    EXPECT_EQ(huge.x, 2147483648.0f);
    EXPECT_EQ(huge.y, 0.0f);
}

}  // namespace
}  // namespace KV3
