// The common properties of scene objects: the listing, the special writes
// of the flags and the event-array switches, tags and read-only rows, the
// enumerations, flag sets and editor kinds, and a kind listing its own
// properties after the common ones.
#include <gtest/gtest.h>

#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::FakeFrame;
using objtest::Held;
using objtest::NamedObject;
using testing_support::EditParamsConformanceOptions;
using testing_support::ExpectEditParamsConformance;

// The tag is written after SetInt, so the caller's tag is the one that stays. This lets a test
// send an int payload labelled as a flag set, an enum or a float and see whether the property goes
// by the tag.
CEditParamValue IntValue(int32_t v, int32_t tag = nEPT_Int) {
    CEditParamValue value;
    value.SetInt(v);
    value.m_nType = tag;
    return value;
}

CEditParamValue BoolValue(bool v) {
    CEditParamValue value;
    value.SetBool(v);
    return value;
}

// The table fixes the order as well as the content: names are fetched by index, while types and
// captions are looked up by the expected name. Adding, removing or moving a common property shifts
// the rows behind it and fails here.
TEST(CGLevelObjectPropsTest, ListsTheCommonPropertiesWithTypesAndCaptions) {
    struct SRow {
        const char16_t* name;
        int32_t type;
        const char16_t* caption;
    };
    const SRow rows[] = {
        {u"Common properties", 1, u"Common properties"},
        {u"m_nCLSID", 10, u"Object class"},
        {u"m_nOBJID", 10, u"Object ID"},
        {u"m_nFlags", 13, u"Logic flags"},
        {u"m_nAvailableFlags", 13, u"Available flags"},
        {u"m_strMouseCur", 10, u"Mouse cursor"},
        {u"m_strMouseCurDisable", 10, u"Disable Mouse cursor"},
        {u"m_real_Z", 4, u"(read only) Real Z"},
        {u"m_fFadeAlphaSpeedIn", 4, u"Alpha speed FadeIn"},
        {u"m_fFadeAlphaSpeedOut", 4, u"Alpha speed FadeOut"},
        {u"m_fFadeScaleSpeedIn", 4, u"Scale speed FadeIn"},
        {u"m_fFadeScaleSpeedOut", 4, u"Scale speed FadeOut"},
        {u"m_nViewMode", 12, u"View mode"},
        {u"m_fVibroTime", 4, u"Vibro Time"},
        {u"m_fMinAlphaValue", 4, u"MinAlphaValue"},
        {u"m_fMaxAlphaValue", 4, u"MaxAlphaValue"},
        {u"m_nInventoryCategory", 12, u"Inventory Category"},
        {u"m_blHintPosEnable", 14, u"Hint Position Enable"},
        {u"m_vHintPos", 7, u"Hint Position"},
        {u"m_strOnIncorrectDropMsg", 10, u"Incorrect Drop LocID"},
        {u"m_strEnableModalDialog", 10, u"Enable Modal Dialog Name"},
        {u"m_strDisableModalDialog", 10, u"Disable Modal Dialog Name"},
        {u"m_strEnableModalDlgOnCloseVarName", 10, u"OnClose Enable Modal Dialog Var"},
        {u"m_strDisableModalDlgOnCloseVarName", 10, u"OnClose Disable Modal Dialog Var"},
        {u"m_strEnableSound", 10, u"OnClick Enable Sound"},
        {u"m_strDisableSound", 10, u"OnClick Disable Sound"},
        {u"m_strOnSetToCursorSndID", 10, u"OnSetToCursor Sound"},
        {u"m_nUserExecFlags", 3, u"UserExec Flags"},
        {u"m_strInitialPosFramePath", 10, u"Initial Pos Frame"},
        {u"m_vInitialPos", 7, u"Initial Pos"},
        {u"m_vDragPosDelta", 7, u"OnCursor Drag Delta"},
        {u"bool_m_pArrOnClickEvents", 14, u"Enable OnClickEvents"},
        {u"m_pArrOnClickEvents", 11, u"OnClickEvents"},
        {u"bool_m_pArrOnSetToCursorEvents", 14, u"Enable OnSetToCursorEvents"},
        {u"m_pArrOnSetToCursorEvents", 11, u"OnSetToCursorEvents"},
        {u"bool_m_pArrOnDropFromCursorEvents", 14, u"Enable OnDropFromCursorEvents"},
        {u"m_pArrOnDropFromCursorEvents", 11, u"OnDropFromCursorEvents"},
        {u"bool_m_pArrOnWrongDragEvents", 14, u"Enable m_pArrOnWrongDragEvents"},
        {u"m_pArrOnWrongDragEvents", 11, u"OnWrongDragEvents"},
        {u"m_nVisibilityMode", 12, u"Visibility Mode"},
        {u"m_blStandardScaleInOut", 14, u"StandardScaleInOut"},
        {u"__Common properties", 2, u"__Common properties"},
    };
    Held<CGLevelObject> object(new CGLevelObject());
    // The count is asserted first because the loop indexes rows up to 41, the last of its 42
    // entries.
    ASSERT_EQ(object->GetPropertyCount(), 42);
    for (int32_t i = 0; i < 42; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Narrow(object->GetPropertyName(i)), Narrow(rows[i].name));
        EXPECT_EQ(object->GetPropertyType(rows[i].name), rows[i].type);
        EXPECT_EQ(Narrow(object->GetPropertyCaption(rows[i].name)), Narrow(rows[i].caption));
    }
    // Index 42 is one past the last row and answers null; an unknown name has type 0, which none
    // of the rows above uses.
    EXPECT_EQ(object->GetPropertyName(42), nullptr);
    EXPECT_EQ(object->GetPropertyCaption(nullptr), nullptr);
    EXPECT_EQ(object->GetPropertyType(u"m_nNothing"), 0);
}

