#pragma once
// What the GUI pixel tests share: the GUI manager over a small OpenGL window (offscreen through EGL,
// skipped without OpenGL) and one frame of it drawn over a cleared target and read back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/CGUIManager3.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/Counted.h"

namespace guitest {

class GuiPixelTest : public kv3test::TextureTest {
protected:
    // The window of `width` x `height`, then (unless skipped) the renderer
    // on it and the manager initialised over that renderer.
    void SetUpWindow(uint32_t width, uint32_t height) {
        m_nWidth = width;
        m_nHeight = height;
        UseGlPixelWindow(width, height);
        if (IsSkipped()) return;
        ASSERT_TRUE(Create());
        gui->Init(nullptr, renderer.get());
    }
    void TearDown() override {
        gui->CleanUp();
        TextureTest::TearDown();
    }

    // The windows drawn (and the system's topmost layer after them when
    // asked) over a cleared target, and every pixel read back.
    void DrawGui(bool topmost = false) {
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        ASSERT_TRUE(gui->Render());
        if (topmost) {
            ASSERT_TRUE(gui->RenderSystemTopmost());
        }
        ASSERT_TRUE(renderer->EndScene());
        ASSERT_TRUE(Device().ReadBackBuffer(&pixels));
        ASSERT_EQ(pixels.size(), size_t{m_nWidth} * m_nHeight);
    }
    // A pixel read back, alpha left out.
    uint32_t Rgb(uint32_t x, uint32_t y) const { return pixels[y * m_nWidth + x] & 0x00FFFFFFu; }

    kv3test::Counted<KV3::CGUIManager3> gui{new KV3::CGUIManager3()};
    std::vector<uint32_t> pixels;

private:
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
};

}  // namespace guitest
