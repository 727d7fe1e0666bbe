// The button's enter sound through the window manager's sound manager on an
// offline device.
#include <gtest/gtest.h>

#include "gui/CGUIButton3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;

// Fixture with one real button in a window of an initialised manager. The active area is the only
// hit area given to the button, and the points the test uses lie inside it.
class GuiButtonSound : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        WriteSound("snd.wav", {{40000, 0.5f}});
        WriteSound("button_over", {{40000, 0.5f}});
        gui->Init(m_pManager, nullptr);
        auto* window = new CGUIWnd3();
        gui->AddWindow(window);
        button = guitest::Adopt(window, new CGUIButton3());
        button->m_blActiveAreaEnable = true;
        button->m_rcActiveArea = {0, 0, 10, 10, 0};
        // The manager has the window by now, so the reference from new is given up; button is a
        // bare pointer into that window's tree.
        window->Release();
    }
    void TearDown() override {
        // The gui was initialised with m_pManager, so it goes before the base tears the sound side
        // down.
        gui->CleanUp();
        gui.reset();
        OfflineSoundTest::TearDown();
    }

    Counted<CGUIManager3> gui{new CGUIManager3()};
    CGUIButton3* button = nullptr;
};

TEST_F(GuiButtonSound, TheEnterSoundIsItsOwnElseTheDefault) {
    struct Case {
        const char* name;
        const char16_t* own;
        bool useDefault;
        const char16_t* playing;  // null: none of the two
    };
    const Case cases[] = {
        {"its own sound", u"snd.wav", true, u"snd.wav"},
        {"the default", u"", true, u"button_over"},
        {"no default", u"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixAndUpdate(2 * kv3test::kRate);  // every sound played out
        button->m_strOnMouseMoveSnd.Assign(c.own);
        button->m_blPlayOnOverDefaultSound = c.useDefault;
        // The previous case left the mouse on the button; without this leave the next move would
        // not count as entering.
        button->OnMouseLeave(0);
        button->OnMouseMove(5, 5, 0);
        // A null playing ends the expression at false before Text is called.
        EXPECT_EQ(m_pManager->IsSoundPlaying(u"snd.wav"), c.playing && guitest::Text(c.playing) == u"snd.wav");
        EXPECT_EQ(m_pManager->IsSoundPlaying(u"button_over"), c.playing && guitest::Text(c.playing) == u"button_over");
        // The enter sound runs out first, so a sound heard after the second move could only be a
        // new one.
        MixAndUpdate(2 * kv3test::kRate);
        button->OnMouseMove(6, 6, 0);
        EXPECT_FALSE(m_pManager->IsSoundPlaying(u"snd.wav")) << "only when the mouse enters";
    }
}

}  // namespace
}  // namespace KV3
