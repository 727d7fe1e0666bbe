// The OpenGL device builds a program per state combination a draw uses
// (stage operations, texture or none, alpha test, clip plane) and sets
// programs, textures, samplers and uniforms only when they change. These
// tests check each combination's pixels and count the calls.
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"

#include "tests/platform/gfx/EffectTestSupport.h"
#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace plat::gfx {
namespace {

using kv3test::Fill;
using kv3test::PixelQuad;
using kv3test::Vertex;

// The target is 16 by 16 pixels, and the tests count on it: the clip plane at x = 8 and the two
// 8-wide viewports split it into halves, with columns 2 and 12 as samples on either side. Changing
// the size means recomputing those coordinates and the formula that fills the scale test's
// texture.
constexpr uint32_t kGlProgramVariantSize = 16;
constexpr uint32_t kGlProgramVariantBlack = 0xFF000000;
constexpr uint32_t kGlProgramVariantWhite = 0xFFFFFFFF;
// The colours the stage operations combine: texel, diffuse (the vertex
// colour), texture factor and stage constant.
constexpr uint32_t kTexel = 0x80FF8040;
// Alpha (0x60) differs from the colour channels (0x80), so a stage that takes alpha from the wrong
// argument or feeds colour into alpha gives a visibly different result.
constexpr uint32_t kDiffuse = 0x60808080;
constexpr uint32_t kFactor = 0x40404040;
constexpr uint32_t kConstant = 0x20202020;

// Compares two packed colours one byte at a time and allows a difference of one per channel, since
// products such as 0x80 * 0x60 / 255 = 48.19 don't land on whole numbers and may round either way.
// The bytes are widened to int so that the difference can go negative before abs. For 0x30 against
// 0x31 it succeeds, for 0x30 against 0x32 it fails and prints both whole colours.
testing::AssertionResult GlProgramVariantNear(uint32_t actual, uint32_t expected) {
    for (int shift : {0, 8, 16, 24}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1) {
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

// Draws a pixel-sized alpha-test and clip effect: the vertex colour as it is.
constexpr const char* kColourEffect =
    "effect 1\n"
    "parameter matrix g_mtrxWVP\n"
    "technique Plain\n"
    "pass Only\n"
    "vertex\n"
    "out vec4 v_color;\n"
    "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); v_color = a_color; }\n"
    "end\n"
    "fragment\n"
    "in vec4 v_color;\n"
    "void main() { o_color = v_color; }\n"
    "end\n";

// Fixture for the tests below. SetUp starts drawing and makes one texel texture; a test then sets
// device state, draws pixel-aligned quads through the shared vertex buffer and checks either a
// pixel read back or the difference between two GetBackendCalls snapshots. Counters are compared
// as differences, so earlier work on the device doesn't matter.
class GlProgramVariantTest : public kv3test::GlDrawTest {
protected:
    // GoogleTest runs this once before the suite's first test, so what OpenDriver opens is shared,
    // while StartDrawing runs again for every test.
    static void SetUpTestSuite() { OpenDriver(false); }

    void SetUp() override {
        StartDrawing(kGlProgramVariantSize, 0x2000);
        // A skip or fatal failure inside StartDrawing returns only from that function, so it has
        // to be asked for here; otherwise Texture1x1 would go on to use the device of a setup that
        // didn't finish.
        if (IsSkipped() || HasFatalFailure()) return;
        texel = Texture1x1(kTexel);
    }

    // Gives up the effect and textures before the base class tears down, because they were made
    // from its device. GoogleTest calls TearDown after a skipped or failed SetUp too, so the
    // members may still be empty here; resetting an empty pointer does nothing.
    void TearDown() override {
        effect.reset();
        texel.reset();
        other.reset();
        GlDrawTest::TearDown();
    }

    // Makes a one-level, one-texel texture, so a quad samples the same colour wherever its texture
    // coordinates fall. The caller owns the result. The checks are EXPECT because ASSERT can't be
    // used in a function that returns a value.
    std::unique_ptr<Texture> Texture1x1(uint32_t color) {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), Result::Ok);
        *static_cast<uint32_t*>(locked.bits) = color;
        EXPECT_EQ(texture->UnlockRect(0), Result::Ok);
        return texture;
    }

    // Overwrites the shared vertex buffer with one quad and draws it as a strip of two triangles,
    // which takes four vertices. Whatever states, texture and effect pass are current at the call
    // decide the program, so set them first. Callers that need a depth of their own call Fill and
    // DrawPrimitive themselves.
    void Draw(float x0, float y0, float x1, float y1, uint32_t color) {
        Fill(*buffer, PixelQuad(x0, y0, x1, y1, color));
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    }

    // Draws one quad inside pass 0 of the loaded effect, so LoadEffect must have run. The draw has
    // to sit between BeginPass and EndPass; after End, a plain Draw goes back to the built-in
    // program.
    void DrawWithEffect(float x0, float y0, float x1, float y1, uint32_t color) {
        uint32_t passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
        ASSERT_EQ(effect->BeginPass(0), Result::Ok);
        Draw(x0, y0, x1, y1, color);
        ASSERT_EQ(effect->EndPass(), Result::Ok);
        ASSERT_EQ(effect->End(), Result::Ok);
    }

    // Builds the colour effect into the fixture's member so that TearDown releases it. If it can't
    // be made, the collected error text becomes the failure message.
    void LoadEffect() {
        std::string errors;
        effect = kv3test::MakePixelEffect(*device, kColourEffect, kGlProgramVariantSize, &errors);
        ASSERT_TRUE(effect) << errors;
    }

    // Reads the whole back buffer and picks one pixel, with rows stored one after another: (12, 2)
    // is index 2 * 16 + 12 = 44. A read of the wrong size gives 0, which matches none of the
    // colours the tests expect, as those all have a nonzero alpha.
    uint32_t PixelAt(uint32_t x, uint32_t y) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadBackBuffer(&pixels));
        return pixels.size() == size_t{kGlProgramVariantSize} * kGlProgramVariantSize
                   ? pixels[y * kGlProgramVariantSize + x]
                   : 0u;
    }

    // Sets all six operation and argument states of stage 0 together, so nothing is left over from
    // the combination tested before. The stage's Constant and the device-wide TextureFactor are
    // set separately.
    void SetStage(uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp, uint32_t alphaArg1,
                  uint32_t alphaArg2) {
        ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorOp, colorOp), Result::Ok);
        ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorArg1, colorArg1), Result::Ok);
        ASSERT_EQ(device->SetTextureStageState(0, StageState::ColorArg2, colorArg2), Result::Ok);
        ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaOp, alphaOp), Result::Ok);
        ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg1, alphaArg1), Result::Ok);
        ASSERT_EQ(device->SetTextureStageState(0, StageState::AlphaArg2, alphaArg2), Result::Ok);
    }

    std::unique_ptr<Texture> texel;
    std::unique_ptr<Texture> other;
    kv3test::EffectPtr effect;
};

