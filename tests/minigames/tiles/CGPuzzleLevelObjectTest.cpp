// The jigsaw: scattering, dragging within the play area, snapping, turns,
// editing mode, depths, skip, records and the two streams of its state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particles/CParticleSystem.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3::tilestest {
namespace {

using Piece = CGPuzzleLevelObject::CGPuzzleElement;

// The renderer of the running test: geometries are built for one.
CGERenderer* s_renderer = nullptr;

// Each test runs with a renderer of its own. It is published in s_renderer because Square and
// Template are free functions and cannot reach the fixture.
class CGPuzzleLevelObjectTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        s_renderer = Create();
        // A fatal failure in SetUp makes gtest skip the test body, so no helper builds a geometry
        // for a null renderer.
        ASSERT_NE(s_renderer, nullptr);
    }
    void TearDown() override {
        // Cleared before the base tears down, so that the shared pointer does not outlive the
        // renderer of the test.
        s_renderer = nullptr;
        RendererTest::TearDown();
    }
};

// A square piece 2 x half wide around its home (x, y) at depth z.
Held<CGExpSimpleGeometryR> Square(float half, float x, float y, float z) {
    Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
    Held<TVFG> mesh(new TVFG());
    // The quad is centred on its own origin. The home comes from the world translation set below,
    // so the same shape serves for every place.
    kv3test::AppendQuad(*mesh, -half, -half, half, half, 0xFFFFFFFFu);
    mesh->SetMaterial(material.get());
    Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    Held<CGExpSimpleGeometryR> geometry(CGExpSimpleGeometryR::CreateFromGeometry(record.get(), s_renderer, false));
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and this
    // function has to return one. Hence the separate null test on the next line.
    EXPECT_NE(geometry, nullptr);
    if (geometry) geometry->m_mtrxWorld.SetTranslation(x, y, z);
    return geometry;
}

// The reference is to the element itself and not to its slot, so it stays good when a press or a
// snap reorders the array. A piece added after a Reset needs another Reset before its depth and
// the open count take it into account.
Piece& AddPiece(CGPuzzleLevelObject& game, float x, float y, float z, float half = 5.0f) {
    const int32_t index = game.AddNewArrayElement(u"m_arrPuzzle");
    Piece* piece = game.m_arrPuzzle.GetItems()[index];
    // The Held from Square ends with this statement, so the piece has to keep a reference of its
    // own.
    piece->m_pGeometry.Assign(Square(half, x, y, z).get());
    return *piece;
}

// A 200 x 100 play area at the origin with one piece at home (50, 50),
// started at its stored offset.
Held<CGPuzzleLevelObject> OnePiece(const CGVector3& start, int32_t turns = 0) {
    Held<CGPuzzleLevelObject> game(new CGPuzzleLevelObject());
    game->m_vPos = {};
    game->m_rcGame = {0.0f, 0.0f, 200.0f, 100.0f, 0.0f};
    // Random scattering is on by default and would replace the stored offset with drawn numbers at
    // the Reset.
    game->m_blRandomPos = false;
    // A start with turns switches rotation on; a start without them leaves it off, which the
    // callers that need right presses have to change themselves.
    game->m_blRotate = turns != 0;
    Piece& piece = AddPiece(*game, 50.0f, 50.0f, 0.5f);
    piece.m_vDefaultPos = start;
    piece.m_nDefaultAngle = turns;
    // Reset comes last because it copies the start offset and turns into the current ones and
    // counts the open pieces. Values stored after it would have no effect on this game's layout.
    game->Reset();
    return game;
}

// A press on the piece where it lies now (beside the diagonal its two
// faces share), then a release in place.
void PressAndRelease(CGPuzzleLevelObject& game, const Piece& piece) {
    // Taken by value before the press, so that the release lands on the same point whatever the
    // press does to the piece.
    const CGVector3 at = piece.Anchor();
    // A failed ASSERT leaves this helper only; the calling test goes on and its own checks then
    // fail as well.
    ASSERT_TRUE(game.OnMouseLBtnDown(at.x + 1.0f, at.y + 2.0f, 0));
    EXPECT_TRUE(game.OnMouseLBtnUp(at.x + 1.0f, at.y + 2.0f, 0));
}

