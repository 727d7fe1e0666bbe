// The text message: its defaults, hits, the completion delay, drawing,
// records by version, saved state with its icon, copies and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGTxtMsgLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/ObjectRecordKit.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using testing_support::ExpectEveryTruncationFails;

using Message = CGTxtMsgLevelObject;

// Tests of a message object that can cover the whole screen, show text and complete itself after a
// delay. Two builders supply the objects: one with its defaults, and one with its text box filled
// and an icon attached, which the record, state and property tests use. The delay test drives the
// object through visibility changes and updates, while the drawing test sends it a string event
// before rendering, because the text and body rectangle must be laid out first. The reading tests
// build or save bytes and compare the object made from them.
Held<Message> NewMessage() { return Held<Message>(new Message()); }

// The filled values differ from one another wherever their types allow a mix-up, so a field that
// is lost or swapped on the way through a file shows in the comparison.
Held<Message> FilledMessage() {
    Held<Message> m = NewMessage();
    texttest::FillTextBox(*m, {u"msg_intro", {300.0f, 200.0f, 1.0f}, 0.75f, 2.0f, u"msg_hello", 160.0f, 0xFF102030u,
                               0x100u, 0xC0000000u, 0xFFFFFF00u, 4.0f, 3.0f, 2.0f});
    texttest::AddRectIcon(*m, u"rc_face");
    return m;
}

// Of the icon only the child count is compared here; a caller that cares which icon came back must
// check it itself.
void TxtMsgExpectSameOwnFields(Message& a, Message& b) {
    texttest::ExpectSameTextBoxFields(a, b);
    EXPECT_EQ(a.GetChildCount(), b.GetChildCount());
}

// Clears the flag before setting it, so the second call is a change from hidden to shown even for
// a message that is already visible. The delay starts on that change.
void Show(CGLevelObject& object) {
    object.SetFlags(0, EGLevObjFlags_Visible);
    object.SetFlags(EGLevObjFlags_Visible, 0);
}

TEST(CGTxtMsgLevelObjectTest, ANewMessageWantsDropsAndHitsEverywhereInFrontOfEverything) {
    // Made through the class id rather than with new, so the test also covers the factory's entry
    // for this kind.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_TextMessage));
    auto* m = dynamic_cast<Message*>(made.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetClassID(), 0x41A);
    EXPECT_EQ(Narrow(m->GetName()), "msg_");
    EXPECT_EQ(m->m_nFlags, 0x60000426u);
    // The available flags exceed the set ones by 0x4E6 - 0x426 = 0xC0: the two completion bits,
    // which a new message may take but does not have yet.
    EXPECT_EQ(m->m_nAvailableFlags, 0x600004E6u);
    EXPECT_EQ(m->m_vPos, CGVector3{});
    float z = 0.0f;
    EXPECT_TRUE(m->HitTest(-1e6f, 1e6f, &z));
    // Smaller z is nearer, so -1e38 puts a full-screen message ahead of other objects whatever its
    // own position.
    EXPECT_EQ(z, -1e38f);
    EXPECT_EQ(m->OnDropObject(nullptr, 0.0f, 0.0f, 0), EGLevObjOnDropRet_FindClickPredicate);
    EXPECT_FALSE(m->OnMouseLBtnDown(0.0f, 0.0f, 0)) << "a click does not close a message";

    // Without the full-screen rectangle the hit falls back to the body. With no text laid out that
    // is just the point at the position, so (10, 10) hits with the position's z and (11, 10)
    // misses.
    m->m_blFullScreenRect = 0;
    m->m_vPos = {10.0f, 10.0f, 5.0f};
    z = 0.0f;
    EXPECT_TRUE(m->HitTest(10.0f, 10.0f, &z));
    EXPECT_EQ(z, 5.0f);
    EXPECT_FALSE(m->HitTest(11.0f, 10.0f, nullptr));
}

