#pragma once

namespace KV3 {

class CGERenderer;

// The device states the game sets after every device creation or reset:
// lighting off, depth test on, no culling, sampler 0 mirrored along u.
// False without a device.
bool GERender_SetGameDeviceStates(CGERenderer* renderer);

}  // namespace KV3
