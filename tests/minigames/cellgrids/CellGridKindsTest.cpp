// The cell-grid games as the factory makes them: names, flags, property
// blocks, editor arrays and the commands each one takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace {

using celltest::Held;
using kv3test::MiniGameDriver;

// Makes the six cell-grid games by kind number through MiniGameDriver and compares what they
// report with fixed tables. One table holds the identity, flags, property block, arrays and
// buttons of each kind, and the first test walks it from top to bottom. The later tests keep small
// tables of their own for object properties, refused writes and command texts. Nearly every case
// makes a fresh game, because a completed game or a changed array would colour the next result.
// Wide texts go through this helper before they are compared or printed, so that failures show
// plain strings.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// What one kind must report. The group text is the name of the property that opens the game's own
// block, and the same text with two underscores before it closes the block.
struct KindCase {
    int32_t kind;
    const char* name;
    const char16_t* group;
    // Counts the whole property list, inherited entries and closing marker included. For 64 the
    // closing marker sits at index 63, and the game's own block takes indices 42 to 63, which is
    // 22 entries with both markers.
    int32_t properties;
    uint32_t flags;
    // The flags the game may carry, against the ones it starts with above. Each row's starting
    // bits lie within its available bits: 0x60000006 within 0x600000C7, and 0x40000006 within
    // 0x400000C7.
    uint32_t available;
    std::vector<const char16_t*> arrays;
    std::vector<const char16_t*> buttons;
};

const std::vector<KindCase>& Kinds() {
    // Built at the first call and kept for the whole run, so the returned reference stays valid
    // for every test that reads it.
    static const std::vector<KindCase> kinds = {
        {10001, "chainreaction_", u"Chain Reaction Puzzle Level Object", 64, 0x60000006, 0x600000C7,
         {u"m_arrPuzzle", u"m_arrEnvGeometry"}, {u"m_btnInit", u"m_btnSkip", u"m_btnReset"}},
        {10004, "xinvert_", u"X-Invert Puzzle Level Object", 69, 0x60000006, 0x600000C7, {},
         {u"m_btnSaveInitData", u"m_btnInit", u"m_btnSkip", u"m_btnReset"}},
        {10005, "orbox_", u"Orbox Puzzle Level Object", 71, 0x60000006, 0x600000C7, {u"m_arrPuzzle"},
         {u"m_btnInit", u"m_btnSkip", u"m_btnReset"}},
        {10006, "releasebrick_", u"Release Brick Level Object", 63, 0x40000006, 0x400000C7,
         {u"m_arrBickPalette", u"m_arrBicks"},
         {u"m_btnSaveInitData", u"m_btnSaveTrueData", u"m_btnInit", u"m_btnSkip"}},
        {10007, "rolling_cubes_", u"Rolling Cubes Puzzle Level Object", 63, 0x60000006, 0x600000C7,
         {u"m_arrGeometry"}, {u"m_btnInit", u"m_btnSkip", u"m_btnReset"}},
        {10008, "sokoban_", u"Sokoban Puzzle Level Object", 64, 0x60000006, 0x600000C7, {u"m_arrGeometries"},
         {u"m_btnInit", u"m_btnSkip", u"m_btnReset"}},
    };
    return kinds;
}

