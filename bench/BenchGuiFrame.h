#pragma once
// What the benchmarks of GUI windows over a scene share: a window of the
// sample tools written into the data folder, and one frame of the manager.
#include <string>

#include "bench/BenchTempFolder.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "render/CGERenderer.h"
#include "tools/samplehud/SampleHud.h"

// Writes `window` into the folder as `fileName`, then clears and releases
// it; whether it was written.
inline bool BenchWriteWindow(const BenchTempFolder& folder, KV3::CGUIWnd3* window, const char16_t* fileName) {
    const std::u16string path = std::u16string(folder.path().begin(), folder.path().end()) + u"/" + fileName;
    const bool written = kv3tools::SampleHud_WriteWindow(*window, path);
    window->Clear();
    window->Release();
    return written;
}

// One frame of the manager: updated by `step`, then its windows and the
// system's topmost ones drawn into a cleared scene, which is presented.
inline void BenchGuiFrame(KV3::CGUIManager3& manager, KV3::CGERenderer& renderer, float step) {
    manager.Update(step);
    renderer.ClearBackBuffer(1.0f);
    renderer.BeginScene();
    manager.Render();
    manager.RenderSystemTopmost();
    renderer.EndScene();
    renderer.Present(false, false);
}
