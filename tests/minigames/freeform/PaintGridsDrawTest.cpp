// The paint grids drawn on the null backend: the hex painter's head in the
// painted look with its cursor and arrows on the free neighbours (a normal
// cell and no arrows while the marker is hidden), and the stitch grid
// showing its pattern once solved.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

class PaintGridsDrawTest : public kv3test::MaterialTest {
protected:
    // A textured square of side 10 in its own colour for the test's renderer.
    kv3test::Counted<CGExpSimpleGeometryR> Look(uint32_t color) {
        kv3test::Counted<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -5.0f, -5.0f, 5.0f, 5.0f, color);
        kv3test::Counted<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        mesh->SetMaterial(material.get());
        kv3test::Counted<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        return kv3test::Counted<CGExpSimpleGeometryR>(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // How many draws of one render show each colour (alpha left out).
    std::vector<uint32_t> Drawn(MiniGameDriver& play) {
        EXPECT_TRUE(renderer->BeginScene());
        Device().ClearRecord();
        EXPECT_TRUE(play->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
        std::vector<uint32_t> colours;
        for (const auto& draw : Draws()) {
            CVertexCT1 first{};
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            colours.push_back(first.color & 0xFFFFFFu);
        }
        return colours;
    }

    static int32_t CountOf(const std::vector<uint32_t>& colours, uint32_t colour) {
        int32_t n = 0;
        for (uint32_t c : colours) n += c == colour ? 1 : 0;
        return n;
    }
};

constexpr uint32_t kNormal = 0x000011u;
constexpr uint32_t kPainted = 0x000022u;
constexpr uint32_t kCursor = 0x000033u;
constexpr uint32_t kArrow = 0x000044u;
constexpr uint32_t kCross = 0x000055u;

TEST_F(PaintGridsDrawTest, TheHexHeadShowsItsCursorAndArrowsUnlessTheMarkerIsHidden) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameFillHEXLevelObject::kKind);
    auto& hex = *play.As<CGGameFillHEXLevelObject>();
    const std::pair<const char16_t*, uint32_t> looks[] = {{u"m_pHEXNormal", kNormal},
                                                          {u"m_pHEXPainted", kPainted},
                                                          {u"m_pHEXCursor", kCursor},
                                                          {u"m_pArrowGeometry", kArrow}};
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> held;
    for (const auto& [name, colour] : looks) {
        held.push_back(Look(0xFF000000u | colour));
        ASSERT_TRUE(play.Set(name, kv3test::ObjectValue(held.back().get())));
    }
    // N = 5 starting at cell 1: its free neighbours are 3, 5 and 7.
    play.Button(u"m_btnInit");
    ASSERT_EQ(hex.m_arrLayout.size(), 15u);
    hex.m_nStart = 1;
    hex.m_arrLayout[1] = CGGameFillHEXLevelObject::kPainted;
    play.Button(u"m_btnInit");
    struct SCase {
        const char16_t* command;
        int32_t normal, painted, cursor, arrows;
    };
    for (const SCase& c : {SCase{u"show_marker", 6, 1, 1, 3}, SCase{u"hide_marker", 7, 0, 0, 0},
                           SCase{u"show_marker", 6, 1, 1, 3}}) {
        play.CommandText(c.command);
        const std::vector<uint32_t> drawn = Drawn(play);
        EXPECT_EQ(CountOf(drawn, kNormal), c.normal);
        EXPECT_EQ(CountOf(drawn, kPainted), c.painted);
        EXPECT_EQ(CountOf(drawn, kCursor), c.cursor);
        EXPECT_EQ(CountOf(drawn, kArrow), c.arrows);
    }
    play.CommandText(u"hide_marker");
    hex.m_nHead = 1;
    hex.m_blSolved = true;
    const std::vector<uint32_t> solved = Drawn(play);
    EXPECT_EQ(CountOf(solved, kCursor), 1) << "a solved head shows painted even while hidden";
    EXPECT_EQ(CountOf(solved, kArrow), 0);
}

TEST_F(PaintGridsDrawTest, TheStitchGridShowsTheCanvasThenThePatternOnceSolved) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameNeedleworkLevelObject::kKind);
    auto& grid = *play.As<CGGameNeedleworkLevelObject>();
    kv3test::Counted<CGExpSimpleGeometryR> normal = Look(0xFF000000u | kNormal);
    kv3test::Counted<CGExpSimpleGeometryR> cross = Look(0xFF000000u | kCross);
    play.Set(u"m_pNormal", kv3test::ObjectValue(normal.get()));
    play.Set(u"m_pXNormal", kv3test::ObjectValue(cross.get()));
    play.Set(u"m_nRowsCnt", kv3test::IntValue(2));
    play.Set(u"m_nColsCnt", kv3test::IntValue(2));
    play->Reset();
    grid.m_arrPattern = {1, 0, 0, 1};
    play->Reset();
    std::vector<uint32_t> drawn = Drawn(play);
    EXPECT_EQ(CountOf(drawn, kNormal), 4);
    EXPECT_EQ(CountOf(drawn, kCross), 0);
    play.Command(13);
    drawn = Drawn(play);
    EXPECT_EQ(CountOf(drawn, kCross), 2) << "the pattern, not the empty canvas";
    EXPECT_EQ(CountOf(drawn, kNormal), 2);
    grid.m_Geometry[CGGameNeedleworkLevelObject::kNormal].Release();
    EXPECT_TRUE(Drawn(play).empty()) << "nothing without the normal geometry";
}

}  // namespace
}  // namespace KV3
