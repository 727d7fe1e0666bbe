#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERenderer;
class CGImgFontR;

// Texts of a bitmap font drawn as CGImgFontR::DrawText draws each one (the
// same glyph quads and effect settings), but queued and drawn together: one
// draw per buffer-full instead of at least one per text, for boards that
// label many pieces with one font.
//
// Texts keep their order. A text of another font, or whose flags set the
// effect another way (filter, depth test, colour operation), first draws
// the texts queued before it. The storage is kept, so texts drawn every
// frame allocate nothing once the first frame is drawn.
class CGImgFontTextBatch {
public:
    // Queues the text as font->DrawText(renderer, text, n, 0, 0, 0, color,
    // flags) draws it under a further translation by `at`: its glyph quads
    // moved by `at`. `box` (may be null) gets the bounds of the quads
    // queued. False, with nothing queued, when the font draws nothing.
    bool Add(CGERenderer* renderer, CGImgFontR* font, const char16_t* text, int32_t n, const CGVector3& at,
             uint32_t color, uint32_t flags, CGRect* box = nullptr);
    // Queues the texts of `other` after these and empties it.
    void Take(CGERenderer* renderer, CGImgFontTextBatch& other);
    // Draws the queued texts under the renderer's world matrix of this
    // moment and empties the batch.
    void Draw(CGERenderer* renderer);
    bool IsEmpty() const { return m_vertices.empty(); }

private:
    // Whether a text of the font and flags draws as the queued ones do.
    bool DrawsAlike(const CGImgFontR* font, uint32_t flags) const;

    CGImgFontR* m_pFont = nullptr;
    uint32_t m_dwFlags = 0;
    std::vector<CVertexCT1> m_vertices;
};

}  // namespace KV3
