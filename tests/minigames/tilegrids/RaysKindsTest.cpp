// The rays and mirrors puzzle as the factory makes it: kind, defaults, the
// property block, its palette entries and balls, the array operations and
// the commands.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tilegrids/RaysTestSupport.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3::raystest {
namespace {

// Objects made by the factory are compared with tables of expected property names, types and
// captions, first the puzzle itself, then a palette entry and a ball taken out of its arrays.
// Values written through the property interface are read back from the fields of the same objects,
// which shows that both reach one storage. The later tests change the arrays and send commands,
// and check what that does to type indices, game state and completion. Texts are narrowed before
// they are compared, so that a failure prints readable strings.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// One expected property: its name, its nEPT_ type and the caption shown for it.
struct Row {
    const char16_t* name;
    int32_t type;
    const char* caption;
};

// Row i must sit at index first + i, so the order is checked too. Type and caption are looked up
// by the expected name, not by the index, so a property in the wrong place fails only the name
// check. Properties beyond the last row go unnoticed; callers compare the count themselves.
void ExpectRows(CEditParams& object, int32_t first, const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(object.GetPropertyName(first + static_cast<int32_t>(i))), Narrow(rows[i].name));
        EXPECT_EQ(object.GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(object.GetPropertyCaption(rows[i].name)), rows[i].caption);
    }
}

// The result refers to the element inside the puzzle, so a property set through it changes the
// puzzle's own entry. A failed lookup is recorded without stopping the test, which is why callers
// assert the result before using it.
kv3test::Counted<CEditParams> Element(MiniGameDriver& play, const char16_t* array, int32_t index) {
    CEditParamValue value;
    EXPECT_TRUE(play->GetArrayElement(array, index, value));
    return kv3test::Counted<CEditParams>(value.GetObjectRef());
}

TEST(RaysKinds, TheFactoryMakesThePuzzleWithItsDefaults) {
    // The entry is asserted because the next check dereferences it.
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Rays");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    Rays& rays = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "mg_rays_");
    // The two masks differ in the lowest bit alone: that flag is available but off in a new
    // puzzle.
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    // The field is 512 by 512 and centred on the puzzle's own origin, so ball positions may be
    // negative.
    EXPECT_EQ(rays.m_rcGame, (CGRect{-256.0f, -256.0f, 256.0f, 256.0f, 0.0f}));
    EXPECT_EQ(rays.GameState(), Rays::kArranging);
    EXPECT_FLOAT_EQ(rays.m_fRaySpeed, 1.0f);
    EXPECT_FLOAT_EQ(rays.m_fMarkerLength, 30.0f);
    EXPECT_FLOAT_EQ(rays.m_fMarkerWidth, 10.0f);
    // -1 stands for no selected ball, as 0 is a valid index.
    EXPECT_EQ(rays.m_nSelectedBallIndex, -1);
    // The event array exists from the start, though empty, so events can be added without creating
    // it first.
    ASSERT_TRUE(rays.m_pOnIncorrectEvents);
    EXPECT_EQ(rays.m_pOnIncorrectEvents->GetCount(), 0);
}

