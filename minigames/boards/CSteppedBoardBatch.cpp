#include "minigames/boards/CSteppedBoardBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "effects/sprites/SpriteDrawnLayers.h"
#include "foundation/CGVector3.h"
#include "render/CGERMaterial.h"
#include "render/CGERRectFrameLines.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFGR.h"

namespace KV3 {
namespace {

// How far a box reaches past its piece on every side: boxes that touch
// count as overlapping, even after rounding.
constexpr float kBoxMargin = 1.0f / 64.0f;
// How far a line's pixels may lie from it: half a pixel, and as much again
// for a world drawn at down to half a pixel per unit.
constexpr float kLineReach = 1.0f;

// `box` widened by `reach` and the margin on every side.
CGRect Widened(const CGRect& box, float reach) {
    const float by = reach + kBoxMargin;
    return {box.left - by, box.top - by, box.right + by, box.bottom + by, 0.0f};
}

// The box of `box` carried through the affine `place`, with the margin.
CGRect PlacedBox(const CGRect& box, const CGMatrix& place) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    CGRect out{kHuge, kHuge, -kHuge, -kHuge, 0.0f};
    for (const float x : {box.left, box.right}) {
        for (const float y : {box.top, box.bottom}) {
            const float px = x * place.m[0][0] + y * place.m[1][0] + place.m[3][0];
            const float py = x * place.m[0][1] + y * place.m[1][1] + place.m[3][1];
            out = {std::min(out.left, px), std::min(out.top, py), std::max(out.right, px), std::max(out.bottom, py),
                   0.0f};
        }
    }
    return Widened(out, 0.0f);
}

// The material whose colour the geometry is drawn in; null without one.
CGERMaterial* MaterialOf(const CGExpSimpleGeometryR& geometry) {
    const TVFGR* mesh = geometry.PeekMesh();
    return mesh != nullptr ? mesh->PeekMaterial() : nullptr;
}

bool Overlap(const CGRect& a, const CGRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The box of the line between two points, as far as its pixels reach.
CGRect LineBox(const CVertexCT1& from, const CVertexCT1& to) {
    const CGRect ends{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y),
                      0.0f};
    return Widened(ends, kLineReach);
}

}  // namespace

void CSteppedBoardBatch::Add(CGERenderer* renderer, CGExpSimpleGeometryR* look, float alpha, const CGMatrix& place) {
    if (renderer == nullptr || look == nullptr) return;
    look->SetAlpha(alpha);
    AddGeometry(renderer, look, place);
}

bool CSteppedBoardBatch::AddAnimation(CGERenderer* renderer, CGSpriteAnimation* animation, const CGMatrix& place) {
    if (renderer == nullptr || animation == nullptr) return false;
    return SpriteAnim_ForEachDrawnLayer(*animation, place,
                                        [this, renderer](CGExpSimpleGeometryR* geometry, const CGMatrix& layerPlace) {
                                            AddGeometry(renderer, geometry, layerPlace);
                                        });
}

const CSteppedBoardBatch::SExtent& CSteppedBoardBatch::ExtentOf(const CGExpSimpleGeometryR& look) {
    // Fibonacci hashing: the top bits of the address times 2^64 / phi.
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&look));
    SExtent& known = m_extents[(address * 0x9E3779B97F4A7C15ull) >> (64 - kExtentBits)];
    if (known.look == &look && known.queue == m_nQueue) return known;
    known.look = &look;
    known.queue = m_nQueue;
    known.carried = CGERGeometryBatch::GetExtent(look, &known.box);
    return known;
}

void CSteppedBoardBatch::AddGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place) {
    const SExtent& extent = ExtentOf(*geometry);
    if (extent.carried) {
        const CGColor color = MaterialOf(*geometry)->m_vColor;
        m_pieces.push_back({geometry, color, PlacedBox(extent.box, place), 0, static_cast<uint32_t>(m_places.size()),
                            EKind::kGeometry});
        m_places.push_back(place);
        return;
    }
    // Drawn at once: the queue first, which gives the queued materials
    // their colours back, so this geometry's own is kept aside.
    CGERMaterial* material = MaterialOf(*geometry);
    const CGColor own = material != nullptr ? material->m_vColor : CGColor{};
    Flush(renderer);
    if (material != nullptr) material->m_vColor = own;
    m_batch.Add(renderer, geometry, place);
}

