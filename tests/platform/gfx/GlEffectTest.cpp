/*
 * Draws quads through effects on an OpenGL device and compares the pixels read back with
 * worked-out colours or with the device's built-in program. The effect comes either from the text
 * effect in the data directory or from a short source written in the test. Parameters are set on
 * the effect first; DrawWithEffect then wraps one draw in Begin, BeginPass, EndPass and End. Draws
 * outside that sequence use the built-in program, which several tests rely on for reference or to
 * show that the device was handed back. The last test feeds in a broken program and checks the
 * error text.
 */
#include "platform/gfx/Effect.h"

#include "tests/platform/gfx/EffectTestSupport.h"
#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace plat::gfx {
namespace {

using kv3test::EffectPtr;
using kv3test::Fill;
using kv3test::PixelQuad;
using kv3test::Vertex;

constexpr uint32_t kGlEffectSize = 32;
constexpr uint32_t kGlEffectBlack = 0xFF000000;

int GlEffectChannel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Compares red, green and blue within the tolerance and leaves alpha out, so a blended pixel
// passes whatever alpha the target holds. With the default of 2, an expected 0x40 accepts 0x3E to
// 0x42. On failure both colours are printed in hex.
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(GlEffectChannel(actual, shift) - GlEffectChannel(expected, shift)) > tolerance) {
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

std::string ReadDataFile(const std::string& relative) {
    // The environment variable names the data directory; without it the path is relative to the
    // working directory. A file that cannot be opened gives an empty string, not an error, so the
    // caller has to check for that.
    const char* root = std::getenv("KV3_TEST_DATA");
    std::ifstream in(std::string(root != nullptr ? root : "data") + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Effects drawing real pixels through OpenGL in a surfaceless EGL context.
class GlEffectTest : public kv3test::GlDrawTest {
protected:
    static void SetUpTestSuite() { OpenDriver(std::nullopt); }

    void SetUp() override {
        StartDrawing(kGlEffectSize, 0x4000);
    }

    void TearDown() override {
        // The effect was made from the device, so it goes before the base class cleans up. Left to
        // the member's destructor, it would outlive TearDown.
        effect.reset();
        GlDrawTest::TearDown();
    }

    // The assertions here end LoadText but not the test that called it. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE, otherwise they would go on to use a null effect.
    void LoadText() {
        const std::string text = ReadDataFile("csh/text_render.fxo");
        ASSERT_FALSE(text.empty()) << "data/csh/text_render.fxo is missing";
        std::string errors;
        effect = kv3test::MakePixelEffect(*device, text, kGlEffectSize, &errors);
        ASSERT_TRUE(effect) << errors;
    }

    // The tests call this between runs of the effect, so the new value counts from the next
    // DrawWithEffect on.
    void SetInt(const char* name, int32_t value) {
        ASSERT_EQ(effect->SetInt(effect->GetParameterByName(name), value), Result::Ok);
    }

    // Calls texel once for each position, row by row, and steps between rows by the locked pitch,
    // which may exceed width * 4. The checks are not fatal because the function returns a value.
    std::unique_ptr<Texture> MakeTexture(uint32_t width, uint32_t height,
                                         const std::function<uint32_t(uint32_t, uint32_t)>& texel) {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), Result::Ok);
        for (uint32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            for (uint32_t x = 0; x < width; ++x) row[x] = texel(x, y);
        }
        EXPECT_EQ(texture->UnlockRect(0), Result::Ok);
        return texture;
    }

    void Draw(const std::vector<Vertex>& vertices) {
        Fill(*buffer, vertices);
        ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, static_cast<uint32_t>(vertices.size() - 2)),
                  Result::Ok);
    }

    // One run of the effect's single pass around the draw.
    void DrawWithEffect(const std::vector<Vertex>& vertices) {
        // The effect must have exactly one pass, as only pass 0 is run. A failed assertion inside
        // Draw returns from Draw alone, so EndPass and End still follow and the effect is not left
        // open.
        uint32_t passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
        ASSERT_EQ(passes, 1u);
        ASSERT_EQ(effect->BeginPass(0), Result::Ok);
        Draw(vertices);
        ASSERT_EQ(effect->EndPass(), Result::Ok);
        ASSERT_EQ(effect->End(), Result::Ok);
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kGlEffectSize} * kGlEffectSize);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) {
        return pixels[y * kGlEffectSize + x];
    }

    // Red tells the column and green the row, in steps of 60: texel (3, 2) is 0xFFB47890. The
    // steps fit a byte up to index 4. The texels are opaque, so blending does not change the
    // colours compared.
    static uint32_t Texel(uint32_t x, uint32_t y) { return 0xFF000000u | (x * 60u) << 16 | (y * 60u) << 8 | 0x90u; }

    EffectPtr effect;
};

