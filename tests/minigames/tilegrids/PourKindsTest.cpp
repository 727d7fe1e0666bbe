// The liquid pouring puzzle as the factory makes it: kind, defaults, the
// property block, the bottle list and its bottles, and the commands.
#include <gtest/gtest.h>

#include <string>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/PourTestSupport.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3::pourtest {
namespace {

// Checks the puzzle from the outside, as an editor or a script sees it: made by kind, read and
// written through properties by name, its bottles reached as array elements with properties of
// their own, and driven by command texts and ids. Most tests write through that interface and then
// look at the puzzle's or the bottle's own fields to see what arrived. Property names, order,
// types and captions are compared literally, so a change to one of them has to be made in these
// tables too.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

TEST(PourKinds, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Pour");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Pour& pour = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "game_pour_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x7B0000C7u);
    EXPECT_EQ(pour.m_rcGame, (CGRect{-240.0f, -240.0f, 240.0f, 240.0f, 0.0f}));
    EXPECT_FLOAT_EQ(pour.m_fTargetFirstBottleVolume, 4.0f);
    EXPECT_FLOAT_EQ(pour.m_fPourSpeed, 2.0f);
    EXPECT_EQ(pour.m_arrBottles.GetCount(), 0);
}

TEST(PourKinds, PropertyBlock) {
    MiniGameDriver play(kKind);
    // 42 properties come before the puzzle's own block of 14, which gives 56; the loop below
    // therefore reads names from index 42 to 55.
    EXPECT_EQ(play->GetPropertyCount(), 56);
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
        // Non-zero only for the two animation properties, the ones that hold an object.
        int32_t classId;
    };
    const Row rows[] = {
        {u"GamePour Level Object", nEPT_GroupBegin, "GamePour Level Object", 0},
        {u"m_vPos", nEPT_Vector3, "Position", 0},
        {u"m_rcGame", nEPT_Rect, "Game Rect", 0},
        {u"m_fTargetFirstBottleVolume", nEPT_Float, "Target 1-Bottle Volume", 0},
        {u"m_fPourSpeed", nEPT_Float, "Pour Speed", 0},
        {u"m_strCantPourSndEffectFilename", nEPT_FileName, "CantMove Snd Filename", 0},
        {u"m_strSndPourFilename", nEPT_FileName, "Snd Filename", 0},
        {u"m_pAnimIntake", nEPT_Object, "Anim Intake", 0x102},
        {u"m_pAnimOuttake", nEPT_Object, "Anim Outtake", 0x102},
        {u"m_arrBottles", nEPT_Array, "Bottles", 0},
        {u"m_btnInit", nEPT_Command, "Init", 0},
        {u"m_btnSkip", nEPT_Command, "Skip", 0},
        {u"m_btnHelp", nEPT_HelpText, "Info", 0},
        {u"__GamePour Level Object", nEPT_GroupEnd, "__GamePour Level Object", 0},
    };
    // Only the name is fetched by index, which pins the order; type, caption and class are then
    // looked up by that name.
    for (int32_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), rows[i].classId);
    }
    const CEditParamValue help = play.Get(u"m_btnHelp");
    EXPECT_EQ(Narrow(help.m_strValue.GetText()),
              "Target Bottle is 1-st array element.\nshow_target_bottle\nhide_target_bottle");
    // The write reports success although the text is dropped, so a caller can't tell from the
    // result that nothing changed.
    EXPECT_TRUE(play.Set(u"m_btnHelp", kv3test::StringValue(u"other")));
    EXPECT_EQ(Narrow(play.Get(u"m_btnHelp").m_strValue.GetText()), Narrow(Pour::kHelpText)) << "writing does nothing";
    testing_support::EditParamsConformanceOptions options;
    // These three are left out of the write-and-read-back check; the help text, for one, has just
    // been shown not to keep what is written.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnHelp"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(PourKinds, SettingAnAnimationClearsTheHeldOne) {
    MiniGameDriver play(kKind);
    // Each local handle holds one reference, so a count of 2 means that the puzzle holds the
    // other, and 1 that it has let go.
    kv3test::Counted<CGSpriteAnimation> first(new CGSpriteAnimation());
    kv3test::Counted<CGSpriteAnimation> second(new CGSpriteAnimation());
    ASSERT_TRUE(play.Set(u"m_pAnimIntake", kv3test::ObjectValue(first.get())));
    EXPECT_EQ(first->GetRefCount(), 2);
    ASSERT_TRUE(play.Set(u"m_pAnimIntake", kv3test::ObjectValue(second.get())));
    EXPECT_EQ(first->GetRefCount(), 1) << "released";
    EXPECT_EQ(Of(play).m_pAnimIntake.Peek(), second.get());
    // A value of the wrong type is refused, not taken as an empty object.
    EXPECT_FALSE(play.Set(u"m_pAnimOuttake", kv3test::IntValue(1)));
}

