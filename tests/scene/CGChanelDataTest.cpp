// Channels, system commands and GUI message arrays: kinds, records, copies,
// clones, nesting and the properties with rules of their own.
#include <gtest/gtest.h>

#include <string>

#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGSysCommand.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/KindTableKit.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Narrow;
using eventtest::RecordBuilder;

// Drives the four channel kinds, then system commands and GUI message arrays, through creation,
// records, copies and property edits. Several tests start from FilledChannels, which keeps kind k
// at index k - 1, so the casts through As depend on that order. Objects are written to memory
// files and the bytes are compared with a RecordBuilder's spelled-out record, or read back and
// written again. Damaged records go in through ChannelFrom, where a null result means the record
// was refused.
Held<CGChanelData> MakeChannel(int32_t kind) { return Held<CGChanelData>(CGChanelData::CreateByKind(kind)); }

// The cast is unchecked, so the caller must pick the T that fits the channel's kind: channels[1]
// from FilledChannels holds kind 2 and may only be cast to the button type. The pointer is
// borrowed and lives no longer than the Held it came from.
template <class T>
T* As(const Held<CGChanelData>& channel) {
    return static_cast<T*>(channel.get());
}

// Goes through Write on the base type, so the bytes start with the kind that ReadFromFile needs in
// order to choose a class.
std::vector<uint8_t> ChannelBytes(CGChanelData& channel) {
    return testing_support::RecordBytes([&](CGFile& file) { return channel.Write(&file); });
}

// Puts the bytes into a memory file and lets ReadFromFile choose the class from the leading kind
// number. A refused record comes back as an empty Held, which the tests compare with nullptr.
Held<CGChanelData> ChannelFrom(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return Held<CGChanelData>(CGChanelData::ReadFromFile(&file));
}

// Only the id and the control path vary. The values 21, 1 and "cmd" are the same for each message,
// and the expected record in the message array test repeats them. Callers pass get() of the
// returned temporary to Add, so the array has to keep the message alive by itself once that
// statement ends.
Held<CGUIMessage3CPI> Message(int32_t id, const char16_t* path) {
    Held<CGUIMessage3CPI> message(new CGUIMessage3CPI());
    message->m_Msg.m_nMsgID = id;
    message->m_Msg.m_nSysCmdID = 21;
    message->m_Msg.m_nFlags = 1;
    message->m_Msg.m_strCtrlID.Assign(path);
    message->m_Msg.m_strUserCmdID.Assign(u"cmd");
    return message;
}

// One channel of each kind with every field away from its default.
std::vector<Held<CGChanelData>> FilledChannels() {
    std::vector<Held<CGChanelData>> channels;
    // Kinds run from 1 to 4 while the vector counts from 0, so kind 1 lands at index 0 and kind 4
    // at index 3.
    for (int32_t kind = 1; kind <= 4; ++kind) {
        Held<CGChanelData> channel = MakeChannel(kind);
        // A new channel starts with kSend and kToSystem, so these two values would expose a record
        // or a clone that drops the fields and leaves the defaults.
        channel->m_nMethod = CGChanelData::kPost;
        channel->m_nHdl = CGChanelData::kToObject;
        channel->m_strAddrPath.Assign(u"wnd\\panel");
        channel->m_strAddrObj.Assign(u"btn");
        channels.push_back(std::move(channel));
    }
    // From here each kind gets its own payload. Every cast relies on the order in which the loop
    // above pushed the channels.
    As<CGLVMEventChanelData>(channels[0])->AddArrayElementOfKind(u"m_arrEvents", EGLEID_CmdEvent);
    auto* button = As<CGGUIButtonChanelData>(channels[1]);
    button->m_strChanelID.Assign(u"SysCmd_BtnHelp");
    button->m_nCmdFlags = CGGUIButtonChanelData::kSetVisible | CGGUIButtonChanelData::kSetChanelData;
    button->m_blVisible = true;
    // Gives the button a nested command string channel, so that records and clones of it have to
    // handle a channel inside a channel.
    button->CreatePropertyObject(u"m_pReturnChanelData", CGChanelData::kCmdString);
    As<CGCmdStringChanelData>(channels[2])->m_strCmd.Assign(u"caption");
    As<CGCmdStringChanelData>(channels[2])->m_strCmd2.Assign(u"second");
    As<CGGUIMsgChanelData>(channels[3])->m_parrGUIMsg->Add(Message(15, u"wnd\\text").get());
    return channels;
}

