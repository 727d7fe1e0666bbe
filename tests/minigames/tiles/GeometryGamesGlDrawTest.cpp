// A pairs memory board with an open and a closed tile and a gear train with
// a mounted and an aside wheel, drawn for real on OpenGL into a 32 x 32
// target and compared by pixel, and on the null backend with the same draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "platform/gfx/Driver.h"
#include "render/CGExpMaterial.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"

namespace KV3 {
namespace {

using geomgame::Held;

// Side of the square target in pixels. It sizes the OpenGL window and is also the row stride in
// Pixel, so the probe coordinates below hold only for this value.
constexpr int32_t kSize = 32;
// The colours of the material fixture's "diffuse.png", "top.png", "bottom.png".
constexpr uint32_t kDiffuse = 0x336699u;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;

// Textured and Draw need a live renderer, which tests on this class make with Create() first; the
// OpenGL class below makes its own in SetUp.
class GeometryGamesDrawTest : public kv3test::MaterialTest {
protected:
    // A quad with the texture over (left, top)-(left + 8, top + 8).
    Held<CGExpSimpleGeometryR> Textured(const char16_t* texture, float left, float top) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(texture);
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, left, top, left + 8.0f, top + 8.0f, 0xFFFFFFFFu);
        // The material must be on the mesh before the geometry record is built from it, as the
        // drawable quad is created from that record.
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        record->SetName(u"card_1");
        return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // Memory at (2, 2): red faces over 0..8 and 12..20, a blue shared back
    // centred on its point; the first tile open. Gears at (0, 16): a fixed
    // wheel on its axis at (8, 8) and a wheel aside at (24, 8).
    void Draw() {
        Held<CGGameMemorizerLevelObject> memory(new CGGameMemorizerLevelObject());
        memory->SetPosition({2.0f, 2.0f, 0.0f});
        // With the board at (2, 2) the tiles cover x 2..10 and 14..22 on the target, both over y
        // 2..10.
        for (float left : {0.0f, 12.0f}) {
            const int32_t index = memory->AddNewArrayElement(u"m_arrTiles");
            memory->PeekTile(index)->m_pGeom.Assign(Textured(u"top.png", left, 0.0f).get());
        }
        memory->m_pShirtGeometry.Assign(Textured(u"bottom.png", -4.0f, -4.0f).get());
        memory->Reset();
        // The click is in target coordinates: (4, 4) less the board's (2, 2) is (2, 2), inside the
        // first tile's 0..8.
        memory->OnMouseLBtnDown(4.0f, 4.0f, 0);
        ASSERT_EQ(memory->PeekTile(0)->m_nTileState, CGMemorizerTile::kOpen);

        Held<CGGameGearWheelLevelObject> gears(new CGGameGearWheelLevelObject());
        gears->SetPosition({0.0f, 16.0f, 0.0f});
        for (int32_t i = 0; i < 2; ++i) {
            gears->AddNewArrayElement(u"m_arrWheels");
            CGGearWheel* wheel = gears->WheelAt(i);
            wheel->m_pGeometry.Assign(Textured(i == 0 ? u"diffuse.png" : u"top.png", -4.0f, -4.0f).get());
            wheel->m_nTooth = 12;
            wheel->m_blDrag = i == 1;
            // The second wheel's axis is at x = 108, far outside the 32-pixel target, so it is
            // seen only if it is drawn at its default position (24, 8).
            wheel->m_vAxisPos = {8.0f + 100.0f * static_cast<float>(i), 8.0f, 0.0f};
            wheel->m_vDefPos = {24.0f, 8.0f, 0.0f};
        }
        gears->Reset();

        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        // Clearing the record just before the two Render calls leaves only their draws in it. The
        // memory goes first and the gears second, an order that the comparison of draw lists
        // depends on.
        Device().ClearRecord();
        ASSERT_TRUE(renderer->ApplyTransforms());
        EXPECT_TRUE(memory->Render(renderer.get()));
        EXPECT_TRUE(gears->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        draws = Draws();
    }

    // Filled at the end of each Draw, and kept here so that a test can still read it after the
    // renderer is remade.
    std::vector<plat::gfx::cmd::Draw> draws;
};

TEST_F(GeometryGamesDrawTest, EachTileAndWheelIsOneDraw) {
    ASSERT_TRUE(Create());
    Draw();
    EXPECT_EQ(draws.size(), 4u) << "an open face, a back and two wheels";
}

// One game is carried through all the steps, so each count builds on the state left by the step
// before it.
TEST_F(GeometryGamesDrawTest, MemoryDrawsOpenFacesClosedBacksAndHidesBusyTiles) {
    ASSERT_TRUE(Create());
    Held<CGGameMemorizerLevelObject> game(new CGGameMemorizerLevelObject());
    for (float left : {0.0f, 12.0f, 24.0f}) {
        const int32_t index = game->AddNewArrayElement(u"m_arrTiles");
        game->PeekTile(index)->m_pGeom.Assign(Textured(u"top.png", left, 0.0f).get());
    }
    game->m_pShirtGeometry.Assign(Textured(u"bottom.png", -4.0f, -4.0f).get());
    Held<geomgame::TimedParticles> appear(new geomgame::TimedParticles(renderer.get(), 1.0f));
    game->m_pPSTileAppear.Assign(appear.get());
    game->Reset();
    auto drawn = [&] {
        renderer->BeginScene();
        Device().ClearRecord();
        EXPECT_TRUE(game->Render(renderer.get()));
        renderer->EndScene();
        return Draws().size();
    };
    EXPECT_EQ(drawn(), 3u) << "three backs";
    game->OnMouseLBtnDown(4.0f, 4.0f, 0);
    // The step of 0.1 is much shorter than the effect's life of 1.0, so the particles cannot run
    // out before the counts below.
    game->Update(1, 0.1f);
    EXPECT_EQ(drawn(), 3u) << "a face and two backs";
    // The flags are assigned whole, without an Update in between, so the change from 3 draws to 2
    // comes from the flag alone.
    game->m_nGameFlags = CGGameMemorizerLevelObject::kWaitParticles;
    EXPECT_EQ(drawn(), 2u) << "the opening tile is hidden while its particles run";
    game->m_nGameFlags = CGGameMemorizerLevelObject::kShowTiles | CGGameMemorizerLevelObject::kWaitParticles;
    EXPECT_EQ(drawn(), 3u) << "the editing view shows every face";
    // Only the middle tile loses its back: the open first face and the third tile's back remain,
    // which makes 2 draws.
    game->PeekTile(1)->m_pShirtGeom.Release();
    game->m_nGameFlags = 0;
    EXPECT_EQ(drawn(), 2u) << "a closed tile without a back draws nothing";
    EXPECT_FALSE(game->Render(nullptr));
}

class GeometryGamesGlDrawTest : public GeometryGamesDrawTest {
protected:
    void SetUp() override {
        GeometryGamesDrawTest::SetUp();
        // A fatal failure or a skip inside a called function only returns from that function, so
        // SetUp has to check for both itself before going on.
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        // Recording is turned on so that the draws made on OpenGL can be read back and compared
        // with those of the null backend.
        gl.recording = true;
        Remake(gl);
        ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kSize, kSize}));
    }

    // Pixels are stored row by row, so (16, 24) is at 24 * 32 + 16 = 784. The mask drops the top
    // byte, as the expected colours carry no alpha.
    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kSize + x] & 0x00FFFFFFu;
    }
};

