#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRenderCallback.h"
#include "bench/BenchTempFolder.h"
#include "bench/support/BenchDataFolder.h"
#include "bench/support/BenchFrames.h"
#include "bench/support/BenchMake.h"
#include "bench/support/BenchStartRenderer.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Driver.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"

// A renderer on a chosen backend in a hidden window, with a temporary data
// folder that holds one 32 x 32 PNG texture for the benchmark's materials.
// Scenes derive from it and release what they made before it releases the
// renderer.
struct BenchRendererHost {
    BenchTempFolder folder;
    BenchRenderCallback callback;
    std::unique_ptr<plat::Window> window;
    KV3::CGERenderer* renderer = nullptr;

    BenchRendererHost(const char* folderPrefix, int32_t width, int32_t height)
        : folder(folderPrefix), callback(width, height, true) {}
    ~BenchRendererHost() {
        if (renderer != nullptr) renderer->Release();
    }

    // Writes the texture `textureName` into the data folder, starts the
    // renderer and makes the data folder current. False with `error` set.
    bool Start(plat::gfx::Backend backend, const char* textureName, std::string* error) {
        callback.dataFolder = std::u16string(folder.path().begin(), folder.path().end());
        callback.shaderFolder = BenchShaderFolder();
        if (folder.path().empty() || !WriteTexture(textureName)) {
            *error = "the texture cannot be written";
            return false;
        }
        renderer = BenchStartRenderer(callback, backend, window);
        if (renderer == nullptr) {
            *error = "the renderer cannot start on this backend";
            return false;
        }
        callback.ChangeToDataFolder();
        return true;
    }

    // The draw calls that frame() makes.
    template <class Frame>
    int64_t CountDraws(Frame&& frame) {
        return BenchCountDraws(*renderer->GetDevice(), frame);
    }

    // The benchmark's loop over frame(), reporting draw calls and
    // allocations per frame (see BenchRunFrames).
    template <class Frame>
    void RunFrames(benchmark::State& state, Frame&& frame, int warmUpFrames = 0) {
        BenchRunFrames(state, *renderer->GetDevice(), frame, warmUpFrames);
    }

private:
    bool WriteTexture(const char* name) {
        plat::gfx::Image image;
        image.width = 32;
        image.height = 32;
        image.pixels.assign(32 * 32, 0xC080A0FFu);
        std::vector<uint8_t> bytes;
        std::string error;
        if (!plat::gfx::EncodePng(image, bytes, error)) return false;
        const std::string path = folder.path() + "/" + name;
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        return std::fclose(out) == 0 && written;
    }
};

// A `Scene` (a host with Make(backend, &error) and Frame()) made on the
// backend and its frames run as RunFrames runs them, reporting "fps" too;
// false, the benchmark skipped with the error, when it cannot be made.
template <class Scene>
bool BenchSceneFrames(benchmark::State& state, plat::gfx::Backend backend) {
    Scene scene;
    if (!BenchMake(state, scene, backend)) return false;
    scene.RunFrames(state, [&] { scene.Frame(); });
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    return true;
}
