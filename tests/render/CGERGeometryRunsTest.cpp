// Which materials may share a run of geometries, and where a run ends, on
// the recording null device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/CGERAlphaBlendMaterial.h"
#include "render/CGERGeometryRuns.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3::geometryrunstest {
namespace {

using kv3test::Counted;

class GeometryRunsTest : public kv3test::MaterialTest {
protected:
    Counted<CGERMaterial> Simple(const char16_t* picture, bool filtered) {
        Counted<CGSimpleExpMaterial> record(new CGSimpleExpMaterial());
        record->m_pTexDiffuse.Assign(picture);
        record->m_blDrawFiltered = filtered ? 1 : 0;
        return Counted<CGERMaterial>(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
    }

    // A video-style material showing `texture`; it reports the simple kind.
    Counted<CGERMaterial> Blend(CGERTexture* texture) {
        Counted<CGAlphaBlendExpMaterial> record(new CGAlphaBlendExpMaterial());
        Counted<CGERMaterial> material(CGERMaterial::CreateFromExpMaterial(true, record.get(), renderer.get()));
        EXPECT_TRUE(static_cast<CGERAlphaBlendMaterial*>(material.get())->SetTexture(texture));
        return material;
    }

    // A 2 x 2 square over the picture at (x, 0).
    Counted<CGExpSimpleGeometryR> Square(const char16_t* picture, float x) {
        Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(picture);
        Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -1.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        Counted<CGExpSimpleGeometryR> square(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        square->m_mtrxWorld.SetTranslation(x, 0.0f, 0.0f);
        return square;
    }
};

TEST_F(GeometryRunsTest, MaterialsDrawAlikeOnlyAsSimpleMaterialsOfOnePictureAndFilter) {
    Counted<CGERMaterial> a = Simple(u"diffuse.png", true);
    Counted<CGERMaterial> b = Simple(u"diffuse.png", true);
    Counted<CGERMaterial> unfiltered = Simple(u"diffuse.png", false);
    Counted<CGERMaterial> other = Simple(u"top.png", true);
    Counted<CGERMaterial> missing = Simple(u"missing.png", true);
    Counted<CGERMaterial> missingToo = Simple(u"missing.png", true);
    CGERTexture* shared = static_cast<CGERSimpleMaterial*>(a.get())->PeekTexture();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(static_cast<CGERSimpleMaterial*>(b.get())->PeekTexture(), shared) << "one picture, one texture";
    Counted<CGERMaterial> blend = Blend(shared);
    Counted<CGERMaterial> blendToo = Blend(shared);
    ASSERT_EQ(blend->GetKind(), a->GetKind());

    struct Case {
        CGERMaterial* first;
        CGERMaterial* second;
        bool alike;
        const char* what;
    };
    const Case cases[] = {
        {a.get(), a.get(), true, "one material"},
        {a.get(), b.get(), true, "two materials of one picture"},
        {a.get(), unfiltered.get(), false, "the filter differs"},
        {a.get(), other.get(), false, "another picture"},
        {missing.get(), missingToo.get(), false, "no picture loaded: they draw nothing"},
        {missing.get(), missing.get(), true, "one material draws like itself"},
        {a.get(), blend.get(), false, "the alpha blend kind, same texture"},
        {blend.get(), blendToo.get(), false, "two alpha blend materials"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGERGeometryRuns::DrawAlike(*c.first, *c.second), c.alike) << c.what;
        EXPECT_EQ(CGERGeometryRuns::DrawAlike(*c.second, *c.first), c.alike) << c.what << " (swapped)";
    }
}

// Pieces queued in order: two alike, one in another colour, one the batch
// cannot carry (drawn by the caller after the run), one more.
TEST_F(GeometryRunsTest, ARunEndsAtAnotherColourAndBeforeAPieceTheBatchCannotCarry) {
    std::vector<Counted<CGExpSimpleGeometryR>> pieces;
    for (int32_t i = 0; i < 5; ++i) pieces.push_back(Square(u"diffuse.png", 3.0f * static_cast<float>(i)));
    pieces[2]->SetAlpha(0.5f);
    pieces[3]->m_blForceDrawWireframe = 1;
    CGERGeometryRuns runs;
    CGMatrix place;
    place.SetTranslation(10.0f, 20.0f, 0.0f);
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(runs.Add(renderer.get(), *pieces[0], place));
    EXPECT_TRUE(runs.Add(renderer.get(), *pieces[1], place));
    EXPECT_TRUE(runs.Add(renderer.get(), *pieces[2], place));
    EXPECT_EQ(Draws().size(), 1u) << "the colour changed: the first two are drawn";
    EXPECT_FALSE(runs.Add(renderer.get(), *pieces[3], place));
    EXPECT_EQ(Draws().size(), 2u) << "the run is drawn before the piece it cannot carry";
    runs.AddPlaced(renderer.get(), *pieces[4], place);
    runs.Draw(renderer.get());
    EXPECT_TRUE(renderer->EndScene());
    const std::vector<plat::gfx::cmd::Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(draws[1].primitiveCount, 2u);
    EXPECT_EQ(draws[2].primitiveCount, 2u);
    // The last piece's first vertex carried through its own matrix, then the place.
    CVertexCT1 first{};
    ASSERT_GE(draws[2].vertices.size(), sizeof first);
    std::memcpy(&first, draws[2].vertices.data(), sizeof first);
    EXPECT_FLOAT_EQ(first.x, -1.0f + 12.0f + 10.0f);
    EXPECT_FLOAT_EQ(first.y, -1.0f + 20.0f);
}

}  // namespace
}  // namespace KV3::geometryrunstest
