/*
 * Draws the wrapped lines of a text block: Layout supplies the anchor and the line step,
 * StrokeCopies the number of outline passes, and each line drawn goes out as its stroke copies
 * first, then the text over them.
 */
#include <algorithm>

#include "render/CGImgFontR.h"
#include "render/CGTextBlock.h"
#include "render/FontDraw.h"

namespace KV3 {
namespace {

// Where the stroke copies of a line go, one pixel around it: the four
// diagonal ones first, then the four straight ones.
constexpr int32_t kStrokeOffsets[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The wider stroke is tested first, so both flags together give 8. Draw takes that many entries
// from the front of kStrokeOffsets, so the diagonals must stay first there.
int32_t StrokeCopies(uint32_t textFlags) {
    if (textFlags & kFontDrawStroke8) return 8;
    if (textFlags & kFontDrawStroke4) return 4;
    return 0;
}

}  // namespace

bool CGTextBlock::Draw(CGERenderer* renderer, const CGRect& box, uint32_t textFlags, uint32_t color,
                       uint32_t strokeColor, uint32_t blockFlags, CGImgFontR* font) {
    if (!renderer || !font || IsEmpty()) return false;
    float x = 0.0f;
    float y = 0.0f;
    int32_t step = 0;
    int32_t fitting = 0;
    // Layout may lower m_nFirstLine, so it has to run before the loop reads it.
    if (!Layout(font, box, blockFlags, textFlags, &x, &y, &step, &fitting)) return false;
    const float lineHeight = static_cast<float>(font->GetLineHeight());
    const int32_t copies = StrokeCopies(textFlags);
    for (int32_t line = std::max(m_nFirstLine, 0); line < GetLineCount(); ++line) {
        const char16_t* text = GetLine(line);
        for (int32_t copy = 0; copy < copies; ++copy) {
            const float dx = static_cast<float>(kStrokeOffsets[copy][0]);
            const float dy = static_cast<float>(kStrokeOffsets[copy][1]);
            font->DrawText(renderer, text, 0, x + dx, y + dy, box.z, strokeColor, textFlags);
        }
        font->DrawText(renderer, text, 0, x, y, box.z, color, textFlags);
        y += lineHeight;
        // Tests whether the following line still fits: with height and step 20, y 0 and bottom 50,
        // the second line leaves y at 40, and 40 + 20 - 50 = 10 ends the loop. The test comes
        // after drawing, so the first line reached is drawn even in a box too short for it.
        if (y + static_cast<float>(step) - box.bottom > 1.0f) break;
    }
    return true;
}

}  // namespace KV3
