#pragma once
#include "platform/gfx/States.h"

#include <string_view>

namespace plat::gfx {

// The names effect files use for states and their values, as in States.h
// without the enumeration prefixes ("SrcBlend = InvSrcAlpha",
// "AddressU = Clamp"). Every lookup ignores letter case; false when the name
// is unknown.

bool RenderStateByName(std::string_view name, RenderState* state);
bool SamplerStateByName(std::string_view name, SamplerState* state);

// Symbols of a state's values: True and False for the switches (ZEnable
// among them), compare functions for ZFunc and AlphaFunc, blend factors for
// SrcBlend and DestBlend, blend operations, cull and fill modes, address
// modes and filters. States holding colours or numbers have none.
bool RenderStateValueByName(RenderState state, std::string_view symbol, uint32_t* value);
bool SamplerStateValueByName(SamplerState state, std::string_view symbol, uint32_t* value);

}  // namespace plat::gfx
