#pragma once
#include <cstdint>

namespace KV3 {

class CGERenderer;
struct CGERDeviceSettings;

// What the renderer asks of the application: folders, device settings,
// cursor resource ids and the game size, and the notifications around
// device creation, loss and reset. The application implements it; the
// renderer holds it without counting.
class IGERenderCallback {
public:
    virtual ~IGERenderCallback() = default;

    // Makes the compiled-effect folder current (in full screen a subfolder
    // of it); called before an effect file is loaded. The result is ignored.
    virtual bool ChangeToShaderFolder(bool windowed) = 0;
    // Makes the data folder current; called before a texture is reloaded from
    // its file and before cursor files are opened. The result is ignored.
    virtual bool ChangeToDataFolder() = 0;
    // First in every release notification of the renderer.
    virtual bool OnFreeResources(CGERenderer* renderer, int32_t resourceType) = 0;
    // Last in every create notification of the renderer.
    virtual bool OnRecreateResources(CGERenderer* renderer, int32_t resourceType) = 0;
    // After every device creation or reset: render states, view and
    // projection, the texture budget.
    virtual void OnDeviceInit(CGERenderer* renderer) = 0;
    // Once, in Initialize, after the renderer has set its defaults.
    virtual void GetDeviceSettings(CGERenderer* renderer, CGERDeviceSettings* settings) = 0;
    // A resource id for a cursor whose file cannot be loaded, or null.
    virtual const char16_t* CursorNameToId(const char16_t* cursorName, const char16_t* fileName) = 0;
    // True when it filled in a game size of its own; asked first by
    // CGERenderer::ComputeGameSize.
    virtual bool GetCustomGameSize(int32_t* width, int32_t* height) = 0;
};

}  // namespace KV3
