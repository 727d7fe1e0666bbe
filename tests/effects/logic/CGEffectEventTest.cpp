// Effect events and event arrays: records, copies, properties and sending.
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using namespace effecttest;

// One event of each kind with every field away from its default.
CGEffectEvent* MakeEvent(int32_t kind) {
    // CreateByKind hands back an event with a reference count of 1, and that reference passes to
    // the caller, who must put it in a Held or call Release. The pointer is used unchecked, so
    // kind has to be one of the three known kinds; others give null.
    CGEffectEvent* event = CGEffectEvent::CreateByKind(kind);
    event->SetEventName(u"named");
    event->SetAddrType(CGEffectEvent::kAddrByPath);
    event->SetEventHandler(CGEffectEvent::kHandlerToExternal);
    // Two ids rather than one, so that a comparison after a copy or a reload also notices a
    // changed order.
    event->AddAddrID(u"a.b");
    event->AddAddrID(u"c");
    // The casts pick the fields by the real type of the event, so one function can fill all kinds.
    // A new kind needs a block here and a matching one in ExpectSameEvent, or its own fields go
    // untested.
    if (auto* command = dynamic_cast<CGCmdEffectEvent*>(event)) {
        command->SetCmdID(CGCmdEffectEvent::kCmdExecHandler);
        command->SetArg1(u"OnReset");
    }
    if (auto* clone = dynamic_cast<CGCloneEffectEvent*>(event)) {
        clone->SetTemplateSrcAddrType(CGEffectEvent::kAddrToParent);
        clone->SetTemplateSrcID(u"tpl");
        clone->SetCreatedObjectID(u"made");
        clone->SetPosSrc(CGCloneEffectEvent::kPosFromContext);
        clone->SetPos(CGVector3{1.0f, 2.0f, 3.0f});
        clone->SetSortEffectsByZ(true);
    }
    if (auto* sound = dynamic_cast<CGSoundEffectEvent*>(event)) {
        sound->SetCmdID(CGSoundEffectEvent::kSndStop);
        sound->SetSoundID(u"boom");
    }
    return event;
}

// Every field of two events of the same kind agrees.
void ExpectSameEvent(CGEffectEvent* a, CGEffectEvent* b) {
    // Has to be an assertion that stops: the static_casts below turn b into the type found for a,
    // which is valid only when both kinds agree. A failure leaves this helper but not the test
    // that called it.
    ASSERT_EQ(a->GetKind(), b->GetKind());
    // One side becomes a u16string so that the characters are compared; two bare char16_t pointers
    // would be compared as addresses.
    EXPECT_EQ(std::u16string(a->GetEventName()), b->GetEventName());
    EXPECT_EQ(a->GetAddrType(), b->GetAddrType());
    EXPECT_EQ(a->GetEventHandler(), b->GetEventHandler());
    // The loop below indexes both lists by the count of a, so unequal counts must end the
    // comparison first.
    ASSERT_EQ(a->GetAddrIDCount(), b->GetAddrIDCount());
    for (int32_t i = 0; i < a->GetAddrIDCount(); ++i) EXPECT_EQ(std::u16string(a->GetAddrID(i)), b->GetAddrID(i));
    if (auto* command = dynamic_cast<CGCmdEffectEvent*>(a)) {
        auto* other = static_cast<CGCmdEffectEvent*>(b);
        EXPECT_EQ(command->GetCmdID(), other->GetCmdID());
        EXPECT_EQ(std::u16string(command->GetArg1()), other->GetArg1());
    }
    if (auto* clone = dynamic_cast<CGCloneEffectEvent*>(a)) {
        auto* other = static_cast<CGCloneEffectEvent*>(b);
        EXPECT_EQ(clone->GetTemplateSrcAddrType(), other->GetTemplateSrcAddrType());
        EXPECT_EQ(std::u16string(clone->GetTemplateSrcID()), other->GetTemplateSrcID());
        EXPECT_EQ(std::u16string(clone->GetCreatedObjectID()), other->GetCreatedObjectID());
        EXPECT_EQ(clone->GetPosSrc(), other->GetPosSrc());
        EXPECT_EQ(clone->GetPos(), other->GetPos());
        EXPECT_EQ(clone->GetSortEffectsByZ(), other->GetSortEffectsByZ());
    }
    if (auto* sound = dynamic_cast<CGSoundEffectEvent*>(a)) {
        auto* other = static_cast<CGSoundEffectEvent*>(b);
        EXPECT_EQ(sound->GetCmdID(), other->GetCmdID());
        EXPECT_EQ(std::u16string(sound->GetSoundID()), other->GetSoundID());
    }
}

