// A shuffled sliding board and a solved jigsaw drawn for real on OpenGL into
// a 64 x 64 target and compared by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "platform/gfx/Driver.h"
#include "platform/os/Random.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3::tilestest {
namespace {

constexpr int32_t kSize = 64;
// The colour of "diffuse.png" of the material fixture.
constexpr uint32_t kDiffuse = 0x336699u;

// The colour of tile t of the 48 x 48 picture: 16 x 16 blocks, each its own.
uint32_t TileColour(uint32_t t) { return 0xFF000000u | (40u + 20u * t) << 16 | (200u - 20u * t) << 8 | 0x40u; }

class TilesGlDrawTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        if (HasFatalFailure()) return;
        folder.WriteBytes("picture.png", kv3test::PngBytes(48, 48, [](uint32_t x, uint32_t y) {
                              return TileColour(y / 16 * 3 + x / 16);
                          }));
        UseGlPixelWindow(kSize, kSize);
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = true;
        Remake(gl);
    }

    std::vector<uint32_t> Draw(CGLevelObject& game) {
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(renderer->ApplyTransforms());
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kSize} * kSize);
        return pixels;
    }

    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kSize + x] & 0x00FFFFFFu;
    }

    // A 12 x 4 textured piece around its home (x, y): a turn shows.
    Held<CGExpSimpleGeometryR> Piece(float x, float y) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -6.0f, -2.0f, 6.0f, 2.0f, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        Held<CGExpSimpleGeometryR> geometry(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        geometry->m_mtrxWorld.SetTranslation(x, y, 0.0f);
        return geometry;
    }
};

TEST_F(TilesGlDrawTest, AShuffledBoardShowsEachTileInItsCell) {
    Held<CGGame15LevelObject> game(new CGGame15LevelObject());
    game->SetResourceContext(renderer.get(), nullptr);
    game->m_vPos = {8.0f, 4.0f, 0.0f};
    game->m_rcGame = {0.0f, 4.0f, 48.0f, 52.0f, 0.0f};
    game->m_strStateTexFilename.Assign(u"picture.png");
    game->m_strOverTexFilename.Assign(u"picture.png");
    ASSERT_TRUE(game->LoadTextures());
    game->m_fTileWidth = 16.0f;
    game->m_fTileHeight = 16.0f;
    game->m_nRows = 3;
    game->m_nCols = 3;
    game->m_nEmptyRow = 2;
    game->m_nEmptyCol = 2;
    plat::Random::Seed(4);
    game->Reset();
    ASSERT_NE(game->m_nMisplaced, 0u);
    const std::vector<uint32_t> pixels = Draw(*game);
    ASSERT_FALSE(pixels.empty());
    // Cell c covers x 8 + 16 (c mod 3) and y 8 + 16 (c / 3), 16 pixels each.
    for (int32_t c = 0; c < 9; ++c) {
        SCOPED_TRACE(c);
        const int x = 8 + 16 * (c % 3);
        const int y = 8 + 16 * (c / 3);
        const uint32_t expected =
            c == game->m_nEmptyCell ? 0u : TileColour(game->m_arrBoard.GetItems()[c]) & 0x00FFFFFFu;
        for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{8, 8}, std::pair{13, 13}}) {
            EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, x + dx, y + dy), expected, 3))
                << std::hex << Pixel(pixels, x + dx, y + dy) << " at " << std::dec << x + dx << "," << y + dy;
        }
    }
    EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, 60, 60), 0u, 0)) << "nothing beyond the board";
}

TEST_F(TilesGlDrawTest, ASolvedJigsawShowsItsPiecesAtHomeInTheRightColour) {
    Held<CGPuzzleLevelObject> game(new CGPuzzleLevelObject());
    game->m_vPos = {0.0f, 0.0f, 0.0f};
    game->m_rcGame = {4.0f, 4.0f, 60.0f, 60.0f, 0.0f};
    game->m_blRotate = true;
    game->m_dwWrongElementColor = 0xFF00FF00u;
    game->m_dwOnOwnPlaceElementColor = 0xFFFFFFFFu;
    for (const auto& [x, y] : {std::pair{10.0f, 10.0f}, std::pair{30.0f, 10.0f}, std::pair{10.0f, 40.0f}}) {
        const int32_t index = game->AddNewArrayElement(u"m_arrPuzzle");
        game->m_arrPuzzle.GetItems()[index]->m_pGeometry.Assign(Piece(x, y).get());
    }
    plat::Random::Seed(9);
    game->Reset();
    bool turned = false;
    for (int32_t i = 0; i < 3; ++i) turned = turned || game->m_arrPuzzle.GetItems()[i]->m_nTurns % 2 != 0;
    ASSERT_TRUE(turned) << "the scattering turned a piece across";
    game->Skip();
    const std::vector<uint32_t> pixels = Draw(*game);
    ASSERT_FALSE(pixels.empty());
    // Homes (10, 10), (30, 10), (10, 40) in the play area from (4, 4); each
    // piece lies across, 12 wide and 4 high, also the turned ones.
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {{14, 14, kDiffuse}, {9, 14, kDiffuse}, {19, 15, kDiffuse}, {29, 13, kDiffuse},
                            {39, 14, kDiffuse}, {10, 44, kDiffuse}, {19, 45, kDiffuse}, {14, 18, 0u},
                            {14, 10, 0u},       {34, 18, 0u},       {14, 40, 0u},       {50, 50, 0u}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, p.x, p.y), p.colour, 3))
            << std::hex << Pixel(pixels, p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace KV3::tilestest