// Pins the kind numbers, names and class ids, then creates each kind to check its defaults and run
// the shared property checks on it.
TEST(CGChanelDataTest, KindsNamesAndDefaults) {
    // The last list holds numbers that are no kind: 0 and 5 lie just outside the range 1 to 4, and
    // -1 is what KindFromIndex gives for a bad index.
    ExpectKindTable(CGChanelData::Kinds(),
                    {
                        {1, u"LVM Events", 0x801},
                        {2, u"GUI Button", 0x802},
                        {3, u"Command String", 0x803},
                        {4, u"GUI Message", 0x804},
                    },
                    {0, 5, -1}, kClassIdOf);
    // Indices count from 0 and kinds from 1, so index 0 gives kind 1 and index 3 gives kind 4. The
    // loop also steps one past each end, to -1 and 4, where the result must be -1.
    for (int32_t index = -1; index <= 4; ++index) {
        EXPECT_EQ(CGChanelData::KindFromIndex(index), index >= 0 && index < 4 ? index + 1 : -1) << index;
    }
    EXPECT_EQ(CGChanelData::GetKindName(0), nullptr);
    // Property totals in kind order, read with kind - 1: the button channel is kind 2 and has
    // counts[1], which is 13.
    const int32_t counts[] = {9, 13, 10, 9};
    for (int32_t kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto channel = MakeChannel(kind);
        EXPECT_EQ(channel->m_nMethod, CGChanelData::kSend);
        EXPECT_EQ(channel->m_nHdl, CGChanelData::kToSystem);
        EXPECT_EQ(channel->GetPropertyCount(), counts[kind - 1]);
        EXPECT_EQ(channel->GetEnumCount(u"m_nHdl"), 2);
        // A text property is no enumeration and answers -1, which keeps it apart from an
        // enumeration with 0 entries.
        EXPECT_EQ(channel->GetEnumCount(u"m_strAddrPath"), -1);
        EditParamsConformanceOptions options;
        // Setting this property is a command that deletes the return channel and reports false, so
        // writing a value and reading it back cannot work for it.
        options.skipRoundTrip = {u"cmd_del_chanel"};
        options.unknownCaptionIsName = true;
        ExpectEditParamsConformance(*channel, options);
    }
}

// Each filled channel must come back from its record as the same bytes, and every shortened form
// of that record must be refused.
TEST(CGChanelDataTest, RecordsRoundTripAndRefuseEveryCut) {
    for (Held<CGChanelData>& channel : FilledChannels()) {
        SCOPED_TRACE("kind " + std::to_string(channel->GetKind()));
        testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return channel->Write(&file); },
                                               [](CGFile& in, CGFile& out) {
                                                   Held<CGChanelData> read(CGChanelData::ReadFromFile(&in));
                                                   // The null check comes first because ReadFromFile
                                                   // returns no object on failure, and the round trip
                                                   // should then fail instead of writing through a null
                                                   // pointer.
                                                   return read && read->Write(&out);
                                               });
        testing_support::ExpectEveryTruncationFails(ChannelBytes(*channel), [](CGFile& file) {
            return Held<CGChanelData>(CGChanelData::ReadFromFile(&file)) != nullptr;
        });
    }
}

TEST(CGChanelDataTest, ACommandStringChannelIsWrittenFieldByField) {
    auto channel = MakeChannel(CGChanelData::kCmdString);
    As<CGCmdStringChanelData>(channel)->m_strCmd.Assign(u"a");
    RecordBuilder expected;
    // The first four ints are kind 3, a 1, the default method 1 and the default target 0. Two
    // empty address strings follow, then another 1 that opens the payload, then the two command
    // strings. A change in this order would make stored records unreadable.
    expected.Int(3).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1).Str(u"a").Str(u"");
    EXPECT_EQ(ChannelBytes(*channel), expected.Bytes());
}

