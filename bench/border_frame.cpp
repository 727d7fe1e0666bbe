// One frame of the heads-up display over an empty level: the sample border
// window (inventory bar, target lists, hidden-object list, fill buttons,
// the map, journal, book, guide, house and menu buttons, the achievement
// panels and command senders) read from its window file, attached to a
// level of one empty root frame, then the GUI manager's Update and Render
// with its second pass, on headless OpenGL and on the null device. The
// counter gives the draw calls per frame; a reference for the scene
// benchmarks that draw a played level under the same window. The captions
// draw without fonts (none is loaded), so the count is the controls' own
// quads.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGuiFrame.h"
#include "bench/BenchRendererHost.h"
#include "bench/support/BenchMake.h"
#include "gamegui/GameGuiKinds.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GuiKinds.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tools/samplehud/SampleHud.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3border", 1366, 768) {}
    ~Scene() {
        if (manager == nullptr) return;
        if (window) window->AttachLevel(nullptr);
        manager->CleanUp();
        manager->Release();
        level.Peek()->CleanUp(nullptr);
    }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Gui_RegisterKinds();
        KV3::GameGui_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        if (!BenchWriteWindow(folder, kv3tools::SampleHud_Border(), u"wnd_border.wnd")) {
            *error = "the border window cannot be written";
            return false;
        }
        manager = new KV3::CGUIManager3();
        manager->EnableWideScreen();
        manager->Init(nullptr, renderer, nullptr);
        root.Adopt(new KV3::CGLevelFrame());
        root->SetName(u"root");
        level.Adopt(new KV3::CGLevel());
        level->SetRootFrame(root.Peek());
        level->CreateLogicVM(nullptr);
        manager->SetLevel(level.Peek());
        window.Adopt(manager->LoadWindow(u"wnd_border.wnd", 0));
        if (!window) {
            *error = "the border window does not load";
            return false;
        }
        window->ModifyGUIFlags(KV3::GUICtrl_Visible, 0);
        window->AttachLevel(root.Peek());
        return true;
    }

    void Frame() { BenchGuiFrame(*manager, *renderer, kFrameStep); }

    KV3::CGUIManager3* manager = nullptr;
    KV3::CGCountedRef<KV3::CGLevelFrame> root;
    KV3::CGCountedRef<KV3::CGLevel> level;
    KV3::CGCountedRef<KV3::CGUIWnd3> window;
};

void BorderFrame(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    if (!BenchMake(state, scene, backend)) return;
    scene.Frame();
    scene.RunFrames(state, [&] { scene.Frame(); });
}

void BorderFrameGl(benchmark::State& state) { BorderFrame(state, plat::gfx::Backend::Gl); }
void BorderFrameNull(benchmark::State& state) { BorderFrame(state, plat::gfx::Backend::Null); }

}  // namespace

BENCHMARK(BorderFrameGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BorderFrameNull)->Unit(benchmark::kMillisecond);
