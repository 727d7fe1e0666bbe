/*
 * Manages the objects attached to a running handler: they are added, handed events in order, and
 * released together on cleanup or destruction.
 */
#include "scene/CGSysHandler.h"

#include "scene/CGLevelObject.h"

namespace KV3 {

CGSysHandler::~CGSysHandler() { m_arrObjects.RemoveAll(); }

void CGSysHandler::CleanUp() { m_arrObjects.RemoveAll(); }

bool CGSysHandler::AddObject(CGLevelObject* object) { return m_arrObjects.Add(object); }

void CGSysHandler::ClearObjects() { m_arrObjects.RemoveAll(); }

void CGSysHandler::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The count is read again on each pass, so an object appended during the loop also gets the
    // event.
    for (int32_t i = 0; i < m_arrObjects.GetCount(); ++i) {
        if (CGLevelObject* object = PeekObject(i)) object->ExecuteEvent(event);
    }
}

CGLevelObject* CGSysHandler::PeekObject(int32_t index) const {
    // Names the plain array's GetAt explicitly to get the bare pointer; the caller has no
    // reference to release.
    return m_arrObjects.CGArray<CGLevelObject*>::GetAt(index);
}

}  // namespace KV3