// Pins which parts of a channel a clone shares and which it duplicates. This matters to whoever
// edits a clone afterwards.
TEST(CGChanelDataTest, ClonesShareEventsAndDeepCopyReturnChannels) {
    auto channels = FilledChannels();
    Held<CGChanelData> events(channels[0]->Clone());
    auto* source = As<CGLVMEventChanelData>(channels[0]);
    ASSERT_EQ(As<CGLVMEventChanelData>(events)->m_arrEvents.GetCount(), 1);
    // The same pointer sits in both arrays, so a change made to the event through one channel
    // shows in the other.
    EXPECT_EQ(As<CGLVMEventChanelData>(events)->m_arrEvents.GetItems()[0], source->m_arrEvents.GetItems()[0]);
    EXPECT_EQ(Narrow(events->m_strAddrObj.GetText()), "btn");

    Held<CGChanelData> button(channels[1]->Clone());
    auto* copy = As<CGGUIButtonChanelData>(button);
    auto* sourceButton = As<CGGUIButtonChanelData>(channels[1]);
    EXPECT_EQ(copy->m_strChanelID.GetLength(), 0) << "the channel id is not copied";
    EXPECT_EQ(copy->m_nCmdFlags, sourceButton->m_nCmdFlags);
    EXPECT_TRUE(copy->m_blVisible);
    ASSERT_TRUE(copy->m_pReturnChanelData);
    // Different addresses with the same kind show that the return channel was cloned, so deleting
    // or editing it in one button leaves the other alone.
    EXPECT_NE(copy->m_pReturnChanelData.Peek(), sourceButton->m_pReturnChanelData.Peek());
    EXPECT_EQ(copy->m_pReturnChanelData->GetKind(), CGChanelData::kCmdString);

    Held<CGChanelData> messages(channels[3]->Clone());
    auto* held = As<CGGUIMsgChanelData>(messages)->m_parrGUIMsg.Peek();
    ASSERT_EQ(held->GetCount(), 1);
    // Messages are duplicated, unlike the events of an LVM channel above. The path check that
    // follows shows that their contents went across too.
    EXPECT_NE(held->GetMessage(0), As<CGGUIMsgChanelData>(channels[3])->m_parrGUIMsg->GetMessage(0));
    EXPECT_EQ(Narrow(held->GetMessage(0)->m_strCtrlID.GetText()), "wnd\\text");

    auto other = MakeChannel(CGChanelData::kCmdString);
    // False does not mean that nothing happened: the address has been taken over by then, and only
    // the payload of the other kind was left out.
    EXPECT_FALSE(other->CopyFrom(channels[1].get())) << "another kind copies the address only";
    EXPECT_EQ(Narrow(other->m_strAddrPath.GetText()), "wnd\\panel");
    EXPECT_EQ(As<CGCmdStringChanelData>(other)->m_strCmd.GetLength(), 0);
    EXPECT_FALSE(other->CopyFrom(nullptr));
}