// The distance is the default m_fPlaceEpsilon of 10, compared strictly and for each axis alone. An
// offset of (-9.99, 9.99) is about 14.1 away in a straight line and still snaps, while (9, 30)
// fails on y although x is close enough.
TEST_F(CGPuzzleLevelObjectTest, APieceSnapsOnlyWhenCloserThanTheDistanceOnBothAxes) {
    struct SCase {
        CGVector3 offset;
        bool snaps;
    };
    const SCase cases[] = {
        {{10.0f, 0.0f, 0.0f}, false}, {{9.99f, 0.0f, 0.0f}, true},   {{0.0f, -10.0f, 0.0f}, false},
        {{-9.99f, 9.99f, 0.0f}, true}, {{9.0f, 30.0f, 0.0f}, false}, {{0.0f, 0.0f, 0.0f}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y));
        Held<CGPuzzleLevelObject> game = OnePiece(c.offset);
        Piece& piece = *game->m_arrPuzzle.GetItems()[0];
        // Even the piece that starts at offset 0 counts as open after a Reset. It takes a press
        // and a release to place it.
        ASSERT_EQ(game->m_nOpenCount, 1);
        PressAndRelease(*game, piece);
        EXPECT_EQ(piece.m_blHome, c.snaps);
        EXPECT_EQ(game->m_nOpenCount, c.snaps ? 0 : 1);
        EXPECT_EQ(game->m_nFlags & 1u, c.snaps ? 1u : 0u) << "completion sets AutoLogic, the only bit available";
        if (c.snaps) {
            EXPECT_EQ(piece.m_vOffset, CGVector3{});
            // The snap sets the depth to 2, and the end of the drag then maps each depth d to (d +
            // 1) / 2, giving (2 + 1) / 2 = 1.5. That is beyond the 0 to 1 of the pieces in play.
            EXPECT_FLOAT_EQ(piece.GetDepth(), 1.5f) << "2 behind the pieces, then the end of the drag";
        }
        EXPECT_EQ(game->PeekDragged(), nullptr);
    }
}

// With rotation on, a release places a piece only if it is close enough and its turns are 0. Both
// conditions are tried on one piece that lies exactly at home from the start.
TEST_F(CGPuzzleLevelObjectTest, ATurnedPieceSnapsOnlyOnceRightPressesTurnItBack) {
    Held<CGPuzzleLevelObject> game = OnePiece({}, 1);
    Piece& piece = *game->m_arrPuzzle.GetItems()[0];
    ASSERT_EQ(piece.m_nTurns, 1);
    PressAndRelease(*game, piece);
    EXPECT_FALSE(piece.m_blHome) << "at home but turned";
    // Each right press adds one turn and wraps after 3, so a piece that starts at 1 passes 2 and 3
    // before it is back at 0.
    for (int32_t turn : {2, 3, 0}) {
        EXPECT_TRUE(game->OnMouseRBtnDown(50.0f, 50.0f, 0));
        EXPECT_EQ(piece.m_nTurns, turn);
    }
    EXPECT_EQ(piece.m_nDefaultAngle, 1) << "outside editing mode the start stays";
    PressAndRelease(*game, piece);
    EXPECT_TRUE(piece.m_blHome);
    EXPECT_FALSE(game->OnMouseRBtnDown(50.0f, 50.0f, 0)) << "a finished jigsaw takes no press";
    game->m_blRotate = false;
    Held<CGPuzzleLevelObject> unturnable = OnePiece({}, 0);
    // The turns are written by hand after the Reset, because passing them to OnePiece would switch
    // rotation on as well.
    unturnable->m_arrPuzzle.GetItems()[0]->m_nTurns = 2;
    PressAndRelease(*unturnable, *unturnable->m_arrPuzzle.GetItems()[0]);
    EXPECT_TRUE(unturnable->m_arrPuzzle.GetItems()[0]->m_blHome) << "without rotation turns do not matter";
}