// The values double as indexes into three-element tables in the next test, so they have to stay
// within 0 to 2.
constexpr int32_t kKinds[] = {CGEffectEvent::kKindCmd, CGEffectEvent::kKindClone, CGEffectEvent::kKindSound};

TEST(CGEffectEvent, KindsNamesAndDefaults) {
    // Indexed by the kind's value, not by its place in kKinds. The same goes for the two tables
    // that follow, so all three must change together when a kind is added.
    const char16_t* names[] = {u"CmdEvent", u"CloneEffectEvent", u"SoundEvent"};
    const char16_t* eventNames[] = {u"cmd_event_", u"clone_obj_event_", u"snd_event_"};
    const int32_t classIDs[] = {0x1009, 0x100A, 0x100B};
    for (const int32_t kind : kKinds) {
        EXPECT_EQ(std::u16string(CGEffectEvent::GetKindName(kind)), names[kind]);
        Held<CGEffectEvent> event(CGEffectEvent::CreateByKind(kind));
        EXPECT_EQ(event->GetKind(), kind);
        EXPECT_EQ(event->GetClassID(), classIDs[kind]);
        EXPECT_EQ(std::u16string(event->GetEventName()), eventNames[kind]);
        // The creator owns one reference. Held takes it over without adding another, which is why
        // the count still reads 1 here.
        EXPECT_EQ(event->GetRefCount(), 1);
        EXPECT_FALSE(event->IsProcessed());
    }
    // 3 is the first value past the known kinds and -1 lies below them; both lookups answer null
    // instead of falling back to some kind.
    EXPECT_EQ(CGEffectEvent::GetKindName(3), nullptr);
    EXPECT_EQ(CGEffectEvent::CreateByKind(-1), nullptr);
    CGCloneEffectEvent clone;
    EXPECT_EQ(std::u16string(clone.GetCreatedObjectID()), u"Cloned Object");
    EXPECT_EQ(clone.GetPosSrc(), CGCloneEffectEvent::kPosCoords);
    CGSoundEffectEvent sound;
    EXPECT_EQ(sound.GetCmdID(), CGSoundEffectEvent::kSndPlay);
}

// Saves each kind, reads it back through the shared entry point, which learns the kind from the
// record itself, and compares all fields. MakeEvent moves the fields off their defaults, so a
// field that is not stored shows up as a difference.
TEST(CGEffectEvent, RecordsRoundTripForEveryKind) {
    for (const int32_t kind : kKinds) {
        Held<CGEffectEvent> source(MakeEvent(kind));
        CGMemFile file(256, kReadWrite);
        ASSERT_TRUE(source->Save(&file));
        // A marker right behind the record. If the reader took too few or too many bytes, the next
        // word read would not be 0x7777, even when the event itself looked right.
        Record_WriteInt32(file, 0x7777);
        Rewind(file);
        Held<CGEffectEvent> read(CGEffectEvent::ReadFromFile(&file));
        ASSERT_NE(read.get(), nullptr) << kind;
        ExpectSameEvent(source.get(), read.get());
        int32_t next = 0;
        ASSERT_TRUE(Record_ReadInt32(file, next));
        EXPECT_EQ(next, 0x7777) << kind;
    }
}

