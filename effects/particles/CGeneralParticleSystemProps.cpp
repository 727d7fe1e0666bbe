/*
 * Builds the property table through which the general particle kind's settings are listed and
 * reached by name. Rows written here are joined with row sets from TParticleKindRows, and the
 * order of the join decides how the groups nest. The emitter rows bind straight to fields of
 * m_Params, so there is no second copy of a value to keep in step.
 */
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/ParticleKindRows.h"

namespace KV3 {

const CPropertyRowTable& CGeneralParticleSystem::GetPropertyRows() {
    using G = CGeneralParticleSystem;
    using P = SGeneralParticleParams;
    using R = TPropertyRows<G>;
    using K = TParticleKindRows<G>;
    static constexpr SPropertyRow kHead[] = {R::Group(u"GeneralParticleSystem"), K::PixelRect()};
    // The emitter group opens right after the material row and stays open across the emitter and
    // motion rows until kTail closes it.
    static constexpr SPropertyRow kMaterial[] = {K::Material(), R::Group(u"GeneralParticleSystem_emitter")};
    // Range rows bind two-component vectors, and the Bool row binds an int32 flag that the
    // particle code compares with 0.
    static constexpr SPropertyRow kEmitter[] = {
        R::Field<nEPT_Range, &G::m_Params, &P::m_fLifeTime>(u"m_fLifeTime", u"Life Time"),
        R::Field<nEPT_Range, &G::m_Params, &P::m_fBornWaiting>(u"m_fBornWaiting", u"Born Waiting"),
        R::Field<nEPT_Int, &G::m_Params, &P::m_nMaxLifeCycles>(u"m_nMaxLifeCycles", u"Max Life Cycles"),
        R::Field<nEPT_Range, &G::m_Params, &P::m_fStartSize>(u"m_fStartSize", u"Start Size"),
        R::Field<nEPT_Range, &G::m_Params, &P::m_fMaxSize>(u"m_fMaxSize", u"Max Size"),
        R::Field<nEPT_Color, &G::m_Params, &P::m_vColorStart>(u"m_vColorStart", u"Start Color"),
        R::Field<nEPT_Color, &G::m_Params, &P::m_vColorEnd>(u"m_vColorEnd", u"End Color"),
        R::Field<nEPT_Float, &G::m_Params, &P::m_fInitAngelVelocity>(u"m_fInitAngelVelocity", u"Init Angel Velocity"),
        R::Field<nEPT_Float, &G::m_Params, &P::m_fInitSizeVelocity>(u"m_fInitSizeVelocity", u"Init Size Velocity"),
        R::Field<nEPT_Float, &G::m_Params, &P::m_fInitSizeVelocityDisp>(u"m_fInitSizeVelocityDisp",
                                                                         u"Init Size Velocity Dispersion"),
        R::Field<nEPT_Float, &G::m_Params, &P::m_fInitSizeAccel>(u"m_fInitSizeAccel", u"Init Size Accel"),
        R::Field<nEPT_Float, &G::m_Params, &P::m_fInitSizeAccelDisp>(u"m_fInitSizeAccelDisp",
                                                                      u"Init Size Accel Dispersion"),
        R::Field<nEPT_Bool, &G::m_Params, &P::m_nEnableSmallSizeDead>(u"m_nEnableSmallSizeDead",
                                                                       u"Enable Zero-Size Dead"),
    };
    // The inner group closes first; swapping these two rows would make the groups cross.
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__GeneralParticleSystem_emitter"),
        R::End(u"__GeneralParticleSystem"),
    };
    static constexpr auto kRows =
        PropertyRows_Join(kHead, K::Tiles(), kMaterial, K::EmitterHead(), kEmitter, K::Motion(), kTail);
    // Static storage is required because the table is returned by reference and must outlive the
    // call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
