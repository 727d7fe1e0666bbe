/*
 * Draws small scenes through an OpenGL device and compares the pixels read back with worked-out
 * values, covering viewports, rasterising, texturing, blending, depth, buffer updates, device loss
 * and reset. The fixture opens the driver once for the suite and prepares a 32 x 32 target before
 * each test. A test then sets states, writes vertices with Draw or Fill, and inspects the result
 * through Pixels and At. PatternTexture supplies texels whose colours tell their position, so a
 * shifted or flipped image shows up as a wrong value. DrawScene serves one test that runs the same
 * scene on the GL and Null backends and compares the recorded commands.
 */
#include "platform/gfx/Device.h"
#include "platform/gfx/SurfaceOps.h"

#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace plat::gfx {
namespace {

using kv3test::Fill;
using kv3test::kVertexFvf;
using kv3test::PixelQuad;
using kv3test::Vertex;

// Side of the square back buffer. The probe positions below are plain numbers chosen for 32
// (vertices reach 29, the scene's line lies in row 31), so a smaller value would push them off the
// target.
constexpr uint32_t kSize = 32;
// Colours are 0xAARRGGBB. Comparisons with EXPECT_EQ include the alpha byte, so a transparent
// black pixel does not count as kBlack.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Takes one byte out of a 0xAARRGGBB colour: shift 24 is alpha, 16 red, 8 green, 0 blue. The
// result is signed so that it can be compared with a tolerance without wrapping below zero.
int Channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Real pixels through OpenGL in a surfaceless EGL context.
class GlDeviceTest : public kv3test::GlDrawTest {
protected:
    static void SetUpTestSuite() { OpenDriver(true); }

    void SetUp() override {
        StartDrawing(kSize, 0x2000);
    }

    // Writes the vertices to the shared buffer and draws them from vertex 0. A list of 3 vertices
    // gives 3 / 3 = 1 triangle, a strip of 4 gives 4 - 2 = 2; a strip needs at least 3 vertices,
    // as the unsigned subtraction would wrap below 2. The draw reads whatever stream is bound, so
    // a test that bound another vertex buffer must bind this one again first. A failed assertion
    // here returns from Draw alone, and the test body goes on.
    void Draw(const std::vector<Vertex>& vertices, PrimitiveType primitive = PrimitiveType::TriangleStrip) {
        Fill(*buffer, vertices);
        const uint32_t count = primitive == PrimitiveType::TriangleList
                                   ? static_cast<uint32_t>(vertices.size() / 3)
                                   : static_cast<uint32_t>(vertices.size() - 2);
        ASSERT_EQ(device->DrawPrimitive(primitive, 0, count), Result::Ok);
    }

    // Uses EXPECT instead of ASSERT because GoogleTest's fatal assertions need a function that
    // returns void.
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kSize} * kSize);
        return pixels;
    }

    // Row 0 is the top of the picture and rows lie one after another without padding: (5, 3) is
    // element 3 * 32 + 5 = 101. Both coordinates must be below kSize, as nothing here checks them.
    static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) { return pixels[y * kSize + x]; }

    // A texture whose texel (x, y) holds a colour made of x, y and an alpha
    // that differs per texel.
    std::unique_ptr<Texture> PatternTexture(uint32_t width, uint32_t height) {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), Result::Ok);
        for (uint32_t y = 0; y < height; ++y) {
            // Rows are found through the pitch, in bytes, because a locked row may take more room
            // than width * 4.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            for (uint32_t x = 0; x < width; ++x) row[x] = Texel(x, y);
        }
        EXPECT_EQ(texture->UnlockRect(0), Result::Ok);
        return texture;
    }
    static uint32_t Texel(uint32_t x, uint32_t y) {
        // Texel (1, 2) gives alpha 0xF0 - 24 = 0xD8, red 50, green 100 and blue 18, that is
        // 0xD8326412. The fields stay within their bytes up to x = 6 and y = 5; beyond that red or
        // green would carry into the next channel. The tests use 4 x 4 textures.
        return ((0xF0 - 8 * (x + y)) << 24) | ((40 * x + 10) << 16) | ((40 * y + 20) << 8) | (x * 16 + y);
    }
};

TEST_F(GlDeviceTest, ClearFillsTheViewportCountedFromTheTop) {
    // The viewport spans columns 4 to 11 and rows 2 to 7. The probes are its first and last pixel
    // and the neighbours just outside. Had y been counted from the bottom, as OpenGL does, the
    // block would lie in rows 24 to 29 and the probe at (4, 2) would be black.
    ASSERT_EQ(device->SetViewport({4, 2, 8, 6, 0.0f, 1.0f}), Result::Ok);
    ASSERT_EQ(device->Clear(kClearTarget, 0x80FF0000, 1.0f, 0), Result::Ok);
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 4, 2), 0x80FF0000u);
    EXPECT_EQ(At(pixels, 11, 7), 0x80FF0000u);
    EXPECT_EQ(At(pixels, 3, 2), kBlack);
    EXPECT_EQ(At(pixels, 12, 7), kBlack);
    EXPECT_EQ(At(pixels, 4, 1), kBlack);
    EXPECT_EQ(At(pixels, 4, 8), kBlack);
}

