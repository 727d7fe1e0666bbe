/*
 * Carries child effects along a shared path curve while acting as their parent for drawing, events
 * and lifetime. Each child sits in a counted record with its own start length, delay, time factor
 * and elapsed time; the path and velocity curves are common to the records. Update hands each
 * index to UpdateRecord, which updates a living child and lets MoveAlongPath turn the record's
 * time into a length on the path, then into a position and angle. Init places children from their
 * start lengths alone and does nothing until a path is set.
 */
#include "effects/CGPathEffectContainer.h"

#include <algorithm>
#include <cmath>

#include "effects/logic/CGEffectEvent.h"
#include "effects/EffectChildQueries.h"
#include "foundation/IGScalarFunction.h"
#include "foundation/IGVectorFunction.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

CGPathEffectContainer::CGPathControlledEffectData::~CGPathControlledEffectData() = default;

void CGPathEffectContainer::CGPathControlledEffectData::OnCreateResources(int32_t resourceType) {
    if (m_pEffect) m_pEffect->OnCreateResources(resourceType);
}

void CGPathEffectContainer::CGPathControlledEffectData::OnReleaseResources(int32_t resourceType) {
    if (m_pEffect) m_pEffect->OnReleaseResources(resourceType);
}

void CGPathEffectContainer::CGPathControlledEffectData::CreateVBs() {
    if (m_pEffect) m_pEffect->CreateVBs();
}

void CGPathEffectContainer::CGPathControlledEffectData::Clear() {
    if (m_pEffect) m_pEffect->Clear();
    m_pEffect.Release();
}

CGPathEffectContainer::CGPathEffectContainer() {
    m_nKind = kKindPathContainer;
    m_strID.Assign(u"path_");
}

CGPathEffectContainer::~CGPathEffectContainer() { CGPathEffectContainer::Clear(); }

void CGPathEffectContainer::Clear() {
    // Each record is cleared before the array lets go of it, so the effect is cleared even when
    // someone else still holds the record.
    for (int32_t i = 0; i < m_arrEffects.GetCount(); ++i) PeekRecord(i)->Clear();
    m_arrEffects.Free();
    m_pPath.Release();
    m_pVelocity.Release();
    CGEffect::Clear();
}

void CGPathEffectContainer::SetPath(IGVectorFunction* path) { m_pPath.Assign(path); }

void CGPathEffectContainer::SetVelocity(IGScalarFunction* velocity) { m_pVelocity.Assign(velocity); }

CGPathEffectContainer::Record* CGPathEffectContainer::PeekRecord(int32_t index) const {
    // The base array's GetAt is named on purpose: the one of CGRefArray raises the record's count,
    // which UpdateRecord has to release.
    return m_arrEffects.CGArray<Record*>::GetAt(index);
}

void CGPathEffectContainer::OnCreateResources(int32_t resourceType) {
    for (int32_t i = 0; i < m_arrEffects.GetCount(); ++i) PeekRecord(i)->OnCreateResources(resourceType);
}

void CGPathEffectContainer::OnReleaseResources(int32_t resourceType) {
    for (int32_t i = 0; i < m_arrEffects.GetCount(); ++i) PeekRecord(i)->OnReleaseResources(resourceType);
}

void CGPathEffectContainer::CreateVBs() {
    for (int32_t i = 0; i < m_arrEffects.GetCount(); ++i) PeekRecord(i)->CreateVBs();
}

CGEffect* CGPathEffectContainer::Clone() {
    auto* clone = new CGPathEffectContainer();
    clone->CopyFrom(this);
    return clone;
}

