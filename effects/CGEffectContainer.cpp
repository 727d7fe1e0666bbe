/*
 * Runs a list of child effects as a single effect: play, pause, reset, update, render and resource
 * calls go to the children as well as to the base class. The child list holds a count on its
 * members, and Adopt gives a child its parent and context before it enters the list. Update walks
 * the children and hands each index to UpdateChild, which drops a child that dies on the way.
 * IsAlive answers from the children or from m_blAlive, depending on the death method; a kill
 * command clears that flag and Reset raises it again.
 */
#include "effects/CGEffectContainer.h"

#include <algorithm>

#include "audio/CGSoundPalette.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/EffectChildQueries.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

CGEffectContainer::CGEffectContainer() {
    m_nKind = kKindContainer;
    m_strID.Assign(u"c_");
}

// Virtual calls in a destructor stop at this class, and the qualified name makes that plain.
CGEffectContainer::~CGEffectContainer() { CGEffectContainer::Clear(); }

void CGEffectContainer::Clear() {
    // The children are cleared while the list still holds them, so a child that someone else also
    // holds is emptied too, not just let go.
    for (CGEffect* child : m_arrChildren) child->Clear();
    m_arrChildren.Free();
    if (m_pArrSndPalette) m_pArrSndPalette->Clear();
    m_pArrSndPalette.Release();
    CGEffect::Clear();
}

void CGEffectContainer::SetSoundPalette(CGSoundPalette* palette) { m_pArrSndPalette.Assign(palette); }

void CGEffectContainer::OnCreateResources(int32_t resourceType) {
    EffectChildren_ForEach(*this, [resourceType](CGEffect& child) { child.OnCreateResources(resourceType); });
}

void CGEffectContainer::OnReleaseResources(int32_t resourceType) {
    EffectChildren_ForEach(*this, [resourceType](CGEffect& child) { child.OnReleaseResources(resourceType); });
}

void CGEffectContainer::CreateVBs() {
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.CreateVBs(); });
}

CGEffect* CGEffectContainer::Clone() {
    auto* clone = new CGEffectContainer();
    clone->CopyFrom(this);
    return clone;
}

void CGEffectContainer::CopyFrom(CGEffect* source) {
    CGEffect::CopyFrom(source);
    auto* container = dynamic_cast<CGEffectContainer*>(source);
    // A source of another class still gives its base part, but there are no children or death
    // method to take.
    if (!container) return;
    for (CGEffect* child : container->m_arrChildren) {
        CGEffect* clone = child->Clone();
        // A child that can't be cloned is left out, so the copy may have fewer children than the
        // source.
        if (!clone) continue;
        AddChild(clone);
        // The list has its own count by now; this gives back the one that came with Clone.
        clone->Release();
    }
    m_nDeathMethod = container->m_nDeathMethod;
}

// The immortal flag wins over both death methods. Death by command ignores the children, and an
// unknown method counts as dead. Under kDeathIfAllChildsDead an empty container is dead, since
// any_of is false for an empty range.
bool CGEffectContainer::IsAlive() {
    if (HasFlag(kFlagImmortal)) return true;
    if (m_nDeathMethod == kDeathByCommand) return m_blAlive != 0;
    if (m_nDeathMethod != kDeathIfAllChildsDead) return false;
    return std::any_of(m_arrChildren.begin(), m_arrChildren.end(), [](CGEffect* child) { return child->IsAlive(); });
}

void CGEffectContainer::Reset() {
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.Reset(); });
    m_blAlive = 1;
    // The base version is named on purpose: the override here would also send ResetLogic to the
    // children, which have just had their Reset. The alive flag is set before "OnReset" fires, so
    // a handler finds the container alive.
    CGEffect::ResetLogic();
    FireEvent(u"OnReset", nullptr);
}

void CGEffectContainer::Play() {
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.Play(); });
    CGEffect::Play();
}

void CGEffectContainer::Pause() {
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.Pause(); });
    CGEffect::Pause();
}

bool CGEffectContainer::Render() {
    // When the base declines to draw, the children are skipped too.
    if (!CGEffect::Render()) return false;
    EffectChildren_RenderInLocalSpace(*this, [](CGEffect& child) { child.Render(); });
    return true;
}

void CGEffectContainer::Update(float dt) {
    if (HasFlag(kFlagTemplate)) return;
    // A paused container still runs while it fades, so that the fade can finish.
    if (HasFlag(kFlagPaused) && !IsFading()) return;
    CGEffect::Update(dt);
    // Going backward keeps the remaining indices valid when UpdateChild removes one. With three
    // children, removing index 1 moves the last one, already updated, down to 1, and the walk goes
    // on at 0.
    EffectChildren_UpdateBackward(*this, [this, dt](int32_t i) { UpdateChild(i, dt); });
}

// GetAt returns the child with its count raised, which keeps it alive through RemoveChild until
// the Release at the end. A child that was already dead on entry is neither updated nor announced.
void CGEffectContainer::UpdateChild(int32_t index, float dt) {
    CGEffect* child = m_arrChildren.GetAt(index);
    if (child->IsAlive()) {
        child->Update(dt);
        if (!child->IsAlive()) {
            FireEvent(u"OnEffectDead", nullptr);
            // The child is looked up again by pointer, because a handler of the event may have
            // shifted the indices.
            RemoveChild(child);
        }
    }
    child->Release();
}

