// Buttons and construct buttons: events once per press and once per hover
// through the machine, click on entering with the button held, the disabled
// state and its commands, state geometries by index, records of every
// version and geometry count, state, duplicates and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGButtonLevelObject.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using objtest::SaveBytes;
using Button = CGButtonLevelObject;

// An event to the object of that name in the frame it is sent with.
Held<CGEvent> To(const char16_t* id) {
    // The event is addressed to the active frame, so a name is found only once its frame has been
    // activated, which ButtonRig does first.
    return vmtest::NamedEvent(EGLEID_LogicEvent, id, EGFrameAddr_Active, EGEventHandler_LOID, id);
}

// A button in the rig's zoom frame whose click, over and leave events reach
// journalling objects "click", "over" and "leave"; Sent() lists the objects
// reached since the last call.
struct ButtonRig {
    // The handle To() returns lives only until the end of its statement, so each event list has to
    // keep its event by itself. The frame is activated and the three journalling objects exist
    // before any mouse call is made.
    ButtonRig() : button(new Button()) {
        rig.Activate(rig.zoom.get());
        for (const char16_t* name : {u"click", u"over", u"leave"}) rig.AddObject(*rig.zoom, name);
        button->ClickEvents().Add(To(u"click").get());
        button->OverEvents().Add(To(u"over").get());
        button->LeaveEvents().Add(To(u"leave").get());
        rig.zoom->AddChild(button.get());
        // Cleared last, so that whatever the set-up itself put in the journal is not counted among
        // the events of the first mouse call.
        rig.journal.clear();
    }
    // Joins the names with spaces in the order they were journalled: "Zoom:over" followed by
    // "Zoom:click" gives "over click". It empties the journal, so a second call without new events
    // returns an empty string.
    std::string Sent() {
        std::string out;
        for (const std::string& entry : rig.journal) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The frame's own entry is dropped, as it is not one of the named
            // objects.
            if (entry.rfind("Zoom:", 0) != 0 || entry == "Zoom:frame") continue;
            // The 5 is the length of "Zoom:"; another frame name would need another number.
            out += (out.empty() ? "" : " ") + entry.substr(5);
        }
        rig.journal.clear();
        return out;
    }
    // Members are destroyed in reverse order, so the button's handle goes before the rig does.
    vmtest::Rig rig;
    Held<Button> button;
};

// One button goes through the whole table, so each row starts in the state the row before it left
// behind. Rows cannot be reordered or removed without working out the later ones again.
TEST(CGButtonLevelObjectTest, ClicksOncePerPressAndOverOncePerHover) {
    ButtonRig r;
    Button& b = *r.button;
    struct SStep {
        const char* what;
        int op;  // 0 move, 1 down, 2 up, 3 leave
        // 1 stands for the left button held, 0 for no button, in both the moves and the presses.
        uint32_t keys;
        // In this table the result is true exactly where the state changes, also on release, which
        // sends nothing. It does not follow the sent events.
        bool result;
        int32_t state;
        const char* sent;
    };
    // The click goes out on the press, not on the release. Leaving while pressed goes straight to
    // Normal and sends only "leave"; coming back then counts as a new hover and sends "over"
    // again.
    const SStep steps[] = {
        {"come over", 0, 0, true, Button::kOver, "over"},
        {"move again", 0, 0, false, Button::kOver, ""},
        {"press", 1, 1, true, Button::kPressed, "click"},
        {"press held", 1, 1, false, Button::kPressed, ""},
        {"move held", 0, 1, false, Button::kPressed, ""},
        {"release", 2, 0, true, Button::kOver, ""},
        {"press again", 1, 1, true, Button::kPressed, "click"},
        {"leave", 3, 0, true, Button::kNormal, "leave"},
        {"over again", 0, 0, true, Button::kOver, "over"},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        bool result = false;
        if (s.op == 0) result = b.OnMouseMove(1.0f, 1.0f, s.keys);
        if (s.op == 1) result = b.OnMouseLBtnDown(1.0f, 1.0f, s.keys);
        if (s.op == 2) result = b.OnMouseLBtnUp(1.0f, 1.0f, s.keys);
        if (s.op == 3) result = b.OnMouseLeave(1.0f, 1.0f, s.keys);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(b.GetState(), s.state);
        // Reading the journal also clears it, so each row is compared with its own events alone.
        EXPECT_EQ(r.Sent(), s.sent);
    }
}

