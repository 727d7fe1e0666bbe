/*
 * Collects the glyph quads of several texts in one vertex list and draws them together. One font
 * and one set of flags stand for the whole list, so Add and Take first draw what is queued when
 * the new text needs other effect settings or another font.
 */
#include "render/CGImgFontTextBatch.h"

#include <algorithm>

#include "render/CGImgFontR.h"
#include "render/FontDraw.h"

namespace KV3 {
namespace {

// The flags that set the text effect; the others only place the quads.
constexpr uint32_t kEffectFlags = kFontDrawLinear | kFontDrawZEnable | kFontDrawModulate2x;

// The bounds of the vertices from `first` on.
CGRect BoundsFrom(const std::vector<CVertexCT1>& vertices, size_t first) {
    // Needs at least one vertex at `first`; Add calls this only after quads were appended.
    CGRect box{vertices[first].x, vertices[first].y, vertices[first].x, vertices[first].y, 0.0f};
    for (size_t i = first + 1; i < vertices.size(); ++i) {
        box.left = std::min(box.left, vertices[i].x);
        box.right = std::max(box.right, vertices[i].x);
        box.top = std::min(box.top, vertices[i].y);
        box.bottom = std::max(box.bottom, vertices[i].y);
    }
    return box;
}

}  // namespace

bool CGImgFontTextBatch::DrawsAlike(const CGImgFontR* font, uint32_t flags) const {
    return font == m_pFont && (flags & kEffectFlags) == (m_dwFlags & kEffectFlags);
}

bool CGImgFontTextBatch::Add(CGERenderer* renderer, CGImgFontR* font, const char16_t* text, int32_t n,
                             const CGVector3& at, uint32_t color, uint32_t flags, CGRect* box) {
    if (renderer == nullptr || font == nullptr || !font->CanDraw()) return false;
    if (!m_vertices.empty() && !DrawsAlike(font, flags)) Draw(renderer);
    const size_t first = m_vertices.size();
    font->AppendTextQuads(m_vertices, text, n, 0.0f, 0.0f, 0.0f, color, flags);
    if (m_vertices.size() == first) return false;
    // A plain pointer, not a counted reference: the font must live until the queued texts are
    // drawn.
    m_pFont = font;
    m_dwFlags = flags;
    // The text was laid out at the origin, so its vertices hold offsets: one at x = -12 moves to
    // 88 for at.x = 100.
    for (size_t i = first; i < m_vertices.size(); ++i) {
        m_vertices[i].x += at.x;
        m_vertices[i].y += at.y;
        m_vertices[i].z += at.z;
    }
    if (box != nullptr) *box = BoundsFrom(m_vertices, first);
    return true;
}

void CGImgFontTextBatch::Take(CGERenderer* renderer, CGImgFontTextBatch& other) {
    if (other.m_vertices.empty()) return;
    // Must come before the font and flags are replaced, because Draw uses them for the texts
    // already queued.
    if (!m_vertices.empty() && !DrawsAlike(other.m_pFont, other.m_dwFlags)) Draw(renderer);
    m_pFont = other.m_pFont;
    m_dwFlags = other.m_dwFlags;
    m_vertices.insert(m_vertices.end(), other.m_vertices.begin(), other.m_vertices.end());
    other.m_vertices.clear();
}

void CGImgFontTextBatch::Draw(CGERenderer* renderer) {
    if (m_pFont != nullptr && !m_vertices.empty()) {
        m_pFont->DrawQuads(renderer, m_vertices.data(), static_cast<uint32_t>(m_vertices.size() / 6), m_dwFlags);
    }
    // Emptied whatever DrawQuads returned, so texts that could not be drawn are dropped, not tried
    // again.
    m_vertices.clear();
}

}  // namespace KV3
