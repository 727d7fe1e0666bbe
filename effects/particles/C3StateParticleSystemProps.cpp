/*
 * Builds the property table of the three-state system by joining its own group rows with row sets
 * shared between particle kinds.
 */
#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/ParticleKindRows.h"

namespace KV3 {

const CPropertyRowTable& C3StateParticleSystem::GetPropertyRows() {
    using R = TPropertyRows<C3StateParticleSystem>;
    using K = TParticleKindRows<C3StateParticleSystem>;
    static constexpr SPropertyRow kHead[] = {R::Group(u"3StateParticleSystem"), K::PixelRect()};
    static constexpr SPropertyRow kMaterial[] = {K::Material(), R::Group(u"3StateParticleSystem_emitter")};
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__3StateParticleSystem_emitter"),
        R::End(u"__3StateParticleSystem"),
    };
    // Order matters here: the emitter group opens at the end of kMaterial and must close first in
    // kTail, before the outer group.
    static constexpr auto kRows = PropertyRows_Join(kHead, K::Tiles(), kMaterial, K::ThreeStateEmitter(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
