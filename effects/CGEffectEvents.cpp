// The effect base's addressing, event routing, named events and logic hooks.
#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/logic/CGEffectLogicProc.h"
#include "effects/IGEffectExternalHandler.h"
#include "foundation/CGStringArray.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The named events the base can fire, in the order editors list them.
constexpr const char16_t* kBaseEventNames[] = {u"OnReset", u"OnEffectDead", u"OnVisibleOn", u"OnVisibleOff"};

// Named events of the outermost FireEvent running now (window thread only):
// how deeply they nest, how many ran, and whether the chain was cut.
int32_t g_nFireDepth = 0;
// Goes up with each fire and never down inside a chain. If a handler fires two more events in
// turn, this ends at 3 while the depth is back at 1 after each of them.
int32_t g_nFiresInChain = 0;
bool g_blChainCut = false;

// Holds one counted reference for a scope.
class CHeld {
public:
    // Takes over a reference the caller already counted and adds none itself, so call AddRef first
    // where the object does not come with one.
    explicit CHeld(CRefCounter* object) : m_pObject(object) {}
    CHeld(const CHeld&) = delete;
    CHeld& operator=(const CHeld&) = delete;
    ~CHeld() {
        if (m_pObject) m_pObject->Release();
    }

private:
    CRefCounter* m_pObject;
};

// A variable or handler without name text answers to every name.
bool MatchesAnyName(const char16_t* text) { return !text || !*text; }

// Whether the chain of named events may fire one more; logs the first refusal.
bool MayFire(const char16_t* name) {
    // Depth zero means no handler is running, so this fire starts a new chain with fresh counters.
    if (g_nFireDepth == 0) {
        g_nFiresInChain = 0;
        g_blChainCut = false;
    }
    // Both limits are needed. The depth bounds recursion, while the total bounds handlers that
    // each fire several events: two per level would double the work at each level long before the
    // depth ran out.
    if (g_nFireDepth < CGEffect::kMaxFireDepth && g_nFiresInChain < CGEffect::kMaxFiresPerChain) return true;
    if (!g_blChainCut) {
        GLog_Write(nullptr, u"CGEffect::FireEvent() ->> handlers fire each other without end; \"%s\" is not run",
                   name);
    }
    g_blChainCut = true;
    return false;
}

}  // namespace

// ---- Logic ----

void CGEffect::ResetLogic() {
    ExtVarChangedCallback callback = nullptr;
    void* user = nullptr;
    ResolveChangeCallback(&callback, &user);
    for (CGBasicEffectLogicVariable* variable : m_arrLogicVars) variable->Reset(callback, user);
    for (CGEffectLogicProc* predicate : m_arrPredicates) predicate->Reset();
}

// Variables tick before the predicates run, so the predicates see the values of this step.
void CGEffect::UpdateLogic(float dt) {
    ExtVarChangedCallback callback = nullptr;
    void* user = nullptr;
    ResolveChangeCallback(&callback, &user);
    for (CGBasicEffectLogicVariable* variable : m_arrLogicVars) {
        if (variable->HasFlags(CGBasicEffectLogicVariable::kFlagWantTU)) variable->Tick(dt);
    }
    // With any other execution type the variables still tick, but no predicate runs.
    if (m_nExecType != kExecOnlyFirst && m_nExecType != kExecAll) return;
    // By index: a firing predicate may add variables, never predicates.
    for (int32_t i = 0; i < m_arrPredicates.GetCount(); ++i) {
        CGEffectLogicProc* predicate = m_arrPredicates.GetAt(i);
        const bool fired = predicate->Execute(this, nullptr, nullptr, callback, user);
        // In this mode the list order is a priority: if the second of three predicates fires, the
        // third is not executed in this update.
        if (fired && m_nExecType == kExecOnlyFirst) return;
    }
}

