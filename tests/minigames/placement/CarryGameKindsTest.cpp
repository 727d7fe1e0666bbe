// The carry-and-drop puzzles as the factory makes them: class ids, names,
// flags, property blocks, element classes, enumerations and flag sets, and
// the commands each takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/KindTable.h"
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGameConstructLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "render/TextDrawFlags.h"
#include "scene/CGLogicEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/CarryTestSupport.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

constexpr int32_t kLogic = CGLogicPuzzleLevelObject::kKind;
constexpr int32_t kConstruct = CGGameConstructLevelObject::kKind;
constexpr int32_t kPainting = CGGamePaintingLevelObject::kKind;
constexpr int32_t kNumbers = CGFourNumbersPuzzleLevelObject::kKind;

TEST(CarryGameKinds, EachKindMakesItsGameWithItsDefaultsAndPropertyBlock) {
    struct Case {
        int32_t kind;
        int32_t classId;
        const char* name;
        uint32_t flags;
        uint32_t available;
        int32_t properties;
        const char* group;
        const char* help;  // null: no help row
    };
    // The edge-matching game answers class id 0, so the kind, checked through GetCLSID, is what
    // identifies it.
    const Case cases[] = {
        {kLogic, 1040, "logicpuzzle_", 0x60000006, 0x600000C7, 57, "Logic Puzzle Level Object", nullptr},
        {kConstruct, 1118, "construct_", 0x60000006, 0x60000007, 55, "Game Construct Level Object",
         "CGGameConstructLevelObject::str_object_help"},
        {kPainting, 1098, "game_painting_", 0x60000006, 0x7C000007, 55, "Painting Game",
         "CGGamePaintingLevelObject::str_object_help"},
        {kNumbers, 0, "fournumbers_", 0x60000006, 0x600000C7, 75, "Four Numbers Puzzle Level Object", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Asserted before the game is made, since a kind without a row in the table could not be
        // made.
        ASSERT_NE(CGLevelObject::Kinds().Find(c.kind), nullptr);
        MiniGameDriver game(c.kind);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetClassID(), c.classId);
        EXPECT_EQ(game->GetCLSID(), c.kind);
        EXPECT_EQ(Narrow(game->GetName()), c.name);
        EXPECT_EQ(game->m_nFlags, c.flags);
        EXPECT_EQ(game->m_nAvailableFlags, c.available);
        EXPECT_EQ(game->GetPropertyCount(), c.properties);
        // Row 42 opens the game's own block, after 42 rows numbered 0 to 41, and the last row
        // closes it under the same title with two underscores. The logic puzzle's 57 rows leave 13
        // between them, numbers 43 to 55.
        EXPECT_EQ(Narrow(game->GetPropertyName(42)), c.group);
        EXPECT_EQ(Narrow(game->GetPropertyName(c.properties - 1)), std::string("__") + c.group);
        // The index just past the last row gives null, not an empty name.
        EXPECT_EQ(game->GetPropertyName(c.properties), nullptr);
        EXPECT_EQ(game->GetPropertyClassID(u"m_pPSEffect"), 1);
        if (c.help) {
            const CEditParamValue help = game.Get(u"str_object_help");
            EXPECT_EQ(help.m_nType, nEPT_HelpText);
            EXPECT_EQ(Narrow(help.m_strValue.GetText()), c.help);
        }
        // These rows are commands, yet reading one succeeds and gives true.
        for (const char16_t* button : {u"m_btnInit", u"m_btnSkip"}) {
            const CEditParamValue value = game.Get(button);
            EXPECT_EQ(value.m_nType, nEPT_Bool);
            EXPECT_TRUE(value.m_blValue);
        }
        testing_support::EditParamsConformanceOptions options;
        // A command button holds no value that a write could change and a read give back, so it
        // stays out of the round trip. One list serves the four kinds.
        options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnReset", u"m_btnZoroDefPos", u"m_btnZeroDefPos"};
        options.unknownCaptionIsName = true;
        testing_support::ExpectEditParamsConformance(*game.get(), options);
    }
}

