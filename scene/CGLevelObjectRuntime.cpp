// The run-time side of the scene-object base: the per-frame update with its
// fades and pulses, the hover pulse, the events the base applies itself,
// cursors, click sounds and dialogs, and drawing the attached object.
#include <algorithm>

#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "foundation/MathFunctions.h"
#include "foundation/WaitBounds.h"
#include "render/CGERenderer.h"
#include "scene/CGAppearLOEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/IGAppearTemplate.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// The scale pulse swings between these.
constexpr float kPulseLow = 1.0f;
constexpr float kPulseHigh = 1.2f;
// The hover pulse: its range and speed per second.
constexpr float kHoverLow = 1.0f;
constexpr float kHoverHigh = 1.2f;
constexpr float kHoverSpeed = 2.0f;

const char16_t* NullIfEmpty(const CGString& text) { return !text.IsNotEmpty() ? nullptr : text.GetText(); }

// The change-property event's strings, each with its mask bit and the
// object's field it fills, in the order they are applied.
struct SPropertyString {
    int32_t bit;
    CGString CGChangePropertyEvent::*from;
    CGString CGLevelObject::*to;
};
constexpr SPropertyString kPropertyStrings[] = {
    {CGChangePropertyEvent::kFieldMouseCur, &CGChangePropertyEvent::m_strMouseCur, &CGLevelObject::m_strMouseCur},
    {CGChangePropertyEvent::kFieldMouseCurDisable, &CGChangePropertyEvent::m_strMouseCurDisable,
     &CGLevelObject::m_strMouseCurDisable},
    {CGChangePropertyEvent::kFieldEnableModalDialog, &CGChangePropertyEvent::m_strEnableModalDialog,
     &CGLevelObject::m_strEnableModalDialog},
    {CGChangePropertyEvent::kFieldDisableModalDialog, &CGChangePropertyEvent::m_strDisableModalDialog,
     &CGLevelObject::m_strDisableModalDialog},
    {CGChangePropertyEvent::kFieldEnableOnCloseVar, &CGChangePropertyEvent::m_strEnableModalDlgOnCloseVarName,
     &CGLevelObject::m_strEnableModalDlgOnCloseVarName},
    {CGChangePropertyEvent::kFieldDisableOnCloseVar, &CGChangePropertyEvent::m_strDisableModalDlgOnCloseVarName,
     &CGLevelObject::m_strDisableModalDlgOnCloseVarName},
    {CGChangePropertyEvent::kFieldEnableSound, &CGChangePropertyEvent::m_strEnableSound,
     &CGLevelObject::m_strEnableSound},
    {CGChangePropertyEvent::kFieldDisableSound, &CGChangePropertyEvent::m_strDisableSound,
     &CGLevelObject::m_strDisableSound},
};

}  // namespace

bool CGLevelObject::Update(int32_t frameId, float seconds) {
    if (frameId == m_nLastUpdateID) return true;
    m_nLastUpdateID = frameId;
    // It may end slightly below 0: only time above 0 vibrates. A vibration
    // lasts at most the longest delay, whatever time was stored or added.
    if (m_fVibroTime > 0.0f) m_fVibroTime = Wait_CappedDelay(m_fVibroTime) - seconds;
    FollowMouse();
    UpdateAlphaFades(seconds);
    if (m_blStandardScaleInOut) {
        UpdateStandardScale(seconds);
    } else {
        UpdateScalePulse(seconds);
    }
    UpdateAttached(frameId, seconds);
    return false;
}

void CGLevelObject::FollowMouse() {
    if (!(m_nFlags & EGLevObjFlags_MouseAttach) || !m_pFrame) return;
    CGERenderer* renderer = m_pFrame->GetLevelRenderer();
    if (!renderer) return;
    const float z = GetPosition().z;
    CGVector2 mouse;
    renderer->GetMousePos(&mouse);
    SetPosition({mouse.x, mouse.y, z});
}