TEST(RaysKinds, PropertyBlock) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 64);
    // The puzzle's own block is the last 22 of the 64 properties, indices 42 to 63, with the
    // group's begin and end rows included. A property added in front of it shifts the 42 here and
    // in the loop below.
    ExpectRows(*play.get(), 42,
               {
                   {u"Game Rays", nEPT_GroupBegin, "Game Rays"},
                   {u"m_vPos", nEPT_Vector3, "Position"},
                   {u"m_rcGame", nEPT_Rect, "Game Rect"},
                   {u"m_strTexRayFilename", nEPT_FileName, "Ray Texture"},
                   {u"m_strTexMarkerFilename", nEPT_FileName, "Marker Texture"},
                   {u"m_blEditMode", nEPT_Bool, "Edit Mode"},
                   {u"m_blMoveMode", nEPT_Bool, "Move Mode"},
                   {u"m_nSelectedBallIndex", nEPT_Int, "Selected Ball index"},
                   {u"m_arrBallPalette", nEPT_Array, "Balls Palette"},
                   {u"m_fRaySpeed", nEPT_Float, "Ray Speed"},
                   {u"m_arrBalls", nEPT_Array, "Balls"},
                   {u"m_pOnIncorrectEvents", nEPT_Object, "On Incorrect Events"},
                   {u"m_fMarkerLength", nEPT_Float, "Marker Length"},
                   {u"m_fMarkerBlendingTimeFactor", nEPT_Float, "Marker Blending"},
                   {u"m_oMarkerColor", nEPT_Color, "Marker Color"},
                   {u"m_fMarkerWidth", nEPT_Float, "Marker Width"},
                   {u"m_strSndRay", nEPT_String, "Ray Sound"},
                   {u"m_strSndRotate", nEPT_String, "Rotate Sound"},
                   {u"m_strSndEmmitter", nEPT_String, "Emmitter Sound"},
                   {u"m_btnInit", nEPT_Command, "Init"},
                   {u"m_btnSkip", nEPT_Command, "Skip"},
                   {u"__Game Rays", nEPT_GroupEnd, "__Game Rays"},
               });
    // Even the array and object properties of this block report class 0, unlike the geometries of
    // a palette entry.
    for (int32_t i = 42; i < 64; ++i) EXPECT_EQ(play->GetPropertyClassID(play->GetPropertyName(i)), 0);
    // The texture names carry the image filter; the selection and the events are read only.
    const CEditParamValue file = play.Get(u"m_strTexRayFilename");
    // The filter is compared by its length alone, not by its text.
    EXPECT_EQ(file.m_strFilter.GetLength(), 58);
    EXPECT_FALSE(play.Set(u"m_nSelectedBallIndex", kv3test::IntValue(2)));
    // Null is the telling value here: were it accepted, the event array would be lost, so the next
    // line checks that it is still there.
    EXPECT_FALSE(play.Set(u"m_pOnIncorrectEvents", kv3test::ObjectValue(nullptr)));
    EXPECT_TRUE(Of(play).m_pOnIncorrectEvents);
    EXPECT_FALSE(play.Set(u"m_fRaySpeed", kv3test::IntValue(3))) << "floats take only floats";
    testing_support::EditParamsConformanceOptions options;
    // The two commands act when they are set and hold no value that could be read back, so they
    // are left out of the round trip.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

