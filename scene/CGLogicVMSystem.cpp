/*
 * Carries out the events that the logic machine handles itself, from commands and sounds to
 * created objects, dialogs, variables, rules and subroutines. ExecSystemEvent dispatches on the
 * event kind, and the chosen method casts the event to the matching type and works on the level,
 * the root, active or templates frame, or a system handler. The return value and the processed
 * flag are separate results: SendEvent hands an event to the client when it is left unmarked,
 * whatever was returned. New objects are created, positioned and named before PlaceCreatedObject
 * gives them to a frame or handler and shows them.
 */
#include <vector>

#include "audio/CGSndManager.h"
#include "foundation/CGRect.h"
#include "foundation/CEditParamValue.h"
#include "foundation/DataFileName.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGProduction.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSoundEvent.h"
#include "scene/CGSysCommand.h"
#include "scene/CGSysHandler.h"
#include "scene/CGTargetString.h"
#include "scene/FrameFlags.h"
#include "scene/IGCmdListener.h"
#include "scene/IUserHandler.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {

namespace {

// Shared by all instances and null until SetParticleObjectFactory is called; until then
// ExecCreatePSLO returns false and leaves the event unprocessed.
CGLogicVM::ParticleObjectFactory g_particleFactory = nullptr;

// The class id must match exactly, so an object with another id is refused, as is null.
bool IsFrame(CGLevelFrame* frame) { return frame && frame->GetClassID() == CGLevelFrame::kClassID; }

// The Not operation ignores value, and an unknown operation leaves the variable unchanged.
void ApplyOperation(CGBasicLogicVariable& variable, int32_t operation, bool value) {
    switch (operation) {
        case CGLogicVarEvent::kOpSet: variable.SetValue(value); break;
        case CGLogicVarEvent::kOpOr: variable.Or(value); break;
        case CGLogicVarEvent::kOpAnd: variable.And(value); break;
        case CGLogicVarEvent::kOpXor: variable.Xor(value); break;
        case CGLogicVarEvent::kOpNot: variable.Not(); break;
        default: break;
    }
}

// "Visible anew": cleared, then set, so the object's show fades start.
void ShowAnew(CGLevelObject& object) {
    object.SetFlags(0, EGLevObjFlags_Visible);
    object.SetFlags(EGLevObjFlags_Visible, 0);
}

// kNoNumberPos goes in as the fallback, so a mouse command without a usable coordinate can be told
// apart from one at zero.
float ArgumentOrNoNumber(const CGString& text) { return text.ScanFloat(u"%f", CGLogicVM::kNoNumberPos); }

// A particle object's own paused switch (its "m_blPaused" property), not the
// level's game pause.
void SetPausedProperty(CGLevelObject& object, bool paused) {
    // The switch is set through the named property, so this code needs no knowledge of the
    // particle class the factory returned.
    CEditParamValue value;
    value.SetBool(paused);
    object.SetProperty(u"m_blPaused", value);
}

// Default names of template classes, for look-ups in mode 0 without a name.
const char16_t* DefaultTemplateName(int32_t clsid) {
    switch (clsid) {
        case EGLevObjCLSID_TextString: return u"str_ispy_default";
        case EGLevObjCLSID_BalonTextMessage: return u"blmsg_default";
        case EGLevObjCLSID_Replace: return u"replace_default";
        case EGLevObjCLSID_AppearEffect: return u"appear_default";
        case EGLevObjCLSID_SendMsgToBlackBar: return u"SendToBlackBar_default";
        default: return nullptr;
    }
}

}  // namespace

// Replaces the factory for every instance; passing null turns particle creation off again.
void CGLogicVM::SetParticleObjectFactory(ParticleObjectFactory factory) { g_particleFactory = factory; }

