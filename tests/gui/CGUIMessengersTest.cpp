// The command sender and the message proxy: controls that send messages to
// controls of any window on command.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIMsgProxy3.h"
#include "scene/CGChanelData.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiManagerTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// A message for the control at the path.
CGUIMessage3CPI* Message(const char16_t* path, int32_t sysCmd) {
    // The caller owns the new message. The tests hand it to a Counted at once and pass the lists
    // the raw pointer, so the test keeps its own reference beside the list's.
    auto* message = new CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(path);
    message->m_Msg.m_nMsgID = GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = sysCmd;
    return message;
}

// Window "one" with panels "a" and "b", window "two" with the sender or
// proxy under test and panel "c".
class GuiMessengers : public testing::Test {
protected:
    void SetUp() override {
        // No renderer is given: these tests look at flags, messages, records and properties, and
        // draw nothing.
        manager->Init(nullptr, nullptr);
        one.reset(guitest::NewWindow(u"one", 0, 0, 1));
        guitest::Adopt(one.get(), guitest::NewPanel(u"a", 0, 0, 0));
        guitest::Adopt(one.get(), guitest::NewPanel(u"b", 0, 0, 0));
        two.reset(guitest::NewWindow(u"two", 0, 0, 2));
        guitest::Adopt(two.get(), guitest::NewPanel(u"c", 0, 0, 0));
        manager->AddWindow(one.get());
        manager->AddWindow(two.get());
    }
    // Runs while the fixture still holds both windows. Their own references go later, when the
    // members are destroyed.
    void TearDown() override { manager->CleanUp(); }

    // Looks only at the control's own visible flag, not its window's. A path that finds nothing
    // also answers false, so a false result means hidden or absent.
    bool Shown(const char16_t* path) {
        // FindControl returns a counted reference, which Counted takes over. The path names the
        // window, then the control, with a backslash after each.
        Counted<CGUIControl3> control(manager->FindControl(path, nullptr));
        return control && (control->GetGUIFlags() & GUICtrl_Visible);
    }

    // Declared first and so destroyed last, after the windows that were added to it.
    Counted<CGUIManager3> manager{new CGUIManager3()};
    Counted<CGUIWnd3> one;
    Counted<CGUIWnd3> two;
};

