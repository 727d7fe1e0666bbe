#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGEvent;
class CGLevelFrame;
class CGLevelObject;
class CGLogicVM;
class CGSysHandler;

// What the logic machine hands the flight maker for one replacement: the
// template found in the templates frame, the objects and the event's
// switches. The maker (registered by the scene-object library) builds the
// handler from it.
struct CGFlightSetup {
    CGLevelObject* m_pTemplate = nullptr;
    CGLevelObject* m_pFly = nullptr;
    CGLevelObject* m_pTarget = nullptr;
    CGLevelObject* m_pNew = nullptr;
    bool m_blDelTarget = false;
    bool m_blDelFly = false;
    bool m_blClone = false;
    bool m_blRotate = false;
    bool m_blScale = false;
    int32_t m_nFlyExec = 0;
    int32_t m_nDropExec = 0;
    const CGRefArray<CGEvent>* m_pFlyEvents = nullptr;
    const CGRefArray<CGEvent>* m_pDropEvents = nullptr;
    float m_fTargetScale = 1.0f;
    CGVector3 m_vStartPos;
};

// Builds flight handlers for the machine without the machine knowing their
// kind. MakeHandler returns a filled handler with a reference (null when the
// template is not a replace template); StartHandler enters its first state
// and sends the template's start events with the handler's index.
class IGFlightMaker {
public:
    virtual CGSysHandler* MakeHandler(const CGFlightSetup& setup) = 0;
    virtual void StartHandler(CGLogicVM& vm, CGSysHandler* handler, CGLevelObject* templateObject,
                              int32_t eventStartExec, int32_t index, CGLevelFrame* active) = 0;
    // A hidden, undrawn, nameless inventory placeholder with the order key,
    // with a reference.
    virtual CGLevelObject* MakePlaceholder(int32_t orderKey) = 0;

protected:
    ~IGFlightMaker() = default;
};

}  // namespace KV3
