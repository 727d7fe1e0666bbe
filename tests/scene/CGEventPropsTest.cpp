// The property interface of the events: the common block, each kind's block,
// enumerations, flag sets, editor kinds, the id and colour lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGColor.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGSoundEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Make;
using eventtest::MakeAs;
using eventtest::Narrow;

// Checks the interface through which an event's fields are listed, read and written by property
// name. A test makes an event of some kind, asks for names, types, captions or choices, then
// passes values in and out in a CEditParamValue, whose type tag decides whether a write is
// accepted. The small helpers up front copy names and numbers into vectors so that whole lists can
// be compared at once. They trust the count they are given, so the tests compare counts before
// they copy. The last tests edit list properties, one of strings and one of reference-counted
// objects.
std::vector<std::string> Names(CEditParams& object, int32_t first, int32_t last) {
    std::vector<std::string> names;
    for (int32_t i = first; i < last; ++i) names.push_back(Narrow(object.GetPropertyName(i)));
    return names;
}

// Copies the texts out of an array of string pointers. The array carries no length, so count must
// not exceed its real size; callers assert the count first.
std::vector<std::string> Names(const char16_t* const* names, int32_t count) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(Narrow(names[i]));
    return out;
}

// Pointers don't convert to int32_t, so the braces select the vector's range constructor and copy
// count numbers, not two.
std::vector<int32_t> Values(const int32_t* values, int32_t count) { return {values, values + count}; }

// Runs the shared conformance check over the built kinds and over the colour element, which has a
// property interface of its own although it is no event.
TEST(CGEventPropsTest, EveryKindKeepsThePropertyRules) {
    EditParamsConformanceOptions options;
    // Set for the events alone; the colour element further down is checked with the default
    // options.
    options.unknownCaptionIsName = true;
    for (int32_t kind : eventtest::BuiltKinds()) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto event = Make(kind);
        ExpectEditParamsConformance(*event, options);
    }
    CGColorEvent::Element element;
    ExpectEditParamsConformance(element);
}

// The property names one kind adds after the common block, in order, with the opening and closing
// names of its groups.
struct SBlock {
    int32_t kind;
    std::vector<std::string> own;
};