// Runs each stage setup on the same quad and compares one pixel with a value worked out by hand.
// Texture times diffuse, for example: alpha 0x80 * 0x60 / 255 = 0x30, red 0xFF * 0x80 / 255 =
// 0x80, green 0x80 * 0x80 / 255 = 0x40, blue 0x40 * 0x80 / 255 = 0x20, together 0x30804020.
TEST_F(GlProgramVariantTest, EachStageCombinationGivesItsColour) {
    struct Case {
        const char* name;
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        bool texture;
        uint32_t expected;
    };
    // Channels as fractions of 255: texel a .50 r 1 g .50 b .25; diffuse
    // a .38 rgb .50; factor .25; constant .125.
    const Case cases[] = {
        {"texture x diffuse", TextureOpModulate, TextureArgTexture, TextureArgDiffuse, TextureOpModulate,
         TextureArgTexture, TextureArgDiffuse, true, 0x30804020},
        {"texture colour, diffuse alpha", TextureOpSelectArg1, TextureArgTexture, TextureArgDiffuse,
         TextureOpSelectArg2, TextureArgTexture, TextureArgDiffuse, true, 0x60FF8040},
        {"diffuse alone", TextureOpSelectArg2, TextureArgTexture, TextureArgDiffuse, TextureOpSelectArg2,
         TextureArgTexture, TextureArgDiffuse, true, kDiffuse},
        {"texture x factor, twice", TextureOpModulate2x, TextureArgTexture, TextureArgFactor, TextureOpModulate2x,
         TextureArgTexture, TextureArgFactor, true, 0x40804020},
        {"diffuse x constant, four times", TextureOpModulate4x, TextureArgDiffuse, TextureArgConstant,
         TextureOpModulate4x, TextureArgDiffuse, TextureArgConstant, true, 0x30404040},
        {"texture + diffuse, alpha texture + factor", TextureOpAdd, TextureArgTexture, TextureArgDiffuse, TextureOpAdd,
         TextureArgTexture, TextureArgFactor, true, 0xC0FFFFC0},
        {"disabled stage passes the diffuse colour", TextureOpDisable, TextureArgTexture, TextureArgDiffuse,
         TextureOpSelectArg1, TextureArgTexture, TextureArgDiffuse, true, kDiffuse},
        {"no texture reads opaque white", TextureOpModulate, TextureArgTexture, TextureArgDiffuse, TextureOpModulate,
         TextureArgTexture, TextureArgDiffuse, false, kDiffuse},
        {"the current colour is the diffuse one", TextureOpSelectArg1, TextureArgCurrent, TextureArgTexture,
         TextureOpSelectArg1, TextureArgCurrent, TextureArgTexture, true, kDiffuse},
    };
    // The factor and constant stay the same through the loop. They differ from each other and from
    // the diffuse colour, so reading the wrong source shows up in the product.
    ASSERT_EQ(device->SetRenderState(RenderState::TextureFactor, kFactor), Result::Ok);
    ASSERT_EQ(device->SetTextureStageState(0, StageState::Constant, kConstant), Result::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStage(c.colorOp, c.colorArg1, c.colorArg2, c.alphaOp, c.alphaArg1, c.alphaArg2);
        ASSERT_EQ(device->SetTexture(0, c.texture ? texel.get() : nullptr), Result::Ok);
        // Clearing before each draw keeps the previous case's pixel from standing in for a draw
        // that produced nothing.
        ASSERT_EQ(device->Clear(kClearTarget, kGlProgramVariantBlack, 1.0f, 0), Result::Ok);
        Draw(0, 0, 4, 4, kDiffuse);
        EXPECT_TRUE(GlProgramVariantNear(PixelAt(1, 1), c.expected));
    }
}

