// The electric-joints puzzle: its kind and property block, paths played
// round a board with their right and wrong clicks, the crossing test, edit
// mode, the commands, the lightning's kinks as drawn, and its records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/ElectricJointsTestSupport.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/StateKit.h"

namespace KV3::jointstest {
namespace {

// A frame counting the right and wrong clicks of the puzzle.
struct Counting {
    // The frame holds the puzzle and the two counters that its click events raise, so it has to
    // live as long as the clicks are being counted.
    kv3test::PuzzleFrame scene;
    explicit Counting(MiniGameDriver& play) {
        scene.Hold(play.get());
        scene.AddCounter(u"right");
        scene.AddCounter(u"wrong");
        // Each list gets one event that raises its own counter by 1, so a counter reads as the
        // number of times its list has run.
        Of(play).m_pOnRightClick->Add(kv3test::PuzzleFrame::CounterEvent(u"right", 1).get());
        Of(play).m_pOnWrongClick->Add(kv3test::PuzzleFrame::CounterEvent(u"wrong", 1).get());
    }
    std::pair<int32_t, int32_t> Clicks() { return {scene.Counter(u"right"), scene.Counter(u"wrong")}; }
};

// A right click fixes the end of the arc under way, if there is one, and starts a new arc at the
// clicked element. After clicks 0 to 3 the path holds three joined arcs and a fourth, at index 3,
// whose end follows the pointer.
TEST(ElectricJointsPlay, RoundTheSquareAndBackToTheFirstCompletes) {
    MiniGameDriver play = Square();
    Counting count(play);
    Joints& j = Of(play);
    for (int32_t i : {0, 1, 2, 3}) {
        ClickElement(play, i);
        EXPECT_EQ(j.m_nState, Joints::kPlaying);
        EXPECT_EQ(j.m_nLastClicked, i);
        EXPECT_EQ(j.m_nFollowing, i) << "a new arc follows the pointer";
    }
    play.MoveTo(kX + 50.0f, kY + 60.0f);
    EXPECT_FLOAT_EQ(j.m_arrPath[3].end.x, 50.0f);
    EXPECT_FLOAT_EQ(j.m_arrPath[3].end.y, 60.0f);
    EXPECT_EQ(play.CompletionBits(), 0u);
    // Clicking the first element again closes the loop: the end of the fourth arc goes from (50,
    // 60) to element 0 at (-100, -100), and no fifth arc is started. The right-click counter stays
    // at 4, so whatever should happen on solving cannot hang on that list.
    ClickElement(play, 0);
    EXPECT_EQ(j.m_nState, Joints::kSolved);
    EXPECT_EQ(play.CompletionBits(), 0x1u) << "only AutoLogic is available";
    EXPECT_EQ(count.Clicks(), std::make_pair(4, 0)) << "the solving click runs no events";
    EXPECT_EQ(j.m_arrPath.size(), 4u);
    EXPECT_FLOAT_EQ(j.m_arrPath[3].end.x, -100.0f);
    EXPECT_FLOAT_EQ(j.m_arrPath[3].end.y, -100.0f);
    // Solved: the mouse does nothing until a restart.
    ClickElement(play, 1);
    EXPECT_EQ(j.m_arrPath.size(), 4u);
    EXPECT_EQ(j.m_nHover, -1);
    // Init leads out of the solved state and empties the path without running either event list.
    // The reset command differs in this: it runs the wrong-click list.
    play.Button(u"m_btnInit");
    EXPECT_EQ(j.m_nState, Joints::kPlaying);
    EXPECT_TRUE(j.m_arrPath.empty());
    EXPECT_EQ(count.Clicks(), std::make_pair(4, 0)) << "Init clears without events";
}

TEST(ElectricJointsPlay, SkipJoinsTheElementsInArrayOrder) {
    MiniGameDriver play = Square();
    // A path is begun at element 2 first, to show that skip drops it and builds its own arcs
    // starting from index 0.
    ClickElement(play, 2);
    EXPECT_TRUE(play.CommandText(u"skip_btn"));
    Joints& j = Of(play);
    EXPECT_EQ(play.CompletionBits(), 0x1u);
    ASSERT_EQ(j.m_arrPath.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The remainder closes the loop: for i = 3 the next index is 4 % 4 = 0, so the last arc
        // returns to the first element.
        const CGVector2 from = j.m_arrElements.GetItems()[i]->m_v2Pos;
        const CGVector2 to = j.m_arrElements.GetItems()[(i + 1) % 4]->m_v2Pos;
        EXPECT_EQ(std::make_pair(j.m_arrPath[i].start.x, j.m_arrPath[i].start.y), std::make_pair(from.x, from.y));
        EXPECT_EQ(std::make_pair(j.m_arrPath[i].end.x, j.m_arrPath[i].end.y), std::make_pair(to.x, to.y));
    }
    EXPECT_EQ(Flags(play)[2], std::make_pair(false, true)) << "the flags are left as they were";
    // No elements: no arcs, solved.
    MiniGameDriver empty = Board({});
    empty.Command(13);
    EXPECT_TRUE(Of(empty).m_arrPath.empty());
    EXPECT_EQ(empty.CompletionBits(), 0x1u);
}

TEST(ElectricJointsPlay, ClickSequences) {
    // Board 0: a positron and an electron. Board 1: the square's corners,
    // types alternating round it. Board 2: the square with the diagonals'
    // corners alternating (0 and 1 on one diagonal).
    const std::vector<Spot> boards[] = {
        {{-50.0f, 0.0f, 0}, {50.0f, 0.0f, 1}},
        {{-100.0f, -100.0f, 0}, {100.0f, -100.0f, 1}, {100.0f, 100.0f, 0}, {-100.0f, 100.0f, 1}},
        {{-100.0f, -100.0f, 0}, {100.0f, 100.0f, 1}, {100.0f, -100.0f, 0}, {-100.0f, 100.0f, 1}},
    };
    struct Case {
        int32_t board;
        std::vector<int32_t> clicks;
        int32_t state;  // after the last click
        int32_t right, wrong;
        size_t arcs;
    };
    // A path is solved when it returns to its first element with the others joined, one click more
    // than there are elements. On board 0 the clicks 0, 1, 0 solve it with two right clicks
    // counted. On board 1 the same clicks leave two elements unjoined, so the third is an ordinary
    // right click and the path goes on with three arcs.
    const Case cases[] = {
        {0, {0, 1, 0}, Joints::kSolved, 2, 0, 2},  // the arcs lie on one line and do not cross
        {0, {1, 0, 1}, Joints::kSolved, 2, 0, 2},
        {0, {0, 0}, Joints::kPlaying, 1, 1, 0},    // the same element twice: equal types
        {1, {0, 2}, Joints::kPlaying, 1, 1, 0},    // neighbours of one type
        {1, {0, 1, 0}, Joints::kPlaying, 3, 0, 3}, // back to the first, the others unjoined
        {2, {0, 1, 2, 3}, Joints::kPlaying, 3, 1, 0},  // the second diagonal crosses the first
        {2, {0, 3, 2, 1}, Joints::kPlaying, 4, 0, 4},  // round the outside: no crossing
    };
    // In the sixth case the third arc would run from (100, -100) to (-100, 100) and meet the first
    // at (0, 0), so the fourth click is wrong. The seventh joins the corners by the left side,
    // that same diagonal and the right side, which touch only at shared corners.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Board(boards[c.board]);
        Counting count(play);
        for (int32_t i : c.clicks) ClickElement(play, i);
        EXPECT_EQ(Of(play).m_nState, c.state);
        EXPECT_EQ(count.Clicks(), std::make_pair(c.right, c.wrong));
        EXPECT_EQ(Of(play).m_arrPath.size(), c.arcs);
        EXPECT_EQ(play.CompletionBits(), c.state == Joints::kSolved ? 0x1u : 0u);
        if (c.wrong == 0) continue;
        // A wrong click clears the whole path and every flag.
        EXPECT_EQ(Of(play).m_nLastClicked, -1);
        EXPECT_EQ(Of(play).m_nFollowing, -1);
        for (const auto& flags : Flags(play)) EXPECT_EQ(flags, std::make_pair(false, false));
    }
}

TEST(ElectricJointsRules, SidesAndCrossings) {
    struct Side {
        CGVector2 p, a, b;
        int32_t side;
    };
    // The side is taken against the endless line, so (5, 0), beyond the segment, gives 0; so do a
    // point a millionth away and a line whose two ends coincide. For a line through the origin,
    // swapping the ends swaps the sides, as the first and fifth rows show. For a line clear of the
    // origin the sign correction keeps the side the same: (0, 0) gives -1 for (1, 1) - (2, 1) and
    // for (2, 1) - (1, 1).
    const Side sides[] = {
        {{0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, 1},   {{0.0f, -1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, -1},
        {{5.0f, 0.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, 0},   {{0.0f, 0.000001f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, 0},
        {{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}, -1},  {{3.0f, 4.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}, 0},
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}, -1},   {{0.0f, 2.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}, 1},
        // b.y a.x - a.y b.x above 0 turns the distance's sign.
        {{0.0f, 0.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}, -1},   {{0.0f, 2.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}, 1},
    };
    for (const Side& s : sides) {
        EXPECT_EQ(Joints::SideOfLine(s.p, s.a, s.b), s.side) << s.p.x << ", " << s.p.y << " / " << s.a.x << ", "
                                                             << s.a.y << " - " << s.b.x << ", " << s.b.y;
    }
    struct Pair {
        CGVector2 a, b, c, d;
        bool cross;
    };
    // Neighbouring arcs of a path share an end, so a test that counted touching would refuse the
    // second arc of a path. Hence the segments must pass through each other. In the sixth pair the
    // lines meet at (10, 10), but the second segment stops at (11, 9), one step short.
    const Pair pairs[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},    // an X
        {{0, 0}, {10, 10}, {10, 10}, {20, 0}, false},  // a shared end
        {{0, 0}, {10, 0}, {5, 0}, {5, 10}, false},     // one touches the other
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, false},     // collinear and overlapping
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},     // parallel
        {{0, 0}, {10, 10}, {20, 0}, {11, 9}, false},   // the lines cross beyond the segments
        {{0, 0}, {0, 0}, {-5, -5}, {5, 5}, false},     // a segment of no length
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(testing::Message() << "pair " << (&p - pairs));
        EXPECT_EQ(Joints::SegmentsCross(p.a, p.b, p.c, p.d), p.cross);
        // The same two segments are passed in swapped order, since the answer must not depend on
        // which arc was laid first.
        EXPECT_EQ(Joints::SegmentsCross(p.c, p.d, p.a, p.b), p.cross);
    }
}

