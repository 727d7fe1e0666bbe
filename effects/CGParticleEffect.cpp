/*
 * Connects one particle system to the effect tree. Update advances the system and passes a
 * callback, through which births and deaths become named events that the effect's handlers can
 * answer. Those handlers may change the effect or drop the system in the middle of an update, so
 * the code tests the system again and holds a reference across the call. Update and Render must
 * agree on the space in which the particles live, which the move-emitter flag chooses.
 */
#include "effects/CGParticleEffect.h"

#include "effects/logic/CGEffectEvent.h"
#include "effects/EffectChildQueries.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGStringArray.h"
#include "foundation/CGVector2.h"
#include "render/CGERenderer.h"

namespace KV3 {

namespace {

constexpr const char16_t* kOnDeadPS = u"OnDeadPS";
constexpr const char16_t* kOnDeadParticle = u"OnDeadParticle";
constexpr const char16_t* kOnBornParticle = u"OnBornParticle";

void AppendName(CGStringArray& names, const char16_t* name) {
    auto* text = new CGString(name);
    // A successful Push hands the string over to the array; a refused one leaves it here to be
    // deleted.
    if (!names.Push(text)) delete text;
}

}  // namespace

CGParticleEffect::CGParticleEffect() {
    m_nKind = kKindParticle;
    m_strID.Assign(u"ps_");
}

// The call is qualified because virtual dispatch in a destructor stops at this class anyway. The
// system is released before the base is cleared.
CGParticleEffect::~CGParticleEffect() { CGParticleEffect::Clear(); }

void CGParticleEffect::Clear() {
    m_pPS.Release();
    CGEffect::Clear();
}

void CGParticleEffect::SetSystem(CParticleSystem* system) { m_pPS.Assign(system); }

void CGParticleEffect::OnCreateResources(int32_t resourceType) {
    if (m_pPS) m_pPS->OnCreateResources(resourceType);
}

void CGParticleEffect::OnReleaseResources(int32_t resourceType) {
    if (m_pPS) m_pPS->OnReleaseResources(resourceType);
}

void CGParticleEffect::CreateVBs() {
    if (m_pPS) m_pPS->CreateVBs();
}

CGEffect* CGParticleEffect::Clone() {
    auto* clone = new CGParticleEffect();
    clone->CopyFrom(this);
    return clone;
}

void CGParticleEffect::CopyFrom(CGEffect* source) {
    CGEffect::CopyFrom(source);
    auto* effect = dynamic_cast<CGParticleEffect*>(source);
    // A source of another class still gives its base properties, and this effect keeps its own
    // system and emitter flag.
    if (!effect) return;
    m_pPS.Release();
    if (effect->m_pPS) {
        auto* system = dynamic_cast<CParticleSystem*>(effect->m_pPS->Clone());
        // Adopt takes over the reference that Clone returned, where SetSystem's Assign would add a
        // second one. The copy thus gets its own system instead of sharing the source's.
        m_pPS.Adopt(system);
    }
    m_blMoveEmitterPos = effect->m_blMoveEmitterPos;
}

// An effect without a system counts as alive, and an immortal one stays alive after its system has
// stopped.
bool CGParticleEffect::IsAlive() { return !m_pPS || m_pPS->m_blRunning || HasFlag(kFlagImmortal); }

void CGParticleEffect::Reset() {
    // The system restarts before the base fires "OnReset", so a handler sees it already running
    // afresh.
    if (m_pPS) m_pPS->Reset();
    CGEffect::Reset();
}

void CGParticleEffect::StartReadParticles() {
    // A system that has been reset since it was read is left alone, so particles already in play
    // are not lost.
    if (m_pPS && m_pPS->IsReadAndNotReset()) m_pPS->Reset();
}

void CGParticleEffect::Update(float dt) {
    if (HasFlag(kFlagTemplate) || !m_pPS) return;
    // A running fade overrides both pause and invisibility here, since the base update below is
    // what advances and ends it.
    if (HasFlag(kFlagPaused) && !IsFading()) return;
    if (!HasFlag(kFlagVisible) && !IsFading()) return;
    CGEffect::Update(dt);
    // Tested again because the base update can fire events at the end of a fade, and their
    // handlers may have removed or stopped the system.
    if (!m_pPS || !m_pPS->m_blRunning) return;
    // Without move emitter the emitter stays at the origin and Render applies the effect's
    // transform. With it, the emitter takes the translation row of the world matrix, while
    // particles already born stay where they are.
    CGVector3 emitter{0.0f, 0.0f, 0.0f};
    if (m_blMoveEmitterPos) {
        CGMatrix world;
        GetWorldMatrix(&world);
        emitter = CGVector3{world.m[3][0], world.m[3][1], world.m[3][2]};
    }
    m_pPS->m_vPos = emitter;
    // The callback's handlers may drop the system; hold it through the update.
    CGCountedRef<CParticleSystem> system(m_pPS.Peek());
    system->Update(dt, &CGParticleEffect::OnParticleEvent, this);
    if (system->m_blRunning) return;
    // Reached just in the update in which the system stops, since a stopped one returns earlier.
    // Pausing comes before the event, so a handler that calls Play is not overruled.
    m_nFlags |= kFlagPaused;
    const EffectEventContext context{kEffectContextDeadPS, m_vPos.x, m_vPos.y, m_vPos.z};
    FireEvent(kOnDeadPS, &context);
}

void CGParticleEffect::OnParticleEvent(const SParticleEvent* event, void* user) {
    // The pointer is the `this` that Update passed along with the callback; another type here
    // would break the cast.
    auto* effect = static_cast<CGParticleEffect*>(user);
    if (!event || !effect) return;
    if (event->event == kParticleBorn) {
        const EffectEventContext context{kEffectContextBornParticle, event->x, event->y, event->z};
        effect->FireEvent(kOnBornParticle, &context);
    } else if (event->event == kParticleDead) {
        const EffectEventContext context{kEffectContextDeadParticle, event->x, event->y, event->z};
        effect->FireEvent(kOnDeadParticle, &context);
    }
}

bool CGParticleEffect::Render() {
    if (!CGEffect::Render() || !m_pPS) return false;
    CGERenderer* renderer = PeekRenderer();
    renderer->PushWorldMatrix();
    // With move emitter the particle positions already contain the effect's transform, so the
    // root's saved matrix is used. Multiplying by the local matrix as well would move them twice.
    if (m_blMoveEmitterPos) {
        CGEffect* root = GetRoot();
        renderer->SetWorldMatrix(root->GetSavedWorldMatrix());
        root->Release();
    } else {
        CGMatrix local;
        BuildLocalMatrix(&local);
        renderer->MultiplyWorldMatrix(local);
    }
    m_pPS->SetAlpha(GetEffectiveAlpha());
    const bool drawn = m_pPS->Render();
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGParticleEffect::GetEventNames(CGStringArray* names) {
    CGEffect::GetEventNames(names);
    if (!names) return false;
    for (const char16_t* name : {kOnDeadPS, kOnDeadParticle, kOnBornParticle}) {
        // Names that already have a handler are left out, so the list offers what can still be
        // added.
        if (!HasEventHandler(name)) AppendName(*names, name);
    }
    return names->GetCount() > 0;
}

void CGParticleEffect::ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) {
    // The kind test is also what makes the static_cast below valid.
    if (!event || event->GetKind() != CGEffectEvent::kKindCmd) return;
    const int32_t command = static_cast<CGCmdEffectEvent*>(event)->GetCmdID();
    if (command != CGCmdEffectEvent::kCmdEnableBorn && command != CGCmdEffectEvent::kCmdDisableBorn) {
        CGEffect::ExecuteEvent(event, context);
        return;
    }
    if (m_pPS) m_pPS->SetParticleBornEnabled(command == CGCmdEffectEvent::kCmdEnableBorn);
    // Marked as processed even without a system, since there is nothing left to wait for.
    event->SetProcessed(true);
}

bool CGParticleEffect::TransformedDrawRect(const CGMatrix& matrix, CGRect* out) {
    if (!m_pPS || !out) return false;
    CGRect rect;
    // The output is written only on success; a system without a draw rect leaves the caller's rect
    // as it was.
    if (!m_pPS->GetDrawRect(rect)) return false;
    rect.TransformBounds(matrix);
    *out = rect;
    return true;
}

bool CGParticleEffect::HitTest(float x, float y, float* z) {
    CGMatrix local;
    // The local matrix alone is used, so x and y are expected in the parent's space, not in world
    // coordinates.
    BuildLocalMatrix(&local);
    CGRect rect;
    if (!TransformedDrawRect(local, &rect) || !rect.Contains(CGVector2{x, y})) return false;
    if (z) *z = m_vPos.z;
    return true;
}

bool CGParticleEffect::GetBoundRect(CGRect* out, bool world) {
    CGMatrix matrix;
    EffectBounds_Matrix(*this, world, &matrix);
    return TransformedDrawRect(matrix, out);
}

}  // namespace KV3
