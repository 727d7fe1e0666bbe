// The event array: copies, its record (good, cut, with unknown kinds and
// impossible counts) and its property interface.
#include "scene/CGEventArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/CGCmdEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::EventBytes;
using eventtest::Held;
using eventtest::Make;
using eventtest::Narrow;
using eventtest::RecordBuilder;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::RecordBytes;

// An array of one event of each of the given kinds, named by their index.
Held<CGEventArray> ArrayOf(const std::vector<int32_t>& kinds) {
    Held<CGEventArray> array(new CGEventArray());
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto event = Make(kinds[i]);
        // The name is one letter taken from the position: index 0 gives "a" and index 2 gives "c".
        // Order and origin can then be read off as a string, whatever the kinds are.
        event->m_strEventName.Assign(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str());
        // The local Held goes away at the end of each pass, so the array must keep the event alive
        // by itself.
        EXPECT_TRUE(array->Add(event.get()));
    }
    return array;
}

// Joins the names in array order, so one string comparison checks count, order and contents
// together.
std::string NamesOf(CGEventArray& array) {
    std::string names;
    for (int32_t i = 0; i < array.GetCount(); ++i) names += Narrow(array.PeekAt(i)->m_strEventName.GetText());
    return names;
}

std::vector<uint8_t> ArrayBytes(CGEventArray& array) {
    return RecordBytes([&](CGFile& file) { return array.Write(&file); });
}

// Reads into an array supplied by the caller, since Read appends and several tests need to see
// what becomes of the events already there.
bool ReadInto(CGEventArray& array, const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return array.Read(&file);
}

// Compares the ways of copying: CopyFrom replaces, AppendCopies adds, and CreateCopy makes a new
// array.
TEST(CGEventArrayTest, CopiesCloneTheEventsInOrder) {
    auto source = ArrayOf({0, 12, 25});
    // Sets the flag on the source so that the later check can show that a clone starts
    // unprocessed.
    source->PeekAt(1)->SetProcessed(true);
    auto target = ArrayOf({4});
    EXPECT_TRUE(target->CopyFrom(source.get()));
    // The target's own event, also named "a", is gone. Had it been kept, the string would read
    // "aabc".
    EXPECT_EQ(NamesOf(*target), "abc");
    EXPECT_NE(target->PeekAt(0), source->PeekAt(0));
    EXPECT_FALSE(target->PeekAt(1)->IsProcessed());
    EXPECT_EQ(target->PeekAt(1)->GetKind(), 12);

    EXPECT_TRUE(target->AppendCopies(source.get()));
    EXPECT_EQ(NamesOf(*target), "abcabc");
    // Appending an array to itself must stop at the count it began with, 6 here, and end at 12. A
    // loop that checked the growing count would not finish.
    EXPECT_TRUE(target->AppendCopies(target.get()));
    EXPECT_EQ(NamesOf(*target), "abcabcabcabc");
    EXPECT_FALSE(target->AppendCopies(nullptr));
    EXPECT_EQ(target->GetCount(), 12);

    // A null source empties the target here, while AppendCopies above left all 12 events in place.
    EXPECT_FALSE(target->CopyFrom(nullptr));
    EXPECT_EQ(target->GetCount(), 0);
    // Copying from itself releases first, so nothing is left to clone.
    auto self = ArrayOf({0, 1});
    EXPECT_TRUE(self->CopyFrom(self.get()));
    EXPECT_EQ(self->GetCount(), 0);

    Held<CGEventArray> copy(CGEventArray::CreateCopy(source.get()));
    EXPECT_EQ(NamesOf(*copy), "abc");
    // A null source still yields an array object, an empty one, so the result can be used without
    // a null check.
    Held<CGEventArray> empty(CGEventArray::CreateCopy(nullptr));
    EXPECT_EQ(empty->GetCount(), 0);
}

// Builds the expected bytes from the events' own records, which shows that the array adds only its
// two leading ints and puts nothing between events.
TEST(CGEventArrayTest, RecordHoldsVersionCountAndEachEvent) {
    auto array = ArrayOf({0, 7});
    RecordBuilder expected;
    expected.Int(1).Int(2);
    std::vector<uint8_t> bytes = expected.Bytes();
    for (int32_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t> event = EventBytes(*array->PeekAt(i));
        bytes.insert(bytes.end(), event.begin(), event.end());
    }
    EXPECT_EQ(ArrayBytes(*array), bytes);
}

TEST(CGEventArrayTest, MixedArrayRoundTripsAndEveryCutFailsLeavingTheArrayAsItWas) {
    auto array = ArrayOf(eventtest::BuiltKinds());
    ExpectRecordRoundTrip([&](CGFile& file) { return array->Write(&file); },
                          [](CGFile& in, CGFile& out) {
                              CGEventArray loaded;
                              return loaded.Read(&in) && loaded.Write(&out);
                          });
    const std::vector<uint8_t> golden = ArrayBytes(*array);
    ExpectEveryTruncationFails(golden, [](CGFile& file) {
        // Each cut gets a new target holding one event named "a". Because Read appends, events
        // kept from a partly read record would lengthen the string.
        auto target = ArrayOf({4});
        const bool read = target->Read(&file);
        if (!read) {
            EXPECT_EQ(NamesOf(*target), "a") << "a failed read changed the array";
        }
        return read;
    });
}