TEST(CarryGameKinds, PropertyRowsCarryTheirCaptionsTypesAndReadForms) {
    // The type is what the property is declared as and readTag what a read produces. They differ
    // for enumerations and flag sets, read as int, for commands, read as bool, and for arrays,
    // which cannot be read whole.
    struct Row {
        int32_t kind;
        const char16_t* name;
        int32_t type;
        const char* caption;
        int32_t readTag;  // the tag GetProperty answers
    };
    // The two sound rows share a name and a type but not a read form: the logic puzzle gives a
    // file name, the painting game a plain string.
    const Row rows[] = {
        {kLogic, u"m_nAnchorType", nEPT_Enum, "Anchor Type", nEPT_Int},
        {kLogic, u"m_dwWrongElementColor", nEPT_Color, "Color of wrong element", nEPT_Color},
        {kLogic, u"m_dwOnOwnPlaceElementColor", nEPT_Color, "Color of right element", nEPT_Color},
        {kLogic, u"m_fPosEpsilon", nEPT_Float, "Place Epsilon", nEPT_Float},
        {kLogic, u"m_arrPuzzle", nEPT_Array, "Puzzle's Array", nEPT_None},
        {kLogic, u"m_btnZoroDefPos", nEPT_Command, "Zero Def Pos", nEPT_Bool},
        {kLogic, u"m_strSndFilename", nEPT_FileName, "Effect sound", nEPT_FileName},
        {kConstruct, u"m_fPlaceEpsilon", nEPT_Float, "Place Epsilon", nEPT_Float},
        {kConstruct, u"m_blShowSlot", nEPT_Bool, "Show Slot", nEPT_Bool},
        {kConstruct, u"m_strDragTileCursor", nEPT_String, "Drag Tile Cursor", nEPT_String},
        {kConstruct, u"m_arrPuzzle", nEPT_Array, "Construct Elements", nEPT_None},
        {kPainting, u"m_dwDefaultColor", nEPT_Color, "Default Color", nEPT_Color},
        {kPainting, u"m_arrElements", nEPT_Array, "Elements", nEPT_None},
        {kPainting, u"m_arrPaints", nEPT_Array, "Paints", nEPT_None},
        {kPainting, u"m_strSndFilename", nEPT_FileName, "Sound Effect", nEPT_String},
        {kPainting, u"m_btnInit", nEPT_Command, "Init", nEPT_Bool},
        {kPainting, u"m_nWrongElementsCount", nEPT_Int, "Wrong Elements[Read Only]", nEPT_Int},
        {kNumbers, u"m_rcCellMatrix", nEPT_Rect, "Cell Matrix Rect", nEPT_Rect},
        {kNumbers, u"m_dwNumColumns", nEPT_Int, "Num Columns in Matrix", nEPT_Int},
        {kNumbers, u"m_fCellSizeY", nEPT_Float, "Cell Size Y [read only]", nEPT_Float},
        {kNumbers, u"m_vGlyphPosBottom", nEPT_Vector3, "Bottom Glyph Position", nEPT_Vector3},
        {kNumbers, u"m_chStartSymbol", nEPT_String, "Start Font Symbol", nEPT_String},
        {kNumbers, u"m_dwFontTextParams", nEPT_Flags, "Text anchors", nEPT_Int},
        {kNumbers, u"m_dwNumShuffleIterations", nEPT_Int, "Num Shuffle Iterations", nEPT_Int},
        {kNumbers, u"m_pTileGeometry", nEPT_Object, "Tile Geometry", nEPT_Object},
        {kNumbers, u"m_arrEnvGeometry", nEPT_Array, "Env Geometry Array", nEPT_None},
        {kNumbers, u"m_btnReset", nEPT_Command, "Reset", nEPT_Bool},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        MiniGameDriver game(row.kind);
        EXPECT_EQ(game->GetPropertyType(row.name), row.type);
        EXPECT_EQ(Narrow(game->GetPropertyCaption(row.name)), row.caption);
        CEditParamValue value;
        // GetProperty must fail for the rows tagged nEPT_None and succeed for the rest; the value
        // is looked at only after a success.
        EXPECT_EQ(game->GetProperty(row.name, value), row.readTag != nEPT_None);
        if (row.readTag != nEPT_None) {
            EXPECT_EQ(value.m_nType, row.readTag);
        }
    }
    MiniGameDriver logic(kLogic);
    // Twice the length is the size in bytes: 142 bytes are 71 sixteen-bit units.
    EXPECT_EQ(logic.Get(u"m_strSndFilename").m_strFilter.GetLength() * 2, 142);
    MiniGameDriver numbers(kNumbers);
    EXPECT_EQ(numbers->GetPropertyClassID(u"m_pTileGeometry"), 0x300);
    // The cell size follows from the matrix rectangle and the grid counts, so writing it is
    // refused.
    EXPECT_FALSE(numbers.Set(u"m_fCellSizeX", kv3test::FloatValue(3.0f))) << "read only";
    MiniGameDriver painting(kPainting);
    EXPECT_FALSE(painting.Set(u"m_nWrongElementsCount", kv3test::IntValue(3))) << "read only";
}