TEST(ElectricJointsRules, KinkCounts) {
    struct Case {
        bool separation;
        int32_t density;
        float length;
        int32_t kinks;
    };
    // At density 5 the table gives 17 kinks for 300 units and 5 for 100, which is 18 and 6
    // straight pieces, or six pieces per hundred units. A length of 35 gets none and 35.5 gets
    // two. A density of 0 or below gives none, and 256 is the cap; the largest int32_t has to
    // reach it too, so the count must not overflow on the way.
    const Case cases[] = {
        {true, 5, 300.0f, 17},      {true, 5, 100.0f, 5},  {true, 5, 35.0f, 0},        {true, 5, 35.5f, 2},
        {true, 0, 50.0f, 0},        {true, -7, 400.0f, 0}, {true, 1000000, 300.0f, 256}, {false, 5, 300.0f, 0},
        {true, 2147483647, 36.0f, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.density << " at " << c.length);
        MiniGameDriver play(kKind);
        play.Set(u"m_blUseSeparation", kv3test::BoolValue(c.separation));
        play.Set(u"m_nEdgePointsPer100px", kv3test::IntValue(c.density));
        EXPECT_EQ(Of(play).KinkCount(c.length), c.kinks);
        // The points include both ends of the arc, so there are two more of them than kinks, and
        // an arc without kinks still has the two it needs for one straight band.
        const std::vector<CGVector2> points = Of(play).ArcPoints({0.0f, 0.0f}, {c.length, 0.0f});
        EXPECT_EQ(points.size(), static_cast<size_t>(c.kinks) + 2);
        // Each kink lies on its step along the arc, at most one step away.
        const float step = c.length / static_cast<float>(c.kinks + 1);
        for (int32_t k = 1; k <= c.kinks; ++k) {
            const CGVector2 p = points[static_cast<size_t>(k)];
            EXPECT_LE(std::abs(p.x - step * static_cast<float>(k)), step * 0.5f + 1e-3f);
            EXPECT_LE(std::abs(p.y), step * 0.5f + 1e-3f);
        }
    }
}

