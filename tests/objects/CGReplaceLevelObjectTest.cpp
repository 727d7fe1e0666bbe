// The flight template: defaults, records by version with their event lists,
// copies, the event-list operations and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGReplaceLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

Held<CGReplaceLevelObject> NewTemplate() { return Held<CGReplaceLevelObject>(new CGReplaceLevelObject()); }

void AddCommand(CGRefArray<CGEvent>& events, int32_t command) {
    auto* event = new CGCmdEvent();
    event->m_nCmdID = command;
    events.Add(event);
    event->Release();
}

Held<CGReplaceLevelObject> FilledTemplate() {
    Held<CGReplaceLevelObject> t = NewTemplate();
    t->SetName(u"replace_slow");
    t->m_blEnable = false;
    AddCommand(t->m_arrOnStartEvents, 3);
    AddCommand(t->m_arrOnFlyEvents, 4);
    AddCommand(t->m_arrOnFlyEvents, 5);
    AddCommand(t->m_arrOnDropEvents, 6);
    t->m_blFlySin = false;
    t->m_fFlyingSpeed = 1.25f;
    t->m_fAngleSpeed = 3.0f;
    t->m_nFlyLOFlagsOn = 0x2;
    t->m_nFlyLOFlagsOff = 0x20;
    t->m_nFlyLOAvailableFlagsOn = 0x400;
    t->m_nFlyLOAvailableFlagsOff = 0x10000000;
    t->m_blScale = false;
    t->m_blFly = false;
    return t;
}

std::vector<int32_t> Commands(const CGRefArray<CGEvent>& events) {
    std::vector<int32_t> commands;
    for (CGEvent* event : events) commands.push_back(static_cast<CGCmdEvent*>(event)->m_nCmdID);
    return commands;
}

void ReplaceExpectSameOwnFields(CGReplaceLevelObject& a, CGReplaceLevelObject& b) {
    EXPECT_EQ(a.m_blEnable, b.m_blEnable);
    EXPECT_EQ(Commands(a.m_arrOnStartEvents), Commands(b.m_arrOnStartEvents));
    EXPECT_EQ(Commands(a.m_arrOnFlyEvents), Commands(b.m_arrOnFlyEvents));
    EXPECT_EQ(Commands(a.m_arrOnDropEvents), Commands(b.m_arrOnDropEvents));
    EXPECT_EQ(a.m_blFlySin, b.m_blFlySin);
    EXPECT_EQ(a.m_fFlyingSpeed, b.m_fFlyingSpeed);
    EXPECT_EQ(a.m_fAngleSpeed, b.m_fAngleSpeed);
    EXPECT_EQ(a.m_nFlyLOFlagsOn, b.m_nFlyLOFlagsOn);
    EXPECT_EQ(a.m_nFlyLOFlagsOff, b.m_nFlyLOFlagsOff);
    EXPECT_EQ(a.m_nFlyLOAvailableFlagsOn, b.m_nFlyLOAvailableFlagsOn);
    EXPECT_EQ(a.m_nFlyLOAvailableFlagsOff, b.m_nFlyLOAvailableFlagsOff);
    EXPECT_EQ(a.m_blScale, b.m_blScale);
    EXPECT_EQ(a.m_blFly, b.m_blFly);
}

TEST(CGReplaceLevelObjectTest, ANewTemplateShrinksThenFliesAndIsNeitherDrawnNorHit) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Replace));
    auto* t = dynamic_cast<CGReplaceLevelObject*>(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetClassID(), 1113);
    EXPECT_EQ(t->GetCLSID(), 36);
    EXPECT_EQ(Narrow(t->GetName()), "replace_");
    EXPECT_TRUE(t->IsSysHandler());
    EXPECT_TRUE(t->m_blEnable);
    EXPECT_TRUE(t->m_blFlySin);
    EXPECT_EQ(t->m_fFlyingSpeed, 0.5f);
    EXPECT_EQ(t->m_fAngleSpeed, 6.28f);
    EXPECT_TRUE(t->m_blScale);
    EXPECT_TRUE(t->m_blFly);
    EXPECT_FALSE(t->Render(nullptr));
    EXPECT_FALSE(t->HitTest(0.0f, 0.0f, nullptr));
    EXPECT_EQ(CGLevelObject::CreateByClassID(EGLevObjCLSID_Unnamed), nullptr) << "the base is never made";
}

