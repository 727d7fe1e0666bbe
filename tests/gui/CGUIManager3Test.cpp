/*
 * Checks how a handler binds to one control at a time and how the manager lists, searches and
 * clears its windows. The first test uses loose controls; the rest share a fixture whose manager
 * runs without a renderer and already lists w1 and w2. Both windows hold a panel with the same ID,
 * so a lookup can tell the panels apart by the window part of the path alone. References returned
 * by the getters are put in Counted, which takes them over without adding one; Peek results are
 * compared without being held.
 */
#include <gtest/gtest.h>

#include "foundation/CStrLocTable.h"
#include "gui/CGUIManager3.h"
#include "tests/gui/GuiTestSupport.h"

namespace KV3 {
namespace {

using guitest::Adopt;
using guitest::CRecordingHandler;
using guitest::NewPanel;
using kv3test::Counted;

TEST(GuiHandler, AttachDetachAndPost) {
    Counted<CGUIContainer3> box(new CGUIContainer3());
    Counted<guitest::CTestPanel> panel(NewPanel(u"p", 0, 0, 0));
    CRecordingHandler handler;
    EXPECT_FALSE(handler.PostToControl(nullptr, GUIMsg_KeyEsc, 0, nullptr, 0)) << "nothing attached";
    EXPECT_FALSE(handler.Attach(nullptr));
    ASSERT_TRUE(handler.Attach(box.get()));
    EXPECT_EQ(box->GetHandler(), &handler);
    // One reference belongs to box and one to the handler. Attaching to the panel gives the
    // handler's back, hence 1 further down.
    EXPECT_EQ(box->GetRefCount(), 2) << "the handler holds its control";
    ASSERT_TRUE(handler.Attach(panel.get()));
    EXPECT_EQ(box->GetHandler(), nullptr) << "attaching elsewhere detaches first";
    EXPECT_EQ(box->GetRefCount(), 1);
    // No message queue was created for the panel, so the post is handled inside the call and the
    // flag can be read right after it.
    EXPECT_TRUE(handler.PostToControl(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(panel->GetGUIFlags() & GUICtrl_Visible);
    handler.Close();
    EXPECT_EQ(panel->GetHandler(), nullptr);
    EXPECT_EQ(handler.PeekControl(), nullptr);
    {
        // The inner scope ends the handler while the panel lives on; the final count of 1 shows
        // that its reference went too.
        CRecordingHandler shortLived;
        shortLived.Attach(panel.get());
    }
    EXPECT_EQ(panel->GetHandler(), nullptr) << "a destroyed handler detaches";
    EXPECT_EQ(panel->GetRefCount(), 1);
}

// Two windows with one panel each in one manager.
class GuiManager : public testing::Test {
protected:
    void SetUp() override {
        manager.reset(new CGUIManager3());
        manager->Init(nullptr, nullptr);
        for (const char16_t* id : {u"w1", u"w2"}) {
            auto* window = new CGUIWnd3();
            window->SetID(id);
            Adopt(window, NewPanel(u"same", 0, 0, 0));
            ASSERT_TRUE(manager->AddWindow(window));
            // Gives up the creation reference. The manager's list keeps the window alive from here
            // on.
            window->Release();
        }
    }
    // Also runs after a test that has called CleanUp itself, so a second CleanUp must be harmless.
    void TearDown() override { manager->CleanUp(); }

    Counted<CGUIManager3> manager;
};

TEST_F(GuiManager, WindowsJoinOnceAndLeaveCleared) {
    ASSERT_EQ(manager->GetWindowCount(), 2);
    // Holding a reference keeps the window readable after CloseWindow has dropped it from the
    // list.
    Counted<CGUIWnd3> first(manager->GetWindow(0));
    EXPECT_FALSE(manager->AddWindow(first.get())) << "listed already";
    EXPECT_FALSE(manager->AddWindow(nullptr));
    EXPECT_EQ(manager->GetWindow(2), nullptr);
    EXPECT_EQ(first->PeekManager(), manager.get());
    EXPECT_TRUE(manager->CloseWindow(first.get()));
    EXPECT_EQ(first->PeekManager(), nullptr);
    EXPECT_EQ(first->GetChildCount(), 0);
    EXPECT_EQ(manager->GetWindowCount(), 1);
    EXPECT_FALSE(manager->CloseWindow(first.get()));
    EXPECT_FALSE(manager->CloseWindow(nullptr));
}

TEST_F(GuiManager, FindControlAsksTheWindowsInListOrder) {
    // Each ID in a path ends with a backslash. The control can be the last part of the path, or be
    // named separately in the second argument as in the w1 lookup.
    Counted<CGUIControl3> found(manager->FindControl(u"w2\\same\\", nullptr));
    ASSERT_NE(found.get(), nullptr);
    Counted<CGUIWnd3> second(manager->GetWindow(1));
    EXPECT_EQ(found->PeekParent(), second.get());
    found.reset(manager->FindControl(u"w1\\", u"same"));
    Counted<CGUIWnd3> first(manager->GetWindow(0));
    EXPECT_EQ(found->PeekParent(), first.get());
    EXPECT_EQ(manager->FindControl(u"w3\\", nullptr), nullptr);
    EXPECT_EQ(manager->FindControl(nullptr, nullptr), nullptr);
}

TEST_F(GuiManager, ScreenRectStringsAndLookups) {
    // The arguments are left, top, width and height, while CGRect holds edges: right is -171 +
    // 1366 = 1195.
    manager->SetScreenRect(-171, 0, 1366, 768);
    CGRect screen;
    manager->CopyScreenRect(screen);
    EXPECT_EQ(screen, (CGRect{-171, 0, 1195, 768, 0}));
    // LookupString answers null for an absent key; Localize hands back the key itself.
    EXPECT_EQ(manager->LookupString(u"k"), nullptr);
    EXPECT_EQ(guitest::Text(manager->Localize(u"k")), u"k");
    manager->PeekStringTable()->SetString(u"k", u"v");
    EXPECT_EQ(guitest::Text(manager->LookupString(u"k")), u"v");
    EXPECT_EQ(manager->Localize(nullptr), nullptr);
    EXPECT_EQ(manager->GetFont(nullptr), nullptr);
    EXPECT_EQ(manager->GetRenderer(), nullptr);
    EXPECT_EQ(manager->GetSoundManager(), nullptr);
    manager->CleanUp();
    EXPECT_EQ(manager->GetWindowCount(), 0);
    EXPECT_EQ(manager->PeekStringTable(), nullptr);
}

}  // namespace
}  // namespace KV3