void CSteppedBoardBatch::AddFrame(uint32_t color, const CGRect& rect, const CGMatrix& place) {
    if (!m_blFrameLines || color != m_frameColor || std::memcmp(&rect, &m_frameRect, sizeof rect) != 0) {
        RectFrameLines(rect, color, m_frameLines);
        CGColor::FromARGB(m_frameLook, color);
        m_frameRect = rect;
        m_frameColor = color;
        m_blFrameLines = true;
    }
    // Each line starts where the one before it ends, so their starts are
    // the corners.
    const auto index = static_cast<uint32_t>(m_frames.size());
    SFrame& frame = m_frames.emplace_back();
    constexpr float kHuge = std::numeric_limits<float>::max();
    CGRect corners{kHuge, kHuge, -kHuge, -kHuge, 0.0f};
    for (int32_t k = 0; k < kFrameLines; ++k) {
        const CVertexCT1& corner = frame.corners[k] = CGERGeometryBatch::Carried(m_frameLines[2 * k], place);
        corners.left = std::min(corners.left, corner.x);
        corners.top = std::min(corners.top, corner.y);
        corners.right = std::max(corners.right, corner.x);
        corners.bottom = std::max(corners.bottom, corner.y);
    }
    m_pieces.push_back({nullptr, m_frameLook, Widened(corners, kLineReach), 0, index, EKind::kFrame});
}

void CSteppedBoardBatch::AddRect(const CGRect& rect, uint32_t color) {
    // The corners DrawTexturedRect draws, snapped to whole pixels.
    CVertexCT1 corners[4];
    TexturedRectCorners(rect, color, 0.0f, 0.0f, 1.0f, 1.0f, corners);
    const CVertexCT1& a = corners[1];
    const CVertexCT1& b = corners[2];
    const CGRect drawn{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), 0.0f};
    CGColor look;
    CGColor::FromARGB(look, color);
    m_pieces.push_back(
        {nullptr, look, Widened(drawn, 0.0f), 0, static_cast<uint32_t>(m_rects.size()), EKind::kRect});
    m_rects.push_back({rect, color});
}

bool CSteppedBoardBatch::SameLook(const SPiece& a, const SPiece& b) {
    return a.kind == b.kind && a.look == b.look && a.color == b.color;
}

void CSteppedBoardBatch::BeginGrid() {
    constexpr float kHuge = std::numeric_limits<float>::max();
    m_bounds = {kHuge, kHuge, -kHuge, -kHuge, 0.0f};
    float reach = 0.0f;
    for (const SPiece& piece : m_pieces) {
        const CGRect& box = piece.box;
        m_bounds = {std::min(m_bounds.left, box.left), std::min(m_bounds.top, box.top),
                    std::max(m_bounds.right, box.right), std::max(m_bounds.bottom, box.bottom), 0.0f};
        reach = std::max({reach, box.right - box.left, box.bottom - box.top});
    }
    const float width = m_bounds.right - m_bounds.left;
    const float height = m_bounds.bottom - m_bounds.top;
    // Cells no smaller than a box, so a box covers at most 2 x 2 of them.
    m_fCell = std::max({reach, width / kMaxCells, height / kMaxCells});
    const auto along = [this](float extent) {
        const float cells = std::ceil(extent / m_fCell);
        if (!(cells >= 1.0f)) return 1;  // also NaN
        return cells >= kMaxCells ? kMaxCells : static_cast<int32_t>(cells);
    };
    if (!std::isfinite(m_fCell) || !std::isfinite(width) || !std::isfinite(height) || m_fCell <= 0.0f) {
        // Unusable boxes: one cell, so overlap is assumed everywhere.
        m_fCell = 1.0f;
        m_nCols = m_nRows = 1;
    } else {
        m_nCols = along(width);
        m_nRows = along(height);
    }
    m_fPerCell = 1.0f / m_fCell;
    const size_t cells = static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows);
    m_tops.assign(cells, 0);
    m_flatLooks.assign(cells, kNoFlatLook);
    // Each bin's slots counted, then laid end to end.
    m_binStarts.assign(2 * cells + 1, 0);
    m_spans.resize(m_pieces.size());
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const CGRect& box = m_pieces[i].box;
        // Kept in registers while the counts, which could alias it, grow.
        const SSpan span{GridCell(box.left, m_bounds.left, m_nCols), GridCell(box.right, m_bounds.left, m_nCols),
                         GridCell(box.top, m_bounds.top, m_nRows), GridCell(box.bottom, m_bounds.top, m_nRows)};
        const bool flat = IsFlat(m_pieces[i]);
        m_spans[i] = span;
        for (int32_t r = span.r0; r <= span.r1; ++r) {
            for (int32_t c = span.c0; c <= span.c1; ++c)
                ++m_binStarts[Bin(static_cast<size_t>(r * m_nCols + c), flat) + 1];
        }
    }
    for (size_t bin = 1; bin < m_binStarts.size(); ++bin) m_binStarts[bin] += m_binStarts[bin - 1];
    m_binEnds.assign(m_binStarts.begin(), m_binStarts.end() - 1);
    // Room to spare, so a board whose pieces cover a few more cells next
    // frame allocates nothing.
    if (m_slots.capacity() < m_binStarts.back()) m_slots.reserve(2 * m_binStarts.back());
    m_slots.resize(m_binStarts.back());
}