TEST(RaysKinds, ThePaletteEntry) {
    MiniGameDriver play(kKind);
    ASSERT_EQ(play.AddElement(u"m_arrBallPalette"), 0);
    kv3test::Counted<CEditParams> type = Element(play, u"m_arrBallPalette", 0);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->GetClassID(), 0);
    EXPECT_EQ(type->GetPropertyCount(), 10);
    ExpectRows(*type.get(), 0,
               {
                   {u"m_nType", nEPT_Enum, "Type"},
                   {u"m_fR", nEPT_Float, "Radius"},
                   {u"m_fMirrorW", nEPT_Float, "Mirror Width"},
                   {u"m_fMirrorH", nEPT_Float, "Mirror Height"},
                   {u"m_pGeomNorm", nEPT_Object, "Geom Norm"},
                   {u"m_pGeomOver", nEPT_Object, "Geom Over"},
                   {u"m_pGeomPress", nEPT_Object, "Geom Press"},
                   {u"m_pGeomLocked", nEPT_Object, "Geom Locked"},
                   {u"m_pGeomLightmap", nEPT_Object, "Geom Lightmap"},
                   {u"m_pGeomRaySource", nEPT_Object, "Geom RaySource"},
               });
    // The first four properties are plain values with class 0; the six geometries from index 4 on
    // name the class 0x300.
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(type->GetPropertyClassID(type->GetPropertyName(i)), i >= 4 ? 0x300 : 0);
    // This refers to the entry inside the puzzle, so the checks below see what is written through
    // the property interface.
    const BallType& entry = *Of(play).m_arrBallPalette.GetItems()[0];
    EXPECT_EQ(entry.m_nType, 0) << "none of the listed kinds";
    EXPECT_FLOAT_EQ(entry.m_fR, 35.0f);
    EXPECT_FLOAT_EQ(entry.m_fMirrorH, 16.0f);
    // The enumeration, its values travelling as ints.
    ASSERT_EQ(type->GetEnumCount(u"m_nType"), 7);
    EXPECT_EQ(type->GetEnumValueType(u"m_nType"), nEPT_Int);
    const char* names[] = {"Simple", "Stone", "Stonable", "Double touch", "Main source", "XRay Out", "Mirror"};
    // Names and values run in parallel, in the order of the enumeration and not by size: XRay Out
    // is 16 but comes after Main source with 64. Each value is a single bit, and 32 is not among
    // them.
    const int32_t values[] = {1, 2, 4, 8, 64, 16, 128};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Narrow(type->GetEnumNames(u"m_nType")[i]), names[i]);
        EXPECT_EQ(type->GetEnumValues(u"m_nType")[i], values[i]);
    }
    EXPECT_TRUE(type->SetProperty(u"m_nType", kv3test::IntValue(64)));
    EXPECT_EQ(entry.m_nType, 64);
    // A property that is no enumeration reports zero entries.
    EXPECT_EQ(type->GetEnumCount(u"m_fR"), 0);
    // One stored value under two names.
    EXPECT_TRUE(type->SetProperty(u"m_fMirrorW", kv3test::FloatValue(20.0f)));
    CEditParamValue radius;
    ASSERT_TRUE(type->GetProperty(u"m_fR", radius));
    EXPECT_FLOAT_EQ(radius.m_fValue, 20.0f);
    // A value of the wrong type is refused and not converted, whether an int for a float or a
    // float for an object.
    EXPECT_FALSE(type->SetProperty(u"m_fR", kv3test::IntValue(3)));
    EXPECT_FALSE(type->SetProperty(u"m_pGeomNorm", kv3test::FloatValue(1.0f)));
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*type, options);
}

TEST(RaysKinds, TheBall) {
    MiniGameDriver play(kKind);
    ASSERT_EQ(play.AddElement(u"m_arrBalls"), 0);
    kv3test::Counted<CEditParams> ball = Element(play, u"m_arrBalls", 0);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->GetPropertyCount(), 7);
    ExpectRows(*ball.get(), 0,
               {
                   {u"m_vPos", nEPT_Vector2, "Position"},
                   {u"m_nBallType", nEPT_Int, "Ball Type"},
                   {u"m_fAngle", nEPT_Float, "Angle"},
                   {u"m_nSources", nEPT_Flags, "Sources"},
                   {u"m_nHitCount", nEPT_Int, "Hit Count"},
                   {u"m_blLocked", nEPT_Bool, "Locked"},
                   {u"m_nState", nEPT_Int, "State"},
               });
    // Flag i has the value 1 << i and stands for i * 90 degrees, so the four aims are 1, 2, 4 and
    // 8 and can be combined.
    ASSERT_EQ(ball->GetFlagCount(u"m_nSources"), 4);
    const char* names[] = {"Angle 0", "Angle 90", "Angle 180", "Angle 270"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Narrow(ball->GetFlagNames(u"m_nSources")[i]), names[i]);
        EXPECT_EQ(ball->GetFlagValues(u"m_nSources")[i], 1 << i);
    }
    // Flags travel as one int: 5 is 1 | 4, the aims Angle 0 and Angle 180 together.
    EXPECT_TRUE(ball->SetProperty(u"m_nSources", kv3test::IntValue(5)));
    EXPECT_EQ(BallOf(play, 0).m_nSources, 5);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*ball, options);
}