TEST_F(GlEffectTest, TextQuadMatchesTheBuiltInProgramTexelForTexel) {
    ASSERT_NO_FATAL_FAILURE(LoadText());
    std::unique_ptr<Texture> atlas = MakeTexture(4, 4, Texel);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texDiffuse"), atlas.get()), Result::Ok);
    const uint32_t colour = 0xFF80C0FF;
    DrawWithEffect(PixelQuad(4, 4, 8, 8, colour));
    // The same quad through the built-in program (texture x diffuse).
    ASSERT_EQ(device->SetTexture(0, atlas.get()), Result::Ok);
    // Same atlas, size and vertex colour 16 columns further right, this time with the texture
    // bound on the device itself, so both programs can be compared in one readback.
    Draw(PixelQuad(20, 4, 24, 8, colour));

    const std::vector<uint32_t> pixels = Pixels();
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t texel = Texel(x, y);
            // Texel times vertex colour, rounded to nearest by adding 127 before dividing by 255.
            // Texel (3, 2) has red 180 and green 120: (180 * 128 + 127) / 255 = 90 and (120 * 192
            // + 127) / 255 = 90. Blue is multiplied by 0xFF and stays 0x90.
            const uint32_t expected = 0xFF000000u | ((GlEffectChannel(texel, 16) * 0x80 + 127) / 255) << 16 |
                                      ((GlEffectChannel(texel, 8) * 0xC0 + 127) / 255) << 8 | GlEffectChannel(texel, 0);
            EXPECT_TRUE(Near(At(pixels, 4 + x, 4 + y), expected)) << x << "," << y;
            // The two programs may round differently, hence a tolerance of 1. This is tighter than
            // the check against the computed value, since both results come from the same inputs.
            EXPECT_TRUE(Near(At(pixels, 4 + x, 4 + y), At(pixels, 20 + x, 4 + y), 1)) << x << "," << y;
        }
    }
    // Nothing around the quad: the half-pixel convention holds.
    for (uint32_t i = 3; i <= 8; ++i) {
        EXPECT_EQ(At(pixels, 3, i), kGlEffectBlack) << i;
        EXPECT_EQ(At(pixels, 8, i), kGlEffectBlack) << i;
        EXPECT_EQ(At(pixels, i, 3), kGlEffectBlack) << i;
        EXPECT_EQ(At(pixels, i, 8), kGlEffectBlack) << i;
    }
}

TEST_F(GlEffectTest, ColourOperationFiveDoublesTheColourButNotTheAlpha) {
    ASSERT_NO_FATAL_FAILURE(LoadText());
    std::unique_ptr<Texture> atlas = MakeTexture(2, 1, [](uint32_t x, uint32_t) {
        return x == 0 ? 0xFF404040u : 0xFFC0C0C0u;
    });
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texDiffuse"), atlas.get()), Result::Ok);
    // With the value 4 the colour is the plain product: 0x40 * 0x80 / 255 = 0x20. With 5 it is
    // twice that, 0x40. The quads are one row high with an empty row between them, so all four
    // results fit in one readback.
    SetInt("g_dwColorOp", 4);
    DrawWithEffect(PixelQuad(0, 0, 2, 1, 0xFF808080));
    SetInt("g_dwColorOp", 5);
    DrawWithEffect(PixelQuad(0, 2, 2, 3, 0xFF808080));
    DrawWithEffect(PixelQuad(0, 4, 2, 5, 0xFFFFFFFF));
    // Half transparent: alpha stays texel x vertex alpha, so the doubled
    // colour is blended in by half over black.
    DrawWithEffect(PixelQuad(0, 6, 2, 7, 0x80FFFFFF));

    const std::vector<uint32_t> pixels = Pixels();
    EXPECT_TRUE(Near(At(pixels, 0, 0), 0xFF202020));
    EXPECT_TRUE(Near(At(pixels, 0, 2), 0xFF404040));
    EXPECT_TRUE(Near(At(pixels, 1, 2), 0xFFC0C0C0));
    // Doubling 0xC0 with a white vertex would give 0x180, which is held at 0xFF.
    EXPECT_TRUE(Near(At(pixels, 1, 4), 0xFFFFFFFF));
    // 0x40 doubled is 0x80, and blending with alpha 0x80 over black halves it to 0x40 again. Had
    // alpha been doubled too, the pixel would come out as 0x80.
    EXPECT_TRUE(Near(At(pixels, 0, 6), 0xFF404040));
}

