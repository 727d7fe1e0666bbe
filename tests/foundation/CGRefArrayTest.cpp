/*
 * Checks who holds a reference at each step in an array of counted objects, and how such an array
 * is emptied, copied and saved. The fixture creates objects with count 1 and keeps that reference
 * until the test is over, so a count above 1 shows what the array or a caller still holds. Objects
 * meant to die during a test are created outside the fixture, and a death counter proves their
 * destruction. The saving tests read the file back as 32-bit words to pin its layout.
 */
#include "foundation/CGRefArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"

namespace {

using KV3::CGRefArray;
using KV3::CRefCounter;

// Counts destructions and carries a tag so order can be checked.
class Tracked : public CRefCounter {
public:
    // The counter lives outside the object because it is read after the object is gone; it has to
    // outlive each object that points to it.
    Tracked(int tag, int* deaths) : m_tag(tag), m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }
    int Tag() const { return m_tag; }

private:
    int m_tag;
    int* m_deaths;
};

// Objects created with count 1 that the fixture releases at the end.
class RefArrayTest : public testing::Test {
protected:
    // This body runs after the test's local arrays are destroyed but before the members are, so
    // m_deaths still exists when these releases destroy the objects.
    ~RefArrayTest() override {
        for (Tracked* object : m_objects) object->Release();
    }
    // The returned pointer is borrowed: the fixture gives back the initial reference itself, so a
    // test releases only references it gained in addition.
    Tracked* Make(int tag) {
        m_objects.push_back(new Tracked(tag, &m_deaths));
        return m_objects.back();
    }
    static std::vector<int> Tags(const CGRefArray<Tracked>& array) {
        std::vector<int> tags;
        // Iterating leaves the counts alone, whereas GetAt would raise one for each element read
        // and upset the checks that follow.
        for (Tracked* object : array) tags.push_back(object->Tag());
        return tags;
    }

    int m_deaths = 0;
    std::vector<Tracked*> m_objects;
};

TEST_F(RefArrayTest, AddHoldsOneReferenceAndFreeGivesItBack) {
    Tracked* a = Make(1);
    CGRefArray<Tracked> array;
    EXPECT_FALSE(array.Add(nullptr));
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_TRUE(array.Add(a));
    // One reference belongs to the fixture and one to the array.
    EXPECT_EQ(a->GetRefCount(), 2);
    array.Free();
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetItems(), nullptr);
}

TEST_F(RefArrayTest, GetAtHandsOutARaisedCount) {
    Tracked* a = Make(1);
    CGRefArray<Tracked> array;
    array.Add(a);
    // The count of 3 is made up of the fixture, the array and this caller, who has to give the
    // reference back with Release.
    Tracked* got = array.GetAt(0);
    ASSERT_EQ(got, a);
    EXPECT_EQ(a->GetRefCount(), 3);
    got->Release();
    EXPECT_EQ(array.GetAt(1), nullptr);
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(a->GetRefCount(), 2);
}

TEST_F(RefArrayTest, InsertAtPlacesBeforeTheIndexWithAReference) {
    CGRefArray<Tracked> array;
    array.Add(Make(1));
    array.Add(Make(3));
    EXPECT_TRUE(array.InsertAt(Make(2), 1));
    EXPECT_TRUE(array.InsertAt(Make(0), 0));
    // An index equal to the count appends: four elements are present here, so 4 is accepted. With
    // five present, index 6 lies beyond the end and is refused.
    EXPECT_TRUE(array.InsertAt(Make(4), 4));
    EXPECT_FALSE(array.InsertAt(Make(9), 6));
    EXPECT_FALSE(array.InsertAt(nullptr, 0));
    EXPECT_EQ(Tags(array), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_objects.back()->GetRefCount(), 1);  // the refused one took no reference
}

TEST_F(RefArrayTest, RemoveAtReleasesAndClosesTheGap) {
    Tracked* a = Make(1);
    Tracked* b = Make(2);
    CGRefArray<Tracked> array;
    array.Add(a);
    array.Add(b);
    // Unlike insertion, removal has no use for an index equal to the count.
    EXPECT_FALSE(array.RemoveAt(2));
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(Tags(array), (std::vector<int>{2}));
}