// The alpha test and the clip plane in every combination, on the built-in
// program and on an effect: a quad of alpha 0x80 over the whole target, the
// plane keeping x <= 8.
TEST_F(GlProgramVariantTest, AlphaTestAndClipPlaneCombinationsKeepTheRightPixels) {
    struct Case {
        const char* name;
        uint32_t alphaTest, alphaFunc, alphaRef;
        uint32_t clip;
        bool left, right;  // whether pixels (2, 2) and (12, 2) are drawn
    };
    // References sit right at the quad's alpha of 0x80 to catch off-by-one comparisons: 0x80 >
    // 0x7F passes, 0x80 > 0x80 fails, 0x80 >= 0x80 passes and 0x80 < 0x80 fails. Cases with the
    // test off still carry CompareNever and 0xFF, so a device that looked at the function without
    // the enable state would draw nothing.
    const Case cases[] = {
        {"nothing on", 0, CompareNever, 0xFF, 0, true, true},
        {"alpha test passes", 1, CompareGreater, 0x7F, 0, true, true},
        {"alpha test fails", 1, CompareGreater, 0x80, 0, false, false},
        {"alpha test always", 1, CompareAlways, 0xFF, 0, true, true},
        {"clip plane", 0, CompareNever, 0xFF, 1, true, false},
        {"clip plane and passing alpha test", 1, CompareGreaterEqual, 0x80, 1, true, false},
        {"clip plane and failing alpha test", 1, CompareLess, 0x80, 1, false, false},
    };
    // A point is kept while -x + 8 >= 0. Pixel column 2 gives 6 and stays, column 12 gives -4 and
    // is cut. The plane is set once; the cases switch it with ClipPlaneEnable, where bit 0 stands
    // for plane 0.
    const float plane[4] = {-1.0f, 0.0f, 0.0f, 8.0f};
    ASSERT_EQ(device->SetClipPlane(0, plane), Result::Ok);
    // The built-in program passes the vertex colour, alpha included.
    SetStage(TextureOpSelectArg2, TextureArgTexture, TextureArgDiffuse, TextureOpSelectArg2, TextureArgTexture,
             TextureArgDiffuse);
    LoadEffect();
    // The whole table runs on the built-in program first and then on the effect, which must give
    // the same pixels although its shader source mentions neither alpha test nor clip plane.
    for (bool withEffect : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withEffect ? " (effect)" : " (built-in)"));
            // All four states are set for every case, including those that are off, so the result
            // doesn't depend on the order of the table.
            ASSERT_EQ(device->SetRenderState(RenderState::AlphaTestEnable, c.alphaTest), Result::Ok);
            ASSERT_EQ(device->SetRenderState(RenderState::AlphaFunc, c.alphaFunc), Result::Ok);
            ASSERT_EQ(device->SetRenderState(RenderState::AlphaRef, c.alphaRef), Result::Ok);
            ASSERT_EQ(device->SetRenderState(RenderState::ClipPlaneEnable, c.clip), Result::Ok);
            ASSERT_EQ(device->Clear(kClearTarget, kGlProgramVariantBlack, 1.0f, 0), Result::Ok);
            if (withEffect) {
                DrawWithEffect(0, 0, kGlProgramVariantSize, kGlProgramVariantSize, 0x80FFFFFF);
            } else {
                Draw(0, 0, kGlProgramVariantSize, kGlProgramVariantSize, 0x80FFFFFF);
            }
            // The match is exact here, unlike in the stage test, because the vertex colour goes
            // through without arithmetic. Alpha must survive as 0x80 too: the alpha test decides
            // whether a pixel is kept and doesn't change it.
            EXPECT_EQ(PixelAt(2, 2), c.left ? 0x80FFFFFFu : kGlProgramVariantBlack);
            EXPECT_EQ(PixelAt(12, 2), c.right ? 0x80FFFFFFu : kGlProgramVariantBlack);
        }
    }
}

