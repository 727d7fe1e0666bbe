// The sudoku, token-row, node-board and maze games as the factory makes
// them: class ids, names, flags, property blocks and the commands each
// class takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// What a freshly made game of one kind must report. The factory kind and the class id are separate
// numbers: kind 28 has class id 1108.
struct KindCase {
    int32_t kind;
    int32_t classId;
    const char* name;
    uint32_t flags;
    // The mask of flags the game may take on. Completion sets just those of the bits 0xC1 that are
    // present here, which the last test of this table relies on.
    uint32_t available;
    // The total number of rows, so valid indices run from 0 to one less. For the sudoku's 88,
    // index 87 is the last row and index 88 must give a null name.
    int32_t properties;
    const char16_t* group;
    CGVector3 position;
};

// Shared by the tests of defaults, buttons, logic events and completion, so a row added here has
// to satisfy them all.
const KindCase kKinds[] = {
    {28, 1108, "sudoku4x4_", 0x60000006, 0x7B0000C7, 88, u"Sudoku4x4 Level Object", {100.0f, 100.0f, 100.0f}},
    {44, 1121, "triplets_ext_", 0x60000006, 0x60000007, 54, u"TripletsExt Level Object", {}},
    {46, 1043, "direct_triplets_", 0x40000006, 0x400000C7, 56, u"GameDirectTriplets Level Object",
     {100.0f, 100.0f, 100.0f}},
    {52, 1127, "graph_", 0x60000006, 0x600000C7, 59, u"GameGraph Level Object", {}},
    {57, 1133, "mouse_hole_", 0x20000006, 0x3B0000C7, 68, u"GameMouseHole", {}},
    {41, 1119, "labyrinth_", 0x20000006, 0x3B0000C7, 61, u"GameLabyrinth", {}},
};

TEST(BoardGameKinds, EachKindMakesItsGameWithItsDefaultsAndPropertyBlock) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        // Stops the test before the next line would read through a null table entry.
        ASSERT_NE(CGLevelObject::Kinds().Find(c.kind), nullptr);
        EXPECT_EQ(CGLevelObject::Kinds().Find(c.kind)->classId, c.classId);
        MiniGameDriver game(c.kind);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetClassID(), c.classId);
        EXPECT_EQ(game->GetCLSID(), c.kind);
        EXPECT_EQ(Narrow(game->GetName()), c.name);
        EXPECT_EQ(game->m_nFlags, c.flags);
        EXPECT_EQ(game->m_nAvailableFlags, c.available);
        EXPECT_EQ(game->GetPosition(), c.position);
        EXPECT_EQ(game->GetPropertyCount(), c.properties);
        // In all six kinds the class's own group opens at index 42, and its last row repeats the
        // group name with two underscores in front. A row added ahead of the group moves this
        // index; one added inside it changes the total in the table.
        EXPECT_EQ(Narrow(game->GetPropertyName(42)), Narrow(c.group));
        EXPECT_EQ(Narrow(game->GetPropertyName(c.properties - 1)), "__" + Narrow(c.group));
        EXPECT_EQ(game->GetPropertyName(c.properties), nullptr);
        testing_support::EditParamsConformanceOptions options;
        // One list serves all the kinds, which is why it holds both spellings of the buttons,
        // m_btnInit and btn_init. The named rows are left out of the write-and-read-back part of
        // the conformance check.
        options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnReset", u"btn_init", u"btn_skip", u"m_nRows",
                                 u"m_nCols", u"m_fAngleZ", u"m_fStartAngel"};
        options.unknownCaptionIsName = true;
        testing_support::ExpectEditParamsConformance(*game.get(), options);
    }
}

