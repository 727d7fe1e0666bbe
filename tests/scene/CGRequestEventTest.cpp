// Show-dialog, channel-data, target-list and system-command events: their
// records, copies and the properties with rules of their own.
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "scene/CGShowDialogEvent.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::EventBytes;
using eventtest::Held;
using eventtest::MakeAs;
using eventtest::Narrow;
using eventtest::ReadBack;
using eventtest::RecordBuilder;

// The bytes of a new event's common part (what every new event writes
// before its own part).
std::vector<uint8_t> CommonBytes(CGEvent& event) {
    // Kind, frame address, handler and event name are taken from the event, while the other values
    // are fixed ones. The result therefore fits only an event whose remaining common fields are
    // still as new.
    RecordBuilder builder;
    builder.Int(event.GetKind()).Int(3).Int(0).Int(event.m_nFrameAddr).Int(event.m_nEventHandler);
    builder.Str(u"").Str(u"").Str(event.m_strEventName.GetText()).Int(1).Int(0);
    return builder.Bytes();
}

// The first vector is taken by value, so it can be extended and returned without touching the
// caller's bytes.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CGRequestEventTest, NewShowDialogAndChannelEventsWriteTheirOwnPartsExactly) {
    auto dialog = MakeAs<CGShowDialogEvent>(EGLEID_ShowDialogEvent);
    RecordBuilder dialogPart;
    // The own part starts with its version, 2, then the position source, the position and three
    // strings, the last being the template name with its default. The closing byte is what version
    // 2 has over version 1.
    dialogPart.Int(2).Int(EGPosSrc_LastMouseClick).Vec({0.0f, 0.0f, 0.0f}).Str(u"").Str(u"").Str(u"blmsg_default");
    dialogPart.Byte(true);
    EXPECT_EQ(EventBytes(*dialog), Concat(CommonBytes(*dialog), dialogPart.Bytes()));

    auto channel = MakeAs<CGChanelDataEvent>(EGLEID_ChanelDataEvent);
    // The id is set to something other than its default, so the comparison shows where it lands:
    // between the two integers of the channel part.
    channel->m_strChanelID.Assign(u"bar");
    RecordBuilder channelPart;
    channelPart.Int(1).Str(u"bar").Int(0);
    EXPECT_EQ(EventBytes(*channel), Concat(CommonBytes(*channel), channelPart.Bytes()));
}

TEST(CGRequestEventTest, OlderRecordsKeepTheDefaultsOfWhatTheyLack) {
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        if (scrambled) {
            // The scramble version, key and signature are set up before the first scrambled record
            // is built or read. DataFiles_Shutdown ends this pass, after the last ReadBack that
            // needs them.
            FileScramble_SetVersion();
            ASSERT_TRUE(FileScramble_InitKey());
            ASSERT_TRUE(FileScramble_InitSignature());
        }
        RecordBuilder dialogV1(scrambled);
        // A version-1 part ends after the template name, without the byte that a new event writes
        // last. m_blPosByAppendix must then keep the true it had in a new event.
        dialogV1.Common(EGLEID_ShowDialogEvent, 3).Int(1).Int(EGPosSrc_Coords).Vec({1.0f, 2.0f, 3.0f});
        dialogV1.Str(u"msg").Str(u"closed").Str(u"tpl");
        auto dialog = ReadBack(dialogV1, scrambled);
        ASSERT_NE(dialog, nullptr);
        auto* shown = static_cast<CGShowDialogEvent*>(dialog.get());
        EXPECT_TRUE(shown->m_blPosByAppendix);
        EXPECT_EQ(Narrow(shown->m_strTemplateDlgName.GetText()), "tpl");
        EXPECT_EQ(shown->m_vPos.y, 2.0f);

        // A version-1 system-command record with a command of one event.
        RecordBuilder sysV1(scrambled);
        // The integers after the common part are the version, the operation and a 1 saying that a
        // command follows. The command's own fields come next, and its event is written directly
        // behind them in the same record.
        sysV1.Common(EGLEID_SysCommandEvent, 3).Int(1).Int(CGSysCommandEvent::kDeleteSysCommand).Int(1);
        sysV1.Int(1).Str(u"SysCmd_BtnHelp").Int(1).Int(1).Int(1).Int(1);
        sysV1.Common(EGLEID_CmdStringEvent, 1).Int(1).Str(u"go");
        auto sys = ReadBack(sysV1, scrambled);
        ASSERT_NE(sys, nullptr);
        auto* command = static_cast<CGSysCommandEvent*>(sys.get());
        EXPECT_EQ(command->m_nOpCode, CGSysCommandEvent::kDeleteSysCommand);
        ASSERT_NE(command->GetCommand(), nullptr);
        EXPECT_EQ(Narrow(command->GetCommand()->m_strCmdID.GetText()), "SysCmd_BtnHelp");
        EXPECT_EQ(command->GetCommand()->m_nCmdFlags, CGSysCommand::kOneTime);
        EXPECT_EQ(command->GetCommand()->GetEvents()->GetCount(), 1);
        // Version 2 stores these three strings after the command. Version 1 ends before them, so
        // they stay empty, and the reader must not try to read them.
        EXPECT_EQ(command->m_strSubRoutineID.GetLength(), 0);
        EXPECT_EQ(command->m_strCallFrame.GetLength(), 0);
        EXPECT_EQ(command->m_strSubRoutineFrame.GetLength(), 0);
        if (scrambled) DataFiles_Shutdown();
    }
}

