#pragma once
// What the game GUI tests that measure text share: a renderer on the null backend with the small font,
// and over it the tooltip pane setting (a GUI manager with one window and a scene to attach).
#include <gtest/gtest.h>

#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "render/CGImgFontR.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiFontSupport.h"
#include "tests/support/RendererTest.h"

namespace gameguitest {

// The small font: line height 16, glyphs 6 wide with a spacing of 1.
class SmallFontTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
        font.reset(guitest::NewSmallFont(renderer.get()));
        ASSERT_NE(font.get(), nullptr);
    }

    Held<KV3::CGImgFontR> font;
};

class ToolTipPaneTest : public SmallFontTest {
protected:
    void SetUp() override {
        SmallFontTest::SetUp();
        ASSERT_TRUE(manager->Init(nullptr, renderer.get()));
        ASSERT_TRUE(manager->AddWindow(window.get()));
    }
    void TearDown() override {
        manager->CleanUp();
        SmallFontTest::TearDown();
    }

    Held<KV3::CGUIManager3> manager{new KV3::CGUIManager3()};
    Held<KV3::CGUIWnd3> window{new KV3::CGUIWnd3()};
    SLevel scene;
};

}  // namespace gameguitest