// A move with the button held takes a Normal button directly to Pressed whichever way the switch
// stands. The switch decides only whether a click follows, and "over" is sent before "click".
TEST(CGButtonLevelObjectTest, EnteringHeldClicksOnlyWithTheSwitch) {
    for (bool clickOnOver : {false, true}) {
        SCOPED_TRACE(clickOnOver);
        ButtonRig r;
        r.button->m_blEnableClickOnMouseOver = clickOnOver;
        EXPECT_TRUE(r.button->OnMouseMove(1.0f, 1.0f, 1));
        EXPECT_EQ(r.button->GetState(), Button::kPressed);
        EXPECT_EQ(r.Sent(), clickOnOver ? "over click" : "over");
    }
}

// The whole word has to match, apart from its case: "DISABLE" disables, while "disabled" leaves an
// Over button as it was. An unrecognised command such as "other" does not wake a disabled button
// either.
TEST(CGButtonLevelObjectTest, CommandStringsSwitchTheDisabledStateCaseFolded) {
    struct SCase {
        const char16_t* command;
        int32_t from;
        int32_t to;
    };
    const SCase cases[] = {
        {u"DISABLE", Button::kOver, Button::kDisabled}, {u"disabled", Button::kOver, Button::kOver},
        {u"Enable", Button::kDisabled, Button::kNormal}, {u"", Button::kDisabled, Button::kNormal},
        {u"other", Button::kDisabled, Button::kDisabled},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.command));
        ButtonRig r;
        // Each starting state is reached the way it is in use: Over by a mouse move, Disabled by a
        // command.
        if (c.from == Button::kOver) r.button->OnMouseMove(0.0f, 0.0f, 0);
        // The cast is unchecked and relies on this event kind creating a CGCmdStringEvent.
        Held<CGCmdStringEvent> off(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
        off->m_strCmdID.Assign(u"disable");
        if (c.from == Button::kDisabled) r.button->ExecuteEvent(off.get());
        // Stops here if the starting state was not reached, since a row such as "other" could
        // otherwise pass without testing anything.
        ASSERT_EQ(r.button->GetState(), c.from);
        Held<CGCmdStringEvent> event(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
        event->m_strCmdID.Assign(c.command);
        r.button->ExecuteEvent(event.get());
        EXPECT_EQ(r.button->GetState(), c.to);
    }
    // A disabled button refuses the mouse and sends nothing.
    ButtonRig r;
    Held<CGCmdStringEvent> off(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
    off->m_strCmdID.Assign(u"disable");
    r.button->ExecuteEvent(off.get());
    // Drops anything journalled before the button was disabled, so the empty result below speaks
    // for the four mouse calls only.
    r.rig.journal.clear();
    EXPECT_FALSE(r.button->OnMouseMove(0.0f, 0.0f, 1));
    EXPECT_FALSE(r.button->OnMouseLBtnDown(0.0f, 0.0f, 1));
    EXPECT_FALSE(r.button->OnMouseLBtnUp(0.0f, 0.0f, 0));
    EXPECT_FALSE(r.button->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_EQ(r.Sent(), "");
    EXPECT_EQ(r.button->GetState(), Button::kDisabled);
}

// The button is in no frame here. The press still moves the state to Pressed, but with nowhere to
// send the click the result is false, so false does not mean that the state stayed the same.
TEST(CGButtonLevelObjectTest, WithoutAMachineNothingIsSent) {
    Held<Button> button(new Button());
    button->ClickEvents().Add(To(u"click").get());
    EXPECT_FALSE(button->OnMouseLBtnDown(0.0f, 0.0f, 1));
    EXPECT_EQ(button->GetState(), Button::kPressed);
    EXPECT_FALSE(button->OnMouseLeave(0.0f, 0.0f, 0));
}

TEST(CGButtonLevelObjectTest, StateGeometriesTakeIndexesZeroToThreeOnly) {
    Held<Button> button(new Button());
    Held<CGExpSimpleGeometryR> geometry(new CGExpSimpleGeometryR());
    // -1 and 4 lie just outside the range on either side; both setting and getting refuse them.
    for (int32_t index : {-1, 4, 100}) {
        EXPECT_FALSE(button->SetStateGeometry(index, geometry.get())) << index;
        EXPECT_EQ(button->GetStateGeometry(index), nullptr) << index;
    }
    EXPECT_TRUE(button->SetStateGeometry(3, geometry.get()));
    // The getter's result goes into a handle, which takes over the reference that comes with it.
    Held<CGExpSimpleGeometryR> back(button->GetStateGeometry(3));
    EXPECT_EQ(back.get(), geometry.get());
    Held<Button> bare(new Button());
    CGRect rect;
    EXPECT_FALSE(bare->GetRect(rect, false)) << "no geometry, no rect";
    EXPECT_FALSE(bare->Render(nullptr));
}

// The own part of a button record of the version, with `geometries` empty
// slots and one click event when the version has the later fields.
std::vector<uint8_t> ButtonRecord(int32_t version, int32_t geometries, bool disabled, bool allowDisable) {
    // The common part comes from saving a plain level object under the button's class id, so that
    // the factory reads the bytes as a button and only the button's own fields are written by
    // hand.
    Held<CGLevelObject> base(new CGLevelObject());
    base->m_nCLSID = EGLevObjCLSID_Button;
    base->m_nFlags = base->m_nAvailableFlags = 0x60000206u;
    RecordBuilder own;
    // The own part starts with version, name, position and geometry count, followed by a 0 for
    // each empty slot.
    own.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f}).Int(geometries);
    for (int32_t i = 0; i < geometries; ++i) own.Int(0);
    own.Int(0);
    // Every version has the 0 written above. Version 2 adds a second and version 3 a third, so a
    // version 1 record ends after the first.
    if (version >= 2) own.Int(0);
    if (version >= 3) own.Int(0);
    // Read back as m_blEnableClickOnMouseOver. It is written as true because the default is false,
    // which shows whether the byte was read.
    if (version >= 4) own.Byte(true);
    if (version >= 5) own.Byte(disabled);
    if (version >= 6) own.Byte(allowDisable);
    std::vector<uint8_t> bytes = SaveBytes(*base);
    const std::vector<uint8_t> tail = own.Bytes();
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(CGButtonLevelObjectTest, RecordsOfEachVersionAndOnlyFourGeometries) {
    struct SCase {
        int32_t version;
        int32_t geometries;
        bool disabled;
        bool loads;
        int32_t state;
        bool allowDisable;
        bool clickOnOver;
    };
    // Version 4 has no byte for the disabled state, so the button loads as Normal although the row
    // asks for disabled. Version 5 loads it as Disabled and leaves m_blEnableDisableState at its
    // default of true. Version 6 reads that switch as false and still keeps the Disabled state.
    // With 3 or 5 geometries nothing loads, and the remaining columns of those rows are not looked
    // at.
    const SCase cases[] = {
        {1, 4, false, true, Button::kNormal, true, false},
        {4, 4, true, true, Button::kNormal, true, true},
        {5, 4, true, true, Button::kDisabled, true, true},
        {6, 4, true, true, Button::kDisabled, false, true},
        {6, 3, false, false, 0, false, false},
        {6, 5, false, false, 0, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " with " + std::to_string(c.geometries));
        LogCapture log;
        // The last argument is false in all rows, the opposite of the default, so only a version 6
        // record can turn the switch off.
        Held<CGLevelObject> read(objtest::ObjectFromBytes(ButtonRecord(c.version, c.geometries, c.disabled, false)));
        ASSERT_EQ(read != nullptr, c.loads);
        if (!c.loads) continue;
        auto* button = dynamic_cast<Button*>(read.get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetState(), c.state);
        EXPECT_EQ(button->m_blEnableDisableState, c.allowDisable);
        EXPECT_EQ(button->m_blEnableClickOnMouseOver, c.clickOnOver);
    }

    // Two filled lists and a switch moved from its default give the record checks something to
    // carry besides defaults.
    Held<Button> button(new Button());
    button->ClickEvents().Add(To(u"click").get());
    button->LeaveEvents().Add(To(u"leave").get());
    button->m_blEnableClickOnMouseOver = true;
    objtest::ExpectFactoryRecordChecks(*button);
}

// The derived button is used so that one pass covers the lists and the disabled state of the base
// as well as the frame path held in the derived class's command.
TEST(CGButtonLevelObjectTest, StateKeepsListsSwitchesAndTheDisabledState) {
    Held<CGConstructButtonLevelObject> button(new CGConstructButtonLevelObject());
    button->ClickEvents().Add(To(u"click").get());
    button->OverEvents().Add(To(u"over").get());
    button->SetFramePath(u"Hall\\Zoom\\");
    Held<CGCmdStringEvent> off(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
    off->m_strCmdID.Assign(u"disable");
    button->ExecuteEvent(off.get());
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(button->SaveState(&state, &second));
    // Saving leaves both streams at their ends, so both are rewound before reading.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<CGConstructButtonLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetState(), Button::kDisabled);
    EXPECT_EQ(back->ClickEvents().GetCount(), 1);
    EXPECT_EQ(back->OverEvents().GetCount(), 1);
    EXPECT_EQ(Narrow(back->PeekCommand()->m_strFrameID.GetText()), "Hall\\Zoom\\");
    // Reading has to use up exactly what saving wrote in each stream; bytes left over would be
    // taken for the start of whatever is stored next.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

TEST(CGButtonLevelObjectTest, AConstructButtonSendsItsCommandOnTheFirstPressOnly) {
    vmtest::Rig rig;
    rig.Activate(rig.zoom.get());
    Held<CGConstructButtonLevelObject> button(new CGConstructButtonLevelObject());
    EXPECT_EQ(button->GetClassID(), 0x408);
    EXPECT_EQ(button->GetCLSID(), EGLevObjCLSID_ConstructButton);
    button->SetName(u"builder");
    button->SetFramePath(u"Hall\\");
    // The pointer is kept to show further down that the duplicate has a command of its own.
    CGCmdEvent* command = button->PeekCommand();
    EXPECT_EQ(command->m_nCmdID, EGCEC_InvertConstructFrame);
    EXPECT_EQ(command->m_nFrameAddr, EGFrameAddr_System);
    EXPECT_EQ(command->m_nEventHandler, EGEventHandler_System);
    EXPECT_EQ(Narrow(command->m_strFrameID.GetText()), "Hall\\");
    rig.zoom->AddChild(button.get());
    // The button has to be in the active frame by now: the command needs a machine to go to, just
    // as events do.
    EXPECT_TRUE(button->OnMouseLBtnDown(0.0f, 0.0f, 1)) << "no click events, still the command";
    EXPECT_FALSE(button->OnMouseLBtnDown(0.0f, 0.0f, 1)) << "held: nothing more";

    Held<CGLevelObject> made(button->Duplicate());
    auto* copy = dynamic_cast<CGConstructButtonLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    // A construct button's duplicate keeps the name unchanged, whereas a plain button's gets
    // "_clone" added.
    EXPECT_EQ(Narrow(copy->GetName()), "builder");
    EXPECT_EQ(Narrow(copy->PeekCommand()->m_strFrameID.GetText()), "Hall\\");
    EXPECT_NE(copy->PeekCommand(), command);
    EXPECT_EQ(Narrow(copy->GetEditorKind(u"m_strFramePath")), "CGString_FramePath");
}

TEST(CGButtonLevelObjectTest, DefaultsDuplicatesAndProperties) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Button));
    auto* button = dynamic_cast<Button*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetClassID(), 0x407);
    EXPECT_EQ(Narrow(button->GetName()), "btn_");
    EXPECT_EQ(button->m_nFlags, 0x60000206u);
    button->ClickEvents().Add(To(u"click").get());
    Held<CGLevelObject> copied(button->Duplicate());
    auto* copy = dynamic_cast<Button*>(copied.get());
    ASSERT_NE(copy, nullptr);
    // The double underscore is the default name "btn_" followed by the suffix "_clone".
    EXPECT_EQ(Narrow(copy->GetName()), "btn__clone");
    ASSERT_EQ(copy->ClickEvents().GetCount(), 1);
    // The events are copied, not shared, so changing one button's event leaves the other's alone.
    EXPECT_NE(copy->ClickEvents().GetItems()[0], button->ClickEvents().GetItems()[0]);

    CEditParamValue value;
    value.SetBool(true);
    // The next steps depend on their order. Disabling works while it is allowed; withdrawing the
    // permission brings the disabled button back to Normal; after that, setting bl_disable is
    // still accepted with true but no longer changes the state.
    EXPECT_TRUE(button->SetProperty(u"bl_disable", value));
    EXPECT_EQ(button->GetState(), Button::kDisabled);
    value.SetBool(false);
    EXPECT_TRUE(button->SetProperty(u"m_blEnableDisableState", value));
    EXPECT_EQ(button->GetState(), Button::kNormal);
    value.SetBool(true);
    EXPECT_TRUE(button->SetProperty(u"bl_disable", value));
    EXPECT_EQ(button->GetState(), Button::kNormal) << "disabling not allowed";
    EXPECT_EQ(button->GetPropertyClassID(u"m_GeometryDisable"), 0x300);
    Held<CGConstructButtonLevelObject> construct(new CGConstructButtonLevelObject());
    // Counted relative to the plain button, so a property added to the base does not upset this
    // check.
    EXPECT_EQ(construct->GetPropertyCount(), button->GetPropertyCount() + 3);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*button, options);
    testing_support::ExpectEditParamsConformance(*construct, options);
}

}  // namespace
}  // namespace KV3