// Returns the first match in list order with a reference added, which the caller must release. A
// negative wanted accepts either value, zero asks for a false variable and a positive number for a
// true one.
CGBasicEffectLogicVariable* CGEffect::FindVariableWhere(CGEffect* effect, const char16_t* name, int32_t wanted) {
    if (!effect || !name) return nullptr;
    for (CGBasicEffectLogicVariable* variable : effect->m_arrLogicVars) {
        if (!MatchesAnyName(variable->GetNameText()) && Str_Compare(variable->GetNameText(), name) != 0) continue;
        // With wanted 0, a variable holding true is skipped, because true differs from (0 != 0),
        // which is false.
        if (wanted >= 0 && variable->GetValue() != (wanted != 0)) continue;
        variable->AddRef();
        return variable;
    }
    return nullptr;
}

CGBasicEffectLogicVariable* CGEffect::FindLogicVariable(CGEffect* effect, const char16_t* name) {
    return FindVariableWhere(effect, name, -1);
}

CGBasicEffectLogicVariable* CGEffect::FindTrueLogicVariable(CGEffect* effect, const char16_t* name) {
    return FindVariableWhere(effect, name, 1);
}

CGBasicEffectLogicVariable* CGEffect::FindFalseLogicVariable(CGEffect* effect, const char16_t* name) {
    return FindVariableWhere(effect, name, 0);
}

// The result tells whether a variable was found, not whether its value changed.
bool CGEffect::SetLogicVariableTrue(const char16_t* name, CGEffect* effect) {
    CGBasicEffectLogicVariable* variable = FindLogicVariable(effect, name);
    if (!variable) return false;
    ExtVarChangedCallback callback = nullptr;
    void* user = nullptr;
    // The callback comes from the effect that owns the variable, which need not be this one. A
    // null effect cannot get here, since the lookup finds nothing for it.
    effect->ResolveChangeCallback(&callback, &user);
    variable->SetValue(true, callback, user);
    variable->Release();
    return true;
}

// ---- Handlers and named events ----

CGEffectEventHandler* CGEffect::FindEventHandler(const char16_t* name) {
    // The first match in list order wins and is returned with an added reference, so callers must
    // release it, as HasEventHandler does.
    if (!name) return nullptr;
    for (CGEffectEventHandler* handler : m_arrEventHandlers) {
        if (!MatchesAnyName(handler->GetHandlerID()) && Str_Compare(handler->GetHandlerID(), name) != 0) continue;
        handler->AddRef();
        return handler;
    }
    return nullptr;
}

bool CGEffect::HasEventHandler(const char16_t* name) {
    CGEffectEventHandler* handler = FindEventHandler(name);
    if (!handler) return false;
    handler->Release();
    return true;
}

CGEffectEventHandler* CGEffect::GetOrAddEventHandler(const char16_t* name) {
    // An unnamed handler matches here too, so while one is in the list, no new handler is added
    // for a non-null name.
    CGEffectEventHandler* handler = FindEventHandler(name);
    if (handler) return handler;
    handler = new CGEffectEventHandler();
    handler->SetHandlerID(name);
    m_arrEventHandlers.Add(handler);
    return handler;
}

// Offers just the base events that no handler answers yet; one unnamed handler answers them all,
// so nothing is added then. The result tells whether the list holds anything, including names that
// were in it before the call.
bool CGEffect::GetEventNames(CGStringArray* names) {
    if (!names) return false;
    for (const char16_t* name : kBaseEventNames) {
        if (HasEventHandler(name)) continue;
        auto* text = new CGString(name);
        // A refused string still belongs to this function and has to be deleted here.
        if (!names->Push(text)) delete text;
    }
    return names->GetCount() > 0;
}

// False can mean that no handler matches, that the chain was cut, or that the handler itself
// returned false.
bool CGEffect::FireEvent(const char16_t* name, const EffectEventContext* context) {
    CGEffectEventHandler* handler = FindEventHandler(name);
    if (!handler) return false;
    // Passes on the reference from FindEventHandler, so the handler outlives its own run even if
    // it is taken out of the list meanwhile, and each return below releases it.
    CHeld heldHandler(handler);
    // Asked only once a handler is found, so events nobody handles neither use up the chain's
    // budget nor log a refusal.
    if (!MayFire(name)) return false;
    ExtVarChangedCallback callback = nullptr;
    void* user = nullptr;
    ResolveChangeCallback(&callback, &user);
    // The effect stays alive while its handler runs, whatever the events do.
    AddRef();
    CHeld heldThis(this);
    ++g_nFireDepth;
    ++g_nFiresInChain;
    const bool result = handler->Execute(this, context, callback, user);
    // Only the depth is undone. The two holders release after this, the effect first and then the
    // handler, so no member may be touched once they are gone.
    --g_nFireDepth;
    return result;
}