TEST(CGReplaceLevelObjectTest, RecordsOfEveryVersionReadTheirListsAndSkipAbsentElements) {
    struct SCase {
        int32_t version;
        bool scale, fly;
    };
    const SCase cases[] = {{1, true, true}, {2, false, true}, {3, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        RecordBuilder b;
        b.Int(EGLevObjCLSID_Replace);
        objtest::WriteCommonFields(b, 38);
        b.Int(1).Str(u"replace_quick").Int(0);
        b.Int(c.version);
        // Start: one event, then an absent element; flight: none; drop: one.
        b.Int(2).Int(1);
        Held<CGCmdEvent> start(new CGCmdEvent());
        start->m_nCmdID = 7;
        ASSERT_TRUE(start->Write(&b.File()));
        b.Int(0);
        b.Int(0);
        b.Int(1).Int(1);
        Held<CGCmdEvent> drop(new CGCmdEvent());
        drop->m_nCmdID = 8;
        ASSERT_TRUE(drop->Write(&b.File()));
        b.Byte(false).Float(2.0f).Float(1.0f).Int(0x2).Int(0x4).Int(0x8).Int(0x10);
        if (c.version >= 2) b.Byte(false);
        if (c.version >= 3) b.Byte(false);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* t = dynamic_cast<CGReplaceLevelObject*>(read.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Narrow(t->GetName()), "replace_quick");
        EXPECT_FALSE(t->m_blEnable);
        EXPECT_EQ(Commands(t->m_arrOnStartEvents), std::vector<int32_t>{7});
        EXPECT_TRUE(Commands(t->m_arrOnFlyEvents).empty());
        EXPECT_EQ(Commands(t->m_arrOnDropEvents), std::vector<int32_t>{8});
        EXPECT_FALSE(t->m_blFlySin);
        EXPECT_EQ(t->m_fFlyingSpeed, 2.0f);
        EXPECT_EQ(t->m_nFlyLOAvailableFlagsOff, 0x10);
        EXPECT_EQ(t->m_blScale, c.scale);
        EXPECT_EQ(t->m_blFly, c.fly);
    }

    Held<CGReplaceLevelObject> t = FilledTemplate();
    ExpectRecordRoundTrip([&](CGFile& f) { return t->Save(&f); },
                          [](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              return o && o->Save(&out);
                          });
    Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*t)));
    auto* back = dynamic_cast<CGReplaceLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    ReplaceExpectSameOwnFields(*back, *t);
    ExpectEveryTruncationFails(objtest::SaveBytes(*t), [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });
}

TEST(CGReplaceLevelObjectTest, CopiesAppendClonesOfTheEventsAndKeepTheirOwnName) {
    Held<CGReplaceLevelObject> source = FilledTemplate();
    Held<CGReplaceLevelObject> target = NewTemplate();
    target->SetName(u"replace_own");
    AddCommand(target->m_arrOnFlyEvents, 1);
    target->CopyFrom(source.get());
    EXPECT_EQ(Narrow(target->GetName()), "replace_own");
    EXPECT_EQ(Commands(target->m_arrOnFlyEvents), (std::vector<int32_t>{1, 4, 5})) << "appended";
    EXPECT_NE(target->m_arrOnStartEvents.GetItems()[0], source->m_arrOnStartEvents.GetItems()[0]) << "clones";
    EXPECT_FALSE(target->m_blEnable);
    EXPECT_FALSE(target->m_blFly);
    EXPECT_EQ(target->m_nFlyLOFlagsOff, 0x20);

    Held<CGLevelObject> made(source->Duplicate());
    auto* copy = dynamic_cast<CGReplaceLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "replace_");
    ReplaceExpectSameOwnFields(*copy, *source);
    EXPECT_EQ(copy->GetCLSID(), 36);
    copy->CleanUp();
    EXPECT_EQ(copy->m_arrOnFlyEvents.GetCount(), 0);
}