TEST(ElectricJointsPlay, EditModeAddsAndTurnsElements) {
    MiniGameDriver play = Board({{0.0f, 0.0f, 0}});
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // A press on empty ground appends an electron at that point, in coordinates relative to the
    // board. A press on an element switches its type instead: the two presses further down turn
    // element 0 into an electron and the new one into a positron.
    play.PressAt(kX + 70.0f, kY - 30.0f);
    Joints& j = Of(play);
    ASSERT_EQ(j.m_arrElements.GetCount(), 2);
    const auto* added = j.m_arrElements.GetItems()[1];
    EXPECT_EQ(added->m_nStaticType, Joints::kElectron);
    EXPECT_FLOAT_EQ(added->m_v2Pos.x, 70.0f);
    EXPECT_FLOAT_EQ(added->m_v2Pos.y, -30.0f);
    play.PressAt(kX, kY);
    play.PressAt(kX + 70.0f, kY - 30.0f);
    EXPECT_EQ(j.m_arrElements.GetItems()[0]->m_nStaticType, Joints::kElectron);
    EXPECT_EQ(j.m_arrElements.GetItems()[1]->m_nStaticType, Joints::kPositron);
    EXPECT_TRUE(j.m_arrPath.empty()) << "edit clicks make no path";
    // Elements of another type, or whose look has no normal geometry, are
    // never hit.
    j.m_arrElements.GetItems()[0]->m_nStaticType = 2;
    EXPECT_EQ(j.ElementAt(0.0f, 0.0f), -1);
    j.m_arrElements.GetItems()[0]->m_nStaticType = Joints::kPositron;
    EXPECT_EQ(j.ElementAt(0.0f, 0.0f), 0);
    // Both elements are positrons at this point and share one look, so taking away its normal
    // geometry puts both out of reach at once. The second can be hit again once it is an electron,
    // through the other look.
    j.m_pStatic[Joints::kPositron]->SetGeometry(Joints::kNormal, nullptr);
    EXPECT_EQ(j.ElementAt(0.0f, 0.0f), -1);
    EXPECT_EQ(j.ElementAt(70.0f, -30.0f), -1) << "turned into a positron";
    j.m_arrElements.GetItems()[1]->m_nStaticType = Joints::kElectron;
    EXPECT_EQ(j.ElementAt(70.0f, -30.0f), 1) << "the other look still hits";
}