// Takes call counts between draws to show that repeating a draw costs no state calls, that
// changing one thing costs only that change, and that entering and leaving an effect costs one
// program switch each way. The steps build on each other: every block starts from the state the
// block before left bound.
TEST_F(GlProgramVariantTest, UnchangedStateIsNotSetAgain) {
    other = Texture1x1(kGlProgramVariantWhite);
    LoadEffect();
    ASSERT_EQ(device->SetTexture(0, texel.get()), Result::Ok);
    Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    // The first draw may set anything it needs, so the baseline is taken after it. The vertex
    // buffer is refilled by every later draw, but that must not show in these four counters.
    const BackendCalls first = device->GetBackendCalls();
    for (int i = 0; i < 5; ++i) Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    BackendCalls now = device->GetBackendCalls();
    EXPECT_EQ(now.programSwitches, first.programSwitches);
    EXPECT_EQ(now.textureBinds, first.textureBinds);
    EXPECT_EQ(now.samplerChanges, first.samplerChanges);
    EXPECT_EQ(now.uniformUploads, first.uniformUploads);

    // Two textures in turn: one bind a change, nothing else.
    for (int i = 0; i < 4; ++i) {
        // The turn starts with the other texture because texel is still bound; starting with texel
        // would make the first round no change and give three binds instead of four. The order is
        // other, texel, other, texel.
        ASSERT_EQ(device->SetTexture(0, i % 2 == 0 ? other.get() : texel.get()), Result::Ok);
        Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    }
    const BackendCalls swapped = device->GetBackendCalls();
    EXPECT_EQ(swapped.textureBinds, now.textureBinds + 4);
    EXPECT_EQ(swapped.programSwitches, now.programSwitches);
    EXPECT_EQ(swapped.uniformUploads, now.uniformUploads);

    // An effect's draws switch to its program once, and back once.
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    for (int i = 0; i < 5; ++i) Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    ASSERT_EQ(effect->EndPass(), Result::Ok);
    ASSERT_EQ(effect->End(), Result::Ok);
    // Five draws inside the pass add a single switch. The baseline is the count from before Begin,
    // so the switch is covered whether it happens at Begin, at BeginPass or at the first draw.
    EXPECT_EQ(device->GetBackendCalls().programSwitches, swapped.programSwitches + 1);
    // Going back to the built-in program takes a second switch, hence + 2 against the same
    // baseline.
    Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    EXPECT_EQ(device->GetBackendCalls().programSwitches, swapped.programSwitches + 2);
}