TEST_F(RefArrayTest, ReplaceAtSwapsTheReferenceInPlace) {
    Tracked* a = Make(1);
    Tracked* b = Make(2);
    CGRefArray<Tracked> array;
    array.Add(a);
    array.Add(b);
    EXPECT_TRUE(array.ReplaceAt(0, b));
    EXPECT_EQ(Tags(array), (std::vector<int>{2, 2}));
    EXPECT_EQ(a->GetRefCount(), 1);
    // Element b now sits in both slots, so it carries two array references plus the fixture's.
    EXPECT_EQ(b->GetRefCount(), 3);
    EXPECT_TRUE(array.ReplaceAt(1, b));  // already there: no count changes
    EXPECT_EQ(b->GetRefCount(), 3);
    EXPECT_FALSE(array.ReplaceAt(2, a));
    EXPECT_FALSE(array.ReplaceAt(-1, a));
    EXPECT_FALSE(array.ReplaceAt(0, nullptr));
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(Tags(array), (std::vector<int>{2, 2}));
}

TEST_F(RefArrayTest, ReplaceAtGivesBackTheLastReferenceOfTheReplacedElement) {
    // Created without Make, because the fixture would release these objects again after the array
    // had already destroyed them.
    auto* first = new Tracked(1, &m_deaths);
    auto* second = new Tracked(2, &m_deaths);
    CGRefArray<Tracked> array;
    array.Add(first);
    // From here on the array alone keeps the first object alive, so replacing it must destroy it.
    first->Release();
    EXPECT_TRUE(array.ReplaceAt(0, second));
    second->Release();
    EXPECT_EQ(m_deaths, 1);  // the replaced element went with its last reference
    EXPECT_EQ(Tags(array), (std::vector<int>{2}));
}

TEST_F(RefArrayTest, RemovingTheLastHolderDestroysTheObject) {
    CGRefArray<Tracked> array;
    auto* owned = new Tracked(7, &m_deaths);
    array.Add(owned);
    owned->Release();  // the array's reference is the only one left
    EXPECT_EQ(m_deaths, 0);
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_EQ(m_deaths, 1);
}

TEST_F(RefArrayTest, RemoveAllReleasesEveryElementAndKeepsTheBuffer) {
    Tracked* a = Make(1);
    Tracked* b = Make(2);
    CGRefArray<Tracked> array;
    array.Add(a);
    array.Add(b);
    // The address is kept to show that the same buffer survives, with its used slots set back to
    // null.
    Tracked** items = array.GetItems();
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetItems(), items);
    EXPECT_EQ(array.GetCapacity(), 8);
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(items[1], nullptr);
    // The sum of 2 means one reference each, the fixture's own.
    EXPECT_EQ(a->GetRefCount() + b->GetRefCount(), 2);
}

TEST_F(RefArrayTest, CopyFromReservesAndRaisesEveryCount) {
    CGRefArray<Tracked> source;
    for (int tag = 0; tag < 5; ++tag) source.Add(Make(tag));
    CGRefArray<Tracked> copy(2);
    copy.Add(Make(9));
    ASSERT_TRUE(copy.CopyFrom(source));
    // The copy had capacity 2 and reserves room for the five incoming elements, giving 2 + 5 = 7.
    // Its own element stays in front, so the copy appends and does not replace.
    EXPECT_EQ(copy.GetCapacity(), 7);
    EXPECT_EQ(Tags(copy), (std::vector<int>{9, 0, 1, 2, 3, 4}));
    // Fixture, source and copy each hold one reference.
    EXPECT_EQ(m_objects[0]->GetRefCount(), 3);
}

