// The logic machine's dialogs with real balloons: the text a click or drag
// dialog shows, keeping it on the screen, balloon before black bar, the
// tooltip and a frame's lock balloon.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGPortalLevelObject.h"
#include "objects/CGSendMsgToBlackBarLevelObject.h"
#include "platform/os/Random.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/objects/TextKindTestSupport.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using Balloon = CGBalonMsgLevelObject;
using objtest::Held;
using vmtest::JournalFrame;
using vmtest::Text;

// A level with Root (holding Hall, the active frame) and Templates, whose
// resource holder answers the fixture's font, strings and integers.
class MachineDialogTest : public texttest::TextKindTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is asked for here
    // before the font and renderer are used. The assertion further down works the same way: when
    // it fails, gtest skips the test body, and no test runs with a null vm.
    void SetUp() override {
        TextKindTest::SetUp();
        if (HasFatalFailure()) return;
        holder->m_Fonts[u"Font_main"] = font;
        level->SetResourceHolder(holder.get());
        root->AddChildFrame(hall.get());
        level->SetRootFrame(root.get());
        level->SetTemplatesFrame(templates.get());
        ASSERT_TRUE(level->CreateLogicVM(&user));
        // A borrowed pointer: the machine belongs to the level and must not be used after the
        // level's CleanUp.
        vm = level->PeekLogicVM();
        level->SetActiveFrame(hall.get());
        // The tests that pass a null template name get this balloon, so it has to be there before
        // any dialog is asked for.
        AddTemplate(u"blmsg_default");
    }
    // The level is cleaned up before the base fixture tears down what its balloons draw with.
    // gtest also calls this when SetUp returned early, in which case the level has no frames yet.
    void TearDown() override {
        level->CleanUp(nullptr);
        TextKindTest::TearDown();
    }

    // Adds a balloon template to the Templates frame and returns a borrowed pointer. The local
    // Held gives up its reference on return, so from then on the frame's child list keeps the
    // balloon alive.
    Balloon* AddTemplate(const char16_t* name) {
        Held<Balloon> b(new Balloon());
        b->SetName(name);
        b->m_strFontName.Assign(u"Font_main");
        b->m_fTextWidth = 200.0f;
        b->m_fBorderMarginH = 10.0f;
        b->m_fBorderMarginV = 10.0f;
        b->SetResourceContext(renderer.get(), nullptr);
        templates->AddChild(b.get());
        // The text is laid out last, once the font name, width, margins and renderer it depends on
        // are all set.
        b->RefreshText();
        return b.get();
    }
    // The balloons of the active frame, in order.
    std::vector<Balloon*> Shown() {
        // GetChild hands out a counted reference, which child adopts and drops at the end of each
        // pass. The returned pointers are therefore borrowed and last only as long as hall holds
        // the balloons. The tests rely on the child order: the newest dialog is back().
        std::vector<Balloon*> out;
        for (int32_t i = 0; i < hall->GetChildCount(); ++i) {
            CGCountedRef<CGLevelObject> child;
            child.Adopt(hall->GetChild(i));
            if (auto* b = dynamic_cast<Balloon*>(child.Peek())) out.push_back(b);
        }
        return out;
    }
    static std::string FirstLine(Balloon& b) {
        return b.GetTextBlock().GetLineCount() > 0 ? Text(b.GetTextBlock().GetLine(0)) : std::string();
    }

    Held<texttest::TextHolder> holder{new texttest::TextHolder()};
    Held<CGLevel> level{new CGLevel()};
    // The user and the frames are built with this journal, so it stands before them: members are
    // constructed in this order and destroyed in reverse, and the journal outlives them.
    vmtest::Journal journal;
    vmtest::RecordingUser user{journal};
    Held<JournalFrame> root{new JournalFrame(u"Root", journal)};
    Held<JournalFrame> hall{new JournalFrame(u"Hall", journal)};
    Held<JournalFrame> templates{new JournalFrame(u"Templates", journal)};
    CGLogicVM* vm = nullptr;
};

