// The tab container: which child the mouse, the command and a load show,
// only the shown child updated, events kept from the children, hits through
// any child, duplicates, records of both versions, state and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGTabContainerLevelObject.h"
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
using objtest::NamedObject;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// Calls CleanUp on a borrowed object when the scope ends, also when a failed ASSERT leaves the
// test early. Declare it after the Held that owns the object: locals are destroyed in reverse
// order, so the pointer is still good when CleanUp runs.
struct CleanUpOnExit {
    CGLevelObject* object;
    ~CleanUpOnExit() { object->CleanUp(); }
};

// Turns the shown child into its name, or "(none)" when the container shows none, so that a failed
// check prints a readable text instead of a pointer.
std::string Shown(CGTabContainerLevelObject& tab) {
    CGLevelObject* shown = tab.PeekShownChild();
    return shown ? Narrow(shown->GetName()) : "(none)";
}

// Rects a, b and c side by side (x 0, 100, 200), normal tab a, mouse-over
// tab b, active tab c.
Held<CGTabContainerLevelObject> Tabs() {
    // The tab names are written straight into the fields, which selects no child by itself. A test
    // that needs one reloads the container, calls ShowChildByName, sends a command or writes the
    // property.
    Held<CGTabContainerLevelObject> tab(new CGTabContainerLevelObject());
    tab->SetName(u"switch");
    const char16_t* names[] = {u"a", u"b", u"c"};
    for (int i = 0; i < 3; ++i) {
        Held<CGActiveRectLevelObject> rect(new CGActiveRectLevelObject());
        rect->SetName(names[i]);
        rect->m_vPos = {100.0f * static_cast<float>(i), 0.0f, 0.0f};
        // The local Held ends with each pass of the loop, so from here on the container's own hold
        // keeps the child alive.
        tab->AddChild(rect.get());
    }
    tab->m_strNormalTab.Assign(u"a");
    tab->m_strOnMouseMoveTab.Assign(u"b");
    tab->m_strActiveTab.Assign(u"c");
    return tab;
}

// Saves the container and builds a new one from the bytes, which also runs the choice of tab made
// on loading. The result is null when the bytes give no object or one of another type, so check it
// before use.
Held<CGTabContainerLevelObject> Reloaded(CGTabContainerLevelObject& tab) {
    Held<CGLevelObject> read(objtest::ObjectFromBytes(SaveBytes(tab)));
    return Held<CGTabContainerLevelObject>(dynamic_cast<CGTabContainerLevelObject*>(read.release()));
}

Held<CGCmdEvent> SetActiveTab(const char16_t* name) {
    // The static_cast is unchecked and relies on the factory returning a CGCmdEvent for this kind.
    Held<CGCmdEvent> command(static_cast<CGCmdEvent*>(CGEvent::CreateByKind(EGLEID_CmdEvent)));
    command->m_nCmdID = EGCEC_SetActiveTab;
    command->m_strArg1.Assign(name);
    return command;
}

TEST(CGTabContainerLevelObjectTest, LoadShowsNormalMouseShowsOverAndLeaveAndTheCommandChooses) {
    Held<CGTabContainerLevelObject> source = Tabs();
    CleanUpOnExit sourceCleanup{source.get()};
    // The reloaded copy is the one under test, because the tab to show is chosen during the load.
    // The source stays alive beside it and is cleaned up by its own guard.
    Held<CGTabContainerLevelObject> tab = Reloaded(*source);
    ASSERT_NE(tab, nullptr);
    CleanUpOnExit cleanup{tab.get()};
    EXPECT_EQ(tab->GetCLSID(), EGLevObjCLSID_TabContainer);
    // The two ids differ in use: GetCLSID names the tab container itself, while GetClassID still
    // reports the id of the plain container.
    EXPECT_EQ(tab->GetClassID(), CGContainerLevelObject::kClassID);
    // All three tabs are named here and loading picks the normal one, although the active tab is
    // "c".
    EXPECT_EQ(Shown(*tab), "a");
    EXPECT_TRUE(tab->OnMouseMove(1.0f, 1.0f, 0));
    EXPECT_EQ(Shown(*tab), "b");
    EXPECT_TRUE(tab->OnMouseLeave(1.0f, 1.0f, 0));
    EXPECT_EQ(Shown(*tab), "a");
    Held<CGCmdEvent> select = SetActiveTab(u"c");
    tab->ExecuteEvent(select.get());
    EXPECT_EQ(Shown(*tab), "c");
    EXPECT_TRUE(select->IsProcessed());
    Held<CGCmdEvent> unknown = SetActiveTab(u"zz");
    tab->ExecuteEvent(unknown.get());
    EXPECT_EQ(Shown(*tab), "c") << "an unknown tab keeps the shown child";
    // The command stores the name before or regardless of finding a child, so after an unknown
    // name m_strActiveTab holds "zz" while "c" stays on show. The field is therefore no proof of
    // what is shown.
    EXPECT_EQ(Narrow(tab->m_strActiveTab.GetText()), "zz");
}