TEST(CGRequestEventTest, AnAbsentCommandLeavesTheNewEmptyOne) {
    RecordBuilder record;
    // The 0 after the operation means no command is stored, and the three strings follow at once.
    // A reader that expected command fields here would take the strings for them.
    record.Common(EGLEID_SysCommandEvent, 3).Int(2).Int(CGSysCommandEvent::kAddSysCommandEvents).Int(0);
    record.Str(u"sub").Str(u"call\\").Str(u"letters\\");
    auto event = ReadBack(record, false);
    ASSERT_NE(event, nullptr);
    auto* command = static_cast<CGSysCommandEvent*>(event.get());
    // The event still has the command it was made with, recognisable by the bare id "SysCmd_" and
    // its empty event list, so an absent command does not mean a null pointer for this operation.
    ASSERT_NE(command->GetCommand(), nullptr);
    EXPECT_EQ(Narrow(command->GetCommand()->m_strCmdID.GetText()), "SysCmd_");
    EXPECT_EQ(command->GetCommand()->GetEvents()->GetCount(), 0);
    EXPECT_EQ(Narrow(command->m_strSubRoutineID.GetText()), "sub");
    EXPECT_EQ(Narrow(command->m_strCallFrame.GetText()), "call\\");
    EXPECT_EQ(Narrow(command->m_strSubRoutineFrame.GetText()), "letters\\");
}

TEST(CGRequestEventTest, TheOperationDropsOrMakesTheCommand) {
    auto event = MakeAs<CGSysCommandEvent>(EGLEID_SysCommandEvent);
    // The changed id marks the first command, so the checks below can tell a freshly made one from
    // the old one coming back.
    event->GetCommand()->m_strCmdID.Assign(u"SysCmd_Old");
    CEditParamValue value;
    value.SetInt(CGSysCommandEvent::kExecSubRoutine);
    ASSERT_TRUE(event->SetProperty(u"m_nOpCode", value));
    // Choosing kExecSubRoutine removes the command. GetProperty still succeeds for m_pSysCmd but
    // hands back an empty object, so callers must test the object and not just the result.
    EXPECT_EQ(event->GetCommand(), nullptr);
    ASSERT_TRUE(event->GetProperty(u"m_pSysCmd", value));
    EXPECT_FALSE(value.m_Object);
    value.SetInt(CGSysCommandEvent::kSetSysCommand);
    ASSERT_TRUE(event->SetProperty(u"m_nOpCode", value));
    // Going back to an operation with a command makes a new one with the default id and no events;
    // the earlier content is lost. A pointer from GetCommand must not be kept across a change of
    // m_nOpCode.
    ASSERT_NE(event->GetCommand(), nullptr);
    EXPECT_EQ(Narrow(event->GetCommand()->m_strCmdID.GetText()), "SysCmd_");
    EXPECT_EQ(event->GetCommand()->GetEvents()->GetCount(), 0);
    EXPECT_FALSE(event->SetProperty(u"m_pSysCmd", value)) << "the command is read only";
}