TEST_F(GlEffectTest, TheDepthTestFollowsTheFlag) {
    ASSERT_NO_FATAL_FAILURE(LoadText());
    std::unique_ptr<Texture> white = MakeTexture(1, 1, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texDiffuse"), white.get()), Result::Ok);
    // A near green block through the built-in program, writing depth.
    Draw(PixelQuad(0, 0, 16, 8, 0xFF00FF00, 0.2f));
    // Red lies behind the green block, at 0.8 against 0.2. With the flag at 1 it is rejected and
    // green stays in columns 0 to 7; with 0 it is drawn over the nearer green in columns 8 to 15.
    SetInt("g_dwZEnable", 1);
    DrawWithEffect(PixelQuad(0, 0, 8, 8, 0xFFFF0000, 0.8f));
    SetInt("g_dwZEnable", 0);
    DrawWithEffect(PixelQuad(8, 0, 16, 8, 0xFFFF0000, 0.8f));

    const std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(At(pixels, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 12, 4), 0xFFFF0000u);
    // The effect gave the device's states back: the built-in draw tests depth again.
    EXPECT_EQ(device->State().Get(RenderState::ZEnable), uint32_t{ZBufferOn});
    // The last run had the flag at 0, so a depth test that is on again, with blending off, must
    // come from the states being restored at the end of the effect and not from what its pass had
    // set.
    EXPECT_EQ(device->State().Get(RenderState::AlphaBlendEnable), 0u);
}

TEST_F(GlEffectTest, TheFilterFlagChoosesPointOrLinearSampling) {
    ASSERT_NO_FATAL_FAILURE(LoadText());
    std::unique_ptr<Texture> checker = MakeTexture(2, 2, [](uint32_t x, uint32_t y) {
        return (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    });
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texDiffuse"), checker.get()), Result::Ok);
    // The 2 x 2 checker is enlarged to 8 x 8, so a texel covers a block of 4 x 4 pixels. With the
    // value 1 those blocks stay pure black or white, with 2 neighbouring texels are mixed.
    SetInt("g_dwTexFilter", 1);
    DrawWithEffect(PixelQuad(0, 0, 8, 8, 0xFFFFFFFF));
    SetInt("g_dwTexFilter", 2);
    DrawWithEffect(PixelQuad(16, 0, 24, 8, 0xFFFFFFFF));

    const std::vector<uint32_t> pixels = Pixels();
    int pointGreys = 0;
    int linearGreys = 0;
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const int point = GlEffectChannel(At(pixels, x, y), 8);
            const int linear = GlEffectChannel(At(pixels, 16 + x, y), 8);
            // Counts in-between values of the green channel. The point side allows an error of 2
            // at either end; the linear side asks for clearly mixed values. Pixel (2, 2) of the
            // linear quad, for example, is 0.875 * 0.875 + 0.125 * 0.125 = 0.78 white, about 199.
            pointGreys += point > 2 && point < 253 ? 1 : 0;
            linearGreys += linear > 32 && linear < 223 ? 1 : 0;
        }
    }
    EXPECT_EQ(pointGreys, 0);
    EXPECT_GT(linearGreys, 16);
    // (1, 1) falls in the white texel (0, 0) and (5, 1) in the black texel (1, 0). Without these
    // two probes a quad in a single flat colour would also show no greys.
    EXPECT_EQ(At(pixels, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(At(pixels, 5, 1), kGlEffectBlack);
}

TEST_F(GlEffectTest, ValuesSetDuringAPassDrawOnlyAfterCommitChanges) {
    // The programs use a_position, o_color and the parameters without declaring them, so the
    // effect has to supply those declarations when it builds the GLSL. The parameter line gives
    // g_vColour a default of opaque red.
    const std::string text =
        "effect 1\n"
        "parameter matrix g_mtrxWVP\n"
        "parameter vector g_vColour = 1 0 0 1\n"
        "technique T\n"
        "pass P\n"
        "vertex\n"
        "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); }\n"
        "end\n"
        "fragment\n"
        "void main() { o_color = g_vColour; }\n"
        "end\n";
    std::string errors;
    effect = kv3test::MakePixelEffect(*device, text, kGlEffectSize, &errors);
    ASSERT_TRUE(effect) << errors;
    const EffectHandle colour = effect->GetParameterByName("g_vColour");
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), Result::Ok);
    ASSERT_EQ(effect->BeginPass(0), Result::Ok);
    // Setting the vector inside the pass changes the stored value alone. The next draw still uses
    // the red that BeginPass sent, and blue arrives with CommitChanges, which has to come before
    // the draw that needs it.
    ASSERT_EQ(effect->SetVector(colour, blue), Result::Ok);
    Draw(PixelQuad(0, 0, 4, 4, 0xFFFFFFFF));
    ASSERT_EQ(effect->CommitChanges(), Result::Ok);
    Draw(PixelQuad(4, 0, 8, 4, 0xFFFFFFFF));
    ASSERT_EQ(effect->EndPass(), Result::Ok);
    ASSERT_EQ(effect->End(), Result::Ok);
    // After the effect the built-in program draws again.
    Draw(PixelQuad(8, 0, 12, 4, 0xFF00FF00));

    const std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(At(pixels, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 5, 1), 0xFF0000FFu);
    // The effect's fragment program ignores the vertex colour, so green here can come from the
    // built-in program only.
    EXPECT_EQ(At(pixels, 9, 1), 0xFF00FF00u);
}