TEST_F(RefArrayTest, DestroyingTheArrayReleasesWhatItHolds) {
    Tracked* a = Make(1);
    {
        // The inner block ends the array's life before the last check. The same object added twice
        // is counted twice, giving 1 + 2 = 3, and both references come back.
        CGRefArray<Tracked> array;
        array.Add(a);
        array.Add(a);
        EXPECT_EQ(a->GetRefCount(), 3);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(RefArrayTest, InitReleasesAndStartsOverWithStepEight) {
    Tracked* a = Make(1);
    CGRefArray<Tracked> array(3);
    array.Add(a);
    array.Init();
    EXPECT_EQ(a->GetRefCount(), 1);
    // The step of 3 given at construction is not kept; Init puts 8 in its place.
    EXPECT_EQ(array.GetGrowStep(), 8);
    EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(CGRefArrayOwned, DeleteObjectsDestroysEachWhateverItsCount) {
    int deaths = 0;
    CGRefArray<> array;
    for (int i = 0; i < 3; ++i) {
        auto* object = new Tracked(i, &deaths);
        object->AddRef();  // extra references do not keep it alive
        array.Add(object);
        // The count goes 1, 2 by AddRef, 3 by Add and 2 here, so DeleteObjects destroys an object
        // that still has a reference beyond the array's. The virtual destructor makes the Tracked
        // part run although the array does not name that type.
        object->Release();
    }
    array.DeleteObjects();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetItems(), nullptr);
}

// A heap record that holds a counted reference, as production lists keep them.
struct FrameRecord {
    // Borrowed: clearing the record only nulls this pointer, since it refers to a local variable
    // of the test.
    void* production;
    CRefCounter* frame;
};

// Has to run before the record is deleted, because the record has no destructor that would give
// back the frame's reference.
void ClearFrameRecord(FrameRecord* record) {
    record->frame->Release();
    record->frame = nullptr;
    record->production = nullptr;
}

TEST(CGRefArrayRecords, DeleteRecordsClearsThenDeletesEachRecord) {
    int deaths = 0;
    CGRefArray<FrameRecord> records;
    int production = 0;
    for (int i = 0; i < 2; ++i) {
        // The record takes over the initial count of 1 from the new frame, so the single Release
        // while clearing destroys it.
        ASSERT_TRUE(records.Push(new FrameRecord{&production, new Tracked(i, &deaths)}));
    }
    records.DeleteRecords(&ClearFrameRecord);  // the records' deletion is checked by the leak checker
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(records.GetCount(), 0);
    EXPECT_EQ(records.GetCapacity(), 0);
}

// An editable element whose record is its id; the write fails on request.
class Saved : public CRefCounter {
public:
    explicit Saved(int32_t id) : m_id(id) {}
    bool Write(KV3::CGFile* file) {
        // Noted during the call, so that a test can tell whether the array holds an extra
        // reference while the element writes itself.
        m_countWhileWriting = m_nRefCount;
        // A negative id fails before anything is written, and a short write counts as a failure
        // too.
        return m_id >= 0 && file->Write(&m_id, sizeof m_id) == sizeof m_id;
    }
    bool Save(KV3::CGFile* file) { return Write(file); }
    int32_t m_countWhileWriting = 0;

private:
    int32_t m_id;
};

std::vector<int32_t> Words(KV3::CGMemFile& file) {
    // Bytes beyond the last full group of four are dropped. Reading moves the file position and
    // needs a file opened for reading as well as writing.
    std::vector<int32_t> words(file.GetSize(false) / 4);
    file.Seek(0, KV3::FILE_BEGIN);
    file.Read(words.data(), static_cast<uint32_t>(words.size() * 4));
    return words;
}

TEST(CGRefArraySaveAll, WritesVersionCountAndEachRecord) {
    const uint32_t access = KV3::GENERIC_READ | KV3::GENERIC_WRITE;
    CGRefArray<Saved> array;
    KV3::CGMemFile empty(256, access);
    ASSERT_TRUE(array.SaveAll(&empty));
    // An empty array still writes its header: version 1, then count 0.
    EXPECT_EQ(Words(empty), (std::vector<int32_t>{1, 0}));

    for (const int32_t id : {7, 9}) {
        auto* element = new Saved(id);
        array.Add(element);
        element->Release();
    }
    KV3::CGMemFile file(256, access);
    ASSERT_TRUE(array.SaveAll(&file, &Saved::Write));
    EXPECT_EQ(Words(file), (std::vector<int32_t>{1, 2, 7, 9}));
    EXPECT_EQ(array.GetItems()[0]->m_countWhileWriting, 2);  // held while it writes
    EXPECT_EQ(array.GetItems()[0]->GetRefCount(), 1);

    KV3::CGMemFile other(256, access);
    int calls = 0;
    // A callable that returns nothing is accepted as a writer and counts as success for each
    // element.
    ASSERT_TRUE(array.SaveAll(&other, [&calls](Saved*, KV3::CGFile*) { ++calls; }));
    EXPECT_EQ(calls, 2);
}

TEST(CGRefArraySaveAll, FailsOnAClosedFileOrAFailedElement) {
    CGRefArray<Saved> array;
    auto* bad = new Saved(-1);
    array.Add(bad);
    bad->Release();
    KV3::CGMemFile closed(256, KV3::GENERIC_WRITE);
    closed.Close();
    EXPECT_FALSE(array.SaveAll(&closed));
    EXPECT_FALSE(array.SaveAll(nullptr));
    KV3::CGMemFile file(256, KV3::GENERIC_WRITE);
    // This file is open, so the failure comes from the element with id -1 and not from the file.
    EXPECT_FALSE(array.SaveAll(&file));
}

}  // namespace
