#pragma once
// What the two token-exchange games share: seven places, two kinds of token, the two texture
// layouts and the editor's choice between them.
#include <algorithm>
#include <cstdint>

#include "scene/EventEditTables.h"

namespace KV3 {

// The games take these as their own constants.
struct STripletsPlaces {
    // Seven places, each empty or holding a token of the first or second kind.
    static constexpr int32_t kPlaces = 7, kEmpty = 0, kFirstKind = 1, kSecondKind = 2;
    // Texture layouts: the tokens in a two-by-two sheet, or in a strip of four cells.
    static constexpr int32_t kTexSquare = 1, kTexHorizontalLine = 2;

    // A token's slide offset moved `step` toward 0, never past it.
    static float Settle(float slide, float step) {
        if (slide > 0.0f) return std::max(slide - step, 0.0f);
        if (slide < 0.0f) return std::min(slide + step, 0.0f);
        return slide;
    }
};

inline constexpr const char16_t* kTripletsTexTypeNames[] = {u"Square", u"Horizontal Line"};
inline constexpr int32_t kTripletsTexTypeValues[] = {STripletsPlaces::kTexSquare, STripletsPlaces::kTexHorizontalLine};
// The layout choice of the "m_nTexType" property.
inline constexpr SEditChoices kTripletsTexTypeChoices[] = {
    EditChoices(u"m_nTexType", kTripletsTexTypeNames, kTripletsTexTypeValues)};

}  // namespace KV3