TEST_F(GlDeviceTest, TexturedQuadAtWholePixelsMinusHalfCopiesTexelsExactly) {
    // Top-left texel at the top-left pixel, rows going down: both filters
    // sample texel centres exactly.
    for (uint32_t filter : {FilterPoint, FilterLinear}) {
        SCOPED_TRACE(filter);
        auto texture = PatternTexture(4, 4);
        // The quad shows one texel per pixel, the border between shrinking and enlarging, so both
        // filters are set and the result does not depend on which one the sampler picks.
        ASSERT_EQ(device->SetSamplerState(0, SamplerState::MinFilter, filter), Result::Ok);
        ASSERT_EQ(device->SetSamplerState(0, SamplerState::MagFilter, filter), Result::Ok);
        ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
        Draw(PixelQuad(5, 3, 9, 7, kWhite));
        const auto pixels = Pixels();
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(At(pixels, 5 + x, 3 + y), Texel(x, y)) << x << "," << y;
        }
        // The quad fills columns 5 to 8 and rows 3 to 6. These loops walk the ring of pixels
        // around it, corners included, so a quad that is one pixel too large or shifted by one is
        // caught on whichever side it spills.
        for (uint32_t x = 4; x < 10; ++x) {
            EXPECT_EQ(At(pixels, x, 2), kBlack);
            EXPECT_EQ(At(pixels, x, 7), kBlack);
        }
        for (uint32_t y = 3; y < 7; ++y) {
            EXPECT_EQ(At(pixels, 4, y), kBlack);
            EXPECT_EQ(At(pixels, 9, y), kBlack);
        }
    }
}

TEST_F(GlDeviceTest, MagnifiedTexelsCoverWholePixelBlocks) {
    auto texture = PatternTexture(4, 4);
    ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
    // Four texels over eight pixels make blocks of 2 x 2: the pixel at (13, 10) is x = 5, y = 2
    // within the quad and must show Texel(2, 1). Exact equality needs point sampling, which the
    // test takes from the device's default filter; linear filtering would mix neighbours.
    Draw(PixelQuad(8, 8, 16, 16, kWhite));
    const auto pixels = Pixels();
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(At(pixels, 8 + x, 8 + y), Texel(x / 2, y / 2)) << x << "," << y;
    }
}

TEST_F(GlDeviceTest, VertexColoursInterpolateAcrossATriangle) {
    // Corners at pixel centres; clockwise on the screen.
    const Vertex a{1, 1, 0.5f, kRed, 0, 0};
    const Vertex b{29, 1, 0.5f, kGreen, 0, 0};
    const Vertex c{1, 29, 0.5f, 0xFF0000FF, 0, 0};
    Draw({a, b, c}, PrimitiveType::TriangleList);
    const auto pixels = Pixels();
    // The long side runs along x + y = 30. The probes keep clear of it, their largest sum being
    // 27, so none depends on how edge pixels are decided. (28, 28) lies beyond that side and (0,
    // 0) outside the corner at a.
    const struct {
        uint32_t x, y;
    } probes[] = {{2, 2}, {3, 3}, {24, 3}, {3, 24}, {10, 10}, {5, 20}, {20, 5}};
    for (const auto& p : probes) {
        // Barycentric weights: both short sides are 28 pixels long, so b's share grows with x, c's
        // with y, and a takes the rest. At (10, 10) wb and wc are 9 / 28 = 0.32 and wa is 0.36,
        // giving about red 91, green 82 and blue 82. The tolerance of 2 leaves room for rounding
        // in the interpolation.
        const float wb = (static_cast<float>(p.x) - 1.0f) / 28.0f;
        const float wc = (static_cast<float>(p.y) - 1.0f) / 28.0f;
        const float wa = 1.0f - wb - wc;
        const uint32_t pixel = At(pixels, p.x, p.y);
        EXPECT_NEAR(Channel(pixel, 16), wa * 255.0f, 2.0f) << p.x << "," << p.y;
        EXPECT_NEAR(Channel(pixel, 8), wb * 255.0f, 2.0f) << p.x << "," << p.y;
        EXPECT_NEAR(Channel(pixel, 0), wc * 255.0f, 2.0f) << p.x << "," << p.y;
        EXPECT_EQ(Channel(pixel, 24), 255);
    }
    EXPECT_EQ(At(pixels, 28, 28), kBlack);
    EXPECT_EQ(At(pixels, 0, 0), kBlack);
}