int32_t CSteppedBoardBatch::GridCell(float value, float origin, int32_t count) const {
    // Any rounding does, as every box is entered and looked up alike.
    const float at = std::floor((value - origin) * m_fPerCell);
    if (!(at >= 0.0f)) return 0;  // also NaN
    return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(at);
}

CSteppedBoardBatch::SParts CSteppedBoardBatch::PartsOf(const SPiece& piece) const {
    SParts parts;
    if (piece.kind != EKind::kFrame) {
        parts.boxes[0] = piece.box;
        parts.levels[0] = piece.level;
        parts.count = 1;
        return parts;
    }
    const SFrame& frame = m_frames[piece.shape];
    for (int32_t k = 0; k < kFrameLines; ++k) {
        parts.boxes[k] = LineBox(frame.corners[k], frame.corners[(k + 1) % kFrameLines]);
        parts.levels[k] = frame.levels[k];
    }
    parts.count = kFrameLines;
    return parts;
}

void CSteppedBoardBatch::LevelOf(const SPiece& piece, SParts& parts, const SSpan& span) const {
    for (int32_t r = span.r0; r <= span.r1; ++r) {
        for (int32_t c = span.c0; c <= span.c1; ++c) {
            const auto cell = static_cast<size_t>(r * m_nCols + c);
            // Nothing entered here could lift a level further.
            if (m_tops[cell] <= Lowest(parts)) continue;
            LevelAbove(piece, parts, Bin(cell, false));
            // Flat pieces of a flat piece's own look leave its levels alone.
            const int32_t flat = m_flatLooks[cell];
            if (IsFlat(piece) && (flat == kNoFlatLook || (flat >= 0 && SameLook(m_pieces[flat], piece)))) continue;
            LevelAbove(piece, parts, Bin(cell, true));
        }
    }
}

void CSteppedBoardBatch::LevelAbove(const SPiece& piece, SParts& parts, size_t bin) const {
    int32_t lowest = Lowest(parts);
    // Latest first: later pieces tend to lie higher, so the level rises
    // early and the earlier pieces below it are passed over.
    const SSlot* first = m_slots.data() + m_binStarts[bin];
    for (const SSlot* slot = m_slots.data() + m_binEnds[bin]; slot-- != first;) {
        if (slot->level < lowest || !Overlap(slot->box, piece.box)) continue;
        const SPiece& earlier = m_pieces[slot->piece];
        const bool sameLook = SameLook(earlier, piece);
        if (sameLook && IsFlat(piece)) continue;
        LiftAbove(earlier, parts, sameLook ? 0 : 1);
        lowest = Lowest(parts);
    }
}

void CSteppedBoardBatch::LiftAbove(const SPiece& earlier, SParts& parts, int32_t lift) const {
    if (earlier.kind != EKind::kFrame) {
        // A piece of one part is its box, which overlaps the piece's box.
        for (int32_t i = 0; i < parts.count; ++i) {
            if (parts.count > 1 && !Overlap(earlier.box, parts.boxes[i])) continue;
            parts.levels[i] = std::max(parts.levels[i], earlier.level + lift);
        }
        return;
    }
    const SFrame& frame = m_frames[earlier.shape];
    for (int32_t k = 0; k < kFrameLines; ++k) {
        const CGRect line = LineBox(frame.corners[k], frame.corners[(k + 1) % kFrameLines]);
        for (int32_t i = 0; i < parts.count; ++i) {
            if (Overlap(line, parts.boxes[i])) parts.levels[i] = std::max(parts.levels[i], frame.levels[k] + lift);
        }
    }
}

void CSteppedBoardBatch::Enter(uint32_t index, size_t cell) {
    const SPiece& piece = m_pieces[index];
    const bool flat = IsFlat(piece);
    m_slots[m_binEnds[Bin(cell, flat)]++] = {piece.box, piece.level, index};
    m_tops[cell] = std::max(m_tops[cell], piece.level + 1);
    if (!flat) return;
    int32_t& look = m_flatLooks[cell];
    if (look == kNoFlatLook) {
        look = static_cast<int32_t>(index);
    } else if (look >= 0 && !SameLook(m_pieces[look], piece)) {
        look = kMixedFlatLooks;
    }
}