TEST_F(GuiMessengers, TheSenderRunsItsListsOnCommandsAndChannels) {
    // The window takes the sender and Adopt gives back a plain pointer, so the test releases
    // nothing itself.
    auto* sender = guitest::Adopt(two.get(), new CGUICmdSender3());
    EXPECT_EQ(guitest::Text(sender->GetID()), u"cmd_");
    EXPECT_FLOAT_EQ(sender->GetDepth(), -10000.0f);
    EXPECT_TRUE(sender->GetGUIFlags() & GUICtrl_WantUI);
    Counted<CGUIMessage3CPI> hideA(Message(u"one\\a\\", GUISysCmd_Hide));
    Counted<CGUIMessage3CPI> hideC(Message(u"two\\c\\", GUISysCmd_Hide));
    Counted<CGUIMessage3CPI> showA(Message(u"one\\a\\", GUISysCmd_Show));
    // The On list reaches across windows: "a" lies in the other window, "c" beside the sender. The
    // Off list only shows "a", so the state of "a" tells which list went out last.
    sender->PeekOnList()->Add(hideA.get());
    sender->PeekOnList()->Add(hideC.get());
    sender->PeekOffList()->Add(showA.get());
    struct Case {
        const char* name;
        const char16_t* word;  // null: a channel never given a text
        bool aShown;
    };
    // The word is matched exactly, case included. Panel "a" starts each row hidden, so only the
    // row that sends the Off list can end with it shown.
    const Case cases[] = {{"CmdOn", u"CmdOn", false}, {"never set", nullptr, false}, {"CmdOff", u"CmdOff", true},
                          {"other case does nothing", u"cmdoff", false}, {"other word", u"Toggle", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the row before. Without it, "a" would still be shown from the "CmdOff" row when
        // "cmdoff" is tried, and a word that does nothing would look as if it had worked.
        one->ShowChild(u"a", false);
        Counted<CGCmdStringChanelData> channel(new CGCmdStringChanelData());
        if (c.word) channel->m_strCmd2.Assign(c.word);
        // The answer says that the sender takes this kind of channel data, not that a list was
        // sent: a word that matches neither list, or no word at all, still gives true. The other
        // kind of data below gives false.
        EXPECT_TRUE(sender->OnChanelData(channel.get()));
        EXPECT_EQ(Shown(u"one\\a\\"), c.aShown);
    }
    Counted<CGGUIMsgChanelData> other(new CGGUIMsgChanelData());
    EXPECT_FALSE(sender->OnChanelData(other.get()));
    // Commands 19 and 20 addressed to the sender, not to another ID.
    EXPECT_TRUE(sender->SendMessage(u"cmd_", GUIMsg_Command, GUISysCmd_CommandOff, nullptr, 0));
    // The last row left "a" hidden, so the Off list must have gone out for it to be shown here.
    EXPECT_TRUE(Shown(u"one\\a\\"));
    // An ID that is not the sender's own is refused before any list is sent, so "a" stays shown.
    EXPECT_FALSE(sender->OnMessage(u"somebody", GUIMsg_Command, GUISysCmd_CommandOn, nullptr, 0));
    EXPECT_TRUE(Shown(u"one\\a\\"));
    // A null ID counts as addressed to the sender itself, so the On list goes out and hides both
    // panels.
    EXPECT_TRUE(sender->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_CommandOn, nullptr, 0));
    EXPECT_FALSE(Shown(u"one\\a\\"));
    EXPECT_FALSE(Shown(u"two\\c\\"));
    // Copy On To Off replaces the Off list.
    CEditParamValue run;
    // m_cmdCopyOnToOff is a command in the form of a property: setting it to true carries out the
    // copy.
    run.SetBool(true);
    ASSERT_TRUE(sender->SetProperty(u"m_cmdCopyOnToOff", run));
    // The Off list held one message and the On list two. A count of 2 rather than 3 shows that the
    // old entry was dropped, and the first entry is now a Hide instead of the Show.
    ASSERT_EQ(sender->PeekOffList()->GetCount(), 2);
    EXPECT_EQ(sender->PeekOffList()->GetMessage(0)->m_nSysCmdID, GUISysCmd_Hide);
}