TEST_F(CGPuzzleLevelObjectTest, APressOnAHomePieceTakesThePieceBeneathOrNothing) {
    Held<CGPuzzleLevelObject> game = OnePiece({});
    // The two pieces cover 45 to 55 and 47 to 57 on both axes, so the point (51, 51) lies in both
    // and the depth has to decide.
    Piece& below = AddPiece(*game, 52.0f, 52.0f, 0.9f);
    below.m_vDefaultPos = {0.0f, 0.0f, 0.0f};
    // OnePiece has already run a Reset with one piece. This second one counts the new piece and
    // spreads the depths over both.
    game->Reset();
    Piece& top = *game->m_arrPuzzle.GetItems()[0];
    // Depths are scaled by their range: (0.5 - 0.5) / 0.4 = 0 for this piece and (0.9 - 0.5) / 0.4
    // = 1 for the other. Smaller is nearer.
    ASSERT_FLOAT_EQ(top.GetDepth(), 0.0f);
    ASSERT_FLOAT_EQ(below.GetDepth(), 1.0f);
    EXPECT_EQ(game->PieceAt(51.0f, 51.0f), &top) << "the nearer piece wins";
    PressAndRelease(*game, top);
    ASSERT_TRUE(top.m_blHome);
    EXPECT_EQ(game->PieceAt(51.0f, 51.0f), &below) << "the home piece is out of play";
    // This moves the lower piece to 147 to 157 in x. What still lies under the point is the home
    // piece, which takes no presses, so the hit test gives null.
    below.m_vOffset = {100.0f, 0.0f, 0.0f};
    EXPECT_EQ(game->PieceAt(51.0f, 51.0f), nullptr);
    EXPECT_FALSE(game->OnMouseLBtnDown(51.0f, 51.0f, 0));
}

// In this mode a release writes the current offset to m_vDefaultPos and a right press writes the
// turns to m_nDefaultAngle, so that moving the pieces by hand sets up the start of the level.
TEST_F(CGPuzzleLevelObjectTest, EditingModeStoresOffsetsAndTurnsAndNeverSnaps) {
    Held<CGPuzzleLevelObject> game = OnePiece({});
    game->m_blEditingMode = true;
    // OnePiece left rotation off because it was given no turns; the right press below needs it.
    game->m_blRotate = true;
    Piece& piece = *game->m_arrPuzzle.GetItems()[0];
    ASSERT_TRUE(game->OnMouseLBtnDown(50.0f, 50.0f, 0));
    EXPECT_TRUE(game->OnMouseMove(65.0f, 55.0f, 0));
    EXPECT_TRUE(game->OnMouseLBtnUp(65.0f, 55.0f, 0));
    // The offset is the way of the pointer, (65 - 50, 55 - 50), and not the point of release.
    EXPECT_EQ(piece.m_vDefaultPos, (CGVector3{15.0f, 5.0f, 0.0f}));
    EXPECT_FALSE(piece.m_blHome);
    EXPECT_TRUE(game->OnMouseRBtnDown(65.0f, 55.0f, 0));
    EXPECT_EQ(piece.m_nDefaultAngle, 1);
    ASSERT_TRUE(game->OnMouseLBtnDown(65.0f, 55.0f, 0));
    EXPECT_TRUE(game->OnMouseMove(51.0f, 50.0f, 0));
    EXPECT_TRUE(game->OnMouseLBtnUp(51.0f, 50.0f, 0));
    EXPECT_FALSE(piece.m_blHome) << "close to home, still no snap";
    // The second drag adds (51 - 65, 50 - 55) = (-14, -5) to the stored (15, 5), which leaves (1,
    // 0).
    EXPECT_EQ(piece.m_vDefaultPos, (CGVector3{1.0f, 0.0f, 0.0f}));
    CEditParamValue press;
    // This property is a button: setting it runs its action, and an untouched value is enough. It
    // clears the offsets, current and stored, and the current turns.
    ASSERT_TRUE(game->SetProperty(u"m_btnZoroDefPos", press));
    EXPECT_EQ(piece.m_vDefaultPos, CGVector3{});
    EXPECT_EQ(piece.m_vOffset, CGVector3{});
    EXPECT_EQ(piece.m_nTurns, 0);
    EXPECT_EQ(piece.m_nDefaultAngle, 1) << "the starting turns stay";
}

