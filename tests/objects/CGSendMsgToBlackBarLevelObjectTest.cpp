// The black-bar template: its hidden defaults, the message written into its
// channel, records and saved state, and its one property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGSendMsgToBlackBarLevelObject.h"
#include "scene/CGChanelData.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

using BlackBar = CGSendMsgToBlackBarLevelObject;

// Null comes back when the channel is of another kind or when there is none, because the cast of a
// null pointer is null. The event itself is dereferenced unchecked, so m_pChanelData must be set
// before this is called.
CGCmdStringChanelData* CommandChannel(BlackBar& bar) {
    return dynamic_cast<CGCmdStringChanelData*>(bar.m_pChanelData->m_pChanelData.Peek());
}

TEST(CGSendMsgToBlackBarLevelObjectTest, ANewTemplateIsNeverVisibleAndHoldsACommandStringChannel) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_SendMsgToBlackBar));
    auto* bar = dynamic_cast<BlackBar*>(made.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetClassID(), 1051);
    EXPECT_EQ(Narrow(bar->GetName()), "SendToBlackBar_default");
    // The set flags and the available flags are both exactly 0x4, so no other bit can be turned
    // on. The SetFlags call below asks for Visible and still gets 0x4 back.
    EXPECT_EQ(bar->m_nFlags, 0x4u);
    EXPECT_EQ(bar->m_nAvailableFlags, 0x4u);
    EXPECT_EQ(bar->SetFlags(EGLevObjFlags_Visible, 0), 0x4u) << "Visible is never available";
    EXPECT_EQ(bar->m_nInventoryCategory, 4);
    // Held takes over a reference without adding one and releases it at the end of the scope, so
    // GetChanelData has to return a reference that belongs to the caller.
    Held<CGChanelDataEvent> event(bar->GetChanelData());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetKind(), EGLEID_ChanelDataEvent);
    ASSERT_NE(CommandChannel(*bar), nullptr);
    EXPECT_EQ(CommandChannel(*bar)->m_strCmd.GetLength(), 0);
    // A null event has to be accepted. Nothing is checked afterwards; the call only has to return.
    bar->ExecuteEvent(nullptr);
}

TEST(CGSendMsgToBlackBarLevelObjectTest, TheMessageGoesIntoTheCommandOfACommandStringChannelOnly) {
    Held<BlackBar> bar(new BlackBar());
    // The mark is set first so that the check below shows TakeMessage clearing it. A new event
    // might be unmarked anyway and would prove nothing.
    bar->m_pChanelData->SetProcessed(true);
    Held<CGChanelDataEvent> sent(bar->TakeMessage(u"The door is locked"));
    // The result is the template's own event and not a copy, so a later TakeMessage writes its
    // text into the same object that an earlier caller may still hold.
    ASSERT_EQ(sent.get(), bar->m_pChanelData.Peek());
    EXPECT_FALSE(sent->IsProcessed()) << "unmarked for its delivery";
    EXPECT_EQ(Narrow(CommandChannel(*bar)->m_strCmd.GetText()), "The door is locked");
    EXPECT_EQ(CommandChannel(*bar)->m_strCmd2.GetLength(), 0);

    Held<CGChanelData> other(CGChanelData::CreateByKind(CGChanelData::kGUIButton));
    ASSERT_NE(other, nullptr);
    // With a button channel in place there is no m_strCmd to write to. TakeMessage then still
    // returns the event, with the same channel object inside it, and the text is dropped.
    bar->m_pChanelData->m_pChanelData.Assign(other.get());
    Held<CGChanelDataEvent> unchanged(bar->TakeMessage(u"ignored"));
    EXPECT_EQ(unchanged->m_pChanelData.Peek(), other.get()) << "another channel goes as it is";
    bar->m_pChanelData.Release();
    // Without an event there is nothing to carry the text. TakeMessage answers null and does not
    // make a new event, so callers must be ready for null.
    EXPECT_EQ(bar->TakeMessage(u"none"), nullptr);
}