// ---- Addressing ----

CGEffect* CGEffect::Find(int32_t addressType, const char16_t* key) {
    // A found effect comes back with a reference that the caller releases. Addresses that mean
    // several effects, such as the children, have no single answer and give null.
    switch (addressType) {
        case CGEffectEvent::kAddrByID:
            return FindByName(key);
        case CGEffectEvent::kAddrByPath:
            return FindByKey(key);
        case CGEffectEvent::kAddrToSelf:
            // Adds a reference so that callers can release this result like that of the other
            // address types.
            AddRef();
            return this;
        case CGEffectEvent::kAddrToParent:
            return GetParent();
        default:
            return nullptr;
    }
}

// Nothing is found by path here, so Find gives null for such an address when this version is
// called.
CGEffect* CGEffect::FindByKey(const char16_t*) { return nullptr; }

CGEffect* CGEffect::FindInSubtree(const char16_t* fullID) {
    // GetText: a full ID not built yet is empty, not a null text that the
    // compare would take as equal to every ID.
    if (Str_Compare(m_strFullID.GetText(), fullID) == 0) {
        AddRef();
        return this;
    }
    // The search goes depth first: the effect itself, then each child with its whole subtree, and
    // it ends at the first hit.
    if (!IsContainer()) return nullptr;
    const int32_t count = GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CGEffect* child = GetChild(i);
        if (!child) continue;
        CGEffect* hit = child->FindInSubtree(fullID);
        // Releasing the child before returning is fine even when the child is the hit, since the
        // hit carries its own added reference.
        child->Release();
        if (hit) return hit;
    }
    return nullptr;
}

CGEffect* CGEffect::FindByName(const char16_t* fullID) {
    // No ID names no effect (the text compare would take it as equal to all).
    if (!fullID) return nullptr;
    // Searches from the nearest namespace outward, so the closest match wins. For an effect
    // without a namespace ID inside N1, itself inside N2, the subtree of N1 is searched first,
    // then that of N2, and finally the root's.
    for (CGEffect* scope = this; scope;) {
        while (scope && !scope->m_strNamespaceID.IsNotEmpty()) scope = scope->m_Parent.Peek();
        if (!scope) break;
        CGEffect* hit = scope->FindInSubtree(fullID);
        if (hit) return hit;
        scope = scope->m_Parent.Peek();
    }
    // Covers trees in which no ancestor has a namespace ID, and effects outside all the enclosing
    // namespaces.
    CGEffect* root = GetRoot();
    CGEffect* hit = root->FindInSubtree(fullID);
    root->Release();
    return hit;
}

// ---- Routing and execution of effect events ----

bool CGEffect::HandleEvent(CGEffectEvent* event, const EffectEventContext* context) {
    // True means only that there was an event. Whether an effect acted on it shows in the
    // processed flag, which the Execute methods set.
    if (!event) return false;
    const int32_t mode = event->GetEventHandler();
    if (mode == CGEffectEvent::kHandlerToExternal) {
        // The external handler is read from the root, so one set on an inner effect is not
        // consulted. The event still reports this effect as its sender.
        CGEffect* root = GetRoot();
        IGEffectExternalHandler* host = root->m_pExternalHandler;
        root->Release();
        if (host) host->OnEffectEvent(this, event);
        return true;
    }
    if (mode == CGEffectEvent::kHandlerToObject) RouteToObjects(event, context);
    return true;
}

