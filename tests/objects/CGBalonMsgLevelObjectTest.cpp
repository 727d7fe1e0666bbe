// The speech balloon: layout around its icon, the tiles it draws, placing,
// the completion delay, the modal dialog's clicks and closing, records by
// version, saved state, copies, textures and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/CGActiveRectLevelObject.h"
#include "foundation/WaitBounds.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using texttest::IconObject;
using texttest::TextFrame;

using Balloon = CGBalonMsgLevelObject;

Held<Balloon> NewBalloon() { return Held<Balloon>(new Balloon()); }

// A balloon with every own field away from its default, with an active
// rect as icon.
Held<Balloon> FilledBalloon() {
    // The values differ from the defaults, for example a tile size of 16 against 32 and an
    // appendix position of 0.25 against 0.5, so a field lost in a record, state or copy shows up.
    // Numeric neighbours such as 3, 4, 5 and 6 differ as well, so that swapped fields are noticed.
    Held<Balloon> b = NewBalloon();
    texttest::FillTextBox(*b, {u"blmsg_door", {10.0f, 20.0f, 3.0f}, 0.5f, 1.5f, u"msg_locked", 150.0f,
                               0xFF010203u, 0x3u, 0x80FFFFFFu, 0xFF000000u, 6.0f, 4.0f, 8.0f});
    b->m_nTileSize = 16;
    b->m_nAppendixType = Balloon::kAppendixBottomLeft;
    b->m_fAppendixPos = 0.25f;
    b->m_strTexName.Assign(u"balloon_tiles.png");
    b->m_blEnableAddCorner = 1;
    b->m_nAddCornerDX = 3;
    b->m_nAddCornerDY = 4;
    b->m_blModalDialog = 1;
    b->m_strOnCloseVarName.Assign(u"var_closed");
    b->m_blGenerateVar = 1;
    b->m_blEnableTopCenter = 1;
    b->m_blEnableBtmCenter = 1;
    b->m_nCenterDX = 5;
    b->m_nCenterDY = 6;
    b->m_blModalDialogPosByTemplate = 1;
    // From here the icon holds the balloon and the balloon its icon, so whoever takes a filled
    // balloon must call CleanUp before letting go of it.
    texttest::AddRectIcon(*b, u"rc_icon");
    return b;
}

// Compares field by field and stops at the icon: both sides must have one, but they may be
// different objects with different names, as a duplicate's is. Tests that care about the icon's
// name check it themselves.
void BalonMsgExpectSameOwnFields(Balloon& a, Balloon& b) {
    texttest::ExpectSameTextBoxFields(a, b);
    EXPECT_EQ(a.m_nTileSize, b.m_nTileSize);
    EXPECT_EQ(a.m_nAppendixType, b.m_nAppendixType);
    EXPECT_EQ(a.m_fAppendixPos, b.m_fAppendixPos);
    EXPECT_EQ(Narrow(a.m_strTexName.GetText()), Narrow(b.m_strTexName.GetText()));
    EXPECT_EQ(a.m_blEnableAddCorner, b.m_blEnableAddCorner);
    EXPECT_EQ(a.m_nAddCornerDX, b.m_nAddCornerDX);
    EXPECT_EQ(a.m_nAddCornerDY, b.m_nAddCornerDY);
    EXPECT_EQ(a.m_blModalDialog, b.m_blModalDialog);
    EXPECT_EQ(Narrow(a.m_strOnCloseVarName.GetText()), Narrow(b.m_strOnCloseVarName.GetText()));
    EXPECT_EQ(a.m_blGenerateVar, b.m_blGenerateVar);
    EXPECT_EQ(a.m_blEnableTopCenter, b.m_blEnableTopCenter);
    EXPECT_EQ(a.m_blEnableBtmCenter, b.m_blEnableBtmCenter);
    EXPECT_EQ(a.m_nCenterDX, b.m_nCenterDX);
    EXPECT_EQ(a.m_nCenterDY, b.m_nCenterDY);
    EXPECT_EQ(a.m_blModalDialogPosByTemplate, b.m_blModalDialogPosByTemplate);
    EXPECT_NE(a.PeekIcon(), nullptr);
    EXPECT_NE(b.PeekIcon(), nullptr);
}

// A quad of the tiles as GUIRender_BuildRectQuad wrote it: its rect (the
// half-pixel shift undone) and its texture corners.
struct SQuad {
    float left, top, right, bottom;
    float uL, vT, uR, vB;
};

// Joins the quads of all draws into one list, so a quad's index counts from the first tile drawn
// even when the tiles are spread over several draws.
std::vector<SQuad> QuadsOf(const std::vector<plat::gfx::cmd::Draw>& draws) {
    std::vector<SQuad> quads;
    for (const auto& draw : draws) {
        const std::vector<CVertexCT1> v = texttest::VerticesOf(draw);
        // A quad takes six vertices, two triangles, and i / 3 is the number of its first triangle.
        // With a primitiveCount of 2, i = 0 passes and i = 6 gives 2 and stops, so vertices beyond
        // what the draw uses are not counted as tiles.
        for (size_t i = 0; i + 6 <= v.size() && i / 3 < draw.primitiveCount; i += 6) {
            // Of the six vertices the second is the top-left corner and the third the bottom-right
            // one. A left edge at -50 is stored as -50.5, hence the 0.5 added back.
            quads.push_back({v[i + 1].x + 0.5f, v[i + 1].y + 0.5f, v[i + 2].x + 0.5f, v[i + 2].y + 0.5f,
                             v[i + 1].u, v[i + 1].v, v[i + 2].u, v[i + 2].v});
        }
    }
    return quads;
}