TEST(ElectricJointsPlay, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool skips;
        bool resets;
    };
    // Skip texts are matched by exact case and reset in any mix of cases; id 13 skips and its
    // neighbour 12 does not. Commands that do nothing are still reported as processed, so the
    // return value does not tell whether the board changed.
    const Case cases[] = {
        {u"skip_btn", 0, true, false},  {u"btn_skip", 0, true, false}, {u"", 0, true, false},
        {u"SKIP_BTN", 0, false, false}, {u"ReSeT", 0, false, true},    {u"reset", 0, false, true},
        {u"start", 0, false, false},    {nullptr, 13, true, false},    {nullptr, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Square();
        Counting count(play);
        ClickElement(play, 0);
        ClickElement(play, 1);
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(play.CompletionBits(), c.skips ? 0x1u : 0u);
        // The two clicks leave two arcs, one joined and one following the pointer. Skip replaces
        // them with the four arcs of the closed loop, reset removes them, and the remaining
        // commands leave both in place.
        EXPECT_EQ(Of(play).m_arrPath.size(), c.skips ? 4u : c.resets ? 0u : 2u);
        EXPECT_EQ(count.Clicks(), std::make_pair(2, c.resets ? 1 : 0)) << "reset runs the wrong-click events";
    }
}

TEST(ElectricJointsKinds, FactoryAndPropertyBlocks) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Electric Joints");
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetClassID(), 0x477);
    EXPECT_EQ(Narrow(play->GetName()), "mg_electricjoint");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    EXPECT_FALSE(play->CapturesMouse());
    EXPECT_FALSE(play.PressAt(kX, kY).taken);
    ASSERT_EQ(play->GetPropertyCount(), 42 + 18);
    const char* names[] = {"ElectricJoint Level Object", "m_vPos", "m_rcGame", "m_arrElements", "m_pStaticPositron",
                           "m_pStaticElectron", "m_strTexEdgeFilename", "m_clrEdge", "m_fEdgeWidth",
                           "m_pOnRightClick", "m_pOnWrongClick", "m_strElectricSnd", "m_nEdgePointsPer100px",
                           "m_blUseSeparation", "m_blEditMode", "m_btnInit", "m_btnSkip",
                           "__ElectricJoint Level Object"};
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pOnRightClick"), 0x438);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pStaticPositron"), 0);
    EXPECT_EQ(Narrow(play->GetPropertyCaption(u"m_nEdgePointsPer100px")), "Edge Points Per 100px");
    const CEditParamValue texture = play.Get(u"m_strTexEdgeFilename");
    EXPECT_EQ(texture.m_nType, nEPT_FileName);
    EXPECT_EQ(texture.m_strFilter.GetLength() * 2, 116);
    EXPECT_FALSE(play.Set(u"m_pOnWrongClick", kv3test::ObjectValue(nullptr))) << "edited in place";
    testing_support::EditParamsConformanceOptions options;
    // A round trip sets a property and reads it back. That does not suit the two buttons, which
    // act on the puzzle when pressed, nor the event lists, which are edited in place and refuse a
    // new object.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_pOnRightClick", u"m_pOnWrongClick"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    // The element array: new elements at the end with type -1.
    EXPECT_EQ(play.AddElement(u"m_arrElements"), 0);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrElements", 0, value));
    kv3test::Counted<CEditParams> element(value.GetObjectRef());
    ASSERT_EQ(element->GetPropertyCount(), 2);
    // Type -1 belongs to neither look, so an element just added cannot be hit until its type is
    // set to positron or electron.
    EXPECT_EQ(Of(play).m_arrElements.GetItems()[0]->m_nStaticType, -1);
    testing_support::EditParamsConformanceOptions plain;
    plain.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*element, plain);
    kv3test::Counted<CEditParams> look(play.Get(u"m_pStaticElectron").GetObjectRef());
    ASSERT_TRUE(look);
    ASSERT_EQ(look->GetPropertyCount(), 3);
    EXPECT_EQ(look->GetPropertyClassID(u"m_pGeomPress"), 0x300);
    testing_support::ExpectEditParamsConformance(*look, plain);
    // A look takes only a look.
    kv3test::Counted<CGExpSimpleGeometryR> square = kv3test::QuadGeometry({-1.0f, -1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_FALSE(play.Set(u"m_pStaticPositron", kv3test::ObjectValue(square.get())));
    // Both types may hold the same look object. A change to that look then shows in positrons and
    // electrons alike, so code must not take the two entries of m_pStatic for separate objects.
    EXPECT_TRUE(play.Set(u"m_pStaticPositron", kv3test::ObjectValue(look.get())));
    EXPECT_EQ(Of(play).m_pStatic[0].Peek(), Of(play).m_pStatic[1].Peek());
}

TEST(ElectricJointsKinds, HitTestAndRectAreTheCentredGameRect) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({100.0f, 50.0f, 0.25f}));
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 40.0f, 20.0f, 0.0f}));
    CGRect rect;
    ASSERT_TRUE(play->GetRect(rect, false));
    // The x edges move by 120 and the y edges by 60: the position (100, 50) plus (20, 10), the
    // rectangle's own centre. The depth is the position's 0.25, not the 0 stored in the rectangle.
    EXPECT_EQ(std::vector<float>({rect.left, rect.top, rect.right, rect.bottom, rect.z}),
              std::vector<float>({120.0f, 60.0f, 160.0f, 80.0f, 0.25f}));
    float z = 0.0f;
    EXPECT_TRUE(play->HitTest(160.0f, 80.0f, &z));
    EXPECT_FLOAT_EQ(z, 0.25f);
    EXPECT_FALSE(play->HitTest(119.0f, 70.0f, &z));
}