TEST(CGTxtMsgLevelObjectTest, ADelayOfTwoSecondsCompletesTwoSecondsAfterShowing) {
    Held<Message> m = NewMessage();
    m->m_fDelayComplete = 2.0f;
    // The completion bits are set beforehand so that the next check proves showing clears them.
    m->m_nFlags |= kLevObjCompletionFlags & m->m_nAvailableFlags;
    Show(*m);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0u);
    EXPECT_TRUE(m->CapturesMouse());
    int32_t id = 1;
    m->Update(id++, 1.0f);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0u) << "one second in";
    m->Update(id++, 0.5f);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0u);
    // The steps 1.0 + 0.5 + 0.5 add up to 2.0 without rounding, so the countdown ends exactly on
    // this update.
    m->Update(id++, 0.5f);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0xC0u) << "two seconds in (AutoLogic is not available)";
    EXPECT_FALSE(m->CapturesMouse());

    Show(*m);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0u) << "showing again restarts the delay";
    m->Update(id++, 2.0f);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0xC0u);

    // The property restarts the countdown even while hidden.
    m->SetFlags(0, EGLevObjFlags_Visible);
    // Cleared by hand, since hiding is not what restarts the delay; bits seen at the end can then
    // only come from the new countdown.
    m->m_nFlags &= ~kLevObjCompletionFlags;
    CEditParamValue delay;
    delay.SetFloat(0.5f);
    ASSERT_TRUE(m->SetProperty(u"m_fDelayComplete", delay));
    EXPECT_EQ(m->GetDelayCountdown(), 0.5f);
    m->Update(id++, 0.5f);
    EXPECT_EQ(m->m_nFlags & kLevObjCompletionFlags, 0xC0u);
}

// Supplies the frame, renderer and recording device, which only the drawing test needs.
class TextMessageTest : public texttest::TextKindTest {};

TEST_F(TextMessageTest, DrawsTheFilledBodyItsBorderTheIconAndTheText) {
    // The event below carries the id; the frame's string table turns it into the text, so the
    // frame must be set before the event runs.
    frame->m_Strings[u"msg_hello"] = u"Hello";
    Held<Message> m = NewMessage();
    m->SetFrame(frame.get());
    m->m_strFontName.Assign(u"Font_main");
    m->m_fAlpha = 0.5f;
    m->m_dwBackColor = 0xFF204060u;
    m->m_fBorderMarginV = 2.0f;
    Held<texttest::IconObject> icon(new texttest::IconObject({-5.0f, -5.0f, 5.0f, 5.0f}));
    icon->m_nFlags |= EGLevObjFlags_Visible;
    m->AddChild(icon.get());
    Held<CGCmdStringEvent> text(new CGCmdStringEvent());
    text->m_strCmdID.Assign(u"msg_hello");
    m->ExecuteEvent(text.get());
    EXPECT_TRUE(text->IsProcessed());
    ASSERT_EQ(m->GetTextBlock().GetLineCount(), 1);
    EXPECT_EQ(Narrow(m->GetTextBlock().GetLine(0)), "Hello");
    EXPECT_EQ(m->GetBodyRect(), (CGRect{-55.0f, -10.0f, 55.0f, 10.0f, 0.0f}));

    ASSERT_TRUE(renderer->BeginScene());
    // Cleared after the scene has begun, so the record holds only what the message itself draws.
    Device().ClearRecord();
    EXPECT_TRUE(m->Render(renderer.get()));
    ASSERT_TRUE(renderer->EndScene());
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u) << "fill, border, one text batch";
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    // The object's alpha scales only the alpha of the colour; red, green and blue stay as set.
    EXPECT_EQ(texttest::VerticesOf(draws[0]).front().color, ColorARGB_ScaleAlpha(0xFF204060u, 0.5f));
    EXPECT_EQ(draws[1].primitive, plat::gfx::PrimitiveType::LineList);
    EXPECT_EQ(icon->m_nRenders, 1) << "the shown icon draws itself";
    // Depth 0 means each world matrix pushed while rendering was popped again.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    EXPECT_FALSE(m->Render(nullptr));

    Held<CGLevelObject> made(m->Duplicate());
    auto* copy = dynamic_cast<Message*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "msg__clone");
    // The copy has its text and rectangles at once, without a string event of its own.
    EXPECT_EQ(Narrow(copy->GetTextBlock().GetLine(0)), "Hello");
    EXPECT_EQ(copy->GetBodyRect(), m->GetBodyRect());
    EXPECT_EQ(copy->GetTextRect(), m->GetTextRect());
    EXPECT_EQ(copy->GetDelayCountdown(), -1.0f);
    copy->CleanUp();
    m->CleanUp();
}