TEST(CGBalonMsgLevelObjectTest, ANewBalloonIsAFullScreenClickableBoxNamedBlmsg) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_BalonTextMessage));
    auto* b = dynamic_cast<Balloon*>(made.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetClassID(), 0x453);
    EXPECT_EQ(Narrow(b->GetName()), "blmsg_");
    EXPECT_EQ(b->m_nFlags, 0x60000226u);
    // The available flags exceed the set ones by 0xC0, the completion bits that a balloon gains
    // only when its delay ends.
    EXPECT_EQ(b->m_nAvailableFlags, 0x600002E6u);
    EXPECT_EQ(b->m_vPos, (CGVector3{150.0f, 150.0f, 150.0f}));
    EXPECT_EQ(b->m_nTileSize, 32);
    EXPECT_EQ(b->m_fAppendixPos, 0.5f);
    EXPECT_EQ(b->m_blFullScreenRect, 1);
    EXPECT_TRUE(b->IsContainer());
    EXPECT_EQ(b->GetChildCount(), 0);
    EXPECT_EQ(b->OnDropObject(nullptr, 0.0f, 0.0f, 0), EGLevObjOnDropRet_FindClickPredicate);
    float z = 0.0f;
    EXPECT_TRUE(b->HitTest(-5000.0f, 9000.0f, &z)) << "full screen hits everywhere";
    // The depth reported by a hit is the fixed -10000 of a full-screen box and not the z of 150 in
    // its position.
    EXPECT_EQ(z, -10000.0f);
    EXPECT_EQ(b->GetZ(), -10000.0f);
}