TEST_F(GlDeviceTest, ClockwiseTrianglesAreFrontFaces) {
    // From a right to b, then down to c: clockwise, since y grows downwards on the screen. Passing
    // a, c, b covers the same pixels with the winding reversed, so one probe at (4, 4) serves both
    // orders.
    const Vertex a{2, 2, 0.5f, kWhite, 0, 0}, b{12, 2, 0.5f, kWhite, 0, 0}, c{2, 12, 0.5f, kWhite, 0, 0};
    const struct {
        uint32_t cull;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {{CullCounterClockwise, true, false}, {CullClockwise, false, true}, {CullNone, true, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.cull);
        ASSERT_EQ(device->Clear(kClearTarget, kBlack, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->SetRenderState(RenderState::CullMode, test.cull), Result::Ok);
        Draw({a, b, c}, PrimitiveType::TriangleList);
        EXPECT_EQ(At(Pixels(), 4, 4) == kWhite, test.clockwiseDrawn);
        // The second triangle covers the same pixels in the same colour. Without this clear, white
        // left by the first would make a culled triangle look drawn.
        ASSERT_EQ(device->Clear(kClearTarget, kBlack, 1.0f, 0), Result::Ok);
        Draw({a, c, b}, PrimitiveType::TriangleList);
        EXPECT_EQ(At(Pixels(), 4, 4) == kWhite, test.counterClockwiseDrawn);
    }
}

TEST_F(GlDeviceTest, UserClipPlaneCutsInWorldSpace) {
    // Keeps y <= 8.25: pixel rows 0 to 8. The world moves the quad, the plane stays.
    const float plane[4] = {0.0f, -1.0f, 0.0f, 8.25f};
    // A point is kept where -y + 8.25 >= 0. Row 8 has its centre at y = 8 and stays, row 9 is cut.
    // The quad is moved down by 4, so a plane applied before the world transform would cut at
    // 12.25 instead and leave rows 9 to 12 white.
    ASSERT_EQ(device->SetClipPlane(0, plane), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::ClipPlaneEnable, 1), Result::Ok);
    ASSERT_EQ(device->SetTransform(TransformKind::World, kv3test::Translation(2, 4, 0)), Result::Ok);
    Draw(PixelQuad(0, 0, 16, 16, kWhite));
    auto pixels = Pixels();
    for (uint32_t y = 4; y < 20; ++y) EXPECT_EQ(At(pixels, 10, y) == kWhite, y <= 8) << y;

    // With the plane off, the whole moved quad appears in columns 2 to 17 and rows 4 to 19. The
    // black probes at row 3 and column 1 confirm that the world translation was in force during
    // both checks.
    ASSERT_EQ(device->SetRenderState(RenderState::ClipPlaneEnable, 0), Result::Ok);
    Draw(PixelQuad(0, 0, 16, 16, kWhite));
    pixels = Pixels();
    for (uint32_t y = 4; y < 20; ++y) EXPECT_EQ(At(pixels, 10, y), kWhite) << y;
    EXPECT_EQ(At(pixels, 10, 3), kBlack);
    EXPECT_EQ(At(pixels, 1, 10), kBlack);
}

TEST_F(GlDeviceTest, DepthTestKeepsTheNearerQuad) {
    // Red is drawn first at depth 0.25, green after it at 0.75, and they overlap in pixels 4 to 7.
    // With test and writes on, green fails behind red. With the test off, the later draw wins.
    // With writes off, green is compared with the cleared 1.0 instead of red's 0.25 and passes.
    const struct {
        uint32_t zEnable, zWrite, expected;
    } cases[] = {{ZBufferOn, 1, kRed}, {ZBufferOff, 1, kGreen}, {ZBufferOn, 0, kGreen}};
    for (const auto& test : cases) {
        // Depth is cleared for each case too. A 0.25 left over from the first one would reject
        // green in the third and hide what switching off depth writes does.
        ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f, 0), Result::Ok);
        ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, test.zEnable), Result::Ok);
        ASSERT_EQ(device->SetRenderState(RenderState::ZWriteEnable, test.zWrite), Result::Ok);
        Draw(PixelQuad(0, 0, 8, 8, kRed, 0.25f));
        Draw(PixelQuad(4, 4, 12, 12, kGreen, 0.75f));
        const auto pixels = Pixels();
        EXPECT_EQ(At(pixels, 6, 6), test.expected);
        // These two pixels belong to one quad alone, so they prove that both were drawn whatever
        // the overlap shows.
        EXPECT_EQ(At(pixels, 2, 2), kRed);
        EXPECT_EQ(At(pixels, 10, 10), kGreen);
    }
    // Depth 1.0 passes against a cleared 1.0 with the default less-or-equal.
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBufferOn), Result::Ok);
    // The last case above left depth writes off, so the state is put back before the check of the
    // far limit.
    ASSERT_EQ(device->SetRenderState(RenderState::ZWriteEnable, 1), Result::Ok);
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f, 0), Result::Ok);
    Draw(PixelQuad(0, 0, 4, 4, kWhite, 1.0f));
    EXPECT_EQ(At(Pixels(), 1, 1), kWhite);
}

