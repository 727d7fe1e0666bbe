// The effect base: construction, kinds, context, clearing and copying.
#include "effects/CGEffect.h"

#include "audio/CGSndManager.h"
#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/logic/CGEffectLogicProc.h"
#include "effects/IGEffectExternalHandler.h"
#include "effects/IGEffectGUIServices.h"
#include "foundation/KindTable.h"
#include "foundation/MathConvert.h"
#include "render/CGERenderer.h"

namespace KV3 {

CGEffect::CGEffect() = default;

CGEffect::~CGEffect() { CGEffect::Clear(); }

TKindTable<CGEffect>& CGEffect::Kinds() {
    // Built on the first call, so registration code may use the table during static
    // initialisation, whatever order the source files are initialised in.
    static TKindTable<CGEffect> table(u"CGEffect");
    return table;
}

// The bare base has a name too, though no kind makes it.
const char16_t* CGEffect::GetKindName(int32_t kind) {
    if (kind == kKindNone) return u"Effect";
    return Kinds().GetName(kind);
}

CGEffect* CGEffect::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

int32_t CGEffect::GetKindIdByIndex(int32_t index) {
    // For example, 3 gives 3, while -1 and 6 both give kKindInvalid (7).
    return index >= 0 && index < kKindCount ? index : kKindInvalid;
}

int32_t CGEffect::CompareZAscending(CGEffect* a, CGEffect* b) {
    if (!a || !b) return 0;
    // Scaling keeps small differences from vanishing in the integer result: 1.25 against 1.0 gives
    // 2500. Differences below 0.0001 still truncate to 0 and compare equal.
    return Math_TruncToInt((a->GetZ() - b->GetZ()) * 10000.0f);
}

int32_t CGEffect::CompareZDescending(CGEffect* a, CGEffect* b) {
    if (!a || !b) return 0;
    return Math_TruncToInt((b->GetZ() - a->GetZ()) * 10000.0f);
}

void CGEffect::Clear() {
    if (m_pExternalHandler) {
        IGEffectExternalHandler* handler = m_pExternalHandler;
        // Cleared before the call, so code run from OnDetach finds no host here and a nested Clear
        // cannot detach it twice.
        m_pExternalHandler = nullptr;
        handler->OnDetach();
    }
    m_arrLogicVars.Free();
    DeletePredicates();
    m_arrEventHandlers.Free();
    m_arrDynProcs.Free();
    m_strID.Free();
    m_strNamespaceID.Free();
    m_strFullID.Free();
    m_Renderer.Release();
    m_SndManager.Release();
    m_GUIManager.Release();
    m_Parent.Release();
}

void CGEffect::DeletePredicates() {
    // The array holds plain pointers, so freeing it alone would leak the predicates.
    for (CGEffectLogicProc* predicate : m_arrPredicates) delete predicate;
    m_arrPredicates.Free();
}

bool CGEffect::AddPredicate(CGEffectLogicProc* predicate) {
    if (m_arrPredicates.Push(predicate)) return true;
    // Ownership passes in even on failure, so after a false return the caller must not use or
    // delete the predicate.
    delete predicate;
    return false;
}

void CGEffect::SetContext(CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui) {
    m_Renderer.Assign(renderer);
    m_SndManager.Assign(soundManager);
    m_GUIManager.Assign(gui);
}

IGEffectGUIServices* CGEffect::SetGUIManager(IGEffectGUIServices* gui) {
    m_GUIManager.Assign(gui);
    return gui;
}

void CGEffect::OnLanguageChanged() {}

void CGEffect::SetExtVarChangedHandler(ExtVarChangedCallback callback, void* user) {
    m_pfnExtVarChanged = callback;
    m_pExtVarChangedUser = user;
}

void CGEffect::ResolveChangeCallback(ExtVarChangedCallback* callback, void** user) {
    CGEffect* owner = this;
    CGEffect* root = nullptr;
    // root stays null when this effect has its own callback. The user pointer is taken from the
    // same effect as the callback, so the two always match. If the root has none either, the
    // caller receives a null callback.
    if (!m_pfnExtVarChanged) {
        root = GetRoot();
        owner = root;
    }
    *callback = owner->m_pfnExtVarChanged;
    *user = owner->m_pExtVarChangedUser;
    // GetRoot raised the count; it is given back only after both fields have been read.
    if (root) root->Release();
}

// The lists are appended to, not replaced, so the target should be freshly made. Parent, host and
// change callback are not copied, which leaves the copy outside the source's tree.
void CGEffect::CopyFrom(CGEffect* source) {
    if (!source) return;
    m_strID.Assign(source->m_strID);
    m_strNamespaceID.Assign(source->m_strNamespaceID);
    m_nExecType = source->m_nExecType;
    m_vPos = source->m_vPos;
    m_vScale = source->m_vScale;
    m_fAngleZ = source->m_fAngleZ;
    m_fForcedAlpha = source->m_fForcedAlpha;
    m_fFade = source->m_fFade;
    m_fFadeInSpeed = source->m_fFadeInSpeed;
    m_fFadeOutSpeed = source->m_fFadeOutSpeed;
    m_nFadeState = source->m_nFadeState;
    // Flags 0x80000001 become 0x1: a copy of a visible template is an ordinary visible effect that
    // Render no longer skips.
    m_nFlags = source->m_nFlags & ~kFlagTemplate;
    SetContext(source->m_Renderer.Peek(), source->m_SndManager.Peek(), source->m_GUIManager.Peek());
    for (CGBasicEffectLogicVariable* variable : source->m_arrLogicVars) {
        CGBasicEffectLogicVariable* clone = variable->Clone();
        if (!clone) continue;
        m_arrLogicVars.Add(clone);
        // Add took its own reference, so the one Clone returned is dropped. Handlers and procs
        // below follow the same pattern.
        clone->Release();
    }
    for (CGEffectLogicProc* predicate : source->m_arrPredicates) {
        CGEffectLogicProc* clone = predicate->Clone();
        // No Release here, because predicates are not counted and AddPredicate takes the clone
        // over.
        if (clone) AddPredicate(clone);
    }
    for (CGEffectEventHandler* handler : source->m_arrEventHandlers) {
        CGEffectEventHandler* clone = handler->Clone();
        if (!clone) continue;
        m_arrEventHandlers.Add(clone);
        clone->Release();
    }
    for (CGEffectDynParamProc* proc : source->m_arrDynProcs) {
        CGEffectDynParamProc* clone = proc->Clone();
        if (!clone) continue;
        m_arrDynProcs.Add(clone);
        clone->Release();
    }
    // Runs after the name and namespace ID are in place, since the source's full ID is not copied.
    UpdateFullID();
}

CGEffect* EffectChain_Next(CGCountedRef<CGEffect>& holder) {
    CGEffect* effect = holder.Get();
    if (!effect) return nullptr;
    // The reference from Get keeps the effect alive while the holder lets go of it. The caller
    // must release each effect returned; for a child under a root, the calls give child, root,
    // then null.
    holder.Assign(effect->PeekParent());
    return effect;
}

}  // namespace KV3