// Captions are compared character for character, including case, spaces and brackets, so any
// change to a caption in a class has to be made here too.
TEST(BoardGameKinds, RowsCarryTheirTypesAndCaptionsAsSpelled) {
    struct Row {
        int32_t kind;
        const char16_t* name;
        int32_t type;
        const char* caption;
    };
    const Row rows[] = {
        {28, u"Select Dialog", nEPT_GroupBegin, "Select Dialog"},
        {28, u"m_arrGameFields[2][3]", nEPT_Int, "GameField[2][3]"},
        {28, u"m_arrDialogRects[3]", nEPT_Rect, "Rect[3]"},
        {28, u"m_dwWrongTileColor", nEPT_Color, "Wrong Tile Color"},
        {28, u"m_pPSEffect", nEPT_Object, "PS Effect"},
        {28, u"m_btnInit", nEPT_Command, "Init Game"},
        {28, u"m_strDialogTilesTexFilename", nEPT_FileName, "Dialog Tiles Tex Filename"},
        {44, u"m_nEmptyTileIndex", nEPT_Int, "Empty Tile Index [Read Only]"},
        {44, u"m_arrTiles", nEPT_Array, "Array Tiles"},
        {44, u"btn_init", nEPT_Command, "Init"},
        {44, u"str_object_help", nEPT_HelpText, "Minigame Help"},
        {46, u"m_nTexType", nEPT_Enum, "Tex Type"},
        {46, u"m_btnReset", nEPT_Command, "Reset"},
        {46, u"m_fSpeed", nEPT_Float, "Tile Speed"},
        {52, u"m_fAngleZ", nEPT_Float, "Angel"},
        {52, u"m_fStartAngel", nEPT_Float, "Start Angel"},
        {52, u"m_strCantMoveSndEffectFilename", nEPT_FileName, "San't move sound"},
        {52, u"m_vTexTileSize", nEPT_Vector2, "Tex Tile Size"},
        {52, u"m_arrNodes", nEPT_Array, "Nodes"},
        {57, u"m_nStartCheeseCol", nEPT_Int, "StartCheeseCols"},
        {57, u"m_fMouseSpeed", nEPT_Float, "MouseSpeed(Cell/s)"},
        {57, u"m_pOnLoseEvents", nEPT_Object, "OnLoseEvents"},
        {57, u"str_object_help", nEPT_HelpText, "Help"},
        {41, u"m_fFishkaWidth", nEPT_Float, "Fishka Width"},
        {41, u"m_strTexFilename", nEPT_FileName, "TexFilename"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << Narrow(row.name));
        // A new game per row keeps the rows independent of each other and of their order in the
        // table.
        MiniGameDriver game(row.kind);
        EXPECT_EQ(game->GetPropertyType(row.name), row.type);
        EXPECT_EQ(Narrow(game->GetPropertyCaption(row.name)), row.caption);
    }
    // Buttons read as true, sound names with the 142-byte filter, help texts
    // as the class's key; the tile texture with the image filter.
    for (const KindCase& c : kKinds) {
        MiniGameDriver game(c.kind);
        for (const char16_t* button : {u"m_btnInit", u"m_btnSkip", u"m_btnReset", u"btn_init", u"btn_skip"}) {
            // The list joins the button names of all the classes. A name that the class at hand
            // does not have as a command is passed over rather than failed.
            if (game->GetPropertyType(button) != nEPT_Command) continue;
            const CEditParamValue value = game.Get(button);
            EXPECT_EQ(value.m_nType, nEPT_Bool) << c.kind;
            EXPECT_TRUE(value.m_blValue);
        }
    }
    struct Text {
        int32_t kind;
        const char16_t* name;
        int32_t filterBytes;
    };
    for (const Text& t : {Text{28, u"m_strTruthTileSndFilename", 142}, Text{28, u"m_strTilesTexFilename", 116},
                          Text{44, u"m_strWrongActionSndFilename", 142}, Text{52, u"m_strTexFilename", 116},
                          Text{57, u"m_strCheeseEatenSndFilename", 142}, Text{41, u"m_strWrongSndFilename", 142}}) {
        MiniGameDriver game(t.kind);
        const CEditParamValue value = game.Get(t.name);
        EXPECT_EQ(value.m_nType, nEPT_FileName) << Narrow(t.name);
        // GetLength counts characters of two bytes each, so the filter of 142 bytes is 71
        // characters long and the one of 116 bytes is 58.
        EXPECT_EQ(value.m_strFilter.GetLength() * 2, t.filterBytes) << Narrow(t.name);
    }
    struct Help {
        int32_t kind;
        const char* key;
    };
    for (const Help& h : {Help{44, "CGGameTripletsExtLevelObject::str_object_help"},
                          Help{57, "CGGameMouseHoleLevelObject::str_object_help"},
                          Help{41, "CGGameLabyrinthLevelObject::str_object_help"}}) {
        MiniGameDriver game(h.kind);
        // The value of a help row is a lookup key built from the class name, two colons and the
        // property name, not the help text itself.
        EXPECT_EQ(Narrow(game.Get(u"str_object_help").m_strValue.GetText()), h.key);
    }
    MiniGameDriver direct(46);
    EXPECT_EQ(direct->GetEnumCount(u"m_nTexType"), 2);
    EXPECT_EQ(Narrow(direct->GetEnumNames(u"m_nTexType")[1]), "Horizontal Line");
    // The first enum value is 1, not 0, so a position in the list of names cannot be used as the
    // stored value.
    EXPECT_EQ(direct->GetEnumValues(u"m_nTexType")[0], 1);
}