// Children are cloned, but the two curves are shared: both containers then hold the same curve
// objects. A source of another class gives only its base part.
void CGPathEffectContainer::CopyFrom(CGEffect* source) {
    CGEffect::CopyFrom(source);
    auto* container = dynamic_cast<CGPathEffectContainer*>(source);
    if (!container) return;
    for (Record* from : container->m_arrEffects) {
        CGEffect* clone = from->PeekEffect() ? from->PeekEffect()->Clone() : nullptr;
        Record* record = MakeRecord(clone);
        // The record took its own reference in MakeRecord, so the one from Clone is dropped. A
        // record without an effect is still copied, which keeps the order of records.
        if (clone) clone->Release();
        record->m_fStartLength = from->m_fStartLength;
        record->m_fElapsedTime = from->m_fElapsedTime;
        record->m_fDelay = from->m_fDelay;
        record->m_fTimeFactor = from->m_fTimeFactor;
        m_arrEffects.Add(record);
        record->Release();
    }
    m_nDeathMethod = container->m_nDeathMethod;
    m_blUseDirection = container->m_blUseDirection;
    m_blCorrectVelocityByPath = container->m_blCorrectVelocityByPath;
    m_fVelocityFactor = container->m_fVelocityFactor;
    m_pPath.Assign(container->m_pPath.Peek());
    m_pVelocity.Assign(container->m_pVelocity.Peek());
}

// With no children the container is dead under kDeathIfAllChildsDead, since any_of over nothing is
// false; one living child of several keeps it alive. A death method other than the two known ones
// also counts as dead.
bool CGPathEffectContainer::IsAlive() {
    if (HasFlag(kFlagImmortal)) return true;
    if (m_nDeathMethod == kDeathByCommand) return m_blAlive != 0;
    if (m_nDeathMethod != kDeathIfAllChildsDead) return false;
    return std::any_of(m_arrEffects.begin(), m_arrEffects.end(),
                       [](Record* record) { return record->PeekEffect() && record->PeekEffect()->IsAlive(); });
}

void CGPathEffectContainer::Reset() {
    EffectChildren_ForEach(*this, [](CGEffect& effect) { effect.Reset(); });
    m_blAlive = 1;
    // The base version is named because this class's ResetLogic would run over the children again.
    // The event comes last, so its handlers meet the container already reset.
    CGEffect::ResetLogic();
    FireEvent(u"OnReset", nullptr);
}

bool CGPathEffectContainer::Render() {
    if (!CGEffect::Render()) return false;
    EffectChildren_RenderInLocalSpace(*this, [](CGEffect& effect) {
        if (effect.HasFlag(kFlagTemplate)) return;
        // A hidden child is still drawn while it fades.
        if (effect.HasFlag(kFlagVisible) || effect.IsFading()) effect.Render();
    });
    return true;
}

void CGPathEffectContainer::Update(float dt) {
    if (HasFlag(kFlagTemplate)) return;
    if (HasFlag(kFlagPaused) && !IsFading()) return;
    CGEffect::Update(dt);
    // UpdateRecord may remove the record it is given. Removal shifts only later indexes, so going
    // from the last record to the first neither skips a record nor visits one twice.
    EffectChildren_UpdateBackward(*this, [this, dt](int32_t i) { UpdateRecord(i, dt); });
}

// GetAt and GetEffect each raise a count, which keeps record and effect valid after RemoveChild
// has dropped the container's references; both are released at the end. Only a death during this
// update removes a record: an effect already dead on entry stays where it is.
void CGPathEffectContainer::UpdateRecord(int32_t index, float dt) {
    Record* record = m_arrEffects.GetAt(index);
    CGEffect* effect = record->GetEffect();
    if (effect && effect->IsAlive()) {
        effect->Update(dt);
        if (effect->IsAlive()) {
            MoveAlongPath(*record, *effect, dt);
        } else {
            // The event fires before the removal, so a handler can still find the dead child in
            // the container.
            FireEvent(u"OnEffectDead", nullptr);
            RemoveChild(effect);
        }
    }
    if (effect) effect->Release();
    record->Release();
}

