#pragma once
// The fourteen text-drawing flags of the image fonts as the text kinds'
// flag properties offer them ("m_dwFontTextParams" and the like): names and
// values, in the order they are listed.
#include <cstdint>
#include <iterator>

namespace KV3 {

inline constexpr const char16_t* kTextDrawFlagNames[] = {
    u"<left>",          u"<top>",           u"<hcenter>",         u"<vcenter>",
    u"<right>",         u"<bottom>",        u"<top_baseline>",    u"<bottom_baseline>",
    u"<draw_filtered>", u"<draw_z_enable>", u"<draw_shadow>",     u"<draw_bright>",
    u"<draw_stroke_4>", u"<draw_stroke_8>",
};
inline constexpr int32_t kTextDrawFlagValues[] = {0x0,  0x0,  0x1,  0x2,   0x4,   0x8,   0x10,
                                                  0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
static_assert(std::size(kTextDrawFlagNames) == std::size(kTextDrawFlagValues));

}  // namespace KV3