// Checks that programs are built when a draw first needs them and then kept. Turning the alpha
// test on asks for one new program; switching it off and on again afterwards must find both
// programs already there.
TEST_F(GlProgramVariantTest, EachCombinationIsBuiltOnceOnFirstUse) {
    ASSERT_EQ(device->SetTexture(0, texel.get()), Result::Ok);
    Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    const uint64_t built = device->GetBackendCalls().programsBuilt;
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaTestEnable, 1), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaFunc, CompareGreater), Result::Ok);
    Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    EXPECT_EQ(device->GetBackendCalls().programsBuilt, built + 1);
    // Starts with the test off, so the first step returns to the program from before the baseline.
    // A device that kept only the latest program would build again at each of these four steps.
    for (uint32_t alphaTest : {0u, 1u, 0u, 1u}) {
        ASSERT_EQ(device->SetRenderState(RenderState::AlphaTestEnable, alphaTest), Result::Ok);
        Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    }
    EXPECT_EQ(device->GetBackendCalls().programsBuilt, built + 1);
}

// The same texel x colour x scale product, once as the whole output (the
// scale may then be fixed at one) and once through a variable (it may not).
std::string ScaleEffect(bool outputOnly) {
    // Apart from the fragment shader's main, the two variants are the same text, so a difference
    // in pixels or in build count comes from how the product reaches o_color. Point filtering
    // hands the shader whole texel values, with no blend of neighbours.
    return std::string("effect 1\nparameter matrix g_mtrxWVP\nparameter texture g_tex\n"
                       "parameter vector g_vScale = 1 1 1 1\ntechnique T\npass P\n"
                       "sampler g_tex MinFilter = Point\nsampler g_tex MagFilter = Point\n"
                       "vertex\nout vec4 v_color;\nout vec2 v_uv;\n"
                       "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); v_color = a_color; "
                       "v_uv = a_texcoord; }\nend\nfragment\nin vec4 v_color;\nin vec2 v_uv;\n") +
           (outputOnly ? "void main() { o_color = texture(g_tex, v_uv) * v_color * g_vScale; }\n"
                       : "void main() { vec4 c = texture(g_tex, v_uv) * v_color * g_vScale; o_color = c; }\n") +
           "end\n";
}