// With start length 10, delay 1, time factor 2 and elapsed time 3, t is (3 - 1) * 2 = 4. If the
// integral up to 4 is 20, k is 1 and the velocity factor 0.5, the length is 10 + 20 * 0.5 = 20.
// Without a velocity curve the elapsed time stands still; without a path it still advances.
void CGPathEffectContainer::MoveAlongPath(Record& record, CGEffect& effect, float dt) {
    if (!m_pVelocity) return;
    record.m_fElapsedTime += dt;
    const float t = (record.m_fElapsedTime - record.m_fDelay) * record.m_fTimeFactor;
    float minX = 0.0f;
    float maxX = 0.0f;
    m_pVelocity->GetRangeX(minX, maxX);
    // For a curve starting at 0, a child with delay 1 stays put until its elapsed time reaches 1.
    // The upper end is not tested here.
    if (t < minX || !m_pPath) return;
    const float k = m_blCorrectVelocityByPath ? PathCorrection() : 1.0f;
    const float length = record.m_fStartLength + m_pVelocity->Integral(t) * k * m_fVelocityFactor;
    if (m_blUseDirection) effect.SetAngleZ(DirectionAngle(length));
    CGVector3 point;
    m_pPath->Evaluate(point, length);
    // The path sets x and y only; the child keeps its own z.
    effect.SetPos(CGVector3{point.x, point.y, effect.GetPos().z});
}

// A path 300 long and a velocity curve covering 120 give 300 / 120 = 2.5. Both curves must be set,
// which MoveAlongPath checks before calling.
float CGPathEffectContainer::PathCorrection() {
    float minX = 0.0f;
    float maxX = 0.0f;
    m_pVelocity->GetRangeX(minX, maxX);
    const float whole = m_pVelocity->Integral(maxX);
    // A velocity curve that covers no distance cannot be stretched to the path.
    if (!std::isfinite(whole) || whole == 0.0f) return 1.0f;
    return m_pPath->GetLength() / whole;
}

float CGPathEffectContainer::DirectionAngle(float length) {
    if (!m_pPath) return 0.0f;
    CGVector3 direction;
    m_pPath->GetDirection(direction, length);
    // Rounding can push x just past 1, where acos gives NaN, hence the clamp. Acos covers only
    // half a turn, so the sign of y picks the half: direction (0, -1) gives 6.2832 - 1.5708 =
    // 4.7124.
    const float angle = std::acos(std::clamp(direction.x, -1.0f, 1.0f));
    return direction.y < 0.0f ? kTwoPi - angle : angle;
}

void CGPathEffectContainer::Init() {
    if (!m_pPath) return;
    for (Record* record : m_arrEffects) {
        CGEffect* effect = record->PeekEffect();
        if (!effect) continue;
        if (m_blUseDirection) effect->SetAngleZ(-DirectionAngle(record->m_fStartLength));
        CGVector3 point;
        m_pPath->Evaluate(point, record->m_fStartLength);
        effect->SetPos(CGVector3{point.x, point.y, effect->GetPos().z});
    }
}

void CGPathEffectContainer::ResetLogic() {
    EffectChildren_ForEach(*this, [](CGEffect& effect) { effect.ResetLogic(); });
    CGEffect::ResetLogic();
}

void CGPathEffectContainer::UpdateLogic(float dt) {
    EffectChildren_ForEach(*this, [dt](CGEffect& effect) { effect.UpdateLogic(dt); });
    CGEffect::UpdateLogic(dt);
}

void CGPathEffectContainer::UpdateFullID() {
    // The container's ID is renewed first, so a child that builds on its parent's ID reads the new
    // one.
    CGEffect::UpdateFullID();
    EffectChildren_ForEach(*this, [](CGEffect& effect) { effect.UpdateFullID(); });
}

// The cast relies on the kind test before it. A kill command is marked processed under either
// death method, but lowers the alive flag only under kDeathByCommand; the base receives the event
// in both cases.
void CGPathEffectContainer::ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) {
    if (event && event->GetKind() == CGEffectEvent::kKindCmd &&
        static_cast<CGCmdEffectEvent*>(event)->GetCmdID() == CGCmdEffectEvent::kCmdKill) {
        if (m_nDeathMethod == kDeathByCommand) m_blAlive = 0;
        event->SetProcessed(true);
    }
    CGEffect::ExecuteEvent(event, context);
}