// Covers the button's command property and the object property it acts on: first the return
// channel is deleted, then one of another kind is put in its place.
TEST(CGChanelDataTest, ButtonPropertiesDeleteAndReplaceTheReturnChannel) {
    auto channels = FilledChannels();
    auto* button = As<CGGUIButtonChanelData>(channels[1]);
    CEditParamValue value;
    ASSERT_TRUE(button->GetProperty(u"cmd_del_chanel", value));
    EXPECT_TRUE(value.m_blValue);
    // The call reports false even though it deletes the channel, as the next line shows. A caller
    // cannot use the result to tell whether the command ran.
    EXPECT_FALSE(button->SetProperty(u"cmd_del_chanel", value));
    EXPECT_FALSE(button->m_pReturnChanelData);
    ASSERT_EQ(button->GetObjectKindCount(u"m_pReturnChanelData"), 4);
    // The number passed is a kind, not a position: 2 gives "GUI Button", while the third name in
    // the list would be "Command String".
    EXPECT_EQ(Narrow(button->GetObjectKindName(u"m_pReturnChanelData", 2)), "GUI Button");
    ASSERT_TRUE(button->CreatePropertyObject(u"m_pReturnChanelData", CGChanelData::kGUIMessage));
    EXPECT_EQ(button->m_pReturnChanelData->GetKind(), CGChanelData::kGUIMessage);
    ASSERT_EQ(button->GetFlagCount(u"m_nCmdFlags"), 3);
    // Flag names, in contrast, are an array counted from 0, so [2] is the last of the three.
    EXPECT_EQ(Narrow(button->GetFlagNames(u"m_nCmdFlags")[2]), "Reset");
}

TEST(CGChanelDataTest, ClearEmptiesTheAddressAndThePayload) {
    auto channels = FilledChannels();
    // Clear is called through the base type, so the payload checks below hold only if each kind's
    // own clearing runs as well.
    for (Held<CGChanelData>& channel : channels) channel->Clear();
    EXPECT_EQ(channels[0]->m_strAddrPath.GetLength(), 0);
    EXPECT_EQ(channels[0]->m_nMethod, CGChanelData::kPost) << "the method stays";
    EXPECT_EQ(As<CGLVMEventChanelData>(channels[0])->m_arrEvents.GetCount(), 0);
    EXPECT_FALSE(As<CGGUIButtonChanelData>(channels[1])->m_pReturnChanelData);
    EXPECT_EQ(As<CGCmdStringChanelData>(channels[2])->m_strCmd2.GetLength(), 0);
    // The message array object itself is gone here, while the LVM channel keeps its array and only
    // empties it. Code that uses m_parrGUIMsg after Clear must expect null.
    EXPECT_FALSE(As<CGGUIMsgChanelData>(channels[3])->m_parrGUIMsg);
    RecordBuilder absent;
    // The method and the target keep their filled values and both address strings are empty. The
    // final 1 opens the payload and the 0 says that no array follows.
    absent.Int(4).Int(1).Int(CGChanelData::kPost).Int(CGChanelData::kToObject).Str(u"").Str(u"").Int(1).Int(0);
    EXPECT_EQ(ChannelBytes(*channels[3]), absent.Bytes()) << "a channel without array writes present flag 0";
}

// A button channel whose return channel is a button channel, `depth` deep.
std::vector<uint8_t> NestedButtons(int32_t depth) {
    RecordBuilder record;
    for (int32_t i = 0; i < depth; ++i) {
        // One level is a whole button record: the common part, the payload's opening 1, an empty
        // channel id, flags 0, visible false, and a present flag of 1 that makes the reader expect
        // another channel next.
        record.Int(2).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1).Str(u"").Int(0).Byte(false).Int(1);
    }
    // The innermost return channel is a plain command string, which ends the chain. A depth of 2
    // therefore gives three records in a row.
    record.Int(3).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1).Str(u"").Str(u"");
    return record.Bytes();
}

