#pragma once
#include "platform/sound/Mixer.h"

// The process-wide sound device: one mixer and the output that plays it.
namespace plat::sound {

// The mixer the device plays. It works without a device too (nothing is
// heard then), so loading and channel calls never need a device.
Mixer& GetMixer();

// Opens the default output device for GetMixer(); false when there is none
// (the game then runs silent) with the reason in InitError().
bool Init();
bool IsInitialized();
const char* InitError();

// Closes the device and frees every sample and stream of the mixer.
void Free();

// Global pause and start of all output (the mixer's clock stops too).
void Pause();
void Start();

}  // namespace plat::sound