// A child that counts the updates and events it gets.
class CountingChild : public NamedObject {
public:
    explicit CountingChild(const char16_t* name) : NamedObject(name) { m_nFlags |= EGLevObjFlags_WantTU; }
    bool Update(int32_t, float) override {
        ++updates;
        return false;
    }
    // Counts first and then passes the event to the base, so that counting does not change how the
    // child handles it.
    void ExecuteEvent(CGEvent* event) override {
        ++events;
        CGLevelObject::ExecuteEvent(event);
    }
    int updates = 0;
    int events = 0;
};

TEST(CGTabContainerLevelObjectTest, OnlyTheShownChildUpdatesAndNoEventReachesAChild) {
    Held<CGTabContainerLevelObject> tab(new CGTabContainerLevelObject());
    CleanUpOnExit cleanup{tab.get()};
    Held<CountingChild> a(new CountingChild(u"a"));
    Held<CountingChild> b(new CountingChild(u"b"));
    tab->AddChild(a.get());
    tab->AddChild(b.get());
    tab->Update(1, 0.1f);
    // Counts never go below zero, so a sum of 0 proves that neither child was updated.
    EXPECT_EQ(a->updates + b->updates, 0) << "nothing is shown before a tab is chosen";
    tab->m_strActiveTab.Assign(u"b");
    // Assigning the name is not enough; loading the resources applies it. With the normal tab left
    // empty, the load shows the active tab "b".
    tab->OnLoadResources();
    tab->Update(2, 0.1f);
    EXPECT_EQ(a->updates, 0);
    EXPECT_EQ(b->updates, 1);

    for (int32_t kind : {EGLEID_LogicEvent, EGLEID_CmdStringEvent, EGLEID_SoundEvent, EGLEID_CmdEvent}) {
        Held<CGEvent> event(CGEvent::CreateByKind(kind));
        // The events go in as the factory makes them, so the command is marked processed without
        // being set up as a tab switch. The other kinds are not checked for that mark.
        tab->ExecuteEvent(event.get());
        if (kind == EGLEID_CmdEvent) {
            EXPECT_TRUE(event->IsProcessed()) << "every command stops here";
        }
    }
    EXPECT_EQ(a->events + b->events, 0);
}

TEST(CGTabContainerLevelObjectTest, AnyChildShownOrNotIsHit) {
    Held<CGTabContainerLevelObject> tab = Tabs();
    CleanUpOnExit cleanup{tab.get()};
    tab->ShowChildByName(u"a");
    float z = 0.0f;
    EXPECT_TRUE(tab->HitTest(200.0f, 0.0f, &z)) << "c is hidden but hit";
    // The rects stand at x 100 and 200, so 150 falls in the gap between b and c. This shows that
    // the hit comes from the children's own areas and not from one box around them all.
    EXPECT_FALSE(tab->HitTest(150.0f, 0.0f, &z));
}

// Duplicated children are renamed "<name>_clone" while the tab names are
// copied as they are, so the copy shows a tab only once one names a clone.
TEST(CGTabContainerLevelObjectTest, TheDuplicateHasNoNormalTabAndShowsNothingUntilATabNamesAClone) {
    Held<CGTabContainerLevelObject> tab = Tabs();
    CleanUpOnExit cleanup{tab.get()};
    // The source shows "b" before it is copied, so the "(none)" below proves that the shown child
    // is not carried over.
    tab->ShowChildByName(u"b");
    Held<CGLevelObject> made(tab->Duplicate());
    auto* copy = dynamic_cast<CGTabContainerLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    CleanUpOnExit copyCleanup{copy};
    EXPECT_EQ(Narrow(copy->GetName()), "switch_clone");
    EXPECT_EQ(Narrow(copy->m_strNormalTab.GetText()), "");
    EXPECT_EQ(Narrow(copy->m_strOnMouseMoveTab.GetText()), "b");
    EXPECT_EQ(Shown(*copy), "(none)");
    // Loading does not help either: the active tab is still "c", but the child is now called
    // "c_clone", and the normal tab is empty.
    copy->OnLoadResources();
    EXPECT_EQ(Shown(*copy), "(none)");
    // The temporary Held lives until the end of the full expression, so the event outlasts the
    // call that uses it.
    copy->ExecuteEvent(SetActiveTab(u"c_clone").get());
    EXPECT_EQ(Shown(*copy), "c_clone");
}

