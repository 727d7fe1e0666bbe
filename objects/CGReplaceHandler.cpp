/*
 * Moves a replacement from state to state. Update advances the fly object and the objects attached
 * to it, tests whether the current state is over and passes the next one to EnterState, whose
 * helpers do the work that belongs to entering a state. Between those changes FlightStep places
 * the fly object, reading the target's position anew on each step. Events reach the logic machine
 * through the target's frame, so the drop sends them before it may let go of the target. Finish
 * runs the remaining states at once through the same EnterState, so a shortened replacement still
 * does its drop and end work.
 */
#include "objects/CGReplaceHandler.h"

#include <algorithm>
#include <cmath>

#include "foundation/CGRect.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"
#include "foundation/WaitBounds.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/IGCmdListener.h"

namespace KV3 {

namespace {

// These bits are taken from the fly object for the time of the replacement; m_nSavedFlags tells
// which of them to give back at the drop.
constexpr uint32_t kClickBits = EGLevObjFlags_Click | EGLevObjFlags_DragAndDrop | EGLevObjFlags_DragPair;
// With this exec value the handler's own events run instead of the template's, not in addition to
// them.
constexpr int32_t kExecReplace = 2;
constexpr int32_t kTextItems = 1;
// Compared with GetCLSID before a target is cast to a text line, so it must stay the id of that
// class.
constexpr int32_t kTextLineClass = 8;
constexpr int32_t kSilhouetteItems = 3;

// A counter of found silhouette items, or null.
CGCounterLevelObject* StackCounter(CGLevelObject* object) {
    // A null object passes through the cast as null, so callers may hand in an empty target.
    auto* counter = dynamic_cast<CGCounterLevelObject*>(object);
    return counter && counter->m_nInventoryCategory == kSilhouetteItems ? counter : nullptr;
}
constexpr float kHalfPi = 1.5707963f;
constexpr float kPi = 3.1415927f;

// Sets or clears the mark in both words. EnterShrink and RestoreFlyObject mask m_nFlags with
// m_nAvailableFlags, so a mark set in m_nFlags alone would be lost there, and Render would stop
// drawing the object.
void MarkReplaced(CGLevelObject& object, bool on) {
    if (on) {
        object.m_nAvailableFlags |= EGLevObjFlags_Replaced;
        object.m_nFlags |= EGLevObjFlags_Replaced;
    } else {
        object.m_nAvailableFlags &= ~EGLevObjFlags_Replaced;
        object.m_nFlags &= ~EGLevObjFlags_Replaced;
    }
}

void RemoveFromParent(CGLevelObject& object) {
    // GetParent hands over a counted reference, which is given back below once the child is
    // removed.
    IGLVCAPI* parent = object.GetParent();
    if (!parent) return;
    parent->RemoveChild(&object);
    parent->Release();
}

}  // namespace

CGReplaceHandler::~CGReplaceHandler() { CGReplaceHandler::CleanUp(); }

void CGReplaceHandler::CleanUp() {
    m_pTarget.Release();
    m_pFlyObject.Release();
    m_pFlyParent.Release();
    m_pNewObject.Release();
    m_pTemplate.Release();
    CGSysHandler::CleanUp();
}

void CGReplaceHandler::SetTemplate(CGReplaceLevelObject* replaceTemplate) { m_pTemplate.Assign(replaceTemplate); }

void CGReplaceHandler::SetFlyObject(CGLevelObject* object) {
    m_pFlyObject.Release();
    m_pFlyParent.Release();
    if (!object) return;
    // The flags must be read before the next line clears the click bits, or the drop would have
    // nothing to restore.
    m_nSavedFlags = object->m_nFlags;
    object->SetFlags(0, kClickBits);
    m_pFlyObject.Assign(object);
    m_pFlyParent.Adopt(object->GetParent());
}

void CGReplaceHandler::SetTarget(CGLevelObject* object) { m_pTarget.Assign(object); }

void CGReplaceHandler::SetNewObject(CGLevelObject* object) { m_pNewObject.Assign(object); }

CGLevelObject* CGReplaceHandler::GetFlyObjectRef() { return m_pFlyObject.Get(); }

// ---- Sending ----

void CGReplaceHandler::SendPhase(const CGRefArray<CGEvent>& own, int32_t exec,
                                 const CGRefArray<CGEvent>* fromTemplate, int32_t index) {
    // The machine is found through the target, so without a target, its frame or a machine no
    // event is sent.
    if (!m_pTarget) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(m_pTarget->GetFrameRef());
    CGCountedRef<CGLogicVM> machine(frame ? frame->PeekLogicVM() : nullptr);
    if (!machine) return;
    auto send = [&](const CGRefArray<CGEvent>& events) {
        for (int32_t i = 0; i < events.GetCount(); ++i) {
            CGCountedRef<CGEvent> event;
            event.Adopt(events.GetAt(i));
            if (!event) continue;
            // The index is written into the event object itself, just before sending, so that
            // whoever handles it can tell which handler it came from.
            event->m_nHandlerIndex = index;
            machine->SendEvent(event.Peek(), machine->PeekActiveFrame());
        }
    };
    // An exec of 1 sends the handler's own events and then the template's, 2 sends only its own,
    // and other values, such as 0, send only the template's.
    if (exec == 1 || exec == kExecReplace) send(own);
    if (fromTemplate && exec != kExecReplace) send(*fromTemplate);
}

// ---- States ----

void CGReplaceHandler::EnterState(int32_t state, int32_t index) {
    m_nState = state;
    // A template without flight turns a request for kFly into kDropped here, so the fly events are
    // not sent and the drop work runs within the same call.
    if (m_pTemplate && state == kFly && !m_pTemplate->m_blFly) m_nState = kDropped;
    switch (m_nState) {
        case kShrink: EnterShrink(); break;
        case kFly: EnterFly(index); break;
        case kDropped: EnterDrop(index); break;
        case kDone: EnterDone(); break;
        default: break;
    }
}

void CGReplaceHandler::EnterShrink() {
    CGLevelObject* fly = m_pFlyObject.Peek();
    if (!fly) return;
    MarkReplaced(*fly, true);
    // Takes the alpha fades out of the available flags and puts the scale fade in, so that hiding
    // the object below shrinks it. Masking m_nFlags afterwards also drops an alpha fade that was
    // already set.
    fly->m_nAvailableFlags =
        (fly->m_nAvailableFlags & ~(EGLevObjFlags_AlphaFadeIn | EGLevObjFlags_AlphaFadeOut)) |
        EGLevObjFlags_ScaleFadeOut;
    fly->m_nFlags &= fly->m_nAvailableFlags;
    // The object is made visible first so that the next call has something to hide. Update then
    // waits for the ScaleFadeOut bit to leave m_nFlags.
    fly->SetFlags(EGLevObjFlags_Visible | EGLevObjFlags_ScaleFadeOut, 0);
    fly->SetFlags(0, EGLevObjFlags_Visible);
}

void CGReplaceHandler::EnterFly(int32_t index) {
    if (CGLevelObject* fly = m_pFlyObject.Peek()) {
        MarkReplaced(*fly, true);
        fly->SetFlags(EGLevObjFlags_Visible, 0);
    }
    SendPhase(m_arrFlyEvents, m_nFlyEventExec, m_pTemplate ? &m_pTemplate->m_arrOnFlyEvents : nullptr, index);
}

void CGReplaceHandler::EnterDrop(int32_t index) {
    // Set before the template test, so that the state also runs out after its delay when there is
    // no template.
    m_fDropDelay = kDropDelay;
    if (!m_pTemplate) return;
    SendPhase(m_arrDropEvents, m_nDropEventExec, &m_pTemplate->m_arrOnDropEvents, index);
    RestoreFlyObject();
    if (!m_pTarget) return;
    // A target still counting ends the state change: it stays in place,
    // whatever the deletion switch says, for the finds still to come.
    if (!CountDownTarget()) return;
    // A text line stays visible because CountDownTarget has greyed it instead, and a target that
    // is itself the new object must not vanish.
    if (m_pTarget->GetCLSID() != kTextLineClass && m_pTarget.Peek() != m_pNewObject.Peek()) {
        m_pTarget->SetFlags(0, EGLevObjFlags_Visible);
    }
    // Must come before RemoveTarget, because RevealNewObject takes the parent and the child
    // position from the target.
    ShowNewObject();
    RemoveTarget();
}

// Needs a template, which EnterDrop has tested for.
void CGReplaceHandler::RestoreFlyObject() {
    CGLevelObject* fly = m_pFlyObject.Peek();
    if (!fly) return;
    const CGReplaceLevelObject& t = *m_pTemplate.Peek();
    // Gives back only the click bits the object had before: one saved with just the Click bit does
    // not gain DragAndDrop.
    fly->SetFlags(m_nSavedFlags & kClickBits, 0);
    const uint32_t available = (fly->m_nAvailableFlags | static_cast<uint32_t>(t.m_nFlyLOAvailableFlagsOn) |
                                EGLevObjFlags_AlphaFadeOut) &
                               ~static_cast<uint32_t>(t.m_nFlyLOAvailableFlagsOff);
    fly->m_nAvailableFlags = available;
    fly->m_nFlags &= available;
    // Both masks are limited to the available flags, and the off mask is applied last, so a bit
    // named in both lists ends up cleared. Visible is switched on here so that the SetFlags call
    // below can hide the object again, with the alpha fade if the template leaves it available.
    const uint32_t on = (static_cast<uint32_t>(t.m_nFlyLOFlagsOn) | EGLevObjFlags_Visible) & available;
    const uint32_t off = static_cast<uint32_t>(t.m_nFlyLOFlagsOff) & available;
    fly->m_nFlags = (fly->m_nFlags | on) & ~off;
    fly->SetFlags(0, EGLevObjFlags_Visible);
}

// Takes one find off the target and answers whether the drop may go on to replace it. A target
// that does not count answers true at once.
bool CGReplaceHandler::CountDownTarget() {
    if (CGCounterLevelObject* counter = StackCounter(m_pTarget.Peek())) {
        const int32_t value = counter->GetValue();
        counter->SetValue(Math_AddWrapped(value, -1));
        // Tests the value from before the subtraction: a counter at 3 goes to 2 and answers false,
        // one at 1 goes to 0 and answers true.
        return value == 1;
    }
    if (m_pTarget->GetCLSID() != kTextLineClass) return true;
    auto* line = static_cast<CGTextStringLevelObject*>(m_pTarget.Peek());
    line->m_nCounter = Math_AddWrapped(line->m_nCounter, -1);
    line->RefreshText();
    // Here the value after the subtraction counts: a line at 2 goes to 1 and stays, one at 1 goes
    // to 0, is greyed and lets the drop go on.
    if (line->m_nCounter > 0) return false;
    line->m_nUserExecFlags |= CGTextStringLevelObject::kGreyUserFlag;
    return true;
}

void CGReplaceHandler::ShowNewObject() {
    CGLevelObject* fresh = m_pNewObject.Peek();
    if (!fresh) return;
    RevealNewObject();
    // A counter that receives the object counts one more.
    if (auto* counter = dynamic_cast<CGCounterLevelObject*>(fresh)) {
        counter->SetValue(Math_AddWrapped(counter->GetValue(), 1));
    }
}

void CGReplaceHandler::RevealNewObject() {
    CGLevelObject* fresh = m_pNewObject.Peek();
    CGLevelObject* target = m_pTarget.Peek();
    // Nothing to reveal when the target is its own replacement or the new object is already
    // visible; ShowNewObject still counts a counter up in both cases.
    if (fresh == target || (fresh->m_nFlags & EGLevObjFlags_Visible) != 0) return;
    fresh->SetFlags(EGLevObjFlags_Visible, 0);
    CGCountedRef<IGLVCAPI> parent;
    parent.Adopt(target->GetParent());
    CGCountedRef<IGLVCAPI> freshParent;
    freshParent.Adopt(fresh->GetParent());
    // Places can be swapped only under a common parent. With the target at child index 2 and the
    // new object at 7, the new object moves to 2 and so takes the target's place in the order.
    if (!parent || parent.Peek() != freshParent.Peek()) return;
    const int32_t a = parent->IndexOfChild(target);
    const int32_t b = parent->IndexOfChild(fresh);
    if (a >= 0 && b >= 0) parent->SwapChildren(a, b);
}

void CGReplaceHandler::RemoveTarget() {
    if (!m_blDelTarget || !m_pTarget) return;
    // The local reference keeps the target alive through removal and cleanup, since the member is
    // released first and the parent gives up its hold as well. From here on m_pTarget is empty,
    // and MarkCounterpartMissing finds no counter.
    CGCountedRef<CGLevelObject> target = m_pTarget;
    m_pTarget.Release();
    RemoveFromParent(*target.Peek());
    target->CleanUp();
}

void CGReplaceHandler::EnterDone() {
    MarkCounterpartMissing();
    CGLevelObject* fly = m_pFlyObject.Peek();
    if (!fly) return;
    MarkReplaced(*fly, false);
    // A fly object that is neither a clone nor to be deleted stays with its parent and only loses
    // the mark.
    if (!m_blDelFlyObject && !m_blCloneFly) return;
    CGCountedRef<CGLevelObject> keep(fly);
    RemoveFromParent(*fly);
    fly->CleanUp();
}

// A stack counter whose family has no shown object left in the active
// frame (nor one in flight) is marked for the inventory controls.
void CGReplaceHandler::MarkCounterpartMissing() {
    CGCounterLevelObject* counter = StackCounter(m_pTarget.Peek());
    if (!counter) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(counter->GetFrameRef());
    CGCountedRef<CGLogicVM> machine(frame ? frame->PeekLogicVM() : nullptr);
    if (!machine) return;
    CGCountedRef<CGLevelObject> shown;
    shown.Adopt(machine->FindShownObjectByBaseName(nullptr, counter->GetName()));
    if (!shown) counter->m_nUserExecFlags |= CGLogicVM::kCounterpartMissing;
}

// ---- Time ----

CGVector3 CGReplaceHandler::TargetPoint() {
    // Without a target the flight has no length, so FlightStep lands it at once.
    if (!m_pTarget) return m_vStartPos;
    if (m_pTarget->m_nInventoryCategory == kTextItems) {
        CGCountedRef<CGLevelFrame> frame;
        frame.Adopt(m_pTarget->GetFrameRef());
        CGLogicVM* machine = frame ? frame->PeekLogicVM() : nullptr;
        CGLevelFrame* root = machine ? machine->PeekRootFrame() : nullptr;
        if (root) {
            CGInvPlaceQuery query;
            query.m_pObject = m_pTarget.Peek();
            query.m_nCategory = kTextItems;
            // The listeners of the root frame fill in the rectangle, and its centre is the goal:
            // left 100 and right 300 give x = 200.
            root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
            return {(query.m_fLeft + query.m_fRight) / 2.0f, (query.m_fTop + query.m_fBottom) / 2.0f, 0.0f};
        }
    }
    return m_pTarget->GetPosition();
}

void CGReplaceHandler::FlightStep(float seconds, int32_t index) {
    m_fFlyTime += seconds;
    const CGVector3 p = TargetPoint();
    const CGVector3 d{p.x - m_vStartPos.x, p.y - m_vStartPos.y, p.z - m_vStartPos.z};
    const float distance = Math_SqrtF(d.x * d.x + d.y * d.y + d.z * d.z);
    const float speed = m_pTemplate->m_fFlyingSpeed;
    // A template that cannot move (no positive, finite speed) drops at once
    // instead of hanging until the level is saved.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        if (!m_blSpeedLogged) {
            GLog_Write(nullptr, u"CGReplaceHandler: flying speed %f of <%s> is not positive, dropped at once\n",
                       static_cast<double>(speed), m_pTemplate->GetName());
            m_blSpeedLogged = true;
        }
        EnterState(kDropped, index);
        return;
    }
    // A flight of no length lands at once instead of dividing 0 by 0; so does
    // one whose time is not a number. A slow one lasts the longest motion.
    const float duration = std::min(distance / speed, kWaitLongestMotion);
    // The share of the flight already done: 300 units at speed 600 last 0.5 s if the cap is not
    // shorter, so after 0.25 s t is 0.5.
    const float t = distance > 0.0f ? m_fFlyTime / duration : 1.0f;
    if (!(t < 1.0f)) {
        EnterState(kDropped, index);
        return;
    }
    // Tested only after the arrival check, so a flight without an object still runs out its time
    // and drops.
    CGLevelObject* fly = m_pFlyObject.Peek();
    if (!fly) return;
    // The sine runs through a quarter wave, starting fast and slowing towards the target: at t =
    // 0.5 about 0.707 of the way is done, against 0.5 without it.
    const float k = m_pTemplate->m_blFlySin ? Math_SinF(t * kHalfPi) : t;
    if (m_blScaleFly) {
        // Goes from scale 1 at the start to m_fTargetScale at the end: with a target scale of 0.5
        // and k = 0.5 the object is drawn at 0.75.
        const float s = k * (m_fTargetScale - 1.0f) + 1.0f;
        fly->SetScale({s, s, 1.0f});
    }
    if (m_blRotateFly) {
        // The half wave makes the turning start and end at rest and peak midway. The angle is
        // summed up over the steps, not computed from t.
        m_fAngle += Math_SinF(t * kPi) * m_pTemplate->m_fAngleSpeed * seconds;
        fly->SetAngle(m_fAngle);
    }
    fly->SetPosition({m_vStartPos.x + k * d.x, m_vStartPos.y + k * d.y, m_vStartPos.z + k * d.z});
}

