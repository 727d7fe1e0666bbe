#pragma once
// What the tooltip pane tests of the inventory controls share: a GUI manager on the null renderer with
// one window, a scene to attach, and the small font whose text widths the panes are measured by.
#include <gtest/gtest.h>

#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "render/CGImgFontR.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/support/RendererTest.h"

namespace gameguitest {

class ToolTipPaneTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        font.reset(guitest::NewSmallFont(renderer.get()));
        ASSERT_NE(font.get(), nullptr);
        ASSERT_TRUE(manager->Init(nullptr, renderer.get()));
        ASSERT_TRUE(manager->AddWindow(window.get()));
    }
    void TearDown() override {
        manager->CleanUp();
        RendererTest::TearDown();
    }

    Held<KV3::CGImgFontR> font;
    Held<KV3::CGUIManager3> manager{new KV3::CGUIManager3()};
    Held<KV3::CGUIWnd3> window{new KV3::CGUIWnd3()};
    SLevel scene;
};

}  // namespace gameguitest