// Fades and pulses run at their speeds bounded by Wait_MotionRate, in
// steps that always move (Wait_MotionStep): one of no speed, or over no
// span, ends at the next update, a slow one within the longest motion, so
// whatever waits for an object to hide or show goes on.
void CGLevelObject::UpdateAlphaFades(float seconds) {
    const float span = m_fMaxAlphaValue - m_fMinAlphaValue;
    if ((m_nFlags & EGLevObjFlags_AlphaFadeOut) && !(m_nFlags & EGLevObjFlags_ScaleFadeOut)) {
        m_fCurAlpha = Wait_MotionStep(m_fCurAlpha, -seconds * Wait_MotionRate(m_fFadeAlphaSpeedOut, span));
        if (m_fCurAlpha < m_fMinAlphaValue) {
            m_fCurAlpha = m_fMinAlphaValue;
            SetFlags(0, EGLevObjFlags_AlphaFadeOut);
        }
    }
    if (m_nFlags & EGLevObjFlags_AlphaFadeIn) {
        m_fCurAlpha = Wait_MotionStep(m_fCurAlpha, seconds * Wait_MotionRate(m_fFadeAlphaSpeedIn, span));
        if (m_fCurAlpha > m_fMaxAlphaValue) {
            m_fCurAlpha = m_fMaxAlphaValue;
            SetFlags(0, EGLevObjFlags_AlphaFadeIn);
        }
    }
}

void CGLevelObject::UpdateStandardScale(float seconds) {
    if (m_nFlags & EGLevObjFlags_ScaleFadeOut) {
        m_fFadeScale = Wait_MotionStep(m_fFadeScale, -seconds * Wait_MotionRate(m_fFadeScaleSpeedOut, 1.0f));
        if (m_fFadeScale <= 0.0f) {
            m_fFadeScale = 0.0f;
            SetFlags(0, EGLevObjFlags_ScaleFadeOut);
        }
    }
    if (m_nFlags & EGLevObjFlags_ScaleFadeIn) {
        m_fFadeScale = Wait_MotionStep(m_fFadeScale, seconds * Wait_MotionRate(m_fFadeScaleSpeedIn, 1.0f));
        if (m_fFadeScale >= 1.0f) {
            m_fFadeScale = 1.0f;
            SetFlags(0, EGLevObjFlags_ScaleFadeIn);
        }
    }
}

// Swings the scale 1 -> 1.2 -> 1 once per two counts. A fade-in pulses only
// after its alpha fade-in; a pulse on hiding hands over to the alpha
// fade-out when it ends.
void CGLevelObject::UpdateScalePulse(float seconds) {
    const bool hiding = m_nFlags & EGLevObjFlags_ScaleFadeOut;
    const bool showing = (m_nFlags & EGLevObjFlags_ScaleFadeIn) && !(m_nFlags & EGLevObjFlags_AlphaFadeIn);
    if (!hiding && !showing) return;
    if (m_nScalePulseCount % 2 != 0) {
        m_fFadeScale =
            Wait_MotionStep(m_fFadeScale, -seconds * Wait_MotionRate(m_fFadeScaleSpeedOut, kPulseHigh - kPulseLow));
        if (m_fFadeScale <= kPulseLow) {
            m_fFadeScale = kPulseLow;
            --m_nScalePulseCount;
        }
    } else {
        m_fFadeScale =
            Wait_MotionStep(m_fFadeScale, seconds * Wait_MotionRate(m_fFadeScaleSpeedIn, kPulseHigh - kPulseLow));
        if (m_fFadeScale >= kPulseHigh) {
            m_fFadeScale = kPulseHigh;
            --m_nScalePulseCount;
        }
    }
    if (m_nScalePulseCount > 0) return;
    m_fFadeScale = kPulseLow;
    m_nScalePulseCount = 0;
    if (hiding) SetFlags(EGLevObjFlags_AlphaFadeOut, EGLevObjFlags_ScaleFadeOut);
    if (m_nFlags & EGLevObjFlags_ScaleFadeIn) SetFlags(0, EGLevObjFlags_ScaleFadeIn);
}

void CGLevelObject::UpdateAttached(int32_t frameId, float seconds) {
    if (!m_pAttached) return;
    m_pAttached->Update(frameId, seconds);
    if (!m_pAttached->IsAlive()) m_pAttached.Release();
}

