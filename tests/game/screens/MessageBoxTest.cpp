// The message box: the buttons a mask shows, the answers, Escape once and
// twice, commands during the closing shrink, the localised text, its font
// and a missing window; and the frame every screen shares: exact control
// ids and command-string events of a hosted level.
#include <gtest/gtest.h>

#include "foundation/CGDiskFile.h"
#include "foundation/CStrLocTable.h"
#include "foundation/StrFunctions.h"
#include "game/screens/CGUIWndMessageBox.h"
#include "gui/CGUIStaticText3.h"
#include "platform/os/FileSystem.h"
#include "scene/CGUIMessageArray.h"
#include "scene/CGCmdEvent.h"
#include "tests/foundation/LogCapture.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/gui/GuiFontSupport.h"

namespace {

using gametest::ScreenTest;
using namespace KV3;
using kv3test::Counted;

// Answers message boxes by script. Steps for a named window are queued on the host first, then
// ShowMessageBox runs the box to its end and returns the answer, so whatever is to happen inside
// the box must already be waiting when the call is made. The last test also drives the box class
// directly, to reach argument checks that the host's call does not pass through.
class MessageBox : public ScreenTest {};

TEST_F(MessageBox, MaskShowsButtonsAndEachAnswers) {
    struct Case {
        int32_t mask;
        bool ok, yes, no;
        const char16_t* press;
        int32_t result;
    };
    // Mask and result share their bits: 1 is OK, 2 Yes, 4 No. Mask 6 is 2 + 4, so it shows Yes and
    // No, and pressing No returns 4. A null press means Escape, whose result 8 is no button's bit.
    const Case cases[] = {{1, true, false, false, u"btn_ok", 1},
                          {2, false, true, false, u"btn_yes", 2},
                          {4, false, false, true, u"btn_no", 4},
                          {6, false, true, true, u"btn_no", 4},
                          {1, true, false, false, nullptr, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        host.Do(u"wnd_msgbox", [&c](CGUIWnd3& w) {
            EXPECT_EQ(w.IsChildVisible(u"btn_ok"), c.ok);
            EXPECT_EQ(w.IsChildVisible(u"btn_yes"), c.yes);
            EXPECT_EQ(w.IsChildVisible(u"btn_no"), c.no);
        });
        if (c.press) {
            host.Press(u"wnd_msgbox", c.press);
        } else {
            host.Key(u"wnd_msgbox", GUIMsg_KeyEsc);
        }
        EXPECT_EQ(host.ShowMessageBox(u"text", u"caption", c.mask, CGameScreen::kCentredDialog), c.result);
        // A step left over here would be played into the next case's box.
        EXPECT_TRUE(host.steps.empty());
        EXPECT_EQ(gui->FindWindow(u"wnd_msgbox"), nullptr) << "closed";
    }
    EXPECT_FALSE(host.HasNote("loop capped"));
}

TEST_F(MessageBox, EscapeTwiceAndCommandsWhileShrinkingChangeNothing) {
    host.Do(u"wnd_msgbox", [](CGUIWnd3& w) {
        // All three messages are posted from one step, so the second Escape and the Yes arrive
        // after the first Escape has already given the answer. Had the Yes counted, the result
        // would be 2 instead of 8.
        w.PostMessage(nullptr, GUIMsg_KeyEsc, 0, nullptr, 0);
        w.PostMessage(nullptr, GUIMsg_KeyEsc, 0, nullptr, 0);
        w.PostMessage(u"btn_yes", GUIMsg_Command, 0, nullptr, 0);
    });
    EXPECT_EQ(host.ShowMessageBox(u"q", u"c", 6, CGameScreen::kCentredDialog), 8);
    // This box was never run and so has no window; only its result is preset, as if Escape had
    // been answered.
    CGUIWndMessageBox box(host);
    box.m_nResult = CGameScreen::kEscape;
    CGUIMessage3 yes;
    yes.m_nMsgID = GUIMsg_Command;
    yes.m_strCtrlID.Assign(u"btn_yes");
    EXPECT_EQ(box.OnMessage(yes), 0) << "without a window nothing is handled";
}

TEST_F(MessageBox, TextIsLocalisedInTheBigFontAndAMissingKeyShowsItself) {
    data.WriteBytes("Font_big", guitest::SmallFontBytes());
    {
        // The inner scope ends the file object's life before the string table is loaded from the
        // same file.
        CStrLocTable table;
        table.SetString(u"key", u"Hi");
        CGDiskFile file;
        ASSERT_TRUE(file.Create(data.Sub16("strings.loc").c_str(), GENERIC_WRITE));
        ASSERT_TRUE(table.Write(&file));
    }
    ASSERT_TRUE(gui->LoadStringTable(u"strings.loc", false));
    for (const char16_t* key : {u"key", u"no such key"}) {
        host.Do(u"wnd_msgbox", [this, key](CGUIWnd3& w) {
            Counted<CGUIControl3> child(w.FindChild(u"stext_msgbox"));
            auto* text = dynamic_cast<CGUIStaticText3*>(child.get());
            ASSERT_NE(text, nullptr);
            Counted<CGImgFontR> big(gui->GetFont(u"Font_big"));
            ASSERT_NE(big.get(), nullptr);
            EXPECT_EQ(text->PeekFont(), big.get());
            // The table holds "key", so the box shows "Hi"; "no such key" has no entry and appears
            // unchanged.
            EXPECT_EQ(std::u16string(text->GetText()), Str_Compare(key, u"key") == 0 ? u"Hi" : key);
        });
        host.Press(u"wnd_msgbox", u"btn_ok");
        EXPECT_EQ(host.ShowMessageBox(key, u"cap", 1, CGameScreen::kCentredDialog), 1);
    }
}

TEST_F(MessageBox, AMissingWindowAnswersZeroWithoutALoop) {
    ASSERT_TRUE(plat::RemoveFile(data.Sub("wnd_msgbox.wnd")));
    LogCapture log;
    // 0 differs from the button results 1, 2 and 4 and from Escape's 8, so a caller can tell that
    // no answer was given.
    EXPECT_EQ(host.ShowMessageBox(u"q", u"c", 6, CGameScreen::kCentredDialog), 0);
    EXPECT_EQ(host.loops, 0);
    CGUIWndMessageBox box(host);
    // Run takes the caption before the text, the reverse of ShowMessageBox, so the null in the
    // second call is the text.
    EXPECT_EQ(box.Run(1, nullptr, u"c", u"t", 0), 0) << "no manager";
    EXPECT_EQ(box.Run(1, gui.get(), u"c", nullptr, 0), 0) << "no text";
}

}  // namespace
