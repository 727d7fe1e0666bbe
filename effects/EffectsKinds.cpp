// The effect kinds: which number makes which class in each effect family.
#include "effects/EffectsKinds.h"

#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CExtParticleSystem.h"
#include "effects/particles/CGAlphaMaskBornRegion.h"
#include "effects/CGAnimEffect.h"
#include "effects/particles/CGAnimPSBornRegion.h"
#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/CGEffectContainer.h"
#include "effects/logic/CGEffectDynParamProcScalarFunc.h"
#include "effects/logic/CGEffectDynParamProcTimeFunc.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "effects/particles/CGGeometryPSBornRegion.h"
#include "effects/particles/CGPSParticleSource.h"
#include "effects/CGParticleEffect.h"
#include "effects/CGPathEffectContainer.h"
#include "effects/particles/CGSimpleParticleSource.h"
#include "effects/particles/CGSpriteAnimParticleSource.h"
#include "effects/CGStaticEffect.h"
#include "effects/CGStaticTextEffect.h"
#include "effects/logic/CGTimeredEffectLogicVariable.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/KindTable.h"
#include "render/RenderKinds.h"

namespace KV3 {
namespace {

// Each Add ties a kind number to the class that the family's table creates for it. Where records
// are read through Record_ReadKindTagged, that number is the first word of the record, so changing
// a constant makes existing files create another class or none. A number that a reader passes as
// its noKind must stay unregistered, or a file that ends early would yield an object.
void RegisterEffects() {
    using E = CGEffect;
    // Bound by reference, so that the additions land in the family's own table and not in a copy.
    auto& kinds = E::Kinds();
    kinds.Add<CGEffectContainer>(E::kKindContainer, u"Effect Container");
    kinds.Add<CGParticleEffect>(E::kKindParticle, u"Effect PS");
    kinds.Add<CGAnimEffect>(E::kKindAnim, u"Effect SpriteAnim");
    kinds.Add<CGStaticEffect>(E::kKindStatic, u"Effect Static");
    kinds.Add<CGPathEffectContainer>(E::kKindPathContainer, u"Path Effect Container");
    kinds.Add<CGStaticTextEffect>(E::kKindStaticText, u"StaticTextEffect");
}

// Five separate families are filled here, each with its own table. A kind number therefore has to
// be unique only within its family, and a class has to go into the table of the base whose reader
// will create it.
void RegisterEffectLogic() {
    using V = CGBasicEffectLogicVariable;
    V::Kinds().Add<CGEffectLogicVariable>(V::kKindPlain, u"GEffectLogicVariable");
    V::Kinds().Add<CGTimeredEffectLogicVariable>(V::kKindTimered, u"GTimeredEffectLogicVariable");

    using D = CGEffectDynParamProc;
    D::Kinds().Add<CGEffectDynParamProcTimeFunc>(D::kKindTimeFunc, u"Time Function");
    D::Kinds().Add<CGEffectDynParamProcScalarFunc>(D::kKindScalarFunc, u"Scalar Function");

    using L = CGEffectLetter;
    L::Kinds().Add<CGSimpleEffectLetter>(L::kKindSimple, u"SimpleEffectLetter");
    L::Kinds().Add<CGSetEffectLetter>(L::kKindSet, u"SetEffectLetter");

    // This family has a single kind, yet it still needs its entry: Create on a table without it
    // would give null, and a tagged record of that kind would be rejected as unknown.
    CGEffectLogicProc::Kinds().Add<CGEffectLogicPredicate>(CGEffectLogicProc::kKindPredicate,
                                                          u"EffectLogicPredicate");

    using Ev = CGEffectEvent;
    Ev::Kinds().Add<CGCmdEffectEvent>(Ev::kKindCmd, u"CmdEvent");
    Ev::Kinds().Add<CGCloneEffectEvent>(Ev::kKindClone, u"CloneEffectEvent");
    Ev::Kinds().Add<CGSoundEffectEvent>(Ev::kKindSound, u"SoundEvent");
}

// Systems, sources and born regions are three independent tables, so their order among themselves
// does not matter.
void RegisterParticles() {
    using P = CParticleSystem;
    P::Kinds().Add<CGeneralParticleSystem>(P::kKindGeneral, u"General particle system");
    P::Kinds().Add<C3StateParticleSystem>(P::kKindThreeState, u"3-State particle system");
    P::Kinds().Add<CExtParticleSystem>(P::kKindExtended, u"Extended particle system");
    P::Kinds().Add<CGCompositeParticleSystem>(P::kKindComposite, u"Composite particle system");

    using S = CGParticleSource;
    S::Kinds().Add<CGPSParticleSource>(S::kKindPS, u"PS ParticleSource");
    S::Kinds().Add<CGSpriteAnimParticleSource>(S::kKindAnim, u"Anim ParticleSource");
    S::Kinds().Add<CGSimpleParticleSource>(S::kKindSimple, u"Simple ParticleSource");

    // The spline kind has a name but no class.
    using R = CGPSBornRegion;
    // The names come from GetKindName, so the table and other users of that function show the same
    // text for a kind. A tagged record of the spline kind finds no entry and reads as null.
    R::Kinds().Add<CGGeometryPSBornRegion>(R::kKindGeometry, R::GetKindName(R::kKindGeometry));
    R::Kinds().Add<CGAlphaMaskBornRegion>(R::kKindAlphaMask, R::GetKindName(R::kKindAlphaMask));
    R::Kinds().Add<CGAnimPSBornRegion>(R::kKindSpriteAnim, R::GetKindName(R::kKindSpriteAnim));
}

}  // namespace

// Must run before anything asks these tables for an object, since an unfilled table has no class
// to offer. Later calls return at once, so no kind is added twice.
void Effects_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call that came back here during registration would return
    // instead of filling the tables again.
    registered = true;
    Render_RegisterKinds();
    RegisterEffects();
    RegisterEffectLogic();
    RegisterParticles();
}

}  // namespace KV3
