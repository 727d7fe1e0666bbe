#include "minigames/freeform/CStarFieldBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

CGRect Union(const CGRect& a, const CGRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom), 0.0f};
}

CGRect TwinkleSquare(float half) {
    CGRect square;
    CGRect::FromCenterSquare(square, {0.0f, 0.0f}, half, 0.0f);
    return square;
}

}  // namespace

void CStarFieldBatch::Add(float x, float y, float half) { m_stars.push_back({x, y, half, 0}); }

void CStarFieldBatch::PlaceInLevels(CGExpSimpleGeometryR* look, bool twinkles) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    CGRect lookBox;
    // A look the batch cannot carry is drawn at once, star by star: one
    // star per level keeps the order.
    const bool boxed = CGERGeometryBatch::GetExtent(*look, &lookBox);
    CGRect bounds{kHuge, kHuge, -kHuge, -kHuge, 0.0f};
    float reach = boxed ? 0.0f : std::numeric_limits<float>::infinity();
    m_boxes.clear();
    for (const SStar& star : m_stars) {
        CGRect box = lookBox;
        if (twinkles) {
            const float half = std::abs(star.half);
            box = Union(box, {-half, -half, half, half, 0.0f});
        }
        // A pixel more on every side for the snapping to whole pixels.
        box = {box.left + star.x - 1.0f, box.top + star.y - 1.0f, box.right + star.x + 1.0f,
               box.bottom + star.y + 1.0f, 0.0f};
        m_boxes.push_back(box);
        bounds = Union(bounds, box);
        reach = std::max({reach, box.right - box.left, box.bottom - box.top});
    }
    m_levels.Begin(bounds, reach);
    for (size_t i = 0; i < m_stars.size(); ++i) m_stars[i].level = m_levels.Place(m_boxes[i]);
    // Counting sort by level, stars of a level in queue order.
    m_levelEnds.reserve(m_stars.size());
    m_levelEnds.assign(static_cast<size_t>(m_levels.GetLevelCount()), 0);
    for (const SStar& star : m_stars) ++m_levelEnds[static_cast<size_t>(star.level)];
    uint32_t start = 0;
    for (uint32_t& end : m_levelEnds) {
        const uint32_t count = end;
        end = start;  // the level's next free slot while filling
        start += count;
    }
    m_order.resize(m_stars.size());
    for (size_t i = 0; i < m_stars.size(); ++i) {
        m_order[m_levelEnds[static_cast<size_t>(m_stars[i].level)]++] = static_cast<uint32_t>(i);
    }
}

void CStarFieldBatch::Draw(CGERenderer* renderer, CGExpSimpleGeometryR* look, CGERTexture* twinkle, uint32_t color) {
    if (renderer == nullptr || look == nullptr || m_stars.empty()) {
        m_stars.clear();
        return;
    }
    PlaceInLevels(look, twinkle != nullptr);
    // A level holds at most every star: room for them all, so the batches
    // do not grow on a later frame whose levels are fuller.
    m_looks.Reserve(*look, m_stars.size());
    if (twinkle != nullptr) m_twinkles.Reserve(m_stars.size());
    uint32_t begin = 0;
    for (const uint32_t end : m_levelEnds) {
        for (uint32_t i = begin; i < end; ++i) {
            const SStar& star = m_stars[m_order[i]];
            m_looks.AddAt(renderer, look, star.x, star.y);
        }
        m_looks.Draw(renderer);
        if (twinkle != nullptr) {
            for (uint32_t i = begin; i < end; ++i) {
                const SStar& star = m_stars[m_order[i]];
                m_twinkles.AddMoved(TwinkleSquare(star.half), star.x, star.y, color, 0.0f, 0.0f, 1.0f, 1.0f);
            }
            renderer->ApplyTransforms();
            m_twinkles.Draw(renderer, twinkle);
        }
        begin = end;
    }
    m_stars.clear();
}

}  // namespace KV3