class BalloonTest : public texttest::TextKindTest {
protected:
    // Margins of 10 on each side make the default body 100 + 20 = 120 wide. They are plain field
    // writes and do not lay the box out, so a test must trigger a layout before it reads a rect.
    // Each test ends with CleanUp on what it took from here.
    Held<Balloon> InFrame() {
        Held<Balloon> b = NewBalloon();
        b->SetFrame(frame.get());
        b->m_fBorderMarginH = 10.0f;
        b->m_fBorderMarginV = 10.0f;
        return b;
    }
    std::vector<SQuad> DrawnQuads(Balloon& b) {
        EXPECT_TRUE(renderer->BeginScene());
        // The record is cleared after BeginScene and read after EndScene, so it holds what was
        // drawn for this one balloon.
        Device().ClearRecord();
        EXPECT_TRUE(b.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
        draws = Draws();
        return QuadsOf(draws);
    }
    // The draws behind the latest DrawnQuads call, kept for tests that look at the draw calls
    // themselves; the next call replaces them.
    std::vector<plat::gfx::cmd::Draw> draws;
};

TEST_F(BalloonTest, TheBodyHoldsTheIconTheGapAndTheTextWithinTheMargins) {
    Held<Balloon> b = InFrame();
    b->m_fIconMargin = 8.0f;
    b->m_strFontName.Assign(u"Font_main");
    Held<IconObject> icon(new IconObject({-20.0f, -15.0f, 20.0f, 15.0f}));
    // Adding the icon lays the box out, which brings in the margins and the font set just before.
    ASSERT_TRUE(b->AddChild(icon.get()));
    EXPECT_EQ(b->GetBodyRect(), (CGRect{-84.0f, -25.0f, 84.0f, 25.0f, 0.0f})) << "100 + 20 + 8 + 40 wide";
    // The text starts after the margin of 10, the icon's 40 and the gap of 8.
    EXPECT_EQ(b->GetTextRect().left - b->GetBodyRect().left, 58.0f);
    EXPECT_EQ(b->GetTextRect(), (CGRect{-26.0f, -25.0f, 74.0f, 25.0f, 0.0f}));
    // The body begins at -84, so the icon's left edge belongs at -74. Its own rect starts 20 to
    // the left of its position, which gives -54.
    EXPECT_EQ(icon->m_vPos, (CGVector3{-54.0f, 0.0f, 0.0f})) << "left edge at the margin, centred vertically";
    EXPECT_EQ(icon->PeekAttached(), nullptr);
    // GetParent hands its caller a reference, so the result goes into a Held to be released.
    Held<IGLVCAPI> parent(icon->GetParent());
    EXPECT_EQ(parent.get(), static_cast<IGLVCAPI*>(b.get()));
    EXPECT_EQ(b->GetChildCount(), 1);
    EXPECT_EQ(b->IndexOfChild(icon.get()), 0);

    // The taller of icon and text sets the height.
    struct SCase {
        const char16_t* text;
        float halfHeight;
    };
    // With the short text the icon decides: 30 high plus margins of 20 makes 50, half of it 25.
    // The long text wraps to a height of 48, and 48 + 20 = 68 gives a half height of 34.
    const SCase cases[] = {{u"short", 25.0f}, {u"aaaa bbbb cccc dddd eeee", 34.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        b->SetText(c.text);
        EXPECT_EQ(b->GetBodyRect().bottom, c.halfHeight);
    }

    // The refusal is not free of effects: the icon held until now is dropped before the box turns
    // itself down, so the test has to add the icon again.
    EXPECT_FALSE(b->AddChild(b.get())) << "a box is not its own icon";
    EXPECT_EQ(b->GetChildCount(), 0) << "the old icon was let go";
    ASSERT_TRUE(b->AddChild(icon.get()));
    EXPECT_FALSE(b->RemoveChildAt(1));
    Held<IconObject> other(new IconObject({0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(b->RemoveChild(other.get()));
    EXPECT_EQ(b->IndexOfChild(other.get()), -1);
    ASSERT_TRUE(b->RemoveChild(icon.get()));
    EXPECT_EQ(b->GetChildCount(), 0);
    Held<IGLVCAPI> none(icon->GetParent());
    EXPECT_EQ(none.get(), nullptr) << "the icon lets go of the balloon";
    // Without the icon and its gap the width is back to 100 + 20, half of it 60.
    EXPECT_EQ(b->GetBodyRect().right, 60.0f) << "laid out again without the icon";
    b->CleanUp();
}

// The lower bound of 100 applies where the property is set, so the field itself reads 100
// afterwards. SetProperty also lays the box out, and the body becomes 100 + 2 * 10 wide without a
// RefreshText.
TEST_F(BalloonTest, ANarrowTextIsLaidOutAt100) {
    Held<Balloon> b = InFrame();
    CEditParamValue width;
    width.SetFloat(40.0f);
    ASSERT_TRUE(b->SetProperty(u"m_fTextWidth", width));
    EXPECT_EQ(b->m_fTextWidth, 100.0f);
    EXPECT_EQ(b->GetBodyRect().right - b->GetBodyRect().left, 120.0f);
    b->CleanUp();
}

TEST_F(BalloonTest, EdgesAreCoveredByWholeTilesAndTheLastOneSqueezed) {
    Held<Balloon> b = InFrame();
    b->m_fBorderMarginH = 0.0f;
    b->m_nTileSize = 64;
    b->m_nAppendixType = Balloon::kAppendixNone;
    // The fields above were written directly, so the layout has to be asked for.
    b->RefreshText();
    ASSERT_EQ(b->GetBodyRect(), (CGRect{-50.0f, -10.0f, 50.0f, 10.0f, 0.0f}));
    // A width of 100 takes one whole tile of 64 and a rest of 36, so two columns; a height of 20
    // takes one squeezed row. Pieces come in the order body, top, bottom, left, right, corners,
    // which puts the top edge at indexes 2 and 3.
    const std::vector<SQuad> quads = DrawnQuads(*b);
    // Body (2), top (2), bottom (2), left (1), right (1), four corners.
    ASSERT_EQ(quads.size(), 12u);
    const SQuad& top1 = quads[2];
    const SQuad& top2 = quads[3];
    EXPECT_EQ(top1.left, -50.0f);
    EXPECT_EQ(top1.right, 14.0f);
    EXPECT_EQ(top2.left, 14.0f);
    EXPECT_EQ(top2.right, 50.0f) << "64 + 36";
    // The edge lies outside the body, one tile of 64 above its top at -10.
    EXPECT_EQ(top1.top, -74.0f);
    EXPECT_EQ(top1.bottom, -10.0f);
    for (const SQuad* q : {&top1, &top2}) {
        EXPECT_EQ(q->uL, 64.0f) << "tile (1, 0) of a texture counted as 1 x 1";
        EXPECT_EQ(q->uR, 128.0f) << "the whole tile, squeezed";
        EXPECT_EQ(q->vT, 0.0f);
        EXPECT_EQ(q->vB, 64.0f);
    }
    EXPECT_EQ(quads[0].uL, 64.0f) << "the body is tile (1, 1)";
    EXPECT_EQ(quads[0].vT, 64.0f);
    b->CleanUp();
}

// The first half tests how the position is limited, the second where a position of 1 puts the
// appendix for each type and how its tile is mirrored.
TEST_F(BalloonTest, TheAppendixSitsAlongItsSideByItsClampedPositionWithItsFlips) {
    Held<Balloon> b = InFrame();
    b->m_fBorderMarginH = 0.0f;
    b->m_fBorderMarginV = 50.0f;
    b->m_nTileSize = 20;
    b->RefreshText();
    ASSERT_EQ(b->GetBodyRect(), (CGRect{-50.0f, -50.0f, 50.0f, 50.0f, 0.0f}));
    CEditParamValue pos;
    pos.SetFloat(1.5f);
    ASSERT_TRUE(b->SetProperty(u"m_fAppendixPos", pos));
    EXPECT_EQ(b->m_fAppendixPos, 1.0f);
    pos.SetFloat(-2.0f);
    ASSERT_TRUE(b->SetProperty(u"m_fAppendixPos", pos));
    EXPECT_EQ(b->m_fAppendixPos, 0.0f);
    // NaN compares false with everything, so a limit built from comparisons alone could let it
    // through; it has to end up as 0.
    pos.SetFloat(std::nanf(""));
    ASSERT_TRUE(b->SetProperty(u"m_fAppendixPos", pos));
    EXPECT_EQ(b->m_fAppendixPos, 0.0f);
    // The appendix can travel the side's 100 less its own 20. At position 1 it starts at -50 + 80
    // = 30 and ends at 50, the range that recurs in the expected rects.
    b->SetAppendixPos(1.0f);
    struct SCase {
        int32_t type;
        SQuad expected;
    };
    // Body 5 x 5 tiles, edges 5 each: the appendix is quad 45. Tile (3, 0)
    // spans u 60..80, v 0..20; tile (3, 1) v 20..40.
    const SCase cases[] = {
        {Balloon::kAppendixLeftTop, {-70.0f, 30.0f, -50.0f, 50.0f, 80.0f, 0.0f, 60.0f, 20.0f}},
        {Balloon::kAppendixLeftBottom, {-70.0f, 30.0f, -50.0f, 50.0f, 80.0f, 20.0f, 60.0f, 0.0f}},
        {Balloon::kAppendixRightTop, {50.0f, 30.0f, 70.0f, 50.0f, 60.0f, 0.0f, 80.0f, 20.0f}},
        {Balloon::kAppendixRightBottom, {50.0f, 30.0f, 70.0f, 50.0f, 60.0f, 20.0f, 80.0f, 0.0f}},
        {Balloon::kAppendixTopLeft, {30.0f, -70.0f, 50.0f, -50.0f, 60.0f, 40.0f, 80.0f, 20.0f}},
        {Balloon::kAppendixTopRight, {30.0f, -70.0f, 50.0f, -50.0f, 80.0f, 40.0f, 60.0f, 20.0f}},
        {Balloon::kAppendixBottomLeft, {30.0f, 50.0f, 50.0f, 70.0f, 60.0f, 20.0f, 80.0f, 40.0f}},
        {Balloon::kAppendixBottomRight, {30.0f, 50.0f, 50.0f, 70.0f, 80.0f, 20.0f, 60.0f, 40.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("appendix " + std::to_string(c.type));
        // The type is read while drawing, so changing it between renders needs no new layout.
        b->m_nAppendixType = c.type;
        const std::vector<SQuad> quads = DrawnQuads(*b);
        // The body's 5 x 5 tiles, four edges of 5, the appendix and four corners. The appendix is
        // drawn before the corners, so its index is 25 + 20 = 45.
        ASSERT_EQ(quads.size(), 25u + 20u + 1u + 4u);
        const SQuad& q = quads[45];
        EXPECT_EQ(q.left, c.expected.left);
        EXPECT_EQ(q.top, c.expected.top);
        EXPECT_EQ(q.right, c.expected.right);
        EXPECT_EQ(q.bottom, c.expected.bottom);
        EXPECT_EQ(q.uL, c.expected.uL);
        EXPECT_EQ(q.vT, c.expected.vT);
        EXPECT_EQ(q.uR, c.expected.uR);
        EXPECT_EQ(q.vB, c.expected.vB);
    }
    b->m_nAppendixType = 9;
    EXPECT_EQ(DrawnQuads(*b).size(), 49u) << "other types draw no appendix";
    b->CleanUp();
}

// The extra pieces move inwards, so the sign of each offset depends on the side: dx is subtracted
// on the right and dy at the bottom. The five body and edge pieces take 17 quads, the two centres
// are 17 and 18, and the corners start at 19.
TEST_F(BalloonTest, CentrePiecesAndExtraCornersJoinTheFrameInTheirPlaces) {
    Held<Balloon> b = InFrame();
    b->m_fBorderMarginH = 0.0f;
    b->m_nTileSize = 20;
    b->m_blEnableTopCenter = 1;
    b->m_blEnableBtmCenter = 1;
    b->m_nCenterDX = 2;
    b->m_nCenterDY = 3;
    b->m_blEnableAddCorner = 1;
    b->m_nAddCornerDX = 4;
    b->m_nAddCornerDY = 5;
    b->m_nAppendixType = Balloon::kAppendixNone;
    b->RefreshText();
    ASSERT_EQ(b->GetBodyRect(), (CGRect{-50.0f, -10.0f, 50.0f, 10.0f, 0.0f}));
    const std::vector<SQuad> quads = DrawnQuads(*b);
    // Body 5, top 5, bottom 5, left 1, right 1, two centres, eight corners.
    ASSERT_EQ(quads.size(), 27u);
    // A tile of 20 centred on the edge starts at -10, and adding 2 gives -8. Its top is the edge's
    // -30 plus 3, which is -27.
    EXPECT_EQ(quads[17].left, -8.0f) << "top centre moved by (2, 3)";
    EXPECT_EQ(quads[17].top, -27.0f);
    EXPECT_EQ(quads[18].top, 7.0f) << "bottom centre moved by (2, -3)";
    // Mirrored, the quad's top takes the lower border of the tile row that spans 40 to 60.
    EXPECT_EQ(quads[18].vT, 60.0f) << "flipped vertically";
    // The plain corner starts at (-70, -30); adding (4, 5) gives (-66, -25).
    EXPECT_EQ(quads[20].left, -66.0f) << "top-left extra moved inwards by (4, 5)";
    EXPECT_EQ(quads[20].top, -25.0f);
    EXPECT_EQ(quads[20].vT, 60.0f) << "tile (0, 3)";
    // The plain top-right corner starts at 50, less 4.
    EXPECT_EQ(quads[22].left, 46.0f) << "top-right extra moved by (-4, 5)";
    EXPECT_EQ(quads[26].top, 5.0f) << "bottom-left extra moved by (4, -5)";
    b->CleanUp();
}

// A width of 1584 gives 99 columns of 16 and a height of 160 gives 10 rows, more tiles than one
// buffer takes. The rest must follow in a second draw instead of being dropped.
TEST_F(BalloonTest, TilesStreamThroughTheBufferInChunksOfItsCapacity) {
    Held<Balloon> b = InFrame();
    b->m_fBorderMarginH = 0.0f;
    b->m_fBorderMarginV = 80.0f;
    b->m_fTextWidth = 1584.0f;
    b->m_nTileSize = 16;
    b->m_nAppendixType = Balloon::kAppendixNone;
    b->RefreshText();
    DrawnQuads(*b);
    // 99 x 10 body quads, 99 + 99 + 10 + 10 edge quads and 4 corners: 1212
    // quads, 908 to a buffer of 0x20000 bytes.
    ASSERT_EQ(draws.size(), 2u);
    // Each quad counts as two primitives, so the draws hold 1816 and 608.
    EXPECT_EQ(draws[0].primitiveCount, 908u * 2);
    EXPECT_EQ(draws[1].primitiveCount, (1212u - 908u) * 2);
    b->CleanUp();
}

TEST_F(BalloonTest, ATileSizeBelowOneOrAHugePieceDrawsNoTilesLoggedOnce) {
    struct SCase {
        int32_t tile;
        float width;
        size_t quads;
        const char* line;
    };
    // One unit tiles: only the side edges (20 each) and the corners fit.
    const SCase cases[] = {
        {0, 100.0f, 0, "tile size 0 draws no tiles"},
        {-16, 100.0f, 0, "tile size -16 draws no tiles"},
        {1, 1e5f, 44, "a piece needs more than 65536 tiles of 1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        Held<Balloon> b = InFrame();
        b->m_nTileSize = c.tile;
        b->m_fTextWidth = c.width;
        b->RefreshText();
        // Three renders in a row show that the message is not repeated with each one, though three
        // pieces are too large in the last case.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(DrawnQuads(*b).size(), c.quads);
        const std::string text = log.Text();
        const size_t first = text.find(c.line);
        ASSERT_NE(first, std::string::npos) << text;
        // The captured text may still hold lines of the earlier cases, which does no harm because
        // the three messages differ.
        EXPECT_EQ(text.find(c.line, first + 1), std::string::npos) << "logged once";
        b->CleanUp();
    }
}

// Checks first that PlaceAt leaves type and position alone while the balloon has no renderer, then
// places it in each quarter of the screen.
TEST_F(BalloonTest, PlaceAtChoosesTheAppendixByTheScreenQuarterAndOpensTowardsTheCentre) {
    Held<Balloon> b = InFrame();
    b->RefreshText();
    ASSERT_EQ(b->GetBodyRect(), (CGRect{-60.0f, -10.0f, 60.0f, 10.0f, 0.0f}));
    b->PlaceAt(1000.0f, 600.0f);
    EXPECT_EQ(b->m_nAppendixType, Balloon::kAppendixNone) << "nothing without a renderer";
    EXPECT_EQ(b->m_vPos, (CGVector3{150.0f, 150.0f, 150.0f}));
    b->SetResourceContext(renderer.get(), nullptr);
    struct SCase {
        float x, y;
        int32_t appendix;
        CGVector3 position;
    };
    // Design 1366 x 768: halves 683 and 384; hw 60 and hh 10 grow by 1.4.
    const SCase cases[] = {
        {100.0f, 100.0f, Balloon::kAppendixTopLeft, {184.0f, 146.0f, 0.0f}},
        {683.0f, 100.0f, Balloon::kAppendixTopRight, {599.0f, 146.0f, 0.0f}},
        {100.0f, 384.0f, Balloon::kAppendixBottomLeft, {184.0f, 338.0f, 0.0f}},
        {1000.0f, 600.0f, Balloon::kAppendixBottomRight, {916.0f, 554.0f, 0.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Position and type go back to neutral values, so a case cannot pass on what the one
        // before it left behind.
        b->m_vPos = {};
        b->m_nAppendixType = Balloon::kAppendixNone;
        b->PlaceAt(c.x, c.y);
        EXPECT_EQ(b->m_nAppendixType, c.appendix);
        // The factor 1.4 has no exact float value, hence a tolerance.
        EXPECT_NEAR(b->m_vPos.x, c.position.x, 1e-3f);
        EXPECT_NEAR(b->m_vPos.y, c.position.y, 1e-3f);
        EXPECT_EQ(b->m_vPos.z, 0.0f);
    }
    b->CleanUp();
}

// Shows the balloon anew: Visible cleared and set.
void Show(CGLevelObject& object) {
    // SetFlags takes the bits to set and then the bits to clear. Clearing first makes the next
    // call a real change from hidden to visible even for an object already visible, and that
    // change is what starts the delay.
    object.SetFlags(0, EGLevObjFlags_Visible);
    object.SetFlags(EGLevObjFlags_Visible, 0);
}

// A countdown of 0 means a delay that is due at the next update, -1 means none is running. Both
// balloons go through the countdown, but only the one that is not modal gets its completion bits.
TEST(CGBalonMsgLevelObjectTest, ADelayOfZeroCompletesAtTheNextUpdateUnlessModal) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        Held<Balloon> b = NewBalloon();
        if (modal) b->Activate();
        Show(*b);
        EXPECT_EQ(b->GetDelayCountdown(), 0.0f);
        EXPECT_EQ(b->m_nFlags & kLevObjCompletionFlags, 0u) << "not complete while the delay runs";
        EXPECT_TRUE(b->CapturesMouse()) << "clicks are swallowed";
        EXPECT_FALSE(b->Update(1, 0.1f));
        EXPECT_EQ(b->GetDelayCountdown(), -1.0f);
        // AutoLogic is not available to a balloon.
        EXPECT_EQ(b->m_nFlags & kLevObjCompletionFlags, modal ? 0u : 0xC0u);
        // The repeated frame id makes this call return true at once, so an object updated twice in
        // a frame does not advance twice.
        EXPECT_TRUE(b->Update(1, 0.1f)) << "once per frame id";
    }
}

TEST(CGBalonMsgLevelObjectTest, AModalBalloonSwallowsClicksDuringItsDelayClosesOnTheNextAndLivesUntilFaded) {
    Held<TextFrame> parent(new TextFrame(u"Root"));
    Held<TextFrame> frame(new TextFrame(u"Hall"));
    // The balloon lives in the child frame and the variable in its parent, so closing has to look
    // beyond the balloon's own frame to find it.
    frame->SetParent(parent.get());
    Held<CGLogicVariable> closed(new CGLogicVariable());
    closed->m_strName.Assign(u"var_closed");
    parent->AddVariable(closed.get());

    Held<Balloon> b = NewBalloon();
    b->SetFrame(frame.get());
    // Fading is not among a balloon's available flags by default. With it allowed, hiding starts a
    // fade-out, and hidden and no longer alive become two separate moments.
    b->m_nAvailableFlags |= CGLevelObject::kFadeFlags;
    b->m_strOnCloseVarName.Assign(u"var_closed");
    b->SetDelayComplete(1.0f);
    EXPECT_FALSE(b->Close()) << "not modal yet";
    EXPECT_FALSE(static_cast<IGBalloonClose*>(b.get())->CloseBalloon()) << "frames close balloons the same way";
    b->Activate();
    EXPECT_EQ(b->m_blModalDialog, 1);
    EXPECT_EQ(b->m_nFlags & 0x60000000u, 0x60000000u);
    Show(*b);
    b->Update(1, 1.0f);  // the fade-in ends
    // Restarted after the fade-in, so the steps below count from a full 1.0.
    b->SetDelayComplete(1.0f);

    EXPECT_TRUE(b->CapturesMouse());
    EXPECT_TRUE(b->OnMouseLBtnDown(0.0f, 0.0f, 0));
    EXPECT_NE(b->m_nFlags & EGLevObjFlags_Visible, 0u) << "a click during the delay is swallowed";
    // Leaves 1.0 - 0.6 = 0.4 of the delay; the next update of 0.6 runs past its end.
    b->Update(2, 0.6f);
    EXPECT_TRUE(b->CapturesMouse()) << "the delay still runs";
    b->Update(3, 0.6f);
    EXPECT_EQ(b->m_nFlags & kLevObjCompletionFlags, 0u) << "a modal balloon does not complete itself";
    // Asking is not neutral once the delay is over: the first call returns true and latches, and
    // later ones return false. An extra query here would use up the click.
    EXPECT_TRUE(b->CapturesMouse()) << "the first click after the delay is taken";
    EXPECT_FALSE(b->CapturesMouse()) << "latched";
    EXPECT_TRUE(b->OnMouseLBtnDown(0.0f, 0.0f, 0));
    EXPECT_EQ(b->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_TRUE(b->IsClosing());
    EXPECT_TRUE(closed->GetValue()) << "the parent frame's variable is set";
    EXPECT_TRUE(b->IsAlive()) << "still fading out";
    // Each step uses a new frame id because a repeated one is ignored. The bound of 16 steps, 3.2
    // in all, turns a fade that never ends into a failed check instead of a hang.
    for (int32_t id = 4; id < 20 && b->IsAlive(); ++id) b->Update(id, 0.2f);
    EXPECT_FALSE(b->IsAlive());
    EXPECT_FALSE(b->Close()) << "already hidden";
    float z = 0.0f;
    // Turned off so that a hit far outside can come only from the balloon being modal.
    b->m_blFullScreenRect = 0;
    EXPECT_TRUE(b->HitTest(1e6f, 1e6f, &z)) << "a modal dialog hits everywhere";
    EXPECT_EQ(z, -10000.0f);
    b->CleanUp();
    // Unlinks the child from its parent before either frame goes out of scope.
    frame->SetParent(nullptr);
    EXPECT_EQ(closed->GetRefCount(), 2) << "the test's and the frame's: closing keeps none";
}

TEST(CGBalonMsgLevelObjectTest, ANonModalBalloonHitsItsBodyOnly) {
    Held<Balloon> b = NewBalloon();
    b->m_blFullScreenRect = 0;
    b->m_vPos = {100.0f, 50.0f, 2.0f};
    // Nothing was laid out, so the body is a single point at the position and half a unit aside
    // already misses. The depth pointer may be null.
    EXPECT_TRUE(b->HitTest(100.0f, 50.0f, nullptr)) << "the empty body is the position";
    EXPECT_FALSE(b->HitTest(100.5f, 50.0f, nullptr));
    EXPECT_EQ(b->GetZ(), 2.0f);
    CEditParamValue modal;
    modal.SetBool(true);
    // Cleared first, because a new balloon already has this bit and the check below would
    // otherwise prove nothing.
    b->m_nFlags &= ~EGLevObjFlags_WantUI;
    ASSERT_TRUE(b->SetProperty(u"m_blModalDialog", modal));
    EXPECT_NE(b->m_nFlags & EGLevObjFlags_WantUI, 0u) << "a modal dialog wants the UI";
    EXPECT_EQ(b->GetZ(), -10000.0f);
}

// A record of the version, each field a value of its own.
std::vector<uint8_t> RecordOfVersion(int32_t version, float delay = 2.5f) {
    RecordBuilder b;
    b.Int(EGLevObjCLSID_BalonTextMessage);
    objtest::WriteCommonFields(b, 38);
    b.Int(version).Str(u"blmsg_hint").Vec({1.0f, 2.0f, 3.0f}).Float(0.75f).Str(u"Font_main").Str(u"msg_a");
    b.Float(120.0f).Int(1).Int(2).Int(3).Int(4).Float(5.0f).Float(6.0f).Float(7.0f).Byte(false);
    b.Int(0).Float(delay).Int(64).Int(Balloon::kAppendixTopRight).Float(0.75f).Str(u"tiles.png");
    // This switch takes a whole integer, while the switches added by later versions take one byte
    // each. Version 3 has no branch because it adds no field.
    if (version >= 2) b.Int(1).Int(8).Int(9);
    if (version >= 4) b.Byte(true);
    if (version >= 5) b.Str(u"var_done");
    if (version >= 6) b.Byte(true);
    // The two bytes differ, so reading them in the wrong order would show in m_blEnableTopCenter.
    if (version >= 7) b.Byte(true).Byte(false).Int(11).Int(12);
    if (version >= 8) b.Byte(true);
    return b.Bytes();
}

// Fields that a version does not have must come out as 0 or empty. Version 3 has the same bytes as
// version 2 apart from the number, yet it marks the change in drops: up to 2 the flag is added to
// both the set and the available flags, from 3 on to neither.
TEST(CGBalonMsgLevelObjectTest, RecordsOfEveryVersionReadTheirFieldsAndOldOnesWantDrops) {
    for (int32_t version = 1; version <= 8; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        Held<CGLevelObject> read(objtest::ObjectFromBytes(RecordOfVersion(version)));
        auto* b = dynamic_cast<Balloon*>(read.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Narrow(b->GetName()), "blmsg_hint");
        EXPECT_EQ(b->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(b->m_fTextWidth, 120.0f);
        EXPECT_EQ(b->m_dwBorderColor, 4u);
        EXPECT_EQ(b->m_fIconMargin, 7.0f);
        EXPECT_EQ(b->m_blFullScreenRect, 0);
        EXPECT_EQ(b->m_fDelayComplete, 2.5f);
        EXPECT_EQ(b->GetDelayCountdown(), -1.0f) << "reading does not start the delay";
        EXPECT_EQ(b->m_nTileSize, 64);
        EXPECT_EQ(b->m_nAppendixType, Balloon::kAppendixTopRight);
        EXPECT_EQ(Narrow(b->m_strTexName.GetText()), "tiles.png");
        EXPECT_EQ(b->m_blEnableAddCorner, version >= 2 ? 1 : 0);
        EXPECT_EQ(b->m_nAddCornerDY, version >= 2 ? 9 : 0);
        EXPECT_EQ(b->m_blModalDialog, version >= 4 ? 1 : 0);
        EXPECT_EQ(Narrow(b->m_strOnCloseVarName.GetText()), version >= 5 ? "var_done" : "");
        EXPECT_EQ(b->m_blGenerateVar, version >= 6 ? 1 : 0);
        EXPECT_EQ(b->m_blEnableTopCenter, version >= 7 ? 1 : 0);
        EXPECT_EQ(b->m_nCenterDY, version >= 7 ? 12 : 0);
        EXPECT_EQ(b->m_blModalDialogPosByTemplate, version >= 8 ? 1 : 0);
        const bool wantsDrops = (b->m_nFlags & EGLevObjFlags_WantDropObjects) != 0;
        EXPECT_EQ(wantsDrops, version <= 2);
        EXPECT_EQ((b->m_nAvailableFlags & EGLevObjFlags_WantDropObjects) != 0, version <= 2);
    }
}

// A modal balloon whose record asks for a delay that would never end, or
// for one below 0, swallows clicks no longer than the longest delay and
// then closes on the next click, setting its close variable.
TEST(CGBalonMsgLevelObjectTest, AModalBalloonOfAnEndlessDelayStillClosesOnAClick) {
    struct SCase {
        float delay;
        float swallowsFor;
    };
    // The delay of 3e38 is cut to the longest allowed and -1 is raised to 0, while 2.5 lies within
    // the range and stays.
    const SCase cases[] = {{3e38f, kWaitLongestDelay}, {-1.0f, 0.0f}, {2.5f, 2.5f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.delay);
        Held<TextFrame> frame(new TextFrame(u"Hall"));
        Held<CGLogicVariable> closed(new CGLogicVariable());
        closed->m_strName.Assign(u"var_done");
        frame->AddVariable(closed.get());
        Held<CGLevelObject> read(objtest::ObjectFromBytes(RecordOfVersion(8, c.delay)));
        auto* b = dynamic_cast<Balloon*>(read.get());
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->m_blModalDialog, 1);
        b->SetFrame(frame.get());
        b->Activate();
        Show(*b);
        int32_t id = 0;
        // A delay limited to 0 has no span in which a click could be swallowed, so that case goes
        // straight to the closing click.
        if (c.swallowsFor > 0.0f) {
            // Stops half a second before the end. For 2.5 the steps are 2.0, 0.5 and 0.5, so the
            // last one ends half a second past the delay.
            b->Update(++id, c.swallowsFor - 0.5f);
            EXPECT_TRUE(b->CapturesMouse());
            b->OnMouseLBtnDown(0.0f, 0.0f, 0);
            EXPECT_NE(b->m_nFlags & EGLevObjFlags_Visible, 0u) << "still swallowed";
        }
        b->Update(++id, 0.5f);
        b->Update(++id, 0.5f);
        EXPECT_TRUE(b->CapturesMouse()) << "the click after the delay is taken";
        b->OnMouseLBtnDown(0.0f, 0.0f, 0);
        EXPECT_EQ(b->m_nFlags & EGLevObjFlags_Visible, 0u) << "closed";
        EXPECT_TRUE(closed->GetValue());
        b->CleanUp();
    }
}

TEST(CGBalonMsgLevelObjectTest, RecordWithItsIconRoundTripsAndEveryCutFails) {
    Held<Balloon> b = FilledBalloon();
    ExpectRecordRoundTrip([&](CGFile& f) { return b->Save(&f); },
                          [](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              const bool saved = o && o->Save(&out);
                              // The icon that was read holds its balloon, so the object must be
                              // cleaned up before the Held releases it, whether or not the save
                              // worked.
                              if (o) o->CleanUp();
                              return saved;
                          });
    Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*b)));
    auto* back = dynamic_cast<Balloon*>(read.get());
    ASSERT_NE(back, nullptr);
    BalonMsgExpectSameOwnFields(*back, *b);
    EXPECT_EQ(Narrow(back->PeekIcon()->GetName()), "rc_icon");
    Held<IGLVCAPI> parent(back->PeekIcon()->GetParent());
    // Reading has to link the icon to the new balloon, and not just store it.
    EXPECT_EQ(parent.get(), static_cast<IGLVCAPI*>(back));
    back->CleanUp();
    ExpectEveryTruncationFails(objtest::SaveBytes(*b), [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });
    b->CleanUp();
}

// Only the outer balloon is cleaned up by the test. The inner one must be reached through it, or
// the inner balloon and its rect would go on holding each other.
TEST(CGBalonMsgLevelObjectTest, CleanUpCleansNestedIconsThatHoldTheirBoxes) {
    // Balloon, balloon as its icon, active rect as that one's icon: each
    // icon holds its box until the box cleans it up (the leak checker tells).
    Held<Balloon> outer = NewBalloon();
    Held<Balloon> inner = NewBalloon();
    Held<CGActiveRectLevelObject> rect(new CGActiveRectLevelObject());
    inner->AddChild(rect.get());
    outer->AddChild(inner.get());
    outer->CleanUp();
    EXPECT_EQ(outer->GetChildCount(), 0);
    EXPECT_EQ(inner->GetChildCount(), 0) << "the nested icon let go of its own";
    Held<IGLVCAPI> parent(rect->GetParent());
    EXPECT_EQ(parent.get(), nullptr);
}

TEST(CGBalonMsgLevelObjectTest, StateHoldsEveryFieldThenTheIconsWholeState) {
    Held<Balloon> b = FilledBalloon();
    // A value set on the icon alone, which must come back with the state; checking only the name
    // would not show that the icon's flags are kept.
    b->PeekIcon()->m_nFlags = 0x2;
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(b->SaveState(&state, &second));
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<Balloon*>(read.get());
    ASSERT_NE(back, nullptr);
    BalonMsgExpectSameOwnFields(*back, *b);
    EXPECT_EQ(back->PeekIcon()->m_nFlags, 0x2u);
    EXPECT_EQ(Narrow(back->PeekIcon()->GetName()), "rc_icon");
    // Both files must be read to their last byte, so the balloon and its icon take exactly what
    // they wrote.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
    back->CleanUp();

    // State can also be saved and loaded with no second file. The cuts are then made in the first
    // one alone.
    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return b->SaveState(&f, nullptr); });
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
               nullptr;
    });
    b->CleanUp();
}

TEST(CGBalonMsgLevelObjectTest, ADuplicateCopiesTheTemplateWithItsOwnIconAndAFreshDelay) {
    Held<Balloon> b = FilledBalloon();
    // The template has a delay set before it is copied, so the -1 checked below shows that the
    // copy starts with none running.
    b->SetDelayComplete(3.0f);
    Held<CGLevelObject> made(b->Duplicate());
    auto* copy = dynamic_cast<Balloon*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "blmsg_door_clone");
    // Takes the suffix off again, so that it cannot upset the field comparison that follows.
    copy->SetName(b->GetName());
    BalonMsgExpectSameOwnFields(*copy, *b);
    EXPECT_NE(copy->PeekIcon(), b->PeekIcon()) << "the icon is duplicated";
    EXPECT_EQ(Narrow(copy->PeekIcon()->GetName()), "rc_icon_clone");
    EXPECT_EQ(copy->GetDelayCountdown(), -1.0f);
    EXPECT_FALSE(copy->IsClosing());
    copy->CleanUp();
    b->CleanUp();
}

class BalloonTextureTest : public texttest::TextKindTest {};

// Follows the texture through its life: refused without a renderer, loaded, freed and made again,
// refused by name, and loaded along with a record.
TEST_F(BalloonTextureTest, TheTilesTextureLoadsThroughTheRendererAndConfinedNamesAreRefused) {
    folder.WriteBytes("tiles.png", kv3test::PngBytes(64, 32, kv3test::Pattern));
    Held<Balloon> b = NewBalloon();
    b->m_strTexName.Assign(u"tiles.png");
    EXPECT_FALSE(b->LoadTileTexture()) << "no renderer yet";
    b->SetResourceContext(renderer.get(), nullptr);
    ASSERT_TRUE(b->LoadTileTexture());
    ASSERT_NE(b->PeekTileTexture(), nullptr);
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(b->Render(renderer.get()));
    ASSERT_TRUE(renderer->EndScene());
    const std::vector<SQuad> quads = QuadsOf(Draws());
    ASSERT_FALSE(quads.empty());
    // Without a layout only the corners have a size; the first is tile (0, 0).
    EXPECT_EQ(quads[0].uR, 0.5f) << "a tile of 32 in a texture 64 wide";
    EXPECT_EQ(quads[0].vB, 1.0f) << "and 32 high";
    b->OnFreeResources(renderer.get(), Balloon::kManagedResources);
    EXPECT_EQ(b->PeekTileTexture(), nullptr);
    // The texture is found again from m_strTexName, so the name must outlast the freeing.
    b->OnRecreateResources(renderer.get(), Balloon::kManagedResources);
    EXPECT_NE(b->PeekTileTexture(), nullptr);
    // A path leading upwards, an absolute path and a file that does not exist. A failed load must
    // also let go of the texture held before, or the balloon would go on showing tiles that no
    // longer match its name.
    for (const char16_t* name : {u"..\\tiles.png", u"/tmp/tiles.png", u"missing.png"}) {
        SCOPED_TRACE(Narrow(name));
        b->m_strTexName.Assign(name);
        EXPECT_FALSE(b->LoadTileTexture());
        EXPECT_EQ(b->PeekTileTexture(), nullptr);
    }

    // A record read with resources loads its texture; without a texture the
    // tiles are drawn untextured.
    b->m_strTexName.Assign(u"tiles.png");
    CGMemFile file(256, eventtest::kReadWrite);
    ASSERT_TRUE(b->Save(&file));
    file.Seek(0, FILE_BEGIN);
    // Here the read gets a renderer and true as its last argument, unlike the other reads in these
    // tests, and so the texture is loaded with the record.
    Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, true));
    auto* loaded = dynamic_cast<Balloon*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->PeekTileTexture(), nullptr);
    b->m_strTexName.Assign(u"missing.png");
    // The result is not checked, since this name was refused above; the call serves to drop the
    // texture before drawing.
    b->LoadTileTexture();
    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(b->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_FALSE(Draws().empty()) << "untextured tiles are still drawn";
    loaded->CleanUp();
    b->CleanUp();
}

