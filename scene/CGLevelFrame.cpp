/*
 * Keeps one node of a level's frame tree, with its objects, child frames, namespaces, variables
 * and productions, and provides editing, lookup and teardown for them. The index-based methods
 * share small list templates that refuse a bad index, so a failed search can be passed straight on
 * to a removal. Object lookups try the frame's own list before its enabled namespaces, while
 * variable and production lookups go the other way round. Counted items returned through Get carry
 * a reference that the caller must adopt or release; productions have a single owner and are lent
 * out as plain pointers. CleanUp empties the node and everything below it, and the destructor runs
 * it too.
 */
#include "scene/CGLevelFrame.h"

#include <string_view>
#include <utility>

#include "audio/CGAmbientSndPlayer.h"
#include "foundation/GLog.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/NameSearch.h"

namespace KV3 {
namespace {

// Negative values are refused before the cast, so the -1 that IndexIn gives for a missing item is
// an ordinary out-of-range index.
template <class List>
bool InRange(const List& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Compares by identity, not by name, and returns the first hit. A null item gives -1 even if the
// list were to hold an empty slot.
template <class List, class T>
int32_t IndexIn(const List& list, T* item) {
    if (!item) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Peek() == item) return static_cast<int32_t>(i);
    }
    return -1;
}

// Both indexes are checked before anything moves, so a refusal leaves the list untouched.
template <class List>
bool SwapIn(List& list, int32_t i, int32_t j) {
    if (!InRange(list, i) || !InRange(list, j)) return false;
    std::swap(list[i], list[j]);
    return true;
}

// Drops the list's reference to the item and moves the later ones down by one, so indexes taken
// earlier past this point are stale.
template <class List>
bool EraseAt(List& list, int32_t index) {
    if (!InRange(list, index)) return false;
    list.erase(list.begin() + index);
    return true;
}

void Call(CGLevelFrame::CleanUpCallback callback, void* user) {
    if (callback) callback(user);
}

}  // namespace

CGLevelFrame::CGLevelFrame() = default;

// Covers frames dropped without an explicit CleanUp, and runs again harmlessly for the lists on
// one already emptied, since those are cleared by then.
CGLevelFrame::~CGLevelFrame() { CleanUp(nullptr, nullptr); }

IGLVCAPI* CGLevelFrame::GetParent() { return m_pParent.Get(); }

// Recurses to the topmost parent first, so names come out from the root down. Appends to whatever
// the string already holds and ends with a separator: Root, then Room, gives "Root\Room\".
bool CGLevelFrame::GetPath(CGString& out, const char16_t* separator) {
    if (m_pParent) m_pParent->GetPath(out, separator);
    out.Append(m_strName.GetText());
    out.Append(separator);
    return true;
}

// Matches one path element per level. For "Root\Room\" the root compares "Root" and hands "Room\"
// to its children; there only a trailing separator is left after the name, so Room is the answer.
CGLevelFrame* CGLevelFrame::FindFrame(const char16_t* path) {
    if (!path) return nullptr;
    const char16_t* cut = path;
    while (*cut && *cut != u'\\') ++cut;
    const std::u16string_view head(path, static_cast<size_t>(cut - path));
    // An unnamed frame accepts any first element, which lets a search pass through it. The
    // comparison is exact, including case.
    if (m_strName.GetLength() > 0 && head != m_strName.GetText()) return nullptr;
    // cut[1] is read only when cut stands on a backslash, so it is at worst the terminator.
    if (*cut == 0 || cut[1] == 0) {
        // The reference added here belongs to the caller and passes unchanged through the
        // recursive returns; ReadTail adopts it.
        AddRef();
        return this;
    }
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) {
        if (CGLevelFrame* found = frame->FindFrame(cut + 1)) return found;
    }
    return nullptr;
}

// ---- Clean-up ----

