// The static image: its mesh drawn whole or as an outline, hits on the
// mesh's faces, bounds, record and properties.
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "gui/CGUIStatic3.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

class GuiStatic : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        // The base comes first because it provides the renderer. The material, the mesh and the
        // record are local and let go when this returns, so the quad must keep whatever it still
        // needs from them.
        MaterialTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Counted<TVFG> mesh(new TVFG());
        // The quad spans 20 by 10 at depth 2. The hit points, the bounds and the depth checked
        // below all come from these numbers.
        kv3test::AppendQuad(*mesh, 0, 0, 20, 10, 0xFFFFFFFFu, 2.0f);
        // The material is attached before the geometry is taken from the mesh, so that the
        // geometry is made from a mesh that already has it.
        mesh->SetMaterial(material.get());
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        quad.reset(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        ASSERT_NE(quad.get(), nullptr);
    }
    void TearDown() override {
        // The quad was created with the fixture's renderer, so it is released before the base
        // takes its own things down.
        quad.reset();
        MaterialTest::TearDown();
    }

    Counted<CGExpSimpleGeometryR> quad;
};

TEST_F(GuiStatic, WithoutAMeshNothingAnswers) {
    CountedTree<CGUIStatic3> image(new CGUIStatic3());
    EXPECT_EQ(image->GetKind(), GUIKind_Static);
    EXPECT_EQ(guitest::Text(image->GetID()), u"static_");
    CGRect r;
    // Unlike the file image, which returns true with nothing to draw, a static without a mesh
    // reports failure from Render.
    EXPECT_FALSE(image->Render(renderer.get()));
    EXPECT_FALSE(image->HitTest(1, 1, nullptr, false));
    EXPECT_FALSE(image->GetRect(r, false));
    // A null part is accepted and leaves the control without a mesh.
    image->SetPart(0, nullptr);
    EXPECT_EQ(image->PeekGeometry(), nullptr);
    image->SetPart(7, quad.get());
    EXPECT_EQ(image->PeekGeometry(), quad.get()) << "any part installs the mesh";
}

TEST_F(GuiStatic, TheOutlineIsDrawnInItsColourAndTheFacesStillHit) {
    CountedTree<CGUIStatic3> image(new CGUIStatic3());
    image->SetGeometry(quad.get());
    // Points are moved into the mesh's space by the position: 110, 55 becomes 10, 5, inside the
    // quad of 20 by 10, while 90 becomes -10 and misses.
    image->m_vPos = {100, 50, 0};
    // With an identity world matrix set beforehand, nothing left over from other drawing can move
    // the mesh.
    renderer->SetWorldMatrix(CGMatrix::Identity());
    Device().ClearRecord();
    ASSERT_TRUE(image->Render(renderer.get()));
    const size_t solid = Draws().size();
    // The number of solid draws is left open, since a material may take more than one; the outline
    // below must be exactly one draw.
    ASSERT_GE(solid, 1u);
    EXPECT_NE(Draws().back().state.Get(plat::gfx::RenderState::FillMode), plat::gfx::FillWireframe);
    image->m_blDrawWireFrame = true;
    Device().ClearRecord();
    ASSERT_TRUE(image->Render(renderer.get()));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << "only the outline";
    EXPECT_EQ(draws[0].state.Get(plat::gfx::RenderState::FillMode), plat::gfx::FillWireframe);
    // The outline's colour reaches the device as the constant of stage 0 and not through the
    // vertices, which stay white.
    EXPECT_EQ(draws[0].state.Get(0, plat::gfx::StageState::Constant), 0xFFAAFF80u);
    float depth = 0;
    EXPECT_TRUE(image->HitTest(110, 55, &depth, true));
    // The quad's depth of 2 plus the position's z of 0.
    EXPECT_FLOAT_EQ(depth, 2.0f);
    EXPECT_FALSE(image->HitTest(90, 55, &depth, true));
    // The first argument holds flags to set and the second flags to clear, so this hides the
    // control. With true as its last argument HitTest then refuses, while GetRect goes on
    // answering for a hidden control.
    image->ModifyGUIFlags(0, GUICtrl_Visible);
    EXPECT_FALSE(image->HitTest(110, 55, &depth, true));
    CGRect r;
    ASSERT_TRUE(image->GetRect(r, false));
    EXPECT_FLOAT_EQ(r.left, 100.0f);
    EXPECT_FLOAT_EQ(r.right, 120.0f);
    EXPECT_FLOAT_EQ(r.bottom, 60.0f);
    // Since the mesh is shared and not duplicated, a change made to the geometry itself would show
    // in both controls.
    CountedTree<CGUIStatic3> copy(image->Clone());
    EXPECT_EQ(copy->PeekGeometry(), quad.get()) << "a copy shares the mesh";
}

TEST_F(GuiStatic, RecordAndProperties) {
    CountedTree<CGUIStatic3> image(new CGUIStatic3());
    image->SetGeometry(quad.get());
    const std::vector<uint8_t> whole = guitest::RecordOf(image.get());
    CGERenderer* r = renderer.get();
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return image->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            // The renderer is handed in this time because the mesh is rebuilt from the record, and
            // render geometry is created with a renderer.
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, r, nullptr));
            auto* back = dynamic_cast<CGUIStatic3*>(read.get());
            // The mesh is checked before writing again, so a static that came back without one
            // fails here. A failed read gives null, and dynamic_cast passes null through, so the
            // first test covers both a failed read and a wrong class.
            return back && back->PeekGeometry() && read->Write(&out);
        });
    testing_support::ExpectEveryTruncationFails(whole, [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, r, nullptr));
        return read.get() != nullptr;
    });
    EXPECT_EQ(image->GetPropertyCount(), 36);
    // An object property names the class it takes; a plain one such as the wireframe flag answers
    // 0.
    EXPECT_EQ(image->GetPropertyClassID(u"m_pGeometry"), 0x300);
    EXPECT_EQ(image->GetPropertyClassID(u"m_blDrawWireFrame"), 0);
    CEditParamValue value;
    value.SetObjectRef(nullptr);
    // The tag is set explicitly so that the value stands for an object property holding no object,
    // which SetProperty must accept and not turn down as a wrong type.
    value.m_nType = nEPT_Object;
    ASSERT_TRUE(image->SetProperty(u"m_pGeometry", value));
    EXPECT_EQ(image->PeekGeometry(), nullptr) << "no object removes the mesh";
    value.SetObjectRef(quad.get());
    ASSERT_TRUE(image->SetProperty(u"m_pGeometry", value));
    EXPECT_EQ(image->PeekGeometry(), quad.get());
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*image, options);
}

}  // namespace
}  // namespace KV3