TEST_F(CGPuzzleLevelObjectTest, ADragStopsAtTheEdgeOfThePlayArea) {
    // The piece is 10 wide: its anchor stays within 5 .. 195 by 5 .. 95.
    Held<CGPuzzleLevelObject> game = OnePiece({});
    // The game stands at x 1000, so pointer positions carry that amount while offsets stay
    // relative to the home of the piece. A mix-up of the two would put the piece far outside the
    // area.
    game->m_vPos = {1000.0f, 0.0f, 0.0f};
    Piece& piece = *game->m_arrPuzzle.GetItems()[0];
    ASSERT_TRUE(game->OnMouseLBtnDown(1050.0f, 50.0f, 0));
    EXPECT_TRUE(game->OnMouseMove(1195.0f, 50.0f, 0));
    // Home 50 plus offset 145 is 195, the largest anchor that keeps the right side of the piece at
    // 200.
    EXPECT_EQ(piece.m_vOffset.x, 145.0f) << "the edge itself is inside";
    // A refused move still returns true: the drag goes on and the event is taken, though the piece
    // stays.
    EXPECT_TRUE(game->OnMouseMove(1196.0f, 50.0f, 0));
    EXPECT_EQ(piece.m_vOffset.x, 145.0f) << "one unit beyond is refused";
    EXPECT_TRUE(game->OnMouseMove(1190.0f, 50.0f, 0));
    // The pointer went from 1196 to 1190, so the offset changes by -6, from 145 to 139. Counted
    // from the last accepted position, 1195, it would have been 140.
    EXPECT_EQ(piece.m_vOffset.x, 139.0f) << "moves count from the pointer, which went on";
    EXPECT_TRUE(game->OnMouseMove(1190.0f, 96.0f, 0));
    // An anchor at y 96 would pass the limit of 95 by one, so y keeps its old value.
    EXPECT_EQ(piece.m_vOffset.y, 0.0f);
}

TEST_F(CGPuzzleLevelObjectTest, DepthsSpreadOverZeroToOneAndTheDraggedPieceComesNearest) {
    Held<CGPuzzleLevelObject> game(new CGPuzzleLevelObject());
    game->m_rcGame = {0.0f, 0.0f, 300.0f, 100.0f, 0.0f};
    game->m_vPos = {};
    game->m_blRandomPos = false;
    Piece& a = AddPiece(*game, 50.0f, 50.0f, 4.0f);
    Piece& b = AddPiece(*game, 150.0f, 50.0f, 6.0f);
    Piece& c = AddPiece(*game, 250.0f, 50.0f, 8.0f);
    game->Reset();
    EXPECT_FLOAT_EQ(a.GetDepth(), 0.0f);
    // The depths 4, 6 and 8 are scaled by their range, so the middle one becomes (6 - 4) / (8 - 4)
    // = 0.5. The range itself is kept in m_vDepthRange.
    EXPECT_FLOAT_EQ(b.GetDepth(), 0.5f);
    EXPECT_FLOAT_EQ(c.GetDepth(), 1.0f);
    EXPECT_EQ(game->m_vDepthRange, (CGVector2{4.0f, 8.0f}));
    c.m_vOffset = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(game->OnMouseLBtnDown(250.0f, 30.0f + 20.0f, 0));
    EXPECT_EQ(game->m_arrPuzzle.GetItems()[2], &c) << "the pressed piece goes to the end";
    EXPECT_FLOAT_EQ(c.GetDepth(), 0.0f);
    // The drag goes 20 to the left, more than the snap distance of 10. A shorter one would send
    // the piece home at the release and change its depth and place in the array.
    ASSERT_TRUE(game->OnMouseMove(230.0f, 50.0f, 0));
    ASSERT_TRUE(game->OnMouseLBtnUp(230.0f, 50.0f, 0));
    // The release maps 0, 0.5 and 0 to 0.5, 0.75 and 0.5. Depths from 0 to 1 end up between 0.5
    // and 1, which leaves the front free for the next piece that is picked up at depth 0.
    EXPECT_FLOAT_EQ(a.GetDepth(), 0.5f);
    EXPECT_FLOAT_EQ(b.GetDepth(), 0.75f);
    EXPECT_FLOAT_EQ(c.GetDepth(), 0.5f) << "(depth + 1) / 2 after the drag";
    game->OnMouseLBtnDown(150.0f, 50.0f, 0);
    EXPECT_EQ(game->m_arrPuzzle.GetItems()[2], &b);
}

