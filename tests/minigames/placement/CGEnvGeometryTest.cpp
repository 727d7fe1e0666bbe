// Geometry entries with a position and the list block of their owners.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "render/TVFGR.h"
#include "scene/CGCmdEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using placetest::Held;
using placetest::Piece;
using placetest::RecordBuilder;

// A list of entries: each a geometry at (x, 0) or none, at a position.
struct Entry {
    bool geometry;
    CGVector3 pos;
};
// Appends to what the list already holds. Only x reaches the geometry; y and z are kept in the
// entry's position alone. The Held locals drop their references on leaving scope, so Assign and
// Add have to take their own.
void Fill(CGRefArray<CGEnvGeometry>& list, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
        Held<CGEnvGeometry> entry(EnvGeometry_Make());
        if (e.geometry) {
            Held<CGExpSimpleGeometryR> geometry = Piece(e.pos.x, 0.0f);
            entry->m_pGeometry.Assign(geometry.get());
        }
        entry->m_vPos = e.pos;
        list.Add(entry.get());
    }
}

std::vector<uint8_t> Written(CGRefArray<CGEnvGeometry>& list) {
    CGMemFile file(256, eventtest::kReadWrite);
    CRecordTransfer t = CRecordTransfer::Writer(file);
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. Writing passes
    // no renderer; Read passes one, as it has geometries to build.
    EXPECT_TRUE(EnvGeometry_TransferList(t, list, nullptr, false));
    return testing_support::RecordKitBytes(file);
}

// Hands back the result instead of checking it, so that the tests of refused records can use it
// too.
bool Read(const std::vector<uint8_t>& bytes, CGRefArray<CGEnvGeometry>& list) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    CRecordTransfer t = CRecordTransfer::Reader(file);
    return EnvGeometry_TransferList(t, list, placetest::GeometryRenderer(), false);
}

TEST(CGEnvGeometry, ListsItsGeometryAndPosition) {
    Held<CGEnvGeometry> entry(EnvGeometry_Make());
    EXPECT_EQ(entry->GetClassID(), 0);
    EXPECT_EQ(entry->Clone(), nullptr);
    EXPECT_EQ(entry->GetPropertyCount(), 2);
    struct Row {
        int32_t index;
        const char* name;
        const char* caption;
        int32_t type;
        int32_t classId;
    };
    for (const Row& row : {Row{0, "m_pGeometry", "Geometry", nEPT_Object, 0x300},
                           Row{1, "m_vPos", "Position", nEPT_Vector3, 0}}) {
        const char16_t* name = entry->GetPropertyName(row.index);
        EXPECT_EQ(eventtest::Narrow(name), row.name);
        EXPECT_EQ(eventtest::Narrow(entry->GetPropertyCaption(name)), row.caption);
        EXPECT_EQ(entry->GetPropertyType(name), row.type);
        EXPECT_EQ(entry->GetPropertyClassID(name), row.classId);
    }
    EXPECT_EQ(entry->GetPropertyName(2), nullptr);
    testing_support::ExpectEditParamsConformance(*entry);
}