// Pins the order of the property list as well as its content, since properties can be reached by
// index.
TEST(CGEventPropsTest, TheCommonBlockComesFirstAndEachKindsNamesFollow) {
    // Eleven entries, counting the group title and its closing entry. The closing entry is the
    // title with two underscores in front and has a type of its own, so it takes up an index like
    // a real property.
    const std::vector<std::string> common = {
        "Common properties", "m_nEventID",      "m_strEventName",  "m_nFrameAddr",
        "m_nEventHandler",   "m_strFrameID",    "m_strLOID",       "m_arrStrLOIDS",
        "m_blLOIDVariable",  "m_blAvailableForDisabledLO", "__Common properties",
    };
    // The order inside a block matters, the order of the rows doesn't. A kind may bring more than
    // one group: kind 12 lists a logic group and then its own appear group.
    const SBlock blocks[] = {
        {0, {"Command params", "m_nCmdID", "m_strArg1", "m_strArg2", "m_fFloatArg", "str_help", "__Command params"}},
        {4, {"Command string properties", "m_strCmdID", "m_strSecondCmdID", "__Command string properties"}},
        {25, {"PlayMovieEvent properties", "m_strMovieFileName", "m_blSkipable", "m_blFadeIn", "m_blFadeOut",
              "m_blStopFX", "m_blStopMusic", "__PlayMovieEvent properties"}},
        {6, {"CounterEvent properties", "m_nOpCode", "m_nValue", "__CounterEvent properties"}},
        {2, {"Sound properties", "m_fDelay", "m_strSoundID", "m_fVolume", "m_nCmdID", "__Sound properties"}},
        {8, {"LogicVar properties", "m_nCmdID", "m_nFieldMask", "m_vPos", "m_vScale", "m_fAngleZ", "m_fVibroTime",
             "m_blSortByZ", "__LogicVar properties"}},
        {12, {"Logic properties", "m_nOn", "m_nOff", "m_nAvailableOn", "m_nAvailableOff", "__Logic properties",
              "AppearLO properties", "m_blAppear", "m_nSysAppearEffectLOAddr", "m_strAppearEffectLOID",
              "__AppearLO properties"}},
        {22, {"Color Event", "m_arrColors", "__Color Event"}},
        {21, {"ISpy properties", "m_nSubSetElementsCount", "m_blGenerateRootStrings", "m_strISpyContainerID",
              "m_strTemplateStringName", "m_strNumberObjectID", "__ISpy properties"}},
        {14, {"ShowDialog properties", "m_nPosSrc", "m_vPos", "m_blPosByAppendix", "m_strLocID",
              "m_strOnCloseVarName", "m_strTemplateDlgName", "__ShowDialog properties"}},
        {19, {"ChanelData properties", "m_strChanelID", "m_pChanelData", "__ChanelData properties"}},
        {20, {"TargetList properties", "m_nCmd", "m_arrTargets", "__TargetList properties"}},
        {23, {"SysCmd properties", "m_nOpCode", "m_pSysCmd", "m_strSubRoutineFrame", "m_strSubRoutineID",
              "m_strCallFrame", "__SysCmd properties"}},
        {10, {"ReplaceLO properties", "m_strReplacedLOID", "m_strNewLOID", "m_strFlyLOID", "m_blDelReplacedLO",
              "m_blDelFlyLO", "m_blCloneFlyLO", "m_blRotateFlyLO", "m_blScaleFlyLO", "m_nOnStartEventExec",
              "m_arrOnStartEventsExt", "m_nOnFlyEventExec", "m_arrOnFlyEventsExt", "m_nOnDropEventExec",
              "m_arrOnDropEventsExt", "m_nSysReplaceLOAddr", "m_strSysReplaceLOID", "__ReplaceLO properties"}},
        {16, {"AutoReplaceLO properties", "m_strReplacedLOIDSuff", "m_strNewLOIDSuff", "m_blCutPrefix",
              "m_blDelReplacedLO", "m_blDelFlyLO", "m_blCloneFlyLO", "m_blRotateFlyLO", "m_blScaleFlyLO",
              "m_nOnStartEventExec", "m_arrOnStartEventsExt", "m_nOnFlyEventExec", "m_arrOnFlyEventsExt",
              "m_nOnDropEventExec", "m_arrOnDropEventsExt", "m_nSysReplaceLOAddr", "m_strSysReplaceLOID",
              "m_strISpyListContainerID", "__AutoReplaceLO properties"}},
        {11, {"AddToInventory properties", "m_strNewLOID", "m_strFlyLOID", "m_blDelFlyLO", "m_blCloneFlyLO",
              "m_blRotateFlyLO", "m_blScaleFlyLO", "m_nInvPosType", "m_nOnStartEventExec", "m_arrOnStartEventsExt",
              "m_nOnFlyEventExec", "m_arrOnFlyEventsExt", "m_nOnDropEventExec", "m_arrOnDropEventsExt",
              "m_nSysReplaceLOAddr", "m_strSysReplaceLOID", "__AddToInventory properties"}},
        {17, {"AutoAddToInventory properties", "m_strNewLOIDSuff", "m_blDelFlyLO", "m_blCloneFlyLO",
              "m_blRotateFlyLO", "m_blScaleFlyLO", "m_nInvPosType", "m_nOnStartEventExec", "m_arrOnStartEventsExt",
              "m_nOnFlyEventExec", "m_arrOnFlyEventsExt", "m_nOnDropEventExec", "m_arrOnDropEventsExt",
              "m_nSysReplaceLOAddr", "m_strSysReplaceLOID", "__AutoAddToInventory properties"}},
    };
    for (const SBlock& block : blocks) {
        SCOPED_TRACE("kind " + std::to_string(block.kind));
        auto event = Make(block.kind);
        const int32_t count = event->GetPropertyCount();
        // Kind 0 has 7 names of its own and so must report 11 + 7 = 18 properties. The check comes
        // first because the names are then read up to this count.
        ASSERT_EQ(count, 11 + static_cast<int32_t>(block.own.size()));
        EXPECT_EQ(Names(*event, 0, 11), common);
        EXPECT_EQ(Names(*event, 11, count), block.own);
    }
}

