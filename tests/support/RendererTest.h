#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/CGMatrix.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Driver.h"
#include "platform/os/Display.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "render/IGERenderCallback.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/Counted.h"

// The renderer on the null graphics backend, headless, over a virtual
// display: the fixture that render tests and the layers above build on.
namespace kv3test {


// Renderer tests never open a real window, even where a display exists.
inline const bool kRenderHeadless = (setenv("KV3_HEADLESS", "1", 1), true);

// What happened, in order, across the fakes of one test.
using EventLog = std::vector<std::string>;

inline std::string TypeName(int32_t type) {
    if (type == KV3::nEDXRT_Pure) return "pure";
    if (type == KV3::nEDXRT_Managed) return "managed";
    return std::to_string(type);
}

// The application's side of the renderer: fills the settings the way the
// game does and sets view and projection over the game area on every device
// initialisation.
class FakeRenderCallback : public KV3::IGERenderCallback {
public:
    explicit FakeRenderCallback(EventLog* events = nullptr) : m_events(events) {}

    // The game translates its view when the game area is narrower than the
    // design; pixel tests on small targets switch that off.
    bool translateView = true;
    // The values the game's callback fills in (change them before Initialize).
    bool windowedSetting = true;
    bool customCursorSetting = false;
    bool wideScreenCorrection = false;
    bool fitGameSize = true;
    int32_t windowedWidth = 1366;
    int32_t windowedHeight = 768;
    // When set, GetCustomGameSize answers with it.
    bool customGameSize = false;
    int32_t customWidth = 0;
    int32_t customHeight = 0;

    // The record as the renderer handed it over, before it was filled.
    KV3::CGERDeviceSettings defaultsSeen;
    int32_t deviceInits = 0;

    bool ChangeToShaderFolder(bool windowed) override {
        Note(windowed ? "shader folder windowed" : "shader folder full screen");
        return true;
    }
    bool ChangeToDataFolder() override {
        Note("data folder");
        return true;
    }
    bool OnFreeResources(KV3::CGERenderer*, int32_t type) override {
        Note("app free " + TypeName(type));
        return true;
    }
    bool OnRecreateResources(KV3::CGERenderer*, int32_t type) override {
        Note("app recreate " + TypeName(type));
        return true;
    }
    void OnDeviceInit(KV3::CGERenderer* renderer) override {
        ++deviceInits;
        Note("device init");
        const float gameWidth = static_cast<float>(renderer->GetClientSize().cx);
        const float gameHeight = static_cast<float>(renderer->GetClientSize().cy);
        KV3::CGMatrix view;
        view.SetIdentity();
        if (gameWidth < 1366.0f) view.SetTranslation((gameWidth - 1366.0f) * 0.5f, 0.0f, 0.0f);
        if (!translateView) view.SetIdentity();
        renderer->SetViewMatrix(view);
        KV3::CGMatrix projection;
        projection.SetOrthoOffCenter(0.0f, 0.0f, gameWidth, gameHeight, -1000.0f, 1000.0f);
        renderer->SetProjMatrix(projection);
    }
    void GetDeviceSettings(KV3::CGERenderer*, KV3::CGERDeviceSettings* s) override {
        defaultsSeen = *s;
        const plat::DisplayMode screen = plat::DesktopDisplayMode();
        s->nWindowedWidth = windowedWidth;
        s->nWindowedHeight = windowedHeight;
        s->nFullScreenWidth = 0;
        s->nFullScreenHeight = 0;
        s->blFitGameSize = fitGameSize ? 1 : 0;
        s->n4x3Width = 1024;
        s->n4x3Height = 768;
        s->nDesignWidth = 1366;
        s->nDesignHeight = 768;
        s->BackBufferFormat = plat::gfx::Format::A8R8G8B8;
        s->DepthStencilFormat = plat::gfx::Format::D32;
        s->DefaultTextureFormat = plat::gfx::Format::A8R8G8B8;
        s->nDefaultTexturePool = 1;
        s->nBufferCount = 2;
        s->blWindowed = (windowedSetting && screen.width > 1024 && screen.height > 768) ? 1 : 0;
        s->blWideScreenCorrection = wideScreenCorrection ? 1 : 0;
        s->blWideDisplay =
            static_cast<int32_t>(static_cast<double>(screen.width) * 10000.0 / screen.height) > 17786 ? 1 : 0;
        s->blCustomCursor = customCursorSetting ? 1 : 0;
        s->nAdapter = 0;
        s->dwMinVertexShaderVersion = 0xFFFE0200u;
    }
    const char16_t* CursorNameToId(const char16_t*, const char16_t*) override { return nullptr; }
    bool GetCustomGameSize(int32_t* width, int32_t* height) override {
        if (!customGameSize) return false;
        *width = customWidth;
        *height = customHeight;
        return true;
    }

private:
    void Note(const std::string& event) {
        if (m_events != nullptr) m_events->push_back(event);
    }
    EventLog* m_events;
};

// Why no OpenGL 3.3 context can be made here, or nothing when one can;
// asked once per test program.
inline const std::optional<std::string>& GlUnavailableReason() {
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        plat::gfx::DriverOptions probe;
        probe.backend = plat::gfx::Backend::Gl;
        std::string why;
        if (plat::gfx::Driver::Create(probe, &why)) return std::nullopt;
        return why;
    }();
    return reason;
}

