// What the ring-turning games share: the mouse (a press over a ring arms a drag, a release in place without a drag
// is a click, leaving drops it all, the solved test follows both, a drag's signed step) and the rows they open with.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/CGVector2.h"
#include "minigames/common/MiniGameRows.h"

namespace KV3 {

// The mouse steps over a game's own members: the hovered ring's index, the
// pressed and dragged switches and the point of the press (moved along by a
// drag). Nothing happens while the game's m_blSolved is set. The game
// brings the ring steps, reachable by this template:
//   HoverRing(x, y): the ring under the point becomes the hovered one;
//   DragRing(x, y): a drag step toward the point (see DragStep);
//   CanPressRing(): whether a press there starts a drag;
//   ClickRing(): the hovered ring turned by one click;
//   TestSolved(): the solved test made after a release and on leaving.
template <class Game, auto Hovered, auto Pressed, auto Dragged, auto PressPoint>
struct TRingMouse {
    // While pressed the move drags, else it hovers.
    static bool Move(Game& game, float x, float y) {
        if (game.m_blSolved) return true;
        if (game.*Pressed) {
            game.DragRing(x, y);
        } else {
            game.HoverRing(x, y);
        }
        return true;
    }

    static bool Press(Game& game, float x, float y) {
        if (game.m_blSolved) return true;
        game.*PressPoint = {x, y};
        if (game.CanPressRing()) game.*Pressed = true;
        return true;
    }

    // A release where the press was, with no drag in between, is a click;
    // then the mouse hovers again and the solution is tested.
    static bool Release(Game& game, float x, float y, uint32_t keys) {
        if (game.m_blSolved) return true;
        game.*Pressed = false;
        const CGVector2& press = game.*PressPoint;
        if (!(game.*Dragged) && x == press.x && y == press.y) game.ClickRing();
        game.*Dragged = false;
        game.OnMouseMove(x, y, keys);
        game.TestSolved();
        return true;
    }

    static bool Leave(Game& game) {
        if (game.m_blSolved) return true;
        game.*Hovered = -1;
        game.*Pressed = false;
        game.*Dragged = false;
        game.TestSolved();
        return true;
    }

    // The step of a drag by (dx, dy) reaching (x, y): the larger movement
    // (horizontal on a tie), a horizontal one turned back below the centre
    // and a vertical one left of it, so a drag round the centre turns one way.
    static float DragStep(float dx, float dy, float x, float y, const CGVector2& centre) {
        if (std::fabs(dx) >= std::fabs(dy)) return y > centre.y ? -dx : dx;
        return x < centre.x ? -dy : dy;
    }
};

template <class Game>
struct TRingRows {
    static bool GetGameRect(Game& game, CEditParamValue& value) {
        value.SetRect(game.m_rcGame);
        return true;
    }
    // The whole table: the group, position, hit rect, the game rect (read
    // only), the angle tolerance, the game's own click-angle row and the
    // fixed-zero switch, then the game's own rows, the sort button and the end.
    template <size_t N>
    static constexpr auto Rows(const SPropertyRow& click, const SPropertyRow (&own)[N]) {
        using R = TMiniGameRows<Game>;
        const SPropertyRow tail[] = {R::template Button<&Game::SortByName>(u"m_btnSortByName", u"Sort By Name"),
                                     R::End(u"__Rings Level Object")};
        return PropertyRows_Join(Head(click), own, tail);
    }

private:
    static constexpr std::array<SPropertyRow, 7> Head(const SPropertyRow& click) {
        using R = TMiniGameRows<Game>;
        return {R::Group(u"Rings Level Object"),
                R::template Field<nEPT_Vector3, &Game::m_vPos>(u"m_vPos", u"Position"),
                R::template Field<nEPT_Rect, &Game::m_rcCollizion>(u"m_rcCollizion", u"Collizion Rect"),
                R::template Custom<nEPT_Rect, &GetGameRect>(u"m_rcGame", u"Game Rect[Read only]"),
                R::template Field<nEPT_Float, &Game::m_fRingAngleEpsilon>(u"m_fRingAngleEpsilon", u"Epsilon angle"),
                click,
                R::template Field<nEPT_Bool, &Game::m_blFixedZeroAngle>(u"m_blFixedZeroAngle", u"Fixed Zero angle")};
    }
};

}  // namespace KV3
