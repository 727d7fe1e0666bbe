/*
 * Routes each event to the frames, objects, handlers or client code its address names, and unpacks
 * event packets that arrive as channel data. SendEvent picks the frame from m_nFrameAddr;
 * DeliverToFrame then picks the receivers inside it from m_nEventHandler. The event's processed
 * flag is the state these steps share: it stops first-handler delivery, lets the frame itself take
 * an unclaimed event, and finally decides whether the client handler gets it. Return values mostly
 * say that a target was reached, not that the event was processed.
 */
#include "foundation/GLog.h"
#include "scene/CGChanelData.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSysHandler.h"
#include "scene/IUserHandler.h"

namespace KV3 {

namespace {

bool IsEnabled(const CGLevelObject& object) { return (object.m_nFlags & EGLevObjFlags_Enable) != 0; }

// Walks up from the frame (or, without one, the fallback) to its parent.
CGLevelFrame* ParentOf(CGLevelFrame* frame) { return frame ? frame->PeekParent() : nullptr; }

}  // namespace

// ---- Routing ----

bool CGLogicVM::SendEvent(CGEvent* event, CGLevelFrame* frame) {
    if (!event) return false;
    // Executing an event can send further events, so each call passes this guard; when it refuses
    // entry, the event is dropped before any receiver or the client handler sees it.
    CDepthGuard depth(*this, event->m_strEventName.GetText());
    if (!depth.Entered()) return false;
    // Both references last for the whole call, because receivers run arbitrary logic that may drop
    // the event or take the frame out of the tree.
    CGCountedRef<CGEvent> keepEvent(event);
    CGCountedRef<CGLevelFrame> keepFrame(frame);
    // Channel data ignores the frame address and also skips the hand-over to the client at the
    // end.
    if (event->GetKind() == EGLEID_ChanelDataEvent) return DeliverChanelEvent(event);
    bool result = false;
    // Only the active and parent addresses use this fallback. The system and handler branches pass
    // the caller's frame on, so with a null frame ExecSystemEvent refuses the event.
    CGLevelFrame* target = frame ? frame : m_pActiveFrame.Peek();
    switch (event->m_nFrameAddr) {
        case EGFrameAddr_AllTree: result = SendEventToTree(m_pRootFrame.Peek(), event); break;
        case EGFrameAddr_Active: result = SendEventToFrame(target, event); break;
        case EGFrameAddr_ActiveParent:
            if (CGLevelFrame* parent = ParentOf(target)) {
                result = SendEventToFrame(parent, event);
                break;
            }
            // The path is built only for the trace text, so that work is skipped while tracing is
            // off.
            if (m_blTrace) {
                CGString path;
                if (target) target->GetPath(path, u"\\");
                Trace(u"\t\tSendEvent( <%s> ) FAILED: Parent frame of <%s> is not found...\n",
                      event->m_strEventName.GetText(), path.GetText());
            }
            break;
        case EGFrameAddr_FramePath:
            if (!m_pRootFrame) break;
            if (CGLevelFrame* found = FindFrameFromRoot(event->m_strFrameID.GetText())) {
                result = SendEventToFrame(found, event);
                // FindFrameFromRoot hands over a reference, which must be given back once delivery
                // is finished.
                found->Release();
                break;
            }
            Trace(u"\t\tSendEvent( <%s> ) FAILED: Can't find frame <%s>...\n", event->m_strEventName.GetText(),
                  event->m_strFrameID.GetText());
            break;
        case EGFrameAddr_UserHandler:
            if (m_pUserHandler) m_pUserHandler->HandleEvent(event);
            break;
        case EGFrameAddr_System: result = ExecSystemEvent(frame, event); break;
        case EGFrameAddr_Inventory:
            if (m_pRootFrame) result = SendEventToFrame(m_pRootFrame.Peek(), event);
            break;
        case EGFrameAddr_LVMHandler:
            if (CGSysHandler* handler = PeekHandler(event->m_nHandlerIndex)) {
                // The handler is kept alive while it runs the event; afterwards the same event
                // also goes through ExecSystemEvent, whose result is the one returned.
                CGCountedRef<CGSysHandler> keepHandler(handler);
                handler->ExecuteEvent(event);
            }
            result = ExecSystemEvent(frame, event);
            break;
        default: break;
    }
    // The flag decides here, not result: an event can reach its frame and return true, yet still
    // go on to the client because nobody marked it.
    if (!event->IsProcessed()) {
        Trace(u"\t\tSendEvent( <%s> ) info: event was not processed, and redirected to client code part...",
              event->m_strEventName.GetText());
        if (m_pUserHandler) m_pUserHandler->HandleEvent(event);
    }
    return result;
}

// A non-null result carries a reference that the caller must release or adopt.
CGLevelFrame* CGLogicVM::FindFrameFromRoot(const char16_t* path) {
    return m_pRootFrame ? m_pRootFrame->FindFrame(path) : nullptr;
}

bool CGLogicVM::SendEventToFrame(CGLevelFrame* frame, CGEvent* event) {
    if (!frame || !event) return false;
    if (event->GetKind() == EGLEID_AppearLOEvent) {
        CGCountedRef<CGEvent> copy;
        copy.Adopt(CGEvent::CreateLogicEventCopy(event));
        DeliverToFrame(frame, copy.Peek());
    }
    return DeliverToFrame(frame, event);
}

// Always returns true, even if no object matched; callers learn from the processed flag whether
// someone took the event.
bool CGLogicVM::DeliverToFrame(CGLevelFrame* frame, CGEvent* event) {
    CGCountedRef<CGLevelFrame> keep(frame);
    switch (event->m_nEventHandler) {
        case EGEventHandler_All:
        case EGEventHandler_FirstHandler: {
            // Both modes share one loop. With three enabled children of which the second marks the
            // event processed, first-handler mode skips the third, while the other mode runs all
            // three.
            const bool first = event->m_nEventHandler == EGEventHandler_FirstHandler;
            const char16_t* mode = first ? u"ToFirstHandler" : u"ToAll";
            // The count is read again on each pass, since an object that runs the event may add or
            // remove children.
            for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
                if (first && event->IsProcessed()) break;
                CGCountedRef<CGLevelObject> object;
                object.Adopt(frame->GetChild(i));
                if (object) DeliverToObject(frame, object.Peek(), event, mode);
            }
            break;
        }
        case EGEventHandler_LOID:
            // The main name is tried first, then the extra names in list order; a missing or
            // disabled object does not stop the rest.
            SendEventToFrameLOID(frame, event, event->m_strLOID.GetText());
            for (int32_t i = 0; i < event->m_arrStrLOIDS.GetCount(); ++i) {
                SendEventToFrameLOID(frame, event, event->GetObjectId(i));
            }
            break;
        case EGEventHandler_System: ExecSystemEvent(frame, event); break;
        case EGEventHandler_Frame: frame->ExecuteEvent(event); break;
        // The object that ran the event wrote its name into it; without a
        // name the event has no object to reach.
        case EGEventHandler_CurrentObject:
            if (event->m_strLOID.IsNotEmpty()) SendEventToFrameLOID(frame, event, event->m_strLOID.GetText());
            break;
        default: break;
    }
    // The frame comes after its objects, so an event that met only disabled or missing ones ends
    // up here.
    if (!event->IsProcessed()) frame->ExecuteEvent(event);
    return true;
}

