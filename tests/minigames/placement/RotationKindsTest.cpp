// The rotation games and the scanner as the factory makes them: class ids,
// names, flags, property blocks and the commands they take.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "minigames/placement/CGGameDependentRingsLevelObject.h"
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

// Checks five game kinds against tables of expected values, making each game by its kind number
// through the driver. One test compares ids, names, flags and the layout of the property list,
// another looks up single properties, and the last sends commands and sees whether they skip the
// game. For the commands, Unsolved prepares a game that a skip can change and Skipped reads the
// outcome, so the two must cover the same kinds. Narrow turns the UTF-16 names into plain strings
// for comparison and messages.
std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// What a newly made game of one kind must report. The properties field is the length of the whole
// property list, and group is the name that opens the kind's own block at the end of that list.
struct Kind {
    int32_t kind;
    int32_t classId;
    const char* name;
    uint32_t flags;
    uint32_t available;
    int32_t properties;
    const char16_t* group;
};

// Kinds 48 and 49 share their flags, property count and group name, so only the class id and the
// object name tell them apart here.
const Kind kKinds[] = {
    {48, 1122, "rotaterect_", 0x60000006, 0x7B0000C7, 58, u"GameRotateRect Level Object"},
    {49, 1125, "simple_rotaterect_", 0x60000006, 0x7B0000C7, 58, u"GameRotateRect Level Object"},
    {55, 1123, "rotaterectext_", 0x60000006, 0x7B0000C7, 58, u"GameRotateRectExt Level Object"},
    {54, 1129, "deprings_", 0x60000006, 0x600000C7, 54, u"Rings Level Object"},
    {47, 1124, "game_scanner_", 0x60008006, 0x600080C7, 78, u"GameScanner Level Object"},
};

// A game whose skip has something to do: tiles scrambled, rings turned,
// the scanner scanning.
MiniGameDriver Unsolved(int32_t kind) {
    MiniGameDriver game(kind);
    // This kind starts without tiles, and the rings game below without rings. Elements have to be
    // added before NewGame, which scrambles what is there.
    if (kind == 55) {
        for (int32_t i = 0; i < 16; ++i) game.AddElement(u"m_arrElements");
    }
    if (kind == 54) game.AddElement(u"m_arrRings");
    game.NewGame(1);
    return game;
}

// Whether the skip ran: completion bits, or the scanner's delay.
bool Skipped(MiniGameDriver& game) {
    // The cast gives null for the other kinds, which are then judged by their completion bits. The
    // scanner does not complete at once on a skip, so its state is read instead.
    if (auto* scanner = game.As<CGGameScannerLevelObject>()) return scanner->GetState() == 2;
    return game.CompletionBits() != 0;
}

TEST(RotationKinds, EachKindMakesItsGameWithItsDefaultsAndPropertyBlock) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.kind);
        ASSERT_NE(CGLevelObject::Kinds().Find(k.kind), nullptr);
        EXPECT_EQ(CGLevelObject::Kinds().Find(k.kind)->classId, k.classId);
        MiniGameDriver game(k.kind);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetClassID(), k.classId);
        EXPECT_EQ(game->GetCLSID(), k.kind);
        EXPECT_EQ(Narrow(game->GetName()), k.name);
        EXPECT_EQ(game->m_nFlags, k.flags);
        EXPECT_EQ(game->m_nAvailableFlags, k.available);
        EXPECT_EQ(game->GetPropertyCount(), k.properties);
        // The kind's own block sits at the end of the list, so its start is the total less the
        // block's length: 78 - 29 = 49 for the scanner, 54 - 12 = 42 for the rings and 58 - 16 =
        // 42 for the tiles. A property added to a kind changes both numbers.
        const int32_t first = k.properties - (k.kind == 47 ? 29 : k.kind == 54 ? 12 : 16);
        EXPECT_EQ(Narrow(game->GetPropertyName(first)), Narrow(k.group));
        // The block closes with its group name behind two underscores, as the last entry; one
        // index further must give null.
        EXPECT_EQ(Narrow(game->GetPropertyName(k.properties - 1)), "__" + Narrow(k.group));
        EXPECT_EQ(game->GetPropertyName(k.properties), nullptr);
        testing_support::EditParamsConformanceOptions options;
        // These properties are left out of the set-and-read-back check. A side, for instance, need
        // not return what was set: the checkerboard game turns 5 rows into 4.
        options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnSortByName", u"Init", u"Skip", u"m_nRows",
                                 u"m_nCols", u"m_fClickAngle", u"m_nLTGroupId", u"m_nRTGroupId", u"m_nRBGroupId",
                                 u"m_nLBGroupId", u"m_rcGame", u"m_rcCenter", u"m_rcSmall"};
        options.unknownCaptionIsName = true;
        testing_support::ExpectEditParamsConformance(*game.get(), options);
    }
    MiniGameDriver scanner(47);
    EXPECT_EQ(scanner->GetPosition().x, 512.0f);
    EXPECT_EQ(scanner->GetPosition().z, 512.0f);
}

