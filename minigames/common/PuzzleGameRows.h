// What the puzzles' property tables share around their own rows: the head (the group, the position and the game
// rectangle every puzzle keeps) and the tail (the Init and Skip buttons of the puzzle frame, then the closing row).
#pragma once
#include <array>

#include "foundation/PropertyRows.h"
#include "minigames/common/MiniGameRows.h"

namespace KV3 {

// The group row, then the position and the game rectangle.
template <class Game>
constexpr std::array<SPropertyRow, 3> PuzzleRows_Head(const char16_t* group) {
    using R = TMiniGameRows<Game>;
    return {R::Group(group), R::template Field<nEPT_Vector3, &Game::m_vPos>(u"m_vPos", u"Position"),
            R::template Field<nEPT_Rect, &Game::m_rcGame>(u"m_rcGame", u"Game Rect")};
}

// The Init button (captioned `initCaption`), the Skip button, then the
// closing row `end`.
template <class Game>
constexpr std::array<SPropertyRow, 3> PuzzleRows_Tail(const char16_t* end, const char16_t* initCaption = u"Init") {
    using R = TMiniGameRows<Game>;
    return {R::template Button<&Game::Init>(u"m_btnInit", initCaption),
            R::template Button<&Game::Skip>(u"m_btnSkip", u"Skip"), R::End(end)};
}

}  // namespace KV3
