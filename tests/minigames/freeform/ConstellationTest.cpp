// The constellation puzzle: kind and property blocks, the editing modes,
// joining and removing edges, waves, the sky's turn, commands, skip and the
// play-through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/KindTable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/ConstellationTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::constellationtest {
namespace {

using eventtest::Narrow;
using Edges = std::vector<std::pair<int32_t, int32_t>>;

// Pins the values a sky has before a designer touches it. Other tests depend on some of them:
// because three decoys are the default, Designed sets m_nFictivStarCount to 0 before it lays out a
// sky.
TEST(Constellation, TheFactoryMakesTheSkyWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Consellation");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Sky& sky = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "mg_consellation_");
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    EXPECT_EQ(sky.m_rcGame, (CGRect{-256.0f, -256.0f, 256.0f, 256.0f, 0.0f}));
    EXPECT_EQ(sky.m_nPhase, Sky::kIdle);
    EXPECT_EQ(sky.m_nFictivStarCount, 3);
    EXPECT_EQ(sky.m_nSlaveStarCount, 10);
    EXPECT_EQ(sky.m_fExampleDelay, 5.0f);
    ASSERT_TRUE(sky.m_pMainStarExample && sky.m_pSlaveStarExample);
    EXPECT_NE(sky.m_pMainStarExample.Peek(), sky.m_pSlaveStarExample.Peek());
    EXPECT_EQ(sky.m_pMainStarExample->m_fWaveDistance, 20.0f);
    EXPECT_EQ(sky.m_pMainStarExample->m_fWaveSpeed, 10.0f);
    EXPECT_TRUE(play->CapturesMouse());
}

// The block starts at index 42, behind the properties that come ahead of it. Its opening marker
// sits at 42 and its closing marker at 42 + 24 = 66, so a property added to the block moves the
// closing index and the total together.
TEST(Constellation, PropertyBlocksAndConformance) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 42 + 25);
    EXPECT_EQ(Narrow(play->GetPropertyName(42)), "Consellation Level Object");
    EXPECT_EQ(Narrow(play->GetPropertyName(42 + 11)), "m_nFictivStarCount");
    EXPECT_EQ(Narrow(play->GetPropertyCaption(u"m_nFictivStarCount")), "Fictiv Star Cnt");
    EXPECT_EQ(Narrow(play->GetPropertyName(42 + 24)), "__Conselattion Level Object");
    EXPECT_EQ(play->GetPropertyType(u"m_oEdgeColor"), nEPT_Color);
    EXPECT_EQ(play->GetPropertyType(u"m_pMainStarExample"), nEPT_Object);
    EXPECT_EQ(play->GetPropertyType(u"m_btnClearEdges"), nEPT_Command);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pMainStarExample"), 0);
    const CEditParamValue file = play.Get(u"m_strTexEdgeFilename");
    EXPECT_EQ(file.m_nType, nEPT_FileName);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    // The closing marker is spelled Conselattion and the opening one Consellation, so the pair
    // cannot be matched by putting two underscores before the opening name. The check has to be
    // told the closing spelling.
    options.endMarkersSpelledApart = {u"__Conselattion Level Object"};
    testing_support::ExpectEditParamsConformance(*play.get(), options);

    Sky::CStarType& type = *Of(play).m_pMainStarExample.Peek();
    EXPECT_EQ(type.GetPropertyCount(), 9);
    EXPECT_EQ(Narrow(type.GetPropertyName(0)), "Star");
    EXPECT_EQ(Narrow(type.GetPropertyName(8)), "__Star");
    for (const char16_t* geometry : {u"m_pGeomNorm", u"m_pGeomOver", u"m_pGeomPress"}) {
        EXPECT_EQ(type.GetPropertyClassID(geometry), 0x300);
    }
    EXPECT_EQ(type.GetPropertyClassID(u"m_fWaveSpeed"), 0);
    testing_support::ExpectEditParamsConformance(type);
}

