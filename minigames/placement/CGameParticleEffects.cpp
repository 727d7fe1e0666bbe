// The particle effect of a game: a template and its running copies.
#include "minigames/placement/CGameParticleEffects.h"

#include "effects/particles/CParticleSystem.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {

bool CGameParticleEffects::Start(const CGVector3& at) {
    if (!m_pTemplate) return false;
    // Both a null clone and one that is no particle system end as null here, so nothing reaches
    // the running list.
    auto* copy = dynamic_cast<CParticleSystem*>(m_pTemplate->Clone());
    if (!copy) return false;
    const bool added = m_Running.Add(at, copy, nullptr, false);
    // Gives up the reference that Clone returned, whether or not the add succeeded; from here a
    // running copy lives by the list's hold on it.
    copy->Release();
    return added;
}

void CGameParticleEffects::OnRecreateResources(int32_t type) {
    m_Running.OnCreateResources(type);
    if (m_pTemplate) m_pTemplate->OnCreateResources(type);
}

void CGameParticleEffects::OnFreeResources(int32_t type) {
    m_Running.OnReleaseResources(type);
    if (m_pTemplate) m_pTemplate->OnReleaseResources(type);
}

void CGameParticleEffects::Clear() {
    m_Running.RemoveAll();
    m_pTemplate.Release();
}

void CGameParticleEffects::GetTemplate(CEditParamValue& value) const { value.SetObjectRef(m_pTemplate.Peek()); }

bool CGameParticleEffects::SetTemplate(const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    auto* system = dynamic_cast<CParticleSystem*>(object);
    // The cast gives null both for an empty value and for an object of another type; only the
    // empty one may clear the template.
    const bool taken = system || !object;
    if (taken) m_pTemplate.Assign(system);
    // Must follow Assign, which takes the template's own hold before this reference goes.
    if (object) object->Release();
    return taken;
}

}  // namespace KV3
