// The sliding-bar board as the factory makes it: kind, defaults, the
// property block, the bars' properties and the array operations.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/ExorbisTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::exorbistest {
namespace {

// Turns UTF-16 text into a std::string, so that EXPECT_EQ compares characters rather than pointers
// and a failure prints readable names.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// Looks at the kind table entry first, then at a board made from the same kind with no property
// set, so each value checked here is a default.
TEST(ExorbisKinds, TheFactoryMakesTheBoardWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Exorbis");
    EXPECT_EQ(entry->classId, 0);
    MiniGameDriver play(kKind);
    // Stops the test here if no board was made, because the lines below dereference it.
    ASSERT_TRUE(play);
    Exorbis& board = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(Narrow(play->GetName()), "exorbis_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    // The default flags lie within the available ones: 0x60000006 & 0x600000C7 is 0x60000006
    // again.
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(board.m_rcGame, (CGRect{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f}));
    EXPECT_EQ(board.Rows(), 5);
    EXPECT_EQ(board.Cols(), 5);
    EXPECT_FLOAT_EQ(board.m_fSpeedMove, 0.7f);
    EXPECT_TRUE(board.m_Board.empty()) << "the board is sized by setting rows or columns";
    EXPECT_TRUE(play->CapturesMouse());
}

// The board's own 17 properties follow 42 others, so they take indices 42 to 58. A new property
// has to change the table, the total and the loop bound together.
TEST(ExorbisKinds, PropertyBlock) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 42 + 17);
    // One expected property. The class ID has no field because it follows from the type.
    struct Row {
        const char16_t* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {u"Game Exorbis", nEPT_GroupBegin, "Game Exorbis"},
        {u"m_vPos", nEPT_Vector3, "Position"},
        {u"m_rcGame", nEPT_Rect, "Game Rect"},
        {u"m_nRows", nEPT_Int, "Rows Count"},
        {u"m_nCols", nEPT_Int, "Columns Count"},
        {u"m_strMoveSndFilename", nEPT_FileName, "Sound Move"},
        {u"m_fSpeedMove", nEPT_Float, "Speed Move"},
        {u"m_arrControls", nEPT_Array, "Controls"},
        {u"m_pGeomBall", nEPT_Object, "Geom Ball"},
        {u"m_pGeomTarget", nEPT_Object, "Geom Target"},
        {u"m_blEditMode", nEPT_Bool, "Edit Mode"},
        {u"m_blSetBallMode", nEPT_Bool, "Set Ball Mode"},
        {u"m_blSetTargetMode", nEPT_Bool, "Set Target Mode"},
        {u"m_btnInit", nEPT_Command, "Init"},
        {u"m_btnSkip", nEPT_Command, "Skip"},
        {u"m_btnSaveBeginMatrix", nEPT_Command, "Save Begin Matrix"},
        {u"__Game Exorbis", nEPT_GroupEnd, "__Game Exorbis"},
    };
    // The index serves only to get the name; type, caption and class ID are then asked for by
    // name. Row 8, for example, is index 50, m_pGeomBall.
    for (int32_t i = 0; i < 17; ++i) {
        SCOPED_TRACE(Narrow(rows[i].name));
        EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), Narrow(rows[i].name));
        EXPECT_EQ(play->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(play->GetPropertyCaption(rows[i].name)), rows[i].caption);
        // Only the object rows report 0x300. The array row reports 0, although its elements are
        // objects.
        EXPECT_EQ(play->GetPropertyClassID(rows[i].name), rows[i].type == nEPT_Object ? 0x300 : 0);
    }
    // A length of 71 passes, as 71 * 2 = 142.
    EXPECT_EQ(play.Get(u"m_strMoveSndFilename").m_strFilter.GetLength() * 2, 142);
    EXPECT_EQ(play->GetArrayElementType(u"m_arrControls"), nEPT_Object);
    testing_support::EditParamsConformanceOptions options;
    // These are the table's three nEPT_Command rows, buttons rather than stored values.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnSaveBeginMatrix"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// Follows one bar through its life: added to the array, changed through its property interface,
