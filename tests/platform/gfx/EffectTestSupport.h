#pragma once
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"

#include <string>

#include "tests/platform/gfx/GfxTestSupport.h"
#include "tests/support/Counted.h"

namespace kv3test {

// Gives the test's reference back when it goes out of scope.
using EffectPtr = Counted<plat::gfx::Effect>;

// The effect of the text, or null with the errors in `errors`.
inline EffectPtr MakeEffect(plat::gfx::Device& device, const std::string& text, std::string* errors = nullptr) {
    plat::gfx::Effect* effect = nullptr;
    std::string ignored;
    device.CreateEffect(text.data(), text.size(), &effect, errors != nullptr ? errors : &ignored);
    return EffectPtr(effect);
}

// That effect with its "g_mtrxWVP" set to the pixel projection of a `size` x
// `size` target, or null with the errors (or the refused matrix) in `errors`.
inline EffectPtr MakePixelEffect(plat::gfx::Device& device, const std::string& text, float size, std::string* errors) {
    EffectPtr effect = MakeEffect(device, text, errors);
    if (!effect) return effect;
    const plat::gfx::Matrix4 projection = PixelProjection(size, size);
    if (effect->SetMatrix(effect->GetParameterByName("g_mtrxWVP"), projection) == plat::gfx::Result::Ok) return effect;
    *errors += "the effect refuses g_mtrxWVP";
    return EffectPtr();
}

}  // namespace kv3test