void CGLevelObject::UpdateHoverPulse(float seconds) {
    if (m_nFlags & kFadeFlags) return;
    if (m_nHoverState == kHoverGrowing) {
        m_fHoverScale += kHoverSpeed * seconds;
        if (m_fHoverScale >= kHoverHigh) {
            m_fHoverScale = kHoverHigh;
            m_nHoverState = kHoverHeld;
        }
    } else if (m_nHoverState == kHoverShrinking) {
        m_fHoverScale -= kHoverSpeed * seconds;
        if (m_fHoverScale <= kHoverLow) {
            m_fHoverScale = kHoverLow;
            m_nHoverState = kHoverIdle;
        }
    }
}

void CGLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The class is checked as well as the kind: an event whose class does
    // not match its kind is left alone.
    switch (event->GetKind()) {
        case EGLEID_LogicEvent:
        case EGLEID_AppearLOEvent: {
            // The appear event's template step runs through the logic
            // machine of the frame that sent it; the base changes the flags.
            auto* flags = dynamic_cast<CGLogicEvent*>(event);
            if (!flags) return;
            ApplyFlagEvent(*flags);
            auto* appear = dynamic_cast<CGAppearLOEvent*>(event);
            if (appear && event->GetKind() == EGLEID_AppearLOEvent) RunAppearStep(appear->m_blAppear);
            break;
        }
        case EGLEID_MoveEvent: {
            auto* move = dynamic_cast<CGMoveEvent*>(event);
            if (!move) return;
            ApplyMoveEvent(*move);
            break;
        }
        case EGLEID_ChangePropertyEvent: {
            auto* change = dynamic_cast<CGChangePropertyEvent*>(event);
            if (!change) return;
            ApplyPropertyEvent(*change);
            break;
        }
        case EGLEID_RelocateToObjectEvent: {
            auto* relocate = dynamic_cast<CGRelocateToObjectEvent*>(event);
            if (!relocate) return;
            ApplyRelocateEvent(*relocate);
            break;
        }
        default:
            return;
    }
    event->SetProcessed(true);
}

// The available flags change first; flags no longer available drop without
// notice before the event's own switches.
void CGLevelObject::ApplyFlagEvent(const CGLogicEvent& event) {
    m_nAvailableFlags = (m_nAvailableFlags | static_cast<uint32_t>(event.m_nAvailableOn)) &
                        ~static_cast<uint32_t>(event.m_nAvailableOff);
    m_nFlags &= m_nAvailableFlags;
    SetFlags(static_cast<uint32_t>(event.m_nOn), static_cast<uint32_t>(event.m_nOff));
}

// After an appear event's flags: an object of the inventory (the machine's
// root frame) tells the inventory controls, then the level's appear template
// runs its appear or disappear list on the object.
void CGLevelObject::RunAppearStep(bool appear) {
    CGLevelFrame* frame = m_pFrame.Peek();
    if (!frame) return;
    CGCountedRef<CGLogicVM> vm;
    vm.Adopt(frame->GetLogicVMRef());
    if (!vm) return;
    if (vm->IsRootFrame(frame)) vm->NotifyInventoryChanged();
    CGCountedRef<CGLevelObject> holder;
    holder.Adopt(vm->FindTemplateObject(EGLevObjCLSID_AppearEffect, 0, nullptr));
    if (auto* effect = dynamic_cast<IGAppearTemplate*>(holder.Peek())) effect->RunEvents(this, appear);
}

void CGLevelObject::ApplyMoveEvent(const CGMoveEvent& event) {
    const bool set = event.m_nCmdID == CGMoveEvent::kOpSet;
    const bool add = event.m_nCmdID == CGMoveEvent::kOpAdd;
    const int32_t mask = (set || add) ? event.m_nFieldMask : 0;
    if (mask & CGMoveEvent::kFieldPos) SetPosition(set ? event.m_vPos : GetPosition() + event.m_vPos);
    if (mask & CGMoveEvent::kFieldScale) SetScale(set ? event.m_vScale : GetScale() + event.m_vScale);
    if (mask & CGMoveEvent::kFieldAngleZ) SetAngle(set ? event.m_fAngleZ : GetAngle() + event.m_fAngleZ);
    if (mask & CGMoveEvent::kFieldVibroTime)
        m_fVibroTime = set ? event.m_fVibroTime : m_fVibroTime + event.m_fVibroTime;
    if (!event.m_blSortByZ) return;
    IGLVCAPI* parent = GetParent();
    if (!parent) return;
    parent->SortChildren(false);
    parent->Release();
}