TEST_F(CGPuzzleLevelObjectTest, ASnapSortsThePiecesByDepthLargestFirst) {
    Held<CGPuzzleLevelObject> game(new CGPuzzleLevelObject());
    game->m_rcGame = {0.0f, 0.0f, 300.0f, 100.0f, 0.0f};
    game->m_vPos = {};
    game->m_blRandomPos = false;
    Piece& a = AddPiece(*game, 50.0f, 50.0f, 1.0f);
    Piece& b = AddPiece(*game, 150.0f, 50.0f, 2.0f);
    game->Reset();
    // The press moves this piece to the end, giving the order b, a. The snap then sorts again: a
    // lies at 1.5 and b at (1 + 1) / 2 = 1, so a comes back to the front of the array.
    PressAndRelease(*game, a);
    ASSERT_TRUE(a.m_blHome);
    EXPECT_EQ(game->m_arrPuzzle.GetItems()[0], &a) << "the home piece, deepest, is drawn first";
    EXPECT_EQ(game->m_arrPuzzle.GetItems()[1], &b);
}

// A result of 1 puts the first depth after the second, -1 before it, and 0 means too close to tell
// apart. The cases place the tolerance between 5e-7 and about 2e-6. The differences of 6e9 and
// 6e30 do not fit a 32-bit integer, yet their sign has to come out right.
TEST_F(CGPuzzleLevelObjectTest, TheDepthOrderComparesFarDepthsByTheirSign) {
    struct SCase {
        float a, b;
        int32_t order;
    };
    const SCase cases[] = {
        {1.0f, 2.0f, 1},          {2.0f, 1.0f, -1},         {1.0f, 1.0000005f, 0},  {1.0f, 1.000002f, 1},
        {-3e9f, 3e9f, 1},         {3e30f, -3e30f, -1},      {0.0f, 0.0f, 0},        {5e-7f, 0.0f, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(CGPuzzleLevelObject::CompareDepthDesc(c.a, c.b), c.order);
    }
}

TEST_F(CGPuzzleLevelObjectTest, RandomScatteringDrawsXYThenTurnsPerPiece) {
    Held<CGPuzzleLevelObject> game(new CGPuzzleLevelObject());
    // A piece 10 wide has 110 - 10 = 100 units of room in x and 60 - 10 = 50 in y, which are the
    // divisors used for the first piece below.
    game->m_rcGame = {0.0f, 0.0f, 110.0f, 60.0f, 0.0f};
    game->m_blRotate = true;
    Piece& a = AddPiece(*game, 20.0f, 20.0f, 0.0f);
    Piece& b = AddPiece(*game, 40.0f, 40.0f, 0.0f, 30.0f);  // as tall as the area: dy 0
    plat::Random::Seed(77);
    game->Reset();
    // The same seed replays the same numbers, so the test can draw them again in the order it
    // expects of Reset.
    plat::Random::Seed(77);
    // The declarators of one declaration are evaluated from left to right, so the draws come in
    // the order x, y, turns. As arguments of one call their order would not be fixed.
    const int32_t ax = plat::Random::Next() % 100, ay = plat::Random::Next() % 50, at = plat::Random::Next() % 4;
    // This piece is 60 wide, which leaves 110 - 60 = 50 units of room in x.
    const int32_t bx = plat::Random::Next() % 50;
    // The y number is drawn even when there is no room for it. Without this call the turns would
    // be compared with the wrong number of the sequence.
    plat::Random::Next();
    const int32_t bt = plat::Random::Next() % 4;
    // A draw counts from the edge of the area to the side of the piece, so half its width, 5, is
    // added to reach the anchor.
    EXPECT_EQ(a.Anchor(), (CGVector3{ax + 5.0f, ay + 5.0f, 0.0f}));
    EXPECT_EQ(a.m_nTurns, at);
    EXPECT_EQ(b.Anchor(), (CGVector3{bx + 30.0f, 30.0f, 0.0f})) << "no room in y: offset 0 there";
    EXPECT_EQ(b.m_nTurns, bt);
    EXPECT_EQ(game->m_nOpenCount, 2);
}

TEST_F(CGPuzzleLevelObjectTest, SkipPutsEveryPieceHomeUnturned) {
    Held<CGPuzzleLevelObject> game = OnePiece({30.0f, 10.0f, 0.0f}, 3);
    Piece& piece = *game->m_arrPuzzle.GetItems()[0];
    // Skip has to cope with it too: it must count down for this piece although there is nothing to
    // move.
    game->m_arrPuzzle.Add(Held<Piece>(new Piece()).get());  // a piece without a geometry still counts
    game->Reset();
    ASSERT_EQ(game->m_nOpenCount, 2);
    Held<CGCmdStringEvent> skip = CommandText(u"skip_btn");
    game->ExecuteEvent(skip.get());
    EXPECT_EQ(game->m_nOpenCount, 0);
    EXPECT_EQ(piece.m_vOffset, CGVector3{});
    EXPECT_EQ(piece.m_nTurns, 0);
    EXPECT_TRUE(piece.m_blHome);
    EXPECT_EQ(game->m_nFlags & 1u, 1u);
    EXPECT_EQ(game->GetParticles().GetCount(), 0) << "the skip starts no effect";
    EXPECT_FALSE(game->CapturesMouse());
}

// ---- Records ----

Held<CParticleSystem> Template() {
    return Held<CParticleSystem>(CParticleSystem::CreateByKind(CParticleSystem::kKindGeneral, s_renderer));
}

// The settings differ from the defaults, such as 4 for the snap distance in place of 10, so a
// field lost in a record shows up. Only the second piece has an over geometry, which tests that
// its presence is kept for each piece.
Held<CGPuzzleLevelObject> FilledPuzzle() {
    Held<CGPuzzleLevelObject> game = OnePiece({20.0f, 10.0f, 0.0f}, 2);
    game->SetName(u"jigsaw");
    game->m_dwWrongElementColor = 0xFF102030u;
    game->m_fPlaceEpsilon = 4.0f;
    game->m_strSndFilename.Assign(u"snap.ogg");
    Piece& second = AddPiece(*game, 120.0f, 50.0f, 0.7f);
    second.m_pOverGeometry.Assign(Square(6.0f, 120.0f, 50.0f, 0.7f).get());
    Held<CParticleSystem> effect = Template();
    // The local Held lets go at the return, so what the game keeps must not depend on it.
    game->SetParticleTemplate(effect.get());
    game->Reset();
    return game;
}

// The flag tells whether b is expected to have its geometries and template. The settings and the
// layout have to match in either case.
void ExpectSameGame(CGPuzzleLevelObject& a, CGPuzzleLevelObject& b, bool geometries) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_rcGame, b.m_rcGame);
    EXPECT_EQ(a.m_dwWrongElementColor, b.m_dwWrongElementColor);
    EXPECT_EQ(a.m_fPlaceEpsilon, b.m_fPlaceEpsilon);
    EXPECT_EQ(a.m_blRotate, b.m_blRotate);
    EXPECT_EQ(a.m_blRandomPos, b.m_blRandomPos);
    EXPECT_EQ(a.m_nOpenCount, b.m_nOpenCount);
    // Fatal, because the loop indexes both arrays with the count of the first.
    ASSERT_EQ(a.m_arrPuzzle.GetCount(), b.m_arrPuzzle.GetCount());
    for (int32_t i = 0; i < a.m_arrPuzzle.GetCount(); ++i) {
        Piece& p = *a.m_arrPuzzle.GetItems()[i];
        Piece& q = *b.m_arrPuzzle.GetItems()[i];
        EXPECT_EQ(p.m_vOffset, q.m_vOffset);
        EXPECT_EQ(p.m_nTurns, q.m_nTurns);
        EXPECT_EQ(p.m_vDefaultPos, q.m_vDefaultPos);
        EXPECT_EQ(p.m_nDefaultAngle, q.m_nDefaultAngle);
        EXPECT_EQ(static_cast<bool>(q.m_pGeometry), geometries);
        // The home is taken from the geometry, so there is nothing to compare in a game loaded
        // without one.
        if (geometries) {
            EXPECT_EQ(p.Home(), q.Home());
        }
        EXPECT_EQ(static_cast<bool>(q.m_pOverGeometry), geometries && p.m_pOverGeometry);
    }
    EXPECT_EQ(b.PeekParticleTemplate() != nullptr, geometries);
}