// Senders whose lists lead back to a sender already sending that list: by
// naming itself, through another sender that names it back, or through its
// own other list. Each list goes out once; the repeat is refused with a log
// line. Every list first sends its name to panel "a", whose handler empties
// the lists after 64 of them, so a loop fails the checks instead of the stack.
TEST_F(GuiMessengers, ASenderReachingItselfSendsEachListOnce) {
    // One list of one sender: the index into senders, which of its two lists to fill, the name the
    // list reports to panel "a", and the command it then sends on to a sender.
    struct SStep {
        int sender;
        bool on;
        const char16_t* name;
        const char16_t* next;  // the sender's path
        int32_t nextCmd;
    };
    // The expected text holds the reported names in the order they arrive, with a space between
    // them.
    struct Case {
        const char* shape;
        std::vector<SStep> lists;
        std::string seen;
    } cases[] = {
        {"names itself", {{0, true, u"on", u"two\\s0\\", GUISysCmd_CommandOn}}, "on"},
        {"names another that names it back",
         {{0, true, u"on0", u"two\\s1\\", GUISysCmd_CommandOn}, {1, true, u"on1", u"two\\s0\\", GUISysCmd_CommandOn}},
         "on0 on1"},
        {"its on list turns it off, its off list on",
         {{0, true, u"on", u"two\\s0\\", GUISysCmd_CommandOff}, {0, false, u"off", u"two\\s0\\", GUISysCmd_CommandOn}},
         "on off"},
    };
    // Held for the whole test, because each case hangs its own handler on this panel.
    Counted<CGUIControl3> a(manager->FindControl(u"one\\a\\", nullptr));
    ASSERT_TRUE(a);
    CGUICmdSender3* senders[2];
    for (int i = 0; i < 2; ++i) {
        senders[i] = guitest::Adopt(two.get(), new CGUICmdSender3());
        senders[i]->SetID(i == 0 ? u"s0" : u"s1");
    }
    // Used in two ways: to start each case with four empty lists, and as the brake that the
    // handler pulls when messages keep coming.
    const auto emptyLists = [&] {
        for (CGUICmdSender3* sender : senders) {
            sender->PeekOnList()->Clear();
            sender->PeekOffList()->Clear();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        emptyLists();
        for (const SStep& step : c.lists) {
            CGUIMessageArray* list = step.on ? senders[step.sender]->PeekOnList() : senders[step.sender]->PeekOffList();
            Counted<CGUIMessage3CPI> name(Message(u"one\\a\\", GUISysCmd_UserCommand));
            name->m_Msg.m_strUserCmdID.Assign(step.name);
            // The name goes in before the command that leads onward, so names arrive in the order
            // the lists start. The other way round, the second case would report "on1 on0", as the
            // inner list would finish first.
            list->Add(name.get());
            Counted<CGUIMessage3CPI> next(Message(step.next, step.nextCmd));
            list->Add(next.get());
        }
        struct CBreaker : guitest::CRecordingHandler {
            int32_t OnMessage(const CGUIMessage3& message) override {
                // Records first, so the message that trips the limit is itself counted: the lists
                // are emptied on the 65th.
                CRecordingHandler::OnMessage(message);
                if (seen.size() > 64) stop();
                return 1;
            }
            std::function<void()> stop;
        } handler;
        handler.stop = emptyLists;
        a->SetHandler(&handler);
        // A fresh capture for each case, so the count below covers that case's refusals alone.
        LogCapture log;
        // Only the On list of s0 is started from outside. In the third case it reports "on" and
        // turns the same sender off; the Off list reports "off" and asks for On again, which is
        // refused because that list is still being sent. The two lists are therefore guarded
        // separately: a guard on the whole sender would have stopped before "off".
        senders[0]->CommandOn();
        // The handler lives only for this pass of the loop while the panel lives on, so it must be
        // taken off before it goes out of scope.
        a->SetHandler(nullptr);
        std::string seen;
        for (const guitest::SSeen& one : handler.seen) {
            seen += (seen.empty() ? "" : " ") + plat::Utf16ToUtf8(one.userCmd);
        }
        EXPECT_EQ(seen, c.seen);
        // Exactly one line: each case has a single point where the chain comes back to a list
        // still being sent.
        EXPECT_EQ(guitest::CountOf(log.Text(), "reaches itself"), 1u);
    }
}

TEST_F(GuiMessengers, TheSenderKeepsItsListsInItsRecord) {
    CountedTree<CGUICmdSender3> sender(new CGUICmdSender3());
    Counted<CGUIMessage3CPI> hide(Message(u"one\\a\\", GUISysCmd_Hide));
    sender->PeekOnList()->Add(hide.get());
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return sender->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            // ReadChild yields a plain control, so the cast checks that the record brought back a
            // sender before its list is counted and written again.
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            auto* back = dynamic_cast<CGUICmdSender3*>(read.get());
            return back && back->PeekOnList()->GetCount() == 1 && read->Write(&out);
        });
    // The lambda reports whether a control came out, and a record cut short at any point must give
    // none.
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(sender.get()), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return read.get() != nullptr;
    });
    CountedTree<CGUICmdSender3> copy(sender->Clone());
    ASSERT_EQ(copy->PeekOnList()->GetCount(), 1);
    // Comparing the list pointers shows that the copy has a list of its own, so a later change to
    // one sender's list does not reach the other.
    EXPECT_NE(copy->PeekOnList(), sender->PeekOnList()) << "the lists are copied";
    EXPECT_EQ(sender->GetPropertyCount(), 39);
    EXPECT_EQ(sender->GetPropertyClassID(u"m_pOnCmdOnMsgArray"), 0x719);
    testing_support::EditParamsConformanceOptions options;
    // Left out of the set-and-read-back check. m_cmdCopyOnToOff, for one, acts on the lists when
    // set, as the first test shows, instead of keeping a value.
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load", u"m_cmdOn", u"m_cmdOff", u"m_cmdCopyOnToOff"};
    testing_support::ExpectEditParamsConformance(*sender, options);
}

