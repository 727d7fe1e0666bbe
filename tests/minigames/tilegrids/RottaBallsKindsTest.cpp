// The ball rotation puzzle as the factory makes it: kind, defaults, the
// property block and its palette, and the commands it takes.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/RottaBallsTestSupport.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3::ballstest {
namespace {

// Turns UTF-16 text into a string that gtest compares by content and prints on failure; comparing
// two char16_t pointers directly would compare addresses.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// Checks a puzzle that was only constructed, with no Init and no new game, so each value read here
// comes from construction.
TEST(RottaBallsKinds, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game RottaBalls");
    EXPECT_EQ(entry->classId, 0);
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Balls& balls = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(play->GetCLSID(), kKind);
    EXPECT_EQ(Narrow(play->GetName()), "mgrtballs_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    // The mask exceeds the default flags by 0xC1 (0xC7 against 0x06 in the low byte), the same
    // value CommandTable expects from CompletionBits after a skip.
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(balls.m_rcGame, (CGRect{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f}));
    EXPECT_EQ(balls.GetCenterRowCount(), 5);
    EXPECT_FLOAT_EQ(balls.m_fBallRadius, 32.0f);
    EXPECT_FLOAT_EQ(balls.m_fBallsMargin, 8.0f);
    EXPECT_FLOAT_EQ(balls.m_fRotationSpeed, 1.75f);
    EXPECT_EQ(balls.m_nShuffleTimes, 25);
    // A test that indexes m_arrSlots must build the board first; on a freshly made puzzle there is
    // no slot to read.
    EXPECT_TRUE(balls.m_arrSlots.empty()) << "the board is built by Init";
    EXPECT_TRUE(play->CapturesMouse());
    EXPECT_EQ(play->Duplicate(), nullptr);
}

// Pins the order, types and captions of the puzzle's own properties, which follow the 42 inherited
// ones. The 19 rows below take indices 42 to 60, which gives the total of 61 and makes index 61
// the first with no name. Adding a property means changing the total, the table and the loop bound
// together.
TEST(RottaBallsKinds, PropertyBlock) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 61);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {u"RottaBalls Level Object", nEPT_GroupBegin, "RottaBalls Level Object"},
        {u"m_vPos", nEPT_Vector3, "Position"},
        {u"m_rcGame", nEPT_Rect, "Game Rect"},
        {u"m_strSndRotateFilename", nEPT_FileName, "Rotation sound"},
        {u"m_nCenterRowBallsCount", nEPT_Int, "CenterRow Balls Count"},
        {u"m_fBallRadius", nEPT_Float, "Ball Radius"},
        {u"m_fBallsMargin", nEPT_Float, "Ball's Margin"},
        {u"m_fRotationSpeed", nEPT_Float, "Rotation Speed"},
        {u"m_blRandomInitMode", nEPT_Bool, "Random Init Mode"},
        {u"m_nShuffleTimes", nEPT_Int, "Shuffle Times"},
        {u"m_pHoleGeometry", nEPT_Object, "Hole Geometry"},
        {u"m_arrBallPalette", nEPT_Array, "Balls palette"},
        {u"m_blEditMode", nEPT_Bool, "EDIT MODE"},
        {u"m_btnInit", nEPT_Command, "Init Game"},
        {u"m_btnSaveInit", nEPT_Command, "Save Init Matrix"},
        {u"m_btnSaveTrue", nEPT_Command, "Save TRUE Matrix"},
        {u"m_btnShuffle", nEPT_Command, "Shuffle"},
        {u"m_btnSkip", nEPT_Command, "Skip"},
        {u"__RottaBalls Level Object", nEPT_GroupEnd, "__RottaBalls Level Object"},
    };
    for (int32_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        // Row 10 is m_pHoleGeometry, the one row expected to name a class for the object it
        // accepts. Inserting a row above it shifts this index.
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), i == 10 ? 0x300 : 0);
    }
    EXPECT_EQ(play->GetPropertyName(61), nullptr);
    // The buttons report nEPT_Command as their property type, yet reading one yields a Bool that
    // is true, so the type of the value differs from the declared type.
    for (const char16_t* button : {u"m_btnInit", u"m_btnSaveInit", u"m_btnSaveTrue", u"m_btnShuffle", u"m_btnSkip"}) {
        const CEditParamValue value = play.Get(button);
        EXPECT_EQ(value.m_nType, nEPT_Bool);
        EXPECT_TRUE(value.m_blValue);
    }
    const CEditParamValue sound = play.Get(u"m_strSndRotateFilename");
    EXPECT_EQ(sound.m_nType, nEPT_FileName);
    // The length is doubled to compare with a size in bytes: 142 bytes are 71 UTF-16 units.
    EXPECT_EQ(sound.m_strFilter.GetLength() * 2, 142);
    // An Int is not converted for a Float property; the value's tag has to match the property's
    // type.
    EXPECT_FALSE(play.Set(u"m_fBallRadius", kv3test::IntValue(3))) << "another tag is refused";
    EXPECT_EQ(play->GetArrayElementType(u"m_arrBallPalette"), nEPT_Object);
    testing_support::EditParamsConformanceOptions options;
    // The command buttons are left out of the kit's set-and-read-back check, while the other
    // properties still go through it.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSaveInit", u"m_btnSaveTrue", u"m_btnShuffle", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// Follows one palette entry from creation to release, using the reference count of a look stored
