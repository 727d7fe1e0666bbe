#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGLevelObject;
class CGProduction;
class IGLetterScope;

// The object-flag masks letters bind with when a click or a drop looks for
// its production.
constexpr uint32_t kLetterClickMask = 0x44;
constexpr uint32_t kLetterDropMask = 0x84;

// A list of scene objects, each held with a reference.
using CGLevelObjectList = std::vector<CGCountedRef<CGLevelObject>>;
// Productions owned by their frame or namespace.
using CGProductionList = std::vector<std::unique_ptr<CGProduction>>;

// The sign of difference x factor truncated toward zero: -1, 0 or 1, and 0
// for NaN, so depths closer than 1/factor compare equal. Any float is safe
// (no conversion of an out-of-range value).
int32_t LevelObjectList_DepthSign(float difference, float factor);

// Sorts the list by increasing depth; depths closer than 1/100000 compare
// equal and keep no defined order between them.
void LevelObjectList_SortByDepth(CGLevelObjectList& list);

// The first production of the list a click on `first` (or, with `second`,
// a drop of `first` on `second`) fires: Enable set and 0x8 clear, a left
// letter matching each object's name (bound to it), and every other unbound
// left letter binding in `scope` with `mask`. A production that fails has
// its letters unbound. Null for a null object or the same object twice.
CGProduction* ProductionList_FindFor(const CGProductionList& productions, IGLetterScope* scope,
                                     CGLevelObject* first, CGLevelObject* second, uint32_t mask);

}  // namespace KV3