// The shared rules run on a default object and on a filled one, so that they also meet non-default
// values and an event array that is really there.
TEST(CGLevelObjectPropsTest, KeepsTheRulesOfThePropertyInterface) {
    EditParamsConformanceOptions options;
    // An unknown property answers its own name as the caption here, so the shared check has to be
    // told to expect that and not null.
    options.unknownCaptionIsName = true;
    Held<CGLevelObject> plain(new CGLevelObject());
    ExpectEditParamsConformance(*plain, options);

    Held<NamedObject> filled(new NamedObject(u"lamp", 31));
    filled->m_nAvailableFlags = CGLevelObject::kCleanAvailableFlags;
    filled->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    filled->m_strMouseCur.Assign(u"hand");
    filled->m_vHintPos = {1, 2, 3};
    // Adopt takes over the reference that new created, so nothing is released here.
    filled->m_pArrOnClickEvents.Adopt(new CGEventArray());
    ExpectEditParamsConformance(*filled, options);
}

// A kind with one property of its own after the common ones.
class KindWithOwnRow : public NamedObject {
    // The macro is given CGLevelObject although the direct base is NamedObject. It also declares
    // GetPropertyRows, which is defined below the class.
    KV3_PROPERTY_INTERFACE(CGLevelObject)
public:
    KindWithOwnRow() : NamedObject(u"own") {}
    int32_t m_nOwn = 4;
};