TEST_F(GuiMessengers, TheProxyPassesMessagesAndChannelsToItsReceivers) {
    auto* proxy = guitest::Adopt(two.get(), new CGUIMsgProxy3());
    EXPECT_EQ(guitest::Text(proxy->GetID()), u"proxy_");
    EXPECT_FLOAT_EQ(proxy->GetDepth(), -11000.0f);
    // The first receiver names no window. The Hide below must still reach the two added after it
    // and answer true, so a receiver that is not found does not end the forwarding.
    proxy->m_strRecieverID.Assign(u"gone\\");
    proxy->AddReceiver(u"one\\a\\");
    proxy->AddReceiver(u"two\\c\\");
    EXPECT_TRUE(proxy->SendMessage(u"proxy_", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(Shown(u"one\\a\\"));
    EXPECT_FALSE(Shown(u"two\\c\\"));
    EXPECT_TRUE(proxy->GetGUIFlags() & GUICtrl_Visible) << "the proxy itself stays as it was";
    EXPECT_TRUE(Shown(u"one\\b\\"));
    // Like the sender, the proxy refuses an ID that is not its own. Nothing is forwarded, so the
    // Show does not bring "a" back.
    EXPECT_FALSE(proxy->OnMessage(u"another", GUIMsg_Command, GUISysCmd_Show, nullptr, 0));
    EXPECT_FALSE(Shown(u"one\\a\\"));
    // The answer is the receivers': a message nobody takes answers false.
    EXPECT_FALSE(proxy->OnMessage(nullptr, GUIMsg_KeyEsc, 0, nullptr, 0));
    Counted<CGCmdStringChanelData> channel(new CGCmdStringChanelData());
    EXPECT_FALSE(proxy->OnChanelData(channel.get())) << "panels take no channels";
    EXPECT_FALSE(proxy->OnChanelData(nullptr));
    float depth = 0;
    EXPECT_FALSE(proxy->HitTest(0, 0, &depth, false)) << "never hit";
}

TEST_F(GuiMessengers, AProxyReachingItselfForwardsNothingMore) {
    auto* first = guitest::Adopt(one.get(), new CGUIMsgProxy3());
    first->SetID(u"p1");
    auto* second = guitest::Adopt(two.get(), new CGUIMsgProxy3());
    second->SetID(u"p2");
    first->m_strRecieverID.Assign(u"two\\p2\\");
    second->m_strRecieverID.Assign(u"one\\p1\\");
    // The second proxy meets both loops before the panel: its first receiver leads back to p1,
    // which is still forwarding, and the next one is itself. Each is refused with a line, and the
    // message still goes on to "a". The panel takes it, which makes the answer true.
    second->AddReceiver(u"two\\p2\\");
    second->AddReceiver(u"one\\a\\");
    LogCapture log;
    EXPECT_TRUE(first->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_FALSE(Shown(u"one\\a\\")) << "the chain ends at the panel";
    EXPECT_EQ(guitest::CountOf(log.Text(), "reaches itself"), 2u) << "one line for each loop cut";
}

TEST_F(GuiMessengers, TheProxyRecordByVersion) {
    CountedTree<CGUIMsgProxy3> proxy(new CGUIMsgProxy3());
    proxy->m_strRecieverID.Assign(u"one\\a\\");
    proxy->AddReceiver(u"one\\b\\");
    proxy->AddReceiver(u"two\\c\\");
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return proxy->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            auto* back = dynamic_cast<CGUIMsgProxy3*>(read.get());
            // The count covers only the receivers added with AddReceiver. The one in
            // m_strRecieverID is kept apart, so three targets give 2.
            return back && back->GetReceiverCount() == 2 && read->Write(&out);
        });
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(proxy.get()), [&](CGFile& f) {
        CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return read.get() != nullptr;
    });
    // Version 1 (hand-made after the common record): the first receiver
    // alone. A count beyond the bytes left, an entry flagged missing.
    struct Case {
        const char* name;
        int32_t version;
        int32_t count;
        bool ok;
        int32_t receivers;
    };
    // Version 1 has no count, so its 0 here is never written. The missing entry has a count of 1
    // and yet gives no receiver. The last two rows write a count with nothing after it, and the
    // whole record must be refused.
    for (const Case& c : {Case{"version 1", 1, 0, true, 0}, Case{"a missing entry", 2, 1, true, 0},
                          Case{"count -1", 2, -1, false, 0}, Case{"count 0x7FFFFFFF", 2, 0x7FFFFFFF, false, 0}}) {
        SCOPED_TRACE(c.name);
        CountedTree<CGUIMsgProxy3> bare(new CGUIMsgProxy3());
        CGMemFile file(256, testing_support::kRecordKitAccess);
        // The qualified call writes only the part common to controls and skips the proxy's own,
        // which is then written by hand in the version and shape of the case.
        bare->CGUIControl3::Write(&file);
        CRecordTransfer t = CRecordTransfer::Writer(file, c.version);
        CGString first(u"one\\a\\");
        int32_t count = c.count;
        int32_t absent = 0;
        ASSERT_TRUE(t.Version() && t.String(first));
        if (c.version == 2) {
            ASSERT_TRUE(t.Int32(count));
            // The one entry consists of a flag of 0 alone, with no text after it.
            if (c.count == 1) {
                ASSERT_TRUE(t.Int32(absent));
            }
        }
        const std::vector<uint8_t> bytes = testing_support::RecordKitBytes(file);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes));
        ASSERT_EQ(read.get() != nullptr, c.ok);
        // A refused record leaves no control to look into.
        if (!read) continue;
        auto* back = static_cast<CGUIMsgProxy3*>(read.get());
        // The first receiver is read in both versions, whatever becomes of the list after it.
        EXPECT_EQ(guitest::Text(back->m_strRecieverID.GetText()), u"one\\a\\");
        EXPECT_EQ(back->GetReceiverCount(), c.receivers);
    }
    CountedTree<CGUIMsgProxy3> copy(proxy->Clone());
    EXPECT_EQ(copy->GetReceiverCount(), 2);
    EXPECT_EQ(proxy->GetPropertyCount(), 36);
    CEditParamValue value;
    value.SetInt(4);
    // A value of the wrong type is answered with true here, so the result alone does not tell
    // whether the text was changed.
    EXPECT_TRUE(proxy->SetProperty(u"m_strRecieverID", value)) << "another tag is taken";
    EXPECT_EQ(guitest::Text(proxy->m_strRecieverID.GetText()), u"one\\a\\") << "and changes nothing";
    ASSERT_TRUE(proxy->GetProperty(u"m_arrStrRecieversID", value));
    EXPECT_EQ(value.m_nType, nEPT_StringList);
    // The string list holds the two added receivers. The one in m_strRecieverID is a property of
    // its own.
    EXPECT_EQ(value.m_pStringList->GetCount(), 2);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*proxy, options);
}

}  // namespace
}  // namespace KV3
