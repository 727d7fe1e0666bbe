#pragma once
// How the benchmarks start a renderer: headless, in a hidden window of its
// own, on the backend asked for, with the device's record switched off.
#include <stdlib.h>

#include <cstdint>
#include <memory>

#include "platform/gfx/DriverOptions.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "render/IGERenderCallback.h"

// A renderer for `callback` on `backend` in a new `width` x `height` window
// kept in `window`; null when it cannot start.
inline KV3::CGERenderer* BenchStartRenderer(KV3::IGERenderCallback& callback, plat::gfx::Backend backend,
                                            std::unique_ptr<plat::Window>& window, int32_t width = 640,
                                            int32_t height = 480) {
    setenv("KV3_HEADLESS", "1", 1);
    window = plat::Window::Create({u"bench", width, height, plat::kStyleOverlappedWindow, nullptr});
    plat::gfx::DriverOptions options;
    options.backend = backend;
    options.recording = false;
    return KV3::GERender_CreateGERenderer(&callback, nullptr, window.get(), options);
}
