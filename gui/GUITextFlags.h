#pragma once
// The text flags the GUI text controls start with; their "Anchors" rows
// offer the font's text-drawing flags (render/TextDrawFlags.h).
#include <cstdint>

#include "render/TextDrawFlags.h"

namespace KV3 {


// "<draw_filtered>": the text flags a new list starts with.
inline constexpr uint32_t kGUITextDrawFiltered = 0x40;

}  // namespace KV3