TEST(CarryGameKinds, TheAnchorEnumerationAndTheFourteenTextAnchorFlagsAreOffered) {
    MiniGameDriver logic(kLogic);
    ASSERT_EQ(logic->GetEnumCount(u"m_nAnchorType"), 5);
    EXPECT_EQ(logic->GetEnumValueType(u"m_nAnchorType"), nEPT_Int);
    const char* names[] = {"Center-Top", "Left-Center", "Center", "Right-Center", "Center-Bottom"};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Narrow(logic->GetEnumNames(u"m_nAnchorType")[i]), names[i]);
        // The values run 0 to 4 in name order, so the index serves as the value; the default 2 is
        // therefore the third name.
        EXPECT_EQ(logic->GetEnumValues(u"m_nAnchorType")[i], i);
    }
    EXPECT_EQ(logic.As<CGLogicPuzzleLevelObject>()->m_nAnchorType, 2) << "Center by default";
    MiniGameDriver numbers(kNumbers);
    ASSERT_EQ(numbers->GetFlagCount(u"m_dwFontTextParams"), 14);
    for (int32_t i = 0; i < 14; ++i) {
        // The names and values must match the shared table entry by entry, in its order.
        EXPECT_EQ(Narrow(numbers->GetFlagNames(u"m_dwFontTextParams")[i]), Narrow(kTextDrawFlagNames[i]));
        EXPECT_EQ(numbers->GetFlagValues(u"m_dwFontTextParams")[i], kTextDrawFlagValues[i]);
    }
    EXPECT_EQ(numbers.Get(u"m_dwFontTextParams").m_nValue, 3) << "<hcenter> | <vcenter>";
    CEditParamValue flags;
    flags.m_nType = nEPT_Flags;
    // Bits 0, 2 and 8 together. The write carries the tag nEPT_Flags, although reading the same
    // property gives nEPT_Int.
    flags.m_nValue = 0x105;
    EXPECT_TRUE(numbers.Set(u"m_dwFontTextParams", flags));
    EXPECT_EQ(numbers.As<CGFourNumbersPuzzleLevelObject>()->m_dwFontTextParams, 0x105u);
    // A flag set is not an enumeration: asked as one, it offers no entries.
    EXPECT_EQ(numbers->GetEnumCount(u"m_dwFontTextParams"), 0);
}