TEST_F(GeometryGamesGlDrawTest, DrawsOpenFacesClosedBacksAndWheelsWhereTheyAre) {
    Draw();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kSize} * kSize);
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* where;
    };
    // Each shape is probed one pixel inside two opposite corners, which catches a shift or a wrong
    // size: the first tile covers 2..10, so (3, 3) and (9, 9). The wheels are centred on (8, 24)
    // and (24, 24) and reach 4 pixels each way. The probes with colour 0 expect bare background.
    const Probe probes[] = {
        {3, 3, kRed, "open face"},         {9, 9, kRed, "open face"},
        {15, 3, kBlue, "closed back"},     {21, 9, kBlue, "closed back"},
        {12, 6, 0u, "between the tiles"},  {26, 6, 0u, "right of the board"},
        {5, 21, kDiffuse, "mounted wheel"}, {11, 27, kDiffuse, "mounted wheel"},
        {21, 21, kRed, "wheel aside"},     {27, 27, kRed, "wheel aside"},
        {16, 24, 0u, "between the wheels"}, {8, 14, 0u, "between the games"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, p.x, p.y), p.colour, 2))
            << std::hex << Pixel(pixels, p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
    }
    // Copied before the second Draw, which overwrites the member.
    const std::vector<plat::gfx::cmd::Draw> onGl = draws;
    options.backend = plat::gfx::Backend::Null;
    Remake(options);
    Draw();
    EXPECT_EQ(draws, onGl) << "null records the draws gl made";
}

}  // namespace
}  // namespace KV3