TEST(RaysKinds, ArrayOperationsKeepTheBallsTypeIndices) {
    // The only ball has type index 1, the stone entry at the start. Each step below moves the
    // palette under it while the index stays 1.
    MiniGameDriver play = Puzzle({{BallType::kSimple}, {BallType::kStone}}, {{{0, 0}, 1}});
    EXPECT_EQ(play->GetArrayElementType(u"m_arrBallPalette"), nEPT_Object);
    // The new entry goes in front, so the palette becomes new, simple, stone. The ball's index 1
    // now means the simple entry.
    EXPECT_TRUE(play->InsertNewArrayElement(u"m_arrBallPalette", 0));
    EXPECT_EQ(Of(play).m_arrBallPalette.GetItems()[2]->m_nType, BallType::kStone);
    EXPECT_EQ(BallOf(play, 0).m_nBallType, 1) << "not renumbered";
    // Index 9 lies past the three entries and is refused.
    EXPECT_FALSE(play->InsertNewArrayElement(u"m_arrBallPalette", 9));
    // An index equal to the size, here 1 with one ball, is still accepted and appends.
    EXPECT_TRUE(play->InsertNewArrayElement(u"m_arrBalls", 1));
    EXPECT_EQ(play->GetArraySize(u"m_arrBalls"), 2);
    // After the swap the palette is stone, simple, new, which puts the stone entry at index 0 for
    // the removal below.
    EXPECT_TRUE(play->SwapArrayElements(u"m_arrBallPalette", 0, 2));
    EXPECT_EQ(BallOf(play, 0).m_nBallType, 1);
    // What remains is simple and new; the new entry has type 0, so the search for a stone entry
    // finds none.
    EXPECT_TRUE(play->RemoveArrayElement(u"m_arrBallPalette", 0));
    EXPECT_EQ(Of(play).StoneTypeIndex(), -1) << "the stone entry is gone";
    EXPECT_TRUE(play->ClearArray(u"m_arrBalls"));
    EXPECT_EQ(play->GetArraySize(u"m_arrBalls"), 0);
    // An unknown array name gives -1 instead of an index.
    EXPECT_EQ(play->AddNewArrayElement(u"m_arrOther"), -1);
}

// Skip texts compare exactly, "reset" ignoring case; a text-less command
// skips; every command is marked processed.
TEST(RaysKinds, CommandTable) {
    // Each case sends either a text or, when text is null, a command id; state is what the game
    // must be in afterwards.
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        int32_t state;  // after the command, from a running game
    };
    // The two compare rules show in pairs: SKIP_BTN does nothing although skip_btn skips, while
    // ReSeT works in mixed case and reset_btn, being a longer text, does nothing. Among the bare
    // ids 13 skips and 12 leaves the game running.
    const Case cases[] = {
        {u"skip_btn", 0, Rays::kOver}, {u"btn_skip", 0, Rays::kOver},     {u"SKIP_BTN", 0, Rays::kRunning},
        {u"", 0, Rays::kOver},         {u"ReSeT", 0, Rays::kArranging}, {u"reset_btn", 0, Rays::kRunning},
        {nullptr, 13, Rays::kOver},    {nullptr, 12, Rays::kRunning},
    };
    for (const Case& c : cases) {
        // Subtracting the array's start gives the case number, which works only because c is a
        // reference into the array and not a copy.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Puzzle({{BallType::kMainSource}}, {{{0, 0}, 0}});
        // Running is set by hand, without any rays, so that it differs from the results of both a
        // skip and a reset and an ignored command shows as no change.
        Of(play).m_nGameState = Rays::kRunning;
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        EXPECT_EQ(Of(play).GameState(), c.state);
        // Only a skip completes the game; a reset goes back to arranging without completing it.
        EXPECT_EQ(play.Completed(), c.state == Rays::kOver);
    }
}

}  // namespace
}  // namespace KV3::raystest