void CGPathEffectContainer::Adopt(CGEffect* effect) {
    effect->SetParent(this);
    effect->SetContext(PeekRenderer(), PeekSoundManager(), PeekGUIManager());
}

// The caller gets the creation reference and must release it once the array holds the record.
CGPathEffectContainer::Record* CGPathEffectContainer::MakeRecord(CGEffect* effect) {
    auto* record = new Record();
    if (effect) {
        Adopt(effect);
        record->SetEffect(effect);
    }
    return record;
}

CGEffect* CGPathEffectContainer::GetChild(int32_t index) {
    Record* record = PeekRecord(index);
    return record ? record->GetEffect() : nullptr;
}

bool CGPathEffectContainer::AddChild(CGEffect* child) {
    if (!child) return false;
    Record* record = MakeRecord(child);
    const bool added = m_arrEffects.Add(record);
    record->Release();
    return added;
}

bool CGPathEffectContainer::InsertChild(int32_t index, CGEffect* child) {
    // An index equal to the count is allowed and appends: with 3 children, 0 to 3 pass and 4 is
    // refused.
    if (!child || index < 0 || index > m_arrEffects.GetCount()) return false;
    Record* record = MakeRecord(child);
    const bool inserted = m_arrEffects.InsertAt(record, index);
    record->Release();
    return inserted;
}

bool CGPathEffectContainer::RemoveChildAt(int32_t index) {
    Record* record = PeekRecord(index);
    if (!record || !record->PeekEffect()) return false;
    // The parent is cleared first, because removing the record may destroy the effect with it.
    record->PeekEffect()->SetParent(nullptr);
    return m_arrEffects.RemoveAt(index);
}

bool CGPathEffectContainer::RemoveChild(CGEffect* child) { return RemoveChildAt(IndexOfChild(child)); }

bool CGPathEffectContainer::SwapChildren(int32_t i, int32_t j) { return m_arrEffects.Swap(i, j); }

int32_t CGPathEffectContainer::IndexOfChild(CGEffect* child) {
    // Records may hold no effect, so a search for null would otherwise match one of them.
    if (!child) return -1;
    for (int32_t i = 0; i < m_arrEffects.GetCount(); ++i) {
        if (PeekRecord(i)->PeekEffect() == child) return i;
    }
    return -1;
}

CGEffect* CGPathEffectContainer::FindChild(const char16_t* name) {
    for (Record* record : m_arrEffects) {
        CGEffect* effect = record->PeekEffect();
        if (!effect || Str_Compare(effect->GetName(), name) != 0) continue;
        // The caller receives a counted reference and has to release it.
        effect->AddRef();
        return effect;
    }
    return nullptr;
}

CGEffect* CGPathEffectContainer::ChildAtPoint(float x, float y) { return EffectChildren_AtPoint(*this, x, y); }

CGEffect* CGPathEffectContainer::FindByPath(const char16_t* path, const char16_t* childName) {
    return EffectChildren_FindByPath(*this, path, childName);
}

void CGPathEffectContainer::SortChildren(bool ascending) {
    auto compare = ascending ? &CGEffect::CompareZAscending : &CGEffect::CompareZDescending;
    // A stable sort keeps children that compare equal in their present order. Indexes taken before
    // the call may no longer fit.
    std::stable_sort(m_arrEffects.begin(), m_arrEffects.end(), [compare](Record* a, Record* b) {
        return compare(a->PeekEffect(), b->PeekEffect()) < 0;
    });
    EffectChildren_ForEach(*this, [ascending](CGEffect& effect) { effect.SortChildren(ascending); });
}

bool CGPathEffectContainer::HitTest(float x, float y, float* z) {
    return EffectChildren_HitTestBounds(*this, x, y, z);
}

bool CGPathEffectContainer::GetBoundRect(CGRect* out, bool world) {
    return EffectChildren_GetBoundRect(*this, out, world);
}

}  // namespace KV3
