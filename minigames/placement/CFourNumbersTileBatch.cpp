/*
 * Queues tiles and their symbols in drawing order, then draws them grouped by level so that
 * overlaps look as if the pieces had been drawn one by one. Add opens a piece and AddText attaches
 * to the piece opened last, so a tile must be queued before its symbols. Draw gets a level for
 * each piece from PlacePieces, merges the pieces into the two batches of their levels and empties
 * the queue. Slots for pieces and levels are reused by later calls.
 */
#include "minigames/placement/CFourNumbersTileBatch.h"

#include <algorithm>

#include "minigames/common/GameArea.h"
#include "objects/ObjectMath.h"

namespace KV3 {
bool CFourNumbersTileBatch::KeepsToItsCell(const Piece& piece) {
    const CGRect& cell = piece.cell;
    const CGRect& tile = piece.tileBox;
    const bool tileInside =
        tile.left >= cell.left && tile.right <= cell.right && tile.top >= cell.top && tile.bottom <= cell.bottom;
    // Left of and above the cell lie only cells drawn before it.
    const bool symbolsBefore =
        !piece.hasSymbols || (piece.symbolBox.right <= cell.right && piece.symbolBox.bottom <= cell.bottom);
    // An off-grid piece can still hold the cell of an earlier use of its slot; hasCell keeps that
    // stale rectangle from counting.
    return piece.hasCell && tileInside && symbolsBefore;
}

bool CFourNumbersTileBatch::Add(CGERenderer* renderer, CGExpSimpleGeometryR& tile, const CGVector3& at,
                                const CGRect* cell) {
    CGRect extent;
    if (renderer == nullptr || !CGERGeometryBatch::GetExtent(tile, &extent)) return false;
    if (m_nPieces == m_pieces.size()) m_pieces.emplace_back();
    Piece& piece = m_pieces[m_nPieces++];
    // Only the pointer is kept, so the tile must outlive the next Draw.
    piece.tile = &tile;
    piece.at = at;
    piece.tileBox = {extent.left + at.x, extent.top + at.y, extent.right + at.x, extent.bottom + at.y, 0.0f};
    piece.box = piece.tileBox;
    piece.hasSymbols = false;
    piece.hasCell = cell != nullptr;
    if (cell != nullptr) piece.cell = *cell;
    return true;
}

void CFourNumbersTileBatch::AddText(CGERenderer* renderer, CGImgFontR* font, const char16_t* text,
                                    const CGVector3& at, uint32_t color, uint32_t flags) {
    if (m_nPieces == 0) return;
    Piece& piece = m_pieces[m_nPieces - 1];
    CGRect box;
    if (!piece.symbols.Add(renderer, font, text, 0, at, color, flags, &box)) return;
    // A reused slot may hold an old symbolBox, so the first symbol replaces it and later ones only
    // widen it.
    if (!piece.hasSymbols) piece.symbolBox = box;
    piece.hasSymbols = true;
    GameArea_Enclose(piece.symbolBox, box);
    GameArea_Enclose(piece.box, box);
}

void CFourNumbersTileBatch::PlacePieces() {
    // Level 0 for all pieces is the final answer when the early return below is taken. At least
    // one piece must be queued, because the bounds start from m_pieces[0]; Draw checks that.
    m_placed.assign(m_nPieces, 0);
    CGRect bounds = m_pieces[0].box;
    float reach = 0.0f;
    bool apart = true;
    for (size_t i = 0; i < m_nPieces; ++i) {
        const Piece& piece = m_pieces[i];
        apart = apart && KeepsToItsCell(piece);
        GameArea_Enclose(bounds, piece.box);
        // The reach is the longest side of any box: boxes of 40 x 60 and 80 x 30 give 80.
        reach = std::max({reach, piece.box.right - piece.box.left, piece.box.bottom - piece.box.top});
    }
    if (apart) return;
    m_sorter.Begin(bounds, reach);
    for (size_t i = 0; i < m_nPieces; ++i) m_placed[i] = m_sorter.Place(m_pieces[i].box);
}

void CFourNumbersTileBatch::Draw(CGERenderer* renderer) {
    if (m_nPieces == 0) return;
    PlacePieces();
    size_t levels = 0;
    for (size_t i = 0; i < m_nPieces; ++i) {
        const auto level = static_cast<size_t>(m_placed[i]);
        if (level >= m_levels.size()) m_levels.resize(level + 1);
        // m_levels keeps levels from earlier frames, so the number used this time is counted
        // separately.
        levels = std::max(levels, level + 1);
        Piece& piece = m_pieces[i];
        m_levels[level].tiles.Add(renderer, piece.tile, Translation(piece.at));
        m_levels[level].symbols.Take(renderer, piece.symbols);
    }
    for (size_t level = 0; level < levels; ++level) {
        m_levels[level].tiles.Draw(renderer);
        m_levels[level].symbols.Draw(renderer);
    }
    m_nPieces = 0;
}

}  // namespace KV3