TEST_F(GlDeviceTest, AlphaBlendingMixesWithTheTarget) {
    // The default alpha operation takes the texture's alpha (opaque without
    // a texture); the renderer's textured state set modulates it.
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaOp, TextureOpModulate), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg2, TextureArgDiffuse), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha), Result::Ok);
    // White at alpha 0x80 over black gives 255 * 128 / 255 + 0 = 128 in the colour channels. The
    // tolerance of 1 allows for rounding.
    Draw(PixelQuad(0, 0, 4, 4, 0x80FFFFFF));
    const uint32_t pixel = At(Pixels(), 1, 1);
    EXPECT_NEAR(Channel(pixel, 16), 128, 1);
    EXPECT_NEAR(Channel(pixel, 8), 128, 1);
    EXPECT_NEAR(Channel(pixel, 0), 128, 1);
}

TEST_F(GlDeviceTest, StageConstantTimesDiffuseAndWireframe) {
    // The renderer's wireframe state set: no texture, colour = constant x diffuse.
    ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorOp, TextureOpModulate), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorArg1, TextureArgConstant), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorArg2, TextureArgDiffuse), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaOp, TextureOpModulate), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg1, TextureArgTexture), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg2, TextureArgDiffuse), Result::Ok);
    // Colour is the constant's 00FF80 times white. Alpha is the missing texture's opaque value
    // times the vertex's 0xC0, so the constant's own alpha of 0xFF has no part in it. Blending is
    // not enabled here, and the product 0xC000FF80 is stored as it is.
    ASSERT_EQ(device->SetTextureStageState(0, StageState::Constant, 0xFF00FF80), Result::Ok);
    Draw(PixelQuad(0, 0, 4, 4, 0xC0FFFFFF));
    EXPECT_EQ(At(Pixels(), 2, 2), 0xC000FF80u);

    ASSERT_EQ(device->Clear(kClearTarget, kBlack, 1.0f, 0), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::FillMode, FillWireframe), Result::Ok);
    Draw(PixelQuad(4, 4, 20, 20, kWhite));
    const auto pixels = Pixels();
    // The pixel lies inside the outline and off both possible diagonals, which cross row 8 at
    // about x = 8 and x = 16. It is lit if the quad is filled, and stays black when just the edges
    // are drawn.
    EXPECT_EQ(At(pixels, 12, 8), kBlack);
    int lit = 0;
    // The top edge is about 16 pixels long. Asking for more than 10 lit pixels shows a continuous
    // line without fixing how its ends are rasterised.
    for (uint32_t x = 0; x < kSize; ++x) lit += At(pixels, x, 4) != kBlack ? 1 : 0;
    EXPECT_GT(lit, 10);
}

TEST_F(GlDeviceTest, DiscardLeavesEarlierDrawsTheirVertices) {
    std::unique_ptr<VertexBuffer> small;
    // 96 bytes hold exactly one quad: four vertices of six 4-byte fields. The second Fill
    // therefore has to reuse the bytes that the first draw took its vertices from.
    ASSERT_EQ(device->CreateVertexBuffer(96, kUsageDynamic | kUsageWriteOnly, 0, Pool::Default, &small),
              Result::Ok);
    ASSERT_EQ(device->SetStreamSource(0, small.get(), 0, sizeof(Vertex)), Result::Ok);
    Fill(*small, PixelQuad(0, 0, 4, 4, kRed));
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    Fill(*small, PixelQuad(8, 0, 12, 4, kGreen));
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    // Pixels are read after both draws, so red at (1, 1) means that the first draw kept its own
    // vertices although the buffer had been rewritten before the readback.
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 1, 1), kRed);
    EXPECT_EQ(At(pixels, 9, 1), kGreen);
}

TEST_F(GlDeviceTest, NoOverwriteAppendsBehindVerticesAlreadyDrawn) {
    Fill(*buffer, PixelQuad(0, 0, 4, 4, kRed));
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    // Writes at byte 96, just behind the first quad, and the draw starts at vertex 4 to match. The
    // no-overwrite flag is the caller's promise to leave alone the vertices that earlier draws may
    // still be reading.
    Fill(*buffer, PixelQuad(8, 0, 12, 4, kGreen), kLockNoOverwrite, 4 * sizeof(Vertex));
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2), Result::Ok);
    // Both quads are still in the buffer: draw them again lower down.
    ASSERT_EQ(device->SetTransform(TransformKind::World, kv3test::Translation(0, 10, 0)), Result::Ok);
    // Drawing both ranges again without another Fill shows that the append kept the first quad's
    // data. The translation by 10 rows puts the copies in rows 10 to 13, apart from the first
    // pair.
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2), Result::Ok);
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 1, 1), kRed);
    EXPECT_EQ(At(pixels, 9, 1), kGreen);
    EXPECT_EQ(At(pixels, 1, 11), kRed);
    EXPECT_EQ(At(pixels, 9, 11), kGreen);
}

