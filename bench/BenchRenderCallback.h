#pragma once
#include <cstdint>
#include <string>

#include "foundation/CGMatrix.h"
#include "foundation/SearchFolders.h"
#include "render/CGERDeviceSettings.h"
#include "render/CGERenderer.h"
#include "render/IGERenderCallback.h"

// The application's side of the renderer for benchmarks: a window of the
// given size in 32-bit textures, optionally drawn in pixels (an orthographic
// projection over the window), with optional shader and data folders.
class BenchRenderCallback : public KV3::IGERenderCallback {
public:
    BenchRenderCallback(int32_t width, int32_t height, bool pixelProjection)
        : m_nWidth(width), m_nHeight(height), m_blPixelProjection(pixelProjection) {}

    // Empty: the folder stays as it is.
    std::u16string shaderFolder;
    std::u16string dataFolder;

    bool ChangeToShaderFolder(bool) override { return ChangeTo(shaderFolder); }
    bool ChangeToDataFolder() override { return ChangeTo(dataFolder); }
    bool OnFreeResources(KV3::CGERenderer*, int32_t) override { return true; }
    bool OnRecreateResources(KV3::CGERenderer*, int32_t) override { return true; }
    void OnDeviceInit(KV3::CGERenderer* renderer) override {
        if (!m_blPixelProjection) return;
        KV3::CGMatrix projection;
        projection.SetOrthoOffCenter(0.0f, 0.0f, static_cast<float>(m_nWidth), static_cast<float>(m_nHeight), -1000.0f,
                                     1000.0f);
        renderer->SetProjMatrix(projection);
    }
    void GetDeviceSettings(KV3::CGERenderer*, KV3::CGERDeviceSettings* s) override {
        s->nWindowedWidth = m_nWidth;
        s->nWindowedHeight = m_nHeight;
        s->blWindowed = 1;
        s->blWideScreenCorrection = 0;
        s->DefaultTextureFormat = plat::gfx::Format::A8R8G8B8;
        s->nDefaultTexturePool = 1;
    }
    const char16_t* CursorNameToId(const char16_t*, const char16_t*) override { return nullptr; }
    bool GetCustomGameSize(int32_t*, int32_t*) override { return false; }

private:
    static bool ChangeTo(const std::u16string& folder) {
        return folder.empty() || KV3::Dir_SetCurrent(folder.c_str(), true);
    }

    int32_t m_nWidth;
    int32_t m_nHeight;
    bool m_blPixelProjection;
};
