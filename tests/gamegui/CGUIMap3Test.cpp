// The map view: screen points in map space, clicks reaching the locations
// container, children, the reset after reading, and drawing through its own
// viewport and projection.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "gamegui/CGUIMap3.h"
#include "gui/CGUIContainer3.h"
#include "render/CGERenderer.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using gameguitest::Held;
using kv3test::CountedTree;

// A control over {0, 0, 400, 400} that remembers where a press reached it.
class CProbe : public CGUIControl3 {
public:
    CProbe() : CGUIControl3(GUIKind_Static) { m_nGUICtrlFlags = GUICtrl_Visible | GUICtrl_WantUI; }
    int32_t GetClassID() override { return 0x701; }
    bool HitTest(float x, float y, float*, bool) override {
        return x >= 0.0f && x <= 400.0f && y >= 0.0f && y <= 400.0f;
    }
    bool GetRect(CGRect& out, bool) override {
        out = {0.0f, 0.0f, 400.0f, 400.0f, 0.0f};
        return true;
    }
    int32_t OnLButtonDown(float x, float y, uint32_t) override {
        pressed = {x, y};
        return GUIMouse_Took;
    }
    CGVector2 pressed{-1.0f, -1.0f};
};

// A map drawing the viewport {0, 0, 400, 400} into {100, 100, 300, 200}.
CGUIMap3* NewMap() {
    auto* map = new CGUIMap3();
    CEditParamValue value;
    value.SetRect({0.0f, 0.0f, 400.0f, 400.0f, 0.0f});
    map->SetProperty(u"m_rcInitViewport", value);
    map->m_rcMapDrawRect = {100.0f, 100.0f, 300.0f, 200.0f, 0.0f};
    return map;
}

TEST(MapView, ScreenPointsGoThroughTheDrawRectTheViewportAndTheZoom) {
    CountedTree<CGUIMap3> map(NewMap());
    EXPECT_EQ(map->GetViewCentre(), (CGVector3{200.0f, 200.0f, 0.0f}));
    struct Case {
        float x, y, mx, my;
    } cases[] = {
        {200.0f, 150.0f, 200.0f, 200.0f},  // the draw rect's centre: the view's
        {100.0f, 100.0f, 0.0f, 0.0f},      // its corner: the viewport's
        {300.0f, 200.0f, 400.0f, 400.0f},
        {250.0f, 175.0f, 300.0f, 300.0f},  // 2 map units a pixel across, 4 down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const CGVector2 p = map->ScreenToMap(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.mx);
        EXPECT_FLOAT_EQ(p.y, c.my);
    }
    map->m_rcMapDrawRect = {100.0f, 100.0f, 100.0f, 200.0f, 0.0f};
    const CGVector2 p = map->ScreenToMap(120.0f, 150.0f);
    EXPECT_EQ(p, (CGVector2{200.0f, 200.0f})) << "an empty draw rect maps to the view centre, not NaN";
}

TEST(MapView, AClickAtTheDrawRectsCentreReachesTheLocationsAtTheViewCentre) {
    CountedTree<CGUIMap3> map(NewMap());
    Held<CProbe> probe(new CProbe());
    ASSERT_TRUE(map->PeekLocations()->AddChild(probe.get()));
    map->PeekLocations()->RecalcChildrenRect();
    EXPECT_EQ(map->OnLButtonDown(200.0f, 150.0f, 1) & GUIMouse_Took, GUIMouse_Took);
    EXPECT_EQ(probe->pressed, (CGVector2{200.0f, 200.0f}));
    EXPECT_EQ(map->OnLButtonDown(500.0f, 500.0f, 1), 0) << "outside the map's rect";
}

TEST(MapView, TwoContainersAreItsOnlyChildren) {
    CountedTree<CGUIMap3> map(NewMap());
    EXPECT_TRUE(map->IsContainer());
    EXPECT_EQ(map->GetChildCount(), 2);
    CountedTree<CGUIControl3> back(map->GetChild(0));
    CountedTree<CGUIControl3> locations(map->GetChild(1));
    CountedTree<CGUIControl3> none(map->GetChild(2));
    EXPECT_EQ(std::u16string(back->GetID()), u"Back");
    EXPECT_EQ(std::u16string(locations->GetID()), u"Locations");
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(map->IndexOfChild(locations.get()), 1);
    EXPECT_EQ(map->IndexOfChild(map.get()), -1);
    EXPECT_EQ(back->PeekParent(), map.get());
}