TEST_F(GlDeviceTest, StaticAndDynamicBuffersDrawInTurn) {
    std::unique_ptr<VertexBuffer> fixed;
    // 192 bytes take two quads of 96. The buffer is created without the dynamic flag and filled
    // once with no lock flags, and both quads are later drawn from it by their start vertex.
    ASSERT_EQ(device->CreateVertexBuffer(192, kUsageWriteOnly, 0, Pool::Managed, &fixed), Result::Ok);
    auto quads = PixelQuad(0, 0, 4, 4, kRed);
    const auto second = PixelQuad(0, 8, 4, 12, kGreen);
    quads.insert(quads.end(), second.begin(), second.end());
    Fill(*fixed, quads, 0);
    ASSERT_EQ(device->SetStreamSource(0, fixed.get(), 0, sizeof(Vertex)), Result::Ok);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2), Result::Ok);
    // Draw fills the shared buffer but does not bind it. Without this line it would write there
    // and then draw whatever the static buffer holds.
    ASSERT_EQ(device->SetStreamSource(0, buffer.get(), 0, sizeof(Vertex)), Result::Ok);
    Draw(PixelQuad(8, 0, 12, 4, kWhite));
    // Going back to the static buffer after a dynamic draw checks that its contents and its
    // binding are picked up again. The green quad came from vertex 4 before the switch, the red
    // one comes from vertex 0 after it.
    ASSERT_EQ(device->SetStreamSource(0, fixed.get(), 0, sizeof(Vertex)), Result::Ok);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 1, 1), kRed);
    EXPECT_EQ(At(pixels, 1, 9), kGreen);
    EXPECT_EQ(At(pixels, 9, 1), kWhite);
}

TEST_F(GlDeviceTest, TextureChangesReachLaterDraws) {
    auto texture = PatternTexture(4, 4);
    ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
    Draw(PixelQuad(0, 0, 4, 4, kWhite));
    LockedRect locked;
    // The rectangle is left, top, right, bottom with the last two exclusive, so it covers the
    // single texel (1, 2), and locked.bits points at that texel, not at the start of the texture.
    const PixelRect texel{1, 2, 2, 3};
    ASSERT_EQ(texture->LockRect(0, &locked, &texel, 0), Result::Ok);
    *static_cast<uint32_t*>(locked.bits) = 0xFF123456;
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
    Draw(PixelQuad(8, 0, 12, 4, kWhite));
    // The first quad must keep the old texel although the texture changed before the readback. The
    // second shows the new value at 8 + 1 = 9, and its neighbour at column 10 proves that the
    // partial update touched nothing beside it.
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 1, 2), Texel(1, 2));
    EXPECT_EQ(At(pixels, 9, 2), 0xFF123456u);
    EXPECT_EQ(At(pixels, 10, 2), Texel(2, 2));
}

// Three 24-bit texels a row: rows of 9 bytes upload packed, whole and in part.
TEST_F(GlDeviceTest, PackedRgbTexturesUploadUnalignedRows) {
    // Texel (2, 1) is red 0x20 + 0x80 = 0xA0, green 0x30 + 0x50 = 0x80 and blue 6 + 7 = 13, so
    // 0xFFA0800D. The alpha byte is not stored in a 24-bit texel; it is set here because reading
    // the format back gives opaque pixels.
    const auto texel = [](uint32_t x, uint32_t y) {
        return 0xFF000000u | (0x20 + 0x40 * x) << 16 | (0x30 + 0x50 * y) << 8 | (x * 3 + y * 7);
    };
    std::unique_ptr<Texture> source;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, Format::R8G8B8, Pool::SystemMemory, &source), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(source->LockRect(0, &locked, nullptr, 0), Result::Ok);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            const uint32_t colour = texel(x, y);
            // Copies the low three bytes, which on a little-endian machine are blue, green, red.
            // Copying four would spill into the next texel, and past the packed row after the last
            // one.
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 3, &colour, 3);
        }
    }
    ASSERT_EQ(source->UnlockRect(0), Result::Ok);
    std::unique_ptr<Texture> shown;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, kUsageDynamic, Format::R8G8B8, Pool::Default, &shown), Result::Ok);
    // The whole texture goes from system memory to the default pool here, and the later lock sends
    // a single texel. Together they exercise both upload sizes with a row length that is no
    // multiple of four.
    ASSERT_EQ(UpdateTexture(*source, *shown), Result::Ok);
    ASSERT_EQ(device->SetTexture(0, shown.get()), Result::Ok);
    Draw(PixelQuad(2, 1, 5, 3, kWhite));
    // One texel of the second row changed after the first draw.
    const PixelRect one{2, 1, 3, 2};
    ASSERT_EQ(shown->LockRect(0, &locked, &one, 0), Result::Ok);
    // Bytes in memory order blue, green, red, so the texel reads back as 0xFF0000FF.
    const uint8_t blue[] = {0xFF, 0x00, 0x00};
    std::memcpy(locked.bits, blue, 3);
    ASSERT_EQ(shown->UnlockRect(0), Result::Ok);
    Draw(PixelQuad(10, 1, 13, 3, kWhite));
    const auto pixels = Pixels();
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(At(pixels, 2 + x, 1 + y), texel(x, y)) << x << "," << y;
            const uint32_t changed = x == 2 && y == 1 ? 0xFF0000FFu : texel(x, y);
            EXPECT_EQ(At(pixels, 10 + x, 1 + y), changed) << x << "," << y;
        }
    }
    EXPECT_EQ(At(pixels, 5, 1), kBlack);
    EXPECT_EQ(At(pixels, 2, 3), kBlack);
}