// A null frame is refused for every kind, even those that never look at the frame, such as sounds.
bool CGLogicVM::ExecSystemEvent(CGLevelFrame* frame, CGEvent* event) {
    if (!frame || !event) return false;
    // The reference keeps the frame alive while the event runs, since a command may switch frames
    // or delete objects.
    CGCountedRef<CGLevelFrame> keep(frame);
    switch (event->GetKind()) {
        case EGLEID_CmdEvent: return ExecCommand(frame, event);
        case EGLEID_SoundEvent: return ExecSoundEvent(event);
        case EGLEID_CreatePSLOEvent: return ExecCreatePSLO(frame, event);
        // ApplyLevelVariableEvent returns false even when it changed a variable, so this branch
        // reports success only through the processed flag.
        case EGLEID_LogicVarEvent: return IsFrame(frame) && ApplyLevelVariableEvent(frame, event);
        case EGLEID_CloneTemplateLOEvent: return ExecCloneTemplate(frame, event);
        // The replace or inventory call runs first, as the argument, and MarkAndPass then marks
        // the event even if that call failed.
        case EGLEID_ReplaceLOEvent: return MarkAndPass(event, ExecReplaceLOEvent(event));
        case EGLEID_AutoReplaceLOEvent: return MarkAndPass(event, ExecAutoReplaceLOEvent(event));
        case EGLEID_AddToInventoryEvent: return MarkAndPass(event, ExecAddToInventoryEvent(event));
        case EGLEID_AutoAddToInventoryEvent: return MarkAndPass(event, ExecAutoAddToInventoryEvent(event));
        case EGLEID_ShowDialogEvent: return ExecShowDialog(frame, event);
        case EGLEID_SetHintRuleEvent:
        case EGLEID_RuleParamsEvent:
        case EGLEID_ISpyEvent: return IsFrame(frame) && ApplyRuleEvent(event, frame);
        case EGLEID_SysCommandEvent: return ExecSysCommandEvent(event);
        default: return false;
    }
}

bool CGLogicVM::MarkAndPass(CGEvent* event, bool result) {
    event->SetProcessed(true);
    return result;
}

// ---- Commands ----

bool CGLogicVM::ExecCommand(CGLevelFrame* frame, CGEvent* event) {
    auto* cmd = static_cast<CGCmdEvent*>(event);
    CGLevel* level = PeekLevel();
    CGLevelFrame* root = m_pRootFrame.Peek();
    // Branches that break end up marked as processed and return true. Those that return directly
    // skip the marking, so unless the called method set the flag itself, SendEvent also passes the
    // command to the client.
    switch (cmd->m_nCmdID) {
        case EGCEC_SetActiveFrame: ExecSetActiveFrameCommand(event); break;
        case EGCEC_SetMouseCursor:
            if (root) root->SetMouseCursor(cmd->m_strLOID.GetText());
            break;
        // DeleteNamedObject marks the event for each object it removes, so a deletion that finds
        // nothing stays unprocessed.
        case EGCEC_DeleteObject: return ExecDeleteObjectEvent(frame, event);
        case EGCEC_LevelComplete:
            // The client gets the event here directly; marking it afterwards keeps SendEvent from
            // handing it over a second time.
            if (m_pUserHandler) m_pUserHandler->HandleEvent(event);
            break;
        case EGCEC_DropDraggedObjectToInventory: DetachCursorObject(); break;
        case EGCEC_AddTarget: AddTarget(root, event); break;
        case EGCEC_DelTarget: DelTarget(root, event); break;
        case EGCEC_DisableUILogic: SetUILogicEnabled(false); break;
        case EGCEC_EnableUILogic: SetUILogicEnabled(true); break;
        case EGCEC_SendMouseLBtnDown:
            // Acts as if the button were pressed at the given coordinates, each argument being
            // parsed separately.
            OnMouseLBtnDown(ArgumentOrNoNumber(cmd->m_strArg1), ArgumentOrNoNumber(cmd->m_strArg2), 0);
            break;
        case EGCEC_DoSkip: DoSkip(); break;
        case EGCEC_DoHint: DoHint(); break;
        case EGCEC_CloseAllModalDialogs:
            CloseBalloons(m_pActiveFrame.Peek());
            CloseBalloons(root);
            break;
        case EGCEC_SetTextHint:
            if (level) level->SetTextHint(cmd->m_strArg1.GetText());
            break;
        // The inventory is updated, but the event stays unmarked so that the client also hears of
        // it.
        case EGCEC_UpdateInventory: UpdateInventory(); return false;
        case EGCEC_SetCursorObjectFromInventory: SetCursorFromFrame(root, cmd->m_strArg1); break;
        case EGCEC_SetCursorObjectFromActiveFrm: SetCursorFromFrame(m_pActiveFrame.Peek(), cmd->m_strArg1); break;
        case EGCEC_AutoHintDisable: SetAutoHint(false); break;
        case EGCEC_AutoHintEnable: SetAutoHint(true); break;
        case EGCEC_ArrangeInventoryObjects: NotifyRoot(EGInvCmd_Arrange, nullptr); return false;
        case EGCEC_DoHelp: DoHelp(); break;
        case EGCEC_DoBack: DoBack(); break;
        case EGCEC_ForceFirstAutoHintMode:
            // Restarts the hint cycle from its first waiting stage; the timer must go back to zero
            // too, or time already counted would shorten that wait.
            m_fAutoHintTimer = 0.0f;
            m_nAutoHintState = kAutoHintWaitFirst;
            m_blAutoHintAlternation = true;
            break;
        case EGCEC_DelTextHint:
            if (level) level->RemoveTextHint(cmd->m_strArg1.GetText());
            return false;
        case EGCEC_DisableSysCmdExec:
        case EGCEC_EnableSysCmdExec:
            // One branch serves both commands: the comparison gives true only for the enabling
            // one. The client is told about it even when there is no level.
            if (level) level->SetSysCmdExecEnabled(cmd->m_nCmdID == EGCEC_EnableSysCmdExec);
            if (m_pUserHandler) m_pUserHandler->OnLogicStateChanged(this);
            break;
        case EGCEC_MoveToTopTextHints: MoveTextHintsToTop(*cmd); return false;
        case EGCEC_InvertConstructFrame: ExecInvertConstructFrame(event); break;
        default: return false;
    }
    event->SetProcessed(true);
    return true;
}

