#pragma once
// A material test that draws for real on OpenGL into a square target and
// reads the pixels back: for comparing a batched drawing with the same
// pieces drawn one by one.
#include <cstdint>
#include <vector>

#include "platform/gfx/Driver.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/render/MaterialTestSupport.h"

namespace kv3test {

template <int32_t kSide>
class GlPixelTest : public MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSide, kSide);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = false;
        Remake(gl);
    }

    // A square from -half to half about its origin over the texture, in the
    // vertex colour.
    Counted<KV3::CGExpSimpleGeometryR> SquareLook(const char16_t* texture, float half, uint32_t color) {
        Counted<KV3::CGSimpleExpMaterial> material(new KV3::CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(texture);
        Counted<KV3::TVFG> mesh(new KV3::TVFG());
        AppendQuad(*mesh, -half, -half, half, half, color);
        mesh->SetMaterial(material.get());
        Counted<KV3::CGExpSimpleGeometry> record(GeometryOf(mesh.get()));
        return Counted<KV3::CGExpSimpleGeometryR>(
            KV3::CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // The pixels after `draw` on a cleared target; `draws` counts the draws.
    template <class Draw>
    std::vector<uint32_t> Frame(Draw&& draw, uint64_t* draws) {
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(renderer->ApplyTransforms());
        const uint64_t before = Device().DrawCount();
        draw();
        *draws = Device().DrawCount() - before;
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        return pixels;
    }
};

}  // namespace kv3test