TEST_F(GlDeviceTest, QuadsInASmallerViewportMapToItsPixels) {
    // Letterboxing: a 16 x 16 viewport at (8, 4) with its own pixel projection.
    ASSERT_EQ(device->SetViewport({8, 4, 16, 16, 0.0f, 1.0f}), Result::Ok);
    // The projection has to match the viewport's size. With the 32 x 32 one still in place, the
    // quad would be squeezed to half its size inside the viewport and texels would no longer fall
    // on single pixels.
    ASSERT_EQ(device->SetTransform(TransformKind::Projection, kv3test::PixelProjection(16, 16)), Result::Ok);
    auto texture = PatternTexture(4, 4);
    ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
    Draw(PixelQuad(0, 0, 4, 4, kWhite));
    const auto pixels = Pixels();
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(At(pixels, 8 + x, 4 + y), Texel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(At(pixels, 7, 4), kBlack);
    EXPECT_EQ(At(pixels, 8, 3), kBlack);
}

TEST_F(GlDeviceTest, AlphaTestDropsFragmentsThatFail) {
    // Alpha is taken straight from the vertex. With the default operation it would come from the
    // missing texture and be opaque, and both quads would pass the test.
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaOp, TextureOpSelectArg2), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg2, TextureArgDiffuse), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaTestEnable, 1), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaFunc, CompareGreater), Result::Ok);
    // The comparison is strict: alpha 0x80 equals the reference and is dropped, 0x81 is the
    // smallest value that passes. Dropped fragments leave the cleared black untouched.
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaRef, 0x80), Result::Ok);
    Draw(PixelQuad(0, 0, 4, 4, 0x80FFFFFF));
    Draw(PixelQuad(8, 0, 12, 4, 0x81FFFFFF));
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 1, 1), kBlack);
    EXPECT_EQ(At(pixels, 9, 1), 0x81FFFFFFu);
}

TEST_F(GlDeviceTest, AddressModesRepeatOrClampTexels) {
    auto texture = PatternTexture(4, 4);
    ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
    // Texture coordinates 0..2 over 8 pixels: two copies, or one copy and
    // the last column and row stretched.
    auto quad = PixelQuad(0, 0, 8, 8, kWhite);
    for (Vertex& v : quad) {
        v.u *= 2.0f;
        v.v *= 2.0f;
    }
    // Eight texels' worth of coordinates over 8 pixels keeps one texel per pixel, so exact values
    // can be expected. Column 5 shows texel 5 % 4 = 1 when repeating and min(5, 3) = 3 when
    // clamped. The first draw relies on repeating being the default address mode.
    Draw(quad);
    ASSERT_EQ(device->SetSamplerState(0, SamplerState::AddressU, AddressClamp), Result::Ok);
    ASSERT_EQ(device->SetSamplerState(0, SamplerState::AddressV, AddressClamp), Result::Ok);
    // Moves the quad 16 columns to the right, so that both address modes can be checked in one
    // readback.
    for (Vertex& v : quad) v.x += 16.0f;
    Draw(quad);
    const auto pixels = Pixels();
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(At(pixels, x, y), Texel(x % 4, y % 4)) << x << "," << y;
            EXPECT_EQ(At(pixels, 16 + x, y), Texel(std::min(x, 3u), std::min(y, 3u))) << x << "," << y;
        }
    }
}

