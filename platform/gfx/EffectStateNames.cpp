/*
 * Translates the words of an effect's state settings into the numeric values of the drawing
 * layer's enums, using constant tables and a linear search. A lookup takes two steps: the state's
 * name gives the state, and the state then selects the table in which its value's word is sought.
 * The second step needs the first because the same word can belong to several tables. A failed
 * lookup returns false and leaves the caller's output as it was.
 */
#include "platform/gfx/EffectStateNames.h"

#include <cstdint>

namespace plat::gfx {
namespace {

// Values are held as uint32_t whatever enum they come from, so that one Find can search every
// table.
struct Symbol {
    std::string_view name;
    uint32_t value;
};

// Ignores case for the letters A to Z only, independent of the locale: zenable matches ZEnable.
// The size check comes first because the loop indexes both names by the length of `a`.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// N is deduced from the array, so a table can grow without a separate count. The first match wins,
// and `value` is written only then.
template <size_t N>
bool Find(const Symbol (&table)[N], std::string_view name, uint32_t* value) {
    for (const Symbol& symbol : table) {
        if (!SameName(symbol.name, name)) continue;
        *value = symbol.value;
        return true;
    }
    return false;
}

// A row here makes just the state's name known. For its values to be given as words, the state
// also needs a case in RenderStateValueByName.
constexpr Symbol kRenderStates[] = {
    {"ZEnable", static_cast<uint32_t>(RenderState::ZEnable)},
    {"ZWriteEnable", static_cast<uint32_t>(RenderState::ZWriteEnable)},
    {"ZFunc", static_cast<uint32_t>(RenderState::ZFunc)},
    {"AlphaTestEnable", static_cast<uint32_t>(RenderState::AlphaTestEnable)},
    {"AlphaRef", static_cast<uint32_t>(RenderState::AlphaRef)},
    {"AlphaFunc", static_cast<uint32_t>(RenderState::AlphaFunc)},
    {"AlphaBlendEnable", static_cast<uint32_t>(RenderState::AlphaBlendEnable)},
    {"SrcBlend", static_cast<uint32_t>(RenderState::SrcBlend)},
    {"DestBlend", static_cast<uint32_t>(RenderState::DestBlend)},
    {"BlendOp", static_cast<uint32_t>(RenderState::BlendOp)},
    {"CullMode", static_cast<uint32_t>(RenderState::CullMode)},
    {"FillMode", static_cast<uint32_t>(RenderState::FillMode)},
    {"Lighting", static_cast<uint32_t>(RenderState::Lighting)},
    {"TextureFactor", static_cast<uint32_t>(RenderState::TextureFactor)},
    {"ClipPlaneEnable", static_cast<uint32_t>(RenderState::ClipPlaneEnable)},
    {"ColorWriteEnable", static_cast<uint32_t>(RenderState::ColorWriteEnable)},
};

constexpr Symbol kSamplerStates[] = {
    {"AddressU", static_cast<uint32_t>(SamplerState::AddressU)},
    {"AddressV", static_cast<uint32_t>(SamplerState::AddressV)},
    {"BorderColor", static_cast<uint32_t>(SamplerState::BorderColor)},
    {"MagFilter", static_cast<uint32_t>(SamplerState::MagFilter)},
    {"MinFilter", static_cast<uint32_t>(SamplerState::MinFilter)},
    {"MipFilter", static_cast<uint32_t>(SamplerState::MipFilter)},
};

constexpr Symbol kSwitches[] = {{"False", 0}, {"True", 1}};

// Serves both the depth and the alpha comparison. The fragment epilogue in EffectSource.cpp tests
// these same values as literal numbers, so renumbering the enum would break its alpha test.
constexpr Symbol kCompareFunctions[] = {
    {"Never", CompareNever},     {"Less", CompareLess},         {"Equal", CompareEqual},
    {"LessEqual", CompareLessEqual}, {"Greater", CompareGreater}, {"NotEqual", CompareNotEqual},
    {"GreaterEqual", CompareGreaterEqual}, {"Always", CompareAlways},
};

// Source and destination share this table, so each accepts all of these words, SrcAlphaSat
// included.
constexpr Symbol kBlends[] = {
    {"Zero", BlendZero},
    {"One", BlendOne},
    {"SrcColor", BlendSrcColor},
    {"InvSrcColor", BlendInvSrcColor},
    {"SrcAlpha", BlendSrcAlpha},
    {"InvSrcAlpha", BlendInvSrcAlpha},
    {"DestAlpha", BlendDestAlpha},
    {"InvDestAlpha", BlendInvDestAlpha},
    {"DestColor", BlendDestColor},
    {"InvDestColor", BlendInvDestColor},
    {"SrcAlphaSat", BlendSrcAlphaSat},
};

constexpr Symbol kBlendOperations[] = {
    {"Add", BlendOpAdd}, {"Subtract", BlendOpSubtract}, {"RevSubtract", BlendOpRevSubtract},
    {"Min", BlendOpMin}, {"Max", BlendOpMax},
};

constexpr Symbol kCullModes[] = {{"None", CullNone}, {"Clockwise", CullClockwise},
                                 {"CounterClockwise", CullCounterClockwise}};

constexpr Symbol kFillModes[] = {{"Point", FillPoint}, {"Wireframe", FillWireframe}, {"Solid", FillSolid}};

constexpr Symbol kAddressModes[] = {{"Wrap", AddressWrap},     {"Mirror", AddressMirror},
                                    {"Clamp", AddressClamp},   {"Border", AddressBorder},
                                    {"MirrorOnce", AddressMirrorOnce}};

// None is also a cull mode and Point also a fill mode, each with its own enum, which is why the
// tables are kept apart.
constexpr Symbol kFilters[] = {{"None", FilterNone}, {"Point", FilterPoint}, {"Linear", FilterLinear},
                               {"Anisotropic", FilterAnisotropic}};

}  // namespace

bool RenderStateByName(std::string_view name, RenderState* state) {
    uint32_t value = 0;
    // Find writes a uint32_t, so the result goes through a local and is cast back to the enum,
    // undoing the cast in the table.
    if (!Find(kRenderStates, name, &value)) return false;
    *state = static_cast<RenderState>(value);
    return true;
}

bool SamplerStateByName(std::string_view name, SamplerState* state) {
    uint32_t value = 0;
    if (!Find(kSamplerStates, name, &value)) return false;
    *state = static_cast<SamplerState>(value);
    return true;
}

// The state decides which words are valid: SrcBlend with "invsrcalpha" gives BlendInvSrcAlpha,
// while CullMode with "Linear" gives false, because only kCullModes is searched.
bool RenderStateValueByName(RenderState state, std::string_view symbol, uint32_t* value) {
    switch (state) {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::AlphaTestEnable:
    case RenderState::AlphaBlendEnable:
    case RenderState::Lighting: return Find(kSwitches, symbol, value);
    case RenderState::ZFunc:
    case RenderState::AlphaFunc: return Find(kCompareFunctions, symbol, value);
    case RenderState::SrcBlend:
    case RenderState::DestBlend: return Find(kBlends, symbol, value);
    case RenderState::BlendOp: return Find(kBlendOperations, symbol, value);
    case RenderState::CullMode: return Find(kCullModes, symbol, value);
    case RenderState::FillMode: return Find(kFillModes, symbol, value);
    // AlphaRef, TextureFactor, ClipPlaneEnable and ColorWriteEnable end here: they have no words
    // for their values, so false does not mean that the state is unknown.
    default: return false;
    }
}

bool SamplerStateValueByName(SamplerState state, std::string_view symbol, uint32_t* value) {
    switch (state) {
    case SamplerState::AddressU:
    case SamplerState::AddressV: return Find(kAddressModes, symbol, value);
    // The three filters share one table, so a word accepted for one is accepted for the others.
    case SamplerState::MagFilter:
    case SamplerState::MinFilter:
    case SamplerState::MipFilter: return Find(kFilters, symbol, value);
    // BorderColor comes here, as no table names colours.
    default: return false;
    }
}

}  // namespace plat::gfx
