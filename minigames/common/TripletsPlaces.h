#pragma once
// What the two token-exchange games share: seven places, two kinds of token, a token's move, slide and record
// fields, the goal test, the two texture layouts (drawing the tokens) and the editor's choice between them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/WaitBounds.h"
#include "scene/EventEditTables.h"

namespace KV3 {

// The games take these as their own constants.
struct STripletsPlaces {
    // Seven places, each empty or holding a token of the first or second kind.
    static constexpr int32_t kPlaces = 7, kEmpty = 0, kFirstKind = 1, kSecondKind = 2;
    // Texture layouts: the tokens in a two-by-two sheet, or in a strip of four cells.
    static constexpr int32_t kTexSquare = 1, kTexHorizontalLine = 2;

    // A place: its token (kEmpty, kFirstKind or kSecondKind) and the token's slide offset.
    struct SPlace {
        int32_t token = kEmpty;
        float slide = 0.0f;
    };
    using Places = SPlace[kPlaces];

    // A token's slide offset moved `step` toward 0, never past it.
    static float Settle(float slide, float step) {
        if (slide > 0.0f) return std::max(slide - step, 0.0f);
        if (slide < 0.0f) return std::min(slide + step, 0.0f);
        return slide;
    }
    // Every place's slide settled by `step`.
    static void SettleAll(Places& places, float step) {
        for (SPlace& p : places) p.slide = Settle(p.slide, step);
    }
    // The token of `from` into `to`; `from` is left empty and both slides are 0.
    static void MoveToken(SPlace& from, SPlace& to) {
        to.slide = 0.0f;
        to.token = from.token;
        from.slide = 0.0f;
        from.token = kEmpty;
    }
    // Whether the groups have changed sides: the second kind on places 0 to 2, the first on 4 to 6.
    static bool Exchanged(const Places& places) {
        for (int32_t i = 0; i < kPlaces; ++i) {
            if (i < 3 && places[i].token != kSecondKind) return false;
            if (i > 3 && places[i].token != kFirstKind) return false;
        }
        return true;
    }
    // A slide read as play can settle it: at most as far as `speed` settles within the longest
    // motion, and none when the speed settles nothing or the slide is no number.
    static float SettlingSlide(float slide, float speed) {
        if (!std::isfinite(slide) || !(speed > 0.0f)) return 0.0f;
        const float reach = speed * kWaitLongestMotion;
        return std::clamp(slide, -reach, reach);
    }
    // Each place's token (int32) and slide (float), in place order, through a record transfer; a
    // slide read settles at `speed` within the longest motion.
    template <class Transfer>
    static void TransferPlaces(Transfer& t, Places& places, float speed) {
        for (SPlace& p : places) {
            t.Int32(p.token);
            t.Float(p.slide);
            if (t.IsReading()) p.slide = SettlingSlide(p.slide, speed);
        }
    }
    // The texture rect (left, top, right, bottom) of a token by layout, kind and hover, over a
    // texture whose used part is `extent`: a two-by-two sheet (kind picks the row, hover the
    // column) or a strip of four (first kind, hovered, second kind, hovered); false for another layout.
    static bool TokenUV(int32_t texType, bool second, bool hovered, const CGVector2& extent, CGRect& out) {
        const float u = extent.x;
        const float v = extent.y;
        if (texType == kTexSquare) {
            const float left = hovered ? u / 2.0f : 0.0f;
            const float top = second ? v / 2.0f : 0.0f;
            out = {left, top, left + u / 2.0f, top + v / 2.0f, 0.0f};
            return true;
        }
        if (texType != kTexHorizontalLine) return false;
        const float column = (second ? 2.0f : 0.0f) + (hovered ? 1.0f : 0.0f);
        out = {column * u / 4.0f, 0.0f, (column + 1.0f) * u / 4.0f, v, 0.0f};
        return true;
    }
    // Every token in place order, drawn from `texture` by TokenUV into the
    // rect `rectOf(place)`, the hovered place's token hovered; a layout
    // TokenUV does not know draws nothing.
    template <class Renderer, class Texture, class RectOf>
    static void DrawTokens(Renderer& renderer, Texture* texture, uint32_t color, const Places& places,
                           int32_t hovered, int32_t layout, const CGVector2& extent, RectOf rectOf) {
        for (int32_t i = 0; i < kPlaces; ++i) {
            const int32_t token = places[i].token;
            if (token != kFirstKind && token != kSecondKind) continue;
            CGRect uv;
            if (!TokenUV(layout, token == kSecondKind, i == hovered, extent, uv)) return;
            renderer.DrawTexturedRect(texture, rectOf(i), color, uv.left, uv.top, uv.right, uv.bottom);
        }
    }
};

inline constexpr const char16_t* kTripletsTexTypeNames[] = {u"Square", u"Horizontal Line"};
inline constexpr int32_t kTripletsTexTypeValues[] = {STripletsPlaces::kTexSquare, STripletsPlaces::kTexHorizontalLine};
// The layout choice of the "m_nTexType" property.
inline constexpr SEditChoices kTripletsTexTypeChoices[] = {
    EditChoices(u"m_nTexType", kTripletsTexTypeNames, kTripletsTexTypeValues)};

}  // namespace KV3
