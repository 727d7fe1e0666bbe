// The renderer's mouse position in game-area coordinates and its inverse for
// design points.
#include <gtest/gtest.h>

#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

// Gives its tests a created renderer with one fixed viewport. A failed ASSERT in SetUp keeps the
// test body from running, so the bodies use the renderer without checking it again.
class RendererMouseTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(Create());
        // Left 100, top 20, 400 wide and 300 high: the viewport spans x 100 to 500 and y 20 to
        // 320. The expected pixels in the tests of this fixture follow from these numbers.
        ASSERT_TRUE(renderer->SetViewport(CGERViewport{100, 20, 400, 300, 0.0f, 1.0f}));
    }
};

TEST_F(RendererMouseTest, MousePositionScalesTheViewportOffsetToTheClientArea) {
    const CGERSize client = renderer->GetClientSize();
    // Relative to the viewport's corner this is (300 - 100, 170 - 20) = (200, 150), the offset
    // that is then scaled by client size over viewport size.
    renderer->SetMousePos(300, 170);
    CGVector2 game;
    EXPECT_TRUE(renderer->GetMousePos(&game));
    EXPECT_FLOAT_EQ(game.x, 200.0f * static_cast<float>(client.cx) / 400.0f);
    EXPECT_FLOAT_EQ(game.y, 150.0f * static_cast<float>(client.cy) / 300.0f);
    EXPECT_TRUE(renderer->GetMousePos(nullptr));
}

TEST_F(RendererMouseTest, DesignToScreenMapsTheDesignAreaOntoTheViewport) {
    const CGERDeviceSettings& settings = renderer->GetSettings();
    ASSERT_EQ(settings.nDesignWidth, 1366);
    ASSERT_EQ(settings.nDesignHeight, 768);
    const CGVector2 corner = renderer->DesignToScreen(CGVector2{1366.0f, 768.0f});
    EXPECT_FLOAT_EQ(corner.x, 500.0f);
    EXPECT_FLOAT_EQ(corner.y, 320.0f);
    const CGVector2 origin = renderer->DesignToScreen(CGVector2{0.0f, 0.0f});
    EXPECT_FLOAT_EQ(origin.x, 100.0f);
    EXPECT_FLOAT_EQ(origin.y, 20.0f);
    const CGVector2 middle = renderer->DesignToScreen(CGVector2{683.0f, 384.0f});
    EXPECT_FLOAT_EQ(middle.x, 300.0f);
    EXPECT_FLOAT_EQ(middle.y, 170.0f);
}

TEST_F(RendererMouseTest, DesignMousePositionUndoesDesignToScreen) {
    const CGVector2 points[] = {{0.0f, 0.0f}, {683.0f, 384.0f}, {1366.0f, 768.0f}, {100.0f, 700.0f}};
    for (const CGVector2& p : points) {
        const CGVector2 screen = renderer->DesignToScreen(p);
        // The cast drops the fraction, which costs up to one pixel: 1366 / 400 = 3.415 design
        // units across and 768 / 300 = 2.56 down, hence the tolerances 3.5 and 2.6. For x = 100
        // the screen place 129.28 becomes 129 and comes back as about 99.04.
        renderer->SetMousePos(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
        const CGVector2 back = renderer->GetMousePosDesign();
        EXPECT_NEAR(back.x, p.x, 3.5f) << p.x;
        EXPECT_NEAR(back.y, p.y, 2.6f) << p.y;
    }
    renderer->SetMousePos(300, 170);
    EXPECT_FLOAT_EQ(renderer->GetMousePosDesign().x, 683.0f);
    EXPECT_FLOAT_EQ(renderer->GetMousePosDesign().y, 384.0f);
}

TEST_F(RendererMouseTest, MapToViewportScalesTheClientAreaOntoTheViewport) {
    const CGERSize client = renderer->GetClientSize();
    ASSERT_GT(client.cx, 0);
    ASSERT_GT(client.cy, 0);
    const float w = static_cast<float>(client.cx);
    const float h = static_cast<float>(client.cy);
    struct Case {
        CGVector2 logical;
        CGVector2 pixels;
    };
    // The last case lies outside the client area and is not clamped: x is 100 - 400 = -300 and y
    // is 20 + 2 * 300 = 620.
    const Case cases[] = {
        {{0.0f, 0.0f}, {100.0f, 20.0f}},
        {{w, h}, {500.0f, 320.0f}},
        {{w * 0.5f, h * 0.25f}, {300.0f, 95.0f}},
        {{-w, 2.0f * h}, {-300.0f, 620.0f}},
    };
    for (const Case& c : cases) {
        const CGVector2 mapped = renderer->MapToViewport(c.logical);
        EXPECT_FLOAT_EQ(mapped.x, c.pixels.x) << c.logical.x;
        EXPECT_FLOAT_EQ(mapped.y, c.pixels.y) << c.logical.y;
    }
}

TEST(CGERendererMouse, WithoutDeviceNothingIsScaled) {
    CGERenderer* renderer = new CGERenderer();
    // Create was not called, so there is no client size or viewport to scale by.
    renderer->SetMousePos(12, 34);
    CGVector2 game;
    renderer->GetMousePos(&game);
    EXPECT_EQ(game, (CGVector2{12.0f, 34.0f}));
    EXPECT_EQ(renderer->DesignToScreen(CGVector2{5.0f, 6.0f}), (CGVector2{5.0f, 6.0f}));
    EXPECT_EQ(renderer->MapToViewport(CGVector2{5.0f, 6.0f}), (CGVector2{5.0f, 6.0f}));
    renderer->Release();
}

}  // namespace
}  // namespace KV3