TEST(Constellation, StarLooksAndCountsRefuseWhatTheyCannotHold) {
    MiniGameDriver play(kKind);
    Sky& sky = Of(play);
    kv3test::Counted<Sky::CStarType> look(new Sky::CStarType());
    EXPECT_TRUE(play.Set(u"m_pSlaveStarExample", kv3test::ObjectValue(look.get())));
    EXPECT_EQ(sky.m_pSlaveStarExample.Peek(), look.get());
    // One reference belongs to the local holder and one to the sky. When the property is set to
    // null below, the count must fall back to 1.
    EXPECT_EQ(look->GetRefCount(), 2) << "the sky holds the look";
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-1.0f, -1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_FALSE(play.Set(u"m_pSlaveStarExample", kv3test::ObjectValue(quad.get()))) << "not a star look";
    EXPECT_EQ(sky.m_pSlaveStarExample.Peek(), look.get());
    EXPECT_TRUE(play.Set(u"m_pSlaveStarExample", kv3test::ObjectValue(nullptr)));
    EXPECT_EQ(look->GetRefCount(), 1) << "the replaced look is released";

    struct SCase {
        int32_t value;
        bool taken;
    };
    for (const SCase& c : {SCase{-1, false}, SCase{0, true}, SCase{65536, true}, SCase{65537, false}}) {
        for (const char16_t* name : {u"m_nFictivStarCount", u"m_nSlaveStarCount"}) {
            // The 7 is put back before each value so that a refused value can be told from one
            // taken earlier: after 65537 the field must read 7, not the 65536 of the case before.
            play.Set(name, kv3test::IntValue(7));
            EXPECT_EQ(play.Set(name, kv3test::IntValue(c.value)), c.taken) << c.value;
            EXPECT_EQ(play.Get(name).m_nValue, c.taken ? c.value : 7) << c.value;
        }
    }
}

TEST(Constellation, AModeTurnedOnTurnsTheOthersOffAndTurnedOffLeavesTheSkyIdle) {
    struct SStep {
        const char16_t* mode;
        bool on;
        bool edit, edge, decoys;
        int32_t phase;
    };
    // The steps run on one sky in this order, so each row starts from what the row before left. In
    // the fifth row Edge Mode is switched off while Edit Mode is on: the Edit Mode flag stays
    // true, yet the phase drops to idle. The flag alone does not tell whether the sky is being
    // edited.
    const SStep steps[] = {
        {u"m_blEditMode", true, true, false, false, Sky::kEditing},
        {u"m_blEdgeMode", true, false, true, false, Sky::kEditing},
        {u"m_blNonRandomMode", true, false, false, true, Sky::kEditing},
        {u"m_blEditMode", true, true, false, false, Sky::kEditing},
        {u"m_blEdgeMode", false, true, false, false, Sky::kIdle},
        {u"m_blEditMode", false, false, false, false, Sky::kIdle},
    };
    MiniGameDriver play(kKind);
    Sky& sky = Of(play);
    for (const SStep& s : steps) {
        SCOPED_TRACE(Narrow(s.mode) + (s.on ? " on" : " off"));
        EXPECT_TRUE(play.Set(s.mode, kv3test::BoolValue(s.on)));
        EXPECT_EQ(sky.m_blEditMode, s.edit);
        EXPECT_EQ(sky.m_blEdgeMode, s.edge);
        EXPECT_EQ(sky.m_blNonRandomMode, s.decoys);
        EXPECT_EQ(sky.m_nPhase, s.phase);
    }
}

