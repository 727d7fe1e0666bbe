// The sample screens' check boxes on OpenGL (offscreen through EGL), loaded
// from the window file the sample-data tool writes: the difficulty dialog
// outlines every box and marks the checked one only.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "foundation/SearchFolders.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "platform/gfx/Device.h"
#include "platform/os/Text.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

using namespace KV3;
using kv3test::Counted;

constexpr uint32_t kWidth = 500;
constexpr uint32_t kHeight = 400;
// Where the window's centre is drawn.
constexpr float kCentreX = 250.0f;
constexpr float kCentreY = 200.0f;

class SampleScreensGl : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        UseGlPixelWindow(kWidth, kHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(Create());
        // The geometries draw with the sample effect files over the plain
        // white picture the game's data folder holds.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(kv3test::EffectSourceFolder(), error)) {
            if (entry.path().extension() != ".fxo") continue;
            std::filesystem::copy_file(entry.path(), data.Path() + "/" + entry.path().filename().string(), error);
        }
        ASSERT_TRUE(data.Exists("one_tex_common.fxo")) << "no effect files in " << kv3test::EffectSourceFolder();
        data.WriteBytes("white.png", kv3test::PngBytes(4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
        Counted<CGUIWnd3> written(kv3tools::SampleScreens_Mode(*renderer));
        ASSERT_TRUE(kv3tools::SampleScreens_WriteWindow(*written, data.Sub16("wnd_mode.wnd")));
        written->Clear();
        ASSERT_TRUE(Dir_SetCurrent(data.Path16().c_str(), true));
        gui->Init(nullptr, renderer.get());
    }
    void TearDown() override {
        gui->CleanUp();
        RendererTest::TearDown();
    }

    // The back buffer with the GUI drawn over black.
    std::vector<uint32_t> Draw() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(gui->Render());
        EXPECT_TRUE(renderer->EndScene());
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kWidth} * kHeight);
        return pixels;
    }

    kv3test::TempFolder data{"kv3checkgl"};
    Counted<CGUIManager3> gui{new CGUIManager3()};
};

TEST_F(SampleScreensGl, TheDifficultyDialogMarksTheCheckedBoxOnly) {
    if (IsSkipped()) return;
    Counted<CGUIWnd3> window(gui->LoadWindow(u"wnd_mode.wnd", 0));
    ASSERT_NE(window.get(), nullptr);
    window->m_vPos = {kCentreX, kCentreY, 0.0f};
    for (int32_t type : {nEDXRT_Pure, nEDXRT_Managed}) gui->OnCreateResources(renderer.get(), type);
    const struct {
        const char16_t* id;
        float y;
    } boxes[] = {{u"chkbox_casual", -70.0f}, {u"chkbox_advanced", -20.0f}, {u"chkbox_hard", 30.0f}};
    for (const auto& chosen : boxes) {
        for (const auto& each : boxes) {
            Counted<CGUIControl3> control(window->FindChild(each.id));
            auto* box = dynamic_cast<CGUICheckBox3*>(control.get());
            ASSERT_NE(box, nullptr);
            box->SetChecked(each.id == chosen.id);
        }
        const std::vector<uint32_t> pixels = Draw();
        const auto rgb = [&](float x, float y) {
            const auto px = static_cast<uint32_t>(kCentreX + x), py = static_cast<uint32_t>(kCentreY + y);
            return pixels[py * kWidth + px] & 0x00FFFFFFu;
        };
        for (const auto& each : boxes) {
            SCOPED_TRACE(plat::Utf16ToUtf8(chosen.id) + " chosen, " + plat::Utf16ToUtf8(each.id) + " drawn");
            // The square's left side (x -190 to -188: the boxes stand 40 left
            // of the dialog's centre, their captions right of the square)
            // and its middle.
            EXPECT_TRUE(kv3test::NearColour(rgb(-189.0f, each.y), 0xC8B890u, 3)) << std::hex << rgb(-189.0f, each.y);
            const uint32_t middle = rgb(-179.0f, each.y);
            if (each.id == chosen.id) {
                EXPECT_TRUE(kv3test::NearColour(middle, 0xFFC840u, 3)) << std::hex << middle;
            } else {
                EXPECT_LT((middle >> 16) & 0xFF, 0x40u) << "the panel, not the mark: " << std::hex << middle;
            }
        }
    }
}

}  // namespace