// Must run before a frame switch, because afterwards the active and modal pointers may refer to
// other frames and the old frame's hints would stay.
void CGLogicVM::ClearHintsOfOpenFrames() {
    ClearFrameHints(m_pRootFrame.Peek());
    ClearFrameHints(m_pActiveFrame.Peek());
    ClearFrameHints(m_pModalFrame.Peek());
}

// The order matters: hints of the old frames are cleared, the level switches, the inventory is
// notified, and hovering is tested last against the new frame.
void CGLogicVM::ExecSetActiveFrameCommand(CGEvent* event) {
    ClearHintsOfOpenFrames();
    CGLevel* level = PeekLevel();
    if (level && level->SetActiveFrameByPath(event->m_strFrameID.GetText())) {
        // Read after the switch, so this is the newly opened frame; its lock is shown only outside
        // advanced mode.
        CGLevelFrame* active = m_pActiveFrame.Peek();
        if (!m_blAdvancedMode && active && (active->m_nFlags & EGFrameFlags_Locked) != 0) active->ShowLock();
    }
    NotifyRoot(EGInvCmd_ActiveFrameChanged, nullptr);
    // The picture under the pointer may have changed without any mouse movement, so hovering is
    // evaluated again at the last known position.
    TestMouseOver(m_fMouseX, m_fMouseY, 0);
}

// Works as a toggle: a path to a closed frame opens it as the modal frame, and the same path sent
// again closes it. A path that finds nothing leaves the modal frame as it is, but the notification
// and the hover test still happen.
void CGLogicVM::ExecInvertConstructFrame(CGEvent* event) {
    ClearHintsOfOpenFrames();
    CGCountedRef<CGLevelFrame> found;
    found.Adopt(FindFrameFromRoot(event->m_strFrameID.GetText()));
    CGLevel* level = PeekLevel();
    // Passing null closes the modal frame, which is what happens when the found frame is the one
    // already open.
    if (found && level) level->SetModalFrame(found.Peek() == m_pModalFrame.Peek() ? nullptr : found.Peek());
    NotifyRoot(EGInvCmd_ActiveFrameChanged, nullptr);
    event->SetProcessed(true);
    TestMouseOver(m_fMouseX, m_fMouseY, 0);
}

// An unknown name leaves the cursor as it was, and ExecCommand still marks the command as
// processed.
void CGLogicVM::SetCursorFromFrame(CGLevelFrame* frame, const CGString& name) {
    if (!frame) return;
    CGCountedRef<CGLevelObject> object;
    object.Adopt(frame->FindChildByName(name.GetText()));
    if (object) AttachCursorObject(object.Peek(), frame);
}

void CGLogicVM::SetAutoHint(bool enabled) {
    // Zeroed both when enabling and when disabling, so time counted before the change cannot
    // trigger a hint early.
    m_fAutoHintTimer = 0.0f;
    m_blAutoHintEnabled = enabled;
    m_blAutoHintAlternation = true;
    if (m_pUserHandler) m_pUserHandler->OnLogicStateChanged(this);
}

void CGLogicVM::CloseBalloons(CGLevelFrame* frame) {
    if (frame) frame->CloseOpenBalloons();
}

