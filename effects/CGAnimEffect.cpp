/*
 * Plays a sprite animation inside an effect and turns its progress into events. Update moves the
 * animation on with scaled time; while that runs, the animation calls OnFrameMarker, which fires
 * the marker's event, and afterwards the cycle-ended flag is counted against the cycle limit.
 * Render, HitTest and GetBoundRect place the same animation through the effect's matrix. Swapping
 * the animation goes through SetAnimation, because that also discards the cached bounds.
 */
#include "effects/CGAnimEffect.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "effects/EffectChildQueries.h"
#include "foundation/CGStringArray.h"
#include "render/CGERenderer.h"

namespace KV3 {

namespace {

constexpr const char16_t* kMarkerEventPrefix = u"OnFrameMarker.";

// "OnFrameMarker." followed by the marker ID.
void MarkerEventName(CGString& out, const char16_t* markerID) {
    out.Assign(kMarkerEventPrefix);
    out.Append(markerID);
}

}  // namespace

CGAnimEffect::CGAnimEffect() {
    m_nKind = kKindAnim;
    m_strID.Assign(u"anim_");
}

CGAnimEffect::~CGAnimEffect() { CGAnimEffect::Clear(); }

void CGAnimEffect::Clear() {
    m_fTimeFactor = 1.0f;
    SetAnimation(nullptr);
    m_nMaxLifeCycles = -1;
    m_nLifeCycles = 0;
    CGEffect::Clear();
}

void CGAnimEffect::SetAnimation(CGSpriteAnimation* animation) {
    m_pAnim.Assign(animation);
    m_blBoundValid = 0;
}

void CGAnimEffect::OnCreateResources(int32_t resourceType) {
    if (m_pAnim) m_pAnim->OnCreateResources(PeekRenderer(), resourceType);
}

void CGAnimEffect::OnReleaseResources(int32_t resourceType) {
    if (m_pAnim) m_pAnim->OnReleaseResources(PeekRenderer(), resourceType);
}

void CGAnimEffect::CreateVBs() {
    if (m_pAnim) m_pAnim->CreateVBs(PeekRenderer());
}

CGEffect* CGAnimEffect::Clone() {
    auto* clone = new CGAnimEffect();
    clone->CopyFrom(this);
    return clone;
}

void CGAnimEffect::CopyFrom(CGEffect* source) {
    CGEffect::CopyFrom(source);
    auto* effect = dynamic_cast<CGAnimEffect*>(source);
    if (!effect) return;
    CGSpriteAnimation* copy = effect->m_pAnim ? effect->m_pAnim->Clone() : nullptr;
    SetAnimation(copy);
    // Gives back the reference that came with Clone: the count runs 1, then 2 in SetAnimation,
    // then 1, leaving this effect as the holder.
    if (copy) copy->Release();
    m_fTimeFactor = effect->m_fTimeFactor;
    m_blDrawFiltered = effect->m_blDrawFiltered;
    m_nMaxLifeCycles = effect->m_nMaxLifeCycles;
}

bool CGAnimEffect::IsAlive() {
    // A limit of zero or less means endless play. With a limit of 3 the effect lives at counts 0,
    // 1 and 2 and is dead at 3.
    if (HasFlag(kFlagImmortal) || m_nMaxLifeCycles <= 0) return true;
    return m_nLifeCycles < m_nMaxLifeCycles;
}

void CGAnimEffect::Reset() {
    if (m_pAnim) m_pAnim->Rewind();
    m_nLifeCycles = 0;
    CGEffect::Reset();
}

void CGAnimEffect::Update(float dt) {
    if (HasFlag(kFlagTemplate) || !m_pAnim) return;
    // A fading effect goes on updating even when paused or hidden, so that the fade can advance.
    if (HasFlag(kFlagPaused) && !IsFading()) return;
    if (!HasFlag(kFlagVisible) && !IsFading()) return;
    CGEffect::Update(dt);
    // The marker handlers may drop the animation; hold it through the update.
    CGCountedRef<CGSpriteAnimation> animation(m_pAnim.Peek());
    // The base update has run since the first test and may have led to the animation being
    // dropped.
    if (!animation) return;
    animation->Update(dt * m_fTimeFactor, &CGAnimEffect::OnFrameMarker, this);
    if ((animation->GetFlags() & CGSpriteAnimation::kFlagCycleEnded) == 0) return;
    ++m_nLifeCycles;
    if (m_nMaxLifeCycles <= 0 || m_nLifeCycles < m_nMaxLifeCycles) return;
    // Set before the event, so a handler that lifts the pause is not overruled afterwards.
    m_nFlags |= kFlagPaused;
    FireEvent(u"OnEffectDead", nullptr);
}

void CGAnimEffect::OnFrameMarker(void* user) {
    auto* effect = static_cast<CGAnimEffect*>(user);
    // A handler of an earlier marker may have cleared m_pAnim during the same update.
    if (!effect || !effect->m_pAnim) return;
    CGVector3 position{0.0f, 0.0f, 0.0f};
    const char16_t* marker = effect->m_pAnim->TakeFrameMarker(&position);
    if (!marker) return;
    CGString name;
    MarkerEventName(name, marker);
    const EffectEventContext context{kEffectContextFrameMarker, position.x, position.y, position.z};
    effect->FireEvent(name.GetText(), &context);
}

bool CGAnimEffect::Render() {
    if (!CGEffect::Render() || !m_pAnim) return false;
    CGERenderer* renderer = PeekRenderer();
    CGMatrix local;
    BuildLocalMatrix(&local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    m_pAnim->SetAlpha(GetEffectiveAlpha());
    const bool drawn = m_pAnim->Render(renderer);
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGAnimEffect::GetEventNames(CGStringArray* names) {
    CGEffect::GetEventNames(names);
    if (!names) return false;
    const int32_t frames = m_pAnim ? m_pAnim->GetFrameCount() : 0;
    for (int32_t i = 0; i < frames; ++i) {
        const char16_t* marker = m_pAnim->GetFrameMarkerID(i);
        if (!marker) continue;
        auto* name = new CGString();
        MarkerEventName(*name, marker);
        // Names that already have a handler are left out. A successful Push passes the string to
        // the array; in the other two cases it is freed here.
        if (HasEventHandler(name->GetText()) || !names->Push(name)) delete name;
    }
    return names->GetCount() > 0;
}

bool CGAnimEffect::HitTest(float x, float y, float* z) {
    if (!m_pAnim) return false;
    CGMatrix local;
    BuildLocalMatrix(&local);
    return m_pAnim->HitTest(x, y, z, local);
}

bool CGAnimEffect::GetBoundRect(CGRect* out, bool world) {
    if (!m_pAnim || !out) return false;
    if (!m_blBoundValid) {
        if (!m_pAnim->GetBoundRect(&m_rcBound)) return false;
        m_blBoundValid = 1;
    }
    CGMatrix matrix;
    EffectBounds_Matrix(*this, world, &matrix);
    // The cached rect stays in the animation's own space and a copy is transformed, so moving the
    // effect needs no new measurement.
    CGRect rect = m_rcBound;
    rect.TransformBounds(matrix);
    *out = rect;
    return true;
}

}  // namespace KV3
