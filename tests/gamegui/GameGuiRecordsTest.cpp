// The game GUI controls' records at every version gate, bad parts, the
// data blocks, the registration and the property interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/CRecordTransfer.h"
#include "gamegui/CGUIISpyList3.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/CGUITargetList3.h"
#include "gamegui/GameGuiKinds.h"
#include "gui/CGUIPSRect3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gamegui/GameGuiTestSupport.h"

namespace KV3 {
namespace {

using gameguitest::Held;
using kv3test::CountedTree;
using testing_support::kRecordKitAccess;

// A message list of one Command to "x".
bool WriteList(CRecordTransfer& t) {
    // Optional puts the present flag ahead of the list and runs the lambda for the content. The
    // list writes straight to the file beneath the transfer, and Check takes its result into the
    // transfer.
    Held<CGUIMessageArray> list(gameguitest::Posting(u"x"));
    bool present = true;
    return t.Optional(present, [&] { return t.Check(list->Write(&t.File())); });
}

// Writes just the zero flag that stands for a part left out. The reader must go on with the next
// field right after these four bytes.
bool WriteAbsent(CRecordTransfer& t) {
    int32_t absent = 0;
    return t.Int32(absent);
}

// The bytes of a control written by `head` (kind, common record and any
// base part), then the part `own` writes at `version`.
template <class Own>
std::vector<uint8_t> Record(CGUIControl3* control, bool (*head)(CGUIControl3*, CGFile*), int32_t version, Own own) {
    // `head` decides how much of the control's real writer is used, and so whose version number
    // comes next: after ControlHead it is that of the part that follows the common record, after
    // BaseHead that of the part after the inventory base. Any failure gives an empty vector, which
    // the tests then see as a record that can't be read.
    CGMemFile file(256, kRecordKitAccess);
    if (!head(control, &file)) return {};
    CRecordTransfer t = CRecordTransfer::Writer(file, version);
    if (!(t.Version() && own(t))) return {};
    return testing_support::RecordKitBytes(file);
}

// The cast is unchecked, so only controls derived from CGUIBaseInventory3 may be passed. The
// qualified call stops after the base part, and the caller supplies what a derived class would
// have written.
bool BaseHead(CGUIControl3* control, CGFile* file) {
    return static_cast<CGUIBaseInventory3*>(control)->CGUIBaseInventory3::Write(file);
}

// Stops after the common record. It serves the target list, whose own part follows at once, and
// the test that writes the inventory base part by hand.
bool ControlHead(CGUIControl3* control, CGFile* file) { return control->CGUIControl3::Write(file); }

// Each value other than kNone names one part that BarRecord replaces with a broken one. The record
// ends there, so damage placed earlier hides the fields behind it.
enum class EBarDamage { kNone, kGeometryKind, kPSRectKind, kHugeList };

// A present part whose record starts with `word` and stops there.
bool WriteBroken(CRecordTransfer& t, int32_t word) {
    // Returns true when the bytes were written, so Record hands the broken bytes on as if they
    // were a whole record. The refusal has to come from the reader.
    int32_t present = 1;
    return t.Int32(present) && t.Int32(word);
}

// The bar's own part at a version: values that differ from the defaults,
// with one part damaged when asked.
std::vector<uint8_t> BarRecord(int32_t version, EBarDamage damage = EBarDamage::kNone) {
    // Builds the bar's own part field by field, in stored order, with a gate for each version that
    // added something. The order of the lines is the format, so moving one of them shifts the
    // fields after it.
    Held<CGUIInventory3> head(new CGUIInventory3());
    return Record(head.get(), BaseHead, version, [&](CRecordTransfer& t) {
        CGRect area{1, 2, 300, 40, 0};
        int32_t category = 2, marginH = 3, marginW = 4, itemW = 30, itemH = 31, itemMargin = 2, spare = 9;
        int32_t marginTW = 11, marginTH = 12, placement = 2;
        uint32_t back = 0x11111111u, font = 0x22222222u, border = 0x33333333u, pane = 0x44444444u;
        bool drawBack = true, drawPane = false;
        float delay = 0.5f;
        CGString fontName(u"tip");
        // The two flags differ in width: Bool32 takes four bytes for drawBack, Bool a single byte
        // for drawPane. Swapping them would move the fields that follow.
        bool ok = t.Rect(area) && t.Int32(category) && t.Int32(marginH) && t.Int32(marginW) && t.Int32(itemW) &&
                  t.Int32(itemH) && t.Int32(itemMargin) && t.UInt32(back) && t.Bool32(drawBack) && t.UInt32(font) &&
                  t.Int32(spare) && t.String(fontName) && t.UInt32(border) && t.UInt32(pane) && t.Float(delay) &&
                  t.Bool(drawPane) && t.Int32(marginTW) && t.Int32(marginTH) && t.Int32(placement);
        bool on = true, off = false;
        uint32_t sil = 0x55555555u;
        if (t.From(2)) ok = ok && t.Bool(on) && t.UInt32(sil) && t.UInt32(sil) && t.UInt32(sil);
        // The damage takes the place of the first part that version 3 added, so it must come
        // before that gate. It is of use only for a version that reads this part, and the test
        // passes the newest one.
        if (damage == EBarDamage::kGeometryKind) return ok && WriteBroken(t, 2);
        if (t.From(3)) ok = ok && WriteAbsent(t) && WriteAbsent(t);
        if (t.From(4)) ok = ok && t.Bool(off);
        // The same scheme for the particle rect of version 5: a present flag and then a kind that
        // is a real control but not the one this slot accepts.
        if (damage == EBarDamage::kPSRectKind) return ok && WriteBroken(t, GUIKind_Static);
        if (t.From(5)) ok = ok && WriteAbsent(t);
        if (damage == EBarDamage::kHugeList) {
            // Here the first word is a valid list version, so the reader gets past it and meets
            // the count of 0x7FFFFFFF with no bytes behind it.
            int32_t listVersion = 1, count = 0x7FFFFFFF;
            return ok && WriteBroken(t, listVersion) && t.Int32(count);
        }
        if (t.From(6)) ok = ok && WriteList(t);
        if (t.From(7)) ok = ok && WriteAbsent(t);
        if (t.From(8)) ok = ok && WriteList(t) && WriteList(t);
        // Version 9 added four lists at once. The gate is part of the loop condition, so for an
        // older version the loop ends before its first pass.
        for (int i = 0; t.From(9) && i < 4; ++i) ok = ok && WriteList(t);
        // The next gate after 9 is 16, so versions 10 to 15 have the same fields as version 9 and
        // differ only in the number stored.
        if (t.From(16)) ok = ok && t.Bool(on);
        CGVector2 delta{5, 6};
        if (t.From(17)) ok = ok && t.Vector2(delta);
        if (t.From(18)) ok = ok && t.Bool(off);
        return ok;
    });
}

TEST(GameGuiRecords, BarRecordsOfEveryVersionGate) {
    // The list holds every version at which the layout changes, and 15 as the last one before the
    // gate at 16. Checking both sides of a gate shows that the field is neither read too early nor
    // missed.
    for (int32_t version : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = BarRecord(version);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        auto* bar = static_cast<CGUIInventory3*>(read.get());
        EXPECT_EQ(bar->m_rcArea, (CGRect{1, 2, 300, 40, 0}));
        EXPECT_EQ(bar->m_nItemH, 31);
        EXPECT_EQ(bar->m_blDrawInvBack, true);
        EXPECT_EQ(std::u16string(bar->m_strToolTipFontName.GetText()), u"tip");
        EXPECT_EQ(bar->m_nToolTipPlacement, 2);
        // Below version 2 the colour is not stored and the default 0xA0000000 stays. The same
        // pattern runs through the checks below: the stored value from the gate on, the default
        // before it.
        EXPECT_EQ(bar->m_dwSilToolTipPaneColor, version >= 2 ? 0x55555555u : 0xA0000000u);
        // The stored flag is off and the default is on, so the expectation is turned round: the
        // lock is in use only for records older than version 4. The objects zoom flag further down
        // works the same way with version 18.
        EXPECT_EQ(bar->m_blUseLock, version < 4);
        EXPECT_EQ(bar->m_pOnChangeCmdMsgArray->GetCount(), version >= 6 ? 1 : 0);
        EXPECT_EQ(bar->m_pOnDelElemCmdMsgArray->GetCount(), version >= 8 ? 1 : 0);
        EXPECT_EQ(bar->m_pOnScrollRight_Disable_CmdMsgArray->GetCount(), version >= 9 ? 1 : 0);
        EXPECT_EQ(bar->m_blExecEventsOnlyVisible, version >= 16);
        EXPECT_EQ(bar->m_vToolTipDelta.y, version >= 17 ? 6.0f : 0.0f);
        EXPECT_EQ(bar->m_blObjectsZoomEnable, version < 18);
        // Writing produces the newest version, so only a record that was already of that version
        // can come back byte for byte. This also covers fields without a check of their own, such
        // as `spare`.
        if (version == CGUIInventory3::kOwnVersion) {
            EXPECT_EQ(guitest::RecordOf(bar), bytes);
        }
    }
}

TEST(GameGuiRecords, BarRecordWithEveryPartRoundTripsAndEveryCutFails) {
    CountedTree<CGUIInventory3> bar(new CGUIInventory3());
    // The particle rect must be enabled first, as the next line writes through the pointer that
    // this call brings into being.
    bar->EnablePSRect(true);
    bar->PeekPSRect()->m_rcArea = {0, 0, 5, 5, 0};
    bar->m_pOnScrollLeft_Enable_CmdMsgArray.Adopt(gameguitest::Posting(u"l"));
    // This list already exists in the bar and is filled by copying, unlike the one above, which is
    // put in place. The temporary Held lives until the end of the statement, long enough for the
    // copy.
    bar->PeekOnEmptyMessages()->CopyFrom(Held<CGUIMessageArray>(gameguitest::Posting(u"e")).get());
    bar->m_blContentOrientationVert = true;
    const std::vector<uint8_t> bytes = guitest::RecordOf(bar.get());
    CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
    ASSERT_NE(read.get(), nullptr);
    auto* copy = static_cast<CGUIInventory3*>(read.get());
    ASSERT_NE(copy->PeekPSRect(), nullptr);
    // The record holds no pointers, so the reader has to link the new rect to the new bar. A rect
    // still without a parent, or tied to another bar, fails here.
    EXPECT_EQ(copy->PeekPSRect()->PeekParent(), copy);
    EXPECT_TRUE(copy->m_blContentOrientationVert);
    EXPECT_EQ(guitest::RecordOf(copy), bytes);
    // With the optional parts present, the cuts also fall inside the nested rect and message
    // records, so their failures must travel up to the bar and make the whole read return null.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
}

TEST(GameGuiRecords, BadBarPartsFailTheRecordWithALogLine) {
    struct Case {
        const char* name;
        EBarDamage damage;
    } cases[] = {
        {"a geometry of kind 2", EBarDamage::kGeometryKind},
        {"a particle rect of the static kind", EBarDamage::kPSRectKind},
        {"a message count past the bytes left", EBarDamage::kHugeList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The newest version is used because each damaged part sits behind a gate, at 3, 5 and 6.
        // An older reader path would end before it got to the part.
        CountedTree<CGUIControl3> read(guitest::ReadRecord(BarRecord(CGUIInventory3::kOwnVersion, c.damage)));
        EXPECT_EQ(read.get(), nullptr);
        EXPECT_GE(guitest::CountOf(log.Text(), "CGUIInventory3::Read"), 1u) << log.Text();
    }
}

// The list's own part at a version after the base part.
bool ISpyPart(CRecordTransfer& t) {
    // Shared by two tests: one varies this part's version, the other puts it at the newest version
    // behind base parts of different ages.
    CGRect area{10, 20, 110, 80, 0};
    float textWidth = 7.0f, scroll = 2.5f;
    int32_t reserved = 4;
    bool ok = t.Rect(area) && t.Float(textWidth) && t.Int32(reserved);
    if (t.From(2)) ok = ok && WriteList(t);
    if (t.From(3)) ok = ok && t.Float(scroll);
    return ok;
}

TEST(GameGuiRecords, HiddenObjectListRecordsOfEveryVersion) {
    // The version 0 row expects the same as version 1. Without the gated fields there are no
    // messages and the scroll time is 1. Version 2 adds the list, and version 3 the stored 2.5.
    struct Case {
        int32_t version;
        int32_t messages;
        float scroll;
    } cases[] = {{0, 0, 1.0f}, {1, 0, 1.0f}, {2, 1, 1.0f}, {3, 1, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Held<CGUIISpyList3> head(new CGUIISpyList3());
        // The number in the file is still c.version, because Record writes it before the lambda
        // runs. Raising the version inside the lambda affects only the gates in ISpyPart, so the 0
        // row stores 0 and then the fields of version 1.
        const std::vector<uint8_t> bytes = Record(head.get(), BaseHead, c.version, [&](CRecordTransfer& t) {
            // A record without a version of its own reads as version 1.
            t.SetVersion(std::max(1, c.version));
            return ISpyPart(t);
        });
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        auto* list = static_cast<CGUIISpyList3*>(read.get());
        EXPECT_EQ(list->m_rcArea, (CGRect{10, 20, 110, 80, 0}));
        EXPECT_EQ(list->m_nReserved, 4);
        EXPECT_EQ(list->m_pOnChangeCmdMsgArray->GetCount(), c.messages);
        EXPECT_EQ(list->m_fScrollTime, c.scroll);
        // The centre follows from the stored area: (10 + 110) / 2 = 60 and (20 + 80) / 2 = 50. It
        // is not a field of the record, so the reader must work it out once the area is known.
        EXPECT_EQ(list->GetViewCentre(), (CGVector3{60, 50, 0})) << "the view is reset after reading";
        if (c.version == CGUIISpyList3::kOwnVersion) {
            EXPECT_EQ(guitest::RecordOf(list), bytes);
        }
    }
}

TEST(GameGuiRecords, BaseRecordsOfEveryVersion) {
    // The orientation flags before version 4 are expected to be horizontal on and vertical off.
    // Version 4 stores the opposite pair, so a reader that ignored the stored flags would be
    // caught.
    struct Case {
        int32_t version;
        bool armed;
        int32_t messages;
        bool horz, vert;
    } cases[] = {{2, false, 0, true, false}, {3, true, 1, true, false}, {4, true, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Held<CGUIISpyList3> head(new CGUIISpyList3());
        // ControlHead stops before the inventory base part, so the version that Record writes next
        // is that of the base part, and the lambda supplies its fields by hand.
        const std::vector<uint8_t> bytes = Record(head.get(), ControlHead, c.version, [&](CRecordTransfer& t) {
            bool armed = true, horz = false, vert = true;
            bool ok = true;
            if (t.From(3)) ok = t.Bool(armed) && WriteList(t);
            if (t.From(4)) ok = ok && t.Bool(horz) && t.Bool(vert);
            // A second transfer on the same file writes the list's own version and part right
            // behind the base fields. Its gates follow its own version, not that of the base part.
            CRecordTransfer own = CRecordTransfer::Writer(t.File(), CGUIISpyList3::kOwnVersion);
            return ok && own.Version() && ISpyPart(own);
        });
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        auto* list = static_cast<CGUIISpyList3*>(read.get());
        EXPECT_EQ(list->IsOnEmptyArmed(), c.armed);
        EXPECT_EQ(list->PeekOnEmptyMessages()->GetCount(), c.messages);
        EXPECT_EQ(list->m_blContentOrientationHorz, c.horz);
        EXPECT_EQ(list->m_blContentOrientationVert, c.vert);
        // The scroll time is the last field of the record. If the base part were read one byte too
        // long or too short, everything behind it would be shifted and this value would not come
        // out as 2.5.
        EXPECT_EQ(list->m_fScrollTime, 2.5f) << "the list's own part follows at once";
    }
}

// The target list's part at a version: values that differ from the
// defaults; the colour is written twice with different values.
std::vector<uint8_t> TargetRecord(int32_t version) {
    // The target list's part follows the common control record directly, with no inventory base
    // part between them, which is why ControlHead is used here.
    Held<CGUITargetList3> head(new CGUITargetList3());
    return Record(head.get(), ControlHead, version, [&](CRecordTransfer& t) {
        CGRect area{0, 0, 200, 100, 0};
        CGString font(u"f"), user(u"u"), texture(u"back.png");
        uint32_t first = 0xFF000001u, second = 0xFF000002u, shadow = 0xFF0000FFu, params = 0x40;
        float fadeIn = 2.0f, fadeOut = 3.0f, minW = 50.0f, maxW = 150.0f;
        int32_t priority = 1, hash = 77, sysCmd = 5, strings = 4, shown = 2;
        bool fixed = false, bottom = true;
        // The text parameters stand between the two colours. The reader must still consume the
        // first colour, though its value is replaced by the second, or the fields after it would
        // be misread.
        bool ok = t.Rect(area) && t.String(font) && t.UInt32(first) && t.UInt32(params) && t.UInt32(second) &&
                  t.Float(fadeIn) && t.Float(fadeOut);
        if (t.From(2)) {
            // The number 77 is the stored signature. It fills its four bytes in the record, but
            // the test expects the control to keep 0.
            ok = ok && t.Int32(priority) && t.Int32(hash) && t.Bool(fixed) && t.Int32(sysCmd) && t.String(user);
        }
        if (t.From(3)) ok = ok && WriteList(t);
        if (t.From(4)) ok = ok && t.Float(minW) && t.Float(maxW);
        if (t.From(5)) ok = ok && WriteList(t);
        if (t.From(6)) ok = ok && t.Int32(strings);
        if (t.From(7)) ok = ok && t.UInt32(shadow);
        if (t.From(8)) ok = ok && t.Bool(bottom);
        if (t.From(9)) ok = ok && t.Int32(shown) && t.String(texture);
        if (t.From(10)) ok = ok && WriteList(t);
        return ok;
    });
}

TEST(GameGuiRecords, TargetListRecordsOfEveryVersion) {
    // Unlike the bar, this list has a gate at each number from 2 to 10, so the loop simply runs
    // through all versions up to the newest.
    for (int32_t version = 1; version <= CGUITargetList3::kOwnVersion; ++version) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = TargetRecord(version);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        auto* list = static_cast<CGUITargetList3*>(read.get());
        EXPECT_EQ(list->m_dwFontColor, 0xFF000002u) << "the second colour is kept";
        EXPECT_EQ(list->m_dwHashCode, 0) << "the stored signature is not taken";
        // The reader leaves -1 when the record has no maximum priority. The same value is expected
        // below for the number of shown targets before version 9.
        EXPECT_EQ(list->m_nMaxPriority, version >= 2 ? 1 : -1);
        EXPECT_EQ(list->m_blFixedRect, version < 2);
        EXPECT_EQ(list->m_pOnChangeCmdMsgArray->GetCount(), version >= 3 ? 1 : 0);
        EXPECT_EQ(list->m_fMaxWidth, version >= 4 ? 150.0f : 100.0f);
        EXPECT_EQ(list->GetTextWidth(), version >= 4 ? 200.0f : 0.0f);
        EXPECT_EQ(list->m_pOnRecalcLayoutMsgArray->GetCount(), version >= 5 ? 1 : 0);
        EXPECT_EQ(list->m_nMaxStringCount, version >= 6 ? 4 : 0);
        EXPECT_EQ(list->m_dwShadowFontColor, version >= 7 ? 0xFF0000FFu : 0xFF000000u);
        EXPECT_EQ(list->m_blFillFromBottom, version >= 8);
        EXPECT_EQ(list->m_nMaxShownTargets, version >= 9 ? 2 : -1);
        EXPECT_EQ(list->m_strTexName.IsNotEmpty(), version >= 9);
        EXPECT_EQ(list->m_pOnNewTargetMsgArray->GetCount(), version >= 10 ? 1 : 0);
    }
    // The newest record contains every gated field, so cutting it at each length also reaches the
    // parts that were added last.
    testing_support::ExpectEveryTruncationFails(TargetRecord(CGUITargetList3::kOwnVersion), [](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
}

TEST(GameGuiRecords, ListRecordsRoundTripAndEveryCutFails) {
    CountedTree<CGUIISpyList3> spy(new CGUIISpyList3());
    // Five different numbers, so that two swapped members of the rectangle would show up in the
    // byte comparison.
    spy->m_rcArea = {1, 2, 3, 4, 5};
    spy->m_pOnChangeCmdMsgArray.Adopt(gameguitest::Posting(u"c"));
    CountedTree<CGUITargetList3> targets(new CGUITargetList3());
    targets->m_strUserCmdID.Assign(u"changed");
    targets->m_pOnNewTargetMsgArray.Adopt(gameguitest::Posting(u"n"));
    // The casts give both entries one common type, which the braced list needs for its element
    // type to be deduced. The loop then uses nothing but the general control interface.
    for (CGUIControl3* control : {static_cast<CGUIControl3*>(spy.get()), static_cast<CGUIControl3*>(targets.get())}) {
        SCOPED_TRACE(control->GetKind());
        const std::vector<uint8_t> bytes = guitest::RecordOf(control);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(read->GetKind(), control->GetKind());
        EXPECT_EQ(guitest::RecordOf(read.get()), bytes);
        // A record cut short must give null here too. The controls are mostly at their defaults,
        // so the cuts run through absent parts as well as present ones.
        testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
            CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
            return cut.get() != nullptr;
        });
    }
}

TEST(GameGuiRecords, DataBlocksKeepTheSignatureOfTheirTypeOnly) {
    Held<CGUIInventory3> bar(new CGUIInventory3());
    Held<CGUIISpyList3> spy(new CGUIISpyList3());
    Held<CGUITargetList3> targets(new CGUITargetList3());
    // The target list starts with a signature of its own, -5. Reading 1234567 later therefore
    // shows that the block replaced an existing value and did not merely fill an empty one.
    targets->m_dwHashCode = -5;
    struct Case {
        CGUIControl3* control;
        int32_t type;
    } cases[] = {{bar.get(), GUIBlock_Inventory}, {spy.get(), GUIBlock_ISpyList}, {targets.get(), GUIBlock_TargetList}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CGUIControlDataBlock> block(c.control->CreateDataBlock());
        ASSERT_EQ(block->GetType(), c.type);
        // The cast relies on the type check just above: all three types tested here are signature
        // blocks. The number is set on the block, not on the control, so the control can only get
        // it through ApplyDataBlock.
        static_cast<CGUISignatureDataBlock*>(block.get())->m_nSignature = 1234567;
        const std::vector<uint8_t> bytes =
            testing_support::RecordBytes([&](CGFile& f) { return block->Write(&f); });
        CGMemFile file(256, kRecordKitAccess);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        // ReadNew makes the block from the bytes alone, so the type must be stored in them. The
        // signature has then gone through a file before it is applied.
        std::unique_ptr<CGUIControlDataBlock> read(CGUIControlDataBlock::ReadNew(&file));
        ASSERT_NE(read.get(), nullptr);
        ASSERT_TRUE(c.control->ApplyDataBlock(read.get()));
        // A fresh block is taken from the control to read the signature back. This works the same
        // way for all three controls, whatever member they keep it in.
        std::unique_ptr<CGUIControlDataBlock> again(c.control->CreateDataBlock());
        EXPECT_EQ(static_cast<CGUISignatureDataBlock*>(again.get())->m_nSignature, 1234567);
        // A block of the base type restores the flags and leaves the signature.
        CGUIControlDataBlock plain;
        // Applying a block of the plain type succeeds, so the return value does not say that a
        // signature was taken over. The next block must still carry 1234567.
        ASSERT_TRUE(c.control->ApplyDataBlock(&plain));
        std::unique_ptr<CGUIControlDataBlock> kept(c.control->CreateDataBlock());
        EXPECT_EQ(static_cast<CGUISignatureDataBlock*>(kept.get())->m_nSignature, 1234567);
        testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& f) {
            std::unique_ptr<CGUIControlDataBlock> cut(CGUIControlDataBlock::ReadNew(&f));
            return cut != nullptr;
        });
    }
}

TEST(GameGuiKinds, RegistrationAddsTheThreeKindsAndBlockTypesOnce) {
    // The sizes are read before the call, so the kinds must already be registered at this point.
    // The test then shows that a further call adds no second entry to either table.
    const size_t controls = CGUIControl3::Kinds().Entries().size();
    const size_t blocks = CGUIControlDataBlock::Kinds().Entries().size();
    GameGui_RegisterKinds();
    EXPECT_EQ(CGUIControl3::Kinds().Entries().size(), controls);
    EXPECT_EQ(CGUIControlDataBlock::Kinds().Entries().size(), blocks);
    struct Case {
        int32_t kind;
        int32_t classId;
        int32_t block;
    } cases[] = {{GUIKind_Inventory, 0x711, GUIBlock_Inventory},
                 {GUIKind_TargetList, 0x713, GUIBlock_TargetList},
                 {GUIKind_ISpyList, 0x714, GUIBlock_ISpyList}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CountedTree<CGUIControl3> control(CGUIControl3::CreateByKind(c.kind));
        ASSERT_NE(control.get(), nullptr);
        EXPECT_EQ(control->GetClassID(), c.classId);
        EXPECT_EQ(control->GetKind(), c.kind);
        // Blocks have a factory separate from that of the controls, with their own type numbers.
        // Each must return a block that reports the type it was asked for, as saved blocks are
        // read back by that number.
        std::unique_ptr<CGUIControlDataBlock> block(CGUIControlDataBlock::Create(c.block));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetType(), c.block);
    }
    // A kind past the last one is made by nobody.
    CountedTree<CGUIControl3> none(CGUIControl3::CreateByKind(GUIKind_PlaceableInventory + 1));
    EXPECT_EQ(none.get(), nullptr);
}

TEST(GameGuiKinds, EveryKindKeepsThePropertyRules) {
    using testing_support::EditParamsConformanceOptions;
    EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_strToolTipFontName", u"m_strTexName", u"blPSRect_enable", u"SysToolTip_Save",
                             u"SysToolTip_Load"};
    CountedTree<CGUIInventory3> bar(new CGUIInventory3());
    CountedTree<CGUIISpyList3> spy(new CGUIISpyList3());
    CountedTree<CGUITargetList3> targets(new CGUITargetList3());
    testing_support::ExpectEditParamsConformance(*bar, options);
    testing_support::ExpectEditParamsConformance(*spy, options);
    testing_support::ExpectEditParamsConformance(*targets, options);
    // The rows that both controls get from their common base cancel out in the difference. What
    // remains is the bar's own 40 rows less the list's own 6, so 34. Adding a property to either
    // control changes this number.
    EXPECT_EQ(bar->GetPropertyCount() - spy->GetPropertyCount(), 40 - 6);
    EXPECT_EQ(bar->GetPropertyClassID(u"m_pItemLockGeometry"), 0x300);
    EXPECT_EQ(bar->GetPropertyClassID(u"m_pOnEmptyMsgArray"), 0x719);
    EXPECT_EQ(bar->GetEnumCount(u"m_nInventoryCategory"), 8);
    EXPECT_EQ(targets->GetEnumCount(u"m_nSysCmdID"), 36);
    EXPECT_EQ(targets->GetFlagCount(u"m_dwFontTextParams"), 14);
    CEditParamValue value;
    EXPECT_TRUE(targets->GetProperty(u"m_dwHashCode", value));
    value.SetFloat(1.0f);
    // The float is refused for an integer property and the width keeps its default of 32. The
    // refusal must come before anything is stored.
    EXPECT_FALSE(bar->SetProperty(u"m_nItemW", value)) << "a value of the wrong type is refused";
    EXPECT_EQ(bar->m_nItemW, 32);
    value.SetBool(true);
    // This property acts as a switch: true makes the particle rect and links it to the bar, false
    // removes it again. Pointers taken from PeekPSRect must not be used after switching it off.
    ASSERT_TRUE(bar->SetProperty(u"blPSRect_enable", value));
    ASSERT_NE(bar->PeekPSRect(), nullptr);
    EXPECT_EQ(bar->PeekPSRect()->PeekParent(), bar.get());
    value.SetBool(false);
    ASSERT_TRUE(bar->SetProperty(u"blPSRect_enable", value));
    EXPECT_EQ(bar->PeekPSRect(), nullptr);
}

}  // namespace
}  // namespace KV3
