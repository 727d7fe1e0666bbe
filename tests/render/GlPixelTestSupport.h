#pragma once
// A material test that draws for real on OpenGL into a square target and
// reads the pixels back: for comparing a batched drawing with the same
// pieces drawn one by one.
#include <algorithm>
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

    // Writes a 16 x 16 picture, every texel of its own colour: a wrong turn
    // or a wrong texture coordinate shows.
    void WriteTexelPicture(const char* name) {
        folder.WriteBytes(name, PngBytes(16, 16, [](uint32_t x, uint32_t y) {
                              return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8 | 0x40u;
                          }));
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

    // Expects the frame of `batched` to equal the frame of `single` (the
    // same pieces drawn one by one), and `single` to have drawn something;
    // the draws of each go to `batchedDraws` and `singleDraws`. The frame of
    // `single`, for further checks.
    template <class Batched, class Single>
    std::vector<uint32_t> ExpectSameFrame(Batched&& batched, Single&& single, uint64_t* batchedDraws,
                                          uint64_t* singleDraws) {
        const std::vector<uint32_t> fromBatch = Frame(batched, batchedDraws);
        const std::vector<uint32_t> fromSingle = Frame(single, singleDraws);
        EXPECT_EQ(fromBatch.size(), fromSingle.size());
        EXPECT_EQ(fromBatch, fromSingle);
        EXPECT_TRUE(std::any_of(fromSingle.begin(), fromSingle.end(), [&](uint32_t p) { return p != fromSingle[0]; }))
            << "the pieces drew something beside the top-left pixel";
        return fromSingle;
    }
};

}  // namespace kv3test