// Zero is the answer both for a row that is no object, such as m_vPos, and for an object row that
// names no class, such as m_pOnLoseEvents. A caller cannot tell the two apart by this number
// alone.
TEST(BoardGameKinds, ObjectRowsNameTheClassTheyHold) {
    MiniGameDriver sudoku(28);
    EXPECT_EQ(sudoku->GetPropertyClassID(u"m_pPSEffect"), 1);
    EXPECT_EQ(sudoku->GetPropertyClassID(u"m_vPos"), 0);
    MiniGameDriver mouse(57);
    EXPECT_EQ(mouse->GetPropertyClassID(u"m_pCheeseGeometry"), 0x300);
    EXPECT_EQ(mouse->GetPropertyClassID(u"m_pMouseRunAnim"), 0x102);
    EXPECT_EQ(mouse->GetPropertyClassID(u"m_pMouseStandAnim"), 0x102);
    EXPECT_EQ(mouse->GetPropertyClassID(u"m_pOnLoseEvents"), 0);
    MiniGameDriver row(44);
    // AddElement returns the index of the new element, which is 0 in an array that was empty.
    ASSERT_EQ(row.AddElement(u"m_arrTiles"), 0);
    CEditParamValue element;
    ASSERT_TRUE(row->GetArrayElement(u"m_arrTiles", 0, element));
    Held<CEditParams> tile(element.GetObjectRef());
    EXPECT_EQ(tile->GetClassID(), 0);
    // The four rows are the two geometries, the true index and the start index. The element is a
    // property object in its own right and goes through the same conformance check as the games.
    EXPECT_EQ(tile->GetPropertyCount(), 4);
    EXPECT_EQ(tile->GetPropertyClassID(u"m_pGeometry"), 0x300);
    EXPECT_EQ(tile->GetPropertyClassID(u"m_pOverGeometry"), 0x300);
    EXPECT_EQ(tile->GetPropertyClassID(u"m_nTrueIndex"), 0);
    EXPECT_EQ(Narrow(tile->GetPropertyCaption(u"m_pOverGeometry")), "Over Geometry");
    testing_support::ExpectEditParamsConformance(*tile.get());
    EXPECT_FALSE(row.Set(u"m_nEmptyTileIndex", kv3test::IntValue(3))) << "read only";
    // Tiles can be appended, as the start of this test does, but not inserted at a position.
    EXPECT_FALSE(row->InsertNewArrayElement(u"m_arrTiles", 0));
}

// Which commands each class takes: kind 0 with id 13 and the texts of its
// list; every command event is marked processed, other kinds reach the base.
TEST(BoardGameKinds, CommandsFollowEachClassListAndAreAlwaysMarkedProcessed) {
    struct Case {
        int32_t kind;
        // The value -1 picks the text form of the command. Zero is a real id and is tried for the
        // node board, so it could not serve as the marker.
        int32_t id;            // -1: a command-string event instead
        const char16_t* text;  // null: a text without characters
        bool completes;
    };
    const Case cases[] = {
        {28, 13, nullptr, true},        {28, 12, nullptr, false},       {28, -1, u"skip_btn", true},
        {28, -1, nullptr, true},        {28, -1, u"btn_skip", false},   {28, -1, u"reset", false},
        {44, 13, nullptr, true},        {44, -1, nullptr, true},        {44, -1, u"SKIP_BTN", false},
        {44, -1, u"reset", false},      {46, 13, nullptr, true},        {46, -1, u"skip_btn", true},
        {46, -1, nullptr, true},        {46, -1, u"reset", false},      {46, -1, u"left", false},
        {52, 13, nullptr, true},        {52, 0, nullptr, false},        {52, -1, nullptr, true},
        {52, -1, u"reset", false},      {57, 13, nullptr, true},        {57, -1, u"skip_btn", true},
        {57, -1, nullptr, false},       {57, -1, u"left", false},       {57, -1, u"reset", false},
        {57, -1, u"btn_skip", false},   {41, 13, nullptr, true},        {41, -1, u"skip_btn", true},
        {41, -1, nullptr, false},       {41, -1, u"reset", false},      {41, -1, u"down", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " id " << c.id << " text "
                                        << (c.text ? Narrow(c.text) : "(none)"));
        MiniGameDriver game(c.kind);
        // Both calls must return true even where the command completes nothing; whether it took
        // effect is told by the completion bits alone. So a refused text such as "reset" still
        // counts as processed.
        EXPECT_TRUE(c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text));
        EXPECT_EQ(game.CompletionBits() != 0, c.completes);
    }
    for (const KindCase& c : kKinds) {
        MiniGameDriver game(c.kind);
        Held<CGLogicEvent> logic(new CGLogicEvent());
        logic->m_nOff = EGLevObjFlags_Visible;
        // This is not a command event. A class that kept it to itself would leave a set visible
        // bit standing, because the switching off is done by the base.
        game->ExecuteEvent(logic.get());
        EXPECT_EQ(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "kind " << c.kind;
    }
}

TEST(BoardGameKinds, CompletionSetsTheAllowedBitsOnly) {
    // The token row allows AutoLogic alone; the others all three bits.
    for (const KindCase& c : kKinds) {
        MiniGameDriver game(c.kind);
        game.Command(13);
        // Worked through: 0x7B0000C7 & 0xC1 gives 0xC1 for the sudoku, while 0x60000007 & 0xC1
        // gives 0x01 for the token row.
        EXPECT_EQ(game.CompletionBits(), c.available & 0xC1u) << c.kind;
        // Completion adds bits and clears none: the sudoku goes from 0x60000006 to 0x600000C7, the
        // token row from 0x60000006 to 0x60000007.
        EXPECT_EQ(game->m_nFlags, c.flags | (c.available & 0xC1u)) << c.kind;
    }
}

}  // namespace
}  // namespace KV3
