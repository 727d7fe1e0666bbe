/*
 * Checks the binary record of a GUI control across its versions, together with the kind lookup and
 * the tooltip template file. HandMadeRecord writes records field by field, independently of the
 * control's own Write, so older layouts and odd flag values can be fed to CGUIControl3::ReadChild.
 * FullPanel gives the opposite route: a filled panel is written by the real code, read back and
 * compared by its bytes. Both routes use the test panel kind, whose own fields follow the common
 * part and reveal a reader that stops at the wrong byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "gui/CGUIMessageQueue.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using guitest::CTestPanel;
using guitest::NewPanel;
using guitest::ReadRecord;
using guitest::RecordOf;
using kv3test::Counted;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using testing_support::kRecordKitAccess;
using testing_support::RecordKitBytes;

// The fields of one hand-made common record.
struct SOldRecord {
    // The defaults describe a complete record of version 5 that loads without trouble: no fade
    // running, a message queue present and no balloon. A test changes only the field it is about.
    int32_t version = 5;
    int32_t fadeState = 0;
    float fadeFactor = 1.0f;
    int32_t queueFlag = 1;
    int32_t balloonFlag = 0;
};

// A panel record (kind first) holding the common record as a writer of
// `version` wrote it: each version ends where its fields end. The values
// differ from every default so that a field read shows.
std::vector<uint8_t> HandMadeRecord(const SOldRecord& r) {
    // The order of these writes is the format itself, so a new field belongs at the end of the
    // common part behind a higher version test. The version tests add up: a version 3 record gets
    // the queue flag and the three scale values, then goes straight on to the panel's own part.
    CGMemFile f(256, kRecordKitAccess);
    CGString id(u"old_panel");
    CGString cursor(u"cur_old");
    Record_WriteInt32(f, guitest::kPanelKind);
    Record_WriteInt32(f, r.version);
    Record_WriteString(f, id);
    Record_WriteString(f, cursor);
    Record_WriteUInt32(f, 0x9);                        // state
    Record_WriteUInt32(f, 0x45);                       // GUI flags
    Record_WriteUInt32(f, 0x1);                        // message events
    Record_WriteVector3(f, {1.0f, 2.0f, 3.0f});        // position
    Record_WriteVector3(f, {2.0f, 2.0f, 1.0f});        // scale
    Record_WriteFloat(f, 0.5f);                        // angle
    Record_WriteFloat(f, 0.25f);                       // alpha
    Record_WriteInt32(f, r.fadeState);
    Record_WriteFloat(f, r.fadeFactor);
    Record_WriteFloat(f, 3.0f);                        // fade in
    Record_WriteFloat(f, 4.0f);                        // fade out
    Record_WriteUInt32(f, 0x7);                        // saved flags
    if (r.version >= 2) Record_WriteInt32(f, r.queueFlag);
    if (r.version >= 3) {
        Record_WriteFloat(f, 0.5f);  // scale factor
        Record_WriteFloat(f, 6.0f);
        Record_WriteFloat(f, 7.0f);
    }
    if (r.version >= 4) {
        Record_WriteBool(f, true);   // tooltip on
        Record_WriteFloat(f, 0.1f);  // timer
        Record_WriteFloat(f, 2.0f);  // delay
        Record_WriteVector2(f, {5.0f, 6.0f});
        Record_WriteBool(f, true);   // armed
        // A value other than zero announces a balloon record, but no balloon is written here. With
        // the flag set, the bytes that follow are the alignment fields instead.
        Record_WriteInt32(f, r.balloonFlag);
    }
    if (r.version >= 5) {
        Record_WriteUInt32(f, 0x44);  // alignment flags
        Record_WriteInt32(f, 2);      // type
        for (float shift : {11.0f, 12.0f, 13.0f, 14.0f}) Record_WriteFloat(f, shift);
        Record_WriteFloat(f, 30.0f);
        Record_WriteFloat(f, 40.0f);
    }
    // The panel's own part.
    Record_WriteInt32(f, 1);
    // This part is the same for every version. If the reader took too many or too few common
    // fields, the rectangle would be read from shifted bytes and the m_rcArea check would fail.
    Record_WriteRect(f, {0.0f, 0.0f, 8.0f, 9.0f, 0.0f});
    return RecordKitBytes(f);
}

TEST(GuiControlRecord, VersionsAsATable) {
    // Each expectation switches at one version: the queue at 2, the scale factor at 3, the tooltip
    // delay at 4, alignment type and minimum width at 5. Before its switch the row holds the
    // default that the control keeps when the field is absent, such as 0.75 for the delay.
    struct Case {
        int32_t version;
        bool queue;
        float scaleFactor;
        float delay;
        int32_t alignType;
        float minWidth;
    };
    const Case cases[] = {
        {1, false, 1.0f, 0.75f, 0, -1.0f}, {2, true, 1.0f, 0.75f, 0, -1.0f},  {3, true, 0.5f, 0.75f, 0, -1.0f},
        {4, true, 0.5f, 2.0f, 0, -1.0f},   {5, true, 0.5f, 2.0f, 2, 30.0f},
        // Any version is accepted; one above 5 reads as 5.
        {6, true, 0.5f, 2.0f, 2, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        SOldRecord record;
        record.version = c.version;
        const std::vector<uint8_t> bytes = HandMadeRecord(record);
        // The file is opened here instead of through ReadRecord because its position is needed
        // after the load.
        CGMemFile file(256, kRecordKitAccess);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        Counted<CGUIControl3> read(CGUIControl3::ReadChild(&file, nullptr, nullptr, nullptr));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(file.Tell(), bytes.size()) << "every byte read, no more";
        // Unchecked cast; it holds because HandMadeRecord stores kPanelKind as the first word.
        auto* panel = static_cast<CTestPanel*>(read.get());
        EXPECT_EQ(guitest::Text(panel->GetID()), u"old_panel");
        EXPECT_EQ(guitest::Text(panel->m_strMouseCurID.GetText()), u"cur_old");
        EXPECT_EQ(panel->GetStateFlags(), 0x9u);
        // Loading a record with a queue turns on GUICtrl_WantTU, although the stored 0x45 lacks
        // that bit. Masking it out lets one expectation serve both version 1, which has no queue,
        // and the later versions.
        EXPECT_EQ(panel->GetGUIFlags() & ~uint32_t{GUICtrl_WantTU}, 0x45u);
        EXPECT_EQ(panel->m_vPos, (CGVector3{1, 2, 3}));
        EXPECT_FLOAT_EQ(panel->m_fFadeOutSpeed, 4.0f);
        EXPECT_EQ(panel->m_nSavedGUIFlags, 0x7u);
        EXPECT_EQ(panel->GetMessageQueue() != nullptr, c.queue);
        EXPECT_FLOAT_EQ(panel->m_fScaleFactor, c.scaleFactor);
        EXPECT_FLOAT_EQ(panel->m_fSysToolTipDelay, c.delay);
        EXPECT_EQ(panel->m_blSysToolTipEnable, c.version >= 4);
        EXPECT_EQ(panel->m_nAligmentType, c.alignType);
        EXPECT_FLOAT_EQ(panel->m_fMinCtrlWidth, c.minWidth);
        EXPECT_EQ(panel->m_rcArea, (CGRect{0, 0, 8, 9, 0}));
    }
}

// A fade that was under way when the record was written is not resumed. Both stored states end as
// 0, and the stored factor 0.3 is replaced by 1, so the control does not stay stuck halfway.
TEST(GuiControlRecord, AStoredTransitionLoadsAsNoneWithFactorOne) {
    for (const int32_t state : {1, 2}) {
        SOldRecord record;
        record.fadeState = state;
        record.fadeFactor = 0.3f;
        Counted<CGUIControl3> read(ReadRecord(HandMadeRecord(record)));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_EQ(read->m_nFadeState, 0);
        EXPECT_FLOAT_EQ(read->m_fFadeFactor, 1.0f);
    }
}

TEST(GuiControlRecord, AnyNonZeroQueueFlagMakesTheQueue) {
    // The flag is a full 32-bit word, so a reader that compared it with 1 would lose the queue for
    // 7 and -1.
    for (const int32_t flag : {1, 7, -1}) {
        SOldRecord record;
        record.queueFlag = flag;
        Counted<CGUIControl3> read(ReadRecord(HandMadeRecord(record)));
        ASSERT_NE(read.get(), nullptr);
        EXPECT_NE(read->GetMessageQueue(), nullptr) << flag;
        // The queue brings the flag with it: the stored GUI flags are 0x45, which does not contain
        // GUICtrl_WantTU.
        EXPECT_TRUE(read->GetGUIFlags() & GUICtrl_WantTU);
    }
    SOldRecord none;
    none.queueFlag = 0;
    Counted<CGUIControl3> read(ReadRecord(HandMadeRecord(none)));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->GetMessageQueue(), nullptr);
}

// The load must fail as a whole and not return a panel without its balloon. One log line is
// expected even though the fault lies in a nested record.
TEST(GuiControlRecord, ABalloonFlagWithoutABalloonRecordFailsTheLoad) {
    LogCapture log;
    SOldRecord record;
    record.balloonFlag = 1;
    EXPECT_EQ(ReadRecord(HandMadeRecord(record)), nullptr);
    EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIControl3::"), 1u) << log.Text();
}

// A panel with every field away from its default.
CTestPanel* FullPanel() {
    // The fade state and fade factor are left alone on purpose of the byte comparisons: loading
    // resets them to 0 and 1, so other values would make a reread panel write different bytes.
    CTestPanel* panel = NewPanel(u"full", 1.5f, 2.5f, -3.0f, 12.0f, 13.0f);
    panel->m_strMouseCurID.Assign(u"cur_full");
    panel->m_nCtrlStateFlags = 0x80000009u;
    panel->m_nGUICtrlFlags = 0x7F;
    panel->m_nMsgEventFlags = 1;
    panel->m_vScale = {0.5f, 1.5f, 2.0f};
    panel->m_fAngleZ = 0.75f;
    panel->m_fAlpha = 0.4f;
    panel->m_fFadeInSpeed = 1.25f;
    panel->m_fFadeOutSpeed = 2.5f;
    panel->m_nSavedGUIFlags = 0x13;
    panel->m_fScaleFactor = 0.8f;
    panel->m_fScaleInSpeed = 4.0f;
    panel->m_fScaleOutSpeed = 5.0f;
    panel->m_blSysToolTipEnable = true;
    panel->m_fSysToolTipTimer = 0.2f;
    panel->m_fSysToolTipDelay = 1.5f;
    panel->m_vSysToolTipPlacement = {3.0f, 4.0f};
    panel->m_blSysToolTipArmed = true;
    panel->m_nCtrlAligmentFlags = 0xA5;
    panel->m_nAligmentType = 1;
    panel->m_fAlignmentShiftLeft = 1;
    panel->m_fAlignmentShiftRight = 2;
    panel->m_fAlignmentShiftTop = 3;
    panel->m_fAlignmentShiftBottom = 4;
    panel->m_fMinCtrlWidth = 50;
    panel->m_fMinCtrlHeight = 60;
    // Gives the panel a queue, so that the queue flag in its record is set and the reader has one
    // to rebuild.
    panel->CreateMessageQueue();
    return panel;
}

TEST(GuiControlRecord, WriteThenReadGivesEveryFieldButTheFade) {
    Counted<CTestPanel> panel(FullPanel());
    // Set before the record is taken, so the bytes really contain a running fade for the reader to
    // discard.
    panel->m_nFadeState = 2;
    panel->m_fFadeFactor = 0.3f;
    const std::vector<uint8_t> bytes = RecordOf(panel.get());
    Counted<CGUIControl3> read(ReadRecord(bytes));
    ASSERT_NE(read.get(), nullptr);
    auto* copy = static_cast<CTestPanel*>(read.get());
    EXPECT_EQ(copy->m_nFadeState, 0);
    EXPECT_FLOAT_EQ(copy->m_fFadeFactor, 1.0f);
    // With the fade set back, the copy writes the same bytes.
    panel->m_nFadeState = 0;
    panel->m_fFadeFactor = 1.0f;
    // Comparing records covers every written field at once, including those without a check of
    // their own. It works only after the source's fade has been set back, since the copy was
    // loaded with 0 and 1.
    EXPECT_EQ(RecordOf(copy), RecordOf(panel.get()));
    EXPECT_NE(copy->GetMessageQueue(), nullptr);
    EXPECT_EQ(copy->m_rcArea, panel->m_rcArea);
    EXPECT_EQ(copy->m_vSysToolTipPlacement, panel->m_vSysToolTipPlacement);
    EXPECT_FLOAT_EQ(copy->m_fMinCtrlHeight, 60.0f);
}

TEST(GuiControlRecord, RoundTripAndEveryTruncationFails) {
    Counted<CTestPanel> panel(FullPanel());
    ExpectRecordRoundTrip([&](CGFile& f) { return panel->Write(&f); },
                          [](CGFile& in, CGFile& out) {
                              // Counted holds the control while it is written again; a null result
                              // ends the && before Write.
                              Counted<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
                              return read && read->Write(&out);
                          });
    const std::vector<uint8_t> bytes = RecordOf(panel.get());
    LogCapture log;
    // Each shortened record must give no control at all, never one that is partly filled. The log
    // is captured around this and not examined.
    ExpectEveryTruncationFails(bytes, [](CGFile& f) {
        Counted<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return read.get() != nullptr;
    });
}

// Closed and null files are refused by return value in both directions, on an existing panel as
// well as through ReadChild.
TEST(GuiControlRecord, AClosedFileIsRefused) {
    Counted<CTestPanel> panel(new CTestPanel());
    CGMemFile closed(256, kRecordKitAccess);
    closed.Close();
    EXPECT_FALSE(panel->Write(&closed));
    EXPECT_FALSE(panel->Read(&closed, nullptr, nullptr));
    EXPECT_FALSE(panel->Write(nullptr));
    EXPECT_EQ(CGUIControl3::ReadChild(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(GuiControlKinds, UnknownKindsGiveNoControlAndOneLogLine) {
    for (const int32_t kind : {0, 37, -1, int32_t{GUIKind_Map}}) {
        LogCapture log;
        SOldRecord record;
        std::vector<uint8_t> bytes = HandMadeRecord(record);
        // Only the first four bytes change. The rest stays a valid panel record, so the kind alone
        // can be the reason for the refusal.
        std::memcpy(bytes.data(), &kind, sizeof kind);
        EXPECT_EQ(ReadRecord(bytes), nullptr) << kind;
        const std::string text = log.Text();
        EXPECT_NE(text.find("no control kind " + std::to_string(kind)), std::string::npos) << text;
        EXPECT_EQ(guitest::CountOf(text, "CGUIControl3::"), 1u) << "one line: " << text;
    }
    LogCapture log;
    // Two bytes cannot fill the four-byte kind, so the read fails before any kind lookup.
    EXPECT_EQ(ReadRecord({0x12, 0x00}), nullptr) << "a kind cut short";
}

TEST(GuiControlKinds, NamesAndClassIDs) {
    struct Case {
        int32_t kind;
        const char16_t* name;
        int32_t classID;
    };
    // Having a name does not mean a kind can be created: 0 is named CGUIControl3, yet
    // CreateByKind(0) gives null below. A class ID of 0 is equally ambiguous, as both kind 0 and
    // the out-of-range 37 return it; only the null name tells them apart.
    const Case cases[] = {
        {0, u"CGUIControl3", 0},
        {1, u"CGUIContainer3", 0x700},
        {2, u"CGUIWnd3", 0x701},
        {6, u"CGUILevel3", 0x705},
        {14, u"CGUIMovie3", 0x705},
        {17, u"CGUITabControl3", 0x70E},
        {21, u"CGUIRect3", 0x705},
        {23, u"-GUIBalonContainer3", 0x717},
        {34, u"CGUISilhouetteInventory3", 0x712},
        {35, u"CGUIAnimButton3", 0x725},
        {36, u"CGUIPlaceableInventory3", 0x726},
    };
    for (const Case& c : cases) {
        // Both sides pass through guitest::Text because comparing two char16_t pointers directly
        // would compare addresses, not characters.
        EXPECT_EQ(guitest::Text(CGUIControl3::GetKindName(c.kind)), guitest::Text(c.name)) << c.kind;
        EXPECT_EQ(CGUIControl3::GetKindClassID(c.kind), c.classID) << c.kind;
    }
    EXPECT_EQ(CGUIControl3::GetKindName(-1), nullptr);
    EXPECT_EQ(CGUIControl3::GetKindName(37), nullptr);
    EXPECT_EQ(CGUIControl3::GetKindClassID(37), 0);
    EXPECT_EQ(CGUIControl3::CreateByKind(0), nullptr);
    // The class ID can be had from the kind table and from GetKindClassID; this loop keeps the two
    // in step for every registered kind.
    for (const auto& entry : CGUIControl3::Kinds().Entries()) {
        EXPECT_EQ(entry.classId, CGUIControl3::GetKindClassID(entry.id)) << "kind " << entry.id;
    }
}

TEST(GuiControlToolTip, TemplateFileKeepsTheToolTipFields) {
    kv3test::TempFolder folder;
    const std::u16string path = folder.Sub16("tooltip_template.guidat");
    Counted<CTestPanel> source(FullPanel());
    EXPECT_FALSE(source->SaveToolTip(nullptr));
    ASSERT_TRUE(source->SaveToolTip(path.c_str()));
    // The template holds the enable byte, timer, delay, placement, armed
    // byte and the balloon flag: 22 bytes.
    EXPECT_EQ(folder.ReadBytes("tooltip_template.guidat").size(), 22u);
    Counted<CTestPanel> target(new CTestPanel());
    ASSERT_TRUE(target->LoadToolTip(path.c_str()));
    EXPECT_TRUE(target->m_blSysToolTipEnable);
    EXPECT_FLOAT_EQ(target->m_fSysToolTipDelay, 1.5f);
    EXPECT_EQ(target->m_vSysToolTipPlacement, (CGVector2{3.0f, 4.0f}));
    EXPECT_TRUE(target->GetGUIFlags() & GUICtrl_WantTU);
    const std::u16string missing = folder.Sub16("missing.guidat");
    EXPECT_FALSE(target->LoadToolTip(missing.c_str()));
    // Three bytes hold the enable byte and only two of the timer's four, so the load runs out in
    // the middle of a field.
    folder.WriteBytes("short.guidat", {1, 0, 0});
    const std::u16string shortName = folder.Sub16("short.guidat");
    // Capturing starts after the missing file was tried, so the message must come from the short
    // one.
    LogCapture log;
    EXPECT_FALSE(target->LoadToolTip(shortName.c_str()));
    EXPECT_NE(log.Text().find("damaged tooltip template"), std::string::npos);
}

}  // namespace
}  // namespace KV3
