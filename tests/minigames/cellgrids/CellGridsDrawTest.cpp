// Cell-grid games drawn: the rolling cubes about the centre of their game
// rect, for real on OpenGL into a 32 x 32 target and compared by pixel, and
// on the null backend with the same draws; draws of box pushing and of the
// chain-reaction board.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "platform/gfx/Driver.h"
#include "render/CGExpMaterial.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using celltest::Held;

// Renders cell-grid games and checks the draw commands they record: how many there are, what their
// vertices hold and, on OpenGL, which pixels come out. Drawn wraps one render in a scene and
// returns what was recorded, while Square supplies the textured geometry that stands for a game's
// pieces. DrawCubes sets up one rolling-cubes position and leaves its result in the fixture, so
// the OpenGL test can run it on two backends and compare. A renderer has to exist before Square or
// Drawn is called, since both use it.
constexpr int32_t kSize = 32;
// The colours of the material fixture's "top.png" and "bottom.png".
constexpr uint32_t kRed = 0xFF0000u;
// Given as 0xRRGGBB, the form that Pixel leaves once it has masked off the top byte.
constexpr uint32_t kBlue = 0x0000FFu;

class CellGridsDrawTest : public kv3test::MaterialTest {
protected:
    // A textured square of side 6 about its own origin.
    Held<CGExpSimpleGeometryR> Square(const char16_t* texture) {
        // The vertices are white, so the pixels can be compared with the colour of the texture
        // itself.
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(texture);
        Held<TVFG> mesh(new TVFG());
        kv3test::AppendQuad(*mesh, -3.0f, -3.0f, 3.0f, 3.0f, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        return Held<CGExpSimpleGeometryR>(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
    }

    // Records the draws of one render of the game.
    std::vector<plat::gfx::cmd::Draw> Drawn(CGLevelObject& game) {
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        // Clearing the record after BeginScene keeps the back buffer clear and the scene start out
        // of the returned draws.
        Device().ClearRecord();
        EXPECT_TRUE(renderer->ApplyTransforms());
        game.Render(renderer.get());
        EXPECT_TRUE(renderer->EndScene());
        return Draws();
    }

    // Rolling cubes at (16, 16) over the rect (-12, -12, 12, 12): cells of 8
    // whose cubes centre at (8 + 8 c, 8 + 8 r). Faces 1 blue, 5 red, the
    // others without geometry; the cube above the centre rolled into it.
    void DrawCubes() {
        // A fresh game per call, so that a second run on another backend starts from the same
        // unrolled board.
        cubes.Adopt(new CGGameRollingCubesLevelObject());
        cubes->m_vPos = {16.0f, 16.0f, 0.0f};
        // With the position added the rect covers 4 to 28 on both axes, so cell 0 spans 4 to 12
        // and centres at 8.
        cubes->m_rcGame = {-12.0f, -12.0f, 12.0f, 12.0f, 0.0f};
        // An element is added for every face, even the four left without geometry, so that the
        // array index equals the face number.
        for (int32_t f = 0; f < 6; ++f) {
            cubes->AddNewArrayElement(u"m_arrGeometry");
            const char16_t* texture = f == 1 ? u"bottom.png" : f == 5 ? u"top.png" : nullptr;
            if (texture) cubes->m_arrGeometry.GetItems()[f]->m_pGeometry.Assign(Square(texture).get());
        }
        cubes->Reset();
        // (16, 8) is the centre of cell 1. Its cube rolls down into the empty centre cell 4 and
        // shows face 1 there, which leaves cell 1 empty.
        cubes->OnMouseLBtnDown(16.0f, 8.0f, 0);
        ASSERT_EQ(cubes->m_arrBoard[4], 1);
        draws = Drawn(*cubes.Peek());
    }

    CGCountedRef<CGGameRollingCubesLevelObject> cubes;
    // Draws of the latest DrawCubes call; the next call overwrites them, so a test that compares
    // two runs must copy them first.
    std::vector<plat::gfx::cmd::Draw> draws;
};

TEST_F(CellGridsDrawTest, CubesAndBoxesDrawEachPieceOnce) {
    ASSERT_TRUE(Create());
    DrawCubes();
    EXPECT_EQ(draws.size(), 8u) << "eight cubes";

    Held<CGSokobanPuzzleLevelObject> boxes(new CGSokobanPuzzleLevelObject());
    boxes->m_rcGame = {0.0f, 0.0f, 24.0f, 24.0f, 0.0f};
    // Resize has to come before the cells are written, because the loop below indexes the array's
    // items directly.
    boxes->Resize(3, 3);
    const int32_t cells[9] = {2, 12, 2, 2, 2, 12, 18, 2, 1};
    for (int32_t i = 0; i < 9; ++i) boxes->m_arrCells.GetItems()[i] = cells[i];
    // Each of the 18 roles gets geometry, so none of the draw counts below is lowered by an empty
    // role.
    for (int32_t role = 0; role < 18; ++role) {
        boxes->AddNewArrayElement(u"m_arrGeometries");
        boxes->m_arrGeometries.GetItems()[role]->m_pGeometry.Assign(Square(u"top.png").get());
    }
    boxes->Reset();
    // Both boxes share a draw, so the number of draws cannot tell how many boxes there are; the
    // byte size of the vertices does.
    const auto boxDraws = Drawn(*boxes.get());
    ASSERT_EQ(boxDraws.size(), 1u) << "the boxes in one draw; the player is hidden";
    EXPECT_EQ(boxDraws[0].vertices.size(), 2u * 6u * sizeof(CVertexCT1)) << "two boxes of two triangles";
    boxes->m_blShowPlayer = true;
    EXPECT_EQ(Drawn(*boxes.get()).size(), 1u + 1u + 4u) << "the player and one arrow per side";
    // Role 0 accounts for one of the six draws before, so five remain.
    boxes->m_arrGeometries.GetItems()[0]->m_pGeometry.Release();
    EXPECT_EQ(Drawn(*boxes.get()).size(), 5u) << "a role without geometry draws nothing";

    Held<CGChainReactionPuzzleLevelObject> chain(new CGChainReactionPuzzleLevelObject());
    chain->m_pMarkerGeometry.Assign(Square(u"top.png").get());
    chain->AddNewArrayElement(u"m_arrPuzzle");
    chain->AddNewArrayElement(u"m_arrEnvGeometry");
    chain->m_arrEnvGeometry.GetItems()[0]->m_pGeometry.Assign(Square(u"bottom.png").get());
    // This second scenery entry keeps no geometry, and the count of two shows that it is passed
    // over.
    chain->AddNewArrayElement(u"m_arrEnvGeometry");
    EXPECT_EQ(Drawn(*chain.get()).size(), 2u) << "the marker on the current cell and one scenery piece";
    EXPECT_FALSE(chain->Render(nullptr));
}

TEST_F(CellGridsDrawTest, TheMarkerBoardDrawsBordersCornersOpenArrowsAndTheMarker) {
    ASSERT_TRUE(Create());
    Held<CGOrboxPuzzleLevelObject> board(new CGOrboxPuzzleLevelObject());
    board->m_rcGame = {0.0f, 0.0f, 24.0f, 24.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i) board->AddNewArrayElement(u"m_arrPuzzle");
    board->m_arrPuzzle.GetItems()[0]->m_blRight = true;
    board->SetColumns(2);
    board->SetRows(2);
    board->m_fSpeed = 10.0f;
    board->m_nEndPointID = 2;
    board->m_pGeomBar.Assign(Square(u"top.png").get());
    board->m_pGeomCorner.Assign(Square(u"top.png").get());
    board->m_pGeomArrow.Assign(Square(u"bottom.png").get());
    board->m_pGeomMarker.Assign(Square(u"bottom.png").get());
    board->Reset();
    // The right border of cell 0: its bar and the corner below it (none
    // above the first row); one open side (down); the marker.
    EXPECT_EQ(Drawn(*board.get()).size(), 4u);
    // The cells are 12 wide, so (6, 20) lies in column 0, row 1: cell 2, on the one open side of
    // the marker's cell.
    board->OnMouseMove(6.0f, 20.0f, 0);
    board->OnMouseLBtnDown(6.0f, 20.0f, 0);
    ASSERT_TRUE(board->m_blSliding);
    // No update runs between the click and this render, so the slide is still under way. The bar,
    // the corner and the marker remain of the four draws.
    EXPECT_EQ(Drawn(*board.get()).size(), 3u) << "no arrows while sliding";
    board->m_pGeomBar.Release();
    // The marker is the one draw left, although the corner geometry is still assigned.
    EXPECT_EQ(Drawn(*board.get()).size(), 1u) << "corners need the bar geometry too";
}

TEST_F(CellGridsDrawTest, TheInvertGridDrawsTilesTheHoveredCrossAndAnimationsOfAMove) {
    ASSERT_TRUE(Create());
    Held<CGXInvertPuzzleLevelObject> grid(new CGXInvertPuzzleLevelObject());
    grid->m_vPos = {16.0f, 16.0f, 0.0f};
    grid->m_rcGame = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    grid->Resize(2, 2);
    // Both tile states get geometry, plain and selected, so the counts do not depend on which
    // tiles start popped.
    grid->m_pGeomPopTile.Assign(Square(u"top.png").get());
    grid->m_pGeomNormTile.Assign(Square(u"bottom.png").get());
    grid->m_pGeomSelectedPopTile.Assign(Square(u"top.png").get());
    grid->m_pGeomSelectedNormTile.Assign(Square(u"bottom.png").get());
    EXPECT_EQ(Drawn(*grid.get()).size(), 4u) << "four tiles";
    // The rect covers 8 to 24 in cells of 8, so (10, 10) is the top left cell. Its cross is the
    // cell itself, the one to its right and the one below.
    ASSERT_TRUE(grid->OnMouseMove(10.0f, 10.0f, 0));
    EXPECT_EQ(Drawn(*grid.get()).size(), 4u + 3u) << "the cross of a corner cell over its tiles";
    // Animations without pictures: the cells of a running move draw nothing.
    Held<CGSpriteAnimation> norm = celltest::ShortAnimation();
    Held<CGSpriteAnimation> pop = celltest::ShortAnimation();
    grid->m_pAnimationNorm.Assign(norm.get());
    grid->m_pAnimationPop.Assign(pop.get());
    grid->m_blUseAnimations = true;
    ASSERT_TRUE(grid->OnMouseLBtnDown(10.0f, 10.0f, 0));
    EXPECT_EQ(Drawn(*grid.get()).size(), 1u) << "the one tile outside the move, no cross";
}

// The outline's alpha byte is the game's alpha clamped into 0..1 (an alpha
// from data may be anything).
TEST_F(CellGridsDrawTest, TheOutlineAlphaStaysInAByte) {
    ASSERT_TRUE(Create());
    Held<CGChainReactionPuzzleLevelObject> chain(new CGChainReactionPuzzleLevelObject());
    chain->m_blDrawRect = true;
    Held<CGGameNumberPipesLevelObject> pipes(new CGGameNumberPipesLevelObject());
    pipes->m_blDrawRect = true;
    Held<CGXInvertPuzzleLevelObject> invert(new CGXInvertPuzzleLevelObject());
    invert->m_blDrawRect = true;
    // The scaled alpha is cut, not rounded: 0.5 x 255 = 127.5 gives 0x7F. A NaN compares false
    // with everything, so it needs its own expectation, which is 0.
    const struct {
        float alpha;
        uint32_t byte;
    } cases[] = {{0.5f, 0x7F}, {2.0f, 0xFF}, {-1.0f, 0x00}, {std::numeric_limits<float>::infinity(), 0xFF},
                 {std::numeric_limits<float>::quiet_NaN(), 0x00}};
    // The casts give the braced list a single element type; pointers to three different classes
    // would not deduce one.
    for (CGLevelObject* game : {static_cast<CGLevelObject*>(chain.get()), static_cast<CGLevelObject*>(pipes.get()),
                                static_cast<CGLevelObject*>(invert.get())}) {
        for (const auto& c : cases) {
            game->m_fAlphaMul = c.alpha;
            const auto draws = Drawn(*game);
            ASSERT_FALSE(draws.empty());
            CVertexCT1 corner{};
            // The outline is looked for in the last draw. Its vertices are raw bytes, so the first
            // one is copied out instead of being read through a cast pointer.
            std::memcpy(&corner, draws.back().vertices.data(), sizeof corner);
            EXPECT_EQ(corner.color, (c.byte << 24) | 0xFF8040u) << game->GetClassID() << " at alpha " << c.alpha;
        }
    }
}

// Runs the same drawing on a real OpenGL device that also records, so that pixels and draw
// commands come from one render.
class CellGridsGlDrawTest : public CellGridsDrawTest {
protected:
    void SetUp() override {
        CellGridsDrawTest::SetUp();
        if (HasFatalFailure()) return;
        UseGlPixelWindow(kSize, kSize);
        // A skip raised inside a helper leaves just that helper, so SetUp has to stop here itself.
        if (IsSkipped()) return;
        plat::gfx::DriverOptions gl = options;
        gl.recording = true;
        Remake(gl);
        // Pixel uses kSize as the row length, so a target of another size would be read at the
        // wrong places.
        ASSERT_EQ(renderer->GetClientSize(), (CGERSize{kSize, kSize}));
    }

    // Rows are stored one after another: (16, 8) is element 8 x 32 + 16 = 272. The coordinates
    // must lie within 0..31, as nothing checks them here.
    static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kSize + x] & 0x00FFFFFFu;
    }
};