// An id with a string of its own shows that string. Otherwise a drag dialog tries the id's
// numbered strings and then the default drag texts, while a click dialog goes straight to the
// default click texts. So "x" gives zero, one or two as a drag but "c" as a click, although x_0 to
// x_2 exist in both cases.
TEST_F(MachineDialogTest, TheDialogShowsTheIdsTextElseANumberedOrDefaultText) {
    holder->m_Strings = {{u"found", u"Found it"},  {u"x_0", u"zero"},           {u"x_1", u"one"},
                         {u"x_2", u"two"},         {u"def_dlg_drag_0", u"drag a"}, {u"def_dlg_drag_1", u"drag b"},
                         {u"def_dlg_click_0", u"c"}};
    // The counts tell how many numbered strings there are to choose from: x_count 3 stands for
    // x_0, x_1 and x_2.
    holder->m_Ints = {{u"x_count", 3}, {u"def_dlg_drag_count", 2}, {u"def_dlg_click_count", 1}};
    struct Case {
        const char16_t* id;
        bool drag;
        std::vector<std::string> choices;  // picked by the generator; one: fixed
    };
    const Case cases[] = {
        {u"found", false, {"Found it"}},
        {u"found", true, {"Found it"}},
        {u"x", true, {"zero", "one", "two"}},
        {u"nothing", true, {"drag a", "drag b"}},
        {nullptr, true, {"drag a", "drag b"}},
        {u"x", false, {"c"}},
        {u"", false, {"c"}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 7u, 12345u}) {
            SCOPED_TRACE(Text(c.id ? c.id : u"(null)") + (c.drag ? " drag" : " click") + " seed " +
                         std::to_string(seed));
            plat::Random::Seed(seed);
            // The expected text is foretold by drawing the number the machine will draw: seed,
            // draw, then seed again so that the dialog starts from the same state. A draw of 7
            // with three choices gives 7 % 3 = 1, the text "one". This holds only while the
            // machine takes its pick from the first number after seeding, modulo the count. With
            // one choice the index is 0 and nothing is drawn.
            const size_t pick = c.choices.size() > 1 ? static_cast<size_t>(plat::Random::Next()) % c.choices.size() : 0;
            plat::Random::Seed(seed);
            vm->ShowModalDialog(c.id, nullptr, 500.0f, 300.0f, nullptr, c.drag, true);
            const std::vector<Balloon*> shown = Shown();
            // Dialogs of earlier passes may still be children of hall, so the list is not expected
            // to hold one entry; the new dialog is the last.
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(FirstLine(*shown.back()), c.choices[pick]);
            EXPECT_NE(shown.back()->m_nFlags & EGLevObjFlags_Visible, 0u);
            EXPECT_TRUE(shown.back()->m_blModalDialog);
        }
    }
    // Without any text nothing is shown.
    holder->m_Ints.clear();
    const size_t before = Shown().size();
    EXPECT_FALSE(vm->ShowModalDialog(u"nothing", nullptr, 500.0f, 300.0f, nullptr, false, true));
    EXPECT_FALSE(vm->ShowModalDialog(u"nothing", nullptr, 500.0f, 300.0f, nullptr, true, true));
    EXPECT_EQ(Shown().size(), before);
}

// The first balloon is only marked as closing and is still a child of hall when the second
// appears, hence two entries. Each keeps its own variable name; the second dialog must not
// overwrite the first one's.
TEST_F(MachineDialogTest, ANewDialogClosesTheOpenOneAndCarriesItsCloseVariable) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    ASSERT_TRUE(vm->ShowModalDialog(u"hello", nullptr, 500.0f, 300.0f, u"first_closed", false, true));
    ASSERT_TRUE(vm->ShowModalDialog(u"hello", nullptr, 500.0f, 300.0f, u"second_closed", false, true));
    const std::vector<Balloon*> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0]->IsClosing());
    EXPECT_FALSE(shown[1]->IsClosing());
    EXPECT_EQ(Text(shown[0]->m_strOnCloseVarName.GetText()), "first_closed");
    EXPECT_EQ(Text(shown[1]->m_strOnCloseVarName.GetText()), "second_closed");
}