// Goes through the steps from template to closed dialog in order: duplicate, name, text, place,
// activate, show, close. The duplicate gets no frame or renderer from the test itself.
TEST_F(BalloonTest, TheMachinesDialogFlowShowsATranslatedTextWithTheTemplatesFont) {
    frame->m_Strings[u"dlg_locked"] = u"It is locked";
    Held<Balloon> templ = InFrame();
    templ->SetName(u"blmsg_default");
    templ->m_strFontName.Assign(u"Font_main");
    templ->m_fTextWidth = 200.0f;
    templ->SetResourceContext(renderer.get(), nullptr);
    templ->RefreshText();
    Held<CGLevelObject> made(templ->Duplicate());
    auto* dialog = dynamic_cast<Balloon*>(made.get());
    ASSERT_NE(dialog, nullptr);
    dialog->SetName(u"BalonToolTip");
    dialog->SetText(u"It is locked");
    dialog->RebuildText(u"It is locked");
    EXPECT_EQ(Narrow(dialog->GetTextBlock().GetLine(0)), "It is locked") << "laid out with the shared font";
    // PlaceAt does nothing without a renderer, so the appendix type found below also proves that
    // the duplicate took over the template's. The point has x under 683 and y over 384, which
    // makes it bottom-left.
    dialog->PlaceAt(200.0f, 600.0f);
    dialog->Activate();
    Show(*dialog);
    EXPECT_EQ(Narrow(dialog->GetName()), "BalonToolTip");
    EXPECT_EQ(dialog->m_nAppendixType, Balloon::kAppendixBottomLeft);
    EXPECT_TRUE(dialog->IsAlive());
    // Closing succeeds because Activate made the dialog modal and Show made it visible; without
    // either it would return false.
    EXPECT_TRUE(static_cast<IGBalloonClose*>(dialog)->CloseBalloon()) << "an open dialog closes";
    EXPECT_TRUE(dialog->IsClosing());
    dialog->CleanUp();
    templ->CleanUp();
}

