#pragma once
// What the objects' draw tests share: 8 x 8 textured quads for the objects
// of a scene, and its OpenGL check on a 32 x 32 window against the null backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gfx/Driver.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace objtest {

// The side of the OpenGL target.
constexpr int32_t kQuadDrawSize = 32;
// The colour of "diffuse.png" of the material fixture.
constexpr uint32_t kQuadDrawDiffuse = 0x336699u;

// A pixel of the target and the colour it should have.
struct SPixelProbe {
    int x, y;
    uint32_t colour;
    const char* where;
};

// The material fixture with the draws of the last scene drawn.
class QuadDrawTest : public kv3test::MaterialTest {
protected:
    // An 8 x 8 quad at the origin with the textured material, its resources
    // made.
    Held<CGExpSimpleGeometryR> Quad(const char16_t* name) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, 0.0f, 0.0f, 8.0f, 8.0f, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        record->SetName(name);
        return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    std::vector<plat::gfx::cmd::Draw> draws;
};

// `Scene` (a QuadDrawTest with a Draw() that fills `draws`) on OpenGL with
// recording, on a 32 x 32 window; skipped where OpenGL cannot be had.
template <class Scene>
class TQuadGlDrawTest : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        if (this->HasFatalFailure()) return;
        this->UseGlPixelWindow(kQuadDrawSize, kQuadDrawSize);
        if (this->IsSkipped()) return;
        plat::gfx::DriverOptions gl = this->options;
        gl.recording = true;
        this->Remake(gl);
        ASSERT_EQ(this->renderer->GetClientSize(), (CGERSize{kQuadDrawSize, kQuadDrawSize}));
    }

    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kQuadDrawSize + x] & 0x00FFFFFFu;
    }

    // Draws the scene: every probe within 2 of its colour, `drawCount`
    // draws, and the same scene drawn on the null backend records them.
    void ExpectProbesAndNullRecord(std::initializer_list<SPixelProbe> probes, size_t drawCount) {
        this->Draw();
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(this->Device().ReadBackBuffer(&pixels));
        ASSERT_EQ(pixels.size(), size_t{kQuadDrawSize} * kQuadDrawSize);
        for (const SPixelProbe& p : probes) {
            SCOPED_TRACE(p.where);
            EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, p.x, p.y), p.colour, 2))
                << std::hex << Pixel(pixels, p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
        }
        const std::vector<plat::gfx::cmd::Draw> onGl = this->draws;
        ASSERT_EQ(onGl.size(), drawCount);
        this->options.backend = plat::gfx::Backend::Null;
        this->Remake(this->options);
        this->Draw();
        EXPECT_EQ(this->draws, onGl) << "null records the draws gl made";
    }
};

}  // namespace objtest
}  // namespace KV3