TEST_F(GlEffectTest, TextureParametersReachTheirOwnStages) {
    const std::string text =
        "effect 1\n"
        "parameter matrix g_mtrxWVP\n"
        "parameter texture g_texTop\n"
        "parameter texture g_texMask\n"
        "parameter texture g_texBtm\n"
        "technique T\n"
        "pass P\n"
        "vertex\n"
        "out vec2 v_uv;\n"
        "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); v_uv = a_texcoord; }\n"
        "end\n"
        "fragment\n"
        "in vec2 v_uv;\n"
        "void main() {\n"
        "    float mask = texture(g_texMask, v_uv).a;\n"
        "    o_color = mix(texture(g_texBtm, v_uv), texture(g_texTop, v_uv), mask);\n"
        "}\n"
        "end\n";
    std::string errors;
    effect = kv3test::MakePixelEffect(*device, text, kGlEffectSize, &errors);
    ASSERT_TRUE(effect) << errors;
    // The mask's alpha is 1 in the left texel and 0 in the right, so mix picks the red top texture
    // in column 0 and the blue bottom one in column 1. If two textures swapped stages, at least
    // one of the two pixels would come out wrong.
    std::unique_ptr<Texture> top = MakeTexture(2, 1, [](uint32_t, uint32_t) { return 0xFFFF0000u; });
    std::unique_ptr<Texture> mask = MakeTexture(2, 1, [](uint32_t x, uint32_t) { return x == 0 ? 0xFF000000u : 0u; });
    std::unique_ptr<Texture> bottom = MakeTexture(2, 1, [](uint32_t, uint32_t) { return 0xFF0000FFu; });
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texTop"), top.get()), Result::Ok);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texMask"), mask.get()), Result::Ok);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("g_texBtm"), bottom.get()), Result::Ok);
    DrawWithEffect(PixelQuad(0, 0, 2, 1, 0xFFFFFFFF));

    const std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(At(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 1, 0), 0xFF0000FFu);
}

TEST_F(GlEffectTest, GlslErrorsFailTheEffectWithTheCompilerTextAtTheFileLine) {
    const std::string text =
        "effect 1\n"                                                          // 1
        "parameter matrix g_mtrxWVP\n"                                        // 2
        "technique T\n"                                                       // 3
        "pass P\n"                                                            // 4
        "vertex\n"                                                            // 5
        "void main() { gl_Position = g_mtrxWVP * vec4(a_position, 1.0); }\n"  // 6
        "end\n"                                                               // 7
        "fragment\n"                                                          // 8
        "void main() {\n"                                                     // 9
        "    o_color = no_such_value;\n"                                      // 10
        "}\n"                                                                 // 11
        "end\n";                                                              // 12
    Effect* made = nullptr;
    std::string errors;
    EXPECT_EQ(device->CreateEffect(text.data(), text.size(), &made, &errors), Result::Fail);
    EXPECT_EQ(made, nullptr);
    // The message has to name the technique, the pass and the program that failed, and carry the
    // compiler's own words, here recognised by the undeclared name.
    EXPECT_NE(errors.find("technique \"T\", pass \"P\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("fragment program:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("no_such_value"), std::string::npos) << errors;
    const bool fileLine = errors.find(":10(") != std::string::npos || errors.find("(10)") != std::string::npos;
    EXPECT_TRUE(fileLine) << errors;
    // The fixture's buffer is released first, since a live one would make Reset fail by itself.
    // Reset returning Ok then shows that the failed effect left nothing behind that blocks it.
    buffer.reset();
    PresentParameters parameters = device->GetPresentParameters();
    EXPECT_EQ(device->Reset(&parameters), Result::Ok);
}

}  // namespace
}  // namespace plat::gfx
