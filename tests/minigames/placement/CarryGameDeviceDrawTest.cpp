// The carry-and-drop puzzles drawn on the null backend, counted by draws:
// the painting's cursor picture (names that leave the data folder load
// nothing), the construct's slot hint withheld in advanced mode, and the
// edge-matching board's tiles, outline and scenery.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "render/CGERTexture.h"
#include "render/CGExpMaterial.h"
#include "scene/CGLogicVM.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3 {
namespace {

using placetest::Held;

// A frame whose logic machine the test holds.
class LogicFrame : public objtest::FakeFrame {
public:
    LogicFrame() : FakeFrame(u"zoom") {}
    CGLogicVM* GetLogicVMRef() override {
        // The caller gets a reference of its own on top of the one the Held member keeps, so
        // either can let go without destroying the machine for the other.
        machine->AddRef();
        return machine.get();
    }
    Held<CGLogicVM> machine{new CGLogicVM()};
};

class CarryGameDeviceDrawTest : public kv3test::MaterialTest {
protected:
    // A textured square of half size `half` about its origin, placed at (x, y).
    Held<CGExpSimpleGeometryR> Square(float x, float y, float half = 10.0f) {
        Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
        material->m_pTexDiffuse.Assign(u"diffuse.png");
        Held<TVFG> mesh(new TVFG());
        // The corners are given about the origin and the translation below places them: Square(40,
        // 200) spans 30 to 50 across and 190 to 210 down.
        kv3test::AppendQuad(*mesh, -half, -half, half, half, 0xFFFFFFFFu);
        mesh->SetMaterial(material.get());
        Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
        Held<CGExpSimpleGeometryR> square(
            CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
        square->m_mtrxWorld.SetTranslation(x, y, 0.0f);
        return square;
    }

    // The draws of one render of the game.
    size_t Drawn(CGLevelObject& game) {
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        // Cleared after the scene has begun, so neither the back buffer's clear nor the begin can
        // add to the count; what Render does is left.
        Device().ClearRecord();
        EXPECT_TRUE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        return Draws().size();
    }
};

TEST_F(CarryGameDeviceDrawTest, ThePaintCursorIsTheNamedPictureDrawnWhileTheMouseIsInside) {
    Held<CGGamePaintingLevelObject> game(new CGGamePaintingLevelObject());
    game->SetResourceContext(renderer.get(), nullptr);
    game->AddNewArrayElement(u"m_arrPaints");
    CGPaintData& paint = *game->m_arrPaints.GetItems()[0];
    paint.m_pPaintNormalGeometry.Assign(Square(20.0f, 20.0f).get());
    paint.m_strCursorFilename.Assign(u"bottom.png");
    // The file name is only text until this call, which turns it into the texture and the cursor's
    // rectangle.
    game->OnPropertiesChanged();
    ASSERT_TRUE(paint.m_pCursorTexture);
    // The rectangle is centred on its point: a left of -8 and a bottom of 4 come from a picture 16
    // wide and 8 high.
    EXPECT_EQ(paint.m_rcCursor.left, -8.0f) << "half the picture's width";
    EXPECT_EQ(paint.m_rcCursor.bottom, 4.0f) << "half its height";
    game->Reset();
    EXPECT_EQ(Drawn(*game.get()), 1u) << "the swatch only";
    game->OnMouseMove(100.0f, 100.0f, 0);
    EXPECT_EQ(Drawn(*game.get()), 2u) << "and the cursor";
    game->OnMouseLeave(0.0f, 0.0f, 0);
    EXPECT_EQ(Drawn(*game.get()), 1u);
    // The second name enters a folder and then climbs two levels, so it ends above its start
    // although it begins like an ordinary path. A texture is still loaded when the loop begins, so
    // the first name also shows that a refused one clears it.
    for (const char16_t* name : {u"../bottom.png", u"loc/../../bottom.png", u"missing.png"}) {
        SCOPED_TRACE(eventtest::Narrow(name));
        paint.m_strCursorFilename.Assign(name);
        game->OnPropertiesChanged();
        EXPECT_FALSE(paint.m_pCursorTexture);
    }
    game->CleanUp();
}

TEST_F(CarryGameDeviceDrawTest, TheSlotHintIsDrawnOverlappingUnlessShowSlotIsOffOrTheModeIsAdvanced) {
    Held<CGGameConstructLevelObject> game(new CGGameConstructLevelObject());
    game->m_rcGame = {0.0f, 0.0f, 300.0f, 300.0f, 0.0f};
    game->AddNewArrayElement(u"m_arrPuzzle");
    auto* part = game->m_arrPuzzle.GetItems()[0];
    using Part = CGGameConstructLevelObject::CGConstructElement;
    part->m_arrPictures[Part::kSource].Assign(Square(40.0f, 200.0f).get());
    part->m_arrPictures[Part::kCollision].Assign(Square(40.0f, 200.0f).get());
    part->m_arrPictures[Part::kSlot].Assign(Square(40.0f, 50.0f).get());
    part->m_arrPictures[Part::kDest].Assign(Square(40.0f, 50.0f).get());
    Held<LogicFrame> frame(new LogicFrame());
    game->SetFrame(frame.get());
    game->Reset();
    EXPECT_EQ(Drawn(*game.get()), 1u) << "the source";
    game->OnMouseLBtnDown(40.0f, 200.0f, 0);
    // The part was pressed at its centre, so it follows to y 60 and covers 50 to 70. The slot
    // covers 40 to 60: they overlap by 10 without lining up, which is the state the hint needs.
    game->OnMouseMove(40.0f, 60.0f, 0);
    ASSERT_NE(part->m_nFlags & Part::kOverlaps, 0);
    EXPECT_EQ(Drawn(*game.get()), 1u) << "the carried picture; Show Slot is off";
    game->m_blShowSlot = true;
    EXPECT_EQ(Drawn(*game.get()), 2u) << "and the slot";
    // The frame hands out this same machine, so the change reaches the game without another
    // SetFrame or Reset.
    frame->machine->SetAdvancedMode(true);
    EXPECT_EQ(Drawn(*game.get()), 1u) << "no hint in advanced mode";
    // The frame's holder was declared after the game's and is destroyed before it, so the game is
    // detached first.
    game->SetFrame(nullptr);
    game->CleanUp();
}

TEST_F(CarryGameDeviceDrawTest, TheBoardDrawsItsTilesOutlineAndSceneryOnlyWithATileGeometry) {
    Held<CGFourNumbersPuzzleLevelObject> game(new CGFourNumbersPuzzleLevelObject());
    game->m_rcCellMatrix = {0.0f, 0.0f, 60.0f, 40.0f, 0.0f};
    game->SetGridSize(3, 2, true);
    // Seven tiles for six cells: one becomes the fixed tile and six stay in the tray. They are 20
    // high but start 10 apart, so each overlaps its neighbour and needs a draw of its own.
    for (int32_t i = 0; i < 7; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        game->m_arrPuzzle.GetItems()[i]->m_vDefaultPos = {100.0f, 10.0f * static_cast<float>(i), 0.0f};
    }
    // The second piece gets no geometry and adds nothing to the count.
    for (int32_t i = 0; i < 2; ++i) game->AddNewArrayElement(u"m_arrEnvGeometry");
    game->m_arrEnvGeometry.GetItems()[0]->m_pGeometry.Assign(Square(5.0f, 5.0f).get());
    game->m_chStartSymbol = u'1';
    game->m_chEndSymbol = u'4';
    game->Reset();
    EXPECT_EQ(Drawn(*game.get()), 0u) << "nothing without the tile geometry";
    game->m_pTileGeometry.Assign(Square(0.0f, 0.0f).get());
    EXPECT_EQ(Drawn(*game.get()), 6u + 1u)
        << "six tray tiles over one another in a level each, the fixed tile apart sharing the first, one scenery piece";
    game->m_blDrawRect = true;
    EXPECT_GT(Drawn(*game.get()), 7u) << "and the outline";
    game->CleanUp();
}

// The outline's alpha byte is the game's alpha x 255 truncated, its low
// eight bits kept; a largest alpha far beyond 1 (the object record takes
// any finite one and starts the game at it) saturates instead of leaving
// the int range.
TEST_F(CarryGameDeviceDrawTest, TheBoardOutlineTakesTheGamesAlphaAsAByte) {
    Held<CGFourNumbersPuzzleLevelObject> game(new CGFourNumbersPuzzleLevelObject());
    game->m_rcCellMatrix = {0.0f, 0.0f, 60.0f, 40.0f, 0.0f};
    game->SetGridSize(3, 2, true);
    // The board draws nothing without a tile geometry, so one is set although no tile is added.
    game->m_pTileGeometry.Assign(Square(0.0f, 0.0f).get());
    game->m_blDrawRect = true;
    struct Case {
        float alpha;
        uint32_t colour;
    };
    // 0.5 x 255 is 127.5, cut to 127 or 0x7F. 1e7 x 255 is 2.55e9, above the largest int
    // 2147483647, whose low eight bits are 0xFF; 1e30 ends there too. The lower 24 bits stay
    // FF8040 throughout.
    const Case cases[] = {{1.0f, 0xFFFF8040u}, {0.5f, 0x7FFF8040u}, {1e7f, 0xFFFF8040u}, {1e30f, 0xFFFF8040u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        game->m_fMaxAlphaValue = c.alpha;
        game->m_fCurAlpha = c.alpha;
        Drawn(*game.get());
        // The whole list is compared, so a second colour, or no outline, fails as well.
        EXPECT_EQ(LineListColours(), std::vector<uint32_t>{c.colour});
    }
    game->CleanUp();
}

}  // namespace
}  // namespace KV3