// A disabled object is skipped unless the event allows it; mode serves only the trace text.
void CGLogicVM::DeliverToObject(CGLevelFrame* frame, CGLevelObject* object, CGEvent* event, const char16_t* mode) {
    if (IsEnabled(*object) || event->m_blAvailableForDisabledLO) {
        object->ExecuteEvent(event);
        return;
    }
    if (!m_blTrace) return;
    CGString path;
    frame->GetPath(path, u"\\");
    Trace(u"\t\tSendEventToFrame( <%s>, %s ) FAILED: Object <%s\\%s> is disabled...",
          event->m_strEventName.GetText(), mode, path.GetText(), object->GetName());
}

bool CGLogicVM::SendEventToFrameLOID(CGLevelFrame* frame, CGEvent* event, const char16_t* name) {
    if (!frame || !event) return false;
    CGCountedRef<CGLevelObject> object;
    object.Adopt(frame->FindByPath(name));
    if (!object) {
        Trace(u"\t\tSendEventToFrameLOID( <%s> ) FAILED: Object <%s> not found in frame <%s>...",
              event->m_strEventName.GetText(), name, frame->GetName());
        return false;
    }
    if (IsEnabled(*object.Peek()) || event->m_blAvailableForDisabledLO) {
        object->ExecuteEvent(event);
        return true;
    }
    Trace(u"\t\tSendEventToFrameLOID( <%s>, ToLOID ) FAILED: Object <%s\\%s> is disabled...",
          event->m_strEventName.GetText(), frame->GetName(), object->GetName());
    // True here means the object was found, even though it was disabled and did not run the event.
    return true;
}