TEST(CGTabContainerLevelObjectTest, RecordRoundTripsEveryCutFailsAndVersionOneShowsTheActiveTab) {
    Held<CGTabContainerLevelObject> tab = Tabs();
    CleanUpOnExit cleanup{tab.get()};
    ExpectRecordRoundTrip([&](CGFile& f) { return tab->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              if (!read) return false;
                              const bool saved = read->Save(&out);
                              // The object read is cleaned up before its Held lets go, and the
                              // save result is kept first because CleanUp comes after it.
                              read->CleanUp();
                              return saved;
                          });
    // The lambda reports whether an object came out; for each shortened record that has to be
    // false.
    ExpectEveryTruncationFails(SaveBytes(*tab), [&](CGFile& file) {
        Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        if (read) read->CleanUp();
        return read != nullptr;
    });

    // Version 1: the tab names of an unnamed container (16 bytes: version
    // and three empty texts) replaced by version 1 and the active tab only.
    tab->m_strNormalTab.Assign(u"");
    tab->m_strOnMouseMoveTab.Assign(u"");
    tab->m_strActiveTab.Assign(u"");
    std::vector<uint8_t> bytes = SaveBytes(*tab);
    bytes.resize(bytes.size() - 16);
    RecordBuilder own;
    own.Int(1).Str(u"b");
    const std::vector<uint8_t> tail = own.Bytes();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    Held<CGLevelObject> read(objtest::ObjectFromBytes(bytes));
    auto* old = dynamic_cast<CGTabContainerLevelObject*>(read.get());
    ASSERT_NE(old, nullptr);
    CleanUpOnExit readCleanup{old};
    // The old record brings no normal tab, so the load falls back to the active one.
    EXPECT_EQ(Shown(*old), "b");
    EXPECT_EQ(Narrow(old->m_strNormalTab.GetText()), "");
}

TEST(CGTabContainerLevelObjectTest, StateKeepsTheNamesButNotTheShownChild) {
    Held<CGTabContainerLevelObject> tab = Tabs();
    CleanUpOnExit cleanup{tab.get()};
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(tab->SaveState(&state, &second));
    // Both streams stand at their end after saving and must be rewound before reading.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<CGTabContainerLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    CleanUpOnExit readCleanup{back};
    EXPECT_EQ(Narrow(back->m_strNormalTab.GetText()), "a");
    EXPECT_EQ(Narrow(back->m_strOnMouseMoveTab.GetText()), "b");
    EXPECT_EQ(Narrow(back->m_strActiveTab.GetText()), "c");
    // Unlike a record load, reading the state restores the three names without selecting a child.
    EXPECT_EQ(Shown(*back), "(none)");
    // Ending exactly at the size of each stream shows that reading consumes all that saving wrote.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

TEST(CGTabContainerLevelObjectTest, WritingTheActiveTabShowsItAndOtherTypesAreRefused) {
    Held<CGTabContainerLevelObject> tab = Tabs();
    CleanUpOnExit cleanup{tab.get()};
    Held<CGContainerLevelObject> container(new CGContainerLevelObject());
    // Compared with a live plain container rather than a fixed number, so new base properties do
    // not break the check.
    EXPECT_EQ(tab->GetPropertyCount(), container->GetPropertyCount() + 5);
    CEditParamValue value;
    value.SetString(u"b");
    EXPECT_TRUE(tab->SetProperty(u"m_strActiveTab", value));
    EXPECT_EQ(Shown(*tab), "b");
    value.SetString(u"a");
    EXPECT_TRUE(tab->SetProperty(u"m_strNormalTab", value));
    EXPECT_EQ(Shown(*tab), "b") << "only the active tab is shown on writing";
    // An int is not converted to a text: each of the three names refuses it.
    value.SetInt(3);
    for (const char16_t* name : {u"m_strActiveTab", u"m_strNormalTab", u"m_strOnMouseMoveTab"}) {
        EXPECT_FALSE(tab->SetProperty(name, value));
    }
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*tab, options);
}

}  // namespace
}  // namespace KV3