// Covers the common properties whose reading or writing differs from that of a plain field, and a
// caption that depends on the kind.
TEST(CGEventPropsTest, CommonPropertiesReadAndRefuseAsTheyShould) {
    auto event = Make(EGLEID_SoundEvent);
    CEditParamValue value;
    ASSERT_TRUE(event->GetProperty(u"m_nEventID", value));
    // The id property reads as the kind's name in a string, not as the kind number.
    EXPECT_EQ(value.m_nType, nEPT_String);
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "SoundEvent");
    // The value just read has the matching tag and is still refused: an event's kind can't be
    // changed through its properties.
    EXPECT_FALSE(event->SetProperty(u"m_nEventID", value));
    EXPECT_EQ(event->GetPropertyType(u"m_nFrameAddr"), nEPT_Enum);
    EXPECT_EQ(event->GetPropertyType(u"m_arrStrLOIDS"), nEPT_Array);
    EXPECT_EQ(event->GetPropertyType(u"__Common properties"), nEPT_GroupEnd);
    EXPECT_EQ(Narrow(event->GetPropertyCaption(u"m_strFrameID")), "Frame ID");
    // The same property has another caption here than on the sound event, so captions have to be
    // asked of the event at hand. The temporary event lives until the end of the statement, long
    // enough for Narrow to copy the text.
    EXPECT_EQ(Narrow(Make(EGLEID_CmdEvent)->GetPropertyCaption(u"m_strFrameID")), "Frame Path");
    EXPECT_EQ(Narrow(event->GetPropertyCaption(u"m_nFrameAddr")), "Frame Address");
}

