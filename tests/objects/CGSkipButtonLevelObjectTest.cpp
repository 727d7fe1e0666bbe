// The skip button: the fill's timeline, the mouse refused while waiting and
// its states after, the restarting command, the events sent, the fill's
// geometry per mode, records of every version, state, properties, and the
// world matrix left as it was after drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGSkipButtonLevelObject.h"
#include "render/CGERenderer.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;
using Skip = CGSkipButtonLevelObject;

// Delay 10 s, minimum 0.2, maximum 0.75, one click event.
Held<Skip> Button() {
    Held<Skip> button(new Skip());
    button->SetName(u"skip");
    button->m_fDelayTime = 10.0f;
    button->m_fMinFillPercent = 0.2f;
    button->m_fMaxFillPercent = 0.75f;
    // The rect is relative to m_vPos. It covers (100, 50) to (140, 70) on the scene, and its depth
    // of 1 is added to the position's 2.
    button->m_rcButtonRect = {0.0f, 0.0f, 40.0f, 20.0f, 1.0f};
    button->m_vPos = {100.0f, 50.0f, 2.0f};
    // The cast is not checked at run time. It holds because the kind asked for is that of
    // CGCmdStringEvent, so the kind and the type must be changed together.
    Held<CGCmdStringEvent> event(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
    event->m_strCmdID.Assign(u"skip_btn");
    button->Events().Add(event.get());
    return button;
}

Held<CGCmdStringEvent> CommandString(const char16_t* text) {
    Held<CGCmdStringEvent> event(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
    event->m_strCmdID.Assign(text);
    return event;
}

TEST(CGSkipButtonLevelObjectTest, TheFillStartsAtTheMinimumAndTheButtonIsUsableAtTheMaximum) {
    Held<Skip> button = Button();
    EXPECT_EQ(button->GetState(), Skip::kWaiting);
    button->Update(1, 0.1f);
    // The elapsed 0.1 s is raised to the minimum of 2.0 s and not added to it. A long first step
    // is not held back by this: elsewhere a first update of 20 s ends the waiting at once.
    EXPECT_FLOAT_EQ(button->GetFillTime(), 2.0f) << "the fill starts at 0.2 of 10 s";
    button->Update(2, 5.49f);
    EXPECT_EQ(button->GetState(), Skip::kWaiting);
    // 2.0 + 5.49 is 7.49, just below 0.75 of 10 s. This last 0.01 reaches 7.5, the state changes,
    // and the fill time jumps to the full 10 s instead of running on.
    button->Update(3, 0.01f);
    EXPECT_EQ(button->GetState(), Skip::kNormal) << "usable at 7.5 s";
    EXPECT_FLOAT_EQ(button->GetFillTime(), 10.0f);

    // No delay: usable at the first update, with no division by zero.
    for (float delay : {0.0f, -1.0f}) {
        Held<Skip> quick(new Skip());
        quick->m_fDelayTime = delay;
        quick->Update(1, 0.0f);
        EXPECT_EQ(quick->GetState(), Skip::kNormal) << delay;
        EXPECT_TRUE(quick->OnMouseMove(0.0f, 0.0f, 0));
        EXPECT_TRUE(quick->OnMouseLeave(0.0f, 0.0f, 0)) << "a full fill lets the mouse leave";
    }
}

TEST(CGSkipButtonLevelObjectTest, TheMouseIsRefusedWhileWaitingAndMovesTheStatesAfter) {
    Held<Skip> button = Button();
    // While the button waits, all four mouse messages are answered with false and leave the state
    // alone, so a press made too early is not remembered for later.
    EXPECT_FALSE(button->OnMouseLBtnDown(0.0f, 0.0f, 1));
    EXPECT_FALSE(button->OnMouseLBtnUp(0.0f, 0.0f, 0));
    EXPECT_FALSE(button->OnMouseMove(0.0f, 0.0f, 0));
    EXPECT_FALSE(button->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_EQ(button->GetState(), Skip::kWaiting);
    button->Update(1, 20.0f);
    ASSERT_EQ(button->GetState(), Skip::kNormal);

    struct SStep {
        const char* what;
        int op;  // 0 move, 1 down, 2 up, 3 leave
        uint32_t keys;
        int32_t state;
    };
    // Each step starts from the state the one before it left, so the order matters. Entering with
    // the button held gives Pressed without a press message, and a later move with no key held
    // does not end that; in these steps it takes a release.
    const SStep steps[] = {
        {"move over", 0, 0, Skip::kOver},       {"press", 1, 1, Skip::kPressed}, {"release", 2, 0, Skip::kOver},
        {"leave", 3, 0, Skip::kNormal},         {"enter held", 0, 1, Skip::kPressed},
        {"move while pressed", 0, 0, Skip::kPressed},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        // The answer starts as false, so a step with an op that none of the lines below handles
        // would fail.
        bool answer = false;
        if (s.op == 0) answer = button->OnMouseMove(0.0f, 0.0f, s.keys);
        if (s.op == 1) answer = button->OnMouseLBtnDown(0.0f, 0.0f, s.keys);
        if (s.op == 2) answer = button->OnMouseLBtnUp(0.0f, 0.0f, s.keys);
        if (s.op == 3) answer = button->OnMouseLeave(0.0f, 0.0f, s.keys);
        EXPECT_TRUE(answer);
        EXPECT_EQ(button->GetState(), s.state);
    }
}

TEST(CGSkipButtonLevelObjectTest, SkipBtnExactlyOrNoCommandRestartsTheFill) {
    struct SCase {
        const char16_t* command;
        bool restarts;
    };
    // The comparison is exact, so the upper-case form does not restart the fill. An empty command
    // does, just like the full name.
    const SCase cases[] = {{u"skip_btn", true}, {u"", true}, {u"SKIP_BTN", false}, {u"other", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.command));
        Held<Skip> button = Button();
        // One second is raised to the minimum of 2.0 s. That makes a restart, which gives 0,
        // different from a command that was ignored, which leaves 2.0.
        button->Update(1, 1.0f);
        Held<CGCmdStringEvent> event = CommandString(c.command);
        button->ExecuteEvent(event.get());
        EXPECT_TRUE(event->IsProcessed()) << "command strings stop here";
        EXPECT_FLOAT_EQ(button->GetFillTime(), c.restarts ? 0.0f : 2.0f);
        EXPECT_EQ(button->GetState(), Skip::kWaiting);
    }
    // After the fill's end, a restart keeps the state but refuses leaving.
    Held<Skip> usable = Button();
    usable->Update(1, 20.0f);
    usable->ExecuteEvent(CommandString(u"skip_btn").get());
    EXPECT_EQ(usable->GetState(), Skip::kNormal);
    EXPECT_TRUE(usable->OnMouseMove(0.0f, 0.0f, 0));
    // The restart put the fill time back to 0 but kept the button usable. Leaving is allowed only
    // with a full fill, so the message is refused and the state stays Over.
    EXPECT_FALSE(usable->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_EQ(usable->GetState(), Skip::kOver);
}

TEST(CGSkipButtonLevelObjectTest, EventsGoInOrderWithTheButtonsFrame) {
    Held<Skip> button = Button();
    button->Events().Add(CommandString(u"second").get());
    Held<CGLevelFrame> frame(new CGLevelFrame());
    button->SetFrame(frame.get());
    std::vector<std::pair<CGEvent*, CGLevelFrame*>> sent;
    // The callback takes the place of a logic machine and notes what it is given. The raw pointers
    // stay good because the button goes on holding its events.
    button->SendEventsThrough([&](CGEvent* event, CGLevelFrame* to) { sent.push_back({event, to}); });
    ASSERT_EQ(sent.size(), 2u);
    // The events sent are the very objects in the list, in the order they were added. A receiver
    // that changes one changes it for the next press as well.
    EXPECT_EQ(sent[0].first, button->Events().GetItems()[0]);
    EXPECT_EQ(sent[1].first, button->Events().GetItems()[1]);
    EXPECT_EQ(sent[0].second, frame.get());
    button->Update(1, 20.0f);
    EXPECT_TRUE(button->OnMouseLBtnDown(0.0f, 0.0f, 1)) << "without a machine a press still counts";
    EXPECT_EQ(button->GetState(), Skip::kPressed);
    button->CleanUp();
    frame->CleanUp();
}

TEST(CGSkipButtonLevelObjectTest, TheFillGrowsFromTheModesEdgeWithTheMatchingPartOfTheNormalQuarter) {
    // The rect is 100 by 100, so a fill of 0.5 covers 50 units and the expected edges can be read
    // off directly.
    const CGRect rect{10.0f, 20.0f, 110.0f, 120.0f, 0.0f};
    struct SCase {
        int32_t mode;
        CGRect fill;
        float uL, vT, uR, vB;
    };
    // Texture extent (1, 0.5): the normal quarter is (0, 0, 0.5, 0.25).
    const SCase cases[] = {
        {Skip::kLeftToRight, {10.0f, 20.0f, 60.0f, 120.0f, 0.0f}, 0.0f, 0.0f, 0.25f, 0.25f},
        {Skip::kRightToLeft, {60.0f, 20.0f, 110.0f, 120.0f, 0.0f}, 0.25f, 0.0f, 0.5f, 0.25f},
        {Skip::kTopToBottom, {10.0f, 20.0f, 110.0f, 70.0f, 0.0f}, 0.0f, 0.0f, 0.5f, 0.125f},
        {Skip::kBottomToTop, {10.0f, 70.0f, 110.0f, 120.0f, 0.0f}, 0.0f, 0.125f, 0.5f, 0.25f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Skip::SFill fill;
        ASSERT_TRUE(Skip::ComputeFill(rect, 0.5f, c.mode, 1.0f, 0.5f, fill));
        EXPECT_FLOAT_EQ(fill.rect.left, c.fill.left);
        EXPECT_FLOAT_EQ(fill.rect.top, c.fill.top);
        EXPECT_FLOAT_EQ(fill.rect.right, c.fill.right);
        EXPECT_FLOAT_EQ(fill.rect.bottom, c.fill.bottom);
        EXPECT_FLOAT_EQ(fill.uL, c.uL);
        EXPECT_FLOAT_EQ(fill.vT, c.vT);
        EXPECT_FLOAT_EQ(fill.uR, c.uR);
        EXPECT_FLOAT_EQ(fill.vB, c.vB);
    }
    Skip::SFill fill;
    // A third of the width is 33.3 units. Added to the left edge of 10 this gives 43.3, which is
    // cut to 43.
    ASSERT_TRUE(Skip::ComputeFill(rect, 0.333f, Skip::kLeftToRight, 1.0f, 1.0f, fill));
    EXPECT_FLOAT_EQ(fill.rect.right, 43.0f) << "the moving edge is truncated to a whole number";
    // Four modes exist, so 4 is outside the range. The answer is false, and the caller must not
    // draw from the fill.
    EXPECT_FALSE(Skip::ComputeFill(rect, 0.5f, 4, 1.0f, 1.0f, fill));
    // A flat rect counts as one unit high for the texture fraction.
    ASSERT_TRUE(Skip::ComputeFill({0.0f, 5.0f, 10.0f, 5.0f, 0.0f}, 0.5f, Skip::kTopToBottom, 1.0f, 1.0f, fill));
    // The height of 0 is replaced by 1 before dividing. The filled part is then 0 / 1, which gives
    // a texture edge of 0 and not an undefined number.
    EXPECT_FLOAT_EQ(fill.vB, 0.0f);
}

TEST(CGSkipButtonLevelObjectTest, RecordRoundTripsEveryCutFailsAndOldColoursGiveTheDefault) {
    Held<Skip> button = Button();
    button->m_nFillMode = Skip::kBottomToTop;
    button->m_dwFillColor = 0x80112233u;
    ExpectRecordRoundTrip([&](CGFile& f) { return button->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              auto* back = dynamic_cast<Skip*>(read.get());
                              if (!back) return false;
                              EXPECT_EQ(back->m_dwFillColor, 0x80112233u);
                              EXPECT_EQ(back->GetState(), Skip::kWaiting);
                              return back->Save(&out);
                          });
    // The record is cut at each length, and none of the shorter ones may give an object, even
    // where the cut falls into the event list at its end.
    ExpectEveryTruncationFails(SaveBytes(*button), [&](CGFile& file) {
        return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
    });

    struct SCase {
        int32_t version;
        int32_t mode;
        uint32_t color;
        float maximum;
    };
    // Version 1 has no mode and gets left to right. Version 3 carries a colour, but the default is
    // used up to version 4, and the stored one counts from version 5 on. The minimum and maximum
    // come with version 4; before that the maximum is 0.75.
    const SCase cases[] = {
        {1, Skip::kLeftToRight, Skip::kDefaultFillColor, 0.75f},
        {2, Skip::kTopToBottom, Skip::kDefaultFillColor, 0.75f},
        {3, Skip::kTopToBottom, Skip::kDefaultFillColor, 0.75f},
        {4, Skip::kTopToBottom, Skip::kDefaultFillColor, 0.5f},
        {5, Skip::kTopToBottom, 0x11223344u, 0.5f},
    };
    // The common part of a new button, then the own part by version.
    Held<CGLevelObject> base(new CGLevelObject());
    // A plain level object writes only the common part. Giving it the skip button's class ID makes
    // the factory read that part as the start of a skip button, and the older own part can then be
    // added by hand.
    base->m_nCLSID = EGLevObjCLSID_SkipButton;
    base->m_nFlags = base->m_nAvailableFlags = 0x60000206u;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBuilder own;
        // The own part begins with its version, followed by the name, the position, the five
        // numbers of the rect, the texture, the delay and a count of 0 events.
        own.Int(c.version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
        for (float edge : {0.0f, 0.0f, 8.0f, 8.0f, 0.0f}) own.Float(edge);
        own.Str(u"skip.png").Float(4.0f).Int(0);
        if (c.version >= 2) own.Int(Skip::kTopToBottom);
        // The colour must be read past even where it is not used. In version 4 the two fill limits
        // follow it, and the maximum of 0.5 comes out right only if these four bytes were
        // consumed.
        if (c.version >= 3) own.Int(0x11223344);
        if (c.version >= 4) own.Float(0.1f).Float(0.5f);
        std::vector<uint8_t> bytes = SaveBytes(*base);
        const std::vector<uint8_t> tail = own.Bytes();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        Held<CGLevelObject> read(objtest::ObjectFromBytes(bytes));
        auto* old = dynamic_cast<Skip*>(read.get());
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(Narrow(old->GetName()), "old");
        EXPECT_EQ(old->m_nFillMode, c.mode);
        EXPECT_EQ(old->m_dwFillColor, c.color);
        EXPECT_FLOAT_EQ(old->m_fMaxFillPercent, c.maximum);
    }
}

TEST(CGSkipButtonLevelObjectTest, StateKeepsTheFieldsAndStartsWaiting) {
    Held<Skip> button = Button();
    button->m_dwFillColor = 0x01020304u;
    // The button is brought to its usable state before saving. Waiting after the reading then
    // shows that the progress is not part of the saved state.
    button->Update(1, 20.0f);
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(button->SaveState(&state, &second));
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    auto* back = dynamic_cast<Skip*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_dwFillColor, 0x01020304u);
    EXPECT_FLOAT_EQ(back->m_fMinFillPercent, 0.2f);
    EXPECT_EQ(back->Events().GetCount(), 1);
    EXPECT_EQ(back->GetState(), Skip::kWaiting);
    // Both files must be read exactly to their end. Bytes left over would mean that the writer and
    // the reader disagree, and they would shift the data of the next object in the file.
    EXPECT_EQ(state.Tell(), state.GetSize(false));
    EXPECT_EQ(second.Tell(), second.GetSize(false));
}

TEST(CGSkipButtonLevelObjectTest, DefaultsHitsDuplicatesAndProperties) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_SkipButton));
    auto* fresh = dynamic_cast<Skip*>(made.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetClassID(), 0x409);
    EXPECT_EQ(Narrow(fresh->GetName()), "skipbtn_");
    EXPECT_EQ(fresh->m_nFlags, 0x60000206u);
    EXPECT_EQ(fresh->m_dwFillColor, 0xC8DDDDDDu);

    Held<Skip> button = Button();
    float z = 0.0f;
    // The point (140, 70) is the far corner of the button, 100 + 40 and 50 + 20. The depth given
    // back is 3, the rect's 1 plus the position's 2.
    EXPECT_TRUE(button->HitTest(140.0f, 70.0f, &z)) << "edges included";
    EXPECT_FLOAT_EQ(z, 3.0f);
    EXPECT_FALSE(button->HitTest(141.0f, 60.0f, &z));

    // The original is made usable first, so the copy's Waiting shows that a duplicate begins its
    // own delay from the start.
    button->Update(1, 20.0f);
    Held<CGLevelObject> copied(button->Duplicate());
    auto* copy = dynamic_cast<Skip*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "skip_clone");
    EXPECT_EQ(copy->GetState(), Skip::kWaiting);
    ASSERT_EQ(copy->Events().GetCount(), 1);
    // The pointers differ, so the events are copied and not shared. Editing an event of the copy
    // leaves the original button alone.
    EXPECT_NE(copy->Events().GetItems()[0], button->Events().GetItems()[0]);

    CEditParamValue value;
    value.SetColor(CGColor{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(button->SetProperty(u"m_dwFillColor", value));
    // Full red at full opacity becomes 0xFFFF0000: the alpha is the highest byte, then red, green
    // and blue, with 1.0 turned into 255.
    EXPECT_EQ(button->m_dwFillColor, 0xFFFF0000u);
    EXPECT_EQ(button->GetEnumCount(u"m_nFillMode"), 4);
    EXPECT_EQ(Narrow(button->GetEnumNames(u"m_nFillMode")[2]), "TopToBottom");
    // An element is created from its kind alone and added at once. Together with the event from
    // Button the array then has two.
    EXPECT_TRUE(button->AddArrayElementOfKind(u"m_arrEvents", EGLEID_SoundEvent));
    EXPECT_EQ(button->GetArraySize(u"m_arrEvents"), 2);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*button, options);
}

class SkipButtonDrawTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }
};

// The button draws in scene coordinates, but the world matrix of whatever
// is drawn after it stays as it was.
TEST_F(SkipButtonDrawTest, DrawingLeavesTheWorldMatrixAsItWas) {
    Held<Skip> button = Button();
    CGMatrix moved;
    moved.SetIdentity();
    // The fourth row of the matrix holds the translation, so this moves the world 30 units along
    // x. The odd value makes it visible if drawing resets the matrix to identity instead of
    // restoring it.
    moved.m[3][0] = 30.0f;
    renderer->SetWorldMatrix(moved);
    ASSERT_TRUE(renderer->BeginScene());
    EXPECT_TRUE(button->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_FLOAT_EQ(renderer->GetWorldMatrix().m[3][0], 30.0f);
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    // Without a renderer Render answers false and draws nothing, so it can be called before one
    // exists.
    EXPECT_FALSE(button->Render(nullptr));
}

}  // namespace
}  // namespace KV3
