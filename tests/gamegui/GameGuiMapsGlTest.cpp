// Drawn on the OpenGL backend (offscreen through EGL), read back and
// compared with a tolerance: an interactive map of three locations in
// different states (each location shows the marker of its state, the
// hovered one its own geometry tinted, the current one no state marker),
// and the places of a placeable inventory.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/CGStringArray.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gui/CGUIManager3.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/FrameFlags.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kGameGuiMapsGlWidth = 128;
constexpr uint32_t kGameGuiMapsGlHeight = 64;

using gameguitest::Held;
using gameguitest::SLevel;

class GameGuiMapsGl : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        for (const auto& [name, colour] : {std::pair{"red.png", 0xFFFF0000u}, std::pair{"green.png", 0xFF00FF00u},
                                           std::pair{"blue.png", 0xFF0000FFu}, std::pair{"grey.png", 0xFF808080u},
                                           std::pair{"yellow.png", 0xFFFFFF00u}}) {
            folder.WriteBytes(name, kv3test::PngBytes(4, 4, [c = colour](uint32_t, uint32_t) { return c; }));
        }
        UseGlPixelWindow(kGameGuiMapsGlWidth, kGameGuiMapsGlHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(Create());
        gui->Init(nullptr, renderer.get());
    }
    void TearDown() override {
        if (!IsSkipped()) gui->CleanUp();
        MaterialTest::TearDown();
    }
    // A square of half size `half` at (x, y) showing a texture (count 1).
    CGExpSimpleGeometryR* Square(float x, float y, float half, const char16_t* texture, const char16_t* name) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(texture);
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, x - half, y - half, x + half, y + half, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        CGExpSimpleGeometryR* square = CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true);
        square->SetName(name);
        return square;
    }

    // The frame drawn, as colours without alpha.
    std::vector<uint32_t> Draw() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(gui->Render());
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kGameGuiMapsGlWidth} * kGameGuiMapsGlHeight);
        for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
        return pixels;
    }

    Held<CGUIManager3> gui{new CGUIManager3()};
};

