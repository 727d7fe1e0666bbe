#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/CGMatrix.h"
#include "platform/gfx/Device.h"
#include "platform/os/Display.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/CGERMaterial.h"
#include "render/CGERTexture.h"
#include "render/CTextureManager.h"
#include "render/IGERCursorOverlay.h"
#include "render/IGERenderCallback.h"
#include "render/IGERResourceCache.h"
#include "render/IGERSystemFont.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/Counted.h"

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

// A resource cache that notes what the renderer tells it.
class FakeResourceCache : public KV3::IGERResourceCache {
public:
    FakeResourceCache(std::string name, EventLog* events) : m_name(std::move(name)), m_events(events) {}
    void OnCreateResources(int32_t type) override { m_events->push_back(m_name + " create " + TypeName(type)); }
    void OnReleaseResources(int32_t type) override { m_events->push_back(m_name + " release " + TypeName(type)); }
    void FreeUnusedResources() override { m_events->push_back(m_name + " free unused"); }
    void CleanUp() override { m_events->push_back(m_name + " clean up"); }

private:
    std::string m_name;
    EventLog* m_events;
};

// A texture manager that notes what the renderer tells it, then does it.
class NotingTextureManager : public KV3::CTextureManager {
public:
    explicit NotingTextureManager(EventLog* events) : m_events(events) {}
    void OnCreateResources(int32_t type) override {
        m_events->push_back("texture create " + TypeName(type));
        CTextureManager::OnCreateResources(type);
    }
    void OnReleaseResources(int32_t type) override {
        m_events->push_back("texture release " + TypeName(type));
        CTextureManager::OnReleaseResources(type);
    }
    void FreeUnusedResources() override {
        m_events->push_back("texture free unused");
        CTextureManager::FreeUnusedResources();
    }
    void CleanUp() override {
        m_events->push_back("texture clean up");
        CTextureManager::CleanUp();
    }

private:
    EventLog* m_events;
};

// A system font with fixed metrics that notes its notifications and draws.
class FakeSystemFont : public KV3::IGERSystemFont {
public:
    explicit FakeSystemFont(EventLog* events) : m_events(events) {}
    int32_t GetLineHeight() const override { return 20; }
    int32_t GetGlyphWidth(char16_t unit) const override { return unit == u'0' ? 9 : 0; }
    bool OnCreateResources(int32_t type, KV3::CGERenderer*) override {
        m_events->push_back("font create " + TypeName(type));
        return true;
    }
    void OnReleaseResources(int32_t type) override { m_events->push_back("font release " + TypeName(type)); }
    int32_t DrawText(KV3::CGERenderer*, const char16_t* text, int32_t, float x, float y, float, uint32_t color,
                     uint32_t) override {
        m_events->push_back("font draw " + plat::Utf16ToUtf8(text) + " at " + std::to_string(static_cast<int>(x)) +
                            "," + std::to_string(static_cast<int>(y)) + " colour " + std::to_string(color));
        return 0;
    }

private:
    EventLog* m_events;
};

// An animated cursor that notes what the renderer asks of it.
class FakeCursorOverlay : public KV3::IGERCursorOverlay {
public:
    explicit FakeCursorOverlay(EventLog* events) : m_events(events) {}
    void Advance(float frameStep) override {
        m_events->push_back("cursor advance " + std::to_string(static_cast<int>(frameStep * 1000.0f)));
    }
    void Draw(KV3::CGERenderer*) override { m_events->push_back("cursor draw"); }
    void OnCreateResources(int32_t type) override { m_events->push_back("cursor create " + TypeName(type)); }
    void OnReleaseResources(int32_t type) override { m_events->push_back("cursor release " + TypeName(type)); }

private:
    EventLog* m_events;
};

// A material that notes how the draw routines run it.
class FakeMaterial : public KV3::CGERMaterial {
public:
    FakeMaterial(int32_t passes, EventLog* events) : m_passes(passes), m_events(events) {}
    int32_t Begin() override {
        m_events->push_back("begin");
        return m_passes;
    }
    bool BeginPass(int32_t pass) override {
        m_events->push_back("pass " + std::to_string(pass));
        return true;
    }
    bool EndPass() override {
        m_events->push_back("end pass");
        return true;
    }
    bool End() override {
        m_events->push_back("end");
        return true;
    }

private:
    int32_t m_passes;
    EventLog* m_events;
};

// A texture of w x h texels made on the renderer's device, each texel
// set by the function (0xAARRGGBB).
inline KV3::CGERTexture* MakeTexture(KV3::CGERenderer& renderer, uint32_t width, uint32_t height,
                                     const std::function<uint32_t(uint32_t, uint32_t)>& texel) {
    std::unique_ptr<plat::gfx::Texture> texture;
    EXPECT_EQ(renderer.GetDevice()->CreateTexture(width, height, 1, 0, plat::gfx::Format::A8R8G8B8,
                                                  plat::gfx::Pool::Managed, &texture),
              plat::gfx::Result::Ok);
    if (!texture) return nullptr;
    plat::gfx::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), plat::gfx::Result::Ok);
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < width; ++x) row[x] = texel(x, y);
    }
    EXPECT_EQ(texture->UnlockRect(0), plat::gfx::Result::Ok);
    auto* made = new KV3::CGERTexture();
    made->SetD3DTexture(std::move(texture));
    return made;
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

    LogCapture log;
    EventLog events;
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<FakeRenderCallback> callback;
    plat::gfx::DriverOptions options;
    Counted<KV3::CGERenderer> renderer;
};

// Whether two matrices hold the same sixteen floats.
inline testing::AssertionResult SameMatrix(const KV3::CGMatrix& a, const KV3::CGMatrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) {
                return testing::AssertionFailure() << "element " << r << "," << c << ": " << a.m[r][c]
                                                   << " != " << b.m[r][c];
            }
        }
    }
    return testing::AssertionSuccess();
}

// The vertices of a recorded draw.
inline std::vector<KV3::CVertexCT1> VerticesOf(const plat::gfx::cmd::Draw& draw) {
    std::vector<KV3::CVertexCT1> vertices(draw.vertices.size() / sizeof(KV3::CVertexCT1));
    std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(KV3::CVertexCT1));
    return vertices;
}

// How many times a text occurs in the log.
inline int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace kv3test
