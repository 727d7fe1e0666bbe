#pragma once
// The edge-matching board's tiles and their symbols drawn in batches.
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "render/CGERBatchLevels.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGImgFontTextBatch.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CGImgFontR;

// Pieces of the edge-matching board, each a tile and the symbols drawn over
// it, drawn as they would be one after another but in one batch of tiles
// and one of symbols per level instead of a draw per tile and per symbol. A
// later tile may cover an earlier tile's symbols, so pieces are sorted into
// levels (CGERBatchLevels): two pieces of a level never overlap, and of two
// overlapping pieces the later one lies in a later level. Grid pieces, queued
// cell by cell row after row, all share one level when every tile stays
// inside its cell and no symbol reaches right of or below its cell: then no
// symbol lies under a tile drawn after it.
//
// The symbols of a piece share one font and one setting of the text effect
// (a piece's symbols of another kind would be drawn at once); the fonts
// must outlive the drawing. The storage is kept, so a board drawn every
// frame allocates nothing once its first frame is drawn.
class CFourNumbersTileBatch {
public:
    // Queues a piece: `tile` drawn at `at` with the forced colour its
    // material has when Draw is called. `cell` is the piece's grid cell
    // (cells that do not overlap, queued row after row, left to right);
    // null for a piece off the grid. False, with nothing queued, when a
    // batch cannot carry the tile.
    bool Add(CGERenderer* renderer, CGExpSimpleGeometryR& tile, const CGVector3& at, const CGRect* cell);
    // Queues a symbol of the piece queued last, as font->DrawText(renderer,
    // text, 0, 0, 0, 0, color, flags) draws it under a translation by `at`.
    void AddText(CGERenderer* renderer, CGImgFontR* font, const char16_t* text, const CGVector3& at, uint32_t color,
                 uint32_t flags);
    // Draws the queued pieces under the renderer's world matrix of this
    // moment, level after level, and empties the batch.
    void Draw(CGERenderer* renderer);

private:
    struct Piece {
        CGExpSimpleGeometryR* tile = nullptr;
        CGVector3 at;
        // The tile's box, the symbols' box and the box of both.
        CGRect tileBox;
        CGRect symbolBox;
        CGRect box;
        bool hasSymbols = false;
        CGRect cell;
        bool hasCell = false;
        // The symbols, queued until the piece's level is known.
        CGImgFontTextBatch symbols;
    };
    struct Level {
        CGERGeometryBatch tiles;
        CGImgFontTextBatch symbols;
    };
    // Whether the piece may share level 0 with the other grid pieces.
    static bool KeepsToItsCell(const Piece& piece);
    // The level of each piece, into m_placed.
    void PlacePieces();

    // The pieces queued; those past m_nPieces keep their storage.
    std::vector<Piece> m_pieces;
    size_t m_nPieces = 0;
    std::vector<int32_t> m_placed;
    std::vector<Level> m_levels;
    CGERBatchLevels m_sorter;
};

}  // namespace KV3