// A virtual display, one window and a log of its own per test; renderers on
// the null backend unless a test asks for another.
class RendererTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kRenderHeadless);
        ASSERT_FALSE(plat::HasDisplay());
        plat::ClearMessageQueue();
        SetDisplay(1920, 1080, plat::ScreenRect{0, 0, 1920, 1040});
        window = plat::Window::Create({u"Renderer test", 640, 480, plat::kStyleOverlappedWindow, nullptr});
        ASSERT_TRUE(window);
        callback = std::make_unique<FakeRenderCallback>(&events);
        options.backend = plat::gfx::Backend::Null;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        plat::ClearMessageQueue();
        plat::SetVirtualDisplay(plat::VirtualDisplay{});
    }

    static void SetDisplay(int32_t width, int32_t height, const plat::ScreenRect& workArea) {
        plat::VirtualDisplay display;
        display.desktop = {width, height, 60, 32};
        display.workArea = workArea;
        SetVirtualDisplayModes(display);
        plat::SetVirtualDisplay(display);
    }
    static void SetVirtualDisplayModes(plat::VirtualDisplay& display) {
        display.modes = {{640, 480, 60, 32},   {800, 600, 60, 32},   {1024, 768, 60, 32}, {1280, 720, 60, 32},
                         {1280, 1024, 60, 32}, {1366, 768, 60, 32},  {1920, 1080, 60, 32}};
    }

    // Readies a pixel test on the OpenGL backend (offscreen through EGL): a
    // width x height window drawn in pixels, neither fitted to the game size
    // nor translated. Skips the test where no OpenGL 3.3 context can be made
    // (the caller returns when IsSkipped()).
    void UseGlPixelWindow(int32_t width, int32_t height) {
        if (const auto& reason = GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
        callback->fitGameSize = false;
        callback->windowedWidth = width;
        callback->windowedHeight = height;
        callback->translateView = false;
        options.backend = plat::gfx::Backend::Gl;
    }

    // A renderer made by the factory (null when Initialize failed).
    KV3::CGERenderer* Create() {
        renderer.reset(KV3::GERender_CreateGERenderer(callback.get(), nullptr, window.get(), options));
        return renderer.get();
    }

    plat::gfx::Device& Device() { return *renderer->GetDevice(); }

    // The draw commands the device recorded, in order.
    std::vector<plat::gfx::cmd::Draw> Draws() const {
        std::vector<plat::gfx::cmd::Draw> draws;
        for (const plat::gfx::Command& command : renderer->GetDevice()->Record()) {
            if (const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command)) draws.push_back(*draw);
        }
        return draws;
    }

    // The colour of the first vertex of each line-list draw recorded, in
    // order: the outlines drawn.
    std::vector<uint32_t> LineListColours() const {
        std::vector<uint32_t> colours;
        for (const auto& draw : Draws()) {
            if (draw.primitive != plat::gfx::PrimitiveType::LineList) continue;
            KV3::CVertexCT1 first{};
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            colours.push_back(first.color);
        }
        return colours;
    }

    LogCapture log;
    EventLog events;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<FakeRenderCallback> callback;
    plat::gfx::DriverOptions options;
    Counted<KV3::CGERenderer> renderer;
};

}  // namespace kv3test