void CGEffect::RouteToObjects(CGEffectEvent* event, const EffectEventContext* context) {
    const int32_t type = event->GetAddrType();
    if (type == CGEffectEvent::kAddrToParent) {
        CGEffect* parent = GetParent();
        if (!parent) return;
        parent->ExecuteEvent(event, context);
        parent->Release();
        return;
    }
    if (type == CGEffectEvent::kAddrToSelf) {
        ExecuteEvent(event, context);
        return;
    }
    if (type == CGEffectEvent::kAddrToChilds || type == CGEffectEvent::kAddrToChildsRecursive) {
        // The count is asked again on each pass because executing the event can change the
        // children, for instance by cloning one into this container.
        for (int32_t i = 0; i < GetChildCount(); ++i) {
            CGEffect* child = GetChild(i);
            if (!child) continue;
            child->ExecuteEvent(event, context);
            // The child has already executed the event; HandleEvent now routes it on by the same
            // address to the child's own children. Each level is thus executed by its parent's
            // loop, and this effect itself does not execute it.
            if (type == CGEffectEvent::kAddrToChildsRecursive) child->HandleEvent(event, context);
            child->Release();
        }
        return;
    }
    const int32_t count = event->GetAddrIDCount();
    // An event without any address ID acts on the effect that routes it.
    if (count == 0) {
        ExecuteEvent(event, context);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Names are resolved from this effect, so its enclosing namespaces decide which target is
        // found; IDs that find nothing are skipped.
        CGEffect* target = Find(type, event->GetAddrID(i));
        if (!target) continue;
        target->ExecuteEvent(event, context);
        target->Release();
    }
}

void CGEffect::ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) {
    if (!event) return;
    if (event->GetKind() == CGEffectEvent::kKindCmd) ExecuteCommand(event, context);
    if (event->GetKind() == CGEffectEvent::kKindClone) ExecuteClone(event, context);
}

void CGEffect::ExecuteCommand(CGEffectEvent* event, const EffectEventContext* context) {
    auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
    if (!command) return;
    // Taken before the switch changes the flag, so that showing a visible effect or hiding a
    // hidden one sends no notification.
    const bool wasVisible = (m_nFlags & kFlagVisible) != 0;
    switch (command->GetCmdID()) {
        case CGCmdEffectEvent::kCmdShow:
            m_nFlags |= kFlagVisible;
            if (!wasVisible) NotifyVisibility(kFlagVisible, 0);
            break;
        case CGCmdEffectEvent::kCmdHide:
            m_nFlags &= ~kFlagVisible;
            if (wasVisible) NotifyVisibility(0, kFlagVisible);
            break;
        // Unlike the show and hide commands, this and the next one change the flag without calling
        // NotifyVisibility.
        case CGCmdEffectEvent::kCmdVisibleOn:
            m_nFlags |= kFlagVisible;
            break;
        case CGCmdEffectEvent::kCmdVisibleOff:
            m_nFlags &= ~kFlagVisible;
            break;
        case CGCmdEffectEvent::kCmdReset:
            Reset();
            break;
        case CGCmdEffectEvent::kCmdPlay:
            Play();
            break;
        case CGCmdEffectEvent::kCmdPause:
            Pause();
            break;
        case CGCmdEffectEvent::kCmdResetAndPlay:
            Reset();
            Play();
            break;
        case CGCmdEffectEvent::kCmdExecHandler:
            // The result is dropped, so the event counts as processed even if no handler has that
            // name.
            FireEvent(command->GetArg1(), context);
            break;
        default:
            // "Complete", "None" and the kinds' own commands.
            return;
    }
    // Reached only through the breaks above; the default case returns first and leaves the event
    // unprocessed.
    event->SetProcessed(true);
}

void CGEffect::ExecuteClone(CGEffectEvent* event, const EffectEventContext* context) {
    auto* clone = dynamic_cast<CGCloneEffectEvent*>(event);
    if (!clone || !IsContainer()) return;
    // Set before the lookup, so a container marks the event as processed even when the template is
    // not found or cannot be cloned.
    event->SetProcessed(true);
    CGEffect* source = Find(clone->GetTemplateSrcAddrType(), clone->GetTemplateSrcID());
    if (!source) return;
    CGEffect* copy = source->Clone();
    source->Release();
    if (!copy) return;
    AddChild(copy);
    copy->SetTransformPart(clone->GetPosSrc(), clone->GetPos(), context);
    // Gives up the reference from Clone once the copy is a child and has its position.
    copy->Release();
    // Sorting comes last so that it sees the new child at its final position.
    if (clone->GetSortEffectsByZ()) SortChildren(false);
}

}  // namespace KV3