TEST(PourKinds, TheBottleListAndItsBottles) {
    MiniGameDriver play(kKind);
    // Adding returns the index of the new bottle, so the first two give 0 and 1.
    EXPECT_EQ(play.AddElement(u"m_arrBottles"), 0);
    EXPECT_EQ(play.AddElement(u"m_arrBottles"), 1);
    EXPECT_EQ(play->GetArrayElementType(u"m_arrBottles"), nEPT_Object);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrBottles", 0, value));
    kv3test::Counted<CEditParams> bottle(value.GetObjectRef());
    ASSERT_TRUE(bottle);
    EXPECT_EQ(bottle->GetClassID(), 0);
    EXPECT_EQ(bottle->GetPropertyCount(), 10);
    struct Row {
        const char* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {"m_blVisible", nEPT_Bool, "Visible"},           {"m_fMaxVolume", nEPT_Float, "Max Capacity"},
        {"m_fCurVolume", nEPT_Float, "Cur volume"},      {"m_rcFillRect", nEPT_Rect, "Fill Rect"},
        {"m_nColor", nEPT_Color, "Fill Color"},          {"m_vPos", nEPT_Vector2, "Bottle Pos"},
        {"m_vCheckAnimPos", nEPT_Vector2, "Check Anim Pos"}, {"m_pGeom[0]", nEPT_Object, "Geometry Normal"},
        {"m_pGeom[1]", nEPT_Object, "Geometry Over"},    {"m_pGeom[2]", nEPT_Object, "Geometry Select"},
    };
    // Here the names are checked by index as well, so the order of a bottle's ten properties is
    // fixed. The last three, from index 7, are the geometries and the only ones with a class.
    for (int32_t i = 0; i < 10; ++i) {
        const char16_t* name = bottle->GetPropertyName(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(Narrow(name), rows[i].name);
        EXPECT_EQ(bottle->GetPropertyType(name), rows[i].type);
        EXPECT_EQ(Narrow(bottle->GetPropertyCaption(name)), rows[i].caption);
        EXPECT_EQ(bottle->GetPropertyClassID(name), i >= 7 ? 0x300 : 0);
    }
    // The colour is kept packed as ARGB.
    CEditParamValue colour;
    // Half alpha has no exact 8-bit value; comparing with ToARGB leaves the rounding to the colour
    // class.
    CGColor half{1.0f, 0.0f, 0.0f, 0.5f};
    colour.SetColor(half);
    ASSERT_TRUE(bottle->SetProperty(u"m_nColor", colour));
    // Written through the element handed out by the array and read from the puzzle's own bottle:
    // the element is the live bottle, not a copy.
    EXPECT_EQ(BottleOf(play, 0).m_nColor, half.ToARGB());
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*bottle, options);
    // Two bottles are swapped, the refused insert leaves two, removing index 1 leaves one, and
    // clearing leaves none.
    EXPECT_TRUE(play->SwapArrayElements(u"m_arrBottles", 0, 1));
    EXPECT_FALSE(play->InsertNewArrayElement(u"m_arrBottles", 0)) << "inserting is not offered";
    EXPECT_TRUE(play->RemoveArrayElement(u"m_arrBottles", 1));
    EXPECT_TRUE(play->ClearArray(u"m_arrBottles"));
    EXPECT_EQ(play->GetArraySize(u"m_arrBottles"), 0);
}

// Commands compare ignoring case; skip acts solved or not; there is no reset.
TEST(PourKinds, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool solvedBefore;
        bool skipped;
        bool targetVisible;
    };
    // Id 13 skips just as the skip texts do, while id 12 and reset_btn leave the volumes alone.
    // Hiding works before and after solving and changes no volume.
    const Case cases[] = {
        {u"skip_btn", 0, false, true, true},           {u"BTN_SKIP", 0, false, true, true},
        {u"Skip_Btn", 0, true, true, true},            {nullptr, 13, false, true, true},
        {nullptr, 13, true, true, true},               {nullptr, 12, false, false, true},
        {u"reset_btn", 0, false, false, true},         {u"HIDE_target_bottle", 0, false, false, false},
        {u"hide_target_bottle", 0, true, false, false}, {u"", 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // A skip raises the first bottle from 1 to the target 2 and takes the missing 1 from the
        // second. No other command here moves liquid, so a first volume of 2 shows that the skip
        // ran.
        MiniGameDriver play = Puzzle({{5, 1}, {5, 4}}, 2.0f);
        Of(play).m_blSolved = c.solvedBefore;
        // The result is true for every case, even those that change nothing, so it can't be used
        // to tell whether a command had an effect.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(BottleOf(play, 0).m_fCurVolume == 2.0f, c.skipped);
        EXPECT_EQ(BottleOf(play, 0).m_blVisible, c.targetVisible);
    }
    MiniGameDriver play = Puzzle({{5, 1}}, 1.0f);
    // The bottle starts out visible, so it has to be hidden first for the show command to have
    // something to prove.
    play.CommandText(u"hide_target_bottle");
    play.CommandText(u"show_target_bottle");
    EXPECT_TRUE(BottleOf(play, 0).m_blVisible);
}

}  // namespace
}  // namespace KV3::pourtest