TEST(CGEnvGeometry, AnEmptyObjectClearsTheGeometryAndOtherTagsAreRefused) {
    Held<CGEnvGeometry> entry(EnvGeometry_Make());
    Held<CGExpSimpleGeometryR> geometry = Piece(0.0f, 0.0f);
    EXPECT_TRUE(entry->SetProperty(u"m_pGeometry", kv3test::ObjectValue(geometry.get())));
    EXPECT_EQ(entry->m_pGeometry.Peek(), geometry.get());
    CEditParamValue read;
    ASSERT_TRUE(entry->GetProperty(u"m_pGeometry", read));
    // GetObjectRef hands over a reference, which Held releases at the end of the test.
    Held<CEditParams> held(read.GetObjectRef());
    EXPECT_EQ(held.get(), geometry.get());
    // An object offered for the vector property is refused, and the position must still be zero
    // afterwards. Null for the object property further down is no refusal: it succeeds and empties
    // the field.
    EXPECT_FALSE(entry->SetProperty(u"m_vPos", kv3test::ObjectValue(geometry.get())));
    EXPECT_EQ(entry->m_vPos, CGVector3{});
    EXPECT_TRUE(entry->SetProperty(u"m_vPos", kv3test::VectorValue({1.0f, 2.0f, 3.0f})));
    EXPECT_EQ(entry->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(entry->SetProperty(u"m_pGeometry", kv3test::ObjectValue(nullptr)));
    EXPECT_FALSE(entry->m_pGeometry);
}

TEST(CGEnvGeometry, TheEditorArrayAddsRemovesClearsAndSwapsEntries) {
    CGRefArray<CGEnvGeometry> list;
    TElementArray<CGEnvGeometry, &EnvGeometry_Make> array(u"m_arrEnvGeometry", list);
    EXPECT_TRUE(array.Names(u"m_arrEnvGeometry"));
    EXPECT_FALSE(array.Names(u"m_arrenvgeometry"));
    EXPECT_FALSE(array.Names(nullptr));
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(array.AddNew(), i);
    EXPECT_EQ(list.GetItems()[0]->m_vPos, CGVector3{});
    CGEnvGeometry* first = list.GetItems()[0];
    // Swap exchanges the entries themselves, not their contents: the pointer first found at 0 is
    // then at 2. With three entries, index 3 is out of range for Swap and Element alike.
    EXPECT_TRUE(array.Swap(0, 2));
    EXPECT_EQ(list.GetItems()[2], first);
    EXPECT_FALSE(array.Swap(2, 3));
    CEditParamValue value;
    EXPECT_TRUE(array.Element(2, value));
    EXPECT_EQ(value.m_Object.Peek(), first);
    EXPECT_FALSE(array.Element(3, value));
    EXPECT_FALSE(array.Remove(-1));
    EXPECT_TRUE(array.Remove(0));
    EXPECT_EQ(array.Size(), 2);
    EXPECT_TRUE(array.Clear());
    EXPECT_EQ(array.Size(), 0);
}

TEST(CGEnvGeometry, TheListBlockLosesTheBareEntriesPositionButKeepsTheirPlace) {
    CGRefArray<CGEnvGeometry> list;
    // The bare middle entry is given (7, 7, 7) so that the loss shows: its record is the lone 0,
    // so it reads back at the origin, yet it still fills index 1.
    Fill(list, {{true, {10.0f, 1.0f, 0.5f}}, {false, {7.0f, 7.0f, 7.0f}}, {true, {30.0f, 2.0f, 0.0f}}});
    const std::vector<uint8_t> bytes = Written(list);
    // count, then present + geometry + position, a lone 0, present + ...
    CGRefArray<CGEnvGeometry> back;
    // An entry already in the list shows that reading replaces: the count is 3 afterwards, not 4.
    Fill(back, {{true, {99.0f, 0.0f, 0.0f}}});
    ASSERT_TRUE(Read(bytes, back));
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetItems()[0]->m_vPos, (CGVector3{10.0f, 1.0f, 0.5f}));
    EXPECT_FALSE(back.GetItems()[1]->m_pGeometry);
    EXPECT_EQ(back.GetItems()[1]->m_vPos, CGVector3{}) << "kept as a placeholder at the origin";
    EXPECT_TRUE(back.GetItems()[2]->m_pGeometry);
    EXPECT_EQ(Written(back), bytes) << "the bytes written stay the same";
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        CGRefArray<CGEnvGeometry> cut;
        CRecordTransfer t = CRecordTransfer::Reader(file);
        return EnvGeometry_TransferList(t, cut, placetest::GeometryRenderer(), false);
    });
}

TEST(CGEnvGeometry, BadCountsAndGeometriesOfAnotherKindFailAndLeaveTheListAsItWas) {
    // Gives true when the record is refused. The list starts with one entry, and a count still at
    // 1 shows that nothing was added or cleared. After a successful read the count may differ, so
    // it is not checked then.
    const auto refused = [](auto&& write) {
        RecordBuilder b;
        write(b);
        CGRefArray<CGEnvGeometry> list;
        Fill(list, {{false, {5.0f, 5.0f, 5.0f}}});
        const bool read = Read(b.Bytes(), list);
        if (!read) {
            EXPECT_EQ(list.GetCount(), 1) << "untouched";
        }
        return !read;
    };
    for (int32_t count : {-1, 65537, 2147483647}) {
        EXPECT_TRUE(refused([&](RecordBuilder& b) {
            b.Int(count);
            // The count 65537 gets all its 65537 entries as zeros, so running out of data cannot
            // be why it fails: the count itself must be refused. The zeros are not to blame
            // either, as the record of two placeholders below is read.
            for (int32_t i = 0; i < (count == 65537 ? 65537 : 8); ++i) b.Int(0);
        })) << count;
    }
    // After the count of 2 and the present flag of 1, the next 2 names a kind of geometry that the
    // list does not take.
    EXPECT_TRUE(refused([](RecordBuilder& b) { b.Int(2).Int(1).Int(2).Float(0.0f).Float(0.0f).Float(0.0f).Int(0); }));
    EXPECT_FALSE(refused([](RecordBuilder& b) { b.Int(2).Int(0).Int(0); })) << "two placeholders read";
}

TEST(CGEnvGeometry, SceneryIsDrawnWithTheOwnersAlphaAndTheWorldRestored) {
    CGRefArray<CGEnvGeometry> list;
    Fill(list, {{true, {10.0f, 1.0f, 0.0f}}, {false, {}}, {true, {30.0f, 2.0f, 0.0f}}});
    CGERenderer* renderer = placetest::GeometryRenderer();
    // A copy, not a reference, since a reference would compare the matrix with itself after
    // drawing.
    const CGMatrix before = renderer->GetWorldMatrix();
    EnvGeometry_RenderList(list, renderer, 0.25f);
    EXPECT_EQ(std::memcmp(&renderer->GetWorldMatrix(), &before, sizeof(CGMatrix)), 0);
    // Entry 1 has no geometry to look at; drawing has to pass over it and still reach entry 2.
    // 0.25 is exact in binary, so plain equality works.
    for (int32_t i : {0, 2}) EXPECT_EQ(list.GetItems()[i]->m_pGeometry->PeekMesh()->m_fAlpha, 0.25f) << i;
}

}  // namespace
}  // namespace KV3
