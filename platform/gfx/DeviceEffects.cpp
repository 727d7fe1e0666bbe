// The device's part in effects: making them and keeping track of the live ones.
#include "platform/gfx/Device.h"

#include "platform/gfx/DeviceBackend.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/EffectProgram.h"
#include "platform/gfx/EffectSource.h"
#include "platform/gfx/ResourceTracker.h"

#include <algorithm>

namespace plat::gfx {

// Nulls the caller's pointer before the other checks, so every later failure leaves it null.
// Faults are appended to `errors`, keeping text that is already there.
Result Device::CreateEffect(const void* bytes, size_t size, Effect** effect, std::string* errors) {
    if (effect == nullptr) return Result::InvalidCall;
    *effect = nullptr;
    if (bytes == nullptr || size == 0) return Result::InvalidCall;
    std::string text;
    EffectDesc desc;
    if (!ParseEffectText(std::string_view(static_cast<const char*>(bytes), size), &desc, &text)) {
        if (errors != nullptr) *errors += text;
        return Result::Fail;
    }
    // Techniques the device's shader versions do not reach stay uncompiled
    // and invalid; an error in any other fails the effect.
    std::vector<Effect::Technique> techniques(desc.techniques.size());
    for (size_t t = 0; t < desc.techniques.size(); ++t) {
        const EffectTechniqueDesc& technique = desc.techniques[t];
        // One version above the device's is enough to skip the technique, which then keeps its
        // default `valid` and has no programs.
        if (technique.vertexShaderVersion > m_caps.vertexShaderVersion ||
            technique.pixelShaderVersion > m_caps.pixelShaderVersion) {
            continue;
        }
        for (const EffectPassDesc& pass : technique.passes) {
            std::string compiler;
            std::unique_ptr<EffectProgram> program =
                m_backend->CreateEffectProgram(desc.parameters, BuildEffectPassSource(desc, pass), &compiler);
            if (!program) {
                text += "technique \"";
                text += technique.name;
                text += "\", pass \"";
                text += pass.name;
                text += "\":\n";
                text += compiler;
                // Stops at this technique's first failing pass; the loop still goes on to later
                // techniques, so one call can report several.
                break;
            }
            techniques[t].programs.push_back(std::move(program));
        }
        // With three passes and a failure in the second, one program is stored and 1 != 3 leaves
        // the technique invalid. A technique without passes compares 0 with 0 and counts as valid.
        techniques[t].valid = techniques[t].programs.size() == technique.passes.size();
    }
    // The heading is written even when the compiler gives no text, so a failed pass can't slip
    // through here.
    if (!text.empty()) {
        if (errors != nullptr) *errors += text;
        return Result::Fail;
    }
    Effect* made = new Effect(ResourceInit{m_tracker, m_tracker->NextId(), Pool::Default}, this, std::move(desc),
                              std::move(techniques));
    m_effects.push_back(made);
    *effect = made;
    return Result::Ok;
}

// Drops the device's unowned pointer by address alone. An effect destroyed inside a pass must also
// clear the active program, or the device would keep pointing at it.
void Device::EffectGone(const Effect& effect, bool inPass) {
    m_effects.erase(std::remove(m_effects.begin(), m_effects.end(), &effect), m_effects.end());
    if (inPass) m_effectProgram = nullptr;
}

}  // namespace plat::gfx