// in it to show when the entry is really gone.
TEST(RottaBallsKinds, ThePaletteHoldsFourLooksPerEntry) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play.AddElement(u"m_arrBallPalette"), 0);
    EXPECT_EQ(play.AddElement(u"m_arrBallPalette"), 1);
    EXPECT_EQ(play->GetArraySize(u"m_arrBallPalette"), 2);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrBallPalette", 0, value));
    kv3test::Counted<CEditParams> entry(value.GetObjectRef());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetClassID(), 0);
    EXPECT_EQ(entry->GetPropertyCount(), 4);
    const char* names[] = {"m_pNorm", "m_pOver", "m_pOverRotate", "m_pPress"};
    const char* captions[] = {"Normal", "Over", "Over Rotate", "Press"};
    // Names are fetched by index, then caption, type and class are looked up by that name, so both
    // ways into the entry's property block are covered.
    for (int32_t i = 0; i < 4; ++i) {
        const char16_t* name = entry->GetPropertyName(i);
        EXPECT_EQ(Narrow(name), names[i]);
        EXPECT_EQ(Narrow(entry->GetPropertyCaption(name)), captions[i]);
        EXPECT_EQ(entry->GetPropertyType(name), nEPT_Object);
        EXPECT_EQ(entry->GetPropertyClassID(name), 0x300);
    }
    EXPECT_EQ(Narrow(entry->GetPropertyCaption(u"m_other")), "m_other");
    EXPECT_FALSE(entry->SetProperty(u"m_pOver", kv3test::IntValue(1)));
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    EXPECT_TRUE(entry->SetProperty(u"m_pOver", kv3test::ObjectValue(look.get())));
    // One reference belongs to the local holder and one to the entry; the temporary value passed
    // to SetProperty has left none behind.
    EXPECT_EQ(look->GetRefCount(), 2);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*entry, options);

    // The entry holding the look was element 0, so the swap moves it to index 1 and the removal
    // below takes out that very entry. The second removal fails because one element is left and
    // index 1 is past the end.
    EXPECT_TRUE(play->SwapArrayElements(u"m_arrBallPalette", 0, 1));
    EXPECT_FALSE(play->SwapArrayElements(u"m_arrBallPalette", 0, 2));
    EXPECT_TRUE(play->RemoveArrayElement(u"m_arrBallPalette", 1));
    EXPECT_FALSE(play->RemoveArrayElement(u"m_arrBallPalette", 1));
    EXPECT_EQ(play->GetArraySize(u"m_arrBallPalette"), 1);
    // Both locals must let go before the final count: the entry has already left the palette, and
    // a reference kept here would hold it, and its look, alive.
    entry.reset();
    value.SetObjectRef(nullptr);
    EXPECT_TRUE(play->ClearArray(u"m_arrBallPalette"));
    EXPECT_EQ(play->GetArraySize(u"m_arrBallPalette"), 0);
    EXPECT_EQ(look->GetRefCount(), 1) << "releasing the entry released its looks";
    EXPECT_FALSE(play->InsertNewArrayElement(u"m_arrBallPalette", 0)) << "inserting is not offered";
}

