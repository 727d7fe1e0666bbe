/*
 * Turns replace and add-to-inventory events into running flight handlers. Four thin entry points
 * pass their kind to SetUpFlight, which resolves names to objects, mostly in the active frame
 * first and the root frame second, then picks a target and its rectangle and fills a
 * CGFlightSetup. The registered maker builds a handler from that, which is appended to m_Handlers
 * and started before the event's own start events are sent. Without a registered maker the objects
 * are still looked up, but nothing flies.
 */
#include <cmath>

#include "foundation/CGRect.h"
#include "foundation/StrFunctions.h"

#include "scene/CGFlightSetup.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGReplaceLOEvent.h"
#include "scene/CGSysHandler.h"
#include "scene/IGCmdListener.h"
#include "scene/IGLVCAPI.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

// Flight set-up: the replace and add-to-inventory events find their template
// and objects, and a flight handler made by the registered maker animates
// the replacement.

namespace KV3 {

namespace {

// A plain pointer shared by every CGLogicVM and not owned here, so the maker has to outlive its
// registration or be replaced through SetFlightMaker. Null stops flights from being made.
IGFlightMaker* g_flightMaker = nullptr;

constexpr int32_t kInventoryItems = 2;

// The kind must agree with the class of the event: SetUpFlight reads the names by dynamic_cast,
// but later picks its static_cast by kind alone.
enum FlightKind : int32_t { kReplace = 0, kAutoReplace = 1, kAdd = 2, kAutoAdd = 3 };

CGLevelObject* FindIn(CGLevelFrame* frame, const CGString& name) {
    // A missing frame counts as "not found", which lets callers pass the active or root frame
    // unchecked. The result carries a reference, so it belongs in Adopt.
    return frame ? frame->FindChildByName(name.GetBuffer()) : nullptr;
}

// The container's direct child of the name, with a reference.
CGLevelObject* FindDirectChild(CGLevelObject& container, const CGString& name) {
    for (int32_t i = 0; i < container.GetChildCount(); ++i) {
        CGLevelObject* child = container.GetChild(i);
        if (!child) continue;
        const char16_t* own = child->GetName();
        if (own && Str_Compare(own, name.GetBuffer()) == 0) return child;
        // GetChild hands out a reference, so a child that does not match is released here, while
        // the match leaves with its reference for the caller.
        child->Release();
    }
    return nullptr;
}

// min(target w / fly w, target h / fly h); 1 when a size is not positive or
// the result is not finite.
float TargetScale(const CGRect& target, const CGRect& fly) {
    const float flyW = fly.right - fly.left;
    const float flyH = fly.bottom - fly.top;
    // Written as a negated comparison so that a NaN size is caught as well as zero and negative
    // ones. A target of 50 by 40 and a flying object of 100 by 100 give min(0.5, 0.4) = 0.4, so
    // the object fits inside the target both ways.
    if (!(flyW > 0.0f) || !(flyH > 0.0f)) return 1.0f;
    const float scale = std::fmin((target.right - target.left) / flyW, (target.bottom - target.top) / flyH);
    return std::isfinite(scale) ? scale : 1.0f;
}

}  // namespace

void CGLogicVM::SetFlightMaker(IGFlightMaker* maker) { g_flightMaker = maker; }

bool CGLogicVM::ExecReplaceLOEvent(CGEvent* event) { return SetUpFlight(event, kReplace); }

bool CGLogicVM::ExecAutoReplaceLOEvent(CGEvent* event) { return SetUpFlight(event, kAutoReplace); }

bool CGLogicVM::ExecAddToInventoryEvent(CGEvent* event) { return SetUpFlight(event, kAdd); }

bool CGLogicVM::ExecAutoAddToInventoryEvent(CGEvent* event) { return SetUpFlight(event, kAutoAdd); }

bool CGLogicVM::SetUpFlight(CGEvent* event, int32_t kind) {
    auto* flight = dynamic_cast<CGFlightEvent*>(event);
    // False means the event is no flight event of a known class or its template is missing. Once
    // the template and the names are there the result is true, even if an object is not found and
    // no handler is made.
    if (!flight) return false;
    const bool replace = kind == kReplace || kind == kAutoReplace;
    const char16_t* what = replace ? u"ExecReplaceLOEvent" : u"ExecAddToInventoryEvent";
    CGCountedRef<CGLevelObject> templ;
    templ.Adopt(FindTemplateObject(EGLevObjCLSID_Replace, flight->m_nSysReplaceLOAddr,
                                   flight->m_strSysReplaceLOID.GetBuffer()));
    if (!templ) {
        // The plain replace kind reports a missing template even while the
        // trace is off.
        if (kind == kReplace || m_blTrace) {
            GLog_Write(kScenarioLog, u"\t\t%s( <%s> ) FAILED: SysReplace Object is not found...\n", what,
                       event->m_strEventName.GetText());
        }
        return false;
    }
    // Object names.
    CGString flyName, otherName, newName, base;
    bool cutPrefix = true;
    const CGString* ispy = nullptr;
    if (auto* e = dynamic_cast<CGReplaceLOEvent*>(event)) {
        flyName.Assign(e->m_strFlyLOID);
        otherName.Assign(e->m_strReplacedLOID);
        newName.Assign(e->m_strNewLOID);
    } else if (auto* a = dynamic_cast<CGAutoReplaceLOEvent*>(event)) {
        flyName.Assign(a->m_strLOID);
        cutPrefix = a->m_blCutPrefix;
        CGFlightEvent::GetAutoBaseName(a->m_strLOID.GetBuffer(), cutPrefix, base);
        // The auto kind derives both names from one base: with base "lamp" and suffixes "_old" and
        // "_new", the replaced object is "lamp_old" and the new one "lamp_new".
        otherName.Assign(base);
        otherName.Append(a->m_strReplacedLOIDSuff.GetBuffer());
        newName.Assign(base);
        newName.Append(a->m_strNewLOIDSuff.GetBuffer());
        ispy = &a->m_strISpyListContainerID;
    } else if (auto* i = dynamic_cast<CGAddToInventoryEvent*>(event)) {
        flyName.Assign(i->m_strFlyLOID);
        newName.Assign(i->m_strNewLOID);
    } else if (auto* ai = dynamic_cast<CGAutoAddToInventoryEvent*>(event)) {
        flyName.Assign(ai->m_strLOID);
        ai->GetInventoryObjectName(newName);
    } else {
        return false;
    }
    CGString silName(flyName);
    // The companion object is named after the flying one: "key" gives "key_sh". It is hidden at
    // the end of the function, whether or not a flight was started.
    silName.Append(u"_sh");
    CGLevelFrame* active = m_pActiveFrame.Peek();
    CGLevelFrame* root = m_pRootFrame.Peek();

    CGCountedRef<CGLevelObject> fly, sil, replaced, fresh;
    fly.Adopt(FindIn(active, flyName));
    if (fly) {
        sil.Adopt(FindIn(active, silName));
    } else if (root) {
        fly.Adopt(FindIn(root, flyName));
        // When the flying object comes from the root frame, just the auto replace looks for the
        // companion there; the other kinds still look in the active frame.
        if (fly) sil.Adopt(FindIn(kind == kAutoReplace ? root : active, silName));
    }
    if (replace) {
        replaced.Adopt(FindIn(active, otherName));
        // The replaced object is sought in the active frame, then among the direct children of the
        // named container, then in the root frame. The container step applies to auto replace
        // events that name one, and the object found must be of the Container class.
        if (!replaced && ispy && ispy->GetLength() > 0 && root) {
            CGCountedRef<CGLevelObject> box;
            box.Adopt(FindIn(root, *ispy));
            if (box && box->GetCLSID() == EGLevObjCLSID_Container)
                replaced.Adopt(FindDirectChild(*box.Peek(), otherName));
        }
        if (!replaced) replaced.Adopt(FindIn(root, otherName));
    }
    if (!fly)
        Trace(u"\t\t%s( <%s> ) FAILED: Fly Object <%s> is not found...\n", what, event->m_strEventName.GetText(),
              flyName.GetBuffer());
    if (replace && fly && !replaced)
        Trace(u"\t\tExecReplaceLOEvent( <%s> ) FAILED: Replaced Object <%s> is not found...\n",
              event->m_strEventName.GetText(), otherName.GetBuffer());
    // A missing object has been traced above and merely skips the flight; control still reaches
    // the hiding of the companion.
    if (fly && (replaced || !replace) && g_flightMaker) {
        CGFlightSetup setup;
        setup.m_pTemplate = templ.Peek();
        if (replace && replaced->GetCLSID() == EGLevObjCLSID_TextString) {
            if (root) root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, replaced.Peek());
            if (kind == kAutoReplace) HOTestModeShowText(replaced.Peek());
        }
        if (!(kind == kAutoReplace && newName.GetLength() == 0)) fresh.Adopt(FindIn(active, newName));
        if (root) {
            // The two kinds notify at different moments. For a replace the listeners get what the
            // active frame had, possibly null, before the root frame is tried; for an add they get
            // the result after both frames.
            if (replace) root->NotifyCmdListeners(EGInvCmd_ObjectAdded, fresh.Peek());
            if (!fresh) fresh.Adopt(FindIn(root, newName));
            if (!replace) root->NotifyCmdListeners(EGInvCmd_ObjectAdded, fresh.Peek());
        }
        // Without cloning the original itself flies. With cloning the duplicate takes its place,
        // and for a replace it is added to the original's parent.
        CGCountedRef<CGLevelObject> flying(fly);
        if (flight->m_blCloneFlyLO) {
            flying.Adopt(fly->Duplicate());
            CGCountedRef<IGLVCAPI> parent;
            parent.Adopt(fly->GetParent());
            if (flying && replace && parent) parent->AddChild(flying.Peek());
        }
        // The second argument of SetFlags lists the flags to clear, so the flying object of a
        // replace is disabled here.
        if (flying && replace) flying->SetFlags(0, EGLevObjFlags_Enable);
        CGRect targetRect;
        CGCountedRef<CGLevelObject> placeholder;
        if (replace) {
            setup.m_pTarget = replaced.Peek();
            replaced->GetRect(targetRect, false);
            // Both branches rely on the kind matching the event's class, as static_cast does not
            // check it.
            setup.m_blDelTarget = kind == kReplace ? static_cast<CGReplaceLOEvent*>(event)->m_blDelReplacedLO
                                                   : static_cast<CGAutoReplaceLOEvent*>(event)->m_blDelReplacedLO;
        } else if (root && fresh && (fresh->m_nFlags & EGLevObjFlags_Visible)) {
            setup.m_pTarget = fresh.Peek();
            root->NotifyCmdListeners(EGInvCmd_VisibleObjectAdded, fresh.Peek());
            fresh->GetRect(targetRect, true);
        } else if (root) {
            if (!fresh) Trace(u"\t\tExecAddToInventoryEvent( <%s> ) Inventory Object <%s> is not found...\n",
                              event->m_strEventName.GetText(), newName.GetBuffer());
            CGInvPlaceQuery query;
            query.m_nPositionType = kind == kAdd ? static_cast<CGAddToInventoryEvent*>(event)->m_nInvPosType
                                                 : static_cast<CGAutoAddToInventoryEvent*>(event)->m_nInvPosType;
            query.m_nCategory = kInventoryItems;
            // The new object is not visible yet and so gives no place to fly to. The root frame's
            // listeners receive the query by pointer, and its index, order key and rectangle are
            // read back afterwards.
            root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
            placeholder.Adopt(g_flightMaker->MakePlaceholder(query.m_nOrderKey));
            if (placeholder) {
                setup.m_pTarget = placeholder.Peek();
                // The placeholder exists just for this flight, so it is marked for deletion as the
                // target.
                setup.m_blDelTarget = true;
                root->InsertChild(query.m_nInsertIndex, placeholder.Peek());
            }
            targetRect = CGRect{query.m_fLeft, query.m_fTop, query.m_fRight, query.m_fBottom, query.m_fReserved};
        }
        setup.m_pFly = flying.Peek();
        setup.m_pNew = fresh.Peek();
        setup.m_blDelFly = flight->m_blDelFlyLO;
        setup.m_blClone = flight->m_blCloneFlyLO;
        setup.m_blRotate = flight->m_blRotateFlyLO;
        setup.m_blScale = flight->m_blScaleFlyLO;
        setup.m_nFlyExec = flight->m_nOnFlyEventExec;
        setup.m_nDropExec = flight->m_nOnDropEventExec;
        // The lists are passed by address, so they still belong to the event.
        setup.m_pFlyEvents = &flight->m_arrOnFlyEventsExt;
        setup.m_pDropEvents = &flight->m_arrOnDropEventsExt;
        CGRect flyRect;
        // Rectangle and start position come from the original, also when a clone does the flying.
        fly->GetRect(flyRect, false);
        setup.m_fTargetScale = TargetScale(targetRect, flyRect);
        setup.m_vStartPos = fly->GetPosition();
        if (CGSysHandler* handler = g_flightMaker->MakeHandler(setup)) {
            // The handler is stored before it is started, so the index passed on already refers to
            // it: with three handlers in the list the new one gets index 3.
            m_Handlers.push_back(handler);
            const int32_t index = static_cast<int32_t>(m_Handlers.size()) - 1;
            g_flightMaker->StartHandler(*this, handler, templ.Peek(), flight->m_nOnStartEventExec, index, active);
            if (flight->m_nOnStartEventExec == 1 || flight->m_nOnStartEventExec == 2) {
                for (int32_t n = 0; n < flight->m_arrOnStartEventsExt.GetCount(); ++n) {
                    CGCountedRef<CGEvent> start;
                    start.Adopt(flight->m_arrOnStartEventsExt.GetAt(n));
                    if (!start) continue;
                    // The index goes on the event before it is sent, so whoever handles it can
                    // tell which flight it belongs to.
                    start->m_nHandlerIndex = index;
                    SendEvent(start.Peek(), active);
                }
            }
            Trace(u"\t\t%s( <%s> ) succeded \n", what, event->m_strEventName.GetText());
        }
    }
    if (sil) sil->SetFlags(0, EGLevObjFlags_Visible);
    return true;
}

}  // namespace KV3