TEST(MapView, ReadingHidesEveryLocationAndResetsTheView) {
    CountedTree<CGUIMap3> map(NewMap());
    for (const char16_t* id : {u"one", u"two"}) {
        Held<CGUIContainer3> location(new CGUIContainer3());
        location->SetID(id);
        map->PeekLocations()->AddChild(location.get());
    }
    const std::vector<uint8_t> bytes = guitest::RecordOf(map.get());
    CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
    ASSERT_NE(read.get(), nullptr);
    auto* copy = static_cast<CGUIMap3*>(read.get());
    ASSERT_EQ(copy->PeekLocations()->GetChildCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        CountedTree<CGUIControl3> location(copy->PeekLocations()->GetChild(i));
        EXPECT_FALSE(location->GetGUIFlags() & GUICtrl_Visible) << i;
    }
    EXPECT_EQ(copy->GetViewCentre(), (CGVector3{200.0f, 200.0f, 0.0f}));
    EXPECT_EQ(copy->GetZoom(), 1.0f);
    EXPECT_EQ(copy->GetSelected(), -1);
    // Read again, the hidden locations stay as they were written.
    const std::vector<uint8_t> again = guitest::RecordOf(copy);
    CountedTree<CGUIControl3> reread(guitest::ReadRecord(again));
    ASSERT_NE(reread.get(), nullptr);
    EXPECT_EQ(guitest::RecordOf(reread.get()), again);
}

class MapViewDrawing : public kv3test::RendererTest {
protected:
    // The viewports the device was given since its record was cleared.
    std::vector<plat::gfx::Viewport> ViewportsSet() {
        std::vector<plat::gfx::Viewport> set;
        for (const plat::gfx::Command& command : Device().Record()) {
            if (const auto* viewport = std::get_if<plat::gfx::cmd::SetViewport>(&command))
                set.push_back(viewport->viewport);
        }
        return set;
    }
};

TEST_F(MapViewDrawing, DrawingSetsAndRestoresTheViewportAndProjection) {
    ASSERT_NE(Create(), nullptr);
    CountedTree<CGUIMap3> map(NewMap());
    const CGERViewport before = renderer->GetViewport();
    const CGMatrix projection = renderer->GetProjMatrix();
    Device().ClearRecord();
    ASSERT_TRUE(map->Render(renderer.get()));
    const std::vector<plat::gfx::Viewport> set = ViewportsSet();
    ASSERT_EQ(set.size(), 2u);
    // The renderer's viewport is the 1366 x 768 screen: the draw rect as it is.
    ASSERT_EQ(before.Width, 1366);
    EXPECT_EQ(set[0], (plat::gfx::Viewport{100, 100, 200, 100, 0.0f, 1.0f}));
    EXPECT_EQ(set[1].width, 1366u);
    EXPECT_EQ(renderer->GetViewport(), before);
    EXPECT_EQ(std::memcmp(renderer->GetProjMatrix().Data(), projection.Data(), sizeof(CGMatrix)), 0);

    // A viewport of no size draws nothing and sets no viewport.
    CEditParamValue value;
    value.SetRect({5.0f, 5.0f, 5.0f, 5.0f, 0.0f});
    map->SetProperty(u"m_rcInitViewport", value);
    Device().ClearRecord();
    ASSERT_TRUE(map->Render(renderer.get()));
    EXPECT_TRUE(ViewportsSet().empty());
}

// Draw rects far beyond the int range (finite, so a record takes them) give
// viewports held at the int ends, which no screen holds: the map's own
// viewport is refused and the screen's comes back as it was.
TEST_F(MapViewDrawing, ADrawRectFarOutSetsNoViewportOfItsOwn) {
    ASSERT_NE(Create(), nullptr);
    CountedTree<CGUIMap3> map(NewMap());
    const CGERViewport before = renderer->GetViewport();
    const CGRect rects[] = {{-1e30f, 100.0f, 300.0f, 200.0f, 0.0f},
                            {100.0f, 100.0f, 1e30f, 200.0f, 0.0f},
                            {100.0f, -1e30f, 300.0f, 1e30f, 0.0f}};
    for (const CGRect& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom);
        map->m_rcMapDrawRect = rect;
        Device().ClearRecord();
        ASSERT_TRUE(map->Render(renderer.get()));
        const std::vector<plat::gfx::Viewport> set = ViewportsSet();
        ASSERT_EQ(set.size(), 1u) << "only the screen's viewport again";
        EXPECT_EQ(set[0].width, 1366u);
        EXPECT_EQ(renderer->GetViewport(), before);
    }
}

}  // namespace
}  // namespace KV3