// Visits child frames before their parent: a root with children A and B is served in the order A,
// B, root. The walk does not stop at a processed event, but in first-handler mode later frames
// then skip their objects.
bool CGLogicVM::SendEventToTree(CGLevelFrame* frame, CGEvent* event) {
    if (!frame || !event) return false;
    CGCountedRef<CGLevelFrame> keep(frame);
    bool result = false;
    for (int32_t i = 0; i < frame->GetChildFrameCount(); ++i) {
        CGCountedRef<CGLevelFrame> child;
        child.Adopt(frame->GetChildFrame(i));
        if (child && SendEventToTree(child.Peek(), event)) result = true;
    }
    if (SendEventToFrame(frame, event)) result = true;
    return result;
}

bool CGLogicVM::SendEventToLetterObject(CGLevelObject* object, CGEvent* event) {
    if (!object || !event) return false;
    CGCountedRef<CGLevelObject> keep(object);
    // With this flag the event's object name is a placeholder: it becomes the bound object's name
    // for this run and is restored below, so the same event can serve another object later.
    const bool renamed = event->m_blLOIDVariable;
    CGString saved;
    if (renamed) {
        saved.Assign(event->m_strLOID);
        event->m_strLOID.Assign(object->GetName() ? object->GetName() : u"");
    }
    bool result = true;
    // Only the system address is honoured; with other addresses the object runs the event
    // directly, enabled or not.
    if (event->m_nFrameAddr == EGFrameAddr_System) {
        result = ExecSystemEvent(m_pActiveFrame.Peek(), event);
    } else {
        object->ExecuteEvent(event);
    }
    if (renamed) event->m_strLOID.Assign(saved);
    return result;
}

// ---- Channels ----

bool CGLogicVM::DeliverChanelEvent(CGEvent* event) {
    CGLevel* level = PeekLevel();
    if (!level) return false;
    // The cast relies on SendEvent having checked the event kind.
    auto* channelEvent = static_cast<CGChanelDataEvent*>(event);
    return level->DeliverChanelDataToGUI(0, channelEvent->m_pChanelData.Peek());
}

// Accepts only an empty address and a non-null channel. Data of another kind, method or
// destination returns true without being acted on.
bool CGLogicVM::DeliverChanelData(const char16_t* address, CGChanelData* channel) {
    if ((address && address[0] != 0) || !channel) return false;
    if (channel->GetKind() != CGChanelData::kLVMEvents) return true;
    auto* events = static_cast<CGLVMEventChanelData*>(channel);
    if (events->m_nMethod != CGChanelData::kSend || events->m_nHdl != CGChanelData::kToSystem) return true;
    CGCountedRef<CGChanelData> keep(channel);
    for (int32_t i = 0; i < events->m_arrEvents.GetCount(); ++i) {
        CGEvent* event = events->m_arrEvents.CGArray<CGEvent*>::GetAt(i);
        // The active frame is read anew for each event, so one that switches frames affects where
        // the following ones go.
        SendEvent(event, m_pActiveFrame.Peek());
    }
    return true;
}

}  // namespace KV3
