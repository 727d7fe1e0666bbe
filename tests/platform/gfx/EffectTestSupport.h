#pragma once
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"

#include <string>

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

}  // namespace kv3test
