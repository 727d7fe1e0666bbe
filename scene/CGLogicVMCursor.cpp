/*
 * Carries a level object on the mouse cursor, passes clicks and hovers to frames, and finds shown
 * objects by the middle part of their names. Attaching takes an object out of its frame, and
 * detaching puts it back in its initial frame or in the root; both mirror the state in a logic
 * variable and then run the object's events. Clicks and hovers go to the modal frame, or the
 * active one without it, and then to the root if PeekServedRoot allows. The held object, the mouse
 * position and m_blHoverResult are shared between these paths.
 */
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVMTrace.h"
#include "scene/CGSysHandler.h"
#include "scene/IUserHandler.h"
#include "scene/KeptListLease.h"
#include "scene/LevelObjectList.h"

namespace KV3 {

namespace {

constexpr int32_t kViewFrame = 0;
constexpr int32_t kViewMouseCursor = 1;
constexpr int32_t kViewInventory = 2;

bool ReturnsToInitialPlace(const CGLevelObject& object) {
    return object.m_nInventoryCategory == EGLevObjInventoryCategory_InitialPlaceItems ||
           object.m_nInventoryCategory == EGLevObjInventoryCategory_CharacterItems;
}

const char16_t* NameOf(CGLevelObject* object) {
    const char16_t* name = object->GetName();
    return name ? name : u"";
}

// The part of the name before its last "_" (the whole name without one).
int32_t BaseLength(const char16_t* name, int32_t length) {
    for (int32_t i = length - 1; i >= 0; --i) {
        if (name[i] == u'_') return i;
    }
    return length;
}

int32_t Length(const char16_t* text) {
    int32_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Whether an object named `name` belongs to the family `key`: its name cut
// before the last "_" still holds a "_", and what follows that one is `key`.
bool InFamily(const char16_t* name, const char16_t* key, int32_t keyLength) {
    if (!name) return false;
    // With key "key" (length 3), "obj_key_12" gives cut 7 and underscore 3, so the three
    // characters from index 4 are compared and match. "key_12" gives 3 for both and is refused,
    // because nothing stands before the family part.
    const int32_t cut = BaseLength(name, Length(name));
    const int32_t underscore = BaseLength(name, cut);
    if (underscore >= cut) return false;
    const int32_t start = underscore + 1;
    if (cut - start != keyLength) return false;
    for (int32_t i = 0; i < keyLength; ++i) {
        if (name[start + i] != key[i]) return false;
    }
    return true;
}

// One of the kShownFlags bits is enough; they need not all be set.
bool IsShownForFamily(const CGLevelObject& object) { return (object.m_nFlags & CGLevelObject::kShownFlags) != 0; }

}  // namespace

// ---- Cursor object ----

void CGLogicVM::SetCursorVariable(CGLevelObject* object, bool value) {
    if (!m_pRootFrame) return;
    // An object named "lamp" drives the variable "OnSetObjToCursor_lamp". A level without that
    // variable is fine: the call then does nothing.
    CGString name(u"OnSetObjToCursor_");
    name.Append(NameOf(object));
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(m_pRootFrame->FindVariable(name.GetText()));
    if (variable) variable->SetValue(value);
}

bool CGLogicVM::AttachCursorObject(CGLevelObject* object, CGLevelFrame* home) {
    // The object already held goes back first, with its drop events, so the cursor carries one
    // object at a time. This happens even when the new object is null, which makes a null attach a
    // plain detach.
    DetachCursorObject();
    if (!object) return false;
    // Events run at the end may take the object off the cursor again; this reference keeps it
    // alive until the call returns.
    CGCountedRef<CGLevelObject> keep(object);
    Trace(u"Attach to mouse cursor object [%s]...", NameOf(object));
    m_pCursorObject.Assign(object);
    CGLevelFrame* root = m_pRootFrame.Peek();
    // The initial frame is tried only when the given home did not hold the object. With a null
    // home the object is not removed from any frame here.
    if (home && !home->RemoveChild(object) && ReturnsToInitialPlace(*object) && root) {
        CGCountedRef<CGLevelFrame> initial;
        initial.Adopt(root->FindFrame(object->m_strInitialPosFramePath.GetText()));
        if (initial) initial->RemoveChild(object);
    }
    object->SetViewMode(kViewMouseCursor);
    const CGVector3 pos = object->GetPosition();
    // Only x and y jump to the mouse; z is kept, here and in SetMousePos.
    object->SetPosition({m_fMouseX, m_fMouseY, pos.z});
    SetCursorVariable(object, true);
    object->RunEventsWith(object->m_pArrOnSetToCursorEvents.Peek(), *this, m_pActiveFrame.Peek());
    return true;
}

bool CGLogicVM::DetachCursorObject() {
    // Cleared before the test below, so a pending reattach is cancelled even when the cursor is
    // empty.
    m_blReattachPending = false;
    if (!m_pCursorObject) return false;
    // Holds the object through the release of the field and the events below.
    CGCountedRef<CGLevelObject> object(m_pCursorObject.Peek());
    // The field is cleared before the object's events run, so an event that
    // puts another object on the cursor does not give this one back twice.
    m_pCursorObject.Release();
    Trace(u"Detach from mouse cursor object [%s]...", NameOf(object.Peek()));
    CGLevelFrame* root = m_pRootFrame.Peek();
    CGCountedRef<CGLevelFrame> home;
    if (ReturnsToInitialPlace(*object.Peek())) {
        object->MoveToInitialPos();
        if (root) home.Adopt(root->FindFrame(object->m_strInitialPosFramePath.GetText()));
        if (home) {
            object->SetViewMode(kViewFrame);
            // AddChild is the fallback for when the frame does not take the object back through
            // ReturnObject.
            if (!home->ReturnObject(object.Peek())) home->AddChild(object.Peek());
            home->SortChildren(true);
        }
    } else {
        object->SetViewMode(kViewInventory);
        object->MoveToInitialPos();
    }
    // Reached by objects of other categories and by those whose initial frame was not found. The
    // latter had no view mode set yet, so it is set here before the root takes them.
    if (!home) {
        object->SetViewMode(kViewInventory);
        if (root && !root->ReturnObject(object.Peek())) root->AddChild(object.Peek());
    }
    SetCursorVariable(object.Peek(), false);
    object->RunEventsWith(object->m_pArrOnDropFromCursorEvents.Peek(), *this, m_pActiveFrame.Peek());
    return true;
}

void CGLogicVM::SetMousePos(float x, float y) {
    m_fMouseX = x;
    m_fMouseY = y;
    if (CGLevelObject* cursor = m_pCursorObject.Peek()) {
        const CGVector3 pos = cursor->GetPosition();
        cursor->SetPosition({x, y, pos.z});
    }
}

// ---- Mouse entry points the rules use ----

CGLevelFrame* CGLogicVM::PeekServedRoot() const {
    CGLevelFrame* root = m_pRootFrame.Peek();
    // A root that is also the active frame is left out, so that one click or hover does not reach
    // it twice.
    if (!root || root == m_pActiveFrame.Peek() || m_nRootInputExternal != 0) return nullptr;
    return root;
}

bool CGLogicVM::OnMouseLBtnDown(float x, float y, uint32_t keys) {
    ++m_nMouseEventCount;
    uint32_t result = 0;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    if (first) {
        result |= ClickFrame(0, first, x, y, keys);
        // The root gets the click even if the first frame answered, and the result bits are
        // merged. It is looked up after the first click, so a change of active frame made by that
        // click counts.
        if (CGLevelFrame* root = PeekServedRoot()) result |= ClickFrame(0, root, x, y, keys);
    }
    // The handler is told about unanswered clicks too, with a result of 0.
    if (m_pUserHandler) m_pUserHandler->OnMouseClickProcessed(result, x, y, keys);
    return result != 0;
}

uint32_t CGLogicVM::ClickFrame(uint32_t extraMask, CGLevelFrame* frame, float x, float y, uint32_t keys) {
    m_fMouseX = x;
    m_fMouseY = y;
    m_fPressX = x;
    m_fPressY = y;
    // The position and press point are already stored, so they stay current even while UI logic is
    // disabled.
    if (!frame || !m_blUILogicEnabled) return 0;
    return ClickObjectsAt(extraMask, frame, x, y, keys);
}

bool CGLogicVM::HoverCursor(CGLevelFrame* frame, uint32_t extraMask, float x, float y, uint32_t keys) {
    KeptListLease lease(m_CursorList, m_blCursorListBusy);
    CGLevelObjectList& objects = lease.List();
    frame->CollectObjectsAt(objects, x, y, EGLevObjFlags_Visible | extraMask);
    for (const CGCountedRef<CGLevelObject>& object : objects) {
        const uint32_t flags = object->m_nFlags;
        bool answered = false;
        if ((flags & EGLevObjFlags_ChangeMouseCursor) != 0) {
            // In advanced mode such an object counts as answered without updating the cursor,
            // which also keeps TestMouseOver from setting the default one.
            const bool ignored = m_blAdvancedMode && (flags & EGLevObjFlags_AdvModeIgnoreChangeMC) != 0;
            answered = ignored || object->UpdateMouseCursor(x, y, keys);
        }
        if (answered) return true;
        // An object that catches UI hides those after it in the list. The result is still false,
        // so the root may be asked next.
        if ((flags & EGLevObjFlags_CatchUI) != 0) return false;
    }
    return false;
}

bool CGLogicVM::HoverCursorIfFree(CGLevelFrame* frame, uint32_t extraMask, float x, float y, uint32_t keys) {
    // An earlier answer or a carried object stops the search, so the first frame takes precedence
    // over the root.
    if (!m_blHoverResult && !m_pCursorObject && frame) {
        m_blHoverResult = HoverCursor(frame, extraMask, x, y, keys);
    }
    return m_blHoverResult;
}

bool CGLogicVM::TestMouseOver(float x, float y, uint32_t keys) {
    ++m_nMouseEventCount;
    m_blHoverResult = false;
    CGLevelFrame* first = m_pModalFrame ? m_pModalFrame.Peek() : m_pActiveFrame.Peek();
    if (first) {
        HoverCursorIfFree(first, 0, x, y, keys);
        HoverCursorIfFree(PeekServedRoot(), 0, x, y, keys);
    }
    if (m_blHoverResult) return true;
    m_blHoverResult = true;
    // Reached when no object answered. While an object is carried the hover search is skipped, so
    // "drag_object" is set on each move.
    if (m_pRootFrame) m_pRootFrame->SetMouseCursor(m_pCursorObject ? u"drag_object" : u"default");
    return true;
}

// ---- Object families ----

CGLevelObject* CGLogicVM::FindShownObjectByBaseName(CGLevelFrame* frame, const char16_t* name) {
    if (!name || name[0] == 0) return nullptr;
    if (!frame) frame = m_pActiveFrame.Peek();
    if (!frame) return nullptr;
    // The searched name is cut too: "key_5" and "key" both look for the family "key".
    const int32_t keyLength = BaseLength(name, Length(name));
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGLevelObject* object = frame->GetChild(i);
        if (!object) continue;
        // GetChild gave a reference, which passes to the caller on a match and must be released
        // there; objects that do not match are released here.
        if (IsShownForFamily(*object) && InFamily(object->GetName(), name, keyLength)) return object;
        object->Release();
    }
    // Objects in flight are searched after the frame's children, so a child wins over a flying
    // object of the same family.
    for (CGSysHandler* handler : m_Handlers) {
        CGLevelObject* flying = handler->GetFlyObjectRef();
        if (!flying) continue;
        if (IsShownForFamily(*flying) && InFamily(flying->GetName(), name, keyLength)) return flying;
        flying->Release();
    }
    return nullptr;
}

}  // namespace KV3
