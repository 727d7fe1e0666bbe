#pragma once
#include <cstdint>

namespace plat::gfx {

// How many state-changing calls a backend has made to its graphics system
// since it was made: programs made current, textures bound, sampler
// parameters set, uniform values uploaded and programs built, and draws
// made without a depth test that passes everywhere and depth writes of
// such draws made afterwards into the depth buffer alone. A backend
// that draws nothing reports zeros. Used to check that unchanged state is
// not set again.
struct BackendCalls {
    uint64_t programSwitches = 0;
    uint64_t textureBinds = 0;
    uint64_t samplerChanges = 0;
    uint64_t uniformUploads = 0;
    uint64_t programsBuilt = 0;
    uint64_t depthTestsLeftOut = 0;
    uint64_t depthReplays = 0;
};

}  // namespace plat::gfx