// moved by a swap and released by the final clear.
TEST(ExorbisKinds, BarProperties) {
    MiniGameDriver play(kKind);
    ASSERT_EQ(play.AddElement(u"m_arrControls"), 0);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrControls", 0, value));
    kv3test::Counted<CEditParams> bar(value.GetObjectRef());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetClassID(), 0);
    ASSERT_EQ(bar->GetPropertyCount(), 16);
    const char* names[] = {"m_blLocation",      "m_nCol",           "m_nRow",           "m_nCount",
                           "m_pGeomNorm_1",     "m_pGeomOver_1",    "m_pGeomPress_1",   "m_pGeomDisable_1",
                           "m_pGeomNorm_2",     "m_pGeomOver_2",    "m_pGeomPress_2",   "m_pGeomDisable_2",
                           "m_vPosGeomPlane_1", "m_pGeomPlane_1",   "m_vPosGeomPlane_2", "m_pGeomPlane_2"};
    for (int32_t i = 0; i < 16; ++i) {
        const char16_t* name = bar->GetPropertyName(i);
        EXPECT_EQ(Narrow(name), names[i]);
        EXPECT_EQ(bar->GetPropertyClassID(name), bar->GetPropertyType(name) == nEPT_Object ? 0x300 : 0) << names[i];
    }
    EXPECT_EQ(Narrow(bar->GetPropertyCaption(u"m_blLocation")), "Location (false - vert, true - hor)");
    EXPECT_EQ(Narrow(bar->GetPropertyCaption(u"m_nCount")), "Count Matrix Elements");
    // Refers to the same bar as `bar`, so writes made through properties show up in these fields.
    // It must not be read once the array has let the bar go.
    Exorbis::CGControl& control = BarOf(play, 0);
    EXPECT_EQ(control.m_nCount, 6);
    EXPECT_EQ(control.m_nCol, -1);
    // Column and row set the current and the initial start together.
    EXPECT_TRUE(bar->SetProperty(u"m_nCol", kv3test::IntValue(3)));
    EXPECT_EQ(control.m_nInitCol, 3);
    // Another tag: the plain values answer true and keep their value; the
    // geometries and plane offsets refuse it.
    struct Wrong {
        const char16_t* name;
        // What SetProperty returns, which does not tell whether the value changed.
        bool answer;
    };
    const Wrong wrong[] = {{u"m_blLocation", true}, {u"m_nCol", true}, {u"m_nRow", true}, {u"m_nCount", true},
                           {u"m_pGeomOver_2", false}, {u"m_vPosGeomPlane_1", false}};
    for (const Wrong& w : wrong) {
        EXPECT_EQ(bar->SetProperty(w.name, kv3test::FloatValue(9.5f)), w.answer) << Narrow(w.name);
    }
    // The float 9.5 was answered with true yet not stored, not even cut down to 9: the column is
    // still 3 from the earlier set.
    EXPECT_EQ(control.m_nCol, 3);
    EXPECT_EQ(control.m_nCount, 6);
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    EXPECT_TRUE(bar->SetProperty(u"m_pGeomPress_2", kv3test::ObjectValue(look.get())));
    // The property suffix counts ends from 1 and the array from 0, so _2 lands in m_Look[1]. The
    // bar keeps the very object it was given, not a copy.
    EXPECT_EQ(control.m_Look[1][Exorbis::kPress].Peek(), look.get());
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*bar, options);
    // The array operations.
    EXPECT_EQ(play.AddElement(u"m_arrControls"), 1);
    // Moves the configured bar from index 0 to 1, so the removal below drops the fresh one and
    // leaves the bar that holds the look.
    EXPECT_TRUE(play->SwapArrayElements(u"m_arrControls", 0, 1));
    EXPECT_EQ(BarOf(play, 1).m_nInitCol, 3);
    EXPECT_TRUE(play->RemoveArrayElement(u"m_arrControls", 0));
    EXPECT_EQ(play->GetArraySize(u"m_arrControls"), 1);
    // The local references have to go first; otherwise the bar would outlive the cleared array and
    // still hold its look, and the count below would not fall to 1, the test's own reference.
    bar.reset();
    value.SetObjectRef(nullptr);
    EXPECT_TRUE(play->ClearArray(u"m_arrControls"));
    EXPECT_EQ(look->GetRefCount(), 1) << "releasing the bar released its looks";
}

}  // namespace
}  // namespace KV3::exorbistest