// Rows give the kind because one name can differ between games: m_strSndFilename is a file name in
// kind 49 and a plain string in 47. An objectKind of 0 does not rule out an object, as
// m_pCenterBtn shows.
TEST(RotationKinds, PropertyRowsHaveTheirCaptionsTypesAndObjectKinds) {
    struct Row {
        int32_t kind;
        const char16_t* name;
        int32_t type;
        const char* caption;
        int32_t objectKind;
    };
    const Row rows[] = {
        {48, u"m_strGameTexFilename", nEPT_FileName, "Game Texture", 0},
        {48, u"m_nRows", nEPT_Int, "Rows Count", 0},
        {48, u"m_nGenerateTurnCount", nEPT_Int, "GenerateTurn Count", 0},
        {49, u"m_strSndFilename", nEPT_FileName, "Snd Filename", 0},
        {55, u"m_pCenterBtn", nEPT_Object, "Center Btn", 0},
        {55, u"m_arrElements", nEPT_Array, "Elements", 0},
        {55, u"m_nLBGroupId", nEPT_Int, "LBGroupId", 0},
        {54, u"m_rcGame", nEPT_Rect, "Game Rect[Read only]", 0},
        {54, u"m_fRingAngleEpsilon", nEPT_Float, "Epsilon angle", 0},
        {54, u"m_btnSortByName", nEPT_Command, "Sort By Name", 0},
        {47, u"m_pAnimScanner", nEPT_Object, "Anim Scanner", 0x102},
        {47, u"m_pAnimScannerFound", nEPT_Object, "Anim Found", 0x102},
        {47, u"m_pScannerRectGeom", nEPT_Object, "Scanner RC geometry", 0x300},
        {47, u"m_pOnEndEvents", nEPT_Object, "OnEnd Events", 0x438},
        {47, u"m_pFoundPS", nEPT_Object, "PS Found", 1},
        {47, u"m_vScannerRectSize", nEPT_Vector2, "Scanner Window Size", 0},
        {47, u"m_vShadePlaneColor", nEPT_Color, "ShadePlane Color", 0},
        {47, u"m_strSndFilename", nEPT_String, "Sound Found", 0},
        {47, u"m_strID", nEPT_String, "ObjectID", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << Narrow(row.name));
        MiniGameDriver game(row.kind);
        EXPECT_EQ(game->GetPropertyType(row.name), row.type);
        EXPECT_EQ(Narrow(game->GetPropertyCaption(row.name)), row.caption);
        EXPECT_EQ(game->GetPropertyClassID(row.name), row.objectKind);
    }
    MiniGameDriver tiles(48);
    const CEditParamValue picture = tiles.Get(u"m_strGameTexFilename");
    // Doubling the length counts two bytes per UTF-16 character, so the filter text is 58
    // characters long.
    EXPECT_EQ(picture.m_strFilter.GetLength() * 2, 116);
    // Reading a button gives a value of type Bool, although the table above lists such a property,
    // m_btnSortByName, as a Command.
    EXPECT_EQ(tiles.Get(u"m_btnInit").m_nType, nEPT_Bool);
    MiniGameDriver scanner(47);
    EXPECT_EQ(scanner.Get(u"Skip").m_nType, nEPT_Bool);
    EXPECT_FALSE(scanner.Set(u"m_pOnFoundEvents", kv3test::ObjectValue(nullptr))) << "not settable";
}

TEST(RotationKinds, CommandsSkipOnIdThirteenAndTheSkipTextOnlyAndAreAlwaysMarkedProcessed) {
    struct Case {
        int32_t id;            // -1: a command-string event instead
        const char16_t* text;  // null: a text without characters
        bool skips;
    };
    // Id 13 skips while its neighbour 12 does not. The text is matched exactly, so swapped words
    // and capitals leave the game as it was.
    const Case cases[] = {
        {13, nullptr, true},      {12, nullptr, false},     {0, nullptr, false},    {-1, u"skip_btn", true},
        {-1, nullptr, true},      {-1, u"btn_skip", false}, {-1, u"SKIP_BTN", false}, {-1, u"reset", false},
    };
    for (const Kind& k : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind << " id " << c.id << " text "
                                            << (c.text ? Narrow(c.text) : "(none)"));
            // A new game for each case, since a skip that has run would make the next case look
            // skipped too.
            MiniGameDriver game = Unsolved(k.kind);
            const bool processed = c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text);
            // Processed says nothing about the effect: it is true for the ignored commands as
            // well, so the skip needs its own check.
            EXPECT_TRUE(processed);
            EXPECT_EQ(Skipped(game), c.skips);
        }
        // Other kinds reach the base: a logic event clears Visible.
        MiniGameDriver game(k.kind);
        placetest::Held<CGLogicEvent> logic(new CGLogicEvent());
        logic->m_nOff = EGLevObjFlags_Visible;
        // The event goes straight to the game and not through the driver's command helpers, to
        // show that the games' own command handling does not swallow other event kinds.
        game->ExecuteEvent(logic.get());
        EXPECT_EQ(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "kind " << k.kind;
    }
}

}  // namespace
}  // namespace KV3
