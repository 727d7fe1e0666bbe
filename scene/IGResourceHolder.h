#pragma once
#include <cstdint>

#include "effects/IGEffectGUIServices.h"

namespace KV3 {

// The optional font and string source of a level.
class IGResourceHolder : public IGEffectGUIServices {
public:
    // The text of the key, or null when absent.
    virtual const char16_t* LookupString(const char16_t* key) = 0;
    // The integer of the key into `out`; false when absent.
    virtual bool GetInt(const char16_t* key, int32_t& out) = 0;
};

}  // namespace KV3