TEST(CarryGameKinds, ElementClassesListTheirPropertiesAndGeometryKinds) {
    // The names, captions and classIds are read at the same index, so the three lists must be
    // equally long and in property order.
    struct Case {
        int32_t kind;
        const char16_t* array;
        int32_t classId;
        std::vector<std::u16string> names;
        std::vector<std::string> captions;
        std::vector<int32_t> classIds;  // GetPropertyClassID per name
        bool unknownCaptionIsName;
    };
    const Case cases[] = {
        {kLogic, u"m_arrPuzzle", 1039, {u"m_vDefaultPos", u"m_blDrag", u"m_pGeometry"},
         {"Default Pos", "Drag", "Geometry"}, {0, 0, 0x300}, true},
        {kConstruct,
         u"m_arrPuzzle",
         1117,
         {u"m_pSourceGeometry", u"m_pCollisSourceGeometry", u"m_pOverSourceGeometry", u"m_pCursorGeometry",
          u"m_pSlotGeometry", u"m_pDestGeometry"},
         {"Source Geometry", "Collis Source Geometry", "Over Geometry", "Cursor Geometry", "Slot Geometry",
          "Dest Geometry"},
         {0x300, 0x300, 0x300, 0x300, 0x300, 0x300},
         true},
        {kPainting, u"m_arrElements", 0, {u"m_nPaintIndex", u"m_pGeometry"}, {"True Paint Index", "Normal Geometry"},
         {0, 0x300}, true},
        {kPainting,
         u"m_arrPaints",
         0,
         {u"m_nPaintIndex", u"m_dwColor", u"m_strCursorFilename", u"m_vCursorHotPoint", u"m_pCursorGeometry",
          u"m_pPaintNormalGeometry", u"m_pPaintOverGeometry", u"m_pPaintSelectGeometry"},
         {"Paint Index", "Color", "Cursor Filename", "Cursor HotPoint", "Cursor Geometry", "Normal Geometry",
          "Over Geometry", "Select Geometry"},
         {0, 0, 0, 0, 0x300, 0x300, 0x300, 0x300},
         true},
        {kNumbers, u"m_arrPuzzle", 0, {u"m_vDefaultPos", u"m_blDrag"}, {"Default Pos", "Drag"}, {0, 0}, false},
        {kNumbers, u"m_arrEnvGeometry", 0, {u"m_pGeometry", u"m_vPos"}, {"Geometry", "Position"}, {0x300, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.array));
        MiniGameDriver game(c.kind);
        EXPECT_EQ(game->GetArrayElementType(c.array), nEPT_Object);
        ASSERT_EQ(game.AddElement(c.array), 0);
        // Two elements, so that the swap has a pair and a removal leaves one behind.
        ASSERT_EQ(game.AddElement(c.array), 1);
        EXPECT_EQ(game->GetArraySize(c.array), 2);
        CEditParamValue element;
        ASSERT_TRUE(game->GetArrayElement(c.array, 1, element));
        // The refused read goes into the same variable that holds element 1, and the object is
        // taken from it next, so a failed call must not disturb the value.
        EXPECT_FALSE(game->GetArrayElement(c.array, 2, element));
        // GetObjectRef hands over a reference, which the holder releases at the end of the pass.
        Held<CEditParams> object(element.GetObjectRef());
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetClassID(), c.classId);
        EXPECT_EQ(object->Clone(), nullptr);
        // An assertion, since the loop below indexes by the expected count.
        ASSERT_EQ(object->GetPropertyCount(), static_cast<int32_t>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(object->GetPropertyName(static_cast<int32_t>(i)), c.names[i]);
            EXPECT_EQ(Narrow(object->GetPropertyCaption(c.names[i].c_str())), c.captions[i]);
            EXPECT_EQ(object->GetPropertyClassID(c.names[i].c_str()), c.classIds[i]);
        }
        // The edge-matching game's two element classes are not held to answering an unknown name
        // with the name itself.
        if (c.unknownCaptionIsName) {
            EXPECT_EQ(Narrow(object->GetPropertyCaption(u"m_nOther")), "m_nOther");
        }
        testing_support::EditParamsConformanceOptions options;
        options.unknownCaptionIsName = c.unknownCaptionIsName;
        testing_support::ExpectEditParamsConformance(*object.get(), options);
        EXPECT_TRUE(game->SwapArrayElements(c.array, 0, 1));
        EXPECT_FALSE(game->SwapArrayElements(c.array, 0, 2));
        // Inserting is refused even at a valid index, while AddElement above could append.
        EXPECT_FALSE(game->InsertNewArrayElement(c.array, 0));
        EXPECT_TRUE(game->RemoveArrayElement(c.array, 0));
        // One element is left after the removal, so index 1 is now out of range.
        EXPECT_FALSE(game->RemoveArrayElement(c.array, 1));
        EXPECT_TRUE(game->ClearArray(c.array));
        EXPECT_EQ(game->GetArraySize(c.array), 0);
    }
}

