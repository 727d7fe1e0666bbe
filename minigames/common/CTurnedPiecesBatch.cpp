#include "minigames/common/CTurnedPiecesBatch.h"

#include <algorithm>
#include <limits>

#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// `box` with its edges in order and a pixel more on every side for the
// snapping to whole pixels.
CGRect Widened(const CGRect& box) {
    return {std::min(box.left, box.right) - 1.0f, std::min(box.top, box.bottom) - 1.0f,
            std::max(box.left, box.right) + 1.0f, std::max(box.top, box.bottom) + 1.0f, 0.0f};
}

}  // namespace

void CTurnedPiecesBatch::AddGeometry(CGExpSimpleGeometryR* geometry, const CGMatrix& place, float alpha) {
    if (geometry == nullptr) return;
    SPiece& piece = m_pieces.emplace_back();
    piece.geometry = geometry;
    piece.place = place;
    piece.alpha = alpha;
    piece.look = LookOf(geometry, alpha);
    CGRect extent;
    piece.boxed = CGERGeometryBatch::GetExtent(*geometry, &extent);
    if (piece.boxed) CGRect::TransformBoundsTo(piece.rect, extent, place);
}

void CTurnedPiecesBatch::AddGeometryAt(CGExpSimpleGeometryR* geometry, float x, float y, float alpha) {
    CGMatrix place;
    place.SetTranslation(x, y, 0.0f);
    AddGeometry(geometry, place, alpha);
}

void CTurnedPiecesBatch::AddRect(CGERTexture* texture, const CGRect& rect, uint32_t color) {
    SPiece& piece = m_pieces.emplace_back();
    piece.texture = texture;
    piece.rect = rect;
    piece.color = color;
    piece.look = LookOf(texture, -1.0f);
}

int32_t CTurnedPiecesBatch::LookOf(const void* what, float alpha) {
    // Only the latest looks are searched, keeping a board of many looks
    // linear: a look found no more takes a new index and only counts as a
    // look of its own, which may cost a level but never the order.
    constexpr size_t kSearched = 8;
    const size_t stop = m_looksSeen.size() > kSearched ? m_looksSeen.size() - kSearched : 0;
    for (size_t i = m_looksSeen.size(); i-- > stop;) {
        if (m_looksSeen[i].what == what && m_looksSeen[i].alpha == alpha) return static_cast<int32_t>(i);
    }
    m_looksSeen.push_back({what, alpha});
    return static_cast<int32_t>(m_looksSeen.size() - 1);
}

void CTurnedPiecesBatch::Draw(CGERenderer* renderer) {
    if (renderer == nullptr) {
        Empty();
        return;
    }
    size_t begin = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].boxed) continue;
        DrawLevels(renderer, begin, i);
        SPiece& alone = m_pieces[i];
        alone.geometry->SetAlpha(alone.alpha);
        m_looks.Add(renderer, alone.geometry, alone.place);  // drawn at once
        begin = i + 1;
    }
    DrawLevels(renderer, begin, m_pieces.size());
    Empty();
}

void CTurnedPiecesBatch::Empty() {
    m_pieces.clear();
    m_looksSeen.clear();
    // No more looks than pieces: room for as many as the queue holds, so
    // the looks grow only when the queue does.
    m_looksSeen.reserve(m_pieces.capacity());
}

void CTurnedPiecesBatch::PlaceInLevels(size_t begin, size_t end) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    CGRect bounds{kHuge, kHuge, -kHuge, -kHuge, 0.0f};
    float reach = 0.0f;
    m_boxes.clear();
    for (size_t i = begin; i < end; ++i) {
        const CGRect box = Widened(m_pieces[i].rect);
        m_boxes.push_back(box);
        bounds = {std::min(bounds.left, box.left), std::min(bounds.top, box.top), std::max(bounds.right, box.right),
                  std::max(bounds.bottom, box.bottom), 0.0f};
        reach = std::max({reach, box.right - box.left, box.bottom - box.top});
    }
    m_levels.Begin(bounds, reach);
    for (size_t i = begin; i < end; ++i) m_pieces[i].level = m_levels.Place(m_boxes[i - begin], m_pieces[i].look);
    // Counting sort by level, pieces of a level in queue order.
    m_levelEnds.reserve(end - begin);
    m_levelEnds.assign(static_cast<size_t>(m_levels.GetLevelCount()), 0);
    for (size_t i = begin; i < end; ++i) ++m_levelEnds[static_cast<size_t>(m_pieces[i].level)];
    uint32_t start = 0;
    for (uint32_t& levelEnd : m_levelEnds) {
        const uint32_t count = levelEnd;
        levelEnd = start;  // the level's next free slot while filling
        start += count;
    }
    m_order.resize(end - begin);
    for (size_t i = begin; i < end; ++i) {
        m_order[m_levelEnds[static_cast<size_t>(m_pieces[i].level)]++] = static_cast<uint32_t>(i);
    }
}

void CTurnedPiecesBatch::DrawLevels(CGERenderer* renderer, size_t begin, size_t end) {
    if (begin >= end) return;
    PlaceInLevels(begin, end);
    uint32_t levelBegin = 0;
    for (const uint32_t levelEnd : m_levelEnds) {
        DrawLevel(renderer, levelBegin, levelEnd);
        levelBegin = levelEnd;
    }
}

void CTurnedPiecesBatch::DrawLevel(CGERenderer* renderer, uint32_t begin, uint32_t end) {
    // The squares, one batch per texture in the order the textures come.
    m_textures.clear();
    for (uint32_t i = begin; i < end; ++i) {
        const SPiece& piece = m_pieces[m_order[i]];
        if (piece.geometry == nullptr && std::find(m_textures.begin(), m_textures.end(), piece.texture) ==
                                             m_textures.end()) {
            m_textures.push_back(piece.texture);
        }
    }
    for (CGERTexture* texture : m_textures) {
        for (uint32_t i = begin; i < end; ++i) {
            const SPiece& piece = m_pieces[m_order[i]];
            if (piece.geometry == nullptr && piece.texture == texture) {
                m_rects.Add(piece.rect, piece.color, 0.0f, 0.0f, 1.0f, 1.0f);
            }
        }
        m_rects.Draw(renderer, texture);
    }
    // Then the geometries, one batch per look.
    for (uint32_t i = begin; i < end; ++i) {
        const SPiece& piece = m_pieces[m_order[i]];
        if (piece.geometry == nullptr) continue;
        piece.geometry->SetAlpha(piece.alpha);
        m_looks.Add(renderer, piece.geometry, piece.place);
    }
    m_looks.Draw(renderer);
}

}  // namespace KV3