TEST(CGSendMsgToBlackBarLevelObjectTest, ARecordWithoutItsEventKeepsTheFreshOne) {
    RecordBuilder b;
    b.Int(EGLevObjCLSID_SendMsgToBlackBar);
    objtest::WriteCommonFields(b, 38);
    // The own part of the record is a 1, the name and a 0 where the event would stand. That 0 says
    // that no event follows.
    b.Int(1).Str(u"SendToBlackBar_hint").Int(0);
    Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
    auto* bar = dynamic_cast<BlackBar*>(read.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Narrow(bar->GetName()), "SendToBlackBar_hint");
    // A channel can be found here only if the event made by the constructor outlived the reading.
    // A reader that cleared the pointer first would already fail inside CommandChannel.
    ASSERT_NE(CommandChannel(*bar), nullptr);
    Held<CGChanelDataEvent> sent(bar->TakeMessage(u"Hint"));
    EXPECT_EQ(Narrow(CommandChannel(*bar)->m_strCmd.GetText()), "Hint");
}

TEST(CGSendMsgToBlackBarLevelObjectTest, RecordAndStateRoundTripAndEveryCutFails) {
    Held<BlackBar> bar(new BlackBar());
    bar->SetName(u"SendToBlackBar_status");
    // One value is set in the event and one in the channel inside it, so a loss at either level of
    // nesting shows after reading.
    bar->m_pChanelData->m_strChanelID.Assign(u"status_bar");
    CommandChannel(*bar)->m_strCmd.Assign(u"ready");
    ExpectRecordRoundTrip([&](CGFile& f) { return bar->Save(&f); },
                          [](CGFile& in, CGFile& out) {
                              // The record is read through the factory, which picks the class from
                              // the leading class ID, and is then saved again. A failed read gives
                              // null, and the test of o turns that into a failure instead of a
                              // crash.
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              return o && o->Save(&out);
                          });
    // The bytes alone could agree while a value sat in the wrong field, so the object is read once
    // more and its fields are looked at by name.
    Held<CGLevelObject> read(objtest::ObjectFromBytes(objtest::SaveBytes(*bar)));
    auto* back = dynamic_cast<BlackBar*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->m_pChanelData->m_strChanelID.GetText()), "status_bar");
    EXPECT_EQ(Narrow(CommandChannel(*back)->m_strCmd.GetText()), "ready");
    // A record cut short must give no object at all, not a half-filled one. Held frees whatever
    // the factory might return.
    ExpectEveryTruncationFails(objtest::SaveBytes(*bar), [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });

    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(bar->SaveState(&state, &second));
    // The second file gets just four bytes, the number 1 as a 32-bit integer with its low byte
    // first.
    EXPECT_EQ(testing_support::RecordKitBytes(second), (std::vector<uint8_t>{1, 0, 0, 0}));
    // Saving leaves both files positioned at their end. Without going back to the start, the
    // reader would find nothing to read.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> restored(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* again = dynamic_cast<BlackBar*>(restored.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Narrow(again->GetName()), "SendToBlackBar_status");
    EXPECT_EQ(Narrow(CommandChannel(*again)->m_strCmd.GetText()), "ready");
    // The second file is optional for saving and for reading. Passing null leaves a single stream,
    // which is what the truncation check can cut.
    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return bar->SaveState(&f, nullptr); });
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
               nullptr;
    });
}

TEST(CGSendMsgToBlackBarLevelObjectTest, TheEventIsReadableButNotReplaceable) {
    Held<BlackBar> bar(new BlackBar());
    // The 42 common properties have the indices 0 to 41, so the template's own three are 42 to 44
    // and its event is the middle one.
    ASSERT_EQ(bar->GetPropertyCount(), 42 + 3);
    EXPECT_EQ(Narrow(bar->GetPropertyName(43)), "m_pChanelData");
    EXPECT_EQ(Narrow(bar->GetPropertyCaption(u"m_pChanelData")), "Send Data");
    CEditParamValue value;
    ASSERT_TRUE(bar->GetProperty(u"m_pChanelData", value));
    EXPECT_EQ(value.m_Object.Peek(), static_cast<CEditParams*>(bar->m_pChanelData.Peek()));
    Held<CGChanelDataEvent> other(new CGChanelDataEvent());
    value.SetObjectRef(other.get());
    // The refusal has two sides: SetProperty answers false, and the pointer still does not name
    // the other event. A setter that assigned first and then reported failure would pass the first
    // check alone.
    EXPECT_FALSE(bar->SetProperty(u"m_pChanelData", value));
    EXPECT_NE(bar->m_pChanelData.Peek(), other.get());

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*bar, options);
}

}  // namespace
}  // namespace KV3