TEST(CGEffectEvent, OldCommandRecordsAndEmptyIDSlots) {
    // Written by hand: a command record of version 1 (no argument) whose
    // address list has an empty slot (present word 0) before the id "x".
    CGMemFile file(256, kReadWrite);
    CGString name(u"old");
    CGString id(u"x");
    Record_WriteInt32(file, CGEffectEvent::kKindCmd);
    // Version of the common part; the command part carries its own version further down, so the
    // two can change independently.
    Record_WriteInt32(file, 1);
    Record_WriteString(file, name);
    Record_WriteInt32(file, CGEffectEvent::kAddrByID);
    Record_WriteInt32(file, CGEffectEvent::kHandlerToObject);
    // Counts slots, not ids: two slots follow, of which one is empty.
    Record_WriteInt32(file, 2);
    // An empty slot is this single word, with no string behind it. A reader that expected a string
    // here would lose its place for the rest of the record.
    Record_WriteInt32(file, 0);
    Record_WriteInt32(file, 1);
    Record_WriteString(file, id);
    Record_WriteInt32(file, 1);  // command part version 1
    Record_WriteInt32(file, CGCmdEffectEvent::kCmdExecHandler);
    Rewind(file);
    Held<CGEffectEvent> event(CGEffectEvent::ReadFromFile(&file));
    ASSERT_NE(event.get(), nullptr);
    auto* command = dynamic_cast<CGCmdEffectEvent*>(event.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCmdID(), CGCmdEffectEvent::kCmdExecHandler);
    // Version 1 ends after the command id, so the argument stays empty instead of being read from
    // bytes that are not there.
    EXPECT_EQ(std::u16string(command->GetArg1()), u"");
    // Two slots give one id: the empty slot is dropped rather than kept as an empty string, so "x"
    // moves to index 0.
    ASSERT_EQ(event->GetAddrIDCount(), 1);
    EXPECT_EQ(std::u16string(event->GetAddrID(0)), u"x");
    // The reader stopped exactly at the end, so it neither looked for the absent argument nor left
    // bytes behind.
    EXPECT_EQ(file.Tell(), file.GetSize(false));
}

TEST(CGEffectEvent, UnknownKindsAndTruncatedRecordsGiveNoEvent) {
    LogCapture log;
    CGMemFile unknown(256, kReadWrite);
    // The kind is the first word of a record, so this one word is enough to reach the check for
    // unknown kinds.
    Record_WriteInt32(unknown, 3);
    Rewind(unknown);
    EXPECT_EQ(CGEffectEvent::ReadFromFile(&unknown), nullptr);
    EXPECT_EQ(CGEffectEvent::ReadFromFile(nullptr), nullptr);

    for (const int32_t kind : kKinds) {
        SCOPED_TRACE(kind);
        Held<CGEffectEvent> source(MakeEvent(kind));
        auto write = [&](CGFile& f) { return source->Save(&f); };
        // The callback reads an event and saves it again. The null test comes first, so a failed
        // read reports false instead of calling Save on a null pointer.
        testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
            Held<CGEffectEvent> read(CGEffectEvent::ReadFromFile(&in));
            return read.get() && read->Save(&out);
        });
        // Here the callback returns true when an event came back. A record cut short must yield
        // null, not an event filled halfway.
        testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
            Held<CGEffectEvent> read(CGEffectEvent::ReadFromFile(&prefix));
            return read.get() != nullptr;
        });
    }
    // Taken after the loop, so the text holds the message about kind 3 as well as those from the
    // cut records.
    const std::string text = log.Text();
    EXPECT_NE(text.find("unknown event kind 3"), std::string::npos);
    EXPECT_NE(text.find("CGEffectEvent::Load() ->> damaged"), std::string::npos);
}