TEST(CGEventArrayTest, ReadAppendsAfterTheEventsHeld) {
    auto source = ArrayOf({1, 6});
    auto target = ArrayOf({24});
    ASSERT_TRUE(ReadInto(*target, ArrayBytes(*source)));
    // The first "a" is the event held before, and "ab" are the two that were read.
    EXPECT_EQ(NamesOf(*target), "aab");
    // A count of 1 means that the array is the sole holder, so Read has given up whatever
    // reference it used while loading the event.
    EXPECT_EQ(target->PeekAt(2)->GetRefCount(), 1);
}

TEST(CGEventArrayTest, UnknownKindsAndImpossibleCountsFailTheWholeArray) {
    // The capture must be in place before the reads, since the log text is checked afterwards.
    LogCapture log;
    auto good = Make(EGLEID_CmdStringEvent);
    const std::vector<uint8_t> event = EventBytes(*good);

    // A second event whose kind names no class, followed by a good one.
    RecordBuilder unknown;
    // Announces three events, which matches what follows: a good one, the stray and another good
    // one. The count itself is therefore not the reason for the refusal.
    unknown.Int(1).Int(3);
    std::vector<uint8_t> bytes = unknown.Bytes();
    bytes.insert(bytes.end(), event.begin(), event.end());
    RecordBuilder stray;
    stray.Common(99, 3).Int(1);
    const std::vector<uint8_t> strayBytes = stray.Bytes();
    bytes.insert(bytes.end(), strayBytes.begin(), strayBytes.end());
    bytes.insert(bytes.end(), event.begin(), event.end());
    CGEventArray array;
    EXPECT_FALSE(ReadInto(array, bytes));
    // The first event was readable, yet it is not kept: a read adds the whole record or nothing.
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_NE(log.Text().find("unknown event kind 99"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("CGEventArray::Read: damaged event array"), std::string::npos);

    // Just one event follows the count. The 2 is therefore too high by one, -1 is negative, and
    // 0x7FFFFFFF is far beyond what the bytes could hold.
    for (const int32_t count : {-1, 2, 0x7FFFFFFF}) {
        RecordBuilder counted;
        counted.Int(1).Int(count);
        std::vector<uint8_t> one = counted.Bytes();
        one.insert(one.end(), event.begin(), event.end());
        EXPECT_FALSE(ReadInto(array, one)) << "count " << count;
        EXPECT_EQ(array.GetCount(), 0);
    }

    // A closed file has to make both directions report false, and so does a null file when
    // reading.
    CGMemFile closed(256, eventtest::kReadWrite);
    closed.Close();
    EXPECT_FALSE(array.Read(&closed));
    EXPECT_FALSE(array.Write(&closed));
    EXPECT_FALSE(array.Read(nullptr));
}

// Edits the events through property names and element indices instead of Add and PeekAt, the way a
// generic property editor would.
TEST(CGEventArrayTest, PropertyInterfaceEditsTheEventsByKind) {
    CGEventArray array;
    ExpectEditParamsConformance(array);
    const char16_t* events = u"m_arrEvents";
    EXPECT_EQ(array.GetClassID(), 1080);
    ASSERT_EQ(array.GetPropertyCount(), 1);
    EXPECT_EQ(array.GetPropertyType(events), nEPT_Array);
    EXPECT_EQ(Narrow(array.GetPropertyCaption(events)), "LVM Events");
    EXPECT_EQ(array.GetArrayElementType(events), nEPT_Object);
    // An unknown property name answers -1, so it cannot be mistaken for an empty array, which
    // answers 0.
    EXPECT_EQ(array.GetArraySize(u"m_arrOther"), -1);
    EXPECT_EQ(array.GetArrayElementKindCount(events), 27);
    EXPECT_EQ(array.GetArrayElementKindByIndex(events, 12), 12);
    EXPECT_EQ(Narrow(array.GetArrayElementKindName(events, 21)), "ISpy Event");

    EXPECT_TRUE(array.AddArrayElementOfKind(events, EGLEID_AppearLOEvent));
    EXPECT_TRUE(array.AddArrayElementOfKind(events, EGLEID_CmdEvent));
    // There are 27 kinds counted from 0, so 26 is the last one and 27 is refused without adding an
    // element.
    EXPECT_FALSE(array.AddArrayElementOfKind(events, 27));
    ASSERT_EQ(array.GetArraySize(events), 2);
    // The appear event was added first, so after the swap the command event is at index 0 and the
    // appear event at index 1.
    EXPECT_TRUE(array.SwapArrayElements(events, 0, 1));
    CEditParamValue value;
    ASSERT_TRUE(array.GetArrayElement(events, 0, value));
    Held<CEditParams> first(value.GetObjectRef());
    EXPECT_EQ(first->GetClassID(), 1055);
    EXPECT_FALSE(array.GetArrayElement(events, 2, value));
    EXPECT_TRUE(array.RemoveArrayElement(events, 0));
    // One element is left after the removal above, so index 1 is already past the end.
    EXPECT_FALSE(array.RemoveArrayElement(events, 1));
    // The event left over is the appear event, which confirms both the swap and that the removal
    // took the element at index 0.
    EXPECT_EQ(array.PeekAt(0)->GetKind(), EGLEID_AppearLOEvent);
    EXPECT_TRUE(array.ClearArray(events));
    EXPECT_EQ(array.GetArraySize(events), 0);
}

}  // namespace
}  // namespace KV3
