/*
 * Draws a list of shared geometries under one effect transform and alpha until a kill command
 * clears the alive flag. Renderer resource calls are passed on to the geometries one by one, using
 * the renderer the base class holds. Drawing, hit testing and bounds read the same list. Reset
 * sets the alive flag again, so a killed effect can be drawn once more. Copies hold the same
 * geometry objects, so a change to one geometry shows in the other effects that list it.
 */
#include "effects/CGStaticEffect.h"

#include "effects/logic/CGEffectEvent.h"
#include "effects/EffectChildQueries.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

CGStaticEffect::CGStaticEffect() {
    m_nKind = kKindStatic;
    m_strID.Assign(u"static_");
}

// The qualified call runs this class's Clear, which frees the list before the base's own clean-up.
CGStaticEffect::~CGStaticEffect() { CGStaticEffect::Clear(); }

void CGStaticEffect::Clear() {
    m_arrGeom.Free();
    CGEffect::Clear();
}

CGExpSimpleGeometryR* CGStaticEffect::PeekGeometry(int32_t index) const {
    return m_arrGeom.CGArray<CGExpSimpleGeometryR*>::GetAt(index);
}

bool CGStaticEffect::AddGeometry(CGExpSimpleGeometryR* geometry) { return m_arrGeom.Add(geometry); }

void CGStaticEffect::OnCreateResources(int32_t resourceType) {
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) geometry->OnCreateResources(PeekRenderer(), resourceType);
}

void CGStaticEffect::OnReleaseResources(int32_t resourceType) {
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) geometry->OnReleaseResources(PeekRenderer(), resourceType);
}

void CGStaticEffect::CreateVBs() {
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) geometry->CreateVB(PeekRenderer());
}

CGEffect* CGStaticEffect::Clone() {
    auto* clone = new CGStaticEffect();
    clone->CopyFrom(this);
    return clone;
}

void CGStaticEffect::CopyFrom(CGEffect* source) {
    CGEffect::CopyFrom(source);
    auto* effect = dynamic_cast<CGStaticEffect*>(source);
    if (!effect) return;
    // The geometries are shared, not copied.
    for (CGExpSimpleGeometryR* geometry : effect->m_arrGeom) m_arrGeom.Add(geometry);
}

// The alive flag is raised before OnReset fires, so handlers of that event already see a live
// effect.
void CGStaticEffect::Reset() {
    m_blAlive = 1;
    CGEffect::ResetLogic();
    FireEvent(u"OnReset", nullptr);
}

bool CGStaticEffect::Render() {
    // Both refusals come before the matrix push, so the push and pop stay paired.
    if (!m_blAlive || !CGEffect::Render()) return false;
    CGERenderer* renderer = PeekRenderer();
    CGMatrix local;
    BuildLocalMatrix(&local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) {
        // Alpha is set on each pass because a geometry may be shared, and another effect may have
        // left its own value there.
        geometry->SetAlpha(alpha);
        geometry->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

void CGStaticEffect::ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) {
    // The kind is tested before the cast, as the command ID belongs to command events. A kill is
    // marked processed here, yet the base still receives the event afterwards.
    if (event && event->GetKind() == CGEffectEvent::kKindCmd &&
        static_cast<CGCmdEffectEvent*>(event)->GetCmdID() == CGCmdEffectEvent::kCmdKill) {
        m_blAlive = 0;
        event->SetProcessed(true);
    }
    CGEffect::ExecuteEvent(event, context);
}

bool CGStaticEffect::HitTest(float x, float y, float* z) {
    CGMatrix local;
    BuildLocalMatrix(&local);
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) {
        // The first geometry hit in list order wins, and the depth reported is the effect's
        // position, not the geometry's.
        if (!geometry->HitTestTransformed(x, y, nullptr, local)) continue;
        if (z) *z = m_vPos.z;
        return true;
    }
    return false;
}

bool CGStaticEffect::GetBoundRect(CGRect* out, bool world) {
    if (!out) return false;
    CGRect united;
    bool any = false;
    for (CGExpSimpleGeometryR* geometry : m_arrGeom) {
        CGRect rect;
        if (!geometry->GetBounds(rect)) continue;
        // The first rectangle found starts the union, so the initial value of united is not mixed
        // in. Spans of 10 to 20 and 15 to 40 give 10 to 40.
        if (any) {
            EffectBounds_Unite(united, rect);
        } else {
            united = rect;
            any = true;
        }
    }
    CGMatrix matrix;
    EffectBounds_Matrix(*this, world, &matrix);
    // The union is transformed once, after the loop, because the geometries report their bounds
    // before the effect's matrix is applied.
    united.TransformBounds(matrix);
    *out = united;
    return true;
}

}  // namespace KV3
