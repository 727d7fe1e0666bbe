#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CGMatrix.h"
#include "platform/gfx/Device.h"
#include "render/CGERMaterial.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CTextureManager.h"
#include "render/IGERCursorOverlay.h"
#include "render/IGERResourceCache.h"
#include "render/IGERSystemFont.h"
#include "tests/support/RendererTest.h"

// Fakes and checks of the render tests, beside the kit's renderer fixture.
namespace kv3test {

// A resource cache that notes what the renderer tells it.
class FakeResourceCache : public KV3::IGERResourceCache {
public:
    // The name goes in front of each entry, so two caches writing to one log can be told apart, as
    // in "a release" and "b release".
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
        // The entry is written before the base class does the work, so whatever that work logs
        // itself comes after it. The other overrides keep the same order.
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
    // Only the digit 0 has a width; every other unit counts as 0, so a measured width depends on
    // the zeros in a text alone.
    int32_t GetGlyphWidth(char16_t unit) const override { return unit == u'0' ? 9 : 0; }
    bool OnCreateResources(int32_t type, KV3::CGERenderer*) override {
        m_events->push_back("font create " + TypeName(type));
        return true;
    }
    void OnReleaseResources(int32_t type) override { m_events->push_back("font release " + TypeName(type)); }
    int32_t DrawText(KV3::CGERenderer*, const char16_t* text, int32_t, float x, float y, float, uint32_t color,
                     uint32_t) override {
        // The position is cut to whole pixels toward zero, so x = 10.75 is logged as 10. The
        // colour is written in decimal: 0xFFFFFFFF appears as 4294967295.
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
        // The step is logged in whole thousandths with the rest cut off, so 0.25 becomes "cursor
        // advance 250" and the log needs no float comparison.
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
    // The pass count is what Begin reports to the draw routine; the fake does not check that the
    // routine keeps to it, but the logged pass numbers show it.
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
    // EXPECT only records the failure and goes on, so this return keeps the null texture from
    // being locked below.
    if (!texture) return nullptr;
    plat::gfx::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), plat::gfx::Result::Ok);
    for (uint32_t y = 0; y < height; ++y) {
        // The pitch is a distance in bytes and may be larger than width * 4, so the row is found
        // with byte arithmetic before the cast to texels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < width; ++x) row[x] = texel(x, y);
    }
    EXPECT_EQ(texture->UnlockRect(0), plat::gfx::Result::Ok);
    auto* made = new KV3::CGERTexture();
    // The new object takes over the device texture; the caller receives the new object as a raw
    // pointer.
    made->SetD3DTexture(std::move(texture));
    return made;
}

// Whether two matrices hold the same sixteen floats.
inline testing::AssertionResult SameMatrix(const KV3::CGMatrix& a, const KV3::CGMatrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The comparison is exact, without a tolerance: 0.0 and -0.0 count as equal, a NaN
            // equals nothing. The first difference, row by row, is the one reported.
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
    // The integer division drops a tail shorter than one vertex. The bytes are copied, not cast,
    // so their alignment does not matter.
    std::vector<KV3::CVertexCT1> vertices(draw.vertices.size() / sizeof(KV3::CVertexCT1));
    std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(KV3::CVertexCT1));
    return vertices;
}

// How many times a text occurs in the log.
inline int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // The search goes on behind each hit, so hits do not overlap: "aa" occurs twice in "aaaa". The
    // part must not be empty, because its length is what moves the search forward.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace kv3test
