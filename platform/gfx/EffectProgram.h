#pragma once
// Internal to the drawing layer: one compiled pass of an effect as its
// device's backend keeps it.
#include "platform/gfx/EffectFile.h"

#include <string>
#include <vector>

namespace plat::gfx {

class Texture;

// A parameter's current value inside an effect.
struct EffectParameterValue {
    float floats[16] = {};  // matrix row by row, vector, float
    int32_t integer = 0;
    Texture* texture = nullptr;
    uint32_t textureId = 0;  // the texture's id, kept to recognise it when it goes away
};

// The GLSL of one pass, preludes included (see EffectSource.h).
struct EffectProgramSource {
    std::string vertex;
    std::string fragment;
};

// A backend without shaders keeps this one, which takes the values and
// does nothing with them.
class EffectProgram {
public:
    virtual ~EffectProgram() = default;
    // The values the pass draws with from now on, in parameter order.
    virtual void Upload(const std::vector<EffectParameterDesc>& parameters,
                        const std::vector<EffectParameterValue>& values) {
        (void)parameters;
        (void)values;
    }
};

}  // namespace plat::gfx