void CGLogicVM::MoveTextHintsToTop(CGEvent& event) {
    CGLevel* level = PeekLevel();
    if (!level) return;
    // The keys point into the event's own strings, so they are valid only while the event is
    // unchanged and must be used at once. The main name comes first, followed by the extra names
    // in order.
    std::vector<const char16_t*> keys;
    keys.push_back(event.m_strLOID.GetText());
    for (int32_t i = 0; i < event.m_arrStrLOIDS.GetCount(); ++i) keys.push_back(event.GetObjectId(i));
    level->MoveTextHintsToTop(keys);
}

// ---- Deleting and placing objects ----

bool CGLogicVM::ExecDeleteObjectEvent(CGLevelFrame* frame, CGEvent* event) {
    // The address is resolved again here, because a delete command carries its own target: for the
    // parent, path and inventory addresses that is not the frame passed in.
    if (!event) return false;
    CGCountedRef<CGLevelFrame> target;
    switch (event->m_nFrameAddr) {
        case EGFrameAddr_Active:
        // Both addresses mean the frame the caller passed, not m_pActiveFrame.
        case EGFrameAddr_System: target.Assign(frame); break;
        case EGFrameAddr_ActiveParent:
            // PeekParent only lends the frame, so Assign is used; the path branch below uses
            // Adopt, because FindFrameFromRoot already hands over a reference.
            target.Assign(frame ? frame->PeekParent() : nullptr);
            if (!target) {
                Trace(u"\t\tExecDeleteObjectEvent( <%s> ) FAILED: Parent frame of <%s> is not found...\n",
                      event->m_strEventName.GetText(), frame ? frame->GetName() : u"<NULL>");
            }
            break;
        case EGFrameAddr_FramePath:
            target.Adopt(FindFrameFromRoot(event->m_strFrameID.GetText()));
            if (!target) {
                Trace(u"\t\tExecDeleteObjectEvent( <%s> ) FAILED: Can't find frame <%s>...\n",
                      event->m_strEventName.GetText(), event->m_strFrameID.GetText());
            }
            break;
        case EGFrameAddr_Inventory: target.Assign(m_pRootFrame.Peek()); break;
        default: break;
    }
    // An address without a branch above leaves target empty and ends here, as does a failed
    // lookup.
    if (!target) return false;
    // One deletion is enough for success: with three names of which two are missing, the result is
    // still true.
    bool result = DeleteNamedObject(target.Peek(), event, event->m_strLOID.GetText());
    for (int32_t i = 0; i < event->m_arrStrLOIDS.GetCount(); ++i) {
        if (DeleteNamedObject(target.Peek(), event, event->GetObjectId(i))) result = true;
    }
    return result;
}

bool CGLogicVM::DeleteNamedObject(CGLevelFrame* frame, CGEvent* event, const char16_t* name) {
    CGCountedRef<CGLevelObject> object;
    // This reference keeps the object alive while the frame lets go of it.
    object.Adopt(frame->FindChildByName(name));
    if (!object) {
        Trace(u"\t\tExecDeleteObjectEventLOID( <%s> ) FAILED: Object <%s> not found in frame <%s>...\n",
              event->m_strEventName.GetText(), name, frame->GetName());
        return false;
    }
    if (!frame->RemoveChild(object.Peek())) {
        Trace(u"\t\tExecDeleteObjectEventLOID( <%s> ) FAILED: Can't delete object <%s> from frame <%s>...\n",
              event->m_strEventName.GetText(), name, frame->GetName());
        return false;
    }
    Trace(u"\t\tExecDeleteObjectEventLOID( <%s> ) succeded: Object <%s> was deleted from frame <%s>...\n",
          event->m_strEventName.GetText(), name, frame->GetName());
    // Set only after a real removal, so failed attempts leave the flag untouched.
    event->SetProcessed(true);
    return true;
}