TEST_F(CGPuzzleLevelObjectTest, LevelRecordKeepsPiecesLayoutAndTemplate) {
    Held<CGPuzzleLevelObject> game = FilledPuzzle();
    // ExpectSameGame looks at the template of the second game alone, so the first is checked here.
    ASSERT_NE(game->PeekParticleTemplate(), nullptr);
    Held<CGPuzzleLevelObject> back = ReadBack<CGPuzzleLevelObject>(objtest::SaveBytes(*game), s_renderer);
    ASSERT_NE(back, nullptr);
    ExpectSameGame(*game, *back, true);
    ExpectRecordCopiesAndCutsFail(*game, s_renderer);
}

TEST_F(CGPuzzleLevelObjectTest, SavedStatePutsGeometriesAndTheTemplateInTheSecondStream) {
    Held<CGPuzzleLevelObject> game = FilledPuzzle();
    const SState state = SaveStateOf(*game);
    EXPECT_GT(state.second.size(), 100u) << "the geometries and the template";
    Held<CGPuzzleLevelObject> back = FromState<CGPuzzleLevelObject>(state, s_renderer);
    ASSERT_NE(back, nullptr);
    ExpectSameGame(*game, *back, true);
    // An empty second stream is accepted and gives the layout without geometries, whereas one that
    // starts and then breaks off is refused by the loop below.
    Held<CGPuzzleLevelObject> layoutOnly = FromState<CGPuzzleLevelObject>({state.state, {}}, s_renderer);
    ASSERT_NE(layoutOnly, nullptr);
    ExpectSameGame(*game, *layoutOnly, false);
    ExpectStateCutsFail(state, s_renderer);
    // A step of 7 keeps the number of loads down and still cuts at each position within a 4-byte
    // field: 4, 11, 18 and 25 leave remainders 0, 3, 2 and 1.
    for (size_t size = 4; size < state.second.size(); size += 7) {
        SCOPED_TRACE(size);
        EXPECT_EQ(FromState<CGPuzzleLevelObject>({state.state, {state.second.begin(), state.second.begin() + size}},
                                                 s_renderer),
                  nullptr);
    }
}