// A board with every field away from its default, two events and a path
// half played.
MiniGameDriver FullBoard() {
    MiniGameDriver play = Square();
    play->SetName(u"m");
    play.Set(u"m_strTexEdgeFilename", kv3test::FileValue(u"edge.png"));
    play.Set(u"m_fEdgeWidth", kv3test::FloatValue(6.0f));
    play.Set(u"m_strElectricSnd", kv3test::StringValue(u"zap"));
    play.Set(u"m_nEdgePointsPer100px", kv3test::IntValue(3));
    play.Set(u"m_blUseSeparation", kv3test::BoolValue(true));
    Of(play).m_pOnRightClick->Add(kv3test::PuzzleFrame::CounterEvent(u"right", 1).get());
    Of(play).m_pOnWrongClick->Add(kv3test::PuzzleFrame::CounterEvent(u"wrong", 2).get());
    // These clicks join element 0 to element 1 and leave a second arc following the pointer. The
    // record and state tests need a path like this, because a path not begun is not written at
    // all.
    ClickElement(play, 0);
    ClickElement(play, 1);
    return play;
}

// The board with a path under way: its record is version 2 and keeps the
// path; the same record as version 1 (without the path) starts it again.
TEST(ElectricJointsRecords, RecordRoundTripCutsAndBadCounts) {
    MiniGameDriver play = FullBoard();
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Joints::kUnderWayVersion);
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    Joints& j = Of(back);
    EXPECT_EQ(j.m_arrElements.GetCount(), 4);
    EXPECT_EQ(j.m_arrPath.size(), Of(play).m_arrPath.size()) << "the path is kept";
    EXPECT_EQ(j.m_nLastClicked, Of(play).m_nLastClicked);
    EXPECT_EQ(Flags(back), Flags(play));
    Joints::SPlay played = Of(play).Played();
    // The path is written on its own just to learn its length. OlderRecord is given that number of
    // bytes to turn the version 2 record into one without the path.
    const std::vector<uint8_t> path =
        testing_support::RecordBytes([&](CGFile& file) {
            CRecordTransfer t = CRecordTransfer::Writer(file);
            return Joints::TransferPlay(t, played);
        });
    MiniGameDriver older = MiniGameDriver::FromRecord(
        kv3test::OlderRecord(play, bytes, Joints::kRecordVersion, path.size()), kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_TRUE(Of(older).m_arrPath.empty()) << "a version 1 record starts the path again";
    EXPECT_EQ(Flags(older)[0], std::make_pair(false, false));
    // The version written follows the state of play: once the path is cleared, the same board goes
    // out as version 1, since there is no path to keep.
    MiniGameDriver fresh = FullBoard();
    Of(fresh).SetState(Joints::kRestart);
    EXPECT_EQ(kv3test::OwnRecordVersion(fresh), Joints::kRecordVersion) << "a path not begun";
    EXPECT_EQ(j.m_pOnWrongClick->GetCount(), 1);
    ASSERT_TRUE(j.m_pStatic[1]);
    EXPECT_TRUE(j.m_pStatic[1]->m_Geometry[Joints::kNormal]);
    EXPECT_FALSE(j.m_pStatic[1]->m_Geometry[Joints::kOver]);
    EXPECT_EQ(j.m_nEdgePointsPer100px, 3);
    EXPECT_EQ(Narrow(j.m_strElectricSnd.GetText()), "zap");
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // The element count follows the name; the look count follows the
    // elements (16 bytes each).
    eventtest::RecordBuilder head;
    // These bytes are rebuilt by hand to find the puzzle's own part within the whole record:
    // version, position, rectangle, name and the count of 4 elements. A field stored ahead of the
    // elements has to be added here as well, or the search finds nothing and the assertion below
    // stops the test.
    head.Int(Joints::kUnderWayVersion).Vec({kX, kY, 0.5f}).Float(-256.0f).Float(-256.0f).Float(256.0f).Float(256.0f).Float(0.0f);
    head.Str(u"m").Int(4);
    const std::vector<uint8_t> expected = head.Bytes();
    const auto at = std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end());
    ASSERT_NE(at, bytes.end());
    // The count is the last four bytes of the matched run, hence the start of the match plus its
    // size minus 4. The look count follows the 4 bytes of this count and 4 x 16 = 64 bytes of
    // elements, so it sits 68 bytes further on.
    const size_t elements = static_cast<size_t>(at - bytes.begin()) + expected.size() - 4;
    const size_t looks = elements + 4 + 4 * 16;
    struct Patch {
        size_t offset;
        int32_t value;
    };
    // Each patch spoils one count: far more elements than the record holds, a negative number of
    // them, three looks where the board has two, and a negative number of looks. Loading has to
    // check a count before reading by it, and then give no puzzle.
    for (const Patch& p : {Patch{elements, 1000000}, Patch{elements, -1}, Patch{looks, 3}, Patch{looks, -2}}) {
        SCOPED_TRACE(testing::Message() << p.offset << " := " << p.value);
        std::vector<uint8_t> bad = bytes;
        // The offset need not be aligned for an int32_t, so the value is copied as bytes instead
        // of being written through a cast pointer.
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        EXPECT_FALSE(MiniGameDriver::FromRecord(bad));
    }
}