void CGLevelFrame::CleanUp(CleanUpCallback callback, void* user) {
    // Events, parent and logic VM are let go first, then objects, then productions and variables,
    // and then the child frames. The callback is run between these stages and after each object.
    m_pOnActiveEvents.Release();
    m_pOnCloseEvents.Release();
    m_pRuntimeOnActiveEvents.Release();
    m_pRuntimeOnCloseEvents.Release();
    m_pParent.Release();
    m_pLogicVM.Release();
    m_strAmbientSndFrameID.Assign(u"");
    m_pAmbientPlayer.Release();
    Call(callback, user);
    m_blVisible = 0;
    CleanUpObjects(callback, user);
    m_strOnCloseSetActiveFramePath.Assign(u"");
    m_fCloseTimer = -1.0f;
    m_Productions.clear();
    m_Variables.clear();
    Call(callback, user);
    // The children move to a local list first, so code reached from their CleanUp finds m_Frames
    // empty and cannot disturb the loop.
    Frames frames;
    frames.swap(m_Frames);
    // Each child is cleaned explicitly, because one still referenced elsewhere would not be
    // destroyed when the list is cleared.
    for (const CGCountedRef<CGLevelFrame>& frame : frames) frame->CleanUp(callback, user);
    frames.clear();
    m_pLevel.Release();
    m_Listeners = CGCmdListenerList();
    m_Namespaces.clear();
}

void CGLevelFrame::CleanUpObjects(CleanUpCallback callback, void* user) {
    // Taken out of the member for the same reason as the child frames: a change to m_Objects
    // during an object's CleanUp cannot upset the loop.
    Objects objects;
    objects.swap(m_Objects);
    for (CGCountedRef<CGLevelObject>& held : objects) {
        CGLevelObject* object = held.Peek();
        object->CleanUp();
        // The list's reference is the frame's own; more are held elsewhere.
        const int32_t others = object->GetRefCount() - 1;
        // A count of 3 after CleanUp logs n_refs = 2: those holders keep the object alive past the
        // release below.
        if (others > 0) {
            const char16_t* kind = CGLevelObject::GetClassDisplayName(object->m_nCLSID);
            const char16_t* name = object->GetName();
            GLog_Write(nullptr, u"CGLevelFrame::CleanUp(%s) [%s].%s, n_refs = %d \n", m_strName.GetText(),
                       kind ? kind : u"", name ? name : u"", others);
        }
        // Released one by one, before the callback, so each call comes after the list has let go
        // of that object.
        held.Release();
        Call(callback, user);
    }
}

// ---- Own objects ----

CGLevelObject* CGLevelFrame::GetChild(int32_t index) {
    return InRange(m_Objects, index) ? m_Objects[index].Get() : nullptr;
}

// Changes to the object list report through here, and the flag can mute them.
void CGLevelFrame::ObjectsChanged() const {
    if (m_blListenersEnabled) NotifyCmdListeners(kCmdObjectsChanged, nullptr);
}

// -1 marks an object without an inventory order and is left alone. Any other order drops by one,
// so 300 becomes 299 and is then lower than another object's 300.
void CGLevelFrame::TakeObject(CGLevelObject* object) {
    if (object->m_nInventoryOrder != -1) --object->m_nInventoryOrder;
    ObjectsChanged();
}

bool CGLevelFrame::AddChild(CGLevelObject* child) {
    if (!child) return false;
    child->SetFrame(this);
    m_Objects.emplace_back(child);
    TakeObject(child);
    return true;
}

bool CGLevelFrame::InsertChild(int32_t index, CGLevelObject* child) {
    // An index equal to the child count is allowed and appends.
    if (!child || index < 0 || index > GetChildCount()) return false;
    child->SetFrame(this);
    m_Objects.emplace(m_Objects.begin() + index, child);
    // Orders are spaced by hundreds: index 3 gives 299, just under 300. Objects without an order
    // keep their -1.
    if (child->m_nInventoryOrder != -1) child->m_nInventoryOrder = index * 100 - 1;
    ObjectsChanged();
    return true;
}

bool CGLevelFrame::RemoveChildAt(int32_t index) {
    if (!InRange(m_Objects, index)) return false;
    // This reference keeps the object alive after the erase, even if the list held the last one,
    // so that SetFrame can still be called on it.
    CGCountedRef<CGLevelObject> held = m_Objects[index];
    m_Objects.erase(m_Objects.begin() + index);
    held->SetFrame(nullptr);
    ObjectsChanged();
    return true;
}

// Looks in the frame's own list first, then asks each namespace, disabled ones included, until one
// removes the object.
bool CGLevelFrame::RemoveChild(CGLevelObject* child) {
    if (!child) return false;
    const int32_t index = IndexOfChild(child);
    if (index >= 0) return RemoveChildAt(index);
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (ns->RemoveChild(child)) return true;
    }
    return false;
}