// CopyFrom works in two layers: the common fields are taken from an event of a different kind too,
// while the fields of a kind are taken only from a matching one. The ids are added to those
// already in the target.
TEST(CGEffectEvent, CopiesAppendIDsAndTakeOwnFieldsFromTheSameKindOnly) {
    Held<CGEffectEvent> source(MakeEvent(CGEffectEvent::kKindCmd));
    Held<CGEffectEvent> clone(source->Clone());
    // The clone starts without ids, so appending gives it exactly the two of the source.
    ExpectSameEvent(source.get(), clone.get());
    EXPECT_FALSE(clone->IsProcessed());

    CGCmdEffectEvent target;
    target.AddAddrID(u"kept");
    target.CopyFrom(source.get());
    // One id of its own plus two copied makes three, and the existing one stays in front.
    ASSERT_EQ(target.GetAddrIDCount(), 3);
    EXPECT_EQ(std::u16string(target.GetAddrID(0)), u"kept");
    EXPECT_EQ(target.GetCmdID(), CGCmdEffectEvent::kCmdExecHandler);

    CGSoundEffectEvent sound;
    // The source is a command, so the name and the two ids arrive, but the sound's command stays
    // at its default of kSndPlay.
    sound.CopyFrom(source.get());
    EXPECT_EQ(std::u16string(sound.GetEventName()), u"named");
    EXPECT_EQ(sound.GetCmdID(), CGSoundEffectEvent::kSndPlay) << "a command's id is not a sound command";
    // A null source is accepted and changes nothing: the two ids from the previous copy are still
    // there.
    sound.CopyFrom(nullptr);
    EXPECT_EQ(sound.GetAddrIDCount(), 2);
}

// Checks that a kind lists the 7 common entries first and its own after them. The totals are 7 + 5
// = 12 for a command, 7 + 8 = 15 for a clone and 7 + 4 = 11 for a sound.
TEST(CGEffectEventProps, PropertyBlocksOfTheKinds) {
    struct Case {
        int32_t kind;
        int32_t count;
        std::vector<const char16_t*> own;
    };
    // The own entries form a group: a heading opens it, and the same text with two leading
    // underscores closes it. Both ends count as properties, so they are part of the totals.
    const Case cases[] = {
        {CGEffectEvent::kKindCmd, 12, {u"Command params", u"m_nCmdID", u"m_strArg1", u"str_help", u"__Command params"}},
        {CGEffectEvent::kKindClone,
         15,
         {u"CloneEffect properties", u"m_nTemplateSrcAddrType", u"m_strTemplateSrcID", u"m_strCreatedObjectID",
          u"m_nPosSrc", u"m_vPos", u"m_blSortEffectsByZ", u"__CloneEffect properties"}},
        {CGEffectEvent::kKindSound, 11, {u"Sound properties", u"m_strSoundID", u"m_nCmdID", u"__Sound properties"}},
    };
    const char16_t* common[] = {u"Common properties", u"m_nCLSID",      u"m_strEventName",      u"m_nAddrType",
                                u"m_nEventHandler",   u"m_arrAddrID",   u"__Common properties"};
    for (const Case& c : cases) {
        Held<CGEffectEvent> event(MakeEvent(c.kind));
        // Stops on a mismatch, because the loops below ask for names by index up to that count.
        ASSERT_EQ(event->GetPropertyCount(), c.count);
        for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(std::u16string(event->GetPropertyName(i)), common[i]);
        for (size_t i = 0; i < c.own.size(); ++i) {
            // Own entries begin at index 7, right after the common block.
            EXPECT_EQ(std::u16string(event->GetPropertyName(static_cast<int32_t>(7 + i))), c.own[i]);
        }
        ExpectEditParamsConformance(*event.get());
    }
    Held<CGEffectEvent> command(CGEffectEvent::CreateByKind(CGEffectEvent::kKindCmd));
    Held<CGEffectEvent> sound(CGEffectEvent::CreateByKind(CGEffectEvent::kKindSound));
    // The same property carries a different caption in a command and in a sound, so captions have
    // to be looked up on the event and not shared by property name.
    EXPECT_EQ(std::u16string(command->GetPropertyCaption(u"m_nEventHandler")), u"Handler");
    EXPECT_EQ(std::u16string(sound->GetPropertyCaption(u"m_nEventHandler")), u"Event Handler");
    EXPECT_EQ(std::u16string(command->GetPropertyCaption(u"m_nAddrType")), u"Addres Type");
}

