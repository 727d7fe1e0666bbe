/*
 * Checks how GUI messages are queued, handled and passed on. A message is offered to the control's
 * handler and then climbs from parent to parent until something takes it; at a root that has a
 * manager, it is finally delivered by its path. GuiMessaging follows the climb in one window tree
 * without a manager, and GuiDelivery uses two windows in one manager to tell direct delivery from
 * climbing. Recording handlers placed along the way show which controls a message passed.
 */
#include <gtest/gtest.h>

#include "gui/CGUIManager3.h"
#include "gui/CGUIMessageQueue.h"
#include "gui/GUIMessageDelivery.h"
#include "tests/gui/GuiTestSupport.h"

namespace KV3 {
namespace {

using guitest::Adopt;
using guitest::CRecordingHandler;
using guitest::CTestPanel;
using guitest::NewPanel;
using kv3test::Counted;
using kv3test::CountedTree;

TEST(GuiMessageQueue, FirstInFirstOut) {
    CGUIMessageQueue queue;
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_FALSE(queue.RemoveFront());
    // Three different multiples of i reveal fields stored in the wrong place: the first message
    // must read 1, 2 and 3.
    for (int32_t i = 1; i <= 10; ++i) ASSERT_TRUE(queue.Push(u"c", i, i * 2, u"u", i * 3));
    ASSERT_EQ(queue.GetCount(), 10);
    // Pop takes message 1 out, and its fields are read before the queue is touched again.
    // RemoveFront then drops message 2 unread, which leaves 3 at the front.
    const CGUIMessage3* first = queue.Pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nMsgID, 1);
    EXPECT_EQ(first->m_nSysCmdID, 2);
    EXPECT_EQ(first->m_nFlags, 3);
    EXPECT_EQ(guitest::Text(first->m_strCtrlID.GetText()), u"c");
    EXPECT_TRUE(queue.RemoveFront());
    EXPECT_EQ(queue.GetAt(0)->m_nMsgID, 3) << "the others keep their order";
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    // Null texts are accepted for the control ID and the user command.
    EXPECT_TRUE(queue.Push(nullptr, 4, 0, nullptr, 0));
    EXPECT_EQ(queue.Pop()->m_nMsgID, 4);
}

// A window with a container holding a panel; a handler can sit on each.
class GuiMessaging : public testing::Test {
protected:
    // box and panel are plain pointers into the tree that window owns, and are valid as long as
    // window is. No manager is involved, so a message that reaches the top has nowhere further to
    // go.
    void SetUp() override {
        window.reset(new CGUIWnd3());
        window->SetID(u"wnd");
        box = Adopt(window.get(), new CGUIContainer3());
        box->SetID(u"box");
        panel = Adopt(box, NewPanel(u"p", 0, 0, 0));
    }
    // The handlers let go of their controls while the tree still exists.
    void TearDown() override {
        onPanel.Detach();
        onBox.Detach();
    }