// The template's flag wins over the appendix flag: with both set the balloon still stands at the
// template's position. With neither set it stands exactly at the given point with z 0, and only
// the appendix flag alone shifts it away from the point.
TEST_F(MachineDialogTest, ADialogIsPlacedByItsAppendixAtThePointOrByItsTemplate) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    struct Case {
        bool byAppendix;
        bool byTemplate;
        CGVector3 expected;  // NaN x: moved away from the point by PlaceAt
    };
    const CGVector3 templatePos{150.0f, 150.0f, 150.0f};  // a new balloon's position
    const Case cases[] = {
        {false, false, {300.0f, 200.0f, 0.0f}},
        {false, true, templatePos},
        {true, true, templatePos},
        {true, false, {NAN, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byAppendix) + std::to_string(c.byTemplate));
        CGCountedRef<CGLevelObject> templ;
        // The flag is set on the shared template itself and would carry over to the next case, so
        // each pass writes it anew before showing its dialog. The null name finds the fixture's
        // default template.
        templ.Adopt(vm->FindTemplateObject(EGLevObjCLSID_BalonTextMessage, 0, nullptr));
        static_cast<Balloon*>(templ.Peek())->m_blModalDialogPosByTemplate = c.byTemplate;
        ASSERT_TRUE(vm->ShowModalDialog(u"hello", nullptr, 300.0f, 200.0f, nullptr, false, c.byAppendix));
        Balloon* b = Shown().back();
        // NaN never compares equal, even to itself, so this case cannot go through the comparison
        // below. Only the direction is checked: with the appendix at the top left, the balloon
        // lies to the right of and below (300, 200).
        if (std::isnan(c.expected.x)) {
            EXPECT_EQ(b->m_nAppendixType, Balloon::kAppendixTopLeft);
            EXPECT_GT(b->GetPosition().x, 300.0f);
            EXPECT_GT(b->GetPosition().y, 200.0f);
        } else {
            EXPECT_EQ(b->GetPosition(), c.expected);
        }
    }
}

