// Content lists that lead back to the control posting them: a list message
// that makes the control lay its content out again, or scroll again, or
// whatever answers a list and changes the content once more, ends after one
// round instead of posting without end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gamegui/CGUICharacterBox3.h"
#include "gamegui/CGUIISpyList3.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gamegui/GameGuiTestSupport.h"

namespace KV3::contentloopstest {

using gameguitest::CItem;
using gameguitest::Held;
using gameguitest::Posting;
using gameguitest::SLevel;

// A recording handler that cuts a loop of messages: past 64 user commands
// it runs `stop` (which empties the lists under test), so a control that
// would post without end fails the checks rather than overflowing the stack.
// `onUserCommand` answers each user command as a screen might.
class CLoopBreaker : public guitest::CRecordingHandler {
public:
    int32_t OnMessage(const CGUIMessage3& message) override {
        const int32_t answer = CRecordingHandler::OnMessage(message);
        if (message.m_nSysCmdID != GUISysCmd_UserCommand) return answer;
        if (++m_nUserCommands > 64 && stop) stop();
        if (onUserCommand) onUserCommand();
        return answer;
    }
    // The user commands seen, in order, joined by blanks.
    std::string UserCommands() const {
        std::string out;
        for (const guitest::SSeen& one : seen) {
            if (one.sysCmd != GUISysCmd_UserCommand) continue;
            out += out.empty() ? "" : " ";
            for (char16_t unit : one.userCmd) out += static_cast<char>(unit);
        }
        return out;
    }

