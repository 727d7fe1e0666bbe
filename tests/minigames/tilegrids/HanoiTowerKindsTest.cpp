// The tower puzzle as the factory makes it: kind, defaults, the property
// block, the three tower lists and their rings, and the commands.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/HanoiTowerTestSupport.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3::towertest {
namespace {

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// A puzzle straight from the factory has an empty hand, which a source tower of -1 stands for. The
// three tower rectangles are each 128 wide and touch: start ends at x -64 where middle begins, and
// middle ends at 64 where target begins. A point on a shared edge therefore lies in two towers,
// and the drop test has to choose between them.
TEST(HanoiTowerKinds, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Hanoi Tower");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Towers& towers = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "hanoi_");
    // The default flags stay within the available ones: the low byte 0x06 is contained in 0xC7,
    // and the high bits 0x60000000 are the same in both.
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(towers.m_rcGame, (CGRect{-256.0f, -256.0f, 256.0f, 256.0f, 0.0f}));
    EXPECT_EQ(towers.m_rcTowerStart, (CGRect{-192.0f, -128.0f, -64.0f, 128.0f, 0.0f}));
    EXPECT_EQ(towers.m_rcTowerMiddle, (CGRect{-64.0f, -128.0f, 64.0f, 128.0f, 0.0f}));
    EXPECT_EQ(towers.m_rcTowerTarget, (CGRect{64.0f, -128.0f, 192.0f, 128.0f, 0.0f}));
    EXPECT_EQ(towers.m_nSourceTower, -1);
}

TEST(HanoiTowerKinds, PropertyBlock) {
    MiniGameDriver play(kKind);
    // The 58 properties are 42 that come before the puzzle's own block plus the 16 rows below. A
    // property added ahead of the block moves the starting index 42 as well as this total.
    EXPECT_EQ(play->GetPropertyCount(), 58);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {u"Hanoi Tower Level Object", nEPT_GroupBegin, "Hanoi Tower Level Object"},
        {u"m_vPos", nEPT_Vector3, "Position"},
        {u"m_rcGame", nEPT_Rect, "Game Rect"},
        {u"m_strMoveSndFilename", nEPT_FileName, "Move sound"},
        {u"m_strCantMoveSndEffectFilename", nEPT_FileName, "Can't Move sound"},
        {u"m_blDrawTowersRects", nEPT_Bool, "Draw Towers Rects"},
        {u"m_rcTowerStart", nEPT_Rect, "RECT Tower Start"},
        {u"m_rcTowerMiddle", nEPT_Rect, "RECT Tower Middle"},
        {u"m_rcTowerTarget", nEPT_Rect, "RECT Tower Target"},
        {u"m_arrTowerStart", nEPT_Array, "Array Tower Start"},
        {u"m_arrTowerMiddle", nEPT_Array, "Array Tower Middle"},
        {u"m_arrTowerTarget", nEPT_Array, "Array Tower Target"},
        {u"m_pDraggedRing", nEPT_Object, "Dragged Ring"},
        {u"m_btnInit", nEPT_Command, "Init Game"},
        {u"m_btnSkip", nEPT_Command, "Skip"},
        {u"__Hanoi Tower Level Object", nEPT_GroupEnd, "__Hanoi Tower Level Object"},
    };
    // Names are read by index, which pins the order of the block: i = 0 is property 42 and i = 15
    // is property 57, the last one. Types and captions are looked up by name, so they hold
    // wherever the row stands.
    for (int32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
    }
    // Doubling turns UTF-16 units into bytes, so the 142 here is a filter of 71 characters.
    EXPECT_EQ(play.Get(u"m_strMoveSndFilename").m_strFilter.GetLength() * 2, 142);
    EXPECT_FALSE(play.Set(u"m_pDraggedRing", kv3test::ObjectValue(nullptr))) << "read only";
    testing_support::EditParamsConformanceOptions options;
    // These three can't make a plain write and read back. The two buttons are commands that act on
    // the puzzle, and the dragged ring refuses to be set, as the line above checks.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_pDraggedRing"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// Works each tower list through the generic array calls, then takes one ring and checks its own
// property block and how its size follows from its look.
TEST(HanoiTowerKinds, RingsAndTheTowerLists) {
    MiniGameDriver play(kKind);
    for (const char16_t* tower : kTowerNames) {
        SCOPED_TRACE(Narrow(tower));
        EXPECT_EQ(play.AddElement(tower), 0);
        EXPECT_EQ(play.AddElement(tower), 1);
        EXPECT_EQ(play->GetArrayElementType(tower), nEPT_Object);
        EXPECT_TRUE(play->SwapArrayElements(tower, 0, 1));
        // Insertion is refused, so lists grow by adding at the end. The size check below confirms
        // it: two added, none inserted and one removed leave 1.
        EXPECT_FALSE(play->InsertNewArrayElement(tower, 0));
        EXPECT_TRUE(play->RemoveArrayElement(tower, 1));
        EXPECT_EQ(play->GetArraySize(tower), 1);
    }
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrTowerMiddle", 0, value));
    kv3test::Counted<CEditParams> ring(value.GetObjectRef());
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->GetPropertyCount(), 6);
    const char* names[] = {"m_blDrawRect", "m_vPos", "m_vRingSize", "m_blOverState", "m_pNorm", "m_pOver"};
    const char* captions[] = {"Draw Rect", "Pos", "Size", "Over State", "Normal", "Over"};
    const int32_t types[] = {nEPT_Bool, nEPT_Vector2, nEPT_Vector2, nEPT_Bool, nEPT_Object, nEPT_Object};
    for (int32_t i = 0; i < 6; ++i) {
        const char16_t* name = ring->GetPropertyName(i);
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Narrow(name), names[i]);
        EXPECT_EQ(Narrow(ring->GetPropertyCaption(name)), captions[i]);
        EXPECT_EQ(ring->GetPropertyType(name), types[i]);
        // The last two properties, the normal and over looks, are objects and report class 0x300;
        // the four plain values before them report 0.
        EXPECT_EQ(ring->GetPropertyClassID(name), i >= 4 ? 0x300 : 0);
    }
    // This reaches the ring through the tower list while `ring` reaches it through the property
    // system. Later writes to `ring` show up in `held`, so the array element is the ring itself
    // and not a copy.
    const Ring& held = *Of(play).m_arrTowers[Towers::kMiddle].GetItems()[0];
    EXPECT_EQ(held.m_vRingSize, (CGVector2{16.0f, 16.0f}));
    // The bounds are deliberately not centred on zero: the width is 20 - (-30) = 50 and the height
    // 7 - (-5) = 12. A size taken from one side and doubled would give a different result.
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-30.0f, -5.0f, 20.0f, 7.0f, 0.0f});
    ASSERT_TRUE(ring->SetProperty(u"m_pNorm", kv3test::ObjectValue(look.get())));
    EXPECT_EQ(held.m_vRingSize, (CGVector2{50.0f, 12.0f})) << "the normal look's bounds give the size";
    ASSERT_TRUE(ring->SetProperty(u"m_pOver", kv3test::ObjectValue(look.get())));
    EXPECT_EQ(held.m_vRingSize, (CGVector2{50.0f, 12.0f}));
    // Both writes are refused. The puzzle sets these fields itself: the position when it stacks or
    // drags a ring, the over state as the pointer moves.
    EXPECT_FALSE(ring->SetProperty(u"m_vPos", kv3test::VectorValue({1.0f, 2.0f, 3.0f})));
    EXPECT_FALSE(ring->SetProperty(u"m_blOverState", kv3test::IntValue(1)));
    EXPECT_EQ(ring->Clone(), nullptr);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*ring, options);
}