// The balloon is moved by just the amount it sticks out, along that axis alone. With the screen's
// right edge 40 short of the balloon's, x goes from 500 to 460 and y stays 300.
TEST_F(MachineDialogTest, ADialogIsMovedBackInsideTheScreen) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    ASSERT_TRUE(vm->ShowModalDialog(u"hello", nullptr, 500.0f, 300.0f, nullptr, false, false));
    // The first dialog is measured where it needs no sideways move. The cases derive their screens
    // from its edges, so the expected shifts do not depend on the font's measurements.
    CGRect inside;
    ASSERT_TRUE(Shown().back()->GetRect(inside, true));
    ASSERT_GT(inside.left, 0.0f);
    ASSERT_LT(inside.right, 1024.0f);
    struct Case {
        const char* what;
        CGRect screen;
        float dx, dy;
    };
    const Case cases[] = {
        {"40 past the right edge", {0.0f, 0.0f, inside.right - 40.0f, 768.0f, 0.0f}, -40.0f, 0.0f},
        {"25 past the left edge", {inside.left + 25.0f, 0.0f, 1024.0f, 768.0f, 0.0f}, 25.0f, 0.0f},
        {"10 past the bottom", {0.0f, 0.0f, 1024.0f, inside.bottom - 10.0f, 0.0f}, 0.0f, -10.0f},
        {"5 past the top", {0.0f, inside.top + 5.0f, 1024.0f, 768.0f, 0.0f}, 0.0f, 5.0f},
        {"inside", {0.0f, 0.0f, 1024.0f, 768.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->SetScreenRect(c.screen);
        // The appendix is off here, so the position before any correction is exactly (500, 300)
        // and the shift can be compared to the unit.
        ASSERT_TRUE(vm->ShowModalDialog(u"hello", nullptr, 500.0f, 300.0f, nullptr, false, false));
        EXPECT_EQ(Shown().back()->GetPosition(), (CGVector3{500.0f + c.dx, 300.0f + c.dy, 0.0f}));
    }
}

// Both templates bear the same name in the second half, so it is the kind of template that decides
// and not the order of adding: the bar is added first and still loses.
TEST_F(MachineDialogTest, ABalloonTemplateWinsOverABlackBarOneWhichElseGetsTheText) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    Held<CGSendMsgToBlackBarLevelObject> bar(new CGSendMsgToBlackBarLevelObject());
    bar->SetName(u"msg");
    bar->m_pChanelData.Adopt(new CGChanelDataEvent());
    auto* channel = new CGCmdStringChanelData();
    bar->m_pChanelData->m_pChanelData.Adopt(channel);
    templates->AddChild(bar.get());
    // Set beforehand so that the check below proves the machine cleared it again when it sent the
    // text.
    bar->m_pChanelData->SetProcessed(true);

    vm->ShowModalDialog(u"hello", u"msg", 500.0f, 300.0f, nullptr, false, true);
    EXPECT_TRUE(Shown().empty()) << "no balloon template named msg";
    EXPECT_EQ(Text(channel->m_strCmd.GetText()), "Hello");
    EXPECT_FALSE(bar->m_pChanelData->IsProcessed());

    // The earlier text is wiped, or a leftover "Hello" could not be told from a second sending to
    // the bar.
    channel->m_strCmd.Assign(u"");
    AddTemplate(u"msg");
    ASSERT_TRUE(vm->ShowModalDialog(u"hello", u"msg", 500.0f, 300.0f, nullptr, false, true));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(FirstLine(*Shown()[0]), "Hello");
    EXPECT_EQ(Text(channel->m_strCmd.GetText()), "");
}

TEST_F(MachineDialogTest, ATooltipIsAShownBalloonInNoFrame) {
    holder->m_Strings = {{u"Root\\Hall\\", u"To the hall"}};
    // No frame holds the tooltip, so the reference kept here is what keeps it alive. The point
    // lies far right and low, and the appendix expected is bottom right, the opposite of the top
    // left one a dialog gets at (300, 200).
    Held<CGLevelObject> tip(vm->ShowTooltipBalloon(u"Root\\Hall\\", nullptr, 1200.0f, 600.0f));
    auto* b = dynamic_cast<Balloon*>(tip.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Text(b->GetName()), "BalonToolTip");
    EXPECT_EQ(FirstLine(*b), "To the hall");
    EXPECT_EQ(b->m_nAppendixType, Balloon::kAppendixBottomRight);
    EXPECT_NE(b->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_TRUE(b->m_blModalDialog);
    EXPECT_EQ(Text(b->m_strOnCloseVarName.GetText()), "");
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(b->GetFrameRef());
    EXPECT_EQ(frame.Peek(), nullptr);
    EXPECT_TRUE(Shown().empty());
    // With no frame to do it, the test cleans the balloon up itself.
    b->CleanUp();
    // A template name that is not found gives null; the machine does not fall back to the default
    // template.
    EXPECT_EQ(vm->ShowTooltipBalloon(u"Root\\Hall\\", u"none", 600.0f, 600.0f), nullptr) << "no such template";
}

// The portal's target address doubles as the id of the tooltip's text, which is why the holder has
// a string under "Root\\Hall\\". Unlike a tooltip asked for directly, the portal's starts without
// the visible flag.
TEST_F(MachineDialogTest, APortalBuildsItsHiddenTooltipOnceWhenItsResourcesLoad) {
    holder->m_Strings = {{u"Root\\Hall\\", u"To the hall"}};
    struct Case {
        const char16_t* templateName;
        bool built;
    };
    const Case cases[] = {{u"", true}, {u"blmsg_default", true}, {u"none", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.templateName));
        Held<CGPortalLevelObject> portal(new CGPortalLevelObject());
        portal->SetTargetFrameAddress(u"Root\\Hall\\");
        portal->m_strToolTipTemplate.Assign(c.templateName);
        hall->AddChild(portal.get());
        portal->OnLoadResources();
        auto* tip = dynamic_cast<Balloon*>(portal->PeekTooltip());
        EXPECT_EQ(tip != nullptr, c.built);
        if (tip) {
            EXPECT_EQ(Text(tip->GetName()), "BalonToolTip");
            EXPECT_EQ(FirstLine(*tip), "To the hall");
            EXPECT_EQ(tip->m_nFlags & EGLevObjFlags_Visible, 0u) << "hidden until the mouse rests";
            // Loading again must keep the balloon already built, which the pointer comparison
            // shows.
            portal->OnLoadResources();
            EXPECT_EQ(portal->PeekTooltip(), tip) << "built once";
        }
        EXPECT_TRUE(Shown().empty());
        // The portal leaves hall before its own clean-up, so the next case starts with a frame
        // that has no portal.
        hall->RemoveChild(portal.get());
        portal->CleanUp();
    }
}