    std::function<void()> stop;
    std::function<void()> onUserCommand;

private:
    int m_nUserCommands = 0;
};

// A list posting the user command `name` to "hud" (the handler), then a
// Command with `sysCmd` addressed to `target` (empty: whoever takes it first,
// the control itself).
CGUIMessageArray* LeadingBack(const char16_t* name, int32_t sysCmd, const char16_t* target) {
    CGUIMessageArray* list = Posting(name);
    Held<CGUIMessage3CPI> back(new CGUIMessage3CPI());
    back->m_Msg.m_nMsgID = GUIMsg_Command;
    back->m_Msg.m_nSysCmdID = sysCmd;
    back->m_Msg.m_strCtrlID.Assign(target);
    list->Add(back.get());
    return list;
}

// One control of each kind that posts content lists, over an area with room
// for an item, with what it takes as an item.
struct SControl {
    const char* kind;
    CGUIBaseInventory3* control;
    std::function<CItem*(SLevel&, const char16_t*)> addItem;
};

SControl MakeControl(int32_t which) {
    const auto ofCategory = [](int32_t category) {
        return [category](SLevel& scene, const char16_t* name) { return scene.Add(name, category, 0); };
    };
    switch (which) {
        case 0: {
            auto* bar = new CGUIInventory3();
            bar->m_rcArea = {0.0f, 0.0f, 66.0f, 66.0f, 0.0f};
            bar->m_nInventoryCategory = 2;
            return {"inventory bar", bar, ofCategory(2)};
        }
        case 1: {
            auto* silhouettes = new CGUISilhouetteInventory3();
            silhouettes->m_rcArea = {0.0f, 0.0f, 200.0f, 60.0f, 0.0f};
            silhouettes->m_nInventoryCategory = 3;
            return {"silhouette inventory", silhouettes, ofCategory(3)};
        }
        case 2: {
            auto* box = new CGUICharacterBox3();
            box->m_rcArea = {0.0f, 0.0f, 50.0f, 50.0f, 0.0f};
            return {"character box", box, ofCategory(box->m_nInventoryCategory)};
        }
        case 3: {
            auto* placeable = new CGUIPlaceableInventory3();
            placeable->m_rcArea = {0.0f, 0.0f, 100.0f, 60.0f, 0.0f};
            placeable->AddElement(0.0f, 0.0f, u"a");
            placeable->AddElement(20.0f, 0.0f, u"b");
            return {"placeable inventory", placeable, ofCategory(CGUIPlaceableInventory3::kPlaceableItems)};
        }
        default: {
            auto* list = new CGUIISpyList3();
            list->m_rcArea = {0.0f, 0.0f, 100.0f, 50.0f, 0.0f};
            return {"hidden-object list", list, [](SLevel& scene, const char16_t* name) {
                        return scene.Add(name, 0, -1, CGUIBaseInventory3::kTextLineClass);
                    }};
        }
    }
}
constexpr int32_t kControlKinds = 5;

// The OnChange list of either family of content controls.
CGCountedRef<CGUIMessageArray>& OnChangeList(CGUIBaseInventory3& control) {
    if (auto* items = dynamic_cast<CGUIItemInventory3*>(&control)) return items->m_pOnChangeCmdMsgArray;
    return dynamic_cast<CGUIISpyList3&>(control).m_pOnChangeCmdMsgArray;
}

// Every list a content control posts on a change: OnChange, OnEmpty and,
// for the item inventories, OnAddElem and OnDelElem.
void EmptyLists(CGUIBaseInventory3& control) {
    OnChangeList(control)->Clear();
    control.PeekOnEmptyMessages()->Clear();
    if (auto* items = dynamic_cast<CGUIItemInventory3*>(&control)) {
        items->m_pOnAddElemCmdMsgArray->Clear();
        items->m_pOnDelElemCmdMsgArray->Clear();
    }
}

// Each list of a content control sends back a command that lays the control
// out again: the rebuild it asks for finds the content already known, so an
// item coming and going posts each list once, as any content change does,
// and nothing is cut.
TEST(ContentListLoops, ALayoutAskedForByItsOwnListPostsNothingAgain) {
    struct Case {
        const char* how;
        int32_t sysCmd;
        bool byID;
    } cases[] = {
        {"RecalcLayout, no address", GUISysCmd_RecalcLayout, false},
        {"RecalcLayout to its ID", GUISysCmd_RecalcLayout, true},
        {"Enable to its ID", GUISysCmd_Enable, true},
    };
    for (int32_t which = 0; which < kControlKinds; ++which) {
        for (const Case& c : cases) {
            SLevel scene(true);
            SControl made = MakeControl(which);
            Held<CGUIBaseInventory3> control(made.control);
            SCOPED_TRACE(testing::Message() << made.kind << ", " << c.how);
            const char16_t* target = c.byID ? control->GetID() : u"";
            OnChangeList(*control).Adopt(LeadingBack(u"change", c.sysCmd, target));
            const Held<CGUIMessageArray> onEmpty(LeadingBack(u"empty", c.sysCmd, target));
            control->PeekOnEmptyMessages()->CopyFrom(onEmpty.get());
            const bool items = dynamic_cast<CGUIItemInventory3*>(control.get()) != nullptr;
            if (auto* itemControl = dynamic_cast<CGUIItemInventory3*>(control.get())) {
                itemControl->m_pOnAddElemCmdMsgArray.Adopt(LeadingBack(u"add", c.sysCmd, target));
                itemControl->m_pOnDelElemCmdMsgArray.Adopt(LeadingBack(u"del", c.sysCmd, target));
            }
            CLoopBreaker handler;
            handler.stop = [&] { EmptyLists(*control); };
            control->SetHandler(&handler);
            control->AttachLevel(scene.root.get());
            LogCapture log;

            CItem* item = made.addItem(scene, u"a");
            control->RecalcRect();
            EXPECT_EQ(handler.UserCommands(), items ? "change add" : "change");
            handler.seen.clear();
            item->m_nFlags = 0;
            control->RecalcRect();
            EXPECT_EQ(handler.UserCommands(), items ? "empty change del" : "empty change");
            EXPECT_EQ(LogCapture::CountOf(log.Text(), "reaches itself"), 0u);

            control->SetHandler(nullptr);
            control->AttachLevel(nullptr);
            control->Clear();
        }
    }
}

// Whatever answers a change by changing the content again (a screen, the
// level's logic) makes the control post its lists from within their own
// posting: that repeat is refused with a log line, once.
TEST(ContentListLoops, AContentChangeAnsweredByAnotherChangeIsPostedOnce) {
    for (int32_t which = 0; which < kControlKinds; ++which) {
        SLevel scene(true);
        SControl made = MakeControl(which);
        Held<CGUIBaseInventory3> control(made.control);
        SCOPED_TRACE(made.kind);
        OnChangeList(*control).Adopt(Posting(u"change"));
        CLoopBreaker handler;
        handler.stop = [&] { EmptyLists(*control); };
        int added = 0;
        handler.onUserCommand = [&] {
            made.addItem(scene, std::u16string(1, static_cast<char16_t>(u'a' + added++ % 20)).c_str());
            control->RecalcRect();
        };
        control->SetHandler(&handler);
        control->AttachLevel(scene.root.get());
        LogCapture log;

        made.addItem(scene, u"first");
        control->RecalcRect();
        handler.onUserCommand = nullptr;
        EXPECT_EQ(handler.UserCommands(), "change");
        EXPECT_EQ(LogCapture::CountOf(log.Text(), "reaches itself"), 1u);
        // The content the answer left is known: the next layout posts nothing.
        handler.seen.clear();
        control->RecalcRect();
        EXPECT_EQ(handler.UserCommands(), "");

        control->SetHandler(nullptr);
        control->AttachLevel(nullptr);
        control->Clear();
    }
}

// A bar whose area holds no full cell has no rows: it can always scroll
// either way by no step. A scroll list that scrolls the bar again is refused
// after its first round.
TEST(ContentListLoops, AScrollListScrollingItsBarAgainIsPostedOnce) {
    struct Case {
        const char* list;
        int32_t sysCmd;
    } cases[] = {
        {"left enabled", GUISysCmd_ScrollLeft},
        {"left enabled", GUISysCmd_ScrollRight},
        {"right enabled", GUISysCmd_ScrollLeft},
        {"right enabled", GUISysCmd_ScrollRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list << ", " << c.sysCmd);
        SLevel scene(true);
        Held<CGUIInventory3> bar(new CGUIInventory3());
        bar->m_rcArea = {0.0f, 0.0f, 20.0f, 20.0f, 0.0f};
        bar->m_nInventoryCategory = 2;
        bar->AttachLevel(scene.root.get());
        scene.Add(u"a", 2, 0);
        ASSERT_EQ(bar->GetRows(), 0);
        ASSERT_TRUE(bar->CanScrollLeft());
        ASSERT_TRUE(bar->CanScrollRight());
        const bool left = c.list[0] == 'l';
        (left ? bar->m_pOnScrollLeft_Enable_CmdMsgArray : bar->m_pOnScrollRight_Enable_CmdMsgArray)
            .Adopt(LeadingBack(left ? u"left" : u"right", c.sysCmd, u""));
        CLoopBreaker handler;
        handler.stop = [&] {
            bar->m_pOnScrollLeft_Enable_CmdMsgArray->Clear();
            bar->m_pOnScrollRight_Enable_CmdMsgArray->Clear();
        };
        bar->SetHandler(&handler);
        LogCapture log;

        bar->UpdateScrollButtons();
        EXPECT_EQ(handler.UserCommands(), left ? "left" : "right");
        EXPECT_EQ(LogCapture::CountOf(log.Text(), "reaches itself"), 1u);
        EXPECT_EQ(bar->GetFirstShown(), 0);

        bar->SetHandler(nullptr);
        bar->AttachLevel(nullptr);
        bar->Clear();
    }
}

}  // namespace KV3::contentloopstest
