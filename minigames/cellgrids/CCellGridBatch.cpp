/*
 * Collects geometries, animation layers and texts that are added in drawing order and draws them
 * later in fewer batches, with overlapping pieces still in that order. Each addition gets a look
 * number and a box, and a coarse grid over the bounds turns these into a level, whose batches take
 * the piece. Draw goes through the levels from the lowest up and then clears the grid for the next
 * queue. Look numbers, grid slots and the level count belong to one queue and are reset together.
 */
#include "minigames/cellgrids/CCellGridBatch.h"

#include <algorithm>
#include <cmath>

#include "effects/sprites/SpriteDrawnLayers.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFGR.h"

namespace KV3 {
namespace {

// The box of `box` carried by the matrix: the bounds of its four corners.
CGRect CarriedBox(const CGRect& box, const CGMatrix& m) {
    // Starts inside out, so the first corner sets all four sides. A box from -10 to 10, scaled by
    // 2 and moved by 100, becomes 80 to 120.
    CGRect out{INFINITY, INFINITY, -INFINITY, -INFINITY, 0.0f};
    for (const float x : {box.left, box.right}) {
        for (const float y : {box.top, box.bottom}) {
            const float cx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
            const float cy = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
            out.left = std::min(out.left, cx);
            out.right = std::max(out.right, cx);
            out.top = std::min(out.top, cy);
            out.bottom = std::max(out.bottom, cy);
        }
    }
    return out;
}

// Grid cells along a side of `extent` units, each `cell` wide: 1 .. 64.
int32_t CellsAlong(float extent, float cell) {
    // An extent of 100 with cells of 30 gives 4, the last one partly used.
    const float cells = std::ceil(extent / cell);
    if (!(cells >= 1.0f)) return 1;  // also NaN
    return cells >= 64.0f ? 64 : static_cast<int32_t>(cells);
}

}  // namespace

// Draw what is queued before starting on new bounds: this resets the grid and the looks but leaves
// the pieces already held in m_levels.
void CCellGridBatch::Begin(const CGRect& bounds, float grain) {
    m_rcBounds = bounds;
    m_fGrain = grain;
    const float width = bounds.right - bounds.left;
    const float height = bounds.bottom - bounds.top;
    // Large bounds get cells wider than the grain to limit their number. Wider cells can only make
    // pieces that do not touch share a cell, which costs levels but keeps the order.
    m_fCell = std::max({grain, width / kMaxCells, height / kMaxCells});
    if (!std::isfinite(m_fCell) || !std::isfinite(bounds.left) || !std::isfinite(bounds.top) || m_fCell <= 0.0f) {
        // Unusable bounds: one cell for everything.
        m_fCell = 1.0f;
        m_nCols = m_nRows = 1;
    } else {
        m_nCols = CellsAlong(width, m_fCell);
        m_nRows = CellsAlong(height, m_fCell);
    }
    const size_t slots = static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows);
    // A grid nothing was placed on since it was cleared is clear already.
    if (m_nLevels > 0 || m_slots.size() != slots) m_slots.assign(slots, Slot{});
    m_looks.clear();
    m_nLevels = 0;
}

int32_t CCellGridBatch::LookIndex(const Look& look) {
    for (size_t i = m_looks.size(); i-- > 0;) {
        if (m_looks[i] == look) return static_cast<int32_t>(i);
    }
    m_looks.push_back(look);
    return static_cast<int32_t>(m_looks.size() - 1);
}

CCellGridBatch::Level& CCellGridBatch::LevelAt(int32_t level) {
    const auto at = static_cast<size_t>(level);
    if (at >= m_levels.size()) m_levels.resize(at + 1);
    return m_levels[at];
}

CGImgFontTextBatch& CCellGridBatch::TextsOf(Level& level, int32_t look) {
    // Only the first `used` entries count. Those after them are kept for reuse and still carry
    // look numbers of an earlier queue, which may mean another look now.
    for (size_t i = 0; i < level.used; ++i) {
        if (level.texts[i].look == look) return level.texts[i].batch;
    }
    if (level.used == level.texts.size()) level.texts.emplace_back();
    Texts& texts = level.texts[level.used++];
    texts.look = look;
    return texts.batch;
}

