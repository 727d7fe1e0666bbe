// The GUI manager's window list: order, activation, reading and loading
// window files, closing, the screen rect, and its services (paths,
// channels, fonts, string tables).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "foundation/CGVector2.h"
#include "gui/CGResourceHolder.h"
#include "gui/CGUIWndHandler3.h"
#include "render/CGERCursorList.h"
#include "render/CGImgFontR.h"
#include "scene/CGChanelData.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"

namespace KV3 {
namespace {

using guitest::DepthOf;
using guitest::NewWindow;
using guitest::Order;
using kv3test::Counted;

// A manager without renderer whose windows are listed in code.
class GuiWindowOrder : public testing::Test {
protected:
    void SetUp() override { manager->Init(nullptr, nullptr); }
    void TearDown() override { manager->CleanUp(); }

    // Lists a window and returns it without a reference: the local one ends here, so the pointer
    // is good for as long as the manager lists the window. The flags are set before AddWindow
    // because they decide the place in the list. NewWindow also supplies a child called panel,
    // which later tests reach by path.
    CGUIWnd3* Add(const char16_t* id, float z, uint32_t wndFlags = 0) {
        Counted<CGUIWnd3> window(NewWindow(id, 0, 0, z));
        window->m_nGUIWndFlags = static_cast<int32_t>(wndFlags);
        EXPECT_TRUE(manager->AddWindow(window.get()));
        return window.get();
    }