bool CGLevelFrame::SwapChildren(int32_t i, int32_t j) {
    if (!SwapIn(m_Objects, i, j)) return false;
    // The orders are swapped back after the slots, so each position keeps its value: with 100 at i
    // and 200 at j, slot i still holds 100 afterwards, now on the other object.
    std::swap(m_Objects[i]->m_nInventoryOrder, m_Objects[j]->m_nInventoryOrder);
    return true;
}

int32_t CGLevelFrame::IndexOfChild(CGLevelObject* child) { return IndexIn(m_Objects, child); }

// Puts an object back where its namespace ID says: in that namespace, or in the frame's own list
// when the ID is empty.
bool CGLevelFrame::ReturnObject(CGLevelObject* object) {
    if (!object) return false;
    object->SetFrame(this);
    if (object->m_strNamespaceID.GetLength() > 0) {
        CGCountedRef<CGNamespace> ns;
        ns.Adopt(FindNamespace(object->m_strNamespaceID.GetText()));
        // An unknown namespace is refused before the object enters any list or has its order
        // changed.
        if (!ns) return false;
        ns->AddChild(object);
    } else {
        m_Objects.emplace_back(object);
    }
    TakeObject(object);
    return true;
}

// ---- Child frames ----

CGLevelFrame* CGLevelFrame::GetChildFrame(int32_t index) {
    return InRange(m_Frames, index) ? m_Frames[index].Get() : nullptr;
}

// The parent and level links are set before the frame is listed. Only this frame's level is passed
// on, which may be null.
bool CGLevelFrame::AddChildFrame(CGLevelFrame* frame) {
    if (!frame) return false;
    frame->SetParent(this);
    frame->SetLevel(m_pLevel.Peek());
    m_Frames.emplace_back(frame);
    return true;
}

bool CGLevelFrame::RemoveChildFrameAt(int32_t index) { return EraseAt(m_Frames, index); }

// A frame that is not a direct child gives index -1, which EraseAt refuses.
bool CGLevelFrame::RemoveChildFrame(CGLevelFrame* frame) { return EraseAt(m_Frames, IndexOfChildFrame(frame)); }

int32_t CGLevelFrame::IndexOfChildFrame(CGLevelFrame* frame) const { return IndexIn(m_Frames, frame); }

bool CGLevelFrame::SwapChildFrames(int32_t i, int32_t j) { return SwapIn(m_Frames, i, j); }

// Counts this frame too, so a root with two childless children gives 3. CountSaveSteps relies on
// that to weigh each written frame.
int32_t CGLevelFrame::CountFramesRecursive() const {
    int32_t count = 1;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) count += frame->CountFramesRecursive();
    return count;
}

// The walk starts at the parent, so a frame is not its own descendant.
bool CGLevelFrame::IsDescendantOf(CGLevelFrame* frame) const {
    if (!frame) return false;
    for (const CGLevelFrame* up = m_pParent.Peek(); up; up = up->m_pParent.Peek()) {
        if (up == frame) return true;
    }
    return false;
}

// Searches direct children only. FinishLoad adopts the result, so it carries a reference.
CGLevelFrame* CGLevelFrame::FindConstructFrame() {
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) {
        if (NameSearch_ElementMatches(frame->m_strName, u"c")) return frame.Get();
    }
    return nullptr;
}

// ---- Namespaces ----

CGNamespace* CGLevelFrame::GetNamespace(int32_t index) {
    return InRange(m_Namespaces, index) ? m_Namespaces[index].Get() : nullptr;
}

// The first match in list order wins, and disabled namespaces are found as well, unlike in the
// searches for their contents.
CGNamespace* CGLevelFrame::FindNamespace(const char16_t* name) {
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (NameSearch_ElementMatches(ns->m_strID, name)) return ns.Get();
    }
    return nullptr;
}

bool CGLevelFrame::AddNamespace(CGNamespace* ns) {
    if (!ns) return false;
    ns->SetOwnerFrame(this);
    m_Namespaces.emplace_back(ns);
    return true;
}

bool CGLevelFrame::RemoveNamespaceAt(int32_t index) { return EraseAt(m_Namespaces, index); }

bool CGLevelFrame::RemoveNamespace(CGNamespace* ns) { return EraseAt(m_Namespaces, IndexOfNamespace(ns)); }

int32_t CGLevelFrame::IndexOfNamespace(CGNamespace* ns) const { return IndexIn(m_Namespaces, ns); }