TEST(ElectricJointsRecords, StateRoundTripsOverTwoStreams) {
    MiniGameDriver play = FullBoard();
    play->m_nStatePos = 0;
    const testing_support::StateBytes saved =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // A restored puzzle goes on along the path as played; its looks come
    // from the second stream.
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Of(copy).m_arrElements.GetCount(), 4);
    EXPECT_EQ(Of(copy).m_arrPath.size(), Of(play).m_arrPath.size());
    EXPECT_EQ(Of(copy).m_nLastClicked, Of(play).m_nLastClicked);
    EXPECT_EQ(Of(copy).m_nState, Joints::kPlaying);
    // A version 1 state (without the path: the two indexes, the four
    // elements' flags and the segments) starts with an empty path.
    const size_t added = 12 + 2 * 4 + 4 + 16 * Of(play).m_arrPath.size();
    // The path is kept in the first stream, so that one alone is taken back to version 1, and the
    // second goes in unchanged.
    MiniGameDriver older = kv3test::GameFromState({kv3test::OlderState(play, saved.first, 1, added), saved.second},
                                                  kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_TRUE(Of(older).m_arrPath.empty());
    ASSERT_TRUE(Of(copy).m_pStatic[0]);
    EXPECT_TRUE(Of(copy).m_pStatic[0]->m_Geometry[Joints::kNormal]);
    EXPECT_EQ(Of(copy).m_pOnRightClick->GetCount(), 1);
    EXPECT_FLOAT_EQ(Of(copy).m_fEdgeWidth, 6.0f);
}

