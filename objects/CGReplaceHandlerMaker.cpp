#include "objects/CGReplaceHandlerMaker.h"

#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGReplaceHandler.h"
#include "objects/CGReplaceLevelObject.h"
#include "scene/CGEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/CGReplaceLOEvent.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {

namespace {

constexpr int32_t kInventoryItems = 2;

}  // namespace

CGReplaceHandlerMaker& CGReplaceHandlerMaker::Instance() {
    static CGReplaceHandlerMaker maker;
    return maker;
}

CGSysHandler* CGReplaceHandlerMaker::MakeHandler(const CGFlightSetup& setup) {
    auto* replaceTemplate = dynamic_cast<CGReplaceLevelObject*>(setup.m_pTemplate);
    if (!replaceTemplate) return nullptr;
    auto* handler = new CGReplaceHandler();
    handler->SetTemplate(replaceTemplate);
    if (setup.m_pFly) handler->SetFlyObject(setup.m_pFly);
    handler->SetTarget(setup.m_pTarget);
    handler->SetNewObject(setup.m_pNew);
    handler->m_blDelTarget = setup.m_blDelTarget;
    handler->m_blDelFlyObject = setup.m_blDelFly;
    handler->m_blCloneFly = setup.m_blClone;
    handler->m_blRotateFly = setup.m_blRotate;
    handler->m_blScaleFly = setup.m_blScale;
    handler->m_nFlyEventExec = setup.m_nFlyExec;
    handler->m_nDropEventExec = setup.m_nDropExec;
    // The event lists are optional: a null pointer leaves the handler's own list as it was
    // constructed.
    if (setup.m_pFlyEvents) handler->m_arrFlyEvents.CopyFrom(*setup.m_pFlyEvents);
    if (setup.m_pDropEvents) handler->m_arrDropEvents.CopyFrom(*setup.m_pDropEvents);
    handler->m_fFlyTime = 0.0f;
    handler->m_fAngle = 0.0f;
    handler->m_fTargetScale = setup.m_fTargetScale;
    handler->m_vStartPos = setup.m_vStartPos;
    return handler;
}

void CGReplaceHandlerMaker::StartHandler(CGLogicVM& vm, CGSysHandler* handler, CGLevelObject* templateObject,
                                         int32_t eventStartExec, int32_t index, CGLevelFrame* active) {
    auto* replace = dynamic_cast<CGReplaceHandler*>(handler);
    if (!replace) return;
    CGCountedRef<CGReplaceLevelObject> keep(dynamic_cast<CGReplaceLevelObject*>(templateObject));
    replace->EnterState(keep && keep->m_blScale ? CGReplaceHandler::kShrink : CGReplaceHandler::kFly, index);
    if (!keep || eventStartExec == EGEventExec_ReplaceEvents) return;
    for (int32_t i = 0; i < keep->m_arrOnStartEvents.GetCount(); ++i) {
        CGCountedRef<CGEvent> start;
        // Adopt takes over the reference that GetAt hands out, so each pass gives it back when
        // start goes out of scope.
        start.Adopt(keep->m_arrOnStartEvents.GetAt(i));
        if (!start) continue;
        start->m_nHandlerIndex = index;
        vm.SendEvent(start.Peek(), active);
    }
}

CGLevelObject* CGReplaceHandlerMaker::MakePlaceholder(int32_t orderKey) {
    auto* placeholder = new CGActiveRectLevelObject();
    placeholder->SetInventoryCategory(kInventoryItems);
    // SetFlags takes the bits to set, then the bits to clear, so this switches Enable off.
    placeholder->SetFlags(0, EGLevObjFlags_Enable);
    placeholder->m_blEnableDrawing = false;
    placeholder->SetName(u"");
    placeholder->m_nInventoryOrder = orderKey;
    return placeholder;
}

}  // namespace KV3
