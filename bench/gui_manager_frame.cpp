// One frame of the GUI manager on the null backend with its record off:
// Update, a mouse move (alternating between two windows, so activation moves
// every frame) and Render with its second pass, over 40 open windows that
// hold 560 controls in all (per window a container of three static texts,
// one static text beside it, a button and a check box with captions, a
// hide panel sliding in a static text, each text drawing its back box, a
// looping animation control posting its cycles and a particle rect running
// one system of 16 particles, a string list of four rows, a filled rect and
// a half-full progress bar). The counters
// give the draw calls and the heap allocations per frame after a first
// frame (the aim is none), and the allocations left when those that the
// renderer's own draw calls make (measured on one untextured rect) are
// taken out: the GUI's share.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchRendererHost.h"
#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchMake.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIWnd3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStrList3.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIPS3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GuiKinds.h"
#include "render/CGERenderer.h"

namespace {

constexpr int kWindows = 40;
constexpr int kTextsInBox = 3;
constexpr float kFrameStep = 1.0f / 60.0f;

KV3::CGUIStaticText3* Text(float x, float y) {
    auto* text = new KV3::CGUIStaticText3();
    text->m_blDrawBack = true;
    text->m_nGUICtrlFlags |= KV3::GUICtrl_WantTU | KV3::GUICtrl_WantUI;
    text->SetTextArea({x, y, x + 60.0f, y + 20.0f, 0.0f});
    return text;
}

// A caption with its back box at (x, y) of the control.
void Caption(KV3::CGUIStaticText3* caption, float x, float y) {
    caption->m_blDrawBack = true;
    caption->SetTextArea({x, y, x + 60.0f, y + 20.0f, 0.0f});
    caption->Release();
}

// A button, a check box and a hide panel around a text, below the texts.
void AddButtons(KV3::CGUIWnd3* window) {
    auto* button = new KV3::CGUIButton3();
    button->m_nGUICtrlFlags |= KV3::GUICtrl_WantTU;
    Caption(button->GetOrCreateStaticText(), 0.0f, 80.0f);
    auto* box = new KV3::CGUICheckBox3();
    box->m_rcActiveArea = {70.0f, 80.0f, 90.0f, 100.0f, 0.0f};
    Caption(box->GetOrCreateStaticText(), 95.0f, 80.0f);
    auto* panel = new KV3::CGUIHidePanel3();
    panel->m_vPosHide = {-100.0f, 0.0f, 0.0f};
    KV3::CGUIStaticText3* inside = Text(0.0f, 110.0f);
    panel->AddChild(inside);
    inside->Release();
    for (KV3::CGUIControl3* control : {static_cast<KV3::CGUIControl3*>(button), static_cast<KV3::CGUIControl3*>(box),
                                       static_cast<KV3::CGUIControl3*>(panel)}) {
        window->AddChild(control);
        control->Release();
    }
}

// A string list of four rows, a filled rect behind it and a progress bar.
void AddLists(KV3::CGUIWnd3* window) {
    auto* list = new KV3::CGUIStrList3();
    list->m_rcListArea = {0.0f, 140.0f, 120.0f, 250.0f, 0.0f};
    for (int row = 0; row < 4; ++row) list->AddString(u"row", row == 2 ? KV3::CGUIStrList3::kRowDisabled : 0);
    list->SetSelection(1);
    auto* rect = new KV3::CGUIRect3();
    rect->m_rcArea = list->m_rcListArea;
    rect->m_blFillRect = true;
    rect->m_dwColor = 0x80000000u;
    auto* bar = new KV3::CGUIProgressBar3();
    bar->m_rcBarRect = {0.0f, 260.0f, 120.0f, 268.0f, 0.0f};
    bar->SetPercent(0.5f);
    for (KV3::CGUIControl3* control : {static_cast<KV3::CGUIControl3*>(rect), static_cast<KV3::CGUIControl3*>(list),
                                       static_cast<KV3::CGUIControl3*>(bar)}) {
        window->AddChild(control);
        control->Release();
    }
}

// A looping animation of four frames reporting its cycles, and a particle
// rect running one system of 16 particles, beside the texts.
void AddAnimated(KV3::CGUIWnd3* window, KV3::CGERenderer* renderer) {
    auto* anim = new KV3::CGUIAnim3();
    auto* frames = new KV3::CGSpriteAnimation();
    for (int f = 0; f < 4; ++f) {
        auto* frame = new KV3::CGSpriteAnimFrame();
        frame->m_fDelay = 0.05f;
        frames->AddFrame(frame);
        frame->Release();
    }
    anim->SetAnimation(frames);
    frames->Release();
    anim->m_nGUIMsgEventsMask = KV3::CGUIAnim3::kEventEndOfCycle;
    anim->m_vPos = {120.0f, 0.0f, 0.0f};
    auto* particles = new KV3::CGUIPSRect3();
    particles->m_rcArea = {120.0f, 40.0f, 200.0f, 100.0f, 0.0f};
    auto* entry = new KV3::CGUIPS3();
    auto* system = new KV3::CGeneralParticleSystem(renderer);
    system->m_Params.m_nParticlesCount = 16;
    entry->SetSystem(system);
    system->Release();
    entry->m_vPos = {0.5f, 0.5f, 0.0f};
    entry->m_blImmortal = true;
    particles->AddTemplate(entry);
    entry->Release();
    particles->InitSystems();
    for (KV3::CGUIControl3* control :
         {static_cast<KV3::CGUIControl3*>(anim), static_cast<KV3::CGUIControl3*>(particles)}) {
        window->AddChild(control);
        control->Release();
    }
}

struct Scene : BenchRendererHost {
    Scene() : BenchRendererHost("kv3gui", 1366, 768) {}
    KV3::CGUIManager3* manager = nullptr;
    int32_t frame = 0;