    Counted<CGUIManager3> manager{new CGUIManager3()};
};

// The class is compared first, then the depth, then the ID. So sys at 90 and top at 50 lead
// despite having the greatest depths, and within the plain class the smaller depth comes first. a
// and b are 0.00005 apart, less than 0.0001, so the ID puts a before b although b has the smaller
// depth.
TEST_F(GuiWindowOrder, ClassesDepthsAndIDsDecideTheOrder) {
    Add(u"far", 5.0f);
    Add(u"near", -5.0f);
    Add(u"b", 0.0f);
    Add(u"a", 0.00005f);
    Add(u"top", 50.0f, GUIWnd_Topmost);
    Add(u"sys", 90.0f, GUIWnd_SystemTopmost);
    EXPECT_EQ(Order(*manager), "sys,top,near,a,b,far") << "depths closer than 1/10000 order by ID";
    // Its depth is 0.00009 away from b's 0, still under 0.0001, and class and ID match, so nothing
    // is left to order the two by.
    kv3test::CountedTree<CGUIWnd3> twin(NewWindow(u"b", 0, 0, 0.00009f));
    EXPECT_FALSE(manager->AddWindow(twin.get())) << "equal in order to a listed window";
    EXPECT_EQ(CGUIManager3::CompareWindows(nullptr, twin.get()), 0);
    // The gap between these depths is 6e38, beyond the largest float of about 3.4e38, so a
    // comparison built on a plain float difference would reach infinity. The IDs are equal, which
    // leaves the depth to decide.
    kv3test::CountedTree<CGUIWnd3> huge(NewWindow(u"x", 0, 0, 3e38f));
    kv3test::CountedTree<CGUIWnd3> tiny(NewWindow(u"x", 0, 0, -3e38f));
    EXPECT_LT(CGUIManager3::CompareWindows(tiny.get(), huge.get()), 0) << "no overflow on far depths";
}

// Focusing changes which window is active and takes keys; activating also rewrites the depths and
// sorts the list again. Activating b gives it -100 and moves a and c to -79 and -69, which keeps
// their order. sys gets -99, a greater depth than b's, and still leads because its class is
// compared before the depth.
TEST_F(GuiWindowOrder, ActivationRewritesTheDepthsFocusDoesNot) {
    Add(u"a", 1.0f);
    CGUIWnd3* b = Add(u"b", 2.0f);
    CGUIWnd3* c = Add(u"c", 3.0f);
    Add(u"sys", 0.0f, GUIWnd_SystemTopmost);
    ASSERT_TRUE(manager->FocusWindow(c));
    EXPECT_EQ(manager->PeekActiveWindow(), c);
    EXPECT_EQ(manager->PeekKeyWindow(), c);
    EXPECT_EQ(Order(*manager), "sys,a,b,c") << "focus does not re-sort";
    EXPECT_FLOAT_EQ(c->GetDepth(), 3.0f);
    ASSERT_TRUE(manager->ActivateWindow(b));
    EXPECT_EQ(Order(*manager), "sys,b,a,c");
    EXPECT_FLOAT_EQ(DepthOf(*manager, u"sys"), -99.0f) << "a SystemTopmost window stays first";
    EXPECT_FLOAT_EQ(DepthOf(*manager, u"b"), -100.0f);
    EXPECT_FLOAT_EQ(DepthOf(*manager, u"a"), -79.0f);
    EXPECT_FLOAT_EQ(DepthOf(*manager, u"c"), -69.0f);
    EXPECT_EQ(manager->PeekActiveWindow(), b);
    EXPECT_FALSE(manager->ActivateWindow(nullptr));
    EXPECT_FALSE(manager->FocusWindow(nullptr));
}

TEST_F(GuiWindowOrder, ClosingTheActiveWindowActivatesTheNewFirst) {
    CGUIWnd3* a = Add(u"a", 1.0f);
    CGUIWnd3* b = Add(u"b", 2.0f);
    Add(u"c", 3.0f);
    // Makes b active and rewrites the depths, so a's depth has to be read after this call to serve
    // as the reference value.
    manager->ActivateWindow(b);
    const float depthA = a->GetDepth();
    Counted<CGUIWnd3> c(manager->FindWindow(u"c"));
    ASSERT_TRUE(manager->CloseWindow(c.get()));
    EXPECT_EQ(manager->PeekActiveWindow(), b) << "closing another window keeps the active one";
    EXPECT_FLOAT_EQ(a->GetDepth(), depthA);
    // Counted takes over a reference without adding one, and b is a bare pointer from Add. The
    // AddRef below supplies the reference that heldB will release; without it the count would drop
    // once too often.
    Counted<CGUIWnd3> heldB(b);
    b->AddRef();
    // With the active window gone, the new first window is activated in full: a becomes active and
    // key window and gets the front depth of -100.
    ASSERT_TRUE(manager->CloseWindow(b));
    EXPECT_EQ(manager->PeekActiveWindow(), a);
    EXPECT_EQ(manager->PeekKeyWindow(), a);
    EXPECT_FLOAT_EQ(a->GetDepth(), -100.0f);
    EXPECT_EQ(heldB->PeekManager(), nullptr) << "a closed window is cleared";
    EXPECT_FALSE(manager->CloseWindow(heldB.get()));
}

// The bytes of a window record with two panels at depths 1 and 2 (read
// back, the panels are sorted back to front).
std::vector<uint8_t> WindowBytes(const char16_t* id, float z, bool scrambled = false) {
    kv3test::CountedTree<CGUIWnd3> window(NewWindow(id, 0, 0, z, 400, 300));
    // Added after the panel that NewWindow supplies, so the stored order is front to back and
    // finding this one at index 0 after reading proves the sort.
    guitest::Adopt(window.get(), guitest::NewPanel(u"back", 0, 0, 2.0f));
    // Stored as modal on purpose: a reader that used the stored flags instead of those passed in
    // would show up in every case that passes others.
    window->m_nGUIWndFlags = GUIWnd_ModalMode;
    return guitest::RecordOf(window.get(), scrambled);
}

// Reads one plain and one scrambled record for each set of flags. Flags 0 just lists the window at
// its stored depth of 7; modal or topmost also activates it, which moves it to -100.
TEST_F(GuiWindowOrder, ReadWindowFileListsActivatesAndCentres) {
    struct Case {
        const char* name;
        uint32_t flags;
        bool active;
    };
    const Case cases[] = {{"flags 0", 0, false}, {"modal", GUIWnd_ModalMode, true}, {"topmost", GUIWnd_Topmost, true}};
    // Sets up version, key and signature before the loop, since the scrambled pass both writes and
    // reads a scrambled record.
    FileScramble_SetVersion();
    ASSERT_TRUE(FileScramble_InitKey());
    ASSERT_TRUE(FileScramble_InitSignature());
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager of its own for each case starts with no active window and an empty list, so
        // the count of 2 and the active checks do not depend on the case before.
        Counted<CGUIManager3> own(new CGUIManager3());
        own->Init(nullptr, nullptr);
        for (bool scrambled : {false, true}) {
            // The two passes use different IDs. With flags 0 both windows stay at depth 7 in the
            // same class, so an equal ID would get the second one refused.
            Counted<CGUIWnd3> window(
                guitest::ReadWindowBytes(*own, WindowBytes(scrambled ? u"s" : u"p", 7.0f, scrambled), c.flags));
            ASSERT_NE(window.get(), nullptr) << log.Text();
            EXPECT_EQ(window->m_nGUIWndFlags, static_cast<int32_t>(c.flags)) << "the flags given, not the stored";
            EXPECT_EQ(window->PeekManager(), own.get());
            Counted<CGUIControl3> first(window->GetChild(0));
            EXPECT_EQ(guitest::Text(first->GetID()), u"back") << "children sorted back to front";
            EXPECT_EQ(own->PeekActiveWindow() == window.get(), c.active);
            EXPECT_FLOAT_EQ(window->GetDepth(), c.active ? -100.0f : 7.0f);
        }
        EXPECT_EQ(own->GetWindowCount(), 2);
        // TearDown cleans up the fixture's manager and knows nothing of this one.
        own->CleanUp();
    }
}

// Covers three kinds of refusal: a window equal in order to a listed one, a root that is not a
// window, and a record that ends early. The first window is read with flags 0 and so is not
// activated, which is why the active window must still be null at the end.
TEST_F(GuiWindowOrder, RefusedWindowFilesLeaveTheListAsItWas) {
    Counted<CGUIWnd3> first(guitest::ReadWindowBytes(*manager, WindowBytes(u"w", 1.0f), 0));
    ASSERT_NE(first.get(), nullptr);
    LogCapture log;
    // A second file of the same window: same class, depth and ID.
    EXPECT_EQ(guitest::ReadWindowBytes(*manager, WindowBytes(u"w", 1.00001f), 0), nullptr);
    EXPECT_EQ(guitest::CountOf(log.Text(), "of the same class and depth is open"), 1u);
    // A container at the root.
    kv3test::CountedTree<CGUIContainer3> box(new CGUIContainer3());
    // Passes the modal flag so that a record accepted by mistake would also be activated and be
    // caught by the active window check at the end. The truncated reads do the same.
    EXPECT_EQ(guitest::ReadWindowBytes(*manager, guitest::RecordOf(box.get()), GUIWnd_ModalMode), nullptr);
    EXPECT_EQ(guitest::CountOf(log.Text(), "the root is of kind 1"), 1u);
    // Cut at field boundaries: in the kind, the common record, the child
    // count, a child, the window version and flags, the palette flag.
    const std::vector<uint8_t> whole = WindowBytes(u"cut", 3.0f);
    // The small cuts count from the start of the record and the last three from its end; size - 1
    // loses a single byte, so even a record complete but for its last field must be refused.
    for (size_t cut : {size_t{2}, size_t{4}, size_t{40}, whole.size() / 2, whole.size() - 12, whole.size() - 4,
                       whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(guitest::ReadWindowBytes(*manager, part, GUIWnd_ModalMode), nullptr);
    }
    // Checked once after all the refusals: a window left behind by any of them would appear in the
    // order string.
    EXPECT_EQ(Order(*manager), "w");
    EXPECT_EQ(manager->PeekActiveWindow(), nullptr);
    EXPECT_EQ(manager->ReadWindowFile(nullptr, 0), nullptr);
}

// A window read while an input act is under way keeps the act that opened
// it; one read with none came up by itself. A press goes to the modal active
// window wherever it lands, else to the window under it, and is told that
// window's act.
TEST_F(GuiWindowOrder, AWindowKeepsTheInputActThatOpenedIt) {
    // The act is set around the read alone, because the window copies the number current at that
    // moment. Setting it back to 0 means that no act is under way.
    manager->SetInputAct(5);
    Counted<CGUIWnd3> opened(guitest::ReadWindowBytes(*manager, WindowBytes(u"opened", 1.0f), 0));
    manager->SetInputAct(0);
    Counted<CGUIWnd3> itself(guitest::ReadWindowBytes(*manager, WindowBytes(u"itself", 2.0f), 0));
    ASSERT_NE(opened.get(), nullptr);
    ASSERT_NE(itself.get(), nullptr);
    EXPECT_EQ(opened->m_nOpeningAct, 5u);
    EXPECT_EQ(itself->m_nOpeningAct, 0u);
    // Both windows cover 0,0 to 400,300, so the point lies in both. opened at depth 1 is in front
    // of itself at depth 2, and its act 5 is the answer.
    EXPECT_EQ(manager->OpeningActAt(50.0f, 50.0f), 5u) << "the nearer window under the point";
    EXPECT_EQ(manager->OpeningActAt(1000.0f, 1000.0f), 0u) << "no window there";
    manager->SetInputAct(9);
    Counted<CGUIWnd3> modal(guitest::ReadWindowBytes(*manager, WindowBytes(u"modal", 3.0f), GUIWnd_ModalMode));
    manager->SetInputAct(0);
    ASSERT_NE(modal.get(), nullptr);
    // The point is outside the 400 by 300 window, yet act 9 is returned: being modal and active
    // counts before position. The same point gave 0 before this window was read.
    EXPECT_EQ(manager->OpeningActAt(1000.0f, 1000.0f), 9u) << "the modal window takes every press";
}

TEST_F(GuiWindowOrder, SendToPathRefusesANestedDelivery) {
    CGUIWnd3* w = Add(u"w", 0.0f);
    guitest::CRecordingHandler handler;
    // Starts as true, so the check below fails both when the nested send is accepted and when the
    // handler never runs.
    bool nested = true;
    // Sends by path from inside OnMessage, while the outer SendToPath is still running, and stores
    // the answer before recording the message as usual.
    struct CNesting : guitest::CRecordingHandler {
        CGUIManager3* manager = nullptr;
        bool* nested = nullptr;
        int32_t OnMessage(const CGUIMessage3& message) override {
            *nested = manager->SendToPath(u"w\\panel\\", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0);
            return CRecordingHandler::OnMessage(message);
        }
    } nesting;
    nesting.manager = manager.get();
    nesting.nested = &nested;
    nesting.Attach(w);
    EXPECT_TRUE(manager->SendToPath(u"w\\", GUIMsg_KeyEsc, 0, nullptr, 0));
    EXPECT_FALSE(nested) << "a delivery by path inside one is refused";
    // The mark for a running delivery is asked of the class, not of one manager, and must be
    // cleared once the outer call returns.
    EXPECT_FALSE(CGUIManager3::IsDeliveringByPath());
    Counted<CGUIControl3> panel(manager->FindControl(u"w\\panel\\", nullptr));
    // The nested message was a Hide for this panel, so its still being visible shows that the
    // message was dropped and not just answered with false.
    EXPECT_TRUE(panel->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_FALSE(manager->SendToPath(u"nowhere\\", GUIMsg_KeyEsc, 0, nullptr, 0));
    EXPECT_FALSE(manager->SendToPath(nullptr, GUIMsg_KeyEsc, 0, nullptr, 0));
    nesting.Detach();
}

// Follows channel data by its two routes. Data marked kToObject is handed to the control named by
// its path and object name; GUI message data carries messages that have paths of their own. The
// return value differs too: the second route answers false even when its messages arrive.
TEST_F(GuiWindowOrder, ChannelsReachControlsOrTheirMessagePaths) {
    Add(u"w", 0.0f);
    Counted<CGUIControl3> panel(manager->FindControl(u"w\\panel\\", nullptr));
    Counted<CGCmdStringChanelData> toObject(new CGCmdStringChanelData());
    toObject->m_nHdl = CGChanelData::kToObject;
    toObject->m_strAddrPath.Assign(u"gone\\");
    {
        LogCapture log;
        EXPECT_FALSE(manager->DeliverChanelData(toObject.get(), 0)) << "no control found";
        EXPECT_EQ(guitest::CountOf(log.Text(), "no control <gone\\> <>"), 1u) << log.Text();
    }
    EXPECT_FALSE(manager->DeliverChanelDataTo(toObject.get(), u"w\\")) << "an address text is refused";
    EXPECT_FALSE(manager->DeliverChanelData(toObject.get(), 1));
    EXPECT_FALSE(manager->DeliverChanelData(nullptr, 0));
    // Holds a single Hide for w\panel\. As the call answers false whatever happens, the panel's
    // visible flag is the proof of delivery.
    Counted<CGGUIMsgChanelData> toSystem(new CGGUIMsgChanelData());
    Counted<CGUIMessage3CPI> hide(new CGUIMessage3CPI());
    hide->m_Msg.m_strCtrlID.Assign(u"w\\panel\\");
    hide->m_Msg.m_nMsgID = GUIMsg_Command;
    hide->m_Msg.m_nSysCmdID = GUISysCmd_Hide;
    toSystem->m_parrGUIMsg->Add(hide.get());
    EXPECT_FALSE(manager->DeliverChanelData(toSystem.get(), 0)) << "a system channel answers false";
    EXPECT_FALSE(panel->GetGUIFlags() & GUICtrl_Visible) << "its messages were delivered by path";
    // "Method Send" to an object: its own channel handling runs.
    struct CChannelPanel : guitest::CTestPanel {
        int channels = 0;
        bool OnChanelData(CGChanelData*) override {
            ++channels;
            return true;
        }
    };
    Counted<CGUIWnd3> w(manager->FindWindow(u"w"));
    auto* channelPanel = guitest::Adopt(w.get(), new CChannelPanel());
    channelPanel->SetID(u"listener");
    toObject->m_strAddrPath.Assign(u"w\\");
    toObject->m_strAddrObj.Assign(u"listener");
    // kSend comes last and leaves the method set for the delivery by full path further down, which
    // raises the count from 1 to 2.
    for (int32_t method : {CGChanelData::kPost, CGChanelData::kDoNothing, CGChanelData::kSend}) {
        toObject->m_nMethod = method;
        EXPECT_TRUE(manager->DeliverChanelData(toObject.get(), 0));
    }
    EXPECT_EQ(channelPanel->channels, 1) << "only a send reaches the control";
    // Addressed by its own path, with the object name left empty.
    toObject->m_strAddrPath.Assign(u"w\\listener\\");
    toObject->m_strAddrObj.Assign(u"");
    EXPECT_TRUE(manager->DeliverChanelData(toObject.get(), 0));
    EXPECT_EQ(channelPanel->channels, 2);
    Counted<CGCmdStringChanelData> toSystemText(new CGCmdStringChanelData());
    EXPECT_FALSE(manager->DeliverChanelData(toSystemText.get(), 0));
    Counted<CGCmdStringChanelData> command(new CGCmdStringChanelData());
    EXPECT_FALSE(manager->SendChanelDataToLevel(nullptr, command.get())) << "no level";
    EXPECT_FALSE(manager->ExecLevelSysCommand(u"cmd"));
    EXPECT_FALSE(manager->IsDraggingLevelObject());
    CGVector2 centre;
    ASSERT_TRUE(manager->GetControlCenter(u"w\\panel\\", centre));
    EXPECT_EQ(centre, (CGVector2{50, 50}));
    EXPECT_FALSE(manager->GetControlCenter(u"gone\\", centre));
    EXPECT_FALSE(manager->GetControlCenter(nullptr, centre));
}

// Drives a screen handler through attaching, fading, scaling and closing. The open count is set by
// hand before each step, so a drop from 1 to 0 shows that the end of a transition closed the
// screen.
TEST(GuiScreenHandler, AttachFadeScaleAndTheOpenCount) {
    Counted<CGUIManager3> manager(new CGUIManager3());
    manager->Init(nullptr, nullptr);
    Counted<CGUIWnd3> window(NewWindow(u"w", 0, 0, 0));
    manager->AddWindow(window.get());
    Counted<guitest::CTestPanel> button(guitest::NewPanel(u"b", 0, 0, 0));
    {
        CGUIWndHandler3 screen;
        ASSERT_TRUE(screen.Attach(window.get()));
        // The refused Attach has already let go of the window, so the handler ends up with no
        // control at all. The window must be attached again before the fades below, which act on
        // it.
        EXPECT_FALSE(screen.Attach(button.get())) << "only windows";
        EXPECT_EQ(screen.PeekControl(), nullptr);
        EXPECT_EQ(window->GetHandler(), nullptr) << "detached from the window first";
        EXPECT_EQ(screen.GetWindow(), nullptr);
        ASSERT_TRUE(screen.Attach(window.get()));
        screen.FadeIn();
        EXPECT_FLOAT_EQ(window->m_fFadeInSpeed, 0.8f);
        // The argument does not become the speed, which reads 4. One second at that speed is more
        // than the scale needs, and the factor stops at 1.
        screen.ScaleIn(123.0f);
        EXPECT_FLOAT_EQ(window->m_fScaleInSpeed, 4.0f);
        window->Update(1.0f);
        EXPECT_FLOAT_EQ(window->m_fScaleFactor, 1.0f) << "grown";
        // Pairs a transition code with the close flag and the open count expected after starting
        // from 1. Codes 1 and 3 bring it to 0 if closing was asked for; codes 0 and 2 leave it
        // alone even then.
        struct Case {
            int32_t code;
            bool closeAfter;
            int32_t count;
        };
        for (const Case& c : {Case{0, true, 1}, Case{2, true, 1}, Case{1, false, 1}, Case{3, false, 1},
                              Case{1, true, 0}, Case{3, true, 0}}) {
            SCOPED_TRACE(c.code);
            // Reset for each case, since an earlier one may have brought the count to 0. FadeOut
            // likewise sets the close flag afresh.
            screen.m_nOpenCount = 1;
            screen.FadeOut(c.closeAfter);
            screen.OnTransitionDone(c.code);
            EXPECT_EQ(screen.m_nOpenCount, c.count);
        }
        EXPECT_FLOAT_EQ(window->m_fFadeOutSpeed, 2.5f);
        // A fade-out that ends through the window's update closes the loop.
        screen.m_nOpenCount = 1;
        screen.FadeOut(true);
        // At 2.5 per second a full fade takes 0.4 seconds, so a step of 0.5 runs past its end. The
        // window itself then reports to the handler, where the loop above called OnTransitionDone
        // by hand.
        window->Update(0.5f);
        EXPECT_EQ(screen.m_nOpenCount, 0);
        EXPECT_FALSE(window->GetGUIFlags() & GUICtrl_Visible);
        screen.ScaleOut(true);
        EXPECT_FLOAT_EQ(window->m_fScaleOutSpeed, 4.0f);
    }
    EXPECT_EQ(manager->GetWindowCount(), 0) << "destroying the screen closed its window";
    // Never attached: FadeOut still stores the flag, and CloseWindow has nothing to close and
    // answers false.
    CGUIWndHandler3 detached;
    detached.FadeOut(true);
    EXPECT_TRUE(detached.IsCloseAfterTransition()) << "the flag is kept without a window";
    EXPECT_FALSE(detached.CloseWindow());
    manager->CleanUp();
}

// ---- With a renderer: the screen rect, loading files, fonts, strings ----

class GuiManagerFiles : public kv3test::RendererTest {
protected:
    // The base class goes first because the renderer it provides is passed to Init. The current
    // folder is saved before Init is given the temporary one, so that TearDown can restore it.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        previous = Dir_GetCurrent();
        folder.WriteBytes("small.fnt", guitest::SmallFontBytes());
        manager->Init(nullptr, renderer.get(), folder.Path16().c_str());
    }
    // Undoes SetUp in reverse: the manager lets go of its fonts and windows while the renderer
    // still exists, and the base class finishes last.
    void TearDown() override {
        manager->CleanUp();
        Dir_SetCurrent(previous.c_str(), true);
        RendererTest::TearDown();
    }
    // The record holds depth 0 and the modal flag from WindowBytes, so a window that ends up with
    // other flags got them from the LoadWindow call.
    void WriteWindow(const std::string& name, const char16_t* id) {
        folder.WriteBytes(name, WindowBytes(id, 0.0f));
    }
    // Saves the rows in the table's own file format, ready for LoadStringTable. A failed ASSERT
    // leaves this helper only; the calling test goes on and fails at its own load.
    void WriteTable(const std::string& name, std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
        CStrLocTable table;
        for (const auto& [key, value] : rows) table.SetString(key, value);
        CGDiskFile file;
        ASSERT_TRUE(file.Create(folder.Sub16(name).c_str(), GENERIC_WRITE));
        ASSERT_TRUE(table.Write(&file));
    }

    kv3test::TempFolder folder;
    std::u16string previous;
    Counted<CGUIManager3> manager{new CGUIManager3()};
};

TEST_F(GuiManagerFiles, WideScreenRectTransformAndCentring) {
    CGRect screen;
    manager->CopyScreenRect(screen);
    EXPECT_EQ(screen, (CGRect{0, 0, static_cast<float>(renderer->GetClientSize().cx),
                              static_cast<float>(renderer->GetClientSize().cy), 0}));
    manager->EnableWideScreen();
    manager->UpdateScreenRect(renderer.get());
    manager->CopyScreenRect(screen);
    // The wide rect is 1366 across and sits evenly about a width of 1024: (1366 - 1024) / 2 = 171
    // on either side, giving -171 and 1195. The transform moves window coordinates right by those
    // 171, and ScreenToWindow takes them off again, so 171 becomes 0.
    EXPECT_EQ(screen, (CGRect{-171, 0, 1195, 768, 0}));
    EXPECT_FLOAT_EQ(manager->GetScreenTransform().m[3][0], 171.0f);
    EXPECT_EQ(manager->ScreenToWindow(171.0f, 20.0f), (CGVector2{0.0f, 20.0f}));
    manager->UpdateScreenRect(nullptr);
    manager->CopyScreenRect(screen);
    EXPECT_EQ(screen.left, -171.0f) << "without a renderer the rect stays";
    WriteWindow("centred.wnd", u"centred");
    Counted<CGUIWnd3> window(manager->LoadWindow(u"centred.wnd", GUIWnd_ScreenCentered));
    ASSERT_NE(window.get(), nullptr);
    // The middle of the rect is x = (-171 + 1195) / 2 = 512 and y = 384. Half of the 400 by 300
    // window is taken off: 512 - 200 = 312 and 384 - 150 = 234.
    EXPECT_FLOAT_EQ(window->m_vPos.x, 312.0f);
    EXPECT_FLOAT_EQ(window->m_vPos.y, 234.0f);
}

TEST_F(GuiManagerFiles, LoadWindowOpensOncePerIDAndRefusesBadNames) {
    // The stored ID is the file name itself, so the second request can be matched with the window
    // that is already open.
    WriteWindow("menu.wnd", u"menu.wnd");
    Counted<CGUIWnd3> first(manager->LoadWindow(u"menu.wnd", 0));
    ASSERT_NE(first.get(), nullptr);
    Counted<CGUIWnd3> again(manager->LoadWindow(u"menu.wnd", GUIWnd_ModalMode));
    EXPECT_EQ(again.get(), first.get()) << "the open window, not read again";
    EXPECT_EQ(first->m_nGUIWndFlags, 0) << "its flags unchanged";
    // A missing file, a path that climbs out of the folder and an absolute path are all refused.
    // The log size is taken anew for each name, so each refusal has to add text of its own.
    for (const char16_t* bad : {u"missing.wnd", u"../menu.wnd", u"/etc/menu.wnd"}) {
        SCOPED_TRACE(std::string(bad, bad + std::char_traits<char16_t>::length(bad)));
        const size_t before = log.Text().size();
        EXPECT_EQ(manager->LoadWindow(bad, 0), nullptr);
        EXPECT_GT(log.Text().size(), before) << "a log line";
    }
    EXPECT_EQ(manager->LoadWindow(nullptr, 0), nullptr);
    EXPECT_EQ(manager->GetWindowCount(), 1);
    guitest::CRecordingHandler screen;
    // Refused for want of a handler, though the window is open. With a handler, OpenWindow
    // attaches it to the window already listed instead of reading the file again.
    EXPECT_FALSE(manager->OpenWindow(u"menu.wnd", nullptr, 0));
    EXPECT_FALSE(manager->OpenWindow(u"missing.wnd", &screen, 0));
    EXPECT_TRUE(manager->OpenWindow(u"menu.wnd", &screen, 0));
    EXPECT_EQ(screen.PeekControl(), first.get());
    screen.Detach();
    // Init was never called on this manager, so it has no renderer to load with.
    Counted<CGUIManager3> bare(new CGUIManager3());
    EXPECT_EQ(bare->LoadWindow(u"menu.wnd", 0), nullptr) << "no renderer";
}

TEST_F(GuiManagerFiles, AGui3NameReadsTheWindowFileOfItsStem) {
    WriteWindow("story.wnd", u"story");
    WriteWindow("plain.gui3", u"plain");
    const struct {
        const char16_t* name;
        const char16_t* id;
    } cases[] = {{u"story.gui3", u"story"}, {u"missing.gui3", nullptr}};
    for (const auto& c : cases) {
        Counted<CGUIWnd3> window(manager->LoadWindow(c.name, 0));
        if (!c.id) {
            EXPECT_EQ(window.get(), nullptr);
            continue;
        }
        ASSERT_NE(window.get(), nullptr);
        EXPECT_EQ(std::u16string(window->GetID()), c.id);
    }
    EXPECT_EQ(manager->GetWindowCount(), 1);
    EXPECT_EQ(Counted<CGUIWnd3>(manager->LoadWindow(u"plain.gui3", 0)).get(), nullptr)
        << "a file named .gui3 is not read";
    EXPECT_EQ(Counted<CGUIWnd3>(manager->LoadWindow(u".gui3", 0)).get(), nullptr);
}

TEST_F(GuiManagerFiles, FontsAreLocalisedLoadedOnceAndKept) {
    // GetFont first passes its argument through the string table and then looks for the resulting
    // file name. Font_small and small.fnt therefore end at the same file and share one loaded
    // font.
    WriteTable("fonts.loc", {{u"Font_small", u"small.fnt"}, {u"Font_broken", u"broken.fnt"}});
    folder.WriteBytes("broken.fnt", {1, 2, 3});
    ASSERT_TRUE(manager->LoadStringTable(u"fonts.loc", false));
    Counted<CGImgFontR> byKey(manager->GetFont(u"Font_small"));
    ASSERT_NE(byKey.get(), nullptr);
    Counted<CGImgFontR> byName(manager->GetFont(u"small.fnt"));
    EXPECT_EQ(byName.get(), byKey.get()) << "a name that is no key is the file name";
    EXPECT_EQ(manager->GetFontCount(), 1);
    // Earlier lines are subtracted, so the 2 below stands for exactly the broken and the absent
    // file. Null and empty names must add nothing to it.
    const size_t linesBefore = guitest::CountOf(log.Text(), "CGUIManager3::GetFont");
    EXPECT_EQ(manager->GetFont(u"Font_broken"), nullptr);
    EXPECT_EQ(manager->GetFont(u"nofile.fnt"), nullptr);
    EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIManager3::GetFont") - linesBefore, 2u);
    EXPECT_EQ(manager->GetFont(nullptr), nullptr);
    EXPECT_EQ(manager->GetFont(u""), nullptr);
    EXPECT_EQ(guitest::CountOf(log.Text(), "CGUIManager3::GetFont") - linesBefore, 2u) << "no name is no failure";
    EXPECT_EQ(manager->GetFontCount(), 1);
    // A font without a file name answers every request that reaches it.
    ASSERT_EQ(guitest::Text(byKey->GetName().GetText()), u"small.fnt");
    manager->OnReleaseResources(renderer.get(), nEDXRT_Managed);
    manager->OnCreateResources(renderer.get(), nEDXRT_Managed);
    // Clearing removes the font's file name, and a nameless entry matches whatever is asked for.
    // No whatever.fnt was written, so the answer can only come from the list.
    byKey->Clear();
    Counted<CGImgFontR> any(manager->GetFont(u"whatever.fnt"));
    EXPECT_EQ(any.get(), byKey.get());
}

TEST_F(GuiManagerFiles, StringTablesMergeAndTellEveryWindow) {
    WriteTable("strings.loc", {{u"a", u"1"}, {u"b", u"2"}});
    // Shares b with the first table, so one merge shows a key kept (a), a key replaced (b becomes
    // 20) and a key added (c).
    WriteTable("more.loc", {{u"b", u"20"}, {u"c", u"30"}});
    Counted<CGUIWnd3> one(NewWindow(u"one", 0, 0, 0));
    Counted<CGUIWnd3> two(NewWindow(u"two", 0, 0, 1));
    manager->AddWindow(one.get());
    manager->AddWindow(two.get());
    guitest::CRecordingHandler h1;
    guitest::CRecordingHandler h2;
    h1.Attach(one.get());
    h2.Attach(two.get());
    ASSERT_TRUE(manager->LoadStringTable(u"strings.loc", false));
    ASSERT_TRUE(manager->LoadStringTable(u"more.loc", true));
    EXPECT_EQ(guitest::Text(manager->Localize(u"a")), u"1") << "merging keeps present keys";
    EXPECT_EQ(guitest::Text(manager->Localize(u"b")), u"20") << "later keys replace earlier ones";
    EXPECT_EQ(manager->GetStringInt(u"c"), 30);
    // One call per successful load, merged or not, in each window's handler.
    EXPECT_EQ(h1.stringsChanged, 2);
    EXPECT_EQ(h2.stringsChanged, 2);
    EXPECT_FALSE(manager->LoadStringTable(u"absent.loc", false));
    EXPECT_EQ(h1.stringsChanged, 2) << "a failed load tells nobody";
    EXPECT_EQ(guitest::CountOf(log.Text(), "LoadStringTable"), 1u);
    ASSERT_TRUE(manager->LoadStringTable(u"more.loc", false));
    EXPECT_EQ(manager->LookupString(u"a"), nullptr) << "without merging the table starts empty";
    h1.Detach();
    h2.Detach();
}

}  // namespace
}  // namespace KV3

