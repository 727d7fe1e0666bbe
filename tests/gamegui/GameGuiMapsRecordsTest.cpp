// The records of the character box, silhouette and placeable inventories
// and the two maps at every version gate, bad parts, their registration and
// their property interfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "gamegui/CGUICharacterBox3.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gamegui/CGUIMap3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "gamegui/GameGuiKinds.h"
#include "gui/CGUIContainer3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using gameguitest::Held;
using kv3test::CountedTree;
using testing_support::kRecordKitAccess;

// Bytes written by `write` into a memory file.
template <class Write>
std::vector<uint8_t> BytesOf(Write write) {
    // A failed `write` gives an empty vector instead of the bytes written so far, so a
    // half-finished record never reaches a test. Callers that only want an offset take the size of
    // the result.
    CGMemFile file(256, kRecordKitAccess);
    if (!write(&file)) return {};
    return testing_support::RecordKitBytes(file);
}

// The record of a whole control (kind first) read back: null when it fails.
CGUIControl3* Read(const std::vector<uint8_t>& bytes) { return guitest::ReadRecord(bytes); }

// The lambda answers true when a control came out of the shortened bytes, which is what the
// truncation kit must not see for any cut. CountedTree takes the result at once, so even a control
// that should not have been made has an owner.
void ExpectEveryCutFails(const std::vector<uint8_t>& bytes) {
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
}