void CGLevelObject::ApplyPropertyEvent(const CGChangePropertyEvent& event) {
    const bool set = event.m_nCmdID == CGChangePropertyEvent::kOpSet;
    const bool setIfEmpty = event.m_nCmdID == CGChangePropertyEvent::kOpSetIfEmpty;
    for (const SPropertyString& field : kPropertyStrings) {
        if (!(event.m_nFieldMask & field.bit)) continue;
        CGString& target = this->*field.to;
        if (set || (setIfEmpty && !target.IsNotEmpty())) target.Assign((event.*field.from).GetText());
    }
    if (event.m_nFieldMask & CGChangePropertyEvent::kFieldInventoryCategory)
        m_nInventoryCategory = event.m_nInventoryCategory;
}

void CGLevelObject::ApplyRelocateEvent(const CGRelocateToObjectEvent& event) {
    if (!m_pFrame) return;
    CGVector3 target;
    if (!m_pFrame->GetTargetPosition(event.m_strPath.GetText(), event.m_strTargetLOID.GetText(), event.m_blGUICtrl,
                                     target))
        return;
    SetPosition(target + event.m_vDeltaPos);
}

bool CGLevelObject::RunEvents(CGEventArray* events) {
    CGCountedRef<CGLevelFrame> frame(m_pFrame.Peek());
    CGLogicVM* machine = frame ? frame->PeekLogicVM() : nullptr;
    if (!machine) return false;
    RunEventsWith(events, *machine, frame.Peek());
    return true;
}

void CGLevelObject::RunEventsWith(CGEventArray* events, CGLogicVM& machine, CGLevelFrame* frame) {
    if (!events) return;
    // An event may clean up whatever owns the array or this object.
    CGCountedRef<CGEventArray> hold(events);
    CGCountedRef<CGLevelObject> self(this);
    const int32_t count = events->GetCount();
    for (int32_t i = 0; i < count && i < events->GetCount(); ++i) {
        CGCountedRef<CGEvent> event(events->PeekAt(i));
        if (!event) continue;
        if (event->m_nEventHandler == EGEventHandler_CurrentObject) {
            event->m_strLOID.Assign(GetName() ? GetName() : u"");
        }
        machine.SendEvent(event.Peek(), frame);
    }
}

bool CGLevelObject::UpdateMouseCursor(float, float, uint32_t) {
    if (!(m_nFlags & EGLevObjFlags_ChangeMouseCursor) || !m_pFrame) return false;
    if (m_nFlags & EGLevObjFlags_Enable) {
        m_pFrame->SetMouseCursor(m_strMouseCur.GetText());
        return true;
    }
    if (!m_strMouseCurDisable.IsNotEmpty()) return false;
    m_pFrame->SetMouseCursor(m_strMouseCurDisable.GetText());
    return true;
}

const char16_t* CGLevelObject::GetClickDialogName() {
    return NullIfEmpty((m_nFlags & EGLevObjFlags_Enable) ? m_strEnableModalDialog : m_strDisableModalDialog);
}

const char16_t* CGLevelObject::GetClickSoundName() {
    return NullIfEmpty((m_nFlags & EGLevObjFlags_Enable) ? m_strEnableSound : m_strDisableSound);
}

const char16_t* CGLevelObject::GetClickDialogCloseVar() {
    return NullIfEmpty((m_nFlags & EGLevObjFlags_Enable) ? m_strEnableModalDlgOnCloseVarName
                                                         : m_strDisableModalDlgOnCloseVarName);
}

const char16_t* CGLevelObject::MakeStateStrID() {
    static CGString shared;
    shared.Assign(GetName() ? GetName() : u"");
    shared.Append((m_nFlags & EGLevObjFlags_Enable) ? u"_e" : u"_d");
    return shared.GetText();
}

CGVector2 CGLevelObject::DrawVibrationOffset() {
    if (!(m_fVibroTime > 0.0f)) return {};
    // Two statements: x is drawn before y.
    const float x = Math_RandomSigned();
    const float y = Math_RandomSigned();
    return {x, y};
}

void CGLevelObject::RenderAttached(CGERenderer* renderer) {
    if (!renderer || !m_pAttached) return;
    CGMatrix move;
    move.SetTranslationV(GetWorldPosition());
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    m_pAttached->Render(renderer);
    renderer->PopWorldMatrix();
}

}  // namespace KV3