// The own block of a version with pieces without geometries; a count
// beyond what is written stands for a damaged count.
std::vector<uint8_t> OwnRecord(int32_t version, int32_t pieces, int32_t layoutPieces, int32_t written = 2) {
    return LevelRecord(14, [&](RecordBuilder& b) {
        b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
        b.Float(0.0f).Float(0.0f).Float(100.0f).Float(100.0f).Float(0.0f);
        b.Int(pieces);
        // The loop runs by written and not by the count stored above, so a record can announce
        // more pieces than it holds.
        for (int32_t i = 0; i < written; ++i) {
            b.Int(0);
            if (version >= 6) b.Vec({4.0f, 5.0f, 0.0f}).Int(3);
            if (version >= 8) b.Int(0);
        }
        if (version >= 2) b.Int(static_cast<int32_t>(0xFF00FF00u)).Int(static_cast<int32_t>(0xFF0000FFu));
        if (version >= 3) b.Float(3.0f);
        if (version >= 4) b.Str(u"snap.ogg");
        if (version >= 5) b.Int(1);
        if (version >= 6) b.Int(0);
        if (version >= 8) b.Int(0);
        // The field of version 8 goes before the layout block of version 7, so the layout stays at
        // the end of the record. The block has no count of its own: a reader has to take the
        // number of pieces from above.
        if (version >= 7) {
            for (int32_t i = 0; i < layoutPieces; ++i) b.Vec({7.0f, 8.0f, 0.0f}).Int(1).Int(1);
            b.Int(2);
        }
    });
}

