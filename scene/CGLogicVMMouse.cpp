/*
 * Routes pointer input to the modal frame, or the active one if there is none, and then to the
 * root. The entry points raise a mouse event count, and UpdateHover stamps the hovered object with
 * it, so a miss in the second frame cannot undo a hit in the first. A click visits the objects
 * under the point in turn, as a drop while something is held, until one catches or handles it, and
 * merges their result bits. During a drop the held object is off the cursor, and it returns
 * afterwards if it was not used up.
 */
#include <utility>

#include "audio/CGSndManager.h"
#include "foundation/CStrLocTable.h"
#include "foundation/MathConvert.h"
#include "platform/os/Random.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLetter.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGProduction.h"
#include "scene/CGSoundEvent.h"
#include "scene/IUserHandler.h"
#include "scene/KeptListLease.h"

// The pointer side of the logic machine: hover and the cursor shape, the
// click road (press handlers, click productions, picking up, click dialogs
// and sounds), the drop road of the object held on the cursor, and the
// button and under-GUI entry points.

namespace KV3 {

namespace {

constexpr uint32_t kWantUIMask = EGLevObjFlags_WantUI | EGLevObjFlags_Enable | EGLevObjFlags_Visible;

const char16_t* NameOrEmpty(CGLevelObject* object) {
    const char16_t* name = object ? object->GetName() : nullptr;
    return name ? name : u"";
}

// All the given bits must be set, not just one of them.
bool Has(const CGLevelObject& object, uint32_t flags) { return (object.m_nFlags & flags) == flags; }

// Clears the held object's Visible and Enable (as far as they are
// available) for its scope, so a press never finds it under itself.
class CursorHide {
public:
    explicit CursorHide(CGLevelObject* object) : m_pObject(object) {
        if (!m_pObject) return;
        // Records only bits that were set and available, so the destructor cannot switch on
        // anything new. A visible but disabled object loses Visible for the scope and gets just
        // that back.
        m_nHidden = m_pObject->m_nFlags & m_pObject->m_nAvailableFlags &
                    (EGLevObjFlags_Visible | EGLevObjFlags_Enable);
        m_pObject->m_nFlags &= ~m_nHidden;
    }
    ~CursorHide() {
        if (m_pObject) m_pObject->m_nFlags |= m_nHidden;
    }
    CursorHide(const CursorHide&) = delete;
    CursorHide& operator=(const CursorHide&) = delete;

private:
    CGLevelObject* m_pObject;
    uint32_t m_nHidden = 0;
};

}  // namespace

// ---- Hover ----

void CGLogicVM::UpdateHover(CGLevelObject* object, float x, float y, uint32_t keys) {
    // With an object, hover moves to it and the previous one is told that the mouse left. With
    // null, hover ends unless some frame has already set it during this event: a hit at event 7
    // stamps 7, so the root's miss at event 7 changes nothing, while a miss at event 8 clears it.
    if (object) {
        if (object != m_pHoveredObject.Peek()) {
            if (CGCountedRef<CGLevelObject> old = m_pHoveredObject) old->OnMouseLeave(x, y, keys);
            m_pHoveredObject.Assign(object);
        }
        m_nHoverStamp = m_nMouseEventCount;
        return;
    }
    if (!m_pHoveredObject || m_nHoverStamp == m_nMouseEventCount) return;
    // The local reference keeps the object alive through its leave handler after the member has
    // let go of it.
    CGCountedRef<CGLevelObject> old = m_pHoveredObject;
    m_pHoveredObject.Release();
    old->OnMouseLeave(x, y, keys);
}

CGLevelObject* CGLogicVM::TopWantUI(CGLevelFrame* frame, float x, float y, uint32_t extraMask) {
    return frame->HitTestChildren(x, y, kWantUIMask | extraMask);
}

// Passes the move to the topmost object that wants it, then settles the cursor shape.
// m_blHoverResult means the shape is decided for this event: the first frame served sets it, so a
// later frame still gets its move but cannot change the shape.
bool CGLogicVM::HoverFrame(uint32_t extraMask, CGLevelFrame* frame, float x, float y, uint32_t keys) {
    m_fMouseX = x;
    m_fMouseY = y;
    if (!frame) return false;
    bool result = false;
    CGCountedRef<CGLevelObject> top;
    top.Adopt(TopWantUI(frame, x, y, extraMask));
    if (top) {
        result = top->OnMouseMove(x, y, keys);
        UpdateHover(top.Peek(), x, y, keys);
    } else if (extraMask == 0) {
        // A search with an extra mask sees only part of the objects, so a miss there says nothing
        // about the hovered one and leaves it alone.
        UpdateHover(nullptr, x, y, keys);
    }
    if (m_blHoverResult) return result;
    // While an object is held, the objects below are not asked for a shape and the drag shape is
    // used.
    if (!m_pCursorObject) m_blHoverResult = HoverCursor(frame, extraMask, x, y, keys);
    if (!m_blHoverResult) {
        m_blHoverResult = true;
        frame->SetMouseCursor(m_pCursorObject ? u"drag_object" : u"default");
    }
    return result;
}

// Neither raises the event count nor resets m_blHoverResult, so a cursor shape decided by the last
// event stays.
bool CGLogicVM::HoverFrame(CGLevelFrame* frame, float x, float y) { return HoverFrame(0, frame, x, y, 0); }

bool CGLogicVM::OnMouseMove(float x, float y, uint32_t keys) {
    ++m_nMouseEventCount;
    m_blHoverResult = false;
    bool result = false;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    // The root is served only if there is a modal or active frame. The results are merged without
    // short-circuiting, so the root gets the move even when the first frame took it.
    if (first) {
        result |= HoverFrame(0, first, x, y, keys);
        if (CGLevelFrame* root = PeekServedRoot()) result |= HoverFrame(0, root, x, y, keys);
    }
    if (CGLevelObject* cursor = m_pCursorObject.Peek()) {
        const CGVector3 pos = cursor->GetPosition();
        // The held object follows the pointer in x and y and keeps its own depth.
        cursor->SetPosition({x, y, pos.z});
    }
    return result;
}

bool CGLogicVM::OnMouseMoveDrawOverGUI(float x, float y, uint32_t keys) {
    ++m_nMouseEventCount;
    m_blHoverResult = false;
    bool result = false;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    CGLevelFrame* root = m_pRootFrame.Peek();
    if (first) result |= HoverFrame(EGLevObjFlags_DrawOverGUI, first, x, y, keys);
    // The root is taken directly here, so it has to be compared with the active frame to avoid
    // serving one frame twice.
    if (root && root != m_pActiveFrame.Peek()) result |= HoverFrame(EGLevObjFlags_DrawOverGUI, root, x, y, keys);
    if (CGLevelObject* cursor = m_pCursorObject.Peek()) {
        const CGVector3 pos = cursor->GetPosition();
        cursor->SetPosition({x, y, pos.z});
    }
    return result;
}

bool CGLogicVM::TestMouseOverDrawOverGUI(float x, float y, uint32_t keys) {
    ++m_nMouseEventCount;
    m_blHoverResult = false;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    CGLevelFrame* root = m_pRootFrame.Peek();
    HoverCursorIfFree(first, EGLevObjFlags_DrawOverGUI, x, y, keys);
    if (root && root != m_pActiveFrame.Peek()) HoverCursorIfFree(root, EGLevObjFlags_DrawOverGUI, x, y, keys);
    // A held object counts as a hit when neither frame decided the shape, provided there is a root
    // to set it on. Unlike the move roads, this test does not shift the held object.
    if (!m_blHoverResult && m_pCursorObject && root) {
        m_blHoverResult = true;
        root->SetMouseCursor(u"drag_object");
    }
    return m_blHoverResult;
}

// ---- The click road ----

uint32_t CGLogicVM::ClickObjectsAt(uint32_t extraMask, CGLevelFrame* frame, float x, float y, uint32_t keys) {
    KeptListLease lease(m_ClickList, m_blClickListBusy);
    CGLevelObjectList& objects = lease.List();
    // Read once before the loop, because a drop can take the object off the cursor. Later objects
    // are then still treated as drop targets, and DropOnObject returns 0 for them instead of
    // letting the same press click them.
    const bool holding = static_cast<bool>(m_pCursorObject);
    {
        // The hiding covers only the collection; the flags are back before a handler runs.
        CursorHide hide(m_pCursorObject.Peek());
        frame->CollectObjectsAt(objects, x, y, EGLevObjFlags_Visible | extraMask);
    }
    // With nothing under the point the held object stays on the cursor and no wrong drop is
    // reported.
    if (objects.empty()) return 0;
    uint32_t total = 0;
    for (const CGCountedRef<CGLevelObject>& object : objects) {
        // Read before the click, since the object's own events may change its flags. An object
        // that catches stops the loop even if it did nothing, which shields those after it.
        const bool catches = Has(*object.Peek(), EGLevObjFlags_Enable | EGLevObjFlags_CatchUI);
        const bool drops = holding && (object->m_nFlags & EGLevObjFlags_ConvertDropToClick) == 0;
        const uint32_t r = drops ? DropOnObject(object.Peek(), frame, x, y, keys)
                                 : ClickObject(object.Peek(), frame, x, y, keys);
        const bool handled = (r & kLogicClickHandled) != 0;
        const uint32_t flags = object->m_nFlags;
        // GlintOffOnClick ends the glint on any handled press, GlintOffOnDrag only when the press
        // fired a drop rule.
        const bool glintOff =
            (flags & EGLevObjFlags_GlintOffOnClick) != 0 ||
            ((flags & EGLevObjFlags_GlintOffOnDrag) != 0 && (r & EGLogicClickResult_DropProduction) != 0);
        if (handled && (flags & EGLevObjFlags_Glint) != 0 && glintOff) object->SetFlags(0, EGLevObjFlags_Glint);
        total |= r;
        if (catches || handled) break;
    }
    // A drop that nothing handled is answered as wrong, except in the root frame. The dialog bit
    // is added so that the caller sees the press as used.
    if (holding && (total & kLogicClickHandled) == 0 && !IsRootFrame(frame)) {
        total |= EGLogicClickResult_Dialog;
        WrongDrop(x, y);
    }
    if ((total & kLogicClickResetsHint) != 0) m_fAutoHintTimer = 0.0f;
    return total;
}

// Runs the held object's wrong-drag events, shows its message and detaches it last. The local
// reference keeps it alive even if the events take it off the cursor.
void CGLogicVM::WrongDrop(float x, float y) {
    CGCountedRef<CGLevelObject> held = m_pCursorObject;
    if (!held) return;
    // The text is copied: the events may change the object's fields.
    const CGString message(held->GetIncorrectDropMsg());
    held->RunEventsWith(held->m_pArrOnWrongDragEvents.Peek(), *this, m_pActiveFrame.Peek());
    ShowModalDialog(message.GetText(), nullptr, x, y, nullptr, true, true);
    DetachCursorObject();
}

// Runs the rule, clears the hints of its frame and hands back the caller's bit to be merged.
// Callers keep a reference to the frame during the call.
uint32_t CGLogicVM::FireFound(CGProduction* production, CGLevelFrame* found, uint32_t bit) {
    ExecPredicate(found, production);
    ClearFrameHints(found);
    return bit;
}

// Runs the click events, then the press handler, then one of rule lookup or pick-up, and last the
// click dialog. A handler that captures the mouse skips the later steps, but the click sound is
// still sent.
uint32_t CGLogicVM::ClickObject(CGLevelObject* object, CGLevelFrame* frame, float x, float y, uint32_t keys) {
    uint32_t r = 0;
    // Taken before the click events, so an object that disables itself in them still completes
    // this press. The other flags are read again after the handlers.
    const bool enabled = (object->m_nFlags & EGLevObjFlags_Enable) != 0;
    if (enabled) object->RunEventsWith(object->m_pArrOnClickEvents.Peek(), *this, frame);
    if (enabled && (object->m_nFlags & EGLevObjFlags_WantUI) != 0) {
        Trace(u"Call [%s]->OnMouseLBtnDown( %d, %d )...", NameOrEmpty(object), Math_TruncToInt(x),
              Math_TruncToInt(y));
        object->OnMouseLBtnDown(x, y, keys);
        r = object->CapturesMouse() ? EGLogicClickResult_HandlerTook | EGLogicClickResult_Captured
                                    : EGLogicClickResult_HandlerTook;
    }
    if ((r & EGLogicClickResult_Captured) == 0) {
        const uint32_t flags = object->m_nFlags;
        if (enabled && (flags & EGLevObjFlags_Click) != 0) {
            Trace(u"Object <%s> mouse click, find production ...", NameOrEmpty(object));
            CGLevelFrame* found = nullptr;
            CGProduction* production = FindClickProduction(object, &found);
            CGCountedRef<CGLevelFrame> foundRef;
            // Adopted before the rule is tested, so the frame's reference is released on each way
            // out.
            foundRef.Adopt(found);
            if (production) {
                UpdateHover(object, x, y, keys);
                r |= FireFound(production, found, EGLogicClickResult_Production);
            }
        } else if (enabled && (flags & EGLevObjFlags_DragAndDrop) != 0) {
            // Reached only without the Click flag: an object with both flags looks for a rule and
            // is not picked up.
            UpdateHover(object, x, y, keys);
            r |= EGLogicClickResult_ToCursor;
            AttachCursorObject(object, frame);
            ClearFrameHints(frame);
            Trace(u"Object <%s> attach to mouse cursor...", NameOrEmpty(object));
        } else if (enabled) {
            Trace(u"Object <%s> are not available for UI-operations...", NameOrEmpty(object));
        }
        // The dialog is for presses nothing else used: a handler, rule or pick-up leaves r
        // non-zero and prevents it. Enable is not asked, so a disabled object can show it too.
        if ((object->m_nFlags & EGLevObjFlags_OnClickShowModalDialog) != 0 && r == 0) {
            UpdateHover(object, x, y, keys);
            const CGString id(object->MakeStateStrID());
            Trace(u"Object <%s> mouse click, show modal dialog StrID=<%s> ...", NameOrEmpty(object), id.GetText());
            const CGString closeVar(object->GetClickDialogCloseVar());
            ShowModalDialog(id.GetText(), object->GetClickDialogName(), x, y, closeVar.GetText(), false, true);
            r = EGLogicClickResult_Dialog;
        }
    }
    SendClickSound(object, r);
    return r;
}

// Adds a bit for the sound itself, chosen by the Enable flag as it stands after the click. An
// object without a sound name leaves the result as it was.
void CGLogicVM::SendClickSound(CGLevelObject* object, uint32_t& result) {
    const char16_t* sound = object->GetClickSoundName();
    if (!sound || sound[0] == 0) return;
    result |= (object->m_nFlags & EGLevObjFlags_Enable) != 0 ? EGLogicClickResult_SoundEnabled
                                                             : EGLogicClickResult_SoundDisabled;
    CGCountedRef<CGSoundEvent> event;
    event.Adopt(new CGSoundEvent());
    event->m_nCmdID = CGSoundEvent::kCmdPlay;
    event->SetAddress(EGFrameAddr_Inventory, EGEventHandler_LOID, sound);
    SendEvent(event.Peek(), nullptr);
}

// ---- The drop road ----

uint32_t CGLogicVM::DropOnObject(CGLevelObject* target, CGLevelFrame*, float x, float y, uint32_t keys) {
    // Takes the held object off the cursor, lets the target answer, then decides whether to put it
    // back. The local reference is needed because the cursor gives up its own in between.
    if (!target || !m_pCursorObject) return 0;
    CGLevelFrame* root = m_pRootFrame.Peek();
    CGCountedRef<CGLevelObject> held = m_pCursorObject;
    // The root's command listeners are off just while the object leaves the cursor, and on again
    // before the target's handlers run.
    if (root) root->EnableCmdListeners(false);
    DetachCursorObject();
    m_blReattachPending = true;
    if (root) root->EnableCmdListeners(true);
    // A disabled target gives no answer; the zero result then lets the object return to the
    // cursor.
    const uint32_t r = (target->m_nFlags & EGLevObjFlags_Enable) != 0 ? DropAnswer(target, held.Peek(), x, y, keys) : 0;
    const bool visible = (held->m_nFlags & EGLevObjFlags_Visible) != 0;
    const bool fired = (r & (EGLogicClickResult_Production | EGLogicClickResult_DropProduction)) != 0;
    const bool multi = (held->m_nFlags & EGLevObjFlags_MultiAction) != 0;
    // An object returns if it is still visible, nothing else has taken the cursor and the pending
    // mark still stands. One that fired a rule stays off unless it has MultiAction, so a
    // single-use item is not handed back.
    if (visible && !m_pCursorObject && m_blReattachPending && (multi || !fired)) {
        AttachCursorObject(held.Peek(), m_pRootFrame.Peek());
    }
    m_blReattachPending = false;
    return r;
}

// Gives the target up to three chances: its drop handler, its press handler, and a rule for the
// pair. A mouse capture in either handler ends the sequence before the pair lookup.
uint32_t CGLogicVM::DropAnswer(CGLevelObject* target, CGLevelObject* held, float x, float y, uint32_t keys) {
    uint32_t r = 0;
    if ((target->m_nFlags & EGLevObjFlags_WantDropObjects) != 0) {
        Trace(u"Call [%s]->OnDropObject( <%s>, %d, %d )...", NameOrEmpty(target), NameOrEmpty(held),
              Math_TruncToInt(x), Math_TruncToInt(y));
        const int32_t answer = target->OnDropObject(held, x, y, keys);
        CGLevelFrame* found = nullptr;
        CGProduction* production = nullptr;
        // The handler's answer selects which rule to look for: a click rule for the target alone,
        // or a drop rule for target and held object.
        if (answer == EGLevObjOnDropRet_FindClickPredicate) {
            Trace(u"Object <%s>->OnDropObject() => EGLevObjOnDropRet_FindClickPredicate...", NameOrEmpty(target));
            production = FindClickProduction(target, &found);
        } else if (answer == EGLevObjOnDropRet_FindDragPredicate) {
            Trace(u"Object <%s>->OnDropObject() => EGLevObjOnDropRet_FindDragPredicate...", NameOrEmpty(target));
            production = FindDropProduction(target, held, &found);
        } else if (answer == EGLevObjOnDropRet_DropCursorObjectToInventory) {
            Trace(u"Object <%s>->OnDropObject() => EGLevObjOnDropRet_DropCursorObjectToInventory...",
                  NameOrEmpty(target));
            DetachCursorObject();
        }
        CGCountedRef<CGLevelFrame> foundRef;
        foundRef.Adopt(found);
        if (production)
            r = FireFound(production, found,
                          answer == EGLevObjOnDropRet_FindClickPredicate ? EGLogicClickResult_Production
                                                                         : EGLogicClickResult_DropProduction);
        // Set whatever the handler answered, so the caller can tell that a drop handler ran even
        // when no rule was found.
        r |= EGLogicClickResult_DropHandler;
        if (target->CapturesMouse()) r |= EGLogicClickResult_DropHandler | EGLogicClickResult_Captured;
        UpdateHover(target, x, y, keys);
    }
    if ((target->m_nFlags & EGLevObjFlags_WantUI) != 0) {
        Trace(u"Call [%s]->OnMouseLBtnDown( %d, %d )...", NameOrEmpty(target), Math_TruncToInt(x),
              Math_TruncToInt(y));
        target->OnMouseLBtnDown(x, y, keys);
        r |= target->CapturesMouse() ? EGLogicClickResult_HandlerTook | EGLogicClickResult_Captured
                                     : EGLogicClickResult_HandlerTook;
        UpdateHover(target, x, y, keys);
    }
    if ((r & EGLogicClickResult_Captured) != 0) return r;
    if ((target->m_nFlags & EGLevObjFlags_DragPair) == 0) {
        Trace(u"Object <%s> can't be a pair for <%s> ...", NameOrEmpty(held), NameOrEmpty(target));
        return r;
    }
    CGLevelFrame* found = nullptr;
    // This lookup does not depend on the drop handler's answer, so a target with both flags can
    // reach it after a rule has already fired above.
    CGProduction* production = FindDropProduction(target, held, &found);
    CGCountedRef<CGLevelFrame> foundRef;
    foundRef.Adopt(found);
    if (!production) return r;
    // Traced before the rule runs, so the log shows the bindings as they were when it matched.
    TraceDragPair(found, production);
    UpdateHover(target, x, y, keys);
    return r | FireFound(production, found, EGLogicClickResult_DropProduction);
}

// Writes a numbered help key and the rule it stands for to three logs, then the variables and
// objects bound on the rule's left side. With a counter of 4 the key is "txt_help_4" and the next
// one gets 5; the counter does not move while tracing is off.
void CGLogicVM::TraceDragPair(CGLevelFrame* frame, CGProduction* production) {
    if (!m_blTrace) return;
    GLog_Write(kDragLog, u"\n\n");
    CGString key(u"txt_help_");
    key.AppendInt(m_nTextHelpCounter++);
    CGString path;
    if (frame) frame->GetPath(path, u"\\");
    const char16_t* name = production->m_strName.GetText();
    GLog_Write(kDragLog, u"%s=%s{%s}", key.GetText(), path.GetText(), name);
    GLog_Write(kTextHelpLog, u"%s{%s}=%s", path.GetText(), name, key.GetText());
    GLog_Write(kTextHelpNewLog, u"%s{%s}=%s{%s}", path.GetText(), name, path.GetText(), name);
    GLog_Indent();
    for (int32_t i = 0; i < production->GetLeftCount(); ++i) {
        CGLetter* letter = production->GetLeftLetter(i);
        if (!letter) continue;
        if (CGBasicLogicVariable* variable = letter->GetBoundVariable()) {
            GLog_Write(kDragLog, u"variable [%s]", variable->m_strName.GetText());
        }
        if (CGLevelObject* object = letter->GetBoundObject()) GLog_Write(kDragLog, u"object [%s]", NameOrEmpty(object));
    }
    GLog_Unindent();
}

// ---- Cursor object sound ----

bool CGLogicVM::PlaySetToCursorSound(CGLevelObject* object) {
    // Returns true in all cases, even when there is no sound, root or manager, so the result does
    // not tell whether anything was played.
    const char16_t* sound = object ? object->GetSetToCursorSound() : nullptr;
    CGLevel* level = PeekLevel();
    CGSndManager* manager = level ? level->PeekSoundManager() : nullptr;
    if (!sound || sound[0] == 0 || !m_pRootFrame || !manager) return true;
    CGString name(sound);
    CGCountedRef<CStrLocTable> table;
    table.Adopt(manager->GetSoundTable());
    // A name without its own text may stand for numbered variants. If "take" is missing and
    // "take_count" is 3, a draw of 7 plays "take_1". The test for a positive count guards the
    // division; without one the plain name is played.
    if (table && !table->GetString(sound)) {
        CGString countKey(sound);
        countKey.Append(u"_count");
        int32_t count = 0;
        if (table->TryGetInt(countKey.GetText(), &count) && count > 0) {
            name.Append(u"_");
            name.AppendInt(plat::Random::Next() % count);
        }
    }
    manager->PlaySound(name.GetText());
    return true;
}

// ---- Buttons and the under-GUI roads ----

bool CGLogicVM::ServeFrames(bool (CGLogicVM::*road)(CGLevelFrame*, float, float, uint32_t), float x, float y) {
    // Calls one frame method for the first frame and then the served root, with no key flags. Both
    // are called whatever the first returns, but without a first frame the root is skipped.
    ++m_nMouseEventCount;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    if (!first) return false;
    bool result = (this->*road)(first, x, y, 0);
    if (CGLevelFrame* root = PeekServedRoot()) result |= (this->*road)(root, x, y, 0);
    return result;
}

bool CGLogicVM::OnMouseLBtnUp(float x, float y) { return ServeFrames(&CGLogicVM::FrameLBtnUp, x, y); }

bool CGLogicVM::OnMouseRBtnDown(float x, float y) {
    bool result = ServeFrames(&CGLogicVM::FrameRBtnDown, x, y);
    // The held object is let go after the frames have seen the press, so their handlers still find
    // it on the cursor. Letting go also counts as a used press.
    result |= DetachCursorObject();
    return result;
}

bool CGLogicVM::OnMouseRBtnUp(float x, float y) { return ServeFrames(&CGLogicVM::FrameRBtnUp, x, y); }

bool CGLogicVM::OnMouseMoveUnderGUI(float x, float y) { return ServeFrames(&CGLogicVM::FrameMoveUnderGUI, x, y); }

bool CGLogicVM::OnMouseLBtnDownUnderGUI(float x, float y) {
    return ServeFrames(&CGLogicVM::FrameLBtnDownUnderGUI, x, y);
}

bool CGLogicVM::OnMouseLBtnDownDrawOverGUI(float x, float y) {
    ++m_nMouseEventCount;
    uint32_t result = 0;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    CGLevelFrame* root = m_pRootFrame.Peek();
    if (first) result |= ClickFrame(EGLevObjFlags_DrawOverGUI, first, x, y, 0);
    if (root && root != m_pActiveFrame.Peek()) result |= ClickFrame(EGLevObjFlags_DrawOverGUI, root, x, y, 0);
    // The click roads return result bits; any bit at all makes the press count as used.
    return result != 0;
}

bool CGLogicVM::FrameLBtnUp(CGLevelFrame* frame, float x, float y, uint32_t keys) {
    if (!frame || !m_blUILogicEnabled) return false;
    CGCountedRef<CGLevelObject> top;
    top.Adopt(TopWantUI(frame, x, y, 0));
    if (!top) return false;
    Trace(u"Call [%s]->OnMouseLBtnUp( %d, %d )...", NameOrEmpty(top.Peek()), Math_TruncToInt(x),
          Math_TruncToInt(y));
    return top->OnMouseLBtnUp(x, y, keys);
}

bool CGLogicVM::FrameRBtnDown(CGLevelFrame* frame, float x, float y, uint32_t keys) {
    // The position is stored before the checks, so it is kept even when UI logic is off or nothing
    // is hit.
    m_fMouseX = x;
    m_fMouseY = y;
    m_fPressX = x;
    m_fPressY = y;
    if (!frame || !m_blUILogicEnabled) return false;
    CGCountedRef<CGLevelObject> top;
    top.Adopt(TopWantUI(frame, x, y, 0));
    if (!top) return false;
    Trace(u"Call [%s]->OnMouseRBtnDown( %d, %d )...", NameOrEmpty(top.Peek()), Math_TruncToInt(x),
          Math_TruncToInt(y));
    return top->OnMouseRBtnDown(x, y, keys);
}

bool CGLogicVM::FrameRBtnUp(CGLevelFrame* frame, float x, float y, uint32_t keys) {
    if (!frame || !m_blUILogicEnabled) return false;
    CGCountedRef<CGLevelObject> top;
    top.Adopt(TopWantUI(frame, x, y, 0));
    if (!top) return false;
    Trace(u"Call [%s]->OnMouseRBtnUp( %d, %d )...", NameOrEmpty(top.Peek()), Math_TruncToInt(x),
          Math_TruncToInt(y));
    return top->OnMouseRBtnUp(x, y, keys);
}

// Shared by the move and press roads under the GUI. It does not ask m_blUILogicEnabled, and a miss
// leaves the hovered object as it is.
bool CGLogicVM::FrameUnderGUI(CGLevelFrame* frame, float x, float y, uint32_t keys, bool press) {
    m_fMouseX = x;
    m_fMouseY = y;
    if (!frame) return false;
    CGCountedRef<CGLevelObject> top;
    top.Adopt(TopWantUI(frame, x, y, 0));
    if (!top) return false;
    const bool result = press ? top->OnMouseLBtnDownUnderGUI(x, y, keys) : top->OnMouseMoveUnderGUI(x, y, keys);
    // Hover is updated after the handler; the reference in top keeps the object valid even if the
    // handler removed it from the frame.
    UpdateHover(top.Peek(), x, y, keys);
    return result;
}

bool CGLogicVM::FrameMoveUnderGUI(CGLevelFrame* frame, float x, float y, uint32_t keys) {
    return FrameUnderGUI(frame, x, y, keys, false);
}

bool CGLogicVM::FrameLBtnDownUnderGUI(CGLevelFrame* frame, float x, float y, uint32_t keys) {
    return FrameUnderGUI(frame, x, y, keys, true);
}

}  // namespace KV3