// A scale of exactly one draws with a program that leaves it out; the
// pixels are the bits the general program gives, for every texel and
// vertex colour, and each program is built once.
TEST_F(GlProgramVariantTest, AScaleOfOneLeavesTheMultiplyOutWithTheSamePixels) {
    // The texture has as many texels as the target has pixels, and the quad runs from -0.5 to
    // 15.5. Pixel 0 therefore samples at 0.5 / 16, the centre of texel 0, and every other pixel
    // meets its own texel in the same way.
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(kGlProgramVariantSize, kGlProgramVariantSize, 1, 0, Format::A8R8G8B8, Pool::Managed,
                                    &texture),
              Result::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), Result::Ok);
    for (uint32_t y = 0; y < kGlProgramVariantSize; ++y) {
        for (uint32_t x = 0; x < kGlProgramVariantSize; ++x) {
            // Gives a varied but repeatable pattern. At (1, 0) v is 17, so the texel has alpha 238
            // = 0xEE, red 0x11, green 51 = 0x33 and blue 0x7F. The masks wrap large values back
            // into a byte: at (15, 15) 330 becomes 74.
            const uint32_t v = (x * 17 + y * 5) & 0xFF;
            // The pitch is in bytes and may be larger than a row of texels, so rows are stepped by
            // pitch / 4 and not by the width.
            static_cast<uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x] =
                (255 - v) << 24 | v << 16 | (v * 3 & 0xFF) << 8 | 0x7F;
        }
    }
    ASSERT_EQ(texture->UnlockRect(0), Result::Ok);
    // Colours differ at the corners, so every pixel meets another product.
    const std::vector<Vertex> quad = {
        {-0.5f, kGlProgramVariantSize - 0.5f, 0.5f, 0x80FF4020, 0.0f, 1.0f},
        {-0.5f, -0.5f, 0.5f, 0xFF10E0C0, 0.0f, 0.0f},
        {kGlProgramVariantSize - 0.5f, kGlProgramVariantSize - 0.5f, 0.5f, 0x20C0C0C0, 1.0f, 1.0f},
        {kGlProgramVariantSize - 0.5f, -0.5f, 0.5f, 0xC0339966, 1.0f, 0.0f}};
    // With depth off, the many pictures drawn at the same depth can't hide one another.
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBufferOff), Result::Ok);
    std::string errors;
    kv3test::EffectPtr outputOnly =
        kv3test::MakePixelEffect(*device, ScaleEffect(true), kGlProgramVariantSize, &errors);
    ASSERT_TRUE(outputOnly) << errors;
    kv3test::EffectPtr general = kv3test::MakePixelEffect(*device, ScaleEffect(false), kGlProgramVariantSize, &errors);
    ASSERT_TRUE(general) << errors;
    for (Effect* scaled : {outputOnly.get(), general.get()}) {
        ASSERT_EQ(scaled->SetTexture(scaled->GetParameterByName("g_tex"), texture.get()), Result::Ok);
    }
    // Draws the quad with one effect and one scale on a cleared target and returns all its pixels.
    // The scale is set before Begin, so the pass starts with it. The checks are EXPECT because the
    // lambda returns a value.
    const auto picture = [&](Effect* scaled, const float scale[4]) {
        std::vector<uint32_t> pixels;
        EXPECT_EQ(scaled->SetVector(scaled->GetParameterByName("g_vScale"), scale), Result::Ok);
        EXPECT_EQ(device->Clear(kClearTarget, kGlProgramVariantBlack, 1.0f, 0), Result::Ok);
        uint32_t passes = 0;
        EXPECT_EQ(scaled->Begin(&passes, 0), Result::Ok);
        EXPECT_EQ(scaled->BeginPass(0), Result::Ok);
        Fill(*buffer, quad);
        EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
        EXPECT_EQ(scaled->EndPass(), Result::Ok);
        EXPECT_EQ(scaled->End(), Result::Ok);
        EXPECT_TRUE(device->ReadBackBuffer(&pixels));
        return pixels;
    };
    const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Differs from one in alpha alone, and by very little, so a comparison with one that allowed a
    // tolerance would wrongly treat it as one.
    const float almost[4] = {1.0f, 1.0f, 1.0f, 0.999f};
    const std::vector<uint32_t> reference = picture(general.get(), one);
    ASSERT_EQ(reference.size(), size_t{kGlProgramVariantSize} * kGlProgramVariantSize);
    const std::vector<uint32_t> referenceAlmost = picture(general.get(), almost);
    // Proves that the tiny change is visible in at least one pixel: an alpha product of 180.55
    // rounds to 181, but times 0.999 it is 180.37 and rounds to 180. Without this, the comparisons
    // below couldn't tell the two scales apart.
    EXPECT_NE(referenceAlmost, reference);
    // The general effect draws both values with one program; the
    // output-only one builds a second program for one, once.
    const uint64_t built = device->GetBackendCalls().programsBuilt;
    EXPECT_EQ(picture(outputOnly.get(), almost), referenceAlmost);
    EXPECT_EQ(device->GetBackendCalls().programsBuilt, built + 1);
    EXPECT_EQ(picture(outputOnly.get(), one), reference);
    EXPECT_EQ(device->GetBackendCalls().programsBuilt, built + 2);
    // Going back and forth between the scales must reuse both programs and still give exact
    // pixels, which also shows that the program without the multiply isn't used for 0.999.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(picture(outputOnly.get(), almost), referenceAlmost);
        EXPECT_EQ(picture(outputOnly.get(), one), reference);
    }
    EXPECT_EQ(device->GetBackendCalls().programsBuilt, built + 2);
    // The top left texel is 0xFF00007F: no red or green, blue from it times
    // the vertex colour's (0xC0 at the corner, a little less inside).
    EXPECT_EQ(reference[0] & 0x00FFFF00u, 0u);
    // The expected blue is 127 * 192 / 255 = 95 in whole numbers. The margin of 3 covers rounding
    // and the pixel centre lying half a pixel in from the corner.
    EXPECT_NEAR(static_cast<int>(reference[0] & 0xFF), 0x7F * 0xC0 / 0xFF, 3);
}