// The order of the random draws is part of what is checked. The test seeds the generator with 11
// again and makes the same calls itself, so one more draw in NewGame, or x drawn before y, would
// change the expected stars.
TEST(Constellation, ANewGameCopiesTheDesignAndDrawsDecoysYBeforeX) {
    SLayout layout = Corner();
    layout.decoys = {{50.0f, 60.0f}};
    MiniGameDriver play = Designed(layout);
    play.Set(u"m_nFictivStarCount", kv3test::IntValue(2));
    play.Set(u"m_nSlaveStarCount", kv3test::IntValue(3));
    play.Set(u"m_rcGame", kv3test::RectValue({-50.0f, -20.0f, 50.0f, 20.0f, 0.0f}));
    play.NewGame(11);
    Sky& sky = Of(play);
    // The play stars are the designed ones at 0 to 2, the fixed decoy at 3 and the random decoys
    // at 4 and 5. Designed edges name stars by index, so the designed stars have to come first and
    // keep their order.
    ASSERT_EQ(sky.m_arrPlayStars.size(), 3u + 1u + 2u);
    EXPECT_EQ(sky.m_arrPlayStars[1].x, 100.0f);
    EXPECT_EQ(sky.m_arrPlayStars[3].y, 60.0f) << "the fixed decoys follow the designed stars";
    ASSERT_EQ(sky.m_arrSlaveStars.size(), 3u);
    MiniGameDriver::Seed(11);
    for (size_t i = 0; i < 5; ++i) {
        const Sky::SStar& star = i < 2 ? sky.m_arrPlayStars[4 + i] : sky.m_arrSlaveStars[i - 2];
        const float y = static_cast<float>(plat::Random::Next() % 40) - 20.0f;
        const float x = static_cast<float>(plat::Random::Next() % 100) - 50.0f;
        EXPECT_EQ(star.y, y) << i;
        EXPECT_EQ(star.x, x) << i;
        EXPECT_EQ(star.kind, i < 2 ? Sky::kPlayStar : Sky::kBackgroundStar);
        EXPECT_EQ(star.timer, Sky::kNoWave);
    }
    EXPECT_EQ(sky.m_nPhase, Sky::kExample);

    // Extents of 0.5 and 0.9 become 0 as integers, and a remainder by 0 is undefined, so this case
    // needs its own path. What is left is minus half the untruncated extent: -0.25 and -0.45.
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 0.5f, 0.9f, 0.0f}));
    play.NewGame(11);
    EXPECT_EQ(sky.m_arrSlaveStars[0].x, -0.25f) << "an extent that truncates to 0 gives no offset";
    EXPECT_EQ(sky.m_arrSlaveStars[0].y, -0.45f);
}

// The play-through: three designed stars and two edges, no turn, a one
// second example; after it two press-and-release joins complete.
TEST(Constellation, PlayedThroughAndSkipped) {
    MiniGameDriver play = Designed(Corner());
    Sky& sky = Of(play);
    play.NewGame(3);
    EXPECT_EQ(sky.DrawnEdges(), &sky.m_arrEdges) << "the example shows the designed edges";
    play.Drag({kOx, kOy - 100.0f}, {kOx + 100.0f, kOy});
    EXPECT_TRUE(sky.m_arrPlayerEdges.empty()) << "nothing is picked during the example";
    play.Step(0.5f, 2);
    ASSERT_EQ(sky.m_nPhase, Sky::kPlaying);
    EXPECT_EQ(sky.DrawnEdges(), &sky.m_arrPlayerEdges);
    play.Drag({kOx, kOy - 100.0f}, {kOx + 100.0f, kOy});
    EXPECT_EQ(play.CompletionBits(), 0u);
    // This join runs from star 2 to star 1 and is stored as {2, 1}, while the designed edge is {1,
    // 2}. Completion therefore has to compare edges without regard to direction.
    play.PressAt(kOx - 100.0f, kOy);
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.ReleaseAt(kOx + 100.0f, kOy);
    EXPECT_EQ(Pairs(sky.m_arrPlayerEdges), (Edges{{0, 1}, {2, 1}}));
    EXPECT_TRUE(play.Completed());
    EXPECT_TRUE(sky.m_blSolved);
    EXPECT_EQ(sky.DrawnEdges(), &sky.m_arrEdges) << "the designed constellation is shown again";
    EXPECT_FALSE(play.PressAt(kOx, kOy - 100.0f).taken) << "a solved sky refuses the mouse";

    MiniGameDriver skipped = Designed(Corner());
    skipped.NewGame(3);
    skipped.Step(0.5f, 2);
    // Skip marks the sky solved and turns Edge Mode on. Edge Mode otherwise lets the mouse edit
    // the designed edges, so the solved flag has to block clicks, or playing a skipped sky could
    // change its design.
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    EXPECT_TRUE(skipped.Completed());
    Sky& shown = Of(skipped);
    EXPECT_TRUE(shown.m_blEdgeMode);
    EXPECT_TRUE(shown.m_blSolved);
    EXPECT_EQ(shown.DrawnEdges(), &shown.m_arrEdges);
    // Later clicks cannot edit the designed edges Save would write.
    EXPECT_FALSE(skipped.PressAt(kOx, kOy - 100.0f).taken);
    skipped.PressAt(kOx + 100.0f, kOy);
    skipped.ReleaseAt(kOx - 100.0f, kOy);
    EXPECT_EQ(Pairs(shown.m_arrEdges), (Edges{{0, 1}, {1, 2}}));
    skipped.CommandText(u"RESET");
    EXPECT_FALSE(shown.m_blEdgeMode) << "a new game clears both";
    EXPECT_FALSE(shown.m_blSolved);
    EXPECT_EQ(shown.m_nPhase, Sky::kExample);
}