// Feeds in records that are well formed up to one bad value, so each refusal can be traced to that
// value.
TEST(CGChanelDataTest, BadRecordsAreRefused) {
    // The limit is inclusive: kMaxNesting buttons around the final command string still load, and
    // one button more is refused. The bound keeps a record from driving the recursive read
    // arbitrarily deep.
    EXPECT_NE(ChannelFrom(NestedButtons(CGChanelData::kMaxNesting)), nullptr);
    EXPECT_EQ(ChannelFrom(NestedButtons(CGChanelData::kMaxNesting + 1)), nullptr);

    RecordBuilder unknownEvent;
    unknownEvent.Int(1).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1).Int(1).Int(77);
    // The padding leaves plenty of bytes after the event count, so the refusal has to come from
    // kind 77 and not from a count too large for the record.
    unknownEvent.Str(u"room enough for the count of one event");
    EXPECT_EQ(ChannelFrom(unknownEvent.Bytes()), nullptr);

    // One count is negative and the other is the largest int32_t. The record ends right after the
    // count, so neither can be met, and the reader must refuse instead of looping or reserving
    // space for it.
    for (const int32_t count : {-1, 0x7FFFFFFF}) {
        RecordBuilder events;
        events.Int(1).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1).Int(count);
        EXPECT_EQ(ChannelFrom(events.Bytes()), nullptr) << count;
        RecordBuilder messages;
        // After the payload's opening 1 come the present flag 1, the message array's own leading 1
        // and then the bad count.
        messages.Int(4).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1).Int(1).Int(1).Int(count);
        EXPECT_EQ(ChannelFrom(messages.Bytes()), nullptr) << count;
    }
    RecordBuilder unknownKind;
    // Kind 5 is one past the last kind, and the rest is a valid common part, so only the kind can
    // cause the refusal.
    unknownKind.Int(5).Int(1).Int(1).Int(0).Str(u"").Str(u"").Int(1);
    EXPECT_EQ(ChannelFrom(unknownKind.Bytes()), nullptr);

    auto channels = FilledChannels();
    RecordBuilder cut;
    // Read starts after the kind, which ReadFromFile consumes first, so this record opens with the
    // 1 that follows it. It stops after the address path, with no object name or payload.
    cut.Int(1).Int(2).Int(0).Str(u"other");
    // Building the record leaves the file position at its end, so it has to go back before
    // anything can be read.
    eventtest::Rewind(cut.File());
    EXPECT_FALSE(channels[2]->Read(&cut.File()));
    EXPECT_EQ(channels[2]->m_nMethod, CGChanelData::kPost) << "a failed read changes nothing";
}

// Follows a system command from its defaults through copying, its record and Clear, with attention
// to when its event array exists.
TEST(CGSysCommandTest, NewCopiesAndRecords) {
    CGSysCommand command;
    EXPECT_EQ(Narrow(command.m_strCmdID.GetText()), "SysCmd_");
    ASSERT_NE(command.GetEvents(), nullptr);
    EXPECT_EQ(command.GetEvents()->GetCount(), 0);
    EXPECT_EQ(command.GetPropertyCount(), 5);
    ExpectEditParamsConformance(command);

    command.m_strCmdID.Assign(u"SysCmd_BtnSkip");
    command.m_nCmdFlags = CGSysCommand::kOneTime | CGSysCommand::kDisabled;
    Held<CGEvent> event(CGEvent::CreateByKind(EGLEID_CmdEvent));
    command.GetEvents()->Add(event.get());
    Held<CGSysCommand> copy(CGSysCommand::CreateCopy(&command));
    EXPECT_EQ(Narrow(copy->m_strCmdID.GetText()), "SysCmd_BtnSkip");
    EXPECT_EQ(copy->m_nCmdFlags, command.m_nCmdFlags);
    ASSERT_EQ(copy->GetEvents()->GetCount(), 1);
    // The source event is changed after the copy was made. The copy still shows EGCEC_None, so a
    // system command clones its events, whereas an LVM channel's clone shares them.
    static_cast<CGCmdEvent*>(event.get())->m_nCmdID = EGCEC_DoSkip;
    EXPECT_EQ(static_cast<CGCmdEvent*>(copy->GetEvents()->PeekAt(0))->m_nCmdID, EGCEC_None);
    EXPECT_FALSE(copy->CopyFrom(nullptr));

    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return command.Write(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               CGSysCommand read;
                                               return read.Read(&in) && read.Write(&out);
                                           });
    testing_support::ExpectEveryTruncationFails(
        testing_support::RecordBytes([&](CGFile& file) { return command.Write(&file); }),
        [](CGFile& file) { return CGSysCommand().Read(&file); });

    RecordBuilder absent;
    // After the leading 1 come the id, flags 0 and a present flag of 0, so the record carries no
    // event array.
    absent.Int(1).Str(u"SysCmd_A").Int(0).Int(0);
    eventtest::Rewind(absent.File());
    CGSysCommand read;
    ASSERT_TRUE(read.Read(&absent.File()));
    // Even without an array in the record, a command that was just read offers an empty one, so
    // events can be added at once.
    ASSERT_NE(read.GetEvents(), nullptr);
    EXPECT_EQ(read.GetEvents()->GetCount(), 0);
    read.Clear();
    // Clear drops the array altogether. A cleared command differs from a new one here, and
    // GetEvents has to be checked for null.
    EXPECT_EQ(read.GetEvents(), nullptr);
    EXPECT_EQ(read.m_strCmdID.GetLength(), 0);
}

