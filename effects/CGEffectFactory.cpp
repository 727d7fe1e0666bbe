// The effect factory: the kinds by the numbers effect files store.
#include "effects/CGAnimEffect.h"
#include "effects/CGEffect.h"
#include "effects/CGEffectContainer.h"
#include "effects/CGParticleEffect.h"
#include "effects/CGPathEffectContainer.h"
#include "effects/CGStaticEffect.h"
#include "effects/CGStaticTextEffect.h"

namespace KV3 {

// The caller owns the new effect and releases it. An unknown number gives null, which
// ReadFromStream logs and reports as a failed load, so a new kind needs a case here before files
// can use it.
CGEffect* CGEffect::CreateByKind(int32_t kind) {
    switch (kind) {
        case kKindContainer: return new CGEffectContainer();
        case kKindParticle: return new ::CGParticleEffect();
        case kKindAnim: return new ::CGAnimEffect();
        case kKindStatic: return new ::CGStaticEffect();
        case kKindPathContainer: return new CGPathEffectContainer();
        case kKindStaticText: return new CGStaticTextEffect();
        default: return nullptr;
    }
}

}  // namespace KV3