TEST(CGEffectEventProps, ValuesAndEnumerations) {
    Held<CGEffectEvent> command(MakeEvent(CGEffectEvent::kKindCmd));
    CEditParamValue value;
    ASSERT_TRUE(command->GetProperty(u"m_nCLSID", value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"CmdEvent");
    ASSERT_TRUE(command->GetProperty(u"str_help", value));
    EXPECT_EQ(value.m_nType, nEPT_HelpText);
    // MakeEvent left the command at kCmdExecHandler, and the help describes the argument of that
    // command.
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"ExecHandler: Arg 1 = <Handler ID> ");
    // The class entry can be read but not written.
    EXPECT_FALSE(command->SetProperty(u"m_nCLSID", value));

    // 3.0 is a whole number, yet it is refused: the type of the value decides, not whether it
    // could be converted.
    value.SetFloat(3.0f);
    EXPECT_FALSE(command->SetProperty(u"m_nCmdID", value)) << "integer values only";
    value.SetInt(CGCmdEffectEvent::kCmdShow);
    ASSERT_TRUE(command->SetProperty(u"m_nCmdID", value));
    EXPECT_EQ(static_cast<CGCmdEffectEvent*>(command.get())->GetCmdID(), CGCmdEffectEvent::kCmdShow);

    Held<CGEffectEvent> sound(MakeEvent(CGEffectEvent::kKindSound));
    // The value object is reused and still holds kCmdShow from above; the call must overwrite it
    // with the kSndStop that MakeEvent set.
    ASSERT_TRUE(sound->GetProperty(u"m_nCmdID", value));
    EXPECT_EQ(value.m_nType, nEPT_Int);
    EXPECT_EQ(value.m_nValue, CGSoundEffectEvent::kSndStop);

    // One expected enumeration. Looking at the last entry checks the count and also that the lists
    // of names and values line up at their end.
    struct Enum {
        CGEffectEvent* event;
        const char16_t* name;
        int32_t count;
        const char16_t* lastName;
        int32_t lastValue;
    };
    Held<CGEffectEvent> clone(MakeEvent(CGEffectEvent::kKindClone));
    // The table keeps plain pointers, so the three Held objects must outlive it; they are declared
    // before it and go away after it.
    const Enum enums[] = {
        {command.get(), u"m_nAddrType", 6, u"To Childs recursive", 5},
        {command.get(), u"m_nEventHandler", 2, u"To External Handler", 1},
        {command.get(), u"m_nCmdID", 14, u"DisableBorn", 10},
        {sound.get(), u"m_nCmdID", 2, u"Stop", 2},
        {clone.get(), u"m_nTemplateSrcAddrType", 6, u"To Childs recursive", 5},
        {clone.get(), u"m_nPosSrc", 5, u"Default", 5},
    };
    for (const Enum& e : enums) {
        const std::string shown = testing_support::EditParamsNarrow(e.name);
        // Must stop on a mismatch, since the count is used below to index the last entry of both
        // lists.
        ASSERT_EQ(e.event->GetEnumCount(e.name), e.count) << shown;
        EXPECT_EQ(e.event->GetEnumValueType(e.name), nEPT_Int) << shown;
        EXPECT_EQ(std::u16string(e.event->GetEnumNames(e.name)[e.count - 1]), e.lastName) << shown;
        EXPECT_EQ(e.event->GetEnumValues(e.name)[e.count - 1], e.lastValue) << shown;
    }
    // The list is in display order, not numeric order: 11 and 12 stand between 2 and 3. Index 4
    // therefore means value 11, "Visible On", and an index must not be used as a command id.
    const int32_t* commands = command->GetEnumValues(u"m_nCmdID");
    EXPECT_EQ(std::vector<int32_t>(commands, commands + 14),
              (std::vector<int32_t>{-1, 0, 1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(std::u16string(command->GetEnumNames(u"m_nCmdID")[4]), u"Visible On");
    EXPECT_EQ(std::u16string(clone->GetEditorKind(u"m_strTemplateSrcID")), u"CGString_TemplateEffectName");
}

TEST(CGEffectEventProps, AddressListAsAStringArray) {
    CGCmdEffectEvent event;
    const char16_t* name = u"m_arrAddrID";
    // Runs the address list through the generic array interface. The editor for its elements
    // depends on the current address type, so it is asked for again after each SetAddrType.
    EXPECT_EQ(event.GetArrayElementType(name), nEPT_String);
    EXPECT_EQ(std::u16string(event.GetEditorKind(name)), u"CGStringArray_AddrFullID");
    event.SetAddrType(CGEffectEvent::kAddrByPath);
    EXPECT_EQ(std::u16string(event.GetEditorKind(name)), u"CGStringArray_AddrPath");
    event.SetAddrType(CGEffectEvent::kAddrToSelf);
    // An event addressed to itself needs no ids, and null says that there is no special editor for
    // them.
    EXPECT_EQ(event.GetEditorKind(name), nullptr);

    // The result is the index of the new element, so the first call on an empty list gives 0.
    EXPECT_EQ(event.AddNewArrayElement(name), 0);
    EXPECT_EQ(event.AddNewArrayElement(name), 1);
    CEditParamValue value;
    value.SetString(u"first");
    ASSERT_TRUE(event.SetArrayElement(name, 0, value));
    value.SetString(u"second");
    ASSERT_TRUE(event.SetArrayElement(name, 1, value));
    // With two elements the valid indexes are 0 and 1. Writing at 2 fails and does not extend the
    // list.
    EXPECT_FALSE(event.SetArrayElement(name, 2, value));
    // The list turns from first, second into second, first. Removing index 0 afterwards leaves
    // "first", which shows that the elements really moved.
    ASSERT_TRUE(event.SwapArrayElements(name, 0, 1));
    ASSERT_TRUE(event.GetArrayElement(name, 0, value));
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"second");
    ASSERT_TRUE(event.RemoveArrayElement(name, 0));
    EXPECT_EQ(event.GetArraySize(name), 1);
    EXPECT_EQ(std::u16string(event.GetAddrID(0)), u"first");
    ASSERT_TRUE(event.ClearArray(name));
    EXPECT_EQ(event.GetArraySize(name), 0);
}

TEST(CGEffectEventArray, RecordRoundTripAppends) {
    CGEffectEventArray source;
    for (const int32_t kind : kKinds) {
        CGEffectEvent* event = MakeEvent(kind);
        source.Add(event);
        // The array holds a reference of its own after Add, so the one from MakeEvent is given up
        // here; keeping it would leak the event.
        event->Release();
    }
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(source.Save(&file));
    Rewind(file);
    CGEffectEventArray read;
    // Put in before reading, to show that Read appends and does not clear the array.
    CGEffectEvent* first = MakeEvent(CGEffectEvent::kKindSound);
    read.Add(first);
    first->Release();
    ASSERT_TRUE(CGEffectEventArray::Read(&file, &read));
    ASSERT_EQ(read.GetCount(), 4);
    // One event was there already, so the event at i in the source lands at i + 1, giving 1 + 3 =
    // 4 in total.
    for (int32_t i = 0; i < 3; ++i) ExpectSameEvent(source.PeekAt(i), read.PeekAt(i + 1));
    EXPECT_FALSE(CGEffectEventArray::Read(nullptr, &read));
}

TEST(CGEffectEventArray, RecordKitHoldsWithEveryKind) {
    CGEffectEventArray source;
    for (const int32_t kind : kKinds) {
        CGEffectEvent* event = MakeEvent(kind);
        source.Add(event);
        event->Release();
    }
    auto write = [&](CGFile& f) { return source.Save(&f); };
    testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
        // A new array for each call matters because Read appends; a shared one would collect
        // events from earlier calls and save too many.
        CGEffectEventArray read;
        return CGEffectEventArray::Read(&in, &read) && read.Save(&out);
    });
    LogCapture log;
    // The array may hold events read before the cut, so the result of Read, not the count, tells
    // whether the list is good.
    testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
        CGEffectEventArray read;
        return CGEffectEventArray::Read(&prefix, &read);
    });
    EXPECT_NE(log.Text().find("CGEffectEventArray::Read() ->> damaged event list"), std::string::npos);
}