TEST(CGRequestEventTest, CopiesOwnTheirCommandsChannelsAndNames) {
    auto sys = MakeAs<CGSysCommandEvent>(EGLEID_SysCommandEvent);
    sys->GetCommand()->m_strCmdID.Assign(u"SysCmd_Skip");
    // The temporary Held lets go at the end of this statement, so the list must keep its own hold
    // on the event.
    sys->GetCommand()->GetEvents()->Add(Held<CGEvent>(CGEvent::CreateByKind(EGLEID_CmdEvent)).get());
    sys->m_strSubRoutineID.Assign(u"sub");
    Held<CGEvent> sysCopy(sys->Clone());
    auto* copied = static_cast<CGSysCommandEvent*>(sysCopy.get());
    ASSERT_NE(copied->GetCommand(), nullptr);
    // The copy goes two levels deep: the command is a different object, and so is the event in its
    // list. Editing the clone must not reach the original through either.
    EXPECT_NE(copied->GetCommand(), sys->GetCommand());
    EXPECT_EQ(Narrow(copied->GetCommand()->m_strCmdID.GetText()), "SysCmd_Skip");
    ASSERT_EQ(copied->GetCommand()->GetEvents()->GetCount(), 1);
    EXPECT_NE(copied->GetCommand()->GetEvents()->PeekAt(0), sys->GetCommand()->GetEvents()->PeekAt(0));
    EXPECT_EQ(Narrow(copied->m_strSubRoutineID.GetText()), "sub");

    auto targets = MakeAs<CGTargetListEvent>(EGLEID_TargetListEvent);
    targets->m_nCmd = CGTargetListEvent::kDelTargetList;
    for (const char16_t* name : {u"key", u"lamp", u"coin"}) ASSERT_TRUE(targets->AddTarget(name));
    // The list goes through its record before it is cloned, so the checks below cover Write, Read
    // and Clone together, including the order of the three names.
    Held<CGEvent> read = eventtest::EventFromBytes(EventBytes(*targets));
    ASSERT_NE(read, nullptr);
    Held<CGEvent> clone(read->Clone());
    auto* list = static_cast<CGTargetListEvent*>(clone.get());
    EXPECT_EQ(list->m_nCmd, CGTargetListEvent::kDelTargetList);
    ASSERT_EQ(list->m_arrTargets.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Narrow(list->GetTarget(i)), Narrow(targets->GetTarget(i)));
    // The clone is compared with the event it was made from, read, and must have its own name
    // entries rather than share them.
    EXPECT_NE(list->m_arrTargets.GetAt(0), static_cast<CGTargetListEvent*>(read.get())->m_arrTargets.GetAt(0));

    auto channel = MakeAs<CGChanelDataEvent>(EGLEID_ChanelDataEvent);
    // Creating the data with kind kCmdString is what makes the casts to CGCmdStringChanelData
    // below valid.
    ASSERT_TRUE(channel->CreatePropertyObject(u"m_pChanelData", CGChanelData::kCmdString));
    static_cast<CGCmdStringChanelData*>(channel->m_pChanelData.Peek())->m_strCmd.Assign(u"caption");
    Held<CGEvent> channelCopy(channel->Clone());
    auto* carried = static_cast<CGChanelDataEvent*>(channelCopy.get());
    ASSERT_TRUE(carried->m_pChanelData);
    EXPECT_NE(carried->m_pChanelData.Peek(), channel->m_pChanelData.Peek());
    EXPECT_EQ(Narrow(static_cast<CGCmdStringChanelData*>(carried->m_pChanelData.Peek())->m_strCmd.GetText()),
              "caption");
    auto empty = MakeAs<CGChanelDataEvent>(EGLEID_ChanelDataEvent);
    // The source has no channel data, so CopyFrom must also clear what the target carries.
    // Skipping an empty source field would leave the old caption behind.
    carried->CopyFrom(empty.get());
    EXPECT_FALSE(carried->m_pChanelData);
}

TEST(CGRequestEventTest, ChannelPropertyOffersTheChannelKindsAndTheMethods) {
    auto event = MakeAs<CGChanelDataEvent>(EGLEID_ChanelDataEvent);
    const char16_t* name = u"m_pChanelData";
    EXPECT_EQ(event->GetPropertyType(name), nEPT_Object);
    ASSERT_EQ(event->GetObjectKindCount(name), 4);
    // Indexes and kinds are offset by one: indexes 0 to 3 give kinds 1 to 4, and index 4 gives -1.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(event->GetObjectKindByIndex(name, i), i + 1);
    EXPECT_EQ(event->GetObjectKindByIndex(name, 4), -1);
    // GetObjectKindName takes the kind and not the index, so 4 is the last valid kind here, though
    // it was out of range as an index above. Kind 5 is refused when creating.
    EXPECT_EQ(Narrow(event->GetObjectKindName(name, 4)), "GUI Message");
    EXPECT_FALSE(event->CreatePropertyObject(name, 5));
    ASSERT_EQ(event->GetEnumCount(u"m_nMethod"), 3);
    EXPECT_EQ(Narrow(event->GetEnumNames(u"m_nMethod")[0]), "Do Noting");
    EXPECT_EQ(event->GetEnumValues(u"m_nMethod")[2], 2);
    EXPECT_EQ(event->GetEnumNames(u"m_nHdl"), nullptr) << "only the method is offered";

    Held<CGChanelData> channel(CGChanelData::CreateByKind(CGChanelData::kGUIButton));
    CEditParamValue value;
    value.SetObjectRef(channel.get());
    ASSERT_TRUE(event->SetProperty(name, value));
    // SetProperty keeps the very object it was given, not a copy, so the event and the caller's
    // Held refer to the same channel.
    EXPECT_EQ(event->m_pChanelData.Peek(), channel.get());
    // The Held is gone after this statement, so value itself must keep the event alive for the
    // next call.
    value.SetObjectRef(Held<CGEvent>(CGEvent::CreateByKind(0)).get());
    EXPECT_FALSE(event->SetProperty(name, value)) << "an event is no channel";
    // A refused object leaves the earlier channel in place; the type has to be checked before the
    // old one is let go.
    EXPECT_EQ(event->m_pChanelData.Peek(), channel.get());
}