TEST_F(CellGridsGlDrawTest, CubesAreDrawnAboutTheRectCentreWithTheFaceTheyShow) {
    DrawCubes();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
    ASSERT_EQ(pixels.size(), size_t{kSize} * kSize);
    struct Probe {
        int x, y;
        uint32_t colour;
        const char* where;
    };
    // A square reaches 3 from its centre, so cube 0 covers 5 to 11 and the centre cube 13 to 19.
    // That puts x = 12 in the gap between them, and (2, 2) before the board's edge at 4.
    const Probe probes[] = {
        {8, 8, kRed, "cube 0"},          {6, 10, kRed, "cube 0"},        {16, 8, 0u, "the empty cell"},
        {16, 16, kBlue, "rolled cube"},  {24, 24, kRed, "cube 8"},       {24, 8, kRed, "cube 2"},
        {12, 16, 0u, "between cubes"},   {2, 2, 0u, "outside the board"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_TRUE(kv3test::NearColour(Pixel(pixels, p.x, p.y), p.colour, 2))
            << std::hex << Pixel(pixels, p.x, p.y) << " at " << std::dec << p.x << "," << p.y;
    }
    const std::vector<plat::gfx::cmd::Draw> onGl = draws;
    options.backend = plat::gfx::Backend::Null;
    Remake(options);
    DrawCubes();
    EXPECT_EQ(draws, onGl) << "null records the draws gl made";
}

}  // namespace
}  // namespace KV3