// An older record made from the newest: the own version at `at` set to
// `version` and the last `drop` bytes (the fields of later versions) cut.
std::vector<uint8_t> Older(std::vector<uint8_t> bytes, size_t at, int32_t version, size_t drop) {
    // This works only because the fields of later versions were appended at the end of the own
    // part and nothing follows that part. `at` must be the offset of the own version, which the
    // callers get by measuring the base part alone, and `drop` must not exceed the record size,
    // since the unsigned subtraction would wrap.
    std::memcpy(bytes.data() + at, &version, sizeof(version));
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Overwrites four bytes in place and leaves the size alone, so the offsets of the other fields
// stay valid. The four bytes from `at` must lie inside the vector.
void WriteInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// ---- Character box ----

// The box's own part at a version after its base part; names of version 3:
// "hero", one without a string, "cat".
std::vector<uint8_t> BoxRecord(int32_t version) {
    // The control supplies only the bytes of the base part, with the constructor's defaults. The
    // box's own values come from the locals below and are never set on `head`.
    Held<CGUICharacterBox3> head(new CGUICharacterBox3());
    return BytesOf([&](CGFile* file) {
        // The qualified call bypasses the box's override, which would also write the box's own
        // part at the newest version. The hand-made part below has to start exactly where the base
        // part ends.
        if (!head->CGUIBaseInventory3::Write(file)) return false;
        CRecordTransfer t = CRecordTransfer::Writer(*file, version);
        CGRect area{1, 2, 3, 4, 0};
        // `present` and `absent` are the int32 flags that stand before an optional part. `count`
        // is 3 because it counts the stored entries, including the one that has a flag but no
        // string.
        int32_t category = 2, present = 1, absent = 0, count = 3;
        bool visibleOnly = true;
        CGString id(u"chief"), hero(u"hero"), cat(u"cat");
        // One list is written twice, for the change and the delete messages, with an absent flag
        // between them for the add messages. The uneven 1, 0, 1 pattern makes a reader that mixes
        // up the three slots fail the counts checked below.
        Held<CGUIMessageArray> list(gameguitest::Posting(u"x"));
        bool ok = t.Version() && t.Rect(area) && t.Int32(category) && t.Bool(visibleOnly) && t.Int32(present) &&
                  t.Check(list->Write(file)) && t.Int32(absent) && t.Int32(present) && t.Check(list->Write(file));
        if (t.From(2)) ok = ok && t.String(id);
        // Three entries follow the count: flag 1 with "hero", flag 0 alone, flag 1 with "cat".
        // Putting the empty entry in the middle shows that the reader goes on to the next flag
        // after it instead of stopping.
        if (t.From(3)) {
            ok = ok && t.Int32(count) && t.Int32(present) && t.String(hero) && t.Int32(absent) && t.Int32(present) &&
                 t.String(cat);
        }
        return ok;
    });
}

TEST(GameGuiMapsRecords, CharacterBoxRecordsOfEveryVersion) {
    for (int32_t version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = BoxRecord(version);
        CountedTree<CGUIControl3> read(Read(bytes));
        ASSERT_NE(read.get(), nullptr);
        auto* box = static_cast<CGUICharacterBox3*>(read.get());
        EXPECT_EQ(box->m_rcArea, (CGRect{1, 2, 3, 4, 0}));
        EXPECT_EQ(box->m_nInventoryCategory, 2);
        EXPECT_TRUE(box->m_blExecEventsOnlyVisible);
        EXPECT_EQ(box->m_pOnChangeCmdMsgArray->GetCount(), 1);
        EXPECT_EQ(box->m_pOnAddElemCmdMsgArray->GetCount(), 0);
        EXPECT_EQ(box->m_pOnDelElemCmdMsgArray->GetCount(), 1);
        EXPECT_EQ(std::u16string(box->m_strObjectID.GetText()), version >= 2 ? u"chief" : u"");
        // From version 3 on, the count of 3 yields two names, so "cat" moves from the third stored
        // entry to index 1. Below version 3 no names are stored and the list stays empty.
        ASSERT_EQ(box->m_arrObjectsID.GetCount(), version >= 3 ? 2 : 0) << "a name without a string is skipped";
        if (version < 3) continue;
        EXPECT_EQ(std::u16string(box->m_arrObjectsID.GetItems()[1]->GetText()), u"cat");
        ExpectEveryCutFails(bytes);
        // The rewritten record is compared with a second rewriting, not with `bytes`: the box now
        // holds two names, while the hand-made record has three entries. From the first rewriting
        // on, reading and writing must give the same bytes.
        const std::vector<uint8_t> written = guitest::RecordOf(box);
        EXPECT_EQ(guitest::RecordOf(CountedTree<CGUIControl3>(Read(written)).get()), written);
    }
    // The names take 16 + 4 + 14 = 34 bytes at the end and the count is the int32 before them, so
    // it starts 38 bytes from the end. 0x7FFFFFFF is the largest int32 and still positive, so a
    // test for negative counts alone would let it through.
    std::vector<uint8_t> huge = BoxRecord(3);
    // The name count sits before the three names (4 + 12, 4, 4 + 10 bytes).
    WriteInt(huge, huge.size() - 34 - 4, 0x7FFFFFFF);
    LogCapture log;
    // The read must give null, and the log must name the reader that refused the count. The log
    // check ties the failure to the box's own part and not to some earlier one.
    CountedTree<CGUIControl3> refused(Read(huge));
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_GE(guitest::CountOf(log.Text(), "CGUICharacterBox3::Read"), 1u) << log.Text();
}

// ---- Silhouette inventory ----

TEST(GameGuiMapsRecords, SilhouetteRecordsKeepTheLayoutModeFromVersionTwo) {
    CountedTree<CGUISilhouetteInventory3> control(new CGUISilhouetteInventory3());
    // These values differ from what a new control is expected to hold, so a field the reader
    // skipped would show up below as its default.
    control->m_nItemW = 44;
    control->m_blShowSilToolTip = true;
    control->m_vToolTipDelta = {3, 4};
    control->EnablePSRect(true);
    control->m_pOnScrollRight_Disable_CmdMsgArray.Adopt(gameguitest::Posting(u"r"));
    control->SetLayoutMode(CGUISilhouetteInventory3::kLayoutPages);
    const std::vector<uint8_t> bytes = guitest::RecordOf(control.get());
    // Writing the base part alone gives its length, which is also the offset of the silhouette's
    // own version number. Older() needs that offset to lower the version.
    const size_t own = BytesOf([&](CGFile* f) { return control->CGUIBaseInventory3::Write(f); }).size();
    struct Case {
        int32_t version;
        size_t drop;
    } cases[] = {{2, 0}, {1, 4}};
    // The version 1 row cuts 4 bytes, the int32 layout mode at the end of the record. The other
    // fields belong to version 1 and must come back in both rounds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CountedTree<CGUIControl3> read(Read(Older(bytes, own, c.version, c.drop)));
        ASSERT_NE(read.get(), nullptr);
        auto* copy = static_cast<CGUISilhouetteInventory3*>(read.get());
        EXPECT_EQ(copy->m_nItemW, 44);
        EXPECT_TRUE(copy->m_blShowSilToolTip);
        EXPECT_EQ(copy->m_vToolTipDelta, (CGVector2{3, 4}));
        ASSERT_NE(copy->PeekPSRect(), nullptr);
        EXPECT_EQ(copy->m_pOnScrollRight_Disable_CmdMsgArray->GetCount(), 1);
        // Version 2 gives back the stored page layout, mode 2. Version 1 has no such field and
        // must fall back to 0, whatever the control that wrote the record had.
        EXPECT_EQ(copy->GetLayoutMode(), c.version == 2 ? 2 : 0);
        // `rfind` with a start of 0 can match only at the front, so a result of 0 means that the
        // ID begins with this prefix.
        EXPECT_EQ(std::u16string(copy->GetID()).rfind(u"silinv_", 0), 0u);
    }
    ExpectEveryCutFails(bytes);
}