TEST(CGRequestEventTest, TargetNamesAreEditedAsStrings) {
    auto event = MakeAs<CGTargetListEvent>(EGLEID_TargetListEvent);
    const char16_t* name = u"m_arrTargets";
    EXPECT_EQ(event->GetArrayElementType(name), nEPT_String);
    // The return value is the index of the new element, so the first one added to an empty list
    // gives 0, and "b" then lands at index 1.
    EXPECT_EQ(event->AddNewArrayElement(name), 0);
    ASSERT_TRUE(event->AddTarget(u"b"));
    CEditParamValue value;
    value.SetString(u"x");
    // Index 0 exists, yet overwriting it in place is refused. In this test the list changes only
    // by adding, swapping, removing and clearing.
    EXPECT_FALSE(event->SetArrayElement(name, 0, value));
    ASSERT_TRUE(event->SwapArrayElements(name, 0, 1));
    ASSERT_TRUE(event->GetArrayElement(name, 0, value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "b");
    // Two elements make 2 the first index past the end, and both reading and removing there must
    // fail without changing the list.
    EXPECT_FALSE(event->GetArrayElement(name, 2, value));
    EXPECT_FALSE(event->RemoveArrayElement(name, 2));
    ASSERT_TRUE(event->RemoveArrayElement(name, 0));
    EXPECT_EQ(event->GetArraySize(name), 1);
    ASSERT_TRUE(event->ClearArray(name));
    EXPECT_EQ(event->GetArraySize(name), 0);
}

TEST(CGRequestEventTest, DamagedChannelsAndCommandsFailTheEvent) {
    // The channel kind is 9, outside the kinds 1 to 4 that the property offers. The whole event
    // fails, so ReadBack gives null rather than an event without its channel.
    RecordBuilder unknownChannel;
    unknownChannel.Common(EGLEID_ChanelDataEvent, 3).Int(1).Str(u"bar").Int(1).Int(9).Int(1).Int(1).Int(0);
    unknownChannel.Str(u"").Str(u"").Int(1);
    EXPECT_EQ(ReadBack(unknownChannel, false), nullptr);

    RecordBuilder hugeTargets;
    // The count claims 0x7FFFFFFF names but only one follows, so the read has to fail on the
    // missing data.
    hugeTargets.Common(EGLEID_TargetListEvent, 3).Int(1).Int(1).Int(0x7FFFFFFF).Str(u"a");
    EXPECT_EQ(ReadBack(hugeTargets, false), nullptr);

    RecordBuilder negativeTargets;
    // A count of -1 must be an error and not pass for an empty list, which a plain loop up to the
    // count would make of it.
    negativeTargets.Common(EGLEID_TargetListEvent, 3).Int(1).Int(1).Int(-1);
    EXPECT_EQ(ReadBack(negativeTargets, false), nullptr);

    RecordBuilder badCommandEvent;
    badCommandEvent.Common(EGLEID_SysCommandEvent, 3).Int(2).Int(1).Int(1);
    badCommandEvent.Int(1).Str(u"SysCmd_X").Int(0).Int(1).Int(1).Int(1).Int(40);
    // The string is only filler: it leaves enough bytes for a count of one event to be believable,
    // so the failure comes from event kind 40 and not from the count.
    badCommandEvent.Str(u"room enough for the count of one event");
    EXPECT_EQ(ReadBack(badCommandEvent, false), nullptr) << "an event of an unknown kind inside the command";
}

}  // namespace
}  // namespace KV3