TEST_F(GameGuiMapsGl, ThreeLocationsShowTheMarkersOfTheirStates) {
    if (IsSkipped()) return;
    SLevel scene;
    scene.root->SetName(u"Root");
    const char16_t* names[] = {u"A", u"B", u"C"};
    const uint32_t flags[] = {EGFrameFlags_Discovered | EGFrameFlags_Objective, 0,
                              EGFrameFlags_Discovered | EGFrameFlags_Disable};
    for (int32_t i = 0; i < 3; ++i) {
        Held<CGLevelFrame> frame(new CGLevelFrame());
        frame->SetName(names[i]);
        frame->m_nFlags |= flags[i];
        scene.root->AddChildFrame(frame.get());
    }
    Held<CGUIWnd3> window(new CGUIWnd3());
    auto* map = guitest::Adopt(window.get(), new CGUIInteractiveMap3());
    map->m_rcActiveArea = {0.0f, 0.0f, 128.0f, 64.0f, 0.0f};
    const float xs[] = {20.0f, 60.0f, 100.0f};
    const char16_t* paths[] = {u"Root*A", u"Root*B", u"Root*C"};
    for (int32_t i = 0; i < 3; ++i) {
        Held<CGExpSimpleGeometryR> location(Square(xs[i], 30.0f, 12.0f, u"grey.png", paths[i]));
        map->AddLocation(location.get());
    }
    Held<CGExpSimpleGeometryR> target(Square(0.0f, 0.0f, 4.0f, u"red.png", u"target"));
    Held<CGExpSimpleGeometryR> unknown(Square(0.0f, 0.0f, 4.0f, u"green.png", u"unknown"));
    Held<CGExpSimpleGeometryR> disable(Square(0.0f, 0.0f, 4.0f, u"blue.png", u"disable"));
    map->SetMarkers(target.get(), unknown.get(), disable.get());
    ASSERT_TRUE(gui->AddWindow(window.get()));
    ASSERT_TRUE(map->UpdateFromLevel(scene.level.get(), u'*', true, false));
    ASSERT_EQ(map->GetLocationFlags(0), EGMapLocFlags_Discovered | EGMapLocFlags_Target);
    map->m_dwColorMO = 0xFFFFFFFFu;
    map->OnMouseMove(xs[0] + 8.0f, 30.0f, 0);  // hover A, away from its marker
    ASSERT_EQ(map->GetHovered(), 0);

    const std::vector<uint32_t> pixels = Draw();
    ASSERT_EQ(pixels.size(), size_t{kGameGuiMapsGlWidth} * kGameGuiMapsGlHeight);
    const auto rgb = [&](uint32_t x, uint32_t y) { return pixels[y * kGameGuiMapsGlWidth + x]; };
    struct Probe {
        uint32_t x, y, colour;
    } probes[] = {
        {20, 30, 0xFF0000u},   // A: discovered target, the target marker
        {28, 30, 0x808080u},   // A is hovered: its own geometry, fully opaque
        {60, 30, 0x00FF00u},   // B: undiscovered, the undiscovered marker
        {68, 30, 0x000000u},   // B's geometry is not drawn
        {100, 30, 0x0000FFu},  // C: discovered and disabled, the disable marker
        {100, 50, 0x000000u},  // below every location
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(kv3test::NearColour(rgb(p.x, p.y), p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << rgb(p.x, p.y);
    }

    // C holds the active frame: the current location shows no state marker.
    Held<CGLevelFrame> c(scene.level->FindFrame(u"Root\\C"));
    scene.level->SetActiveFrame(c.get());
    ASSERT_TRUE(map->UpdateFromLevel(scene.level.get(), u'*', true, false));
    ASSERT_EQ(map->GetCurrentLocation(), 2);
    const std::vector<uint32_t> current = Draw();
    ASSERT_EQ(current.size(), size_t{kGameGuiMapsGlWidth} * kGameGuiMapsGlHeight);
    EXPECT_TRUE(kv3test::NearColour(current[30 * kGameGuiMapsGlWidth + 100], 0x000000u, 3))
        << std::hex << current[30 * kGameGuiMapsGlWidth + 100];
    EXPECT_TRUE(kv3test::NearColour(current[30 * kGameGuiMapsGlWidth + 60], 0x00FF00u, 3));

    // A, a target, holds the active frame: the target marker (8 wide) and
    // the current-place animation (20 wide) stand side by side, 2 apart:
    // the marker 11 left of the centre, the animation 5 right of it.
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    Held<CGExpSimpleGeometryR> sun(Square(0.0f, 0.0f, 10.0f, u"yellow.png", u"sun"));
    spritetest::AddLayer(*spritetest::AddFrame(*animation, 1.0f), sun.get());
    map->SetCurPlaceAnimation(animation.get());
    map->OnMouseLeave(0);
    Held<CGLevelFrame> a(scene.level->FindFrame(u"Root\\A"));
    scene.level->SetActiveFrame(a.get());
    ASSERT_TRUE(map->UpdateFromLevel(scene.level.get(), u'*', true, false));
    ASSERT_EQ(map->GetCurrentLocation(), 0);
    const std::vector<uint32_t> side = Draw();
    ASSERT_EQ(side.size(), size_t{kGameGuiMapsGlWidth} * kGameGuiMapsGlHeight);
    const Probe beside[] = {{9, 30, 0xFF0000u}, {25, 30, 0xFFFF00u}, {33, 30, 0xFFFF00u}, {20, 45, 0x000000u}};
    for (const Probe& p : beside) {
        EXPECT_TRUE(kv3test::NearColour(side[p.y * kGameGuiMapsGlWidth + p.x], p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << side[p.y * kGameGuiMapsGlWidth + p.x];
    }
    map->m_blUseCurPlaceTargetOffset = false;
    const std::vector<uint32_t> centred = Draw();
    ASSERT_EQ(centred.size(), size_t{kGameGuiMapsGlWidth} * kGameGuiMapsGlHeight);
    EXPECT_TRUE(kv3test::NearColour(centred[30 * kGameGuiMapsGlWidth + 20], 0xFFFF00u, 3))
        << "the animation over the marker";
    EXPECT_TRUE(kv3test::NearColour(centred[30 * kGameGuiMapsGlWidth + 9], 0x000000u, 3));
}

TEST_F(GameGuiMapsGl, APlaceableInventoryMarksItsPlacesInRed) {
    if (IsSkipped()) return;
    Held<CGUIWnd3> window(new CGUIWnd3());
    auto* control = guitest::Adopt(window.get(), new CGUIPlaceableInventory3());
    control->m_vPos = {10.0f, 0.0f, 0.0f};
    control->m_rcArea = {0.0f, 0.0f, 100.0f, 60.0f, 0.0f};
    control->AddElement(-30.0f, 0.0f, u"a");
    control->AddElement(20.0f, 10.0f, u"b");
    control->m_blShowPlaces = true;
    ASSERT_TRUE(gui->AddWindow(window.get()));
    const std::vector<uint32_t> pixels = Draw();
    ASSERT_EQ(pixels.size(), size_t{kGameGuiMapsGlWidth} * kGameGuiMapsGlHeight);
    // The area's centre under the control's transform: (60, 30).
    struct Probe {
        uint32_t x, y, colour;
    } probes[] = {
        {30, 30, 0xFF0000u}, {34, 34, 0xFF0000u}, {36, 30, 0x000000u},  // 10 x 10 around (30, 30)
        {80, 40, 0xFF0000u}, {60, 30, 0x000000u},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(kv3test::NearColour(pixels[p.y * kGameGuiMapsGlWidth + p.x], p.colour, 3))
            << p.x << "," << p.y << ": " << std::hex << pixels[p.y * kGameGuiMapsGlWidth + p.x];
    }
}

}  // namespace
}  // namespace KV3
