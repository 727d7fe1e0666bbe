/*
 * Exposes the extended kind's parameters by name: a compile-time table ties each property name and
 * caption to a texture, material or m_Params member. The rows come from five pieces, some written
 * here and some supplied by TParticleKindRows, and their joined order is the order of the table.
 * The groups opened in the first piece are closed in the last, so the pieces between them land
 * inside the emitter group.
 */
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/ParticleKindRows.h"

namespace KV3 {

// The block's ranges of sizes and middle points show as a Min and a Max
// float each.
const CPropertyRowTable& CExtParticleSystem::GetPropertyRows() {
    using E = CExtParticleSystem;
    using P = SExtParticleParams;
    using V = CGVector2;
    using R = TPropertyRows<E>;
    using K = TParticleKindRows<E>;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"ExtParticleSystem"),
        K::PixelRect(),
        K::Material(),
        R::Group(u"ExtParticleSystem_emitter"),
    };
    // The template arguments spell the path to the value. A path ending in V::x or V::y reaches
    // one half of a range, so m_fStartSizeMin and m_fStartSizeMax edit the same CGVector2, while
    // Life Time edits both halves through one range row.
    static constexpr SPropertyRow kEmitter[] = {
        R::Field<nEPT_Range, &E::m_Params, &P::m_fLifeTime>(u"m_vLifeTime", u"Life Time"),
        R::Field<nEPT_Range, &E::m_Params, &P::m_fBornWaiting>(u"m_vBornWaiting", u"Born Waiting"),
        R::Field<nEPT_Int, &E::m_Params, &P::m_nMaxLifeCycles>(u"m_nMaxLifeCycles", u"Max Life Cycles"),
        R::Field<nEPT_Range, &E::m_Params, &P::m_fMass>(u"m_vMass", u"Particle Mass"),
        R::Field<nEPT_Range, &E::m_Params, &P::m_fViscosity>(u"m_vViscosity", u"Viscosity"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fStartSize, &V::x>(u"m_fStartSizeMin", u"Start Size Min"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fStartSize, &V::y>(u"m_fStartSizeMax", u"Start Size Max"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fMidSize, &V::x>(u"m_fMidSizeMin", u"Mid Size Min"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fMidSize, &V::y>(u"m_fMidSizeMax", u"Mid Size Max"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fEndSize, &V::x>(u"m_fEndSizeMin", u"End Size Min"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fEndSize, &V::y>(u"m_fEndSizeMax", u"End Size Max"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fSizeMidPercent, &V::x>(u"m_fSizeMidPercentMin",
                                                                          u"MidSize point Min"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fSizeMidPercent, &V::y>(u"m_fSizeMidPercentMax",
                                                                          u"MidSize point Max"),
        R::Field<nEPT_KeyTrack, &E::m_Params, &P::m_vColorLine>(u"m_vColorLine", u"Color"),
        R::Field<nEPT_Float, &E::m_Params, &P::m_fInitAngelVelocity>(u"m_fInitAngelVelocity", u"Init Angel Velocity"),
    };
    // Groups close in the reverse of the order kHead opens them, each under its opening name with
    // two underscores in front.
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__ExtParticleSystem_emitter"),
        R::End(u"__ExtParticleSystem"),
    };
    static constexpr auto kRows = PropertyRows_Join(kHead, K::EmitterHead(), kEmitter, K::Motion(), kTail);
    // Static, since the function returns a reference to it.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