TEST_F(GlDeviceTest, TextureFormatsReadAsTheyShould) {
    // The first value is what is written to the texel, the second the pixel expected after drawing
    // it with opaque white. Formats without alpha read as opaque, and the alpha-only format reads
    // as black colour with the stored alpha.
    const struct {
        Format format;
        uint32_t stored, read;
    } cases[] = {{Format::A8R8G8B8, 0x40A0B0C0, 0x40A0B0C0},
                 {Format::X8R8G8B8, 0x40A0B0C0, 0xFFA0B0C0},
                 {Format::R8G8B8, 0x40A0B0C0, 0xFFA0B0C0},
                 {Format::A8, 0x7F, 0x7F000000}};
    // Alpha is texture times vertex alpha. The quads are drawn with 0xFF, so the texture's own
    // alpha comes through unchanged.
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaOp, TextureOpModulate), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg2, TextureArgDiffuse), Result::Ok);
    float x = 0;
    for (const auto& c : cases) {
        std::unique_ptr<Texture> texture;
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, c.format, Pool::Managed, &texture), Result::Ok);
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), Result::Ok);
        // Copies as many low bytes as the format has: 4, 4, 3 and 1. For the 24-bit format this
        // leaves out the 0x40 on top, on a little-endian machine.
        std::memcpy(locked.bits, &c.stored, BytesPerPixel(c.format));
        ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
        ASSERT_EQ(device->SetTexture(0, texture.get()), Result::Ok);
        Draw(PixelQuad(x, 0, x + 2, 2, kWhite));
        EXPECT_EQ(At(Pixels(), static_cast<uint32_t>(x), 0), c.read) << static_cast<int>(c.format);
        x += 4;
    }
}

TEST_F(GlDeviceTest, RowVectorTransformsComposeWorldViewProjection) {
    // v x World x View x Projection: translations add up.
    ASSERT_EQ(device->SetTransform(TransformKind::World, kv3test::Translation(6, 5, 0)), Result::Ok);
    ASSERT_EQ(device->SetTransform(TransformKind::View, kv3test::Translation(1, 2, 0)), Result::Ok);
    // The quad's corner goes to (6 + 1, 5 + 2) = (7, 7) and its last pixel to (10, 10). The four
    // black probes sit directly beside those two, so dropping either matrix would fail the test.
    Draw(PixelQuad(0, 0, 4, 4, kWhite));
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 7, 7), kWhite);
    EXPECT_EQ(At(pixels, 10, 10), kWhite);
    EXPECT_EQ(At(pixels, 6, 7), kBlack);
    EXPECT_EQ(At(pixels, 7, 6), kBlack);
    EXPECT_EQ(At(pixels, 11, 10), kBlack);
    EXPECT_EQ(At(pixels, 10, 11), kBlack);
}

TEST_F(GlDeviceTest, NothingIsDrawnWhileTheDeviceIsLost) {
    // Clear and DrawPrimitive still report Ok while the device is lost, and the readback succeeds;
    // they just have no effect. A clear that ran would turn (20, 20) white, a draw that ran would
    // turn (2, 2) red.
    device->SimulateStatus(Result::DeviceLost);
    ASSERT_EQ(device->Clear(kClearTarget, kWhite, 1.0f, 0), Result::Ok);
    Draw(PixelQuad(0, 0, 8, 8, kRed));
    const auto pixels = Pixels();
    EXPECT_EQ(At(pixels, 2, 2), kBlack);
    EXPECT_EQ(At(pixels, 20, 20), kBlack);
}

TEST_F(GlDeviceTest, ResetResizesTheBackBufferOnceDefaultPoolIsReleased) {
    ASSERT_EQ(device->EndScene(), Result::Ok);
    PresentParameters parameters = device->GetPresentParameters();
    parameters.backBufferWidth = 8;
    parameters.backBufferHeight = 4;
    // The first Reset is refused while the fixture's vertex buffer is alive. Releasing that buffer
    // is the sole change before the same parameters are accepted.
    EXPECT_EQ(device->Reset(&parameters), Result::InvalidCall);
    buffer.reset();
    ASSERT_EQ(device->Reset(&parameters), Result::Ok);
    ASSERT_EQ(device->Clear(kClearTarget, kGreen, 1.0f, 0), Result::Ok);
    // Reads the buffer directly because Pixels expects 32 x 32 elements. The new size is 8 * 4 =
    // 32 pixels, and element 31 is the bottom right corner, (7, 3).
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(device->ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), 32u);
    EXPECT_EQ(pixels[31], kGreen);
}

TEST_F(GlDeviceTest, IdentityAndDepthFormatsComeFromTheContext) {
    AdapterIdentifier identity;
    ASSERT_EQ(s_driver->GetAdapterIdentifier(0, &identity), Result::Ok);
    // With a start position of 0, rfind can match at the very beginning alone, so this tests for a
    // prefix.
    EXPECT_EQ(identity.driver.rfind("OpenGL ", 0), 0u) << identity.driver;
    EXPECT_FALSE(identity.description.empty());
    auto check = [](Format format) {
        return s_driver->CheckDeviceFormat(0, DeviceType::Hardware, Format::X8R8G8B8, kUsageDepthStencil,
                                           ResourceType::Surface, format);
    };
    EXPECT_EQ(check(Format::D24S8), Result::Ok);
    EXPECT_EQ(check(Format::D16), Result::Ok);
    EXPECT_EQ(check(Format::D15S1), Result::NotAvailable);
    EXPECT_EQ(check(Format::D24X4S4), Result::NotAvailable);
}