TEST(CarryGameKinds, ClearingDragZeroesTheStartPlaceAndGeometriesMustBeGeometries) {
    for (int32_t kind : {kLogic, kNumbers}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game(kind);
        game.AddElement(u"m_arrPuzzle");
        EXPECT_TRUE(game.SetElement(u"m_arrPuzzle", 0, u"m_vDefaultPos", kv3test::VectorValue({3.0f, 4.0f, 5.0f})));
        // Turning drag on leaves the start place as it was; turning it off, below, clears it.
        // Setting the place first lets the test see both.
        EXPECT_TRUE(game.SetElement(u"m_arrPuzzle", 0, u"m_blDrag", kv3test::BoolValue(true)));
        CEditParamValue value;
        CEditParamValue element;
        ASSERT_TRUE(game->GetArrayElement(u"m_arrPuzzle", 0, element));
        Held<CEditParams> object(element.GetObjectRef());
        ASSERT_TRUE(object->GetProperty(u"m_vDefaultPos", value));
        EXPECT_EQ(value.m_vVector3, (CGVector3{3.0f, 4.0f, 5.0f}));
        EXPECT_TRUE(game.SetElement(u"m_arrPuzzle", 0, u"m_blDrag", kv3test::BoolValue(false)));
        ASSERT_TRUE(object->GetProperty(u"m_vDefaultPos", value));
        EXPECT_EQ(value.m_vVector3, CGVector3{});
        // An int is refused for a bool property even though 1 would convert.
        EXPECT_FALSE(game.SetElement(u"m_arrPuzzle", 0, u"m_blDrag", kv3test::IntValue(1)));
    }
    MiniGameDriver game(kLogic);
    game.AddElement(u"m_arrPuzzle");
    // A real object but not a geometry, so the refusal rests on its class and not on it being
    // null; null is accepted below and empties the slot.
    Held<CGCmdEvent> notGeometry(new CGCmdEvent());
    EXPECT_FALSE(carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pGeometry", notGeometry.get()));
    auto box = carrytest::Box(0.0f, 0.0f, 5.0f, 5.0f);
    EXPECT_TRUE(carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pGeometry", box.get()));
    // The slot holds the very object that was given, not a copy.
    EXPECT_EQ(game.As<CGLogicPuzzleLevelObject>()->m_arrPuzzle.GetItems()[0]->m_pGeometry.Peek(), box.get());
    EXPECT_TRUE(carrytest::SetElementObject(game, u"m_arrPuzzle", 0, u"m_pGeometry", nullptr));
    EXPECT_FALSE(game.As<CGLogicPuzzleLevelObject>()->m_arrPuzzle.GetItems()[0]->m_pGeometry);
}

TEST(CarryGameKinds, CommandsSkipOnIdThirteenAndTheAcceptedTextsAndAreAlwaysMarkedProcessed) {
    struct Case {
        int32_t id;            // -1: a command-string event instead
        const char16_t* text;  // null: a text without characters
        bool skips;
    };
    // Id 13 and the exact text skip_btn complete the game, and so does a text without characters.
    // Matching is by whole, case-sensitive text: btn_skip and SKIP_BTN do nothing.
    const Case cases[] = {
        {13, nullptr, true},      {12, nullptr, false},     {0, nullptr, false},     {-1, u"skip_btn", true},
        {-1, nullptr, true},      {-1, u"btn_skip", false}, {-1, u"SKIP_BTN", false}, {-1, u"left", false},
    };
    for (int32_t kind : {kLogic, kConstruct, kPainting, kNumbers}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " id " << c.id << " text "
                                            << (c.text ? Narrow(c.text) : "(none)"));
            // A new game for each command, since the completion bits of one skip could still be
            // set for the next.
            MiniGameDriver game(kind);
            const bool processed = c.id >= 0 ? game.Command(c.id) : game.CommandText(c.text);
            // Processed is expected even for commands that do nothing, so it does not tell whether
            // the game was skipped. The completion bits do.
            EXPECT_TRUE(processed);
            EXPECT_EQ(game.CompletionBits() != 0, c.skips);
        }
        // "reset" is the edge-matching game's alone; the others only mark it.
        MiniGameDriver game(kind);
        EXPECT_TRUE(game.CommandText(u"reset"));
        EXPECT_EQ(game.CompletionBits(), 0u);
        // Other kinds reach the base: a logic event clears Visible.
        Held<CGLogicEvent> logic(new CGLogicEvent());
        logic->m_nOff = EGLevObjFlags_Visible;
        // The event goes straight to ExecuteEvent, past the command helpers, as it is no command.
        // Naming Visible in m_nOff takes that flag off.
        game->ExecuteEvent(logic.get());
        EXPECT_EQ(game->m_nFlags & EGLevObjFlags_Visible, 0u) << "kind " << kind;
    }
}

TEST(CarryGameKinds, ThePaintingGameReportsItsOwnPositionAsItsWorldPosition) {
    MiniGameDriver painting = carrytest::PlacedGame(kPainting);
    Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"zoom"));
    frame->m_vWorld = {100.0f, 200.0f, 0.0f};
    painting->SetFrame(frame.get());
    // The frame lies at (100, 200), yet the painting's position and rectangle leave it out: left
    // is the game's own x plus the rectangle's left, with no 100 added. The logic puzzle adds the
    // frame's position.
    EXPECT_EQ(painting->GetWorldPosition(), carrytest::kPos);
    CGRect rect;
    ASSERT_TRUE(painting->GetRect(rect, true));
    EXPECT_EQ(rect.left, carrytest::kPos.x + carrytest::kRect.left);
    MiniGameDriver logic = carrytest::PlacedGame(kLogic);
    logic->SetFrame(frame.get());
    EXPECT_EQ(logic->GetWorldPosition(), frame->m_vWorld + carrytest::kPos);
    // The painting was declared before the frame's holder and outlives it, so it must let go of
    // the frame here.
    painting->SetFrame(nullptr);
    logic->SetFrame(nullptr);
}

}  // namespace
}  // namespace KV3