// Values outside the bounds go to the edge cells, so boxes that overlap out there still meet in a
// cell. The limits are tested as floats, before a huge value could overflow the cast.
int32_t CCellGridBatch::Cell(float value, float origin, int32_t count) const {
    const float at = std::floor((value - origin) / m_fCell);
    if (!(at >= 0.0f)) return 0;  // also NaN
    return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(at);
}

int32_t CCellGridBatch::Place(const CGRect& box, int32_t look) {
    const int32_t c0 = Cell(box.left, m_rcBounds.left, m_nCols);
    const int32_t c1 = Cell(box.right, m_rcBounds.left, m_nCols);
    const int32_t r0 = Cell(box.top, m_rcBounds.top, m_nRows);
    const int32_t r1 = Cell(box.bottom, m_rcBounds.top, m_nRows);
    int32_t level = 0;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            const Slot& slot = m_slots[static_cast<size_t>(r * m_nCols + c)];
            // A cell's top level holds one look, so a piece of that look may join it while another
            // must go above. Look A over cells with top 2 of A and top 3 of B gets max(1, 3) = 3,
            // and both cells then have top 4 of A.
            if (slot.top > 0) level = std::max(level, slot.look == look ? slot.top - 1 : slot.top);
        }
    }
    // Every covered cell now tops out at this level: the cells already there
    // hold this look only, the others are raised to it.
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) m_slots[static_cast<size_t>(r * m_nCols + c)] = {level + 1, look};
    }
    m_nLevels = std::max(m_nLevels, level + 1);
    return level;
}

void CCellGridBatch::Add(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place) {
    if (renderer == nullptr || geometry == nullptr) return;
    CGRect box;
    if (!CGERGeometryBatch::GetExtent(*geometry, &box)) {
        // What is queued came earlier, so it must be drawn before this geometry, which is rendered
        // at once.
        Draw(renderer);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(place);
        geometry->Render(renderer);
        renderer->PopWorldMatrix();
        return;
    }
    if (m_slots.empty()) Begin(m_rcBounds, m_fGrain);
    CGERMaterial* material = geometry->PeekMesh()->PeekMaterial();
    // The colour is part of the look: one material queued in two colours makes two looks, which
    // take different levels where they share a cell.
    const int32_t look = LookIndex({material, material->m_vColor});
    LevelAt(Place(CarriedBox(box, place), look)).pieces.Add(renderer, geometry, place);
}

void CCellGridBatch::AddAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector3& at) {
    CGMatrix place;
    place.SetTranslationV(at);
    Add(renderer, geometry, place);
}

bool CCellGridBatch::AddAnimation(CGERenderer* renderer, CGSpriteAnimation* animation, const CGMatrix& place) {
    if (renderer == nullptr || animation == nullptr) return false;
    return SpriteAnim_ForEachDrawnLayer(*animation, place,
                                        [this, renderer](CGExpSimpleGeometryR* geometry, const CGMatrix& layerPlace) {
                                            Add(renderer, geometry, layerPlace);
                                        });
}

bool CCellGridBatch::AddText(CGERenderer* renderer, CGImgFontR* font, const char16_t* text, int32_t n,
                             const CGVector3& at, uint32_t color, uint32_t flags) {
    CGRect box;
    // The text is built in m_text first because its box is needed to choose a level. On failure
    // nothing has been placed.
    if (!m_text.Add(renderer, font, text, n, at, color, flags, &box)) return false;
    if (m_slots.empty()) Begin(m_rcBounds, m_fGrain);
    // The text's colour is left out of the look, so texts of one font and equal flags share a
    // batch whatever their colours.
    const int32_t look = LookIndex({nullptr, CGColor(), font, flags});
    TextsOf(LevelAt(Place(box, look)), look).Take(renderer, m_text);
    return true;
}

void CCellGridBatch::Draw(CGERenderer* renderer) {
    const auto levels = std::min(static_cast<size_t>(m_nLevels), m_levels.size());
    for (size_t i = 0; i < levels; ++i) {
        Level& level = m_levels[i];
        // Pieces and texts of one level have different looks and so share no grid cell, which lets
        // all the pieces go before the texts.
        level.pieces.Draw(renderer);
        for (size_t t = 0; t < level.used; ++t) level.texts[t].batch.Draw(renderer);
        level.used = 0;
    }
    if (m_nLevels > 0) Begin(m_rcBounds, m_fGrain);
}

}  // namespace KV3
