#pragma once
// What the kinds that hold a group of objects (the container, the path)
// share: the step of a path into the group and the bounds of its members.
#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGLevelObject;
class CGString;

// After "name\" at the start of `path`: the rest of the path (empty for the
// group itself); null where the path does not go through the group.
const char16_t* GroupPath_Below(const char16_t* path, const CGString& name);

// The union of the members' rects, each asked from `start`; in the group's
// own space the union is moved by the group's position.
class CGroupBounds {
public:
    CGroupBounds(const CGRect& start, bool world) : m_Start(start), m_blWorld(world) {}

    void Add(CGLevelObject& member);
    // False, `out` untouched, when no member had a rect.
    bool Store(CGRect& out, const CGVector3& pos) const;

private:
    CGRect m_Start;
    CGRect m_Union;
    bool m_blWorld;
    bool m_blAny = false;
};

}  // namespace KV3
