#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/Driver.h"
#include "render/CGERMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;

constexpr int32_t kSize = 32;

// Materials drawn for real on the OpenGL backend (offscreen through EGL)
// into a 32 x 32 target in pixel coordinates, over the sample effect files.
class MaterialGlTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        gl = options;
        gl.recording = true;
        Remake(gl);
        ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kSize, kSize}));
    }

    // Draws a quad over pixels left..right-1 x top..bottom-1 with the
    // material record, in the vertex colour, on a cleared target.
    void DrawQuad(CGExpMaterial* material, int left, int top, int right, int bottom, uint32_t color = 0xFFFFFFFFu) {
        Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, left - 0.5f, top - 0.5f, right - 0.5f, bottom - 0.5f, color);
        mesh->SetMaterial(material);
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        Counted<CGExpSimpleGeometryR> geometry(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        ASSERT_TRUE(geometry);
        ASSERT_TRUE(renderer->BeginScene());
        ASSERT_TRUE(renderer->ApplyTransforms());
        ASSERT_TRUE(geometry->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
    }
    void Clear() {
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
    }
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        if (pixels.size() != size_t{kSize} * kSize) return 0xDEADBEEFu;
        return pixels[static_cast<size_t>(y) * kSize + x];
    }
    // Red, green and blue within the tolerance (alpha ignored).
    testing::AssertionResult NearRgb(int x, int y, uint32_t expected, int tolerance = 2) {
        return kv3test::NearColour(Pixel(x, y) & 0x00FFFFFFu, expected & 0x00FFFFFFu, tolerance)
               << " at (" << x << ", " << y << ")";
    }

    plat::gfx::DriverOptions gl;
};

TEST_F(MaterialGlTest, SimpleMaterialDrawsTheTextureTimesVertexAndForcedColour) {
    Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
    material->m_pTexDiffuse.Assign(u"diffuse.png");
    Clear();
    DrawQuad(material.get(), 4, 4, 12, 12);
    EXPECT_TRUE(NearRgb(4, 4, 0x336699));
    EXPECT_TRUE(NearRgb(11, 11, 0x336699));
    EXPECT_TRUE(NearRgb(3, 4, 0x000000));
    EXPECT_TRUE(NearRgb(12, 11, 0x000000));

    // Half vertex alpha blends half of the texel over the black target;
    // the forced colour multiplies red, green and blue.
    material->m_vColor = CGColor{1.0f, 0.0f, 1.0f, 1.0f};
    Clear();
    DrawQuad(material.get(), 16, 16, 24, 24, 0x80FFFFFFu);
    EXPECT_TRUE(NearRgb(20, 20, 0x19004C));
    EXPECT_TRUE(NearRgb(8, 8, 0x000000));
}

TEST_F(MaterialGlTest, ParticleTechniquesMultiplyAlikeWithAdditiveBlending) {
    Counted<CGParticleExpMaterial> material(new CGParticleExpMaterial());
    material->m_pTexDiffuse.Assign(u"diffuse.png");
    material->m_fFactorRGB = 2.0f;
    material->g_dwAlphaBlendSrc = 2;
    material->g_dwAlphaBlendDst = 2;
    Clear();
    DrawQuad(material.get(), 2, 2, 10, 10);
    // 0x33, 0x66, 0x99 doubled, clamped at 0xFF.
    EXPECT_TRUE(NearRgb(5, 5, 0x66CCFF));
    DrawQuad(material.get(), 2, 2, 10, 10, 0xFF808080u);
    // Added onto what is there: 0x66 + 0x33 (half of the doubled texel).
    EXPECT_TRUE(NearRgb(5, 5, 0x99FFFF));

    gl.pixelShaderVersion = plat::gfx::PixelShaderVersion(1, 4);
    Remake(gl);
    Clear();
    DrawQuad(material.get(), 2, 2, 10, 10);
    EXPECT_TRUE(NearRgb(5, 5, 0x66CCFF));
    EXPECT_TRUE(NearRgb(1, 5, 0x000000));
}

TEST_F(MaterialGlTest, MaskChoosesBetweenTopAndBottom) {
    Counted<CGMaskExpMaterial> material(new CGMaskExpMaterial());
    material->m_pTexTop.Assign(u"top.png");
    material->m_pTexBtm.Assign(u"bottom.png");
    // No mask image: the blank mask shows the bottom picture alone.
    Clear();
    DrawQuad(material.get(), 0, 0, 16, 16);
    EXPECT_TRUE(NearRgb(3, 3, 0x0000FF));
    EXPECT_TRUE(NearRgb(12, 12, 0x0000FF));

    // A mask opaque on its left half shows the top picture there.
    folder.WriteBytes("mask.png", kv3test::PngBytes(8, 8, [](uint32_t x, uint32_t) {
                          return x < 4 ? 0xFFFFFFFFu : 0x00000000u;
                      }));
    material->m_pTexMask.Assign(u"mask.png");
    Clear();
    DrawQuad(material.get(), 0, 0, 16, 16);
    EXPECT_TRUE(NearRgb(2, 8, 0xFF0000));
    EXPECT_TRUE(NearRgb(13, 8, 0x0000FF));
    // Between the halves the two pictures mix.
    const uint32_t middle = Pixel(8, 8);
    EXPECT_GT((middle >> 16) & 0xFFu, 0x20u);
    EXPECT_GT(middle & 0xFFu, 0x20u);
}

}  // namespace
}  // namespace KV3