void CSteppedBoardBatch::PlaceInLevels() {
    BeginGrid();
    int32_t levels = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        SPiece& piece = m_pieces[i];
        const SSpan span = m_spans[i];
        SParts parts = PartsOf(piece);
        LevelOf(piece, parts, span);
        piece.level = *std::max_element(parts.levels, parts.levels + parts.count);
        if (piece.kind == EKind::kFrame) std::copy_n(parts.levels, kFrameLines, m_frames[piece.shape].levels);
        levels = std::max(levels, piece.level + 1);
        for (int32_t r = span.r0; r <= span.r1; ++r) {
            for (int32_t c = span.c0; c <= span.c1; ++c) {
                Enter(static_cast<uint32_t>(i), static_cast<size_t>(r * m_nCols + c));
            }
        }
    }
    // Level by level in queue order, counted out by level as the levels
    // are few: frame lines straight into their vertices, other pieces as
    // their indices.
    m_levelStarts.assign(static_cast<size_t>(levels) + 1, 0);
    m_lineStarts.assign(static_cast<size_t>(levels) + 1, 0);
    size_t lines = 0;
    for (const SPiece& piece : m_pieces) {
        if (piece.kind != EKind::kFrame) {
            ++m_levelStarts[static_cast<size_t>(piece.level) + 1];
            continue;
        }
        for (const int32_t level : m_frames[piece.shape].levels) ++m_lineStarts[static_cast<size_t>(level) + 1];
        lines += kFrameLines;
    }
    for (size_t l = 1; l <= static_cast<size_t>(levels); ++l) {
        m_levelStarts[l] += m_levelStarts[l - 1];
        m_lineStarts[l] += m_lineStarts[l - 1];
    }
    m_order.resize(m_pieces.size() - lines / kFrameLines);
    m_levelLines.resize(2 * lines);
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const SPiece& piece = m_pieces[i];
        if (piece.kind != EKind::kFrame) {
            m_order[m_levelStarts[static_cast<size_t>(piece.level)]++] = static_cast<uint32_t>(i);
            continue;
        }
        const SFrame& frame = m_frames[piece.shape];
        for (int32_t k = 0; k < kFrameLines; ++k) {
            CVertexCT1* line = &m_levelLines[2 * m_lineStarts[static_cast<size_t>(frame.levels[k])]++];
            line[0] = frame.corners[k];
            line[1] = frame.corners[(k + 1) % kFrameLines];
        }
    }
}

void CSteppedBoardBatch::Flush(CGERenderer* renderer) {
    if (m_pieces.empty()) return;
    if (renderer == nullptr) {
        Clear();
        return;
    }
    PlaceInLevels();
    uint32_t piece = 0;
    uint32_t line = 0;
    for (size_t level = 0; level + 1 < m_levelStarts.size(); ++level) {
        for (; piece < m_levelStarts[level]; ++piece) Stage(renderer, m_pieces[m_order[piece]]);
        DrawLevel(renderer, line, m_lineStarts[level]);
        line = m_lineStarts[level];
    }
    RestoreColors();
    Clear();
}

void CSteppedBoardBatch::Clear() {
    if (++m_nQueue == 0) {
        // Wrapped: no slot may keep an extent of an earlier queue.
        m_extents.fill(SExtent{});
        m_nQueue = 1;
    }
    m_pieces.clear();
    m_places.clear();
    m_frames.clear();
    m_rects.clear();
}

void CSteppedBoardBatch::Stage(CGERenderer* renderer, const SPiece& piece) {
    switch (piece.kind) {
        case EKind::kGeometry:
            MaterialOf(*piece.look)->m_vColor = piece.color;
            m_batch.Add(renderer, piece.look, m_places[piece.shape]);
            return;
        case EKind::kFrame:
            // Its lines are laid out level by level as it is placed.
            return;
        case EKind::kRect: {
            const SRect& r = m_rects[piece.shape];
            m_levelRects.Add(r.rect, r.color, 0.0f, 0.0f, 1.0f, 1.0f);
            m_blLevelRects = true;
            return;
        }
    }
}

void CSteppedBoardBatch::DrawLevel(CGERenderer* renderer, uint32_t firstLine, uint32_t endLine) {
    m_batch.Draw(renderer);
    if (firstLine == endLine && !m_blLevelRects) return;
    // Lines and rectangles are drawn with the device's own transforms.
    renderer->ApplyTransforms();
    if (firstLine != endLine) {
        renderer->DrawRectFrames(static_cast<int32_t>(endLine - firstLine), &m_levelLines[2 * size_t{firstLine}]);
    }
    m_levelRects.Draw(renderer, nullptr);
    m_blLevelRects = false;
}

void CSteppedBoardBatch::RestoreColors() {
    for (const SPiece& piece : m_pieces) {
        if (piece.kind == EKind::kGeometry) MaterialOf(*piece.look)->m_vColor = piece.color;
    }
}

}  // namespace KV3