// Command 17 closes the open modal balloons of the active frame and of the
// root frame; those of other frames and balloons that are no dialogs stay.
TEST_F(MachineDialogTest, CloseAllModalDialogsClosesTheActiveAndRootFramesDialogs) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    ASSERT_TRUE(vm->ShowModalDialog(u"hello", nullptr, 500.0f, 300.0f, nullptr, false, true));
    Balloon* inHall = Shown().back();
    // Tooltip balloons are modal but belong to no frame, so they can be placed in any frame as
    // open dialogs. A second ShowModalDialog would not do: it would land in hall and close the
    // first one. The returned pointer stays valid through the frame's child list.
    auto tooltipIn = [&](CGLevelFrame& frame) {
        Held<CGLevelObject> tip(vm->ShowTooltipBalloon(u"hello", nullptr, 500.0f, 300.0f));
        frame.AddChild(tip.get());
        return static_cast<Balloon*>(tip.get());
    };
    Balloon* inRoot = tooltipIn(*root);
    Balloon* inTemplates = tooltipIn(*templates);
    Held<Balloon> plain(new Balloon());
    // Made visible like the dialogs, so that being no modal dialog is what sets it apart.
    plain->m_nFlags |= EGLevObjFlags_Visible;
    hall->AddChild(plain.get());

    Held<CGCmdEvent> close = vmtest::Command(EGCEC_CloseAllModalDialogs);
    EXPECT_TRUE(vm->ExecSystemEvent(hall.get(), close.get()));
    EXPECT_TRUE(close->IsProcessed());
    EXPECT_TRUE(inHall->IsClosing());
    EXPECT_TRUE(inRoot->IsClosing());
    EXPECT_FALSE(inTemplates->IsClosing()) << "not the active or root frame";
    EXPECT_FALSE(plain->IsClosing()) << "not a modal dialog";
    EXPECT_NE(plain->m_nFlags & EGLevObjFlags_Visible, 0u);
}

// Coordinates as the position source, with the appendix off, put the balloon exactly at m_vPos.
// The close variable's name has to travel from the event to the balloon.
TEST_F(MachineDialogTest, AShowDialogEventShowsItsTextAtItsPlace) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    Held<CGShowDialogEvent> event(new CGShowDialogEvent());
    event->m_strLocID.Assign(u"hello");
    event->m_strOnCloseVarName.Assign(u"greeted");
    event->m_nPosSrc = EGPosSrc_Coords;
    event->m_vPos = {320.0f, 240.0f, 0.0f};
    event->m_blPosByAppendix = false;
    EXPECT_TRUE(vm->ExecSystemEvent(hall.get(), event.get()));
    EXPECT_TRUE(event->IsProcessed());
    ASSERT_EQ(Shown().size(), 1u);
    Balloon* b = Shown()[0];
    EXPECT_EQ(FirstLine(*b), "Hello");
    EXPECT_EQ(b->GetPosition(), (CGVector3{320.0f, 240.0f, 0.0f}));
    EXPECT_EQ(Text(b->m_strOnCloseVarName.GetText()), "greeted");
}