    ~Scene() {
        if (manager == nullptr) return;
        manager->CleanUp();
        manager->Release();
    }

    bool Make(std::string* error) {
        KV3::Gui_RegisterKinds();
        if (!Start(plat::gfx::Backend::Null, "picture.png", error)) return false;
        manager = new KV3::CGUIManager3();
        manager->EnableWideScreen();
        manager->Init(nullptr, renderer, nullptr);
        for (int w = 0; w < kWindows; ++w) {
            auto* window = new KV3::CGUIWnd3();
            window->m_vPos = {static_cast<float>(w * 20), static_cast<float>(w * 10), static_cast<float>(w)};
            window->SetID(std::u16string(u"wnd_").append(1, static_cast<char16_t>(u'A' + w)).c_str());
            window->m_nGUIWndFlags = w == 0 ? int32_t{KV3::GUIWnd_ShadeOther} : 0;
            window->m_nGUICtrlFlags |= KV3::GUICtrl_WantTU;
            auto* box = new KV3::CGUIContainer3();
            for (int t = 0; t < kTextsInBox; ++t) {
                KV3::CGUIStaticText3* text = Text(0.0f, static_cast<float>(t * 24));
                box->AddChild(text);
                text->Release();
            }
            window->AddChild(box);
            box->Release();
            KV3::CGUIStaticText3* beside = Text(70.0f, 0.0f);
            window->AddChild(beside);
            beside->Release();
            AddButtons(window);
            AddLists(window);
            AddAnimated(window, renderer);
            manager->AddWindow(window);
            window->Release();
        }
        KV3::CGUIWnd3* first = manager->GetWindow(0);
        manager->ActivateWindow(first);
        first->Release();
        return true;
    }

    void Frame() {
        ++frame;
        manager->Update(kFrameStep);
        // Over the first window, then over the last one.
        const float at = (frame & 1) ? 10.0f : kWindows * 20.0f - 10.0f;
        manager->OnMouseMove(at, at * 0.5f + 5.0f, 0);
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        manager->Render();
        manager->RenderSystemTopmost();
        renderer->EndScene();
        renderer->Present(false, false);
    }
};

void GuiManagerFrame(benchmark::State& state) {
    Scene scene;
    if (!BenchMake(state, scene)) return;
    // Frames alternate between two active windows: count a pair.
    const double draws = static_cast<double>(scene.CountDraws([&] {
                             scene.Frame();
                             scene.Frame();
                         })) / 2.0;
    scene.Frame();
    scene.renderer->BeginScene();
    const auto perDraw = static_cast<double>(BenchCountAllocations([&] {
        scene.renderer->DrawTexturedRect(nullptr, {0.0f, 0.0f, 10.0f, 10.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f,
                                         0.0f);
    }));
    scene.renderer->EndScene();
    const double perFrame = BenchLoopAllocations(state, [&] { scene.Frame(); });
    state.counters["draw_calls_per_frame"] = draws;
    state.counters["allocations_per_frame"] = perFrame;
    state.counters["allocations_per_draw_call"] = perDraw;
    state.counters["gui_allocations_per_frame"] = perFrame - perDraw * draws;
    state.counters["windows"] = kWindows;
    state.counters["controls"] = kWindows * (kTextsInBox + 11);
}

}  // namespace

BENCHMARK(GuiManagerFrame)->Unit(benchmark::kMicrosecond);