void CGEffectContainer::ResetLogic() {
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.ResetLogic(); });
    CGEffect::ResetLogic();
}

void CGEffectContainer::UpdateLogic(float dt) {
    EffectChildren_ForEach(*this, [dt](CGEffect& child) { child.UpdateLogic(dt); });
    CGEffect::UpdateLogic(dt);
}

void CGEffectContainer::UpdateFullID() {
    CGEffect::UpdateFullID();
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.UpdateFullID(); });
}

void CGEffectContainer::ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) {
    if (!event) return;
    if (event->GetKind() == CGEffectEvent::kKindSound) ExecuteSound(event);
    if (event->GetKind() == CGEffectEvent::kKindCmd &&
        static_cast<CGCmdEffectEvent*>(event)->GetCmdID() == CGCmdEffectEvent::kCmdKill) {
        // The flag matters just for death by command; under the other method the kill changes
        // nothing, yet the event still counts as processed.
        if (m_nDeathMethod == kDeathByCommand) m_blAlive = 0;
        event->SetProcessed(true);
    }
    CGEffect::ExecuteEvent(event, context);
}

// Expects a sound event, as ExecuteEvent has checked the kind before the cast. Without a palette,
// or for a command other than play and stop, the event stays unprocessed.
void CGEffectContainer::ExecuteSound(CGEffectEvent* event) {
    if (!m_pArrSndPalette) return;
    auto* sound = static_cast<CGSoundEffectEvent*>(event);
    if (sound->GetCmdID() == CGSoundEffectEvent::kSndPlay) {
        m_pArrSndPalette->Play(sound->GetSoundID());
    } else if (sound->GetCmdID() == CGSoundEffectEvent::kSndStop) {
        m_pArrSndPalette->Stop(sound->GetSoundID());
    } else {
        return;
    }
    event->SetProcessed(true);
}

void CGEffectContainer::Adopt(CGEffect* child) {
    child->SetParent(this);
    child->SetContext(PeekRenderer(), PeekSoundManager(), PeekGUIManager());
}

bool CGEffectContainer::AddChild(CGEffect* child) {
    if (!child) return false;
    Adopt(child);
    return m_arrChildren.Add(child);
}

bool CGEffectContainer::InsertChild(int32_t index, CGEffect* child) {
    // An index equal to the count is allowed and appends: with three children, 0 to 3 are
    // accepted.
    if (!child || index < 0 || index > m_arrChildren.GetCount()) return false;
    Adopt(child);
    return m_arrChildren.InsertAt(child, index);
}

bool CGEffectContainer::RemoveChildAt(int32_t index) {
    // The plain array's GetAt gives the pointer without raising its count, so no Release is needed
    // here. A null result also covers the -1 that IndexOfChild returns for an unknown child.
    CGEffect* child = m_arrChildren.CGArray<CGEffect*>::GetAt(index);
    if (!child) return false;
    // The parent is cleared first, because RemoveAt may drop the last count and destroy the child.
    child->SetParent(nullptr);
    return m_arrChildren.RemoveAt(index);
}

bool CGEffectContainer::RemoveChild(CGEffect* child) { return RemoveChildAt(IndexOfChild(child)); }

bool CGEffectContainer::SwapChildren(int32_t i, int32_t j) { return m_arrChildren.Swap(i, j); }

int32_t CGEffectContainer::IndexOfChild(CGEffect* child) {
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        if (m_arrChildren.CGArray<CGEffect*>::GetAt(i) == child) return i;
    }
    return -1;
}

// Looks at direct children and returns the first match with its count raised; the caller must
// release it.
CGEffect* CGEffectContainer::FindChild(const char16_t* name) {
    for (CGEffect* child : m_arrChildren) {
        if (Str_Compare(child->GetName(), name) != 0) continue;
        child->AddRef();
        return child;
    }
    return nullptr;
}

CGEffect* CGEffectContainer::ChildAtPoint(float x, float y) { return EffectChildren_AtPoint(*this, x, y); }

CGEffect* CGEffectContainer::FindByPath(const char16_t* path, const char16_t* childName) {
    return EffectChildren_FindByPath(*this, path, childName);
}

void CGEffectContainer::SortChildren(bool ascending) {
    auto compare = ascending ? &CGEffect::CompareZAscending : &CGEffect::CompareZDescending;
    // The stable sort keeps children of equal depth in their present order, so their drawing order
    // doesn't change.
    std::stable_sort(m_arrChildren.begin(), m_arrChildren.end(),
                     [compare](CGEffect* a, CGEffect* b) { return compare(a, b) < 0; });
    for (CGEffect* child : m_arrChildren) child->SortChildren(ascending);
}

bool CGEffectContainer::HitTest(float x, float y, float* z) { return EffectChildren_HitTestBounds(*this, x, y, z); }

bool CGEffectContainer::GetBoundRect(CGRect* out, bool world) {
    return EffectChildren_GetBoundRect(*this, out, world);
}

}  // namespace KV3