// Covers the array's record layout, then the difference between Read, which appends, and CopyFrom,
// which replaces.
TEST(CGUIMessageArrayTest, RecordsCopiesAndAppendingReads) {
    CGUIMessageArray array;
    array.Add(Message(2, u"a").get());
    array.Add(Message(6, u"b\\c").get());
    RecordBuilder expected;
    // A 1 and the count 2 come first, then for each message its id, system command, flags, control
    // path and user command. The messages have no header of their own.
    expected.Int(1).Int(2).Int(2).Int(21).Int(1).Str(u"a").Str(u"cmd").Int(6).Int(21).Int(1).Str(u"b\\c").Str(u"cmd");
    const std::vector<uint8_t> bytes = testing_support::RecordBytes([&](CGFile& file) { return array.Write(&file); });
    EXPECT_EQ(bytes, expected.Bytes());
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) { return CGUIMessageArray().Read(&file); });

    CGUIMessageArray target;
    target.Add(Message(9, u"old").get());
    eventtest::Rewind(expected.File());
    ASSERT_TRUE(target.Read(&expected.File()));
    // One message held before plus two read gives three.
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(Narrow(target.GetMessage(0)->m_strCtrlID.GetText()), "old") << "old messages stay first";
    EXPECT_EQ(target.GetMessage(2)->m_nMsgID, 6);
    EXPECT_EQ(target.GetMessage(3), nullptr);

    ASSERT_TRUE(target.CopyFrom(&array));
    // The three messages held before are dropped, and the two clones from the source take their
    // place.
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_NE(target.GetMessage(0), array.GetMessage(0));
    EXPECT_EQ(Narrow(target.GetMessage(1)->m_strCtrlID.GetText()), "b\\c");
    EXPECT_FALSE(target.CopyFrom(nullptr));
    // Copying from null reports false but still empties the target, so a failed copy does not
    // preserve the old messages.
    EXPECT_EQ(target.GetCount(), 0);

    ExpectEditParamsConformance(array);
    Held<CGUIMessage3CPI> message = Message(1, u"x");
    ExpectEditParamsConformance(*message);
    EXPECT_EQ(message->GetClassID(), 0x718);
    ASSERT_EQ(message->GetEnumCount(u"m_nMsgID"), 20);
    EXPECT_EQ(Narrow(message->GetEnumNames(u"m_nMsgID")[19]), "c_nGUIMsg3_ChangeLeverState");
    ASSERT_EQ(message->GetEnumCount(u"m_nSysCmdID"), 36);
    EXPECT_EQ(Narrow(message->GetEnumNames(u"m_nSysCmdID")[11]), "Invert Show//Hide");
    // The last position, 35, also has the value 35, so with 36 names the list ends where the
    // numbering does.
    EXPECT_EQ(message->GetEnumValues(u"m_nSysCmdID")[35], 35);
    EXPECT_EQ(message->GetEnumCount(u"m_nFlags"), -1);
    CEditParamValue text;
    text.SetString(u"6");
    // The text "6" would name a valid id as a number, so the refusal is about the value's type and
    // not its range.
    EXPECT_FALSE(message->SetProperty(u"m_nMsgID", text)) << "ids are set from ints only";
    EXPECT_EQ(array.GetClassID(), 0x719);
}

}  // namespace
}  // namespace KV3