    CountedTree<CGUIWnd3> window;
    CGUIContainer3* box = nullptr;
    CTestPanel* panel = nullptr;
    CRecordingHandler onPanel;
    CRecordingHandler onBox;
};

// The recorder's default answer is not 1, so the message is recorded at the panel and again at the
// box. With 1 it ends at the panel, and the box's count stays at 1.
TEST_F(GuiMessaging, SendGoesToTheHandlerThenTheParent) {
    onPanel.Attach(panel);
    onBox.Attach(box);
    EXPECT_TRUE(panel->SendMessage(u"other", GUIMsg_Command, GUISysCmd_UserCommand, u"go", 5));
    ASSERT_EQ(onPanel.seen.size(), 1u);
    EXPECT_EQ(onPanel.seen[0].userCmd, u"go");
    EXPECT_EQ(onPanel.seen[0].flags, 5);
    EXPECT_EQ(onBox.seen.size(), 1u) << "an answer other than 1 lets it climb";
    onPanel.answer = 1;
    EXPECT_TRUE(panel->SendMessage(u"other", GUIMsg_Command, GUISysCmd_UserCommand, u"go", 0));
    EXPECT_EQ(onBox.seen.size(), 1u) << "an answer of 1 stops it";
}

TEST_F(GuiMessaging, AMessageNobodyTakesEndsFalseAtARootWithoutManager) {
    EXPECT_FALSE(panel->SendMessage(u"other", GUIMsg_Command, GUISysCmd_UserCommand, nullptr, 0));
    EXPECT_FALSE(panel->PostMessage(u"other", GUIMsg_Command, GUISysCmd_UserCommand, nullptr, 0));
}

// Hide is carried out by the panel itself and counts as taken, so the box's handler never sees it.
// RecalcLayout, in the next test, is carried out as well but does not end the climb.
TEST_F(GuiMessaging, OwnHandlingStopsTheClimb) {
    onBox.Attach(box);
    EXPECT_TRUE(panel->SendMessage(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(panel->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_TRUE(onBox.seen.empty());
}

TEST_F(GuiMessaging, RecalcLayoutRunsAndStillClimbs) {
    onPanel.Attach(panel);
    onBox.Attach(box);
    EXPECT_TRUE(panel->SendMessage(nullptr, GUIMsg_Command, GUISysCmd_RecalcLayout, nullptr, 0));
    EXPECT_EQ(onPanel.seen.size(), 1u);
    EXPECT_EQ(onBox.seen.size(), 1u);
}

TEST_F(GuiMessaging, HoldFlagTurnsSendsIntoPostsAndKeepsTheQueue) {
    onPanel.Attach(panel);
    onBox.Attach(box);
    // The hold flag needs a queue to put messages in. Without one nothing is kept, as the test
    // after this one shows.
    panel->CreateMessageQueue();
    panel->SetHandlerFlags(GUIHandler_HoldMessages);
    EXPECT_TRUE(panel->SendMessage(u"x", GUIMsg_Command, GUISysCmd_UserCommand, u"held", 0));
    EXPECT_TRUE(onPanel.seen.empty());
    EXPECT_EQ(panel->GetMessageQueue()->GetCount(), 1);
    // Neither the per-frame step nor an explicit flush may empty the queue while the flag is set.
    panel->Update(0.1f);
    panel->FlushMessageQueue();
    EXPECT_EQ(panel->GetMessageQueue()->GetCount(), 1) << "held messages stay queued";
    panel->SetHandlerFlags(0);
    // With the flag cleared, one update delivers the message to the panel's handler. The box has
    // no queue, so the message posted on to it arrives within the same update.
    panel->Update(0.1f);
    ASSERT_EQ(onPanel.seen.size(), 1u);
    EXPECT_EQ(onPanel.seen[0].userCmd, u"held");
    EXPECT_EQ(onBox.seen.size(), 1u) << "then posted on to the parent";
}

TEST_F(GuiMessaging, HoldFlagWithoutAQueueSkipsTheHandler) {
    onPanel.Attach(panel);
    onBox.Attach(box);
    panel->SetHandlerFlags(GUIHandler_HoldMessages);
    // With nowhere to hold the message, the panel passes its own handler by and the box gets the
    // message at once.
    panel->PostMessage(u"x", GUIMsg_Command, GUISysCmd_UserCommand, u"up", 0);
    EXPECT_TRUE(onPanel.seen.empty());
    EXPECT_EQ(onBox.seen.size(), 1u);
}

TEST_F(GuiMessaging, ThreePostsArriveInOrderOnePerUpdate) {
    onPanel.Attach(panel);
    // An answer of 1 ends each message here, so the count grows by one per update. The fourth
    // update finds the queue empty and must add nothing.
    onPanel.answer = 1;
    panel->CreateMessageQueue();
    for (const char16_t* text : {u"one", u"two", u"three"}) {
        EXPECT_TRUE(panel->PostMessage(u"x", GUIMsg_Command, GUISysCmd_UserCommand, text, 0));
    }
    EXPECT_TRUE(onPanel.seen.empty());
    const std::u16string expected[] = {u"one", u"two", u"three"};
    for (size_t i = 0; i < 3; ++i) {
        panel->Update(0.01f);
        ASSERT_EQ(onPanel.seen.size(), i + 1);
        EXPECT_EQ(onPanel.seen[i].userCmd, expected[i]);
    }
    panel->Update(0.01f);
    EXPECT_EQ(onPanel.seen.size(), 3u);
}

TEST_F(GuiMessaging, FlushDeliversEveryQueuedMessage) {
    onBox.Attach(box);
    panel->CreateMessageQueue();
    panel->PostMessage(u"x", GUIMsg_KeyEsc, 0, nullptr, 0);
    panel->PostMessage(u"x", GUIMsg_KeyReturn, 0, nullptr, 0);
    // Called on the window, yet it empties the panel's queue two levels down. The panel has no
    // handler here, so both messages climb to the box in the order they were posted.
    window->FlushMessageQueue();
    ASSERT_EQ(onBox.seen.size(), 2u);
    EXPECT_EQ(onBox.seen[0].msgID, GUIMsg_KeyEsc);
    EXPECT_EQ(onBox.seen[1].msgID, GUIMsg_KeyReturn);
    panel->ClearMessageQueue();
    EXPECT_EQ(panel->PopQueuedMessage(), nullptr);
}

// Two windows in one manager: wndA \ a1 and wndB \ b1.
class GuiDelivery : public testing::Test {
protected:
    // onA sits on the sender's window to witness climbing: a message that goes straight to wndB
    // leaves it empty.
    void SetUp() override {
        manager.reset(new CGUIManager3());
        manager->Init(nullptr, nullptr);
        wndA = AddWindow(u"wndA");
        wndB = AddWindow(u"wndB");
        a1 = Adopt(wndA, NewPanel(u"a1", 0, 0, 0));
        b1 = Adopt(wndB, NewPanel(u"b1", 0, 0, 0));
        onA.Attach(wndA);
    }
    // The handler is detached before CleanUp clears the windows.
    void TearDown() override {
        onA.Detach();
        manager->CleanUp();
    }

    // A new listed window, without a reference of the caller's.
    CGUIWnd3* AddWindow(const char16_t* id) {
        auto* window = new CGUIWnd3();
        window->SetID(id);
        manager->AddWindow(window);
        // The list holds the window after this, so the returned pointer is good until the window
        // is closed or the manager cleaned up.
        window->Release();
        return window;
    }

    Counted<CGUIManager3> manager;
    CGUIWnd3* wndA = nullptr;
    CGUIWnd3* wndB = nullptr;
    CTestPanel* a1 = nullptr;
    CTestPanel* b1 = nullptr;
    CRecordingHandler onA;
};

TEST_F(GuiDelivery, SendAllReachesAnotherWindowDirectly) {
    Counted<CGUIMessageArray> array(new CGUIMessageArray());
    array->AddNewArrayElement(u"m_arrMessages");
    // GetMessage returns a pointer to const; the cast lets the test fill in the new element in
    // place.
    auto* message = const_cast<CGUIMessage3*>(array->GetMessage(0));
    message->m_nMsgID = GUIMsg_Command;
    message->m_nSysCmdID = GUISysCmd_Hide;
    message->m_strCtrlID.Assign(u"wndB\\b1\\");
    EXPECT_TRUE(GUIMessageArray_SendAll(array.get(), a1));
    EXPECT_FALSE(b1->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_TRUE(onA.seen.empty()) << "it did not climb through the sender's window";
}

// The same message as in the test before, but posted: it climbs from a1 to wndA, where onA records
// it without ending it, and is then delivered by path from the root. No queue exists, so all of
// this happens inside the call.
TEST_F(GuiDelivery, PostAllReachesItOnlyThroughTheRoot) {
    Counted<CGUIMessageArray> array(new CGUIMessageArray());
    array->AddNewArrayElement(u"m_arrMessages");
    auto* message = const_cast<CGUIMessage3*>(array->GetMessage(0));
    message->m_nMsgID = GUIMsg_Command;
    message->m_nSysCmdID = GUISysCmd_Hide;
    message->m_strCtrlID.Assign(u"wndB\\b1\\");
    EXPECT_TRUE(GUIMessageArray_PostAll(array.get(), a1));
    EXPECT_FALSE(b1->GetGUIFlags() & GUICtrl_Visible);
    ASSERT_EQ(onA.seen.size(), 1u) << "it climbed through the sender's window first";
    EXPECT_EQ(onA.seen[0].ctrlID, u"wndB\\b1\\");
}

TEST_F(GuiDelivery, AnEmptyArrayOrNoSenderTakesNothing) {
    Counted<CGUIMessageArray> array(new CGUIMessageArray());
    EXPECT_FALSE(GUIMessageArray_SendAll(array.get(), a1));
    EXPECT_FALSE(GUIMessageArray_PostAll(array.get(), a1));
    // From here the array has a message, so the remaining refusals are due to the missing sender
    // or manager and not to an empty array.
    array->AddNewArrayElement(u"m_arrMessages");
    EXPECT_FALSE(GUIMessageArray_SendAll(array.get(), nullptr));
    EXPECT_FALSE(GUIMessageArray_PostAll(array.get(), nullptr));
    Counted<CTestPanel> loose(NewPanel(u"loose", 0, 0, 0));
    EXPECT_FALSE(GUIMessageArray_SendAll(array.get(), loose.get())) << "no manager";
}

TEST_F(GuiDelivery, SendAllFallsBackOnTheSenderForAnUnknownPath) {
    Counted<CGUIMessageArray> array(new CGUIMessageArray());
    array->AddNewArrayElement(u"m_arrMessages");
    auto* message = const_cast<CGUIMessage3*>(array->GetMessage(0));
    message->m_nMsgID = GUIMsg_Command;
    message->m_nSysCmdID = GUISysCmd_UserCommand;
    message->m_strCtrlID.Assign(u"nowhere\\");
    // The path matches nothing, so the message is sent to a1 instead and climbs to onA with its
    // original path intact.
    EXPECT_TRUE(GUIMessageArray_SendAll(array.get(), a1)) << "the sender's window handler took it";
    ASSERT_EQ(onA.seen.size(), 1u);
    EXPECT_EQ(onA.seen[0].ctrlID, u"nowhere\\");
}

// Sends by path from inside a delivery by path.
class CNestingHandler : public CRecordingHandler {
public:
    // Runs while the outer delivery is under way. The inner message is a Hide for a1 in the other
    // window, so had it been delivered, a1's visible flag would show it.
    int32_t OnMessage(const CGUIMessage3& message) override {
        nested = manager->SendToPath(u"wndA\\a1\\", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0);
        return CRecordingHandler::OnMessage(message);
    }
    CGUIManager3* manager = nullptr;
    // Starts as true, so a handler that was never called cannot pass for a refused send.
    bool nested = true;
};

TEST_F(GuiDelivery, SendToPathRefusesANestedDelivery) {
    CNestingHandler handler;
    handler.manager = manager.get();
    handler.Attach(b1);
    EXPECT_TRUE(manager->SendToPath(u"wndB\\b1\\", GUIMsg_Command, GUISysCmd_UserCommand, nullptr, 0));
    EXPECT_FALSE(handler.nested);
    EXPECT_TRUE(a1->GetGUIFlags() & GUICtrl_Visible) << "the nested delivery did not run";
    EXPECT_FALSE(CGUIManager3::IsDeliveringByPath());
    EXPECT_FALSE(manager->SendToPath(u"nowhere\\", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(manager->SendToPath(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    handler.Detach();
}

TEST_F(GuiDelivery, APostNobodyTakesIsDeliveredByPathAtTheRoot) {
    EXPECT_TRUE(a1->PostMessage(u"wndB\\b1\\", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(b1->GetGUIFlags() & GUICtrl_Visible);
}

}  // namespace
}  // namespace KV3