TEST(Constellation, CommandsSkipAndStartANewGame) {
    struct SCase {
        const char16_t* text;  // null: a command event of id 13
        bool skips;
        bool starts;
    };
    // The skip texts are matched by exact case, as Skip_Btn shows, while reset is matched in any
    // mix of cases. An unknown text such as start still counts as processed but changes neither
    // completion nor phase.
    const SCase cases[] = {
        {u"skip_btn", true, false}, {u"btn_skip", true, false}, {u"", true, false},    {nullptr, true, false},
        {u"Skip_Btn", false, false}, {u"reset", false, true},   {u"ReSeT", false, true}, {u"start", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text ? Narrow(c.text) : "id 13");
        MiniGameDriver play = Designed(Corner());
        const bool processed = c.text ? play.CommandText(c.text) : play.Command(13);
        EXPECT_TRUE(processed);
        EXPECT_EQ(play.Completed(), c.skips);
        EXPECT_EQ(Of(play).m_nPhase, c.starts ? Sky::kExample : Sky::kIdle);
    }
    MiniGameDriver play = Designed(Corner());
    EXPECT_TRUE(play.Command(12));
    EXPECT_FALSE(play.Completed());
}

TEST(Constellation, WithoutDesignedEdgesTheFirstEdgeSolves) {
    // With no designed edges there is nothing left to match, so IsComplete holds before the first
    // click. Completion still waits for an added edge: the first click selects star 0, and the
    // second adds the edge that triggers the test.
    MiniGameDriver play = Playing({{{0.0f, -100.0f}, {100.0f, 0.0f}}, {}, {}});
    EXPECT_TRUE(Of(play).IsComplete());
    EXPECT_EQ(play.CompletionBits(), 0u) << "completion is tested when an edge is added";
    ClickSky(play, {0.0f, -100.0f});
    EXPECT_EQ(play.CompletionBits(), 0u);
    ClickSky(play, {100.0f, 0.0f});
    EXPECT_TRUE(play.Completed());
}

TEST(Constellation, ExtraEdgesBetweenDecoysStillSolve) {
    SLayout layout = Corner();
    layout.decoys = {{-100.0f, 150.0f}, {100.0f, 150.0f}};
    MiniGameDriver play = Playing(layout);
    Sky& sky = Of(play);
    // A join ends the selection, so the clicks work in pairs: 3 with 4, 1 with 0, the same two
    // again, then 2 with 1. After the last pair {1, 0} and {2, 1} cover the designed {0, 1} and
    // {1, 2}, and the extra {3, 4} does not stand in the way.
    ClickSky(play, {-100.0f, 150.0f});
    ClickSky(play, {100.0f, 150.0f});
    ClickSky(play, {100.0f, 0.0f});
    ClickSky(play, {0.0f, -100.0f});
    ClickSky(play, {100.0f, 0.0f});
    ClickSky(play, {0.0f, -100.0f});  // the same pair again is not added
    EXPECT_EQ(Pairs(sky.m_arrPlayerEdges), (Edges{{3, 4}, {1, 0}}));
    EXPECT_FALSE(play.Completed());
    ClickSky(play, {-100.0f, 0.0f});
    ClickSky(play, {100.0f, 0.0f});
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(sky.m_arrPlayerEdges.size(), 3u);
}

