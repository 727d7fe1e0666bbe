// What the picture-tile games (15, simple 15, catalogue) share: the rows that start their property
// tables (group, position, game rect, state and over textures) and the cleared board of the two 15s.
#pragma once
#include <array>

#include "foundation/PropertyRows.h"
#include "minigames/common/MiniGameRows.h"

namespace KV3 {

// The first rows of the table: the group, position, game rect, then the
// state and over texture names, whose writes reload the textures.
template <class Game>
constexpr std::array<SPropertyRow, 5> PictureTiles_HeadRows(const char16_t* group) {
    using R = TMiniGameRows<Game>;
    return {R::Group(group),
            R::template Field<nEPT_Vector3, &Game::m_vPos>(u"m_vPos", u"Position"),
            R::template Field<nEPT_Rect, &Game::m_rcGame>(u"m_rcGame", u"Game Rect"),
            R::template ImageFile<&Game::m_strStateTexFilename, &Game::LoadTextures>(u"m_strStateTexFilename",
                                                                                     u"State Texture"),
            R::template ImageFile<&Game::m_strOverTexFilename, &Game::LoadTextures>(u"m_strOverTexFilename",
                                                                                    u"Over Texture")};
}

// A cleaned-up board: no rows or columns, no tiles, nothing hovered, 64 x 64
// tiles and a 256 x 256 texture.
template <class Game>
void PictureTiles_ClearBoard(Game& game) {
    game.m_nRows = 0;
    game.m_nCols = 0;
    game.m_arrBoard.Reset();
    game.m_nHoverCell = -1;
    game.m_fTileWidth = 64.0f;
    game.m_fTileHeight = 64.0f;
    game.m_vTexSize = {256.0f, 256.0f};
}

}  // namespace KV3