TEST(CellGridKinds, EachKindMakesItsGameWithItsDefaultsAndPropertyBlock) {
    for (const KindCase& c : Kinds()) {
        SCOPED_TRACE(c.kind);
        MiniGameDriver game(c.kind);
        ASSERT_TRUE(game);
        // The class id is 0 for all six games; only the CLSID tells one kind from another.
        EXPECT_EQ(game->GetClassID(), 0);
        EXPECT_EQ(game->GetCLSID(), c.kind);
        EXPECT_EQ(Narrow(game->GetName()), c.name);
        EXPECT_EQ(game->m_nFlags, c.flags);
        EXPECT_EQ(game->m_nAvailableFlags, c.available);
        EXPECT_TRUE(game->CapturesMouse());
        EXPECT_EQ(game->GetPropertyCount(), c.properties);
        // The own block starts at index 42 in each kind. A property added to or taken from the
        // ones before it moves this index and each total in the table.
        EXPECT_EQ(Narrow(game->GetPropertyName(42)), Narrow(c.group));
        EXPECT_EQ(Narrow(game->GetPropertyName(c.properties - 1)), "__" + Narrow(c.group));
        EXPECT_EQ(game->GetPropertyType(c.group), nEPT_GroupBegin);
        // A button has the command type, yet reading it yields a bool that is true, so the type of
        // the property and the type of its value differ here.
        for (const char16_t* button : c.buttons) {
            EXPECT_EQ(game->GetPropertyType(button), nEPT_Command) << Narrow(button);
            const CEditParamValue value = game.Get(button);
            EXPECT_EQ(value.m_nType, nEPT_Bool);
            EXPECT_TRUE(value.m_blValue);
        }
        for (const char16_t* sound : {u"m_strSndFilename", u"m_strSndResetFilename"}) {
            const CEditParamValue value = game.Get(sound);
            EXPECT_EQ(value.m_nType, nEPT_FileName);
            // The filter is 71 UTF-16 units long, doubled to 142 because the expected figure is in
            // bytes.
            EXPECT_EQ(value.m_strFilter.GetLength() * 2, 142);
        }
        EXPECT_EQ(Narrow(game->GetPropertyCaption(u"m_strSndFilename")), "Effect sound");
        EXPECT_EQ(Narrow(game->GetPropertyCaption(u"m_strSndResetFilename")), "Reset Effect sound");
        for (const char16_t* array : c.arrays) {
            EXPECT_EQ(game->GetPropertyType(array), nEPT_Array) << Narrow(array);
            EXPECT_EQ(game->GetArrayElementType(array), nEPT_Object);
            // Adding returns the new element's index, so two adds on an empty array give 0 and 1.
            // The swap and remove checks below rely on exactly these two elements.
            EXPECT_EQ(game.AddElement(array), 0);
            EXPECT_EQ(game.AddElement(array), 1);
            EXPECT_TRUE(game->SwapArrayElements(array, 0, 1));
            // With two elements the last index is 1, so 2 is the first one out of range.
            EXPECT_FALSE(game->SwapArrayElements(array, 0, 2));
            EXPECT_TRUE(game->RemoveArrayElement(array, 1));
            // The same index again: the removal above left one element, so 1 is now past the end
            // and must be refused.
            EXPECT_FALSE(game->RemoveArrayElement(array, 1));
            EXPECT_EQ(game->GetArraySize(array), 1);
            CEditParamValue element;
            ASSERT_TRUE(game->GetArrayElement(array, 0, element));
            Held<CEditParams> object(element.GetObjectRef());
            ASSERT_TRUE(object);
            EXPECT_EQ(object->GetClassID(), 0);
            testing_support::ExpectEditParamsConformance(*object.get());
            // Leaves the array empty before the next one is tried and before the whole game goes
            // through the conformance check below.
            EXPECT_TRUE(game->ClearArray(array));
            EXPECT_EQ(game->GetArraySize(array), 0);
        }
        testing_support::EditParamsConformanceOptions options;
        // Buttons stand for commands rather than stored values, so they are left out of the check
        // that writes a value back and reads it again.
        options.skipRoundTrip.assign(c.buttons.begin(), c.buttons.end());
        options.unknownCaptionIsName = true;
        testing_support::ExpectEditParamsConformance(*game.get(), options);
    }
}

TEST(CellGridKinds, ObjectPropertiesTellTheirKindAndReadOnlyOnesRefuseWrites) {
    struct Case {
        int32_t kind;
        const char16_t* name;
        // 0 where the property is no single object. The arrays give 0 as well, although their
        // elements are objects.
        int32_t classId;
    };
    const Case cases[] = {
        {10001, u"m_pPSEffect", 1},          {10001, u"m_pMarkerGeometry", 0x300}, {10001, u"m_blDrawRect", 0},
        {10004, u"m_pGeomNormTile", 0x300},  {10004, u"m_pAnimationPop", 0x102},   {10004, u"m_pPSSelectEffect", 1},
        {10005, u"m_pGeomCorner", 0x300},    {10005, u"m_pPSEffect", 1},           {10006, u"m_arrBicks", 0},
        {10007, u"m_pPSSelectEffect", 1},    {10007, u"m_arrGeometry", 0},         {10008, u"m_pPSEffect", 1},
        {10008, u"m_arrGeometries", 0},
    };
    for (const Case& c : cases) {
        MiniGameDriver game(c.kind);
        EXPECT_EQ(game->GetPropertyClassID(c.name), c.classId) << c.kind << " " << Narrow(c.name);
    }
    for (int32_t kind : {10001, 10004, 10005, 10006, 10007, 10008}) {
        MiniGameDriver game(kind);
        EXPECT_FALSE(game.Set(u"m_fCellSizeX", kv3test::FloatValue(5.0f))) << kind;
        // A refused write must also leave the value alone, so the cell size is read back and must
        // not be the 5 offered above.
        EXPECT_NE(game.Get(u"m_fCellSizeX").m_fValue, 5.0f) << kind;
    }
    MiniGameDriver cubes(10007);
    // The rolling cubes keep their three columns, and a write of 4 is refused. That is why the
    // test of the grid bounds below leaves kind 10007 out.
    EXPECT_FALSE(cubes.Set(u"m_dwNumColumns", kv3test::IntValue(4)));
    EXPECT_EQ(cubes.Get(u"m_dwNumColumns").m_nValue, 3);
    MiniGameDriver brick(10006);
    const CEditParamValue help = brick.Get(u"m_btnHelp");
    EXPECT_EQ(help.m_nType, nEPT_HelpText);
    EXPECT_EQ(Narrow(help.m_strValue.GetText()), "skip_btn\n reset\n show_main_brick\n hide_main_brick\n");
    auto* bricks = brick.As<CGReleaseBrickLevelObject>();
    EXPECT_EQ(bricks->m_vPos.x, 512.0f);
    EXPECT_EQ(bricks->m_vPos.y, 384.0f);
    EXPECT_EQ(bricks->m_rcGame.left, -210.0f);
    EXPECT_EQ(bricks->m_rcGame.bottom, 210.0f);
}

