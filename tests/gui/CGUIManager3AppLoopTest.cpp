// The GUI manager as the application's main loop drives it: the screen rect
// after the device starts and on a resize, pointer positions mapped through
// the inverse screen transform, a modal screen's loop on its open count, the
// border window's state kept in a data block across a saved game, and queued
// messages flushed before saving.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/CGMemFile.h"
#include "foundation/CGVector2.h"
#include "foundation/DataFiles.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIWndHandler3.h"
#include "render/CGERenderer.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

class GuiAppLoop : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        gui->EnableWideScreen();
        gui->Init(nullptr, renderer.get());
    }
    void TearDown() override {
        gui->CleanUp();
        RendererTest::TearDown();
    }
    // One pass of the main loop: update, then the two render passes.
    void Frame(float seconds) {
        gui->Update(seconds);
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        EXPECT_TRUE(gui->Render());
        EXPECT_TRUE(gui->RenderSystemTopmost());
        renderer->EndScene();
    }

    Counted<CGUIManager3> gui{new CGUIManager3()};
};

TEST_F(GuiAppLoop, ScreenRectsAndPointerMapping) {
    gui->UpdateScreenRect(renderer.get());
    CGRect screen;
    gui->CopyScreenRect(screen);
    EXPECT_EQ(screen, (CGRect{-171, 0, 1195, 768, 0}));
    // A client pixel scaled to the client size through the viewport, then
    // through the inverse transform: the left edge of the back buffer is
    // the left edge of the wide screen rect.
    const CGERViewport& viewport = renderer->GetViewport();
    const float clientWidth = static_cast<float>(renderer->GetClientSize().cx);
    const float x = (0.0f - static_cast<float>(viewport.X)) * clientWidth / static_cast<float>(viewport.Width);
    EXPECT_FLOAT_EQ(gui->ScreenToWindow(x, 0.0f).x, -171.0f);
    EXPECT_FLOAT_EQ(gui->ScreenToWindow(683.0f, 384.0f).x, 512.0f) << "the middle of 1366 is the middle of 1024";
    gui->SetScreenRect(0, 0, 1280, 768);
    gui->CopyScreenRect(screen);
    EXPECT_EQ(screen, (CGRect{0, 0, 1280, 768, 0}));
}

TEST_F(GuiAppLoop, AModalScreenRunsUntilItsFadeOutEnds) {
    Counted<CGUIWnd3> window(guitest::NewWindow(u"dialog", 0, 0, 0));
    window->m_nGUIWndFlags = GUIWnd_ModalMode | GUIWnd_ShadeOther;
    ASSERT_TRUE(gui->AddWindow(window.get()));
    gui->ActivateWindow(window.get());
    auto screen = std::make_unique<CGUIWndHandler3>();
    ASSERT_TRUE(screen->Attach(window.get()));
    screen->m_nOpenCount = 1;
    screen->FadeIn();
    int frames = 0;
    // The closing input arrives after a second; the fade-out takes 0.4 s.
    while (screen->m_nOpenCount > 0 && frames < 600) {
        if (frames == 60) screen->FadeOut(true);
        Frame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(screen->m_nOpenCount, 0);
    EXPECT_GE(frames, 60 + 24);
    EXPECT_LE(frames, 60 + 26);
    EXPECT_FLOAT_EQ(window->m_fFadeFactor, 0.0f);
    EXPECT_TRUE(screen->CloseWindow());
    EXPECT_EQ(gui->GetWindowCount(), 0);
    EXPECT_EQ(gui->PeekActiveWindow(), nullptr);
}

TEST_F(GuiAppLoop, TheBorderWindowsStateSurvivesASavedGame) {
    FileScramble_SetVersion();
    ASSERT_TRUE(FileScramble_InitKey());
    ASSERT_TRUE(FileScramble_InitSignature());
    // The border window of the level in the manager (its texts localise
    // through it).
    const auto makeBorder = [&](const char16_t* shown, float z) {
        auto* border = new CGUIWnd3();
        border->SetID(u"border");
        border->m_vPos.z = z;
        EXPECT_TRUE(gui->AddWindow(border));
        auto* text = guitest::Adopt(border, new CGUIStaticText3());
        text->SetID(u"score");
        text->ModifyGUIFlags(GUICtrl_SaveDataBlock, 0);
        text->SetText(shown);
        auto* hint = guitest::Adopt(border, guitest::NewPanel(u"hint", 0, 0, 0));
        hint->ModifyGUIFlags(GUICtrl_SaveDataBlock, 0);
        return border;
    };
    Counted<CGUIWnd3> saved(makeBorder(u"1200", 0.0f));
    Counted<CGUIControl3> hint(saved->FindChild(u"hint"));
    hint->ModifyGUIFlags(0, GUICtrl_Visible);
    // Saving: the block written to a scrambled file, then deleted.
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    file.WriteHeader();
    file.SetScrambled(true);
    {
        std::unique_ptr<CGUIControlDataBlock> block(saved->CreateDataBlock());
        ASSERT_TRUE(block->Write(&file));
    }
    // Entering the level again: a fresh border window gets the block.
    file.Seek(0, FILE_BEGIN);
    file.SetScrambled(false);
    ASSERT_TRUE(file.CheckHeader());
    std::unique_ptr<CGUIControlDataBlock> read(CGUIControlDataBlock::ReadNew(&file));
    ASSERT_NE(read.get(), nullptr);
    Counted<CGUIWnd3> entered(makeBorder(u"0", 1.0f));
    ASSERT_TRUE(entered->ApplyDataBlock(read.get()));
    EXPECT_EQ(guitest::Text(entered->GetChildText(u"score")), u"1200");
    EXPECT_FALSE(entered->IsChildVisible(u"hint"));
}

TEST_F(GuiAppLoop, QueuedMessagesAreFlushedBeforeSaving) {
    Counted<CGUIWnd3> window(guitest::NewWindow(u"w", 0, 0, 0));
    gui->AddWindow(window.get());
    Counted<CGUIControl3> panel(window->FindChild(u"panel"));
    panel->CreateMessageQueue();
    guitest::CRecordingHandler handler;
    handler.Attach(window.get());
    panel->PostMessage(u"x", GUIMsg_KeyEsc, 0, nullptr, 0);
    panel->PostMessage(u"y", GUIMsg_KeyEsc, 0, nullptr, 0);
    EXPECT_TRUE(handler.seen.empty());
    gui->FlushMessageQueues();
    ASSERT_EQ(handler.seen.size(), 2u);
    EXPECT_EQ(handler.seen[1].ctrlID, u"y");
    handler.Detach();
}

}  // namespace
}  // namespace KV3