bool CGLogicVM::ResolvePosition(const CGVector3& pos, const char16_t* name, int32_t posSource, CGLevelFrame* frame,
                                CGVector3& out) {
    // Starting from the given position means out holds a usable value on every path, including the
    // failing one. The z value comes from pos in all cases.
    out = pos;
    switch (posSource) {
        case EGPosSrc_LastMousePos: out = {m_fMouseX, m_fMouseY, pos.z}; return true;
        // Uses the point of the last press, which stays put while the mouse moves on.
        case EGPosSrc_LastMouseClick: out = {m_fPressX, m_fPressY, pos.z}; return true;
        case EGPosSrc_ObjectCenter: {
            CGCountedRef<CGLevelObject> object;
            if (frame) object.Adopt(frame->FindChildWithFlags(name, 0));
            if (!object) {
                Trace(u"\t\tExecSysEventSetObjectPos( vPos_ObjectCenter ) FAILED: Object <%s> not found in frame "
                      u"<%s>...",
                      name ? name : u"<NULL>", frame ? frame->GetName() : u"<NULL>");
                return false;
            }
            CGRect rect;
            // The centre is the mean of opposite edges: left 100, right 300, top 50 and bottom 150
            // give x 200 and y 100. An object without a rectangle leaves the given position in out
            // and still counts as found.
            if (object->GetRect(rect, true)) {
                out = {(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f, pos.z};
            }
            return true;
        }
        default: return true;
    }
}

bool CGLogicVM::ExecSysEventSetObjectPos(CGLevelObject* object, const CGVector3& pos, const char16_t* name,
                                         int32_t posSource, CGLevelFrame* frame) {
    if (!object) return false;
    CGVector3 at;
    // The result is kept instead of being tested at once: when the reference object is missing,
    // the object is still moved to the given coordinates and the caller gets false.
    const bool found = ResolvePosition(pos, name, posSource, frame, at);
    // The range test relies on the position sources being consecutive values; one outside the
    // range leaves the object where it is, and true is returned.
    if (posSource >= EGPosSrc_Coords && posSource <= EGPosSrc_ObjectCenter) object->SetPosition(at);
    return found;
}

// ---- Sounds ----

bool CGLogicVM::ExecSoundEvent(CGEvent* event) {
    auto* sound = static_cast<CGSoundEvent*>(event);
    CGLevel* level = PeekLevel();
    CGSndManager* manager = level ? level->PeekSoundManager() : nullptr;
    const char16_t* id = sound->m_strSoundID.GetText();
    // Without a sound manager nothing plays, but the event is still marked, so a silent setup does
    // not send sounds on to the client.
    if (manager) {
        switch (sound->m_nCmdID) {
            case CGSoundEvent::kCmdPlay: manager->PlaySound(id); break;
            case CGSoundEvent::kCmdStop: manager->StopSound(id); break;
            case CGSoundEvent::kCmdMusicListPlay:
                // This id is the only one in the switch that has to pass DataFileName_IsConfined;
                // a refused one starts no music, although the event counts as processed.
                if (DataFileName_IsConfined(id, u"CGLogicVM::ExecSystemEvent()")) manager->PlayMusicList(id);
                break;
            case CGSoundEvent::kCmdMusicListStop: manager->StopMusic(); break;
            case CGSoundEvent::kCmdSetMusicVolume: manager->SetMusicFactor(sound->m_fVolume); break;
            case CGSoundEvent::kCmdPlayVoice: manager->PlayVoice(id); break;
            case CGSoundEvent::kCmdDelayedPlayFX: manager->PlaySoundDelayed(id, sound->m_fDelay); break;
            case CGSoundEvent::kCmdDelayedPlayVoice: manager->PlayVoiceDelayed(id, sound->m_fDelay); break;
            case CGSoundEvent::kCmdPlayFXLooped: manager->PlaySoundLooped(id); break;
            default: break;
        }
    }
    event->SetProcessed(true);
    return true;
}

// ---- Created objects ----

bool CGLogicVM::PlaceCreatedObject(CGLevelObject* object, CGLevelFrame* frame, CGEvent* event, bool sortByZ) {
    // An object made for a handler joins that handler's objects instead of the frame, so it is not
    // sorted among the frame's children.
    if (event->m_nFrameAddr == EGFrameAddr_LVMHandler) {
        if (CGSysHandler* handler = PeekHandler(event->m_nHandlerIndex)) handler->AddObject(object);
    } else if (frame) {
        frame->AddChild(object);
        // Sorting has to follow the insertion, or the new object would not take part in it.
        if (sortByZ) frame->SortChildren(true);
    }
    // Done once the object has been handed to its owner, so its show fades do not start before
    // that.
    ShowAnew(*object);
    event->SetProcessed(true);
    return true;
}

bool CGLogicVM::ExecCreatePSLO(CGLevelFrame* frame, CGEvent* event) {
    auto* create = static_cast<CGCreatePSLOEvent*>(event);
    CGLevel* level = PeekLevel();
    CGERenderer* renderer = level ? level->PeekRenderer() : nullptr;
    // A missing renderer or factory leaves the event unprocessed, whereas a bad emitter file
    // further down marks it and returns true.
    if (!renderer || !g_particleFactory) return false;
    renderer->ChangeToDataFolder();
    CGCountedRef<CGLevelObject> object;
    const char16_t* file = create->m_strEmitterFilename.GetText();
    // A refused name leaves object empty and so takes the same failure path as a file that could
    // not be loaded.
    if (DataFileName_IsConfined(file, u"CGLogicVM::ExecSystemEvent()")) object.Adopt(g_particleFactory(renderer, file));
    if (!object) {
        Trace(u"\t\tExecSystemEvent( <%s>, CreatePSLOEvent ) FAILED: Can't find emitter file <%s>...",
              event->m_strEventName.GetText(), file);
        event->SetProcessed(true);
        return true;
    }
    // A failed position is only traced; the object has then been put at the event's own
    // coordinates and is still placed.
    if (!ExecSysEventSetObjectPos(object.Peek(), create->m_vPos, create->m_strLOID.GetText(), create->m_nPosSrc,
                                  frame)) {
        Trace(u"\t\tExecSystemEvent( <%s>, CreatePSLOEvent ) FAILED: in frame <%s>...",
              event->m_strEventName.GetText(), frame->GetName());
    }
    SetPausedProperty(*object.Peek(), create->m_blPaused);
    // Named before it is placed, so later lookups in the frame find it under the requested name
    // from the start.
    object->SetName(create->m_strCreatedLOID.GetText());
    return PlaceCreatedObject(object.Peek(), frame, event, create->m_blSortFrameObjByZ);
}

// Copies an object from the templates frame and leaves the template itself where it is. A missing
// template or a failed copy marks the event and returns true, just like a missing emitter file in
// ExecCreatePSLO.
bool CGLogicVM::ExecCloneTemplate(CGLevelFrame* frame, CGEvent* event) {
    auto* clone = static_cast<CGCloneTemplateLOEvent*>(event);
    CGLevel* level = PeekLevel();
    CGERenderer* renderer = level ? level->PeekRenderer() : nullptr;
    if (!renderer) return false;
    renderer->ChangeToDataFolder();
    CGCountedRef<CGLevelObject> source;
    if (m_pTemplatesFrame) source.Adopt(m_pTemplatesFrame->FindChildByName(clone->m_strTemplateID.GetText()));
    CGCountedRef<CGLevelObject> copy;
    if (source) copy.Adopt(source->Duplicate());
    if (!copy) {
        Trace(u"\t\tExecSystemEvent( <%s>, EGLEID_CloneTemplateLOEvent ) FAILED: Can't clone template object <%s>...",
              event->m_strEventName.GetText(), clone->m_strTemplateID.GetText());
        event->SetProcessed(true);
        return true;
    }
    copy->SetName(clone->m_strCreatedLOID.GetText());
    // The handler matters only for an event addressed to one; otherwise the copy goes by the
    // event's own position settings.
    CGSysHandler* handler =
        event->m_nFrameAddr == EGFrameAddr_LVMHandler ? PeekHandler(event->m_nHandlerIndex) : nullptr;
    CGCountedRef<CGLevelObject> flying;
    if (handler) flying.Adopt(handler->GetFlyObjectRef());
    // An object in flight takes priority: the copy appears where it is now, and the position
    // source in the event is ignored.
    if (flying) {
        copy->SetPosition(flying->GetPosition());
    } else if (!ExecSysEventSetObjectPos(copy.Peek(), clone->m_vPos, clone->m_strLOID.GetText(), clone->m_nPosSrc,
                                         frame)) {
        Trace(u"\t\tExecSystemEvent( <%s>, CloneTemplateLOEvent ) FAILED: in frame <%s>...",
              event->m_strEventName.GetText(), frame->GetName());
    }
    return PlaceCreatedObject(copy.Peek(), frame, event, clone->m_blSortFrameObjByZ);
}

bool CGLogicVM::ExecShowDialog(CGLevelFrame* frame, CGEvent* event) {
    auto* dialog = static_cast<CGShowDialogEvent*>(event);
    // Where the dialog goes; sources that place nothing leave the origin.
    CGVector3 at;
    const int32_t source = dialog->m_nPosSrc;
    if (source >= EGPosSrc_Coords && source <= EGPosSrc_ObjectCenter) {
        // The result is not needed: if the named object is missing, at holds the event's own
        // coordinates and the dialog opens there.
        ResolvePosition(dialog->m_vPos, dialog->m_strLOID.GetText(), source, frame, at);
    }
    const bool result =
        ShowModalDialog(dialog->m_strLocID.GetText(), dialog->m_strTemplateDlgName.GetText(), at.x, at.y,
                        dialog->m_strOnCloseVarName.GetText(), false, dialog->m_blPosByAppendix);
    // Marked even when the dialog could not be shown; the caller sees that failure only in the
    // return value.
    event->SetProcessed(true);
    return result;
}

// The returned object carries a reference that the caller must release. Class and name both have
// to match; mode 0 with a null name and the class EGLevObjCLSID_Replace, for example, looks for
// "replace_default".
CGLevelObject* CGLogicVM::FindTemplateObject(int32_t clsid, int32_t mode, const char16_t* name) {
    CGLevelFrame* templates = m_pTemplatesFrame.Peek();
    if (!templates) return nullptr;
    if (mode == 0 && !name) name = DefaultTemplateName(clsid);
    // Reached with null when another mode came without a name, or when the class has no default
    // name.
    if (!name) return nullptr;
    for (int32_t i = 0; i < templates->GetChildCount(); ++i) {
        CGLevelObject* object = templates->GetChild(i);
        if (!object) continue;
        const char16_t* own = object->GetName();
        // Returning here skips the Release below, which passes the reference from GetChild on to
        // the caller; objects that do not match give theirs back.
        if (object->GetCLSID() == clsid && own && Str_Compare(own, name) == 0) return object;
        object->Release();
    }
    return nullptr;
}

// ---- Variables, rules and targets ----

bool CGLogicVM::ApplyLevelVariableEvent(CGLevelFrame* frame, CGEvent* event) {
    // The level comes from the given frame, so the variables changed are those of the level that
    // frame belongs to.
    CGLevel* level = frame ? frame->PeekLevel() : nullptr;
    if (!level || !event || event->GetKind() != EGLEID_LogicVarEvent) return false;
    auto* var = static_cast<CGLogicVarEvent*>(event);
    // Runs once per name. An unknown name is skipped without a trace, and a single known one is
    // enough to mark the event as processed.
    auto apply = [&](const char16_t* name) {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(level->FindSysVariable(name));
        if (!variable) return;
        ApplyOperation(*variable.Peek(), var->m_nCmdID, var->m_blValue);
        event->SetProcessed(true);
    };
    apply(event->m_strLOID.GetText());
    for (int32_t i = 0; i < event->m_arrStrLOIDS.GetCount(); ++i) apply(event->GetObjectId(i));
    // The result does not depend on what was changed; callers have to look at the processed flag.
    return false;
}

// The casts rely on the kind chosen by the switch. ISpy events are not unpacked here but passed to
// the production together with this logic machine.
bool CGLogicVM::ApplyRuleToProduction(CGEvent* event, CGProduction* production) {
    switch (event->GetKind()) {
        case EGLEID_SetHintRuleEvent:
            production->SetHint(static_cast<CGSetHintRuleEvent*>(event)->m_blValue);
            return true;
        case EGLEID_RuleParamsEvent: {
            auto* params = static_cast<CGRuleParamsEvent*>(event);
            production->SetFlags(params->m_nOn, params->m_nOff);
            return true;
        }
        case EGLEID_ISpyEvent:
            production->OnEvent(this, event);
            return true;
        default: return false;
    }
}

bool CGLogicVM::ApplyRuleEvent(CGEvent* event, CGLevelFrame* frame) {
    if (!event || !frame) return false;
    const int32_t kind = event->GetKind();
    if (kind != EGLEID_SetHintRuleEvent && kind != EGLEID_RuleParamsEvent && kind != EGLEID_ISpyEvent) return false;
    // The productions found below are borrowed from the frame, so it has to stay alive while they
    // react to the event.
    CGCountedRef<CGLevelFrame> keep(frame);
    if (CGProduction* production = frame->FindProduction(event->m_strLOID.GetText())) {
        ApplyRuleToProduction(event, production);
    }
    for (int32_t i = 0; i < event->m_arrStrLOIDS.GetCount(); ++i) {
        if (CGProduction* production = frame->FindProduction(event->GetObjectId(i))) {
            ApplyRuleToProduction(event, production);
        }
    }
    // Marked even if none of the names matched a production, so such an event does not go on to
    // the client.
    event->SetProcessed(true);
    return true;
}

bool CGLogicVM::AddTarget(CGLevelFrame* root, CGEvent* event) {
    CGLevel* level = root ? root->PeekLevel() : nullptr;
    if (!level || !event) return false;
    CGCountedRef<CGTargetString> present;
    present.Adopt(level->FindTargetString(event->m_strLOID.GetText()));
    // A target already listed counts as success, so repeating the command adds no duplicate.
    if (present) return true;
    CGCountedRef<CGTargetString> entry;
    // Adopt takes over the reference the new object starts with; the level is then given the entry
    // while this one is still held.
    entry.Adopt(new CGTargetString(event->m_strLOID.GetText()));
    // The untranslated id stays the key that FindTargetString looks up, while the translated text
    // is stored beside it.
    entry->m_strText.Assign(level->TranslateString(event->m_strLOID.GetText()));
    level->AddTargetString(entry.Peek(), true);
    return true;
}

bool CGLogicVM::DelTarget(CGLevelFrame* root, CGEvent* event) {
    CGLevel* level = root ? root->PeekLevel() : nullptr;
    if (!level || !event) return false;
    CGCountedRef<CGTargetString> present;
    present.Adopt(level->FindTargetString(event->m_strLOID.GetText()));
    // Deleting a target that is not listed also returns true, so the command can be repeated
    // without harm.
    if (present) level->RemoveTargetString(present.Peek());
    return true;
}

// ---- System commands ----

bool CGLogicVM::ExecSysCommandEvent(CGEvent* event) {
    auto* sys = static_cast<CGSysCommandEvent*>(event);
    // A subroutine event holds no command (setting its operation drops it).
    if (sys->m_nOpCode == CGSysCommandEvent::kExecSubRoutine) return ExecSubRoutine(event);
    CGLevel* level = PeekLevel();
    CGSysCommand* command = sys->m_pSysCmd.Peek();
    // The remaining operations all need a command object, so an event without one is refused
    // before the switch.
    if (!level || !command) return false;
    switch (sys->m_nOpCode) {
        // None of these operations marks the event here; only the level's answer is returned.
        case CGSysCommandEvent::kSetSysCommand: return level->AddSysCommand(command);
        case CGSysCommandEvent::kAddSysCommandEvents: return level->MergeSysCommand(command);
        // Deletion uses only the id of the command it carries; the rest of that command is
        // ignored.
        case CGSysCommandEvent::kDeleteSysCommand: return level->RemoveSysCommand(command->m_strCmdID.GetText());
        default: return false;
    }
}

// Two frames take part: callFrame supplies the production, and letterFrame supplies the objects
// its letters are bound to. Each falls back to the active frame separately when its path is empty
// or finds nothing, so a rule from one frame can run on the objects of another.
bool CGLogicVM::ExecSubRoutine(CGEvent* event) {
    auto* sys = static_cast<CGSysCommandEvent*>(event);
    CGLevelFrame* active = m_pActiveFrame.Peek();
    if (!m_pRootFrame || !active) return false;
    CGCountedRef<CGLevelFrame> callFrame;
    if (sys->m_strCallFrame.IsNotEmpty()) callFrame.Adopt(FindFrameFromRoot(sys->m_strCallFrame.GetText()));
    if (!callFrame) callFrame.Assign(active);
    CGCountedRef<CGLevelFrame> letterFrame;
    if (sys->m_strSubRoutineFrame.IsNotEmpty()) {
        letterFrame.Adopt(FindFrameFromRoot(sys->m_strSubRoutineFrame.GetText()));
    }
    if (!letterFrame) letterFrame.Assign(active);
    // Borrowed from callFrame, whose reference keeps it valid until the end of the method.
    CGProduction* production = callFrame->FindProduction(sys->m_strSubRoutineID.GetText());
    if (!production) return false;
    const bool enabled = (production->GetFlags() & CGProduction::kEnable) != 0;
    // The enable flag is tested first, so a disabled production never binds anything. The
    // predicate runs only after its left part has been bound in letterFrame.
    if (enabled && BindLeftPart(production, letterFrame.Peek(), kMaskSubRoutine)) {
        return ExecPredicate(letterFrame.Peek(), production);
    }
    // A match that fails midway may already have bound some letters; they are released so that
    // they hold no objects and do not disturb the next attempt.
    production->UnbindLetters();
    return false;
}

}  // namespace KV3