namespace KV3 {
namespace {

// Asks before and after the renderer, table and folder are supplied. Without them a font is null,
// GetInt answers false and Localize returns the key; with them the holder resolves keys and shares
// loaded fonts as the manager does.
TEST_F(GuiManagerFiles, AResourceHolderFindsFontsAndStringsLikeTheManager) {
    Counted<CGResourceHolder> holder(new CGResourceHolder());
    EXPECT_EQ(holder->GetFont(u"small.fnt"), nullptr) << "no renderer";
    int32_t value = 0;
    EXPECT_FALSE(holder->GetInt(u"n", value)) << "no table";
    EXPECT_EQ(guitest::Text(holder->Localize(u"k")), u"k");
    Counted<CStrLocTable> table(new CStrLocTable());
    table->SetString(u"Font_small", u"small.fnt");
    table->SetString(u"n", u"42");
    holder->SetStringTable(table.get());
    holder->SetRenderer(renderer.get());
    holder->SetFolder(folder.Path16().c_str());
    Counted<CGImgFontR> byKey(holder->GetFont(u"Font_small"));
    ASSERT_NE(byKey.get(), nullptr);
    Counted<CGImgFontR> again(holder->GetFont(u"small.fnt"));
    EXPECT_EQ(again.get(), byKey.get());
    EXPECT_EQ(holder->GetFontCount(), 1);
    ASSERT_TRUE(holder->GetInt(u"n", value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(holder->LookupString(u"missing"), nullptr);
    EXPECT_EQ(guitest::Text(holder->Localize(u"n")), u"42");
    holder->CleanUp();
    EXPECT_EQ(holder->GetFontCount(), 0);
}

}  // namespace
}  // namespace KV3

namespace KV3 {
namespace {

TEST_F(GuiManagerFiles, CursorsBySetThroughTheAttachedCursorList) {
    folder.WriteBytes("arrow.png", kv3test::PngBytes(8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
    folder.WriteBytes("hand.png", kv3test::PngBytes(8, 8, [](uint32_t, uint32_t) { return 0xFF000000u; }));
    manager->SetCursorName(u"arrow");  // no cursor list yet: nothing happens
    // Local to the test while the renderer lives until TearDown, so the renderer's pointer to it
    // must be reset before the test ends.
    CGERCursorList list(renderer.get());
    Counted<CStrLocTable> table(new CStrLocTable());
    table->SetString(u"arrow", u"arrow.png");
    table->SetString(u"hand", u"hand.png");
    list.LoadCursors(table.get());
    ASSERT_EQ(list.GetCount(), 2);
    // The manager has no cursor list of its own and reaches this one through the renderer, which
    // is why the earlier SetCursorName had no effect.
    renderer->SetCursorList(&list);
    manager->SetCursorName(u"hand");
    ASSERT_NE(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetCurrent(), &list.FindEntry(u"hand")->record);
    manager->SetCursorID(CGString(u"arrow"));
    EXPECT_EQ(list.GetCurrent(), &list.FindEntry(u"arrow")->record);
    manager->SetCursorID(CGString());
    EXPECT_EQ(list.GetCurrent(), nullptr) << "an empty name hides the cursor";
    // Selects a cursor again first, so that the null result after the next call is due to the null
    // name and not left over from the empty one.
    manager->SetCursorName(u"hand");
    manager->SetCursorName(nullptr);
    EXPECT_EQ(list.GetCurrent(), nullptr);
    renderer->SetCursorList(nullptr);
}

}  // namespace
}  // namespace KV3