TEST_F(CGPuzzleLevelObjectTest, OlderRecordsKeepTheLaterDefaults) {
    for (int32_t version = 1; version <= 9; ++version) {
        SCOPED_TRACE(version);
        Held<CGPuzzleLevelObject> game = ReadBack<CGPuzzleLevelObject>(OwnRecord(version, 2, 2));
        if (version == 9) {
            EXPECT_EQ(game, nullptr) << "a version above the newest is refused";
            continue;
        }
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->m_arrPuzzle.GetCount(), 2);
        // The second piece is checked because a wrong size read for the first would shift
        // everything after it.
        const Piece& piece = *game->m_arrPuzzle.GetItems()[1];
        EXPECT_EQ(piece.m_nDefaultAngle, version >= 6 ? 3 : 0);
        EXPECT_EQ(game->m_dwOnOwnPlaceElementColor, version >= 2 ? 0xFF00FF00u : 0xFFFFFFFFu);
        EXPECT_EQ(game->m_fPlaceEpsilon, version >= 3 ? 3.0f : 10.0f);
        EXPECT_EQ(game->m_blRotate, version >= 5);
        EXPECT_EQ(game->m_blRandomPos, version < 6);
        EXPECT_EQ(piece.m_blHome, version >= 7);
        // The layout's open count (2) is counted again: both pieces are home.
        EXPECT_EQ(game->m_nOpenCount, 0);
    }
    EXPECT_EQ(ReadBack<CGPuzzleLevelObject>(OwnRecord(8, 2, 1)), nullptr) << "a layout cut short";
    // The record announces 134,217,727 pieces and holds none, so the load has to give up without a
    // game.
    EXPECT_EQ(ReadBack<CGPuzzleLevelObject>(OwnRecord(8, 0x7FFFFFF, 0, 0)), nullptr) << "a huge piece count";
    EXPECT_EQ(ReadBack<CGPuzzleLevelObject>(OwnRecord(8, -1, 0, 0)), nullptr) << "a negative piece count";
}

TEST_F(CGPuzzleLevelObjectTest, PropertiesPiecesAndTheTemplate) {
    Held<CGPuzzleLevelObject> game = FilledPuzzle();
    ASSERT_EQ(game->GetPropertyCount(), 42 + 17);
    // A property added before this one shifts its index, and any added property changes the total
    // above.
    EXPECT_EQ(Narrow(game->GetPropertyName(42 + 14)), "m_btnZoroDefPos");
    CEditParamValue value;
    ASSERT_TRUE(game->GetProperty(u"m_dwWrongElementColor", value));
    EXPECT_EQ(value.m_nType, nEPT_Color);
    value.m_Color = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(game->SetProperty(u"m_dwWrongElementColor", value));
    // The value holds red, green, blue and alpha as floats; the field packs them with alpha in the
    // top byte, so opaque red becomes 0xFFFF0000.
    EXPECT_EQ(game->m_dwWrongElementColor, 0xFFFF0000u);
    ASSERT_TRUE(game->GetProperty(u"m_pPSEffect", value));
    // The property hands out the template itself and not a copy, so a change made through it
    // reaches the game.
    EXPECT_EQ(value.m_Object.Peek(), game->PeekParticleTemplate());
    value.SetObjectRef(nullptr);
    ASSERT_TRUE(game->SetProperty(u"m_pPSEffect", value));
    EXPECT_EQ(game->PeekParticleTemplate(), nullptr);
    value.SetObjectRef(game->m_arrPuzzle.GetItems()[0]);
    EXPECT_FALSE(game->SetProperty(u"m_pPSEffect", value)) << "a piece is no particle system";
    EXPECT_EQ(game->GetArraySize(u"m_arrPuzzle"), 2);
    ASSERT_TRUE(game->GetArrayElement(u"m_arrPuzzle", 1, value));
    auto* piece = dynamic_cast<Piece*>(value.m_Object.Peek());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetClassID(), 0x40B);
    EXPECT_EQ(piece->GetPropertyClassID(u"m_pOverGeometry"), 0x300);
    testing_support::ExpectEditParamsConformance(*piece, {});
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game, options);
    game->CleanUp();
    EXPECT_EQ(game->GetArraySize(u"m_arrPuzzle"), 0);
}

}  // namespace
}  // namespace KV3::tilestest