// The close variable (the root's, found from the active frame up) of a
// dialog that shows a balloon is set when the player closes it; a dialog
// that shows none has nothing to close, so it is set at once.
TEST_F(MachineDialogTest, ADialogWithoutABalloonSetsItsCloseVariableAtOnce) {
    holder->m_Strings = {{u"hello", u"Hello"}};
    Held<CGSendMsgToBlackBarLevelObject> bar(new CGSendMsgToBlackBarLevelObject());
    bar->SetName(u"bar");
    bar->m_pChanelData.Adopt(new CGChanelDataEvent());
    bar->m_pChanelData->m_pChanelData.Adopt(new CGCmdStringChanelData());
    templates->AddChild(bar.get());
    struct Case {
        const char* what;
        const char16_t* id;
        const char16_t* templateName;
        bool balloon;
    };
    const Case cases[] = {
        {"a balloon", u"hello", nullptr, true},
        {"no text and no default text", u"missing", nullptr, false},
        {"no balloon template: the black bar", u"hello", u"bar", false},
        {"no template at all", u"hello", u"none", false},
    };
    Held<CGLogicVariable> closed(new CGLogicVariable());
    closed->m_strName.Assign(u"dialog_closed");
    // The variable lives in the root while the dialogs open in hall, so setting it needs the
    // search upwards.
    root->AddVariable(closed.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case leaves the variable true, whether by closing or at once, so it is reset before
        // the next dialog.
        closed->SetValue(false);
        // Balloons of earlier cases may still be in hall; only the growth of the list counts.
        const size_t before = Shown().size();
        vm->ShowModalDialog(c.id, c.templateName, 500.0f, 300.0f, u"dialog_closed", false, true);
        ASSERT_EQ(Shown().size(), before + (c.balloon ? 1u : 0u));
        EXPECT_EQ(closed->GetValue(), !c.balloon);
        if (c.balloon) {
            EXPECT_TRUE(Shown().back()->Close());
            EXPECT_TRUE(closed->GetValue()) << "set as the player closes it";
        }
    }
}

// A locked frame whose message cannot be shown (its text is missing) goes
// on as after the message's closing: to its close path, unless its close
// timer runs.
TEST_F(MachineDialogTest, ALockedFrameWithoutItsMessageSendsItselfAway) {
    for (const bool timerRuns : {false, true}) {
        SCOPED_TRACE(timerRuns ? "close timer running" : "no close timer");
        // The pass without a timer ends with the root active, so hall is made active again for the
        // next one.
        level->SetActiveFrame(hall.get());
        // This template exists, so the missing text alone keeps the message from being shown.
        hall->m_strLockedDialogId.Assign(u"blmsg_default");
        hall->m_strLockedDialogText.Assign(u"dlg_missing");
        hall->m_strOnCloseSetActiveFramePath.Assign(u"Root\\");
        // A negative value means that no timer runs. Then the frame leaves for the root at once;
        // with 5 seconds left hall has to stay active.
        hall->m_fCloseTimer = timerRuns ? 5.0f : -1.0f;
        hall->ShowLockBalloon();
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(vm->PeekActiveFrame() == root.get(), !timerRuns);
    }
}

// The balloon gets a fixed name of its own in place of its template's name, blmsg_default.
TEST_F(MachineDialogTest, ALockedFrameShowsItsLockBalloonByName) {
    holder->m_Strings = {{u"dlg_locked", u"It is locked"}};
    hall->m_strLockedDialogId.Assign(u"blmsg_default");
    hall->m_strLockedDialogText.Assign(u"dlg_locked");
    hall->ShowLockBalloon();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Text(Shown()[0]->GetName()), "__blmsg_lock");
    EXPECT_EQ(FirstLine(*Shown()[0]), "It is locked");
}

}  // namespace
}  // namespace KV3