// After a whole depth clear to 1, a draw at one depth everywhere passes a
// less-equal test at every pixel: it goes without the test, and its depth
// is written into the depth buffer only when a later test reads it. Each
// case draws white into the left half, then green over everything.
TEST_F(GlProgramVariantTest, ADepthTestThatPassesEverywhereIsLeftOutAndItsDepthStillCounts) {
    constexpr uint32_t kGreen = 0xFF00FF00;
    struct Case {
        const char* name;
        float first, second;
        uint32_t secondFunc;
        bool clearBetween;
        uint32_t left, right;  // pixels (2, 8) and (12, 8)
        bool secondLeftOut;    // the second draw went without its test
        uint64_t replays;      // depth writes made afterwards
    };
    // In the first case the left half holds 0.25 and the right half the cleared 1. The second draw
    // at 0.5 fails on the left and passes on the right, so its test must run, and the waiting 0.25
    // has to be written first: one replay. At 0.25 over 0.5 the draw passes against both values,
    // so no test and no replay are needed.
    const Case cases[] = {
        {"farther behind", 0.25f, 0.5f, CompareLessEqual, false, kGlProgramVariantWhite, kGreen, false, 1},
        // Replays keep their storage from case to case: this one must write
        // 0.75, not the 0.25 left from the case before.
        {"a replay writes its own draw's depth", 0.75f, 0.5f, CompareGreater, false, kGlProgramVariantWhite,
         kGlProgramVariantBlack, false, 1},
        {"nearer in front", 0.5f, 0.25f, CompareLessEqual, false, kGreen, kGreen, true, 0},
        {"equal passes less-equal", 0.25f, 0.25f, CompareLessEqual, false, kGreen, kGreen, true, 0},
        {"equal fails less", 0.25f, 0.25f, CompareLess, false, kGlProgramVariantWhite, kGreen, false, 1},
        {"greater than the clear fails", 0.5f, 0.75f, CompareGreater, false, kGreen, kGlProgramVariantBlack, false, 1},
        {"a whole clear drops the waiting depth", 0.25f, 0.5f, CompareLessEqual, true, kGreen, kGreen, true, 0},
    };
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBufferOn), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::ZWriteEnable, 1), Result::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kGlProgramVariantBlack, 1.0f, 0), Result::Ok);
        // Each case ends with its own second function set, so the first draw's less-equal has to
        // be restored here.
        ASSERT_EQ(device->SetRenderState(RenderState::ZFunc, CompareLessEqual), Result::Ok);
        // Taken after the clear, so the differences below cover just this case's two draws and the
        // optional clear between them.
        const BackendCalls before = device->GetBackendCalls();
        Fill(*buffer,
             PixelQuad(0, 0, kGlProgramVariantSize / 2, kGlProgramVariantSize, kGlProgramVariantWhite, c.first));
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
        // The first draw is left out in every case, as its depths, from 0.25 to 0.75, all pass
        // less-equal against the cleared 1.
        EXPECT_EQ(device->GetBackendCalls().depthTestsLeftOut, before.depthTestsLeftOut + 1);
        if (c.clearBetween) {
            // Clears depth alone. The white half stays in the colour buffer, so green on the left
            // shows that the second draw really covered it.
            ASSERT_EQ(device->Clear(kClearZBuffer, 0, 1.0f, 0), Result::Ok);
        }
        ASSERT_EQ(device->SetRenderState(RenderState::ZFunc, c.secondFunc), Result::Ok);
        Fill(*buffer, PixelQuad(0, 0, kGlProgramVariantSize, kGlProgramVariantSize, kGreen, c.second));
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
        const BackendCalls after = device->GetBackendCalls();
        // The first draw accounts for one; the second adds another only where it passes against
        // every depth the buffer could hold.
        EXPECT_EQ(after.depthTestsLeftOut, before.depthTestsLeftOut + (c.secondLeftOut ? 2 : 1));
        EXPECT_EQ(after.depthReplays, before.depthReplays + c.replays);
        EXPECT_EQ(PixelAt(2, 8), c.left);
        EXPECT_EQ(PixelAt(12, 8), c.right);
    }
}

