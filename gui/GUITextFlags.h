#pragma once
// The fourteen text-drawing flags offered by the text controls' "Anchors"
// rows, with their values.
#include <cstdint>
#include <iterator>

namespace KV3 {

inline constexpr const char16_t* kGUITextFlagNames[] = {
    u"<left>",          u"<top>",          u"<hcenter>",      u"<vcenter>",        u"<right>",
    u"<bottom>",        u"<top_baseline>", u"<bottom_baseline>", u"<draw_filtered>", u"<draw_z_enable>",
    u"<draw_shadow>",   u"<draw_bright>",  u"<draw_stroke_4>", u"<draw_stroke_8>",
};
inline constexpr int32_t kGUITextFlagValues[] = {0x0,  0x0,  0x1,   0x2,   0x4,   0x8,   0x10,
                                                 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
static_assert(std::size(kGUITextFlagNames) == std::size(kGUITextFlagValues));

// "<draw_filtered>": the text flags a new list starts with.
inline constexpr uint32_t kGUITextDrawFiltered = 0x40;

}  // namespace KV3