// One table over the commands: exact texts, the text-less event, id 13,
// other ids and kinds, all marked processed; texts and id 13 act only
// while unsolved.
TEST(RottaBallsKinds, CommandTable) {
    // A row with neither skipped nor reset set expects the command to leave the board and the
    // solved flag untouched.
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool solved;
        bool skipped;  // the board ends solved
        bool reset;    // the board ends at its initial arrangement, unsolved
    };
    const Case cases[] = {
        {u"skip_btn", 0, false, true, false},  {u"btn_skip", 0, false, true, false},
        {u"SKIP_BTN", 0, false, false, false}, {u"reset_btn", 0, false, false, true},
        {u"btn_reset", 0, false, false, true}, {u"Reset_Btn", 0, false, false, false},
        {u"reset", 0, false, false, false},    {u"", 0, false, true, false},
        {nullptr, 13, false, true, false},     {nullptr, 12, false, false, false},
        {u"skip_btn", 0, true, false, false},  {u"reset_btn", 0, true, false, false},
        {nullptr, 13, true, false, false},
    };
    for (const Case& c : cases) {
        // The row's index labels a failure because the text is null in the rows that send an id.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Puzzle();
        ColourBoard(play);
        Balls& balls = Of(play);
        // Without this turn the board would already stand in the arrangement that skip and reset
        // lead to, and a command that did nothing would pass.
        balls.Rotate(2, 2);  // away from both arrangements
        ASSERT_FALSE(balls.IsSolvedArrangement());
        // The flag is forced while the balls stay out of place, so a skip or reset that wrongly
        // ran on a solved game would show up as a changed board.
        balls.m_blSolved = c.solved;
        if (c.solved) play->SetCompleted();
        const std::vector<int32_t> before = Current(play);
        // True is expected even for texts and ids that do nothing, so the result tells that the
        // event was consumed, not that it had an effect.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id)) << "marked processed";
        if (c.skipped) {
            EXPECT_TRUE(balls.IsSolvedArrangement());
            EXPECT_TRUE(balls.m_blSolved);
            EXPECT_EQ(play.CompletionBits(), 0xC1u);
        } else if (c.reset) {
            // Skip and reset end with the same balls here; only the solved flag and the completion
            // bits tell them apart.
            EXPECT_TRUE(balls.IsSolvedArrangement()) << "the initial arrangement is the solved one here";
            EXPECT_FALSE(balls.m_blSolved);
            EXPECT_EQ(play.CompletionBits(), 0u);
        } else {
            EXPECT_EQ(Current(play), before) << "nothing changed";
            EXPECT_EQ(balls.m_blSolved, c.solved);
        }
    }
    // Other kinds go to the scene-object base.
    MiniGameDriver play = Puzzle();
    // This event goes straight to ExecuteEvent instead of through the driver's command helpers;
    // m_nOff names the flags it clears.
    kv3test::Counted<CGLogicEvent> hide(new CGLogicEvent());
    hide->m_nOff = EGLevObjFlags_Visible;
    play->ExecuteEvent(hide.get());
    EXPECT_EQ(play->m_nFlags & EGLevObjFlags_Visible, 0u);
}

}  // namespace
}  // namespace KV3::ballstest