// Draws whose depth varies across them, with coordinates that could make
// depth overflow, and alpha-tested ones keep the test.
TEST_F(GlProgramVariantTest, SlopedOrAlphaTestedDrawsKeepTheirDepthTest) {
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBufferOn), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::ZFunc, CompareLessEqual), Result::Ok);
    const uint64_t before = device->GetBackendCalls().depthTestsLeftOut;
    // Flat at 0.5 over the whole target, a quad that could go without its test. The next two draws
    // each change one vertex of a copy, so the change is what makes the device keep the test.
    const std::vector<Vertex> whole =
        PixelQuad(0, 0, kGlProgramVariantSize, kGlProgramVariantSize, kGlProgramVariantWhite, 0.5f);
    std::vector<Vertex> sloped = whole;
    sloped[0].z = 0.25f;
    Fill(*buffer, sloped);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    EXPECT_EQ(device->GetBackendCalls().depthTestsLeftOut, before);
    // A coordinate too large for x * 0 to stay 0 in depth.
    std::vector<Vertex> huge = whole;
    // All four z values are still equal, so a check that looked at z alone would leave the test
    // out here.
    huge[3].x = 1e30f;
    Fill(*buffer, huge);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    EXPECT_EQ(device->GetBackendCalls().depthTestsLeftOut, before);
    // The earlier draws may have written depth. A whole clear brings back the state in which a
    // flat draw could go without its test, leaving the alpha test as the reason to keep it.
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kGlProgramVariantBlack, 1.0f, 0), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaTestEnable, 1), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::AlphaFunc, CompareGreater), Result::Ok);
    Draw(0, 0, kGlProgramVariantSize, kGlProgramVariantSize, kGlProgramVariantWhite);
    EXPECT_EQ(device->GetBackendCalls().depthTestsLeftOut, before);
    EXPECT_EQ(PixelAt(8, 8), kGlProgramVariantWhite);
}

// A depth clear waits for a depth-tested draw; clears of two viewports both
// arrive, each with its own value.
TEST_F(GlProgramVariantTest, DepthClearsReachTheFirstDepthTestedDraw) {
    ASSERT_EQ(device->SetViewport({0, 0, 8, kGlProgramVariantSize, 0.0f, 1.0f}), Result::Ok);
    // Clear reaches only the current viewport, so this gives the left half a depth of 0.25 and the
    // one below gives the right half 1. The second must not replace the first while both are
    // waiting.
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kGlProgramVariantBlack, 0.25f, 0), Result::Ok);
    ASSERT_EQ(device->SetViewport({8, 0, 8, kGlProgramVariantSize, 0.0f, 1.0f}), Result::Ok);
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kGlProgramVariantBlack, 1.0f, 0), Result::Ok);
    // Back to the full target, so that the quads below are placed in whole-target pixels and can
    // cross both halves.
    ASSERT_EQ(device->SetViewport({0, 0, kGlProgramVariantSize, kGlProgramVariantSize, 0.0f, 1.0f}), Result::Ok);
    // Without the depth test the depth buffer is not looked at.
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBufferOff), Result::Ok);
    // Comes between the clears and the first depth-tested draw; both waiting clears must outlast
    // it.
    Draw(0, 0, 4, 4, kGlProgramVariantWhite);
    ASSERT_EQ(device->SetRenderState(RenderState::ZEnable, ZBufferOn), Result::Ok);
    ASSERT_EQ(device->SetRenderState(RenderState::ZFunc, CompareLess), Result::Ok);
    // Covers rows 8 to 15 across both halves and leaves the first quad at the top alone. At 0.5
    // with CompareLess, the left fails against 0.25 and stays black, while the right passes
    // against 1 and turns white. Losing either clear, or using one value for both halves, would
    // change one of the two pixels.
    Fill(*buffer, PixelQuad(0, 8, kGlProgramVariantSize, kGlProgramVariantSize, kGlProgramVariantWhite, 0.5f));
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), Result::Ok);
    EXPECT_EQ(PixelAt(1, 1), kGlProgramVariantWhite);
    EXPECT_EQ(PixelAt(2, 12), kGlProgramVariantBlack);
    EXPECT_EQ(PixelAt(12, 12), kGlProgramVariantWhite);
}

}  // namespace
}  // namespace plat::gfx