// ---- Placeable inventory ----

TEST(GameGuiMapsRecords, PlaceableRecordsCarryTheirElements) {
    CountedTree<CGUIPlaceableInventory3> control(new CGUIPlaceableInventory3());
    control->m_rcArea = {0, 0, 90, 30, 0};
    control->m_blSortByElementPositionId = true;
    control->m_vToolTipDelta = {1, 2};
    control->m_pOnDelElemCmdMsgArray.Adopt(gameguitest::Posting(u"d"));
    // The first element has no back geometry and the second has one, so a single record covers
    // both states of the optional part.
    control->AddElement(-10.0f, 5.0f, u"key");
    Held<CGExpSimpleGeometryR> back(guitest::Quad(nullptr, 0, 0, 4, 4));
    control->AddElement(10.0f, 5.0f, u"a")->m_pBackGeometry.Assign(back.get());
    const std::vector<uint8_t> bytes = guitest::RecordOf(control.get());
    CountedTree<CGUIControl3> read(Read(bytes));
    ASSERT_NE(read.get(), nullptr);
    auto* copy = static_cast<CGUIPlaceableInventory3*>(read.get());
    EXPECT_TRUE(copy->m_blSortByElementPositionId);
    EXPECT_EQ(copy->m_vToolTipDelta, (CGVector2{1, 2}));
    EXPECT_EQ(copy->m_pOnDelElemCmdMsgArray->GetCount(), 1);
    ASSERT_EQ(copy->GetElementCount(), 2);
    // The byte comparison covers what has no check of its own here, such as the positions, the
    // keys and the back geometry. Any of them lost or changed in reading would alter the second
    // record.
    EXPECT_EQ(guitest::RecordOf(copy), bytes);
    ExpectEveryCutFails(bytes);

    // The element count before the first element: two past the bytes left.
    CountedTree<CGUIPlaceableInventory3> one(new CGUIPlaceableInventory3());
    // A single element without geometry makes the tail a known length: 4 + 4 + 4 + 6 + 4 = 22
    // bytes for the element and 4 for its flag. The count lies before those, 30 bytes from the
    // end. Changing the element record's layout moves that offset.
    one->AddElement(0.0f, 0.0f, u"a");
    std::vector<uint8_t> huge = guitest::RecordOf(one.get());
    // count, present flag, then the element: version, x, y, "a" (6), no geometry.
    WriteInt(huge, huge.size() - 22 - 4 - 4, 0x7FFFFFFF);
    LogCapture log;
    CountedTree<CGUIControl3> refused(Read(huge));
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_GE(guitest::CountOf(log.Text(), "CGUIPlaceableInventory3::Read"), 1u) << log.Text();
}

// ---- Interactive map ----

// Location names live in the drawable geometries, which a renderer makes.
class InteractiveMapRecords : public kv3test::MaterialTest {};