// One small scene drawn on any device.
void DrawScene(Device& device, Texture* texture, VertexBuffer& buffer) {
    ASSERT_EQ(device.Clear(kClearTarget | kClearZBuffer, 0xFF203040, 1.0f, 0), Result::Ok);
    ASSERT_EQ(device.BeginScene(), Result::Ok);
    ASSERT_EQ(device.SetTransform(TransformKind::Projection, kv3test::PixelProjection(kSize, kSize)), Result::Ok);
    ASSERT_EQ(device.SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
    ASSERT_EQ(device.SetRenderState(RenderState::SrcBlend, BlendSrcAlpha), Result::Ok);
    ASSERT_EQ(device.SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha), Result::Ok);
    ASSERT_EQ(device.SetTextureStageState(0, StageState::ColorOp, TextureOpModulate), Result::Ok);
    ASSERT_EQ(device.SetFvf(kVertexFvf), Result::Ok);
    ASSERT_EQ(device.SetStreamSource(0, &buffer, 0, sizeof(Vertex)), Result::Ok);
    ASSERT_EQ(device.SetTexture(0, texture), Result::Ok);
    Fill(buffer, PixelQuad(2, 2, 10, 10, kWhite));
    ASSERT_EQ(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    ASSERT_EQ(device.SetTexture(0, nullptr), Result::Ok);
    Fill(buffer, {{12, 12, 0.5f, kRed, 0, 0}, {30, 12, 0.5f, kGreen, 0, 0}, {12, 30, 0.5f, 0x800000FF, 0, 0}});
    ASSERT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1), Result::Ok);
    Fill(buffer, {{0, 31, 0.5f, kWhite, 0, 0}, {31, 31, 0.5f, kWhite, 0, 0}});
    ASSERT_EQ(device.DrawPrimitive(PrimitiveType::LineList, 0, 1), Result::Ok);
    ASSERT_EQ(device.EndScene(), Result::Ok);
    ASSERT_EQ(device.Present(), Result::Ok);
}

TEST_F(GlDeviceTest, NullBackendRecordsWhatGlWasAskedToDraw) {
    ASSERT_EQ(device->EndScene(), Result::Ok);
    DriverOptions options;
    options.backend = Backend::Null;
    auto nullDriver = Driver::Create(options);
    ASSERT_TRUE(nullDriver);
    std::unique_ptr<Device> null;
    ASSERT_EQ(kv3test::MakeDevice(*nullDriver, kSize, kSize, &null), Result::Ok);

    auto run = [](Device& target) {
        std::unique_ptr<VertexBuffer> vertices;
        ASSERT_EQ(target.CreateVertexBuffer(0x1000, kUsageDynamic | kUsageWriteOnly, 0, Pool::Default, &vertices),
                  Result::Ok);
        std::unique_ptr<Texture> texture;
        ASSERT_EQ(target.CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
        // Drops what has been recorded up to now, so the comparison covers the commands of
        // DrawScene and not the setup before it.
        target.ClearRecord();
        DrawScene(target, texture.get(), *vertices);
    };
    // Same creation order on both devices gives the same resource ids.
    buffer.reset();
    // Makes a new GL device on the suite's shared driver. The fixture's own device has already
    // created resources, so its ids would not line up with those of the Null device. The failure
    // check is not fatal, as the lambda returns a value, hence the ASSERT_TRUE after the call.
    auto fresh = [&]() {
        std::unique_ptr<Device> gl;
        EXPECT_EQ(kv3test::MakeDevice(*s_driver, kSize, kSize, &gl), Result::Ok);
        return gl;
    };
    auto gl = fresh();
    ASSERT_TRUE(gl);
    run(*gl);
    run(*null);
    // The sizes are compared first because a mismatch there prints two numbers, while the full
    // comparison just says true or false.
    ASSERT_EQ(gl->Record().size(), null->Record().size());
    EXPECT_TRUE(gl->Record() == null->Record());
    size_t draws = 0;
    for (const Command& command : null->Record()) draws += std::holds_alternative<cmd::Draw>(command) ? 1 : 0;
    EXPECT_EQ(draws, 3u);

    // Equal records would also come from two devices that draw nothing. The clear colour in the
    // corner and the white line at (5, 31) show that GL really rendered, and the Null device has
    // no pixels to hand out.
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(gl->ReadBackBuffer(&pixels));
    EXPECT_EQ(pixels[0], 0xFF203040u);
    EXPECT_EQ(pixels[31 * kSize + 5], kWhite);
    EXPECT_FALSE(null->ReadBackBuffer(&pixels));
}

}  // namespace
}  // namespace plat::gfx