TEST(Constellation, AnEdgeIsRemovedOnlyWithNoStarHoveredOrSelected) {
    struct SCase {
        const char* what;
        void (*before)(MiniGameDriver&);
        bool removed;
    };
    // In the second case the hover left by the last move still counts when the press lands
    // elsewhere, so the edge stays. In the third the press is used up by clearing the selection,
    // and a further press would be needed to remove the edge.
    const SCase cases[] = {
        {"nothing hovered or selected", [](MiniGameDriver&) {}, true},
        {"a star hovered", [](MiniGameDriver& play) { play.MoveTo(kOx + 100.0f, kOy); }, false},
        {"a star selected", [](MiniGameDriver& play) { ClickSky(play, {100.0f, 0.0f}); }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Playing(Corner());
        Sky& sky = Of(play);
        ClickSky(play, {0.0f, -100.0f});
        ClickSky(play, {-100.0f, 0.0f});
        ASSERT_EQ(sky.m_arrPlayerEdges.size(), 1u);
        c.before(play);
        // The middle of the edge, 70 away from its ends.
        play.PressAt(kOx - 50.0f, kOy - 50.0f);
        EXPECT_EQ(sky.m_arrPlayerEdges.empty(), c.removed);
        EXPECT_EQ(sky.m_nSelected, -1);
        EXPECT_FALSE(play.Completed());
    }
}

TEST(Constellation, EdgeAndStarPicksTakeTheNearest) {
    MiniGameDriver play = Playing({{{0.0f, 0.0f}}, {}, {}});
    Sky& sky = Of(play);
    // Stars nearer than a designer's click could place them.
    sky.m_arrPlayStars = {{0.0f, 0.0f}, {20.0f, 0.0f}, {-100.0f, 100.0f}, {100.0f, 100.0f}};
    struct SCase {
        CGVector2 p;
        int32_t star;
    };
    // Stars 0 and 1 stand 20 apart. At (10, 0) they tie and the lower index wins; at (11, 0) star
    // 1 is nearer, 9 against 11. The reach ends just short of 30: 29 hits, 30 misses, and (-5,
    // 29.6) misses at a distance of about 30.02.
    for (const SCase& c : {SCase{{10.0f, 0.0f}, 0}, SCase{{11.0f, 0.0f}, 1}, SCase{{0.0f, 29.0f}, 0},
                           SCase{{-5.0f, 29.6f}, -1}, SCase{{0.0f, 30.0f}, -1}}) {
        EXPECT_EQ(sky.StarAt(c.p), c.star) << c.p.x << "," << c.p.y;
    }
    sky.m_arrPlayerEdges = {{2, 3}, {0, 3}, {1, 2}};
    struct SEdgeCase {
        CGVector2 p;
        int32_t edge;
    };
    // An edge's reach ends short of 5: a point 4 away hits, one 5 away misses. (50, 47) lies 3 /
    // sqrt(2), about 2.1, from edge 1. (-200, 100) is on the line of edge 0 but 100 beyond its
    // end, so the distance is taken to the segment.
    for (const SEdgeCase& c : {SEdgeCase{{0.0f, 104.0f}, 0}, SEdgeCase{{0.0f, 105.0f}, -1},
                               SEdgeCase{{50.0f, 47.0f}, 1}, SEdgeCase{{-200.0f, 100.0f}, -1}}) {
        EXPECT_EQ(sky.EdgeAt(c.p), c.edge) << c.p.x << "," << c.p.y;
    }
    sky.m_nPhase = Sky::kExample;
    EXPECT_EQ(sky.StarAt({0.0f, 0.0f}), -1) << "nothing is picked during the example";
    EXPECT_EQ(sky.EdgeAt({0.0f, 104.0f}), -1);
}

TEST(Constellation, AHoveredStarReEnteredSendsANewWave) {
    MiniGameDriver play = Playing(Corner());
    Sky& sky = Of(play);
    const float& timer = sky.m_arrPlayStars[1].timer;
    // Playing takes two half-second steps, yet this clock has advanced by only 0.5: the other step
    // went by during the example.
    EXPECT_EQ(timer, Sky::kNoWave + 0.5f) << "the clock runs on the drawn stars: the play stars once the play began";
    play.MoveTo(kOx + 100.0f, kOy);
    EXPECT_EQ(timer, 0.0f);
    play.Step(0.25f);
    play.MoveTo(kOx + 101.0f, kOy + 1.0f);
    EXPECT_EQ(timer, 0.25f) << "staying on the star starts no wave";
    // Leaving the star first is what makes the later move an entry, and an entry sets the timer
    // back to 0.
    play.MoveTo(kOx + 300.0f, kOy);
    play.Step(0.25f);
    play.MoveTo(kOx + 100.0f, kOy);
    EXPECT_EQ(timer, 0.0f);
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(sky.m_nHovered, -1);
}

// With the default factors the play stars turn by +0.01 radian a second:
// after 100 s a star at (100, 0) shows at (cos 1, sin 1) x 100, where the
// mouse finds it.
TEST(Constellation, ThePlayStarsTurnAHundredthOfARadianASecond) {
    MiniGameDriver play = Playing(Corner(), 1.0f);
    Sky& sky = Of(play);
    EXPECT_EQ(sky.m_fSkyTime, 0.0f) << "the turn starts with the play";
    play.Step(1.0f, 100);
    const CGVector2 shown{100.0f * std::cos(1.0f), 100.0f * std::sin(1.0f)};
    play.MoveTo(kOx + shown.x, kOy + shown.y);
    EXPECT_EQ(sky.m_nHovered, 1);
    // The mouse is kept in the sky's unturned coordinates: the screen point is turned back before
    // it is stored, so it can be compared directly with the star positions.
    EXPECT_NEAR(sky.m_vMouse.x, 100.0f, 1e-3f);
    EXPECT_NEAR(sky.m_vMouse.y, 0.0f, 1e-3f);
    // The star's unturned place is empty now. Turned back by 1 radian, this point is about (54,
    // -84), some 56 from star 0 and 96 from star 1, both beyond the reach of 30.
    play.MoveTo(kOx + 100.0f, kOy);
    EXPECT_EQ(sky.m_nHovered, -1);
    play.PressAt(kOx + shown.x, kOy + shown.y);
    const CGVector2 other{-100.0f * std::cos(1.0f), -100.0f * std::sin(1.0f)};
    play.ReleaseAt(kOx + other.x, kOy + other.y);
    EXPECT_EQ(Pairs(sky.m_arrPlayerEdges), (Edges{{1, 2}}));
}

// A designed star removed in Edit Mode takes its edges along; the edges
// naming later stars follow them down the list.
TEST(Constellation, RemovingADesignedStarRenumbersTheEdgesAbove) {
    SLayout layout = Corner();
    layout.stars.push_back({0.0f, 100.0f});
    // Star 1 is removed below. {0, 1} and {3, 1} name it and go; {2, 3} becomes {1, 2} and {0, 3}
    // becomes {0, 2}, as indexes above 1 drop by one. Without that shift an edge would join the
    // wrong stars or point past the end of the list.
    layout.edges = {{0, 1}, {2, 3}, {3, 1}, {0, 3}};
    MiniGameDriver play = Designed(layout);
    Sky& sky = Of(play);
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    ClickSky(play, {100.0f, 0.0f});
    EXPECT_EQ(sky.m_arrStars.size(), 3u);
    EXPECT_EQ(Pairs(sky.m_arrEdges), (Edges{{1, 2}, {0, 2}}));
    play.Set(u"m_blNonRandomMode", kv3test::BoolValue(true));
    // The first click adds a decoy at the centre and the second finds it there and removes it. The
    // designed stars keep their number, since this mode edits the other list.
    ClickSky(play, {0.0f, 0.0f});
    ClickSky(play, {0.0f, 0.0f});
    EXPECT_TRUE(sky.m_arrFixedStars.empty()) << "a click on a fixed decoy removes it";
    EXPECT_EQ(sky.m_arrStars.size(), 3u);
}

TEST(Constellation, EdgeModeEditsTheDesignedEdgesWithTheSameGestures) {
    MiniGameDriver play = Designed(Corner());
    Sky& sky = Of(play);
    play.Set(u"m_blEdgeMode", kv3test::BoolValue(true));
    // A press on star 2 released on star 0 appends {2, 0} to the designed list, just as the
    // gesture appends to the player's list during play.
    play.PressAt(kOx - 100.0f, kOy);
    play.ReleaseAt(kOx, kOy - 100.0f);
    EXPECT_EQ(Pairs(sky.m_arrEdges), (Edges{{0, 1}, {1, 2}, {2, 0}}));
    ClickSky(play, {50.0f, -50.0f});
    EXPECT_EQ(Pairs(sky.m_arrEdges), (Edges{{1, 2}, {2, 0}})) << "a click on an edge removes it";
    EXPECT_TRUE(sky.m_arrPlayerEdges.empty());
    EXPECT_FALSE(play.Completed()) << "editing never completes";
}

}  // namespace
}  // namespace KV3::constellationtest