TEST(CGEffectEventArray, DamagedListsFail) {
    CGEffectEventArray source;
    CGEffectEvent* event = MakeEvent(CGEffectEvent::kKindCmd);
    source.Add(event);
    event->Release();
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(source.Save(&file));
    std::vector<uint8_t> bytes = Bytes(file);
    LogCapture log;
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // The offsets are bytes into the saved list: the word at 4 is the number of events, 1 here,
    // and the word at 8 is the kind of the first event.
    const Case cases[] = {
        {"a count beyond the bytes left", 4, 1000000},
        {"an unknown event kind", 8, 7},
    };
    for (const Case& c : cases) {
        // Each case starts again from the intact bytes, so a failure comes from its one changed
        // word.
        std::vector<uint8_t> damaged = bytes;
        SetWordAt(damaged, c.offset, c.value);
        CGMemFile in(256, kReadWrite);
        effecttest::Fill(in, damaged);
        CGEffectEventArray read;
        EXPECT_FALSE(CGEffectEventArray::Read(&in, &read)) << c.what;
    }
    EXPECT_NE(log.Text().find("CGEffectEventArray::Read() ->> damaged event list"), std::string::npos);
}

TEST(CGEffectEventArray, SendRoutesEveryEventInOrder) {
    Root<CTestContainer> root(new CTestContainer(u"root"));
    AddNew(root.get(), u"a");
    CGEffectEventArray events;
    // The temporary Held drops its reference at the end of the statement, and the array's own
    // reference keeps the event alive.
    events.Add(Held<CGCmdEffectEvent>(NewCommand(CGCmdEffectEvent::kCmdPause, CGEffectEvent::kAddrToChilds)).get());
    events.Add(Held<CGCmdEffectEvent>(NewCommand(CGCmdEffectEvent::kCmdPlay)).get());
    // The log is shared, so entries from before must go; otherwise the exact comparison below
    // would also see them.
    ExecutedLog().clear();
    EXPECT_TRUE(CGEffectEventArray::Send(root.get(), &events, nullptr));
    // An entry is the name of the object that ran the command and the command's number. The pause
    // went to the child "a" first, then the play ran on the root itself, in the order the events
    // were added.
    EXPECT_EQ(ExecutedLog(), (std::vector<std::u16string>{u"a:5", u"root:4"}));
    EXPECT_FALSE(CGEffectEventArray::Send(nullptr, &events, nullptr));
    CGEffectEventArray empty;
    // An empty list counts as nothing sent, so the result is false although the target is valid.
    EXPECT_FALSE(CGEffectEventArray::Send(root.get(), &empty, nullptr));
}