TEST_F(InteractiveMapRecords, EveryVersionGateReadsAndTheNewestRoundTrips) {
    // The fields set here include those that later versions added, with values unlike the ones
    // expected from older records. An older record that still gave "pre" or a false offset flag
    // would mean that the cut was not noticed.
    CountedTree<CGUIInteractiveMap3> map(new CGUIInteractiveMap3());
    map->m_dwColorMO = 0x12345678u;
    map->m_blCommandToOnLBtnDown = true;
    map->m_strLocPrefix.Assign(u"pre");
    map->m_blUseCurPlaceTargetOffset = false;
    Held<CGExpSimpleGeometryR> location(guitest::Quad(renderer.get(), 0, 0, 10, 10));
    location->SetName(u"Root*A");
    map->AddLocation(location.get());
    Held<CGExpSimpleGeometryR> marker(guitest::Quad(renderer.get(), 0, 0, 2, 2));
    // This record is taken before the markers are set. The later one differs only by two copies of
    // the same quad, so half of the growth is the size of one marker. The present flags are in
    // both records and cancel out.
    const std::vector<uint8_t> plain = guitest::RecordOf(map.get());
    map->SetMarkers(marker.get(), nullptr, marker.get());
    const std::vector<uint8_t> bytes = guitest::RecordOf(map.get());
    const size_t markerBytes = (bytes.size() - plain.size()) / 2;
    // The common control record comes first, so its length is the offset of the map's own version
    // number.
    const size_t own = BytesOf([&](CGFile* f) { return map->CGUIControl3::Write(f); }).size();
    // The drops add up from the end of the record: 1 byte for the offset flag, 10 for the prefix
    // "pre", then 4 for the flag of the disable marker plus the marker itself. Each older version
    // loses one more of these. The remaining columns say what the reader must then report.
    struct Case {
        int32_t version;
        size_t drop;
        bool disable;
        const char16_t* prefix;
        bool offset;
    } cases[] = {
        {4, 0, true, u"pre", false},
        {3, 1, true, u"pre", true},
        {2, 1 + 10, true, u"", true},
        {1, 1 + 10 + 4 + markerBytes, false, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The renderer is passed along because the location names are kept in drawable geometry,
        // and the name is checked right after.
        CountedTree<CGUIControl3> read(guitest::ReadWith(Older(bytes, own, c.version, c.drop), renderer.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* copy = static_cast<CGUIInteractiveMap3*>(read.get());
        EXPECT_EQ(std::u16string(copy->PeekLocation(0)->GetName().GetText()), u"Root*A");
        EXPECT_EQ(copy->m_dwColorMO, 0x12345678u);
        EXPECT_TRUE(copy->m_blCommandToOnLBtnDown);
        ASSERT_EQ(copy->GetLocationCount(), 1);
        EXPECT_NE(copy->PeekTarget(), nullptr);
        CEditParamValue value;
        // The disable marker is looked at through the property interface, where an empty object
        // stands for an absent marker. The target marker checked above belongs to version 1 and is
        // there in every row.
        ASSERT_TRUE(copy->GetProperty(u"m_pGeomDisable", value));
        EXPECT_EQ(value.m_Object.Peek() != nullptr, c.disable);
        EXPECT_EQ(std::u16string(copy->m_strLocPrefix.GetText()), c.prefix);
        EXPECT_EQ(copy->m_blUseCurPlaceTargetOffset, c.offset);
        EXPECT_FALSE(copy->m_blDrawActiveRect);
    }
    EXPECT_EQ(guitest::RecordOf(CountedTree<CGUIControl3>(guitest::ReadWith(bytes, renderer.get())).get()), bytes);
    ExpectEveryCutFails(bytes);
}

// ---- Map view ----

TEST(GameGuiMapsRecords, MapViewContainersAbsentOrOfUnknownKinds) {
    CountedTree<CGUIMap3> map(new CGUIMap3());
    map->m_fLocationZoom = 2.0f;
    const std::vector<uint8_t> bytes = guitest::RecordOf(map.get());
    EXPECT_EQ(guitest::RecordOf(CountedTree<CGUIControl3>(Read(bytes)).get()), bytes);
    ExpectEveryCutFails(bytes);
    const size_t common = BytesOf([&](CGFile* f) { return map->CGUIControl3::Write(f); }).size();
    // These 56 bytes are the map's own fields that precede the present flag of the first
    // container. Build copies them unchanged and makes the rest itself. A field added before the
    // containers must be added to this sum too.
    const size_t fields = 4 + 20 + 20 + 12;
    // The back container's record serves for both slots. It starts with its kind, so overwriting
    // the first four bytes is enough to pass it off as another kind.
    const std::vector<uint8_t> container = BytesOf([&](CGFile* f) { return map->PeekBack()->Write(f); });
    // Puts together a good start, a present back container and the locations flag. With flag 0 the
    // record ends there and `kind` is not used. With flag 1 a copy of the container follows, with
    // its kind replaced.
    auto Build = [&](int32_t locationsFlag, int32_t kind) {
        std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(common + fields));
        const int32_t present = 1;
        const auto* p = reinterpret_cast<const uint8_t*>(&present);
        out.insert(out.end(), p, p + 4);
        out.insert(out.end(), container.begin(), container.end());
        const auto* flag = reinterpret_cast<const uint8_t*>(&locationsFlag);
        out.insert(out.end(), flag, flag + 4);
        if (!locationsFlag) return out;
        std::vector<uint8_t> child = container;
        std::memcpy(child.data(), &kind, sizeof(kind));
        out.insert(out.end(), child.begin(), child.end());
        return out;
    };
    // No locations container: the constructor's empty one stays.
    CountedTree<CGUIControl3> absent(Read(Build(0, 0)));
    ASSERT_NE(absent.get(), nullptr);
    auto* kept = static_cast<CGUIMap3*>(absent.get());
    // An absent container is not an error and does not clear the slot: the map keeps the container
    // it was constructed with, which can be told by its ID and its lack of children.
    ASSERT_NE(kept->PeekLocations(), nullptr);
    EXPECT_EQ(std::u16string(kept->PeekLocations()->GetID()), u"Locations");
    EXPECT_EQ(kept->PeekLocations()->GetChildCount(), 0);
    EXPECT_EQ(kept->m_fLocationZoom, 2.0f);
    // Both kinds must be refused in the locations slot, and the whole map with them: 99 is just a
    // number, while GUIKind_Static names a real control kind that does not fit there.
    for (int32_t kind : {99, static_cast<int32_t>(GUIKind_Static)}) {
        SCOPED_TRACE(kind);
        LogCapture log;
        CountedTree<CGUIControl3> refused(Read(Build(1, kind)));
        EXPECT_EQ(refused.get(), nullptr);
        EXPECT_GE(guitest::CountOf(log.Text(), "CGUIMap3::Read"), 1u) << log.Text();
    }
}

// ---- Registration and properties ----

TEST(GameGuiMapsKinds, TheFiveKindsAreMadeByTheFactory) {
    // The test registers the kinds itself, so it does not depend on another test having run first.
    // Calling it again is harmless, as entries are not added twice.
    GameGui_RegisterKinds();
    struct Case {
        int32_t kind;
        int32_t classId;
        const char16_t* idPrefix;
    } cases[] = {
        {GUIKind_Map, 0x716, u"map_"},
        {GUIKind_InteractiveMap, 0x723, u"imap_"},
        {GUIKind_CharacterBox, 0x724, u"character_"},
        {GUIKind_SilhouetteInventory, 0x712, u"silinv_"},
        {GUIKind_PlaceableInventory, 0x726, u"placeinv_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CountedTree<CGUIControl3> control(CGUIControl3::CreateByKind(c.kind));
        ASSERT_NE(control.get(), nullptr);
        EXPECT_EQ(control->GetClassID(), c.classId);
        EXPECT_EQ(control->GetKind(), c.kind);
        EXPECT_EQ(std::u16string(control->GetID()).rfind(c.idPrefix, 0), 0u);
        // Clone returns a more general type, hence the cast. The clone must report the same kind,
        // or writing it would store a record of another control.
        CountedTree<CGUIControl3> clone(static_cast<CGUIControl3*>(control->Clone()));
        EXPECT_EQ(clone->GetKind(), c.kind);
    }
    CountedTree<CGUIPlaceableInventory3> placeable(new CGUIPlaceableInventory3());
    // The placeable inventory has no block type of its own and uses that of the inventory bar.
    std::unique_ptr<CGUIControlDataBlock> block(placeable->CreateDataBlock());
    EXPECT_EQ(block->GetType(), GUIBlock_Inventory);
}

TEST(GameGuiMapsKinds, EveryKindKeepsThePropertyRules) {
    using testing_support::EditParamsConformanceOptions;
    // One set of options serves all six objects below. The names listed are left out of the kit's
    // round-trip check. Two of them do more than store a value: blPSRect_enable makes or drops an
    // object, and m_rcInitViewport also moves the view, as checked further down.
    EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_strToolTipFontName", u"blPSRect_enable", u"m_rcInitViewport",
                             u"SysToolTip_Save", u"SysToolTip_Load"};
    CountedTree<CGUICharacterBox3> box(new CGUICharacterBox3());
    CountedTree<CGUISilhouetteInventory3> silhouette(new CGUISilhouetteInventory3());
    CountedTree<CGUIPlaceableInventory3> placeable(new CGUIPlaceableInventory3());
    CountedTree<CGUIInteractiveMap3> interactive(new CGUIInteractiveMap3());
    CountedTree<CGUIMap3> map(new CGUIMap3());
    Held<CGUIPlaceableInventory3::CInventoryElement> element(new CGUIPlaceableInventory3::CInventoryElement());
    testing_support::ExpectEditParamsConformance(*box, options);
    testing_support::ExpectEditParamsConformance(*silhouette, options);
    testing_support::ExpectEditParamsConformance(*placeable, options);
    testing_support::ExpectEditParamsConformance(*interactive, options);
    testing_support::ExpectEditParamsConformance(*map, options);
    testing_support::ExpectEditParamsConformance(*element, options);
    Held<CGUIInventory3> bar(new CGUIInventory3());
    // The silhouette has exactly one row fewer than the bar. Together with the failed lookup of
    // m_blObjectsZoomEnable below, this pins down which row is missing.
    EXPECT_EQ(bar->GetPropertyCount() - silhouette->GetPropertyCount(), 1) << "no hover-pulse row";
    CEditParamValue value;
    EXPECT_FALSE(silhouette->GetProperty(u"m_blObjectsZoomEnable", value));
    EXPECT_EQ(std::u16string(element->m_strElementId.GetText()), u"___obj_id___");
    EXPECT_EQ(element->GetPropertyClassID(u"m_pBackGeometry"), 0x300);
    EXPECT_EQ(interactive->GetPropertyClassID(u"m_pAnimCurPlace"), 0x102);
    EXPECT_EQ(placeable->GetEnumCount(u"m_nToolTipPlacement"), 2);
    EXPECT_EQ(box->GetEnumCount(u"m_nInventoryCategory"), 8);
    // Setting the initial viewport moves the view centre to its centre.
    value.SetRect({0, 0, 10, 20, 0});
    ASSERT_TRUE(map->SetProperty(u"m_rcInitViewport", value));
    // The centre is the middle of the two edges: (0 + 10) / 2 = 5 and (0 + 20) / 2 = 10, with z
    // left at 0.
    EXPECT_EQ(map->GetViewCentre(), (CGVector3{5, 10, 0}));
    // The value now holds a float where a rectangle is expected. SetProperty must return false and
    // leave the area as the constructor set it, which the last check confirms.
    value.SetFloat(1.0f);
    EXPECT_FALSE(interactive->SetProperty(u"m_rcActiveArea", value)) << "a value of the wrong type is refused";
    EXPECT_EQ(interactive->m_rcActiveArea, (CGRect{-256, -256, 256, 256, 192}));
}

}  // namespace
}  // namespace KV3
