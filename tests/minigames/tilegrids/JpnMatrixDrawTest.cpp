// The black-and-white matrix drawn on the null backend: cells in the look of
// their state, a marker per line by its count, and the solution's counts in
// the frame's font with the colour's alpha scaled by the effective alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "foundation/CGColor.h"
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using Matrix = CGGameJpnMtrxBWLevelObject;
using kv3test::MiniGameDriver;

class JpnMatrixDrawTest : public texttest::TextKindTest {
protected:
    // The geometries' effects and texture beside the text effect.
    void SetUp() override {
        TextKindTest::SetUp();
        if (HasFatalFailure()) return;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(kv3test::EffectSourceFolder(), error)) {
            if (entry.path().extension() != ".fxo") continue;
            std::filesystem::copy_file(entry.path(), folder.Path() + "/" + entry.path().filename().string(), error);
        }
        folder.WriteBytes("diffuse.png", kv3test::PngBytes(4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
    }

    // A coloured square of side 8 for the test's renderer.
    kv3test::Counted<CGExpSimpleGeometryR> Look(uint32_t color) {
        kv3test::Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -4.0f, -4.0f, 4.0f, 4.0f, color);
        kv3test::Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        mesh->SetMaterial(material.get());
        kv3test::Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        return kv3test::Counted<CGExpSimpleGeometryR>(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // The first vertex of each quad (six vertices) drawn by one render:
    // the pieces of a look share a draw. `draws` counts the draws.
    std::vector<CVertexCT1> Drawn(MiniGameDriver& play, uint64_t* draws = nullptr) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        const uint64_t before = Device().DrawCount();
        EXPECT_TRUE(play->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
        if (draws != nullptr) *draws = Device().DrawCount() - before;
        std::vector<CVertexCT1> firsts;
        for (const auto& draw : Draws()) {
            const std::vector<CVertexCT1> vertices = texttest::VerticesOf(draw);
            for (size_t i = 0; i < vertices.size(); i += 6) firsts.push_back(vertices[i]);
        }
        return firsts;
    }

    static int32_t CountOf(const std::vector<CVertexCT1>& drawn, uint32_t rgb) {
        return static_cast<int32_t>(std::count_if(drawn.begin(), drawn.end(),
                                                  [&](const CVertexCT1& v) { return (v.color & 0xFFFFFFu) == rgb; }));
    }
};

TEST_F(JpnMatrixDrawTest, CellsMarkersAndNumbersInTheirLooks) {
    MiniGameDriver play(Matrix::kKind);
    Matrix& m = *play.As<Matrix>();
    play.Set(u"m_nRows", kv3test::IntValue(2));
    play.Set(u"m_nCols", kv3test::IntValue(2));
    m.Item(0, 0)->m_nCurrent = 1;
    m.Item(1, 1)->m_nCurrent = 1;
    play.Button(u"m_btnSaveTrueState");
    play.Button(u"m_btnInit");
    struct SLook {
        const char16_t* name;
        uint32_t rgb;
    };
    const SLook looks[] = {{u"m_pGeomCell", 0x000011u},       {u"m_pGeomCellOver", 0x000022u},
                           {u"m_pGeomCellFull", 0x000033u},   {u"m_pGeomCellFullOver", 0x000044u},
                           {u"m_pGeomMarkerTrue", 0x000055u}, {u"m_pGeomMarkerFalse", 0x000066u}};
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> held;
    for (const SLook& look : looks) {
        held.push_back(Look(0xFF000000u | look.rgb));
        ASSERT_TRUE(held.back());
        ASSERT_TRUE(play.Set(look.name, kv3test::ObjectValue(held.back().get())));
    }
    // No font yet: four empty cells and four false markers, nothing else.
    uint64_t draws = 0;
    std::vector<CVertexCT1> drawn = Drawn(play, &draws);
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(draws, 2u) << "one draw for the cells, one for the markers";
    EXPECT_EQ(CountOf(drawn, 0x000011u), 4);
    EXPECT_EQ(CountOf(drawn, 0x000066u), 4);

    // Fill (0, 1) and hover it; (0, 0) and (1, 1) are then empty, row 0 and
    // column 1 match their counts.
    const CGVector2 centre = m.CellCentre(0, 1);
    play.Click(m.m_vPos.x + centre.x, m.m_vPos.y + centre.y);
    drawn = Drawn(play);
    EXPECT_EQ(CountOf(drawn, 0x000044u), 1) << "the hovered full cell";
    EXPECT_EQ(CountOf(drawn, 0x000011u), 3);
    EXPECT_EQ(CountOf(drawn, 0x000055u), 2) << "row 0 and column 1 match";
    EXPECT_EQ(CountOf(drawn, 0x000066u), 2);

    // With the font: one "1" per line, in the font colour whose alpha is
    // scaled by the effective alpha, all the numbers in one draw between
    // the cells and the markers.
    m.SetFrame(frame.get());
    play.Set(u"m_strFontName", kv3test::StringValue(u"Font_main"));
    ASSERT_EQ(m.PeekFont(), font);
    m.m_dwFontColor = 0x80102030u;
    m.m_fAlphaMul = 0.5f;
    drawn = Drawn(play, &draws);
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(draws, 5u) << "two looks of cells, one draw of numbers, two looks of markers";
    const uint32_t text = ColorARGB_ScaleAlpha(0x80102030u, 0.5f);
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].color == text, i >= 4 && i < 8) << "cells, numbers, markers; quad " << i;
    m.SetFrame(nullptr);
    m.OnLanguageChanged();
    EXPECT_EQ(m.PeekFont(), nullptr) << "no frame, no font";
}

}  // namespace
}  // namespace KV3