TEST(CGEffectEventArray, EventListProperty) {
    CGEffectEventArray events;
    const char16_t* name = u"m_arrEvents";
    ASSERT_EQ(events.GetPropertyCount(), 1);
    EXPECT_EQ(std::u16string(events.GetPropertyCaption(name)), u"Events");
    EXPECT_EQ(events.GetArrayElementType(name), nEPT_Object);
    ASSERT_EQ(events.GetArrayElementKindCount(name), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // For this list the index of a kind equals its value, so adding by i builds a list of
        // kinds 0, 1, 2.
        EXPECT_EQ(events.GetArrayElementKindByIndex(name, i), i);
        EXPECT_EQ(std::u16string(events.GetArrayElementKindName(name, i)), CGEffectEvent::GetKindName(i));
        ASSERT_TRUE(events.AddArrayElementOfKind(name, i));
    }
    // A refused kind must leave no empty element behind, which the unchanged size of 3 confirms.
    EXPECT_FALSE(events.AddArrayElementOfKind(name, 3));
    EXPECT_EQ(events.GetArraySize(name), 3);
    ASSERT_TRUE(events.SwapArrayElements(name, 0, 2));
    CEditParamValue value;
    ASSERT_TRUE(events.GetArrayElement(name, 0, value));
    // GetObjectRef yields a counted reference, and Held gives it back at the end of the test.
    Held<CEditParams> held(value.GetObjectRef());
    // The same object, not a copy, so edits made through the property reach the event in the list.
    EXPECT_EQ(held.get(), events.PeekAt(0));
    EXPECT_EQ(events.PeekAt(0)->GetKind(), CGEffectEvent::kKindSound);
    ASSERT_TRUE(events.RemoveArrayElement(name, 0));
    EXPECT_EQ(events.GetArraySize(name), 2);
    ASSERT_TRUE(events.ClearArray(name));
    EXPECT_EQ(events.GetArraySize(name), 0);
    ExpectEditParamsConformance(events);
}

}  // namespace
}  // namespace KV3