const CPropertyRowTable& KindWithOwnRow::GetPropertyRows() {
    using R = TPropertyRows<KindWithOwnRow>;
    // Just the kind's own rows stand here; the common ones are put in front without being
    // repeated. Both objects are static because the table is built over kRows and returned by
    // reference, so they must outlive the call.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &KindWithOwnRow::m_nOwn>(u"m_nOwn", u"Own"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The 42 common rows keep indexes 0 to 41, so the kind's first own row is at 42 and the total is
// 43. Lookups by name reach both parts: m_nOBJID is answered by the common rows, m_nOwn by the
// added one.
TEST(CGLevelObjectPropsTest, AKindListsItsOwnPropertiesAfterTheCommonOnes) {
    Held<KindWithOwnRow> kind(new KindWithOwnRow());
    EXPECT_EQ(kind->GetPropertyCount(), 43);
    EXPECT_EQ(Narrow(kind->GetPropertyName(41)), "__Common properties");
    EXPECT_EQ(Narrow(kind->GetPropertyName(42)), "m_nOwn");
    EXPECT_EQ(Narrow(kind->GetPropertyCaption(u"m_nCLSID")), "Object class");
    EXPECT_EQ(Narrow(kind->GetPropertyCaption(u"m_nUnknown")), "m_nUnknown");
    CEditParamValue value;
    ASSERT_TRUE(kind->GetProperty(u"m_nOBJID", value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "own");
    EXPECT_TRUE(kind->SetProperty(u"m_nOwn", IntValue(9)));
    EXPECT_EQ(kind->m_nOwn, 9);
}

// Writing the available flags also changes the current flags. Ordinary bits in the new value come
// on, bits missing from it go off, and the two fade bits of 0x18000000 are not switched on by it,
// though one that is already on stays.
TEST(CGLevelObjectPropsTest, AvailableFlagsSwitchNewBitsOnButKeepTheFadeBits) {
    struct SCase {
        const char* label;
        uint32_t flags;
        int32_t value;
        int32_t tag;
        bool answer;
        uint32_t flagsAfter;
        uint32_t availableAfter;
    };
    // In the first case 0x6 comes on out of 0x18000006 and the fade bits stay off. In the second
    // the running 0x8000000 is kept beside 0x6, giving 0x8000006. In the fourth 0x26 loses 0x20
    // because the new value 0x6 lacks it. The refused float leaves both words as they were.
    const SCase cases[] = {
        {"from no flags", 0, 0x18000006, nEPT_Int, true, 0x6, 0x18000006},
        {"a running fade-in stays", 0x8000002, 0x18000006, nEPT_Int, true, 0x8000006, 0x18000006},
        {"as a flag-set value", 0, 0x18000006, nEPT_Flags, true, 0x6, 0x18000006},
        {"bits no longer available drop", 0x26, 0x6, nEPT_Int, true, 0x6, 0x6},
        {"a float is refused", 0x2, 0x6, nEPT_Float, false, 0x2, 0x18000006},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Held<CGLevelObject> object(new CGLevelObject());
        // Every case starts from the same available word, written directly so that no switching
        // happens before the call under test. It is also what the refused case must still hold
        // afterwards.
        object->m_nAvailableFlags = 0x18000006;
        object->m_nFlags = c.flags;
        EXPECT_EQ(object->SetProperty(u"m_nAvailableFlags", IntValue(c.value, c.tag)), c.answer);
        EXPECT_EQ(object->m_nFlags, c.flagsAfter);
        EXPECT_EQ(object->m_nAvailableFlags, c.availableAfter);
        CEditParamValue value;
        ASSERT_TRUE(object->GetProperty(u"m_nAvailableFlags", value));
        // Reading back gives an int tag even when the value was written with the flag-set tag.
        EXPECT_EQ(value.m_nType, nEPT_Int);
        EXPECT_EQ(static_cast<uint32_t>(value.m_nValue), c.availableAfter);
    }
}

// Counts what OnFlagsChanged is told.
class Notified : public CGLevelObject {
public:
    // Keeps the arguments of the latest call, then passes them on to the base class so that the
    // object's own reaction to changed flags still takes place.
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override {
        ++m_nCalls;
        m_nSet = newlySet;
        m_nCleared = newlyCleared;
        CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
    }
    int32_t m_nCalls = 0;
    uint32_t m_nSet = 0;
    uint32_t m_nCleared = 0;
};

// A write to m_nFlags is cut down to the available bits before it is stored. Asking for an
// unavailable bit is no error: SetProperty still answers true, and the bit is simply missing from
// the result.
TEST(CGLevelObjectPropsTest, FlagsAreWrittenWithinTheAvailableOnesAndNotified) {
    Held<Notified> object(new Notified());
    object->m_nAvailableFlags = EGLevObjFlags_Enable | EGLevObjFlags_AlphaFadeIn;
    EXPECT_TRUE(object->SetProperty(u"m_nFlags", IntValue(EGLevObjFlags_Visible)));
    EXPECT_EQ(object->m_nFlags, 0u) << "Visible is not available";
    // The two words are joined so that one check covers both. It holds whether no notification
    // came or one that reported no change.
    EXPECT_EQ(object->m_nSet | object->m_nCleared, 0u);

    object->m_nAvailableFlags |= EGLevObjFlags_Visible;
    // Click is dropped because it is not available, so Visible is the one bit reported as newly
    // set. The fade-in bit that appears in m_nFlags was not asked for: the object adds it itself
    // on being shown and starts from alpha 0.
    EXPECT_TRUE(object->SetProperty(u"m_nFlags", IntValue(EGLevObjFlags_Visible | EGLevObjFlags_Click, nEPT_Flags)));
    EXPECT_EQ(object->m_nSet, static_cast<uint32_t>(EGLevObjFlags_Visible));
    EXPECT_EQ(object->m_nFlags, EGLevObjFlags_Visible | EGLevObjFlags_AlphaFadeIn) << "showing starts the fade-in";
    EXPECT_EQ(object->m_fCurAlpha, 0.0f);

    // Assigning the field directly sends no notification and removes the fade-in bit. The next
    // write keeps Visible and drops Enable, so Enable must be reported as cleared and the earlier
    // m_nSet must be replaced by 0.
    object->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    EXPECT_TRUE(object->SetProperty(u"m_nFlags", IntValue(EGLevObjFlags_Visible)));
    EXPECT_EQ(object->m_nCleared, static_cast<uint32_t>(EGLevObjFlags_Enable));
    EXPECT_EQ(object->m_nSet, 0u);
    // Int and flag-set tags are accepted for this property, a bool is not.
    EXPECT_FALSE(object->SetProperty(u"m_nFlags", BoolValue(true)));
}

// The four bool_ properties are switches for the arrays beside them. SetProperty answers false for
// them even when it has made or dropped an array, so its answer says nothing about success and the
// test has to look at the member itself.
TEST(CGLevelObjectPropsTest, ArraySwitchesMakeOrDropTheArrayAndAnswerFalse) {
    struct SArray {
        const char16_t* flag;
        const char16_t* array;
        // A pointer to member lets one loop body check all four arrays, each on a fresh object.
        CGCountedRef<CGEventArray> CGLevelObject::*member;
    };
    const SArray arrays[] = {
        {u"bool_m_pArrOnClickEvents", u"m_pArrOnClickEvents", &CGLevelObject::m_pArrOnClickEvents},
        {u"bool_m_pArrOnSetToCursorEvents", u"m_pArrOnSetToCursorEvents", &CGLevelObject::m_pArrOnSetToCursorEvents},
        {u"bool_m_pArrOnDropFromCursorEvents", u"m_pArrOnDropFromCursorEvents",
         &CGLevelObject::m_pArrOnDropFromCursorEvents},
        {u"bool_m_pArrOnWrongDragEvents", u"m_pArrOnWrongDragEvents", &CGLevelObject::m_pArrOnWrongDragEvents},
    };
    for (const SArray& a : arrays) {
        SCOPED_TRACE(Narrow(a.flag));
        Held<CGLevelObject> object(new CGLevelObject());
        CGCountedRef<CGEventArray>& events = object.get()->*a.member;
        CEditParamValue value;
        ASSERT_TRUE(object->GetProperty(a.array, value));
        EXPECT_EQ(value.m_nType, nEPT_Object);
        // The result of GetObjectRef goes straight into a Held so that the reference is given back
        // at the end of the statement.
        EXPECT_EQ(Held<CEditParams>(value.GetObjectRef()).get(), nullptr);

        EXPECT_FALSE(object->SetProperty(a.flag, BoolValue(true)));
        CGEventArray* first = events.Peek();
        ASSERT_NE(first, nullptr);
        // Switching on twice must not replace the array, or the events already in it would be
        // lost. Comparing the pointer shows that it is the same one.
        EXPECT_FALSE(object->SetProperty(a.flag, BoolValue(true)));
        EXPECT_EQ(events.Peek(), first) << "a second switch-on keeps the array";
        ASSERT_TRUE(object->GetProperty(a.flag, value));
        EXPECT_TRUE(value.m_blValue);
        ASSERT_TRUE(object->GetProperty(a.array, value));
        EXPECT_EQ(Held<CEditParams>(value.GetObjectRef()).get(), first);
        // The value carries the very array the object already has and the right type, so the
        // refusal comes from the row being read-only.
        EXPECT_FALSE(object->SetProperty(a.array, value)) << "the array itself cannot be set";

        EXPECT_FALSE(object->SetProperty(a.flag, BoolValue(false)));
        EXPECT_EQ(events.Peek(), nullptr);
        ASSERT_TRUE(object->GetProperty(a.flag, value));
        EXPECT_FALSE(value.m_blValue);
        // The answer is false as it would be for a bool, so the check that follows, that no array
        // was made, is what shows the refusal.
        EXPECT_FALSE(object->SetProperty(a.flag, IntValue(1)));
        EXPECT_EQ(events.Peek(), nullptr) << "an int does not switch";
    }
}

// Each refused write must leave the property exactly as it was, so the value is read before and
// after and the payloads are compared.
TEST(CGLevelObjectPropsTest, WrongTagsAndReadOnlyRowsAreRefusedAndChangeNothing) {
    struct SCase {
        const char16_t* name;
        CEditParamValue value;
    };
    CEditParamValue text;
    text.SetString(u"x");
    CEditParamValue number;
    number.SetFloat(7.0f);
    // The three enumeration rows refuse a value tagged nEPT_Enum, since they are written with
    // nEPT_Int. The class and depth rows get the very type they read as, a string and a float, and
    // still refuse because they are read-only. The other rows fail on the tag: m_nOBJID, for one,
    // can be written, but with a string.
    const SCase cases[] = {
        {u"m_nViewMode", IntValue(1, nEPT_Enum)},
        {u"m_nInventoryCategory", IntValue(5, nEPT_Enum)},
        {u"m_nVisibilityMode", IntValue(1, nEPT_Enum)},
        {u"m_fVibroTime", IntValue(1)},
        {u"m_vHintPos", number},
        {u"m_strMouseCur", IntValue(1)},
        {u"m_blHintPosEnable", IntValue(1)},
        {u"m_nUserExecFlags", number},
        {u"m_nOBJID", IntValue(1)},
        {u"m_nCLSID", text},
        {u"m_real_Z", number},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        Held<NamedObject> object(new NamedObject(u"lamp", 31));
        CEditParamValue before;
        ASSERT_TRUE(object->GetProperty(c.name, before));
        EXPECT_FALSE(object->SetProperty(c.name, c.value));
        CEditParamValue after;
        ASSERT_TRUE(object->GetProperty(c.name, after));
        EXPECT_TRUE(testing_support::EditParamsPayloadEqual(before, after));
    }
}

TEST(CGLevelObjectPropsTest, ReadsClassNameDepthAndNameAndWritesThroughTheSetters) {
    // The frame is declared before the object and so outlives it when the test ends.
    Held<FakeFrame> frame(new FakeFrame(u"Hall"));
    Held<NamedObject> object(new NamedObject(u"lamp", 31));
    object->SetFrame(frame.get());
    // The position has to be in place before the category is written, because that write copies
    // it. Its third component is also what m_real_Z reads.
    object->m_vPos = {4, 5, 6};
    CEditParamValue value;
    ASSERT_TRUE(object->GetProperty(u"m_nCLSID", value));
    EXPECT_EQ(value.m_nType, nEPT_String);
    // Id 31 reads as its display name and not as a number.
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "Hint");
    ASSERT_TRUE(object->GetProperty(u"m_real_Z", value));
    EXPECT_EQ(value.m_nType, nEPT_Float);
    EXPECT_EQ(value.m_fValue, 6.0f);

    value.SetString(u"lantern");
    EXPECT_TRUE(object->SetProperty(u"m_nOBJID", value));
    EXPECT_EQ(Narrow(object->GetName()), "lantern");
    // Writing category 5 goes through the setter, which also stores where the item started: m_vPos
    // is copied to m_vInitialPos, and the frame's path is kept with its closing backslash.
    EXPECT_TRUE(object->SetProperty(u"m_nInventoryCategory", IntValue(5)));
    EXPECT_EQ(object->m_nInventoryCategory, 5);
    EXPECT_EQ(object->m_vInitialPos, (CGVector3{4, 5, 6})) << "an initial-place item remembers its place";
    EXPECT_EQ(Narrow(object->m_strInitialPosFramePath.GetText()), "Root\\Hall\\");
    EXPECT_TRUE(object->SetProperty(u"m_nViewMode", IntValue(2)));
    EXPECT_EQ(object->GetViewMode(), 2);
    // The property is a signed int over an unsigned field, so -1 sets all 32 bits and reads back
    // as -1.
    EXPECT_TRUE(object->SetProperty(u"m_nUserExecFlags", IntValue(-1)));
    EXPECT_EQ(object->m_nUserExecFlags, 0xFFFFFFFFu);
    ASSERT_TRUE(object->GetProperty(u"m_nUserExecFlags", value));
    EXPECT_EQ(value.m_nValue, -1);
}

TEST(CGLevelObjectPropsTest, AnswersEnumerationsFlagSetsAndEditorKinds) {
    Held<CGLevelObject> object(new CGLevelObject());
    struct SEnum {
        const char16_t* name;
        int32_t count;
        int32_t lastValue;
        const char16_t* lastName;
    };
    const SEnum enums[] = {
        {u"m_nViewMode", 3, 2, u"Inventory"},
        {u"m_nInventoryCategory", 8, 7, u"Placeable Inventory Items"},
        {u"m_nVisibilityMode", 4, 1, u"Norm Only"},
    };
    for (const SEnum& e : enums) {
        SCOPED_TRACE(Narrow(e.name));
        // The count is asserted because the next checks index the arrays with count - 1.
        ASSERT_EQ(object->GetEnumCount(e.name), e.count);
        EXPECT_EQ(object->GetEnumValueType(e.name), nEPT_Int);
        EXPECT_EQ(object->GetEnumValues(e.name)[e.count - 1], e.lastValue);
        EXPECT_EQ(Narrow(object->GetEnumNames(e.name)[e.count - 1]), Narrow(e.lastName));
    }
    // Enumeration values are not indexes: for m_nVisibilityMode entry 0 is 0x7FFFFFFF and entry 3
    // is 1. A value has to be looked up in the value array, and its name sits at the same index in
    // the name array.
    EXPECT_EQ(object->GetEnumValues(u"m_nVisibilityMode")[0], 0x7FFFFFFF);
    EXPECT_EQ(object->GetEnumCount(u"m_nFlags"), 0);

    for (const char16_t* name : {u"m_nFlags", u"m_nAvailableFlags"}) {
        SCOPED_TRACE(Narrow(name));
        ASSERT_EQ(object->GetFlagCount(name), 28);
        // This compares pointers, so both flag properties must hand out the one shared table and
        // not a copy with equal content.
        EXPECT_EQ(object->GetFlagValues(name), kLevObjFlagValues) << "the editor's list of the object flags";
        EXPECT_EQ(object->GetFlagNames(name), kLevObjFlagNames);
    }
    // A property answers just its own sort of list: an enumeration has no flags, and m_nFlags
    // above has no enumeration.
    EXPECT_EQ(object->GetFlagCount(u"m_nViewMode"), 0);
    EXPECT_EQ(object->GetFlagNames(u"m_nViewMode"), nullptr);

    // The two dialog names are edited as template object names, the two on-close variables as
    // plain object names. A property without a special editor answers null.
    EXPECT_EQ(Narrow(object->GetEditorKind(u"m_strEnableModalDialog")), "CGString_TemplateObjectName");
    EXPECT_EQ(Narrow(object->GetEditorKind(u"m_strDisableModalDialog")), "CGString_TemplateObjectName");
    EXPECT_EQ(Narrow(object->GetEditorKind(u"m_strEnableModalDlgOnCloseVarName")), "CGString_ObjectName");
    EXPECT_EQ(Narrow(object->GetEditorKind(u"m_strDisableModalDlgOnCloseVarName")), "CGString_ObjectName");
    EXPECT_EQ(object->GetEditorKind(u"m_strMouseCur"), nullptr);
}

}  // namespace
}  // namespace KV3