// Commands act only while unsolved; a text-less event skips.
TEST(HanoiTowerKinds, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool solvedBefore;
        bool solvedAfter;
    };
    // Texts must match exactly, including case: SKIP_BTN does nothing, while both skip_btn and
    // btn_skip solve. An empty text skips just like event 13 without a text, but event 12 has no
    // effect. Once solved, reset_btn no longer brings the rings back.
    const Case cases[] = {
        {u"skip_btn", 0, false, true},  {u"btn_skip", 0, false, true},   {u"SKIP_BTN", 0, false, false},
        {u"", 0, false, true},          {nullptr, 13, false, true},      {nullptr, 12, false, false},
        {u"reset_btn", 0, true, true},  {u"skip_btn", 0, true, true},    {u"btn_reset", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Each case starts from a new puzzle, since a solved one would ignore the commands that
        // follow.
        MiniGameDriver play = Puzzle({40, 20});
        if (c.solvedBefore) play.Button(u"m_btnSkip");
        // The command reports true even when it changes nothing, as with SKIP_BTN or event 12, so
        // callers can't use the result to tell whether the puzzle was solved.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(Of(play).m_blSolved, c.solvedAfter);
        // The rings are on the target if the puzzle is solved and on the start if not, in the
        // order 40, 20 both times: skipping moves the whole stack and keeps the widest at the
        // bottom.
        EXPECT_EQ(Widths(play, c.solvedAfter ? Towers::kTarget : Towers::kStart), (std::vector<float>{40, 20}));
    }
}

}  // namespace
}  // namespace KV3::towertest