TEST(CellGridKinds, GridSidesAboveTheBoundAreRefusedByTheSetters) {
    for (int32_t kind : {10001, 10004, 10005, 10006, 10008}) {
        for (const char16_t* side : {u"m_dwNumColumns", u"m_dwNumRows"}) {
            SCOPED_TRACE(testing::Message() << kind << " " << Narrow(side));
            MiniGameDriver game(kind);
            // A valid 4 goes in first, so the read at the end can tell a kept value from one that
            // a refused write replaced.
            ASSERT_TRUE(game.Set(side, kv3test::IntValue(4)));
            EXPECT_FALSE(game.Set(side, kv3test::IntValue(300)));
            EXPECT_FALSE(game.Set(side, kv3test::IntValue(-1)));
            EXPECT_EQ(game.Get(side).m_nValue, 4);
        }
    }
}

// What a command did to a game: whether it skipped (every completion bit
// set) and a mark of the reset action where the test can see one.
TEST(CellGridKinds, CommandsFollowEachClassListAndAreAlwaysMarkedProcessed) {
    struct Case {
        int32_t id;            // -1: a command-string event instead
        const char16_t* text;  // null: a text without characters
        bool skips;
    };
    // Id 13 skips, while 12 and 0 do nothing that completes the game. A command string skips for
    // skip_btn and also when it has no characters; btn_skip, with its words swapped, does not.
    const Case common[] = {
        {13, nullptr, true},       {12, nullptr, false},      {0, nullptr, false},       {-1, u"skip_btn", true},
        {-1, nullptr, true},       {-1, u"btn_skip", false},  {-1, u"reset", false},     {-1, u"left", false},
    };
    for (int32_t kind : {10001, 10004, 10005, 10006, 10007, 10008}) {
        for (const Case& c : common) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " id " << c.id << " text "
                                            << (c.text ? Narrow(c.text) : "(none)"));
            MiniGameDriver game(kind);
            const bool processed = c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text);
            // Processed does not mean understood: an unknown text such as left also returns true,
            // so only the completion bits show whether a command skipped.
            EXPECT_TRUE(processed);
            EXPECT_EQ(game.Completed(), c.skips);
        }
        MiniGameDriver game(kind);
        Held<CGLogicEvent> logic(new CGLogicEvent());
        // The event carries the flag bits to clear, so the visible bit must be gone from the
        // game's flags afterwards.
        logic->m_nOff = EGLevObjFlags_Visible;
        game->ExecuteEvent(logic.get());
        EXPECT_EQ(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "kind " << kind << ": other kinds reach the base";
    }
    // Letter case counts except in the release-brick puzzle.
    struct CaseText {
        int32_t kind;
        const char16_t* text;
        bool skips;
    };
    // Each entry names CaseText because the loop cannot deduce an element type from bare nested
    // braces.
    for (const CaseText& c : {CaseText{10006, u"SKIP_BTN", true}, CaseText{10006, u"Skip_Btn", true},
                              CaseText{10001, u"SKIP_BTN", false}, CaseText{10008, u"Skip_btn", false}}) {
        MiniGameDriver game(c.kind);
        EXPECT_TRUE(game.CommandText(c.text));
        EXPECT_EQ(game.Completed(), c.skips) << c.kind << " " << Narrow(c.text);
    }
    // The release brick shows and hides its main brick; box pushing its player.
    MiniGameDriver brick(10006);
    // The main brick is element 0 of this array, so one element must exist before the commands can
    // hide or show it.
    brick.AddElement(u"m_arrBicks");
    auto* bricks = brick.As<CGReleaseBrickLevelObject>();
    EXPECT_TRUE(brick.CommandText(u"HIDE_MAIN_BRICK"));
    EXPECT_FALSE(bricks->m_arrBicks.GetItems()[0]->m_blVisible);
    EXPECT_TRUE(brick.CommandText(u"show_main_brick"));
    EXPECT_TRUE(bricks->m_arrBicks.GetItems()[0]->m_blVisible);
    MiniGameDriver boxes(10008);
    auto* sokoban = boxes.As<CGSokobanPuzzleLevelObject>();
    EXPECT_TRUE(boxes.CommandText(u"show_cursor"));
    EXPECT_TRUE(sokoban->m_blShowPlayer);
    EXPECT_TRUE(boxes.CommandText(u"hide_cursor"));
    EXPECT_FALSE(sokoban->m_blShowPlayer);
    // Sent while the player is hidden, so a match on the shared show_ beginning alone would turn
    // the player on and be caught.
    EXPECT_TRUE(boxes.CommandText(u"show_main_brick"));
    EXPECT_FALSE(sokoban->m_blShowPlayer) << "another game's text changes nothing";
}

}  // namespace
}  // namespace KV3
