#pragma once

namespace KV3 {
class CGExpSimpleGeometryR;
class CGLevelObject;
}  // namespace KV3

namespace KV3::fuzz {

// A constellation with designed stars and edges, fixed decoys, both star
// looks drawn with `look` (not taken over) and texture names; the caller
// owns the returned reference.
CGLevelObject* ConstellationSeed(CGExpSimpleGeometryR* look);
// The same sky with a game under way: in play, a player's edge drawn and a
// star selected, so its record keeps the play.
CGLevelObject* ConstellationUnderWaySeed(CGExpSimpleGeometryR* look);

}  // namespace KV3::fuzz
