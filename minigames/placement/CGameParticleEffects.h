#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CEditParamValue;
class CGERenderer;
class CParticleSystem;

// The particle effect of a game ("m_pPSEffect"): a template system and the
// copies of it running at points of the game. A game starts a copy where
// its rules say (an element placed, a cell chosen), advances them in its
// update (finished ones go), draws them after itself and passes the device
// notices to the copies and the template.
class CGameParticleEffects {
public:
    // Starts a copy of the template at the point (in the coordinates the
    // game draws them in); false without a template or when no copy can be
    // made.
    bool Start(const CGVector3& at);
    void Update(float seconds) { m_Running.Update(seconds); }
    void Render(CGERenderer* renderer, float alpha) { m_Running.Render(renderer, alpha); }
    void OnRecreateResources(int32_t type);
    void OnFreeResources(int32_t type);
    // Drops the running copies and the template.
    void Clear();
    int32_t GetRunning() const { return m_Running.GetCount(); }

    // The property value: the template as an object value; a write takes
    // a particle system or an empty value (no template) and refuses other
    // objects.
    void GetTemplate(CEditParamValue& value) const;
    bool SetTemplate(const CEditParamValue& value);

    CGCountedRef<CParticleSystem> m_pTemplate;

private:
    CGPSEntryArray m_Running;
};

}  // namespace KV3