bool CGLevelFrame::SwapNamespaces(int32_t i, int32_t j) { return SwapIn(m_Namespaces, i, j); }

// ---- Variables and productions ----

CGBasicLogicVariable* CGLevelFrame::GetVariable(int32_t index) {
    return InRange(m_Variables, index) ? m_Variables[index].Get() : nullptr;
}

bool CGLevelFrame::AddVariable(CGBasicLogicVariable* variable) {
    if (!variable) return false;
    m_Variables.emplace_back(variable);
    return true;
}

// A borrowed pointer, valid only while the frame keeps the production; it must be neither adopted
// nor deleted.
CGProduction* CGLevelFrame::GetProduction(int32_t index) const {
    return InRange(m_Productions, index) ? m_Productions[index].get() : nullptr;
}

// Takes ownership of a production made with new. Adding the same pointer twice, or deleting it
// outside, would destroy it twice.
bool CGLevelFrame::AddProduction(CGProduction* production) {
    if (!production) return false;
    m_Productions.emplace_back(production);
    return true;
}

bool CGLevelFrame::ApplyVariableOperation(const char16_t* name, int32_t operation, bool value) {
    CGCountedRef<CGBasicLogicVariable> variable;
    // FindVariable returns a counted reference, and Adopt lets go of it on every way out.
    variable.Adopt(FindVariable(name));
    if (!variable) return false;
    // Operation 4 ignores the value. An unknown code changes nothing yet still returns true, so
    // false tells the caller just that no variable was found.
    switch (operation) {
        case 0: variable->SetValue(value); break;
        case 1: variable->Or(value); break;
        case 2: variable->And(value); break;
        case 3: variable->Xor(value); break;
        case 4: variable->Not(); break;
        default: break;
    }
    return true;
}

// ---- Searches ----

CGLevelObject* CGLevelFrame::FindChildByName(const char16_t* name) { return FindChild(name, 0, 0); }

CGLevelObject* CGLevelFrame::FindChildWithFlags(const char16_t* name, uint32_t mask) {
    return FindChild(name, mask, 0);
}

// The frame's own objects take precedence over a namesake in a namespace. Among namespaces, the
// first enabled one with a match wins.
CGLevelObject* CGLevelFrame::FindChild(const char16_t* name, uint32_t mask, uint32_t excluded) {
    if (CGLevelObject* found = NameSearch_FindObject(m_Objects, m_ObjectNames, name, mask, excluded)) return found;
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        if (CGLevelObject* found = ns->FindChildWithFlags(name, mask, excluded)) return found;
    }
    return nullptr;
}

// Enabled namespaces come first here, so a variable in one hides the frame's own of the same name.
// A namespace with no match for the wanted value lets the search go on to the next and finally to
// the frame.
CGBasicLogicVariable* CGLevelFrame::FindVariableHolding(const char16_t* name, EGVarWant want) {
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        if (CGBasicLogicVariable* found = ns->FindVariableWanting(name, want)) return found;
    }
    return NameSearch_FindVariable(m_Variables, m_VariableNames, name, want);
}

CGBasicLogicVariable* CGLevelFrame::FindVariable(const char16_t* name) {
    return FindVariableHolding(name, EGVarWant::Any);
}

CGBasicLogicVariable* CGLevelFrame::FindTrueVariable(const char16_t* name) {
    return FindVariableHolding(name, EGVarWant::True);
}

CGBasicLogicVariable* CGLevelFrame::FindFalseVariable(const char16_t* name) {
    return FindVariableHolding(name, EGVarWant::False);
}

// Follows the same order as the variable search. The result is not counted, and productions of the
// frame itself live only until it drops them.
CGProduction* CGLevelFrame::FindProduction(const char16_t* name) {
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->IsEnabled()) continue;
        if (CGProduction* found = ns->FindProduction(name)) return found;
    }
    for (const std::unique_ptr<CGProduction>& production : m_Productions) {
        if (NameSearch_ElementMatches(production->m_strName, name)) return production.get();
    }
    return nullptr;
}

// The flags map onto FindChild in order: with becomes the mask and without the excluded set.
CGLevelObject* CGLevelFrame::FindLetterObject(const char16_t* name, uint32_t with, uint32_t without) {
    return FindChild(name, with, without);
}

CGBasicLogicVariable* CGLevelFrame::FindLetterVariable(const char16_t* name, EGVarWant want) {
    return FindVariableHolding(name, want);
}

}  // namespace KV3