TEST(CGTxtMsgLevelObjectTest, RecordsOfEveryVersionReadTheirFieldsAndOldOnesWantDrops) {
    struct SCase {
        int32_t version;
        float delay;
        bool drops;
    };
    // Version 1 ends before the delay, which then reads as 0. Versions 2 and 3 have the same
    // layout and differ only in the drop flag: below 3 it is switched on in both flag words, from
    // 3 on it stays as the record has it.
    const SCase cases[] = {{1, 0.0f, true}, {2, 1.5f, true}, {3, 1.5f, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        RecordBuilder b;
        b.Int(EGLevObjCLSID_TextMessage);
        objtest::WriteCommonFields(b, 38);
        b.Int(c.version).Str(u"msg_a").Vec({1.0f, 2.0f, 3.0f}).Float(0.5f).Str(u"Font_main").Str(u"msg_hello");
        // Each number is different, so a misplaced read shows: the third integer is the back
        // colour, the second of the last three floats the vertical margin 6.
        b.Float(120.0f).Int(1).Int(2).Int(3).Int(4).Float(5.0f).Float(6.0f).Float(7.0f).Byte(false).Int(0);
        if (c.version >= 2) b.Float(1.5f);
        Held<CGLevelObject> read(objtest::ObjectFromBytes(b.Bytes()));
        auto* m = dynamic_cast<Message*>(read.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Narrow(m->GetName()), "msg_a");
        EXPECT_EQ(Narrow(m->m_strLocID.GetText()), "msg_hello");
        EXPECT_EQ(m->m_dwBackColor, 3u);
        EXPECT_EQ(m->m_fBorderMarginV, 6.0f);
        EXPECT_EQ(m->m_blFullScreenRect, 0);
        EXPECT_EQ(m->m_fDelayComplete, c.delay);
        EXPECT_EQ((m->m_nFlags & EGLevObjFlags_WantDropObjects) != 0, c.drops);
        EXPECT_EQ((m->m_nAvailableFlags & EGLevObjFlags_WantDropObjects) != 0, c.drops);
    }

    Held<Message> m = FilledMessage();
    objtest::ExpectFactoryRecordChecks(*m, true);
    m->CleanUp();
}

TEST(CGTxtMsgLevelObjectTest, StateHoldsTheFieldsTheDelayAndThenTheIconsWholeState) {
    Held<Message> m = FilledMessage();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(m->SaveState(&state, &second));
    // Both files stand at their ends after saving and must be rewound before reading.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<Message*>(read.get());
    ASSERT_NE(back, nullptr);
    TxtMsgExpectSameOwnFields(*back, *m);
    ASSERT_NE(back->PeekIcon(), nullptr);
    EXPECT_EQ(Narrow(back->PeekIcon()->GetName()), "rc_face");
    // Reading must use up the state exactly; bytes left over would mean that saving and reading
    // disagree on the layout.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    back->CleanUp();

    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return m->SaveState(&f, nullptr); });
    // A state cut short at whatever byte must give no object rather than a half-filled one.
    ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr, false)) !=
               nullptr;
    });
    m->CleanUp();
}

TEST(CGTxtMsgLevelObjectTest, PropertiesAreTheTextBoxRows) {
    Held<Message> m = FilledMessage();
    const char* names[] = {"TxtMsg Level Object", "m_vPos", "m_fAlpha", "m_fDelayComplete", "m_strFontName",
                           "m_strLocID", "m_fTextWidth", "m_dwFontColor", "m_dwFontTextParams", "m_dwBackColor",
                           "m_dwBorderColor", "m_fBorderMarginH", "m_fBorderMarginV", "m_fIconMargin",
                           "m_blFullScreenRect", "__TxtMsg Level Object"};
    // The 42 inherited rows come first, then 16 of its own: 14 fields between an opening heading
    // and a closing one marked with "__". A new property shifts these indices.
    ASSERT_EQ(m->GetPropertyCount(), 42 + 16);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Narrow(m->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(Narrow(m->GetPropertyCaption(u"m_fBorderMarginH")), "Horisontal margin");
    EXPECT_EQ(m->GetFlagCount(u"m_dwFontTextParams"), 14);
    CEditParamValue value;
    ASSERT_TRUE(m->GetProperty(u"m_dwBackColor", value));
    EXPECT_EQ(value.m_nType, nEPT_Color);
    EXPECT_EQ(value.m_Color.ToARGB(), 0xC0000000u);
    // The same value object is reused; SetBool changes its type from the colour it held.
    value.SetBool(true);
    ASSERT_TRUE(m->SetProperty(u"m_blFullScreenRect", value));
    EXPECT_EQ(m->m_blFullScreenRect, 1);
    EXPECT_TRUE(m->IsControllableParam(u"m_vPos"));
    // The address is that of the field itself, so a write through it changes the message directly,
    // without passing through SetProperty.
    EXPECT_EQ(m->GetParamAddress(u"m_fAlpha"), &m->m_fAlpha);

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*m, options);
    m->CleanUp();
}

}  // namespace
}  // namespace KV3