// The arcs drawn on the null backend with the texture "diffuse.png".
class ElectricJointsDrawTest : public kv3test::MaterialTest {
protected:
    // The corners of every band one render draws (bands of one texture go
    // in one draw, two triangles each).
    std::vector<std::vector<uint8_t>> Bands(MiniGameDriver& play) {
        EXPECT_TRUE(renderer->BeginScene());
        // Clearing the device's record right before Render leaves just this frame's draws to look
        // at. Their vertices are then cut into runs of six, so the number of bands does not depend
        // on how the renderer groups them into draws.
        Device().ClearRecord();
        EXPECT_TRUE(play->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        // A depth of 0 means that Render took back the world matrices it pushed; one left behind
        // would shift whatever is drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
        std::vector<std::vector<uint8_t>> bands;
        constexpr size_t kBand = 6 * sizeof(CVertexCT1);
        for (const auto& draw : Draws()) {
            EXPECT_EQ(draw.vertices.size() % kBand, 0u);
            for (size_t at = 0; at + kBand <= draw.vertices.size(); at += kBand) {
                bands.emplace_back(draw.vertices.begin() + static_cast<std::ptrdiff_t>(at),
                                   draw.vertices.begin() + static_cast<std::ptrdiff_t>(at + kBand));
            }
        }
        return bands;
    }
    // An arc of 300 units from the first element, following the pointer.
    MiniGameDriver Arc(bool separation) {
        MiniGameDriver play = Board({{-150.0f, 0.0f, 0}, {150.0f, 0.0f, 1}});
        play->SetResourceContext(renderer.get(), nullptr);
        play.Set(u"m_strTexEdgeFilename", kv3test::FileValue(u"diffuse.png"));
        play.Get(u"m_strTexEdgeFilename");
        play.Set(u"m_blUseSeparation", kv3test::BoolValue(separation));
        // The click starts the arc at (-150, 0) and the move puts its loose end at (150, 0), 300
        // units away. At density 5 that length gives 17 kinks, as in KinkCounts.
        ClickElement(play, 0);
        play.MoveTo(kX + 150.0f, kY);
        return play;
    }
};

TEST_F(ElectricJointsDrawTest, LightningKeepsItsKinksWithinAHundredthOfASecond) {
    MiniGameDriver play = Arc(true);
    const auto first = Bands(play);
    EXPECT_EQ(first.size(), 18u) << "17 kinks at density 5";
    // Two renders with no step between them must match byte for byte. Kinks made afresh on each
    // render would tie the flicker to the frame rate.
    EXPECT_EQ(Bands(play), first);
    play.Step(0.004f);
    EXPECT_EQ(Bands(play), first) << "the clock is still below one hundredth";
    // The clock now stands at 0.004 + 0.01 = 0.014, past one hundredth, so the shape must differ
    // while the arc keeps its 18 bands.
    play.Step(0.01f);
    const auto next = Bands(play);
    EXPECT_EQ(next.size(), 18u);
    EXPECT_NE(next, first);
    // Straight bands: one per arc; none without the texture.
    MiniGameDriver straight = Arc(false);
    EXPECT_EQ(Bands(straight).size(), 1u);
    // Bands are drawn only with a texture. Once it is released Render still returns true, which
    // Bands checks, but draws nothing.
    Of(straight).m_pEdgeTexture.Release();
    EXPECT_TRUE(Bands(straight).empty());
}

}  // namespace
}  // namespace KV3::jointstest