TEST(CGReplaceLevelObjectTest, TheEventListsAreArraysOfEventsMadeByKind) {
    Held<CGReplaceLevelObject> t = FilledTemplate();
    EXPECT_EQ(t->GetArrayElementType(u"m_arrOnFlyEvents"), nEPT_Object);
    EXPECT_EQ(t->GetArraySize(u"m_arrOnFlyEvents"), 2);
    EXPECT_EQ(t->GetArrayElementKindCount(u"m_arrOnDropEvents"), 27);
    EXPECT_EQ(Narrow(t->GetArrayElementKindName(u"m_arrOnDropEvents", EGLEID_CmdStringEvent)),
              Narrow(CGEvent::GetKindName(EGLEID_CmdStringEvent)));
    ASSERT_TRUE(t->AddArrayElementOfKind(u"m_arrOnDropEvents", EGLEID_CmdStringEvent));
    EXPECT_EQ(t->m_arrOnDropEvents.GetItems()[1]->GetKind(), EGLEID_CmdStringEvent);
    ASSERT_TRUE(t->SwapArrayElements(u"m_arrOnFlyEvents", 0, 1));
    EXPECT_EQ(Commands(t->m_arrOnFlyEvents), (std::vector<int32_t>{5, 4}));
    CEditParamValue element;
    ASSERT_TRUE(t->GetArrayElement(u"m_arrOnFlyEvents", 1, element));
    EXPECT_EQ(element.m_Object.Peek(), t->m_arrOnFlyEvents.GetItems()[1]);
    EXPECT_FALSE(t->GetArrayElement(u"m_arrOnFlyEvents", 2, element));
    ASSERT_TRUE(t->RemoveArrayElement(u"m_arrOnFlyEvents", 0));
    ASSERT_TRUE(t->ClearArray(u"m_arrOnStartEvents"));
    EXPECT_EQ(t->GetArraySize(u"m_arrOnStartEvents"), 0);
    EXPECT_EQ(t->GetArraySize(u"m_arrOnClickEvents"), 0) << "other names are no lists";
}

TEST(CGReplaceLevelObjectTest, PropertiesListTheSysHandlerBlockThenTheTemplates) {
    Held<CGReplaceLevelObject> t = FilledTemplate();
    const char* names[] = {"SysHandler Level Object", "m_blEnable", "__SysHandler Level Object",
                           "Replace Level Object", "m_arrOnStartEvents", "m_arrOnFlyEvents", "m_arrOnDropEvents",
                           "m_blFlySin", "m_fFlyingSpeed", "m_fAngleSpeed", "m_blScale", "m_blFly",
                           "m_nFlyLOFlagsOn", "m_nFlyLOFlagsOff", "m_nFlyLOAvailableFlagsOn",
                           "m_nFlyLOAvailableFlagsOff", "str_help", "__Replace Level Object"};
    ASSERT_EQ(t->GetPropertyCount(), 42 + 18);
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(Narrow(t->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(t->GetPropertyType(u"m_arrOnDropEvents"), nEPT_Array);
    EXPECT_EQ(t->GetFlagCount(u"m_nFlyLOAvailableFlagsOff"), 28);
    CEditParamValue value;
    ASSERT_TRUE(t->GetProperty(u"str_help", value));
    EXPECT_EQ(value.m_nType, nEPT_HelpText);
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "Default name is: replace_default");
    EXPECT_FALSE(t->SetProperty(u"str_help", value)) << "read only";
    value.SetInt(0x40);
    ASSERT_TRUE(t->SetProperty(u"m_nFlyLOFlagsOn", value));
    EXPECT_EQ(t->m_nFlyLOFlagsOn, 0x40);
    value.SetFloat(1.0f);
    EXPECT_FALSE(t->SetProperty(u"m_nFlyLOFlagsOn", value));

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*t, options);
}

}  // namespace
}  // namespace KV3
