#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/SearchFolders.h"
#include "platform/gfx/ImageEncoder.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CTextureManager.h"
#include "tests/render/RenderTestFiles.h"
#include "tests/render/RendererTestSupport.h"
#include "tests/support/TempFolder.h"

namespace kv3test {

using TexelFunction = std::function<uint32_t(uint32_t x, uint32_t y)>;

// An image of w x h pixels (0xAARRGGBB) made by the function.
inline plat::gfx::Image MakeImage(uint32_t width, uint32_t height, const TexelFunction& texel) {
    plat::gfx::Image image;
    image.width = width;
    image.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) image.pixels.push_back(texel(x, y));
    }
    return image;
}

inline std::vector<uint8_t> PngBytes(uint32_t width, uint32_t height, const TexelFunction& texel) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(plat::gfx::EncodePng(MakeImage(width, height, texel), bytes, error)) << error;
    return bytes;
}

inline std::vector<uint8_t> JpegBytes(uint32_t width, uint32_t height, const TexelFunction& texel) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(plat::gfx::EncodeJpeg(MakeImage(width, height, texel), 100, bytes, error)) << error;
    return bytes;
}

// A distinct opaque or translucent colour for every pixel of small images.
inline uint32_t Pattern(uint32_t x, uint32_t y) { return 0x80000000u | (x * 40u) << 16 | (y * 40u) << 8 | 0x11u; }

// Texel (x, y) of a level of a 32-bit texture.
inline uint32_t TexelAt(const plat::gfx::Texture& texture, uint32_t x, uint32_t y, uint32_t level = 0) {
    uint32_t texel = 0;
    std::memcpy(&texel, texture.LevelBits(level) + (size_t{y} * texture.LevelWidth(level) + x) * 4, 4);
    return texel;
}

// Colours that differ by at most `tolerance` in every channel.
inline testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (a - e > tolerance || e - a > tolerance) {
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return testing::AssertionSuccess();
}

// A renderer on the null backend over a data folder of its own: the folder
// is current (and remembered), its subfolder "loc" is the one search folder,
// and the name disguise is set up.
class TextureTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(m_files.Ok());
        ASSERT_TRUE(folder.Valid());
        m_previousCurrent = KV3::Dir_GetCurrent();
        m_previousRemembered = KV3::Dir_GetRemembered();
        folder.MakeFolder("loc");
        ASSERT_TRUE(KV3::Dir_SetCurrent(folder.Path16().c_str(), true));
        KV3::SearchFolders_Clear();
        ASSERT_TRUE(KV3::SearchFolders_Add(folder.Sub16("loc").c_str()));
        ASSERT_TRUE(Create());
        manager = renderer->GetTextureManager();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        for (KV3::CGERTexture* texture : held) texture->Release();
        held.clear();
        RendererTest::TearDown();
        KV3::SearchFolders_Clear();
        KV3::Dir_SetCurrent(m_previousRemembered.c_str(), true);
        KV3::Dir_SetCurrent(m_previousCurrent.c_str(), false);
    }

    // Keeps the texture until the test ends (null passes through).
    KV3::CGERTexture* Hold(KV3::CGERTexture* texture) {
        if (texture != nullptr) held.push_back(texture);
        return texture;
    }
    // A shared A8R8G8B8 file texture as the scene objects ask for it.
    KV3::CGERTexture* Shared(const char16_t* name, const char16_t* alphaName = nullptr) {
        return Hold(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1, true, name,
                                         alphaName));
    }
    KV3::CGERTexture* Private(const char16_t* name) {
        return Hold(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1, false, name,
                                         nullptr));
    }
    KV3::CGERTexture* Dynamic(int32_t width, int32_t height, plat::gfx::Pool pool = plat::gfx::Pool::SystemMemory) {
        return Hold(renderer->CreateDynamicTexture(width, height, plat::gfx::Format::A8R8G8B8, pool));
    }
    // Ends the frame: the renderer's frame counter moves on.
    void NextFrame() { ASSERT_TRUE(renderer->Present(false, false)); }

    kv3test::TempFolder folder;
    KV3::CTextureManager* manager = nullptr;
    std::vector<KV3::CGERTexture*> held;

private:
    DataFilesSetup m_files;
    std::u16string m_previousCurrent;
    std::u16string m_previousRemembered;
};

}  // namespace kv3test
