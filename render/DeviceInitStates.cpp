/*
 * Puts four fixed states on the renderer's current device; a null renderer and a renderer without
 * a device are both caught by the one check before any state is set.
 */
#include "render/DeviceInitStates.h"

#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"

namespace KV3 {

bool GERender_SetGameDeviceStates(CGERenderer* renderer) {
    plat::gfx::Device* device = renderer ? renderer->GetDevice() : nullptr;
    if (!device) return false;
    using plat::gfx::RenderState;
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::ZEnable, plat::gfx::ZBufferOn);
    device->SetRenderState(RenderState::CullMode, plat::gfx::CullNone);
    device->SetSamplerState(0, plat::gfx::SamplerState::AddressU, plat::gfx::AddressMirror);
    return true;
}

}  // namespace KV3
