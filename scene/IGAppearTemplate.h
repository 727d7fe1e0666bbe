#pragma once

namespace KV3 {

class CGLevelObject;

// What the scene-object base asks of a level's appear template (the
// template object of class 39 named "appear_default") when it carries out an
// appear event on an object: to run its appear list (appear true) or its
// disappear list for that object through the logic machine. The objects
// library implements it; the answer is false when no logic machine runs the
// events.
class IGAppearTemplate {
public:
    virtual bool RunEvents(CGLevelObject* appearing, bool appear) = 0;

protected:
    ~IGAppearTemplate() = default;
};

}  // namespace KV3
