// The resource slots of the free-form puzzles drawn with geometries: each
// look of the game, and only those that exist, gets every pass once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "tests/support/Counted.h"
#include "tests/support/LookPassSpy.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::ExpectLookPasses;
using kv3test::LookPass;
using kv3test::Spy;

// Fills only some of the look slots of each game with named spies and expects exactly those names,
// so an empty slot must be passed over without an entry. The log is declared ahead of the games
// and therefore outlives the spies that write to it.
TEST(FreeFormLookPasses, ArrayGamesPassTheirLooksInArrayOrder) {
    std::vector<LookPass> log;
    {
        Counted<CGGameFillHEXLevelObject> hex(new CGGameFillHEXLevelObject());
        Spy(hex->m_Geometry[CGGameFillHEXLevelObject::kNormal], log, "normal");
        Spy(hex->m_Geometry[CGGameFillHEXLevelObject::kArrow], log, "arrow");
        Spy(hex->m_Geometry[CGGameFillHEXLevelObject::kPaintedLook], log, "painted");
        ExpectLookPasses(*hex, log, {"normal", "arrow", "painted"});
    }
    {
        Counted<CGGameNeedleworkLevelObject> stitch(new CGGameNeedleworkLevelObject());
        Spy(stitch->m_Geometry[CGGameNeedleworkLevelObject::kOver], log, "over");
        Spy(stitch->m_Geometry[CGGameNeedleworkLevelObject::kXOver], log, "cross over");
        ExpectLookPasses(*stitch, log, {"over", "cross over"});
    }
}

// Holes and keys are added in turn, hole 0, key 0, hole 1, key 1, yet the passes are expected with
// both holes ahead of both keys. The order thus comes from the game walking one array after the
// other.
TEST(FreeFormLookPasses, RotateKeysPassesEveryHoleThenEveryKey) {
    using Keys = CGGameRotateKeysLevelObject;
    std::vector<LookPass> log;
    Counted<Keys> game(new Keys());
    for (int32_t i = 0; i < 2; ++i) {
        Counted<Keys::CKeyHole> hole(Keys::CKeyHole::Make());
        Spy(hole->m_Geometry[Keys::kNormal], log, "hole " + std::to_string(i));
        // The local owner ends with each round of the loop, so the array's own reference must keep
        // the hole alive until the passes run.
        game->m_arrHoles.Add(hole.get());
        Counted<Keys::CKeys> key(Keys::CKeys::Make());
        Spy(key->m_Geometry[Keys::kThird], log, "key " + std::to_string(i));
        game->m_arrKeys.Add(key.get());
    }
    ExpectLookPasses(*game, log, {"hole 0", "hole 1", "key 0", "key 1"});
}

// The centre look is set before the static ones but expected after them, so the order tested is
// the game's and not that of the setup.
TEST(FreeFormLookPasses, PolygonTwisterPassesButtonsThenStaticTypesThenCentreLooks) {
    using Twister = CGGamePolygonTwisterLevelObject;
    std::vector<LookPass> log;
    Counted<Twister> game(new Twister());
    Spy(game->m_pGeomButtonOver, log, "button over");
    game->m_arrCenterEnvs.resize(1);
    Spy(game->m_arrCenterEnvs[0], log, "centre");
    // Slot 1 stays empty between two filled ones: the walk has to skip it and still reach slot 2.
    game->m_arrStaticTypes.resize(3);
    Spy(game->m_arrStaticTypes[0], log, "static 0");
    Spy(game->m_arrStaticTypes[2], log, "static 2");
    ExpectLookPasses(*game, log, {"button over", "static 0", "static 2", "centre"});
}

}  // namespace
}  // namespace KV3