TEST(CGBalonMsgLevelObjectTest, PropertiesFollowTheTextBoxRowsWithTheTilesAndDialogRows) {
    Held<Balloon> b = FilledBalloon();
    // The text box's 42 rows come first and the balloon's 31 follow, opened by a group row at 42
    // and closed by one at 42 + 30 = 72. Rows are found by position, so a new one shifts these
    // numbers.
    ASSERT_EQ(b->GetPropertyCount(), 42 + 31);
    EXPECT_EQ(Narrow(b->GetPropertyName(42)), "TxtMsg Level Object");
    EXPECT_EQ(Narrow(b->GetPropertyName(42 + 15)), "m_strTexName");
    EXPECT_EQ(Narrow(b->GetPropertyName(42 + 29)), "m_blModalDialogPosByTemplate");
    EXPECT_EQ(Narrow(b->GetPropertyName(42 + 30)), "__TxtMsg Level Object");
    EXPECT_EQ(Narrow(b->GetPropertyCaption(u"m_fBorderMarginV")), "Verical margin");
    EXPECT_EQ(b->GetPropertyType(u"m_nTileSize"), nEPT_Enum);
    ASSERT_EQ(b->GetEnumCount(u"m_nTileSize"), 4);
    EXPECT_EQ(b->GetEnumValues(u"m_nTileSize")[3], 128);
    // No appendix plus the eight placements, with Bottom-Right last at index 8.
    ASSERT_EQ(b->GetEnumCount(u"m_nAppendixType"), 9);
    EXPECT_EQ(Narrow(b->GetEnumNames(u"m_nAppendixType")[8]), "Bottom-Right");
    EXPECT_EQ(b->GetEnumCount(u"m_nViewMode"), 3) << "other names reach the base";
    EXPECT_EQ(b->GetFlagCount(u"m_dwFontTextParams"), 14);

    CEditParamValue value;
    ASSERT_TRUE(b->GetProperty(u"m_strTexName", value));
    EXPECT_EQ(value.m_nType, nEPT_FileName);
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "balloon_tiles.png");
    // The length is in 16-bit characters; doubling it gives the size in bytes, so the filter has
    // 78 characters.
    EXPECT_EQ(value.m_strFilter.GetLength() * 2, 156) << "the image filter list";
    value.SetString(u"other.png");
    EXPECT_TRUE(b->SetProperty(u"m_strTexName", value)) << "a plain string is taken too";
    EXPECT_EQ(Narrow(b->m_strTexName.GetText()), "other.png");
    value.SetFloat(2.0f);
    ASSERT_TRUE(b->SetProperty(u"m_fDelayComplete", value));
    EXPECT_EQ(b->GetDelayCountdown(), 2.0f) << "a running delay restarts";
    ASSERT_TRUE(b->GetProperty(u"m_fDelayComplete", value));
    EXPECT_EQ(value.m_fValue, 2.0f);
    value.SetInt(3);
    // A float property refuses a value that holds an integer.
    EXPECT_FALSE(b->SetProperty(u"m_fAlpha", value));
    EXPECT_TRUE(b->IsControllableParam(u"m_fAlpha"));
    EXPECT_FALSE(b->IsControllableParam(u"m_fTextWidth"));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*b, options);
    b->CleanUp();
}

}  // namespace
}  // namespace KV3
