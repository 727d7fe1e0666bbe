// Static objects and a container of statics drawn for real on OpenGL into a
// 32 x 32 target, and the same scene on the null backend recording the same
// draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/CGContainerLevelObject.h"
#include "objects/CGStaticLevelObject.h"
#include "platform/gfx/Driver.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;

constexpr int32_t kObjectsGlDrawSize = 32;
// The colour of "diffuse.png" of the material fixture.
constexpr uint32_t kObjectsGlDrawDiffuse = 0x336699u;

class ObjectsDrawTest : public kv3test::MaterialTest {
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

    Held<CGStaticLevelObject> Picture(const char16_t* name, CGVector3 position) {
        Held<CGStaticLevelObject> object(new CGStaticLevelObject());
        object->SetGeometry(Quad(name).get());
        object->m_vPos = position;
        return object;
    }

    // A lone picture over pixels 2..9 and a container at (16, 4) holding
    // pictures at (0, 0) and (0, 12): pixels 16..23 by 4..11 and 16..23.
    void Draw() {
        Held<CGStaticLevelObject> lone = Picture(u"lone", {2.0f, 2.0f, 0.0f});
        Held<CGContainerLevelObject> box(new CGContainerLevelObject());
        box->SetName(u"box");
        box->m_vPos = {16.0f, 4.0f, 0.0f};
        box->AddChild(Picture(u"top", {0.0f, 0.0f, 0.0f}).get());
        box->AddChild(Picture(u"bottom", {0.0f, 12.0f, 0.0f}).get());
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        ASSERT_TRUE(renderer->ApplyTransforms());
        EXPECT_TRUE(lone->Render(renderer.get()));
        EXPECT_TRUE(box->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        draws = Draws();
        box->CleanUp();
    }

    std::vector<plat::gfx::cmd::Draw> draws;
};

TEST_F(ObjectsDrawTest, EveryPictureIsOneCountedDraw) {
    ASSERT_TRUE(Create());
    Draw();
    ASSERT_EQ(draws.size(), 3u) << "the lone picture and both children";
    for (const auto& draw : draws) EXPECT_EQ(draw.primitiveCount, 2u);
}

class ObjectsGlDrawTest : public ObjectsDrawTest {
protected:
    void SetUp() override {
        ObjectsDrawTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kObjectsGlDrawSize, kObjectsGlDrawSize);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = true;
        Remake(gl);
        ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kObjectsGlDrawSize, kObjectsGlDrawSize}));
    }

    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kObjectsGlDrawSize + x] & 0x00FFFFFFu;
    }
};

TEST_F(ObjectsGlDrawTest, DrawsThePicturesWhereTheyAreAndRecordsWhatNullRecords) {
    Draw();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kObjectsGlDrawSize} * kObjectsGlDrawSize);
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* where;
    };
    const Probe probes[] = {
        {3, 3, kObjectsGlDrawDiffuse, "lone picture"},       {8, 8, kObjectsGlDrawDiffuse, "lone picture"},
        {17, 5, kObjectsGlDrawDiffuse, "first child"},       {22, 10, kObjectsGlDrawDiffuse, "first child"},
        {17, 17, kObjectsGlDrawDiffuse, "second child"},     {22, 22, kObjectsGlDrawDiffuse, "second child"},
        {12, 5, 0u, "between lone and box"},    {19, 14, 0u, "between the children"},
        {5, 20, 0u, "below the lone picture"},  {27, 5, 0u, "right of the box"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, p.x, p.y), p.colour, 2))
            << std::hex << Pixel(pixels, p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
    }
    const std::vector<plat::gfx::cmd::Draw> onGl = draws;
    ASSERT_EQ(onGl.size(), 3u);
    options.backend = plat::gfx::Backend::Null;
    Remake(options);
    Draw();
    EXPECT_EQ(draws, onGl) << "null records the draws gl made";
}

}  // namespace
}  // namespace KV3