// Names and values are parallel arrays in display order, and that order is not the numeric one.
TEST(CGEventPropsTest, AddressEnumerationsListTheirModesInOrder) {
    auto event = Make(EGLEID_LogicEvent);
    ASSERT_EQ(event->GetEnumCount(u"m_nFrameAddr"), 8);
    // A position in the list must not be stored as the value: "Inventory" is at position 1 but
    // means 6, while "Active" at position 2 means 1.
    EXPECT_EQ(Values(event->GetEnumValues(u"m_nFrameAddr"), 8), (std::vector<int32_t>{0, 6, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(Names(event->GetEnumNames(u"m_nFrameAddr"), 8),
              (std::vector<std::string>{"All Tree", "Inventory", "Active", "ActiveParent", "Frame Path",
                                        "User Handler", "System", "LVM Handler"}));
    ASSERT_EQ(event->GetEnumCount(u"m_nEventHandler"), 6);
    // Here too the order is not numeric: "First Handler" with 2 comes before "LOID" with 1.
    EXPECT_EQ(Values(event->GetEnumValues(u"m_nEventHandler"), 6), (std::vector<int32_t>{0, 2, 1, 3, 4, 5}));
    EXPECT_EQ(Names(event->GetEnumNames(u"m_nEventHandler"), 6),
              (std::vector<std::string>{"All", "First Handler", "LOID", "System", "Frame", "Current Object"}));
    // The property's type is an enumeration, but its values travel as integers, so a write has to
    // use the integer tag.
    EXPECT_EQ(event->GetEnumValueType(u"m_nEventHandler"), nEPT_Int);
}

// The choices expected for one property of one kind; names and values belong together by position.
struct SChoices {
    int32_t kind;
    const char16_t* name;
    // Selects the pair of lists to ask for: true for a set of combinable bits, false for a single
    // choice.
    bool flags;
    std::vector<std::string> names;
    std::vector<int32_t> values;
};

TEST(CGEventPropsTest, EnumerationsAndFlagSetsOfTheKinds) {
    // Values follow the displayed names: in kind 7 "NOT" with 4 stands before "XOR" with 3. The
    // flag rows hold single bits. In kind 24 the top bit 0x80000000 doesn't fit a positive
    // int32_t, and braces forbid the narrowing, so it is cast and compared as the negative number
    // with the same bits.
    const SChoices cases[] = {
        {6, u"m_nOpCode", false, {"Add", "Set"}, {0, 1}},
        {7, u"m_nCmdID", false, {"Set", "OR", "AND", "NOT", "XOR"}, {0, 1, 2, 4, 3}},
        {8, u"m_nCmdID", false, {"Set", "Add"}, {0, 1}},
        {8, u"m_nFieldMask", true, {"Pos", "Scale", "AngleZ", "Vibro Time"}, {1, 2, 4, 8}},
        {18, u"m_nOff", true, {"Hint", "Enable", "OneTime"}, {1, 2, 4}},
        {5, u"m_nPosSrc", false,
         {"vPos_Coords", "vPos_LastMousePos", "vPos_LastMouseClick", "vPos_ObjectCenter", "vPos_Default"},
         {1, 2, 3, 4, 5}},
        {2, u"m_nCmdID", false,
         {"GSound_Cmd_Play", "GSound_Cmd_Stop", "GSound_Cmd_Pause", "GSound_Cmd_PlayVoice", "GSound_Cmd_DelayedPlayFX",
          "GSound_Cmd_DelayedPlayVoice", "GSound_Cmd_PlayFXLooped", "MusicList_Play", "MusicList_Stop",
          "Set Music Volume"},
         {1, 2, 3, 8, 9, 10, 11, 4, 5, 7}},
        {12, u"m_nSysAppearEffectLOAddr", false, {"Default", "By Object ID"}, {0, 1}},
        {13, u"m_nFieldMask", true,
         {"Mouse Cur", "Mouse Cur Disable", "Enable Modal Dialog", "Disable Modal Dialog",
          "OnClose Enable Modal Dialog Var", "OnClose Disable Modal Dialog Var", "Inventory Category", "Enable Sound",
          "Disable Sound"},
         {1, 2, 8, 4, 16, 32, 64, 256, 128}},
        {13, u"m_nInventoryCategory", false,
         {"Default", "Text Items", "Inventory Items", "Silhouette Items", "No Arrangeable Items",
          "Initial Place Items", "Character Items", "Placeable Inventory Items"},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {24, u"m_nFlagsOff", true,
         {"AlphaFadeIn", "AlphaFadeOut", "ShowMapEnable", "ShowHintEnable", "ShowAchievement", "Discovered", "Disable",
          "Objective", "LockDiscover", "NotOnMap"},
         {0x1, 0x2, 0x8, 0x20, 0x10, static_cast<int32_t>(0x80000000u), 0x40000000, 0x20000000, 0x10000000,
          0x8000000}},
        {14, u"m_nPosSrc", false,
         {"vPos_Coords", "vPos_LastMousePos", "vPos_LastMouseClick", "vPos_ObjectCenter", "vPos_Default"},
         {1, 2, 3, 4, 5}},
        {20, u"m_nCmd", false, {"Add Target List", "Del Target List"}, {1, 2}},
        {23, u"m_nOpCode", false, {"Set SysCommand", "Add SysCommandEvents", "Delete SysCommand", "Exec SubRoutine"},
         {1, 2, 3, 4}},
        {10, u"m_nOnStartEventExec", false, {"Not Execute", "Add Events", "Replace Events"}, {0, 1, 2}},
        {16, u"m_nOnFlyEventExec", false, {"Not Execute", "Add Events", "Replace Events"}, {0, 1, 2}},
        {17, u"m_nOnDropEventExec", false, {"Not Execute", "Add Events", "Replace Events"}, {0, 1, 2}},
        {10, u"m_nSysReplaceLOAddr", false, {"Default", "By Object ID"}, {0, 1}},
        {11, u"m_nInvPosType", false, {"First", "Center", "Last"}, {0, 1, 2}},
        {17, u"m_nInvPosType", false, {"First", "Center", "Last"}, {0, 1, 2}},
    };
    for (const SChoices& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + Narrow(c.name));
        auto event = Make(c.kind);
        const int32_t n = static_cast<int32_t>(c.names.size());
        // The reported type must agree with the list that is filled, as it tells a caller whether
        // to use the enumeration or the flag functions.
        EXPECT_EQ(event->GetPropertyType(c.name), c.flags ? nEPT_Flags : nEPT_Enum);
        if (c.flags) {
            // Stops before n entries are copied from arrays that might be shorter.
            ASSERT_EQ(event->GetFlagCount(c.name), n);
            EXPECT_EQ(Names(event->GetFlagNames(c.name), n), c.names);
            EXPECT_EQ(Values(event->GetFlagValues(c.name), n), c.values);
        } else {
            ASSERT_EQ(event->GetEnumCount(c.name), n);
            EXPECT_EQ(Names(event->GetEnumNames(c.name), n), c.names);
            EXPECT_EQ(Values(event->GetEnumValues(c.name), n), c.values);
        }
    }
}

// Kinds 1 and 12 both offer these flags in four properties, and each of the four must show the
// same list.
TEST(CGEventPropsTest, ObjectFlagSetsListTheTwentyEightFlagsOfTheBase) {
    for (const int32_t kind : {1, 12}) {
        auto event = Make(kind);
        for (const char16_t* name : {u"m_nOn", u"m_nOff", u"m_nAvailableOn", u"m_nAvailableOff"}) {
            // Guards the fixed positions 8 and 27 read below.
            ASSERT_EQ(event->GetFlagCount(name), 28) << Narrow(name);
            const char16_t* const* names = event->GetFlagNames(name);
            const int32_t* values = event->GetFlagValues(name);
            // First, ninth and last entry are sampled. Their bits, 0x4, 0x40 and 0x1000, show
            // again that a flag's position doesn't give its bit.
            EXPECT_EQ(Narrow(names[0]), "Enable");
            EXPECT_EQ(values[0], 0x4);
            EXPECT_EQ(Narrow(names[8]), "UILogicClick");
            EXPECT_EQ(values[8], 0x40);
            EXPECT_EQ(Narrow(names[27]), "Draw Over GUI");
            EXPECT_EQ(values[27], 0x1000);
        }
    }
}

// Compares the command list offered for display and shows that storing a command doesn't depend on
// that list.
TEST(CGEventPropsTest, CommandListShowsThirtySevenCommandsWithoutTheCursorCommand) {
    auto event = Make(EGLEID_CmdEvent);
    ASSERT_EQ(event->GetEnumCount(u"m_nCmdID"), 37);
    const std::vector<int32_t> values = Values(event->GetEnumValues(u"m_nCmdID"), 37);
    // The numbers 2, 8, 31 and 37 are left out, which leaves 37 of the 41 from 0 to 40. 22 and 23
    // are moved up to follow 14, so they sit at positions 13 and 14.
    EXPECT_EQ(values, (std::vector<int32_t>{0,  1,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 22, 23, 15, 16, 17, 18,
                                            19, 20, 21, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 38, 39, 40}));
    const std::vector<std::string> names = Names(event->GetEnumNames(u"m_nCmdID"), 37);
    // The samples lie around the gaps and the moved pair: position 4 is command 5, position 13 is
    // command 22, position 21 is command 21 and position 36 is command 40.
    EXPECT_EQ(names[4], "DropDraggedObject");
    EXPECT_EQ(names[13], "AutoHint Disable");
    EXPECT_EQ(names[21], "Set Cursor Object From Active Frm");
    EXPECT_EQ(names[36], "SetActiveTab");

    CEditParamValue value;
    value.SetInt(EGCEC_SetMouseCursor);
    // The write looks at the value's tag and not at the list, so a command that can't be picked
    // can still be set by number.
    EXPECT_TRUE(event->SetProperty(u"m_nCmdID", value)) << "an unlisted command is still stored";
    // The cast is valid because the event was made as a command event, the kind that has this
    // field.
    EXPECT_EQ(static_cast<CGCmdEvent&>(*event).m_nCmdID, EGCEC_SetMouseCursor);
    // A static factory that returns a ready command event; the holder takes charge of its
    // reference.
    Held<CGCmdEvent> setActive(CGCmdEvent::InitAsSetActiveFrame());
    EXPECT_EQ(setActive->m_nCmdID, EGCEC_SetActiveFrame);
    EXPECT_EQ(setActive->GetKind(), EGLEID_CmdEvent);
}

// The help is a property like the others in the list, but its text is fixed and has a type tag of
// its own.
TEST(CGEventPropsTest, CommandHelpIsOneReadOnlyText) {
    auto event = Make(EGLEID_CmdEvent);
    EXPECT_EQ(event->GetPropertyType(u"str_help"), nEPT_HelpText);
    CEditParamValue value;
    ASSERT_TRUE(event->GetProperty(u"str_help", value));
    EXPECT_EQ(value.m_nType, nEPT_HelpText);
    // Two adjacent literals that form one string. The comparison is exact, so the leading space
    // and the one before the line break count.
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()),
              u" <Close Frame> : Arg1 - active frame path; FloatArg - delay time. \r\n"
              u"<SetCursorObjectFrom_XXX> : Arg1 - ObjectID");
    // Refused although the value carries the help tag it was read with.
    EXPECT_FALSE(event->SetProperty(u"str_help", value));
}

// The field holds radians and the property converts both ways: 180 goes in, about 3.1415927 is
// stored, and about 180 comes out. Code that sets the field directly must use radians.
TEST(CGEventPropsTest, MoveAngleIsShownInDegrees) {
    auto move = MakeAs<CGMoveEvent>(EGLEID_MoveEvent);
    CEditParamValue value;
    value.SetFloat(180.0f);
    ASSERT_TRUE(move->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(move->m_fAngleZ, 3.1415927f, 1e-6f);
    // A fresh value, so that the 180 left over from the write can't satisfy the check.
    CEditParamValue read;
    ASSERT_TRUE(move->GetProperty(u"m_fAngleZ", read));
    // The tolerance is wider than for the radians because neighbouring floats lie further apart
    // near 180 than near 3.
    EXPECT_NEAR(read.m_fValue, 180.0f, 1e-4f);
}

// The property accepts two tags, plain string and file name, but reads back as a file name.
TEST(CGEventPropsTest, EmitterFileNameTakesTextsAndGivesAFileNameWithItsFilter) {
    auto create = MakeAs<CGCreatePSLOEvent>(EGLEID_CreatePSLOEvent);
    EXPECT_EQ(create->GetPropertyType(u"m_strEmitterFilename"), nEPT_FileName);
    CEditParamValue text;
    text.SetString(u"fire.psf2");
    ASSERT_TRUE(create->SetProperty(u"m_strEmitterFilename", text));
    CEditParamValue file;
    // No filter is passed in, so the one read back below comes from the event and not from this
    // value.
    file.SetFileName(u"smoke.psf2", nullptr, 0);
    ASSERT_TRUE(create->SetProperty(u"m_strEmitterFilename", file));
    EXPECT_EQ(Narrow(create->m_strEmitterFilename.GetText()), "smoke.psf2");

    CEditParamValue read;
    ASSERT_TRUE(create->GetProperty(u"m_strEmitterFilename", read));
    EXPECT_EQ(read.m_nType, nEPT_FileName);
    // Each text ends in a NUL and the list in a second one.
    const std::u16string filter(u"PS Emitter *.psf2\0*.psf2\0All files *.*\0*.*\0", 44);
    // The literal spells out 17 + 1 + 6 + 1 + 13 + 1 + 3 + 1 = 43 characters, and its own
    // terminator is the 44th, the second NUL that closes the list. The stored length has to
    // include it.
    ASSERT_EQ(read.m_strFilter.GetLength(), 44);
    // The length is passed because a string built from the pointer alone would end at the first
    // NUL, after 17 characters.
    EXPECT_EQ(std::u16string(read.m_strFilter.GetText(), 44), filter);
}

// A property together with a type tag it must refuse.
struct SWrongTag {
    int32_t kind;
    const char16_t* name;
    int32_t tag;
};

// A refused write has to leave the whole event as it was, not just the property named.
TEST(CGEventPropsTest, WritesOfAnotherTagAreRefusedAndChangeNothing) {
    // Some refused tags look close to the right one. The command property is an enumeration but
    // doesn't take the enumeration tag, and the cursor text refuses a file name, although the
    // emitter file name takes both that and a string.
    const SWrongTag cases[] = {
        {0, u"m_nFrameAddr", nEPT_Float},    {0, u"m_nCmdID", nEPT_Enum},       {0, u"m_strArg1", nEPT_Int},
        {0, u"m_fFloatArg", nEPT_Int},       {1, u"m_nOn", nEPT_Bool},          {25, u"m_blSkipable", nEPT_Int},
        {8, u"m_vPos", nEPT_Float},          {8, u"m_fAngleZ", nEPT_Int},       {5, u"m_strEmitterFilename", nEPT_Int},
        {13, u"m_strMouseCur", nEPT_FileName}, {4, u"m_strEventName", nEPT_HelpText},
    };
    for (const SWrongTag& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + Narrow(c.name));
        auto event = Make(c.kind);
        // The bytes of the entire event are kept, so a change to some other field would show up
        // too.
        const std::vector<uint8_t> before = eventtest::EventBytes(*event);
        CEditParamValue value;
        // The tag is set by hand and several value members are filled, so that code which ignored
        // the tag would find something to store.
        value.m_nType = c.tag;
        value.m_nValue = 77;
        value.m_fValue = 77.0f;
        value.m_blValue = false;
        value.m_strValue.Assign(u"x");
        EXPECT_FALSE(event->SetProperty(c.name, value));
        EXPECT_EQ(eventtest::EventBytes(*event), before);
    }
}

// The editor kind names the special editor for a property; null means that none is offered. The
// answer depends on the event's kind as well as on the property name.
TEST(CGEventPropsTest, EditorKindsOfTheCommonPartAndTheKinds) {
    auto logic = Make(EGLEID_LogicEvent);
    EXPECT_EQ(Narrow(logic->GetEditorKind(u"m_strFrameID")), "CGString_FramePath");
    EXPECT_EQ(Narrow(logic->GetEditorKind(u"m_strLOID")), "CGString_ObjectName");
    EXPECT_EQ(Narrow(logic->GetEditorKind(u"m_arrStrLOIDS")), "CGStringArray_ObjectsName");
    EXPECT_EQ(logic->GetEditorKind(u"m_strEventName"), nullptr);

    auto clone = Make(EGLEID_CloneTemplateLOEvent);
    EXPECT_EQ(Narrow(clone->GetEditorKind(u"m_strTemplateID")), "CGString_TemplateObjectName");
    // The same name gives an editor kind on the logic event above, so a kind can replace the
    // common answers instead of adding to them.
    EXPECT_EQ(clone->GetEditorKind(u"m_strLOID"), nullptr) << "the clone event offers no common editor kinds";

    EXPECT_EQ(Narrow(Make(EGLEID_ISpyEvent)->GetEditorKind(u"m_strNumberObjectID")), "CGString_ObjectName");
    EXPECT_EQ(Make(EGLEID_ISpyEvent)->GetEditorKind(u"m_strISpyContainerID"), nullptr);
    auto relocate = Make(EGLEID_RelocateToObjectEvent);
    EXPECT_EQ(Narrow(relocate->GetEditorKind(u"m_strPath")), "CGString_FramePath");
    EXPECT_EQ(Narrow(relocate->GetEditorKind(u"m_strTargetLOID")), "CGString_ObjectName");
    auto change = Make(EGLEID_ChangePropertyEvent);
    // Within one kind, similar fields differ: the dialog field names a template object, the sound
    // field an object.
    EXPECT_EQ(Narrow(change->GetEditorKind(u"m_strEnableModalDialog")), "CGString_TemplateObjectName");
    EXPECT_EQ(Narrow(change->GetEditorKind(u"m_strDisableSound")), "CGString_ObjectName");
    EXPECT_EQ(change->GetEditorKind(u"m_strMouseCur"), nullptr);
    // The expected caption ends in a space, which the exact comparison needs.
    EXPECT_EQ(Narrow(change->GetPropertyCaption(u"m_strEnableModalDlgOnCloseVarName")),
              "OnClose Enable Modal Dialog Var ");
}

// Takes the id list through adding, writing, swapping, removing and clearing, with an index just
// past the end tried at several steps.
TEST(CGEventPropsTest, IdListIsEditedThroughTheArrayOperations) {
    auto event = Make(EGLEID_LogicEvent);
    const char16_t* ids = u"m_arrStrLOIDS";
    EXPECT_EQ(event->GetArrayElementType(ids), nEPT_String);
    // Adding returns the index of the new element, hence 0 and then 1.
    EXPECT_EQ(event->AddNewArrayElement(ids), 0);
    EXPECT_EQ(event->AddNewArrayElement(ids), 1);
    // An existing property that is no array gives -1, so the result must be checked before it is
    // used as an index.
    EXPECT_EQ(event->AddNewArrayElement(u"m_strLOID"), -1);
    CEditParamValue value;
    value.SetString(u"key");
    EXPECT_TRUE(event->SetArrayElement(ids, 0, value));
    value.SetString(u"lamp");
    EXPECT_TRUE(event->SetArrayElement(ids, 1, value));
    // With two elements, index 2 is the first invalid one; writing there fails and doesn't make
    // the list grow.
    EXPECT_FALSE(event->SetArrayElement(ids, 2, value));
    value.SetInt(3);
    // An integer is refused by a list of strings, and "lamp" stays in place, as the read after the
    // swap shows.
    EXPECT_FALSE(event->SetArrayElement(ids, 1, value));
    EXPECT_TRUE(event->SwapArrayElements(ids, 0, 1));
    EXPECT_FALSE(event->SwapArrayElements(ids, 0, 2));
    ASSERT_TRUE(event->GetArrayElement(ids, 0, value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "lamp");
    EXPECT_FALSE(event->GetArrayElement(ids, 2, value));
    // The list is now "lamp", "key". Removing index 0 moves "key" down to 0, so index 1 no longer
    // exists and the next removal fails.
    EXPECT_TRUE(event->RemoveArrayElement(ids, 0));
    EXPECT_FALSE(event->RemoveArrayElement(ids, 1));
    ASSERT_EQ(event->GetArraySize(ids), 1);
    // GetObjectId reads the same list that the array operations edit.
    EXPECT_EQ(Narrow(event->GetObjectId(0)), "key");
    EXPECT_TRUE(event->ClearArray(ids));
    EXPECT_EQ(event->GetArraySize(ids), 0);
}

// Does the same for a list of objects, where sharing and reference counts matter besides the
// order.
TEST(CGEventPropsTest, ColourListAndItsElements) {
    auto event = MakeAs<CGColorEvent>(EGLEID_ColorEvent);
    const char16_t* colours = u"m_arrColors";
    EXPECT_EQ(event->GetArrayElementType(colours), nEPT_Object);
    EXPECT_EQ(event->AddNewArrayElement(colours), 0);
    EXPECT_EQ(event->AddNewArrayElement(colours), 1);
    // Marks the second element, so that the swap can be recognised: afterwards the mark must be at
    // index 0. The access also relies on adding having created the object.
    event->m_arrColors.GetItems()[1]->m_nPropertyType = CGColorEvent::Element::kDisable;
    EXPECT_TRUE(event->SwapArrayElements(colours, 0, 1));
    EXPECT_FALSE(event->SwapArrayElements(colours, 1, 2));
    CEditParamValue value;
    ASSERT_TRUE(event->GetArrayElement(colours, 0, value));
    // The element now has three owners: the list, the value and this holder.
    Held<CEditParams> first(value.GetObjectRef());
    ASSERT_NE(first, nullptr);
    // The element has a class id of its own, one that none of the event kinds uses.
    EXPECT_EQ(first->GetClassID(), 1077);

    // The colour goes in as floats and is kept as ARGB.
    CEditParamValue colour;
    colour.SetColor(CGColor{1.0f, 0.0f, 0.0f, 0.5f});
    ASSERT_TRUE(first->SetProperty(u"m_dwColor", colour));
    // The list's element shows a colour written through the holder, so GetArrayElement hands out
    // the element itself and not a copy.
    EXPECT_EQ(event->m_arrColors.GetItems()[0]->m_dwColor, CGColor(1.0f, 0.0f, 0.0f, 0.5f).ToARGB());
    EXPECT_EQ(event->m_arrColors.GetItems()[0]->m_nPropertyType, CGColorEvent::Element::kDisable);
    CEditParamValue read;
    ASSERT_TRUE(first->GetProperty(u"m_dwColor", read));
    EXPECT_EQ(read.m_nType, nEPT_Color);
    // Full red is the end of its channel's range and so comes back exactly; a value between two
    // steps, such as 0.5 in an eight-bit channel, would not.
    EXPECT_EQ(read.m_Color.r, 1.0f);
    EXPECT_EQ(first->GetEnumCount(u"m_nPropertyType"), 5);

    EXPECT_TRUE(event->RemoveArrayElement(colours, 0));
    // One element is left after the removal, at index 0.
    EXPECT_FALSE(event->RemoveArrayElement(colours, 1));
    // The value still holds a reference to the removed element. It has to let go first, or the
    // count below would be 2 instead of the holder's 1.
    value.SetObjectRef(nullptr);
    EXPECT_EQ(first->GetRefCount(), 1) << "the list gave up its reference";
    // Clears a list that still has the second element in it, so the size of 0 is the work of this
    // call.
    EXPECT_TRUE(event->ClearArray(colours));
    EXPECT_EQ(event->GetArraySize(colours), 0);
}

}  // namespace
}  // namespace KV3