// Whether a wait on the fly object is over: it is done (a handler without
// a fly object has nothing to wait for), or the wait has lasted the longest
// motion, after which the handler goes on without it.
bool CGReplaceHandler::WaitedFor(bool done, float seconds) {
    m_fWaitTime += seconds;
    if (!done && m_fWaitTime < kWaitLongestMotion) return false;
    // Cleared so that the shrink wait, which uses the same timer, starts from zero after the wait
    // for hiding.
    m_fWaitTime = 0.0f;
    return true;
}

int32_t CGReplaceHandler::Update(int32_t frameId, int32_t index, float seconds) {
    if (CGLevelObject* fly = m_pFlyObject.Peek()) fly->Update(frameId, seconds);
    const int32_t before = m_arrObjects.GetCount();
    // Runs backwards so that removing an entry does not make the loop skip the next one.
    for (int32_t i = m_arrObjects.GetCount() - 1; i >= 0; --i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(m_arrObjects.GetAt(i));
        object->Update(frameId, seconds);
        if (object->IsAlive()) continue;
        object->CleanUp();
        m_arrObjects.RemoveAt(i);
    }
    switch (m_nState) {
        case kWaitHidden:
            if (WaitedFor(!m_pFlyObject || !m_pFlyObject->IsShown(), seconds)) {
                EnterState(m_pTemplate && m_pTemplate->m_blScale ? kShrink : kFly, index);
            }
            break;
        case kShrink:
            if (WaitedFor(!m_pFlyObject || (m_pFlyObject->m_nFlags & EGLevObjFlags_ScaleFadeOut) == 0, seconds)) {
                EnterState(kFly, index);
            }
            break;
        case kFly:
            if (m_pTemplate) FlightStep(seconds, index);
            break;
        case kDropped:
            // Counting starts with the update after the drop, as each update handles one case:
            // steps of 0.5 s reach kDone on the third.
            m_fDropDelay -= seconds;
            if (m_fDropDelay <= 0.0f) EnterState(kDone, index);
            break;
        default: break;
    }
    if (CGLevelObject* fly = m_pFlyObject.Peek()) {
        const CGVector3 position = fly->GetPosition();
        // Limits the placing to as many entries as there were at the start: if 4 have become 6
        // during this update, only the first 4 are moved to the fly object.
        const int32_t kept = before < m_arrObjects.GetCount() ? before : m_arrObjects.GetCount();
        for (int32_t i = 0; i < kept; ++i) PeekObject(i)->SetPosition(position);
    }
    return m_nState;
}

bool CGReplaceHandler::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGLevelObject* fly = m_pFlyObject.Peek();
    // The Replaced mark lets the handler draw the object though it may be hidden for its parent; a
    // clone without the mark is drawn only while shown.
    if (fly && ((fly->m_nFlags & EGLevObjFlags_Replaced) != 0 || (m_blCloneFly && fly->IsShown()))) {
        fly->Render(renderer);
    }
    for (int32_t i = 0; i < m_arrObjects.GetCount(); ++i) PeekObject(i)->Render(renderer);
    return true;
}

void CGReplaceHandler::Finish(int32_t index) {
    // Each test reads m_nState again because EnterState may have moved on by itself: with a
    // template that does not fly, this call already does the drop, and the next line must not
    // repeat it.
    if (m_nState == kWaitHidden || m_nState == kShrink) EnterState(kFly, index);
    if (m_nState == kFly) EnterState(kDropped, index);
    if (m_nState == kDropped) EnterState(kDone, index);
}

}  // namespace KV3
