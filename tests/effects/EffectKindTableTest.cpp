/*
 * Pins the kind tables of the effect, logic and particle families to fixed rows of kind id, name
 * and a third number, so that a changed id or name fails here. The first three tests hand tables
 * to ExpectKindTable with their rows, some ids outside those rows and a callable that reads the
 * number from an object. The last test registers the kinds once more and expects table sizes and
 * log to show no trace of it.
 */
#include <gtest/gtest.h>

#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/CGEffect.h"
#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicProc.h"
#include "effects/particles/CGPSBornRegion.h"
#include "effects/particles/CGParticleSource.h"
#include "effects/particles/CParticleSystem.h"
#include "effects/EffectsKinds.h"
#include "foundation/KindTable.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/KindTableKit.h"

namespace {

using namespace KV3;

// Families whose objects report no class id of their own list the kind id.
constexpr auto kKindOf = [](auto* object) { return object->GetKind(); };

TEST(EffectKindTables, EffectKinds) {
    ExpectKindTable(CGEffect::Kinds(),
                    {{0, u"Effect Container", 0x1003},
                     {1, u"Effect PS", 0x1004},
                     {2, u"Effect SpriteAnim", 0x1005},
                     {3, u"Effect Static", 0x1006},
                     {4, u"Path Effect Container", 0x1008},
                     {5, u"StaticTextEffect", 0x1007}},
                    {CGEffect::kKindNone, CGEffect::kKindCount, CGEffect::kKindInvalid}, kClassIdOf);
}

TEST(EffectKindTables, EventAndLogicKinds) {
    ExpectKindTable(CGEffectEvent::Kinds(),
                    {{0, u"CmdEvent", 0x1009}, {1, u"CloneEffectEvent", 0x100A}, {2, u"SoundEvent", 0x100B}},
                    {CGEffectEvent::kKindNone, CGEffectEvent::kKindCount}, kClassIdOf);
    ExpectKindTable(CGBasicEffectLogicVariable::Kinds(),
                    {{0, u"GEffectLogicVariable", 0x1000}, {1, u"GTimeredEffectLogicVariable", 0x1001}},
                    {CGBasicEffectLogicVariable::kKindBasic, 2}, kClassIdOf);
    // Both proc kinds give 0 as class id, so that number cannot tell them apart; only id and name
    // do.
    ExpectKindTable(CGEffectDynParamProc::Kinds(), {{0, u"Time Function", 0}, {1, u"Scalar Function", 0}},
                    {CGEffectDynParamProc::kKindBasic, CGEffectDynParamProc::kKindCount}, kClassIdOf);
    ExpectKindTable(CGEffectLogicProc::Kinds(), {{0, u"EffectLogicPredicate", 0}},
                    {CGEffectLogicProc::kKindBasic, CGEffectLogicProc::kNoKind}, kKindOf);
    // Letter ids start at 1, and because kKindOf reads the kind, the third number repeats the
    // first.
    ExpectKindTable(CGEffectLetter::Kinds(), {{1, u"SimpleEffectLetter", 1}, {2, u"SetEffectLetter", 2}},
                    {CGEffectLetter::kKindBasic, 3}, kKindOf);
}

TEST(EffectKindTables, ParticleKinds) {
    auto* renderer = new CGERenderer();
    // Kinds 1 and 3 share class id 2, so a class id alone does not identify the kind of a particle
    // system.
    ExpectKindTable(CParticleSystem::Kinds(),
                    {{0, u"General particle system", 1},
                     {1, u"3-State particle system", 2},
                     {2, u"Extended particle system", 3},
                     {3, u"Composite particle system", 2}},
                    {-1, CParticleSystem::kKindCount, CParticleSystem::kNoKind}, kClassIdOf, renderer);
    // The test's own reference goes only after the check above, which is given this renderer.
    renderer->Release();
    ExpectKindTable(CGParticleSource::Kinds(),
                    {{0, u"PS ParticleSource", 0}, {1, u"Anim ParticleSource", 0}, {2, u"Simple ParticleSource", 0}},
                    {-1, CGParticleSource::kKindCount}, kClassIdOf);
    // The spline region kind has a name but no class.
    ExpectKindTable(CGPSBornRegion::Kinds(), {{0, u"Geometry", 0}, {2, u"AlphaMask", 2}, {3, u"SpriteAnim", 3}},
                    {-1, CGPSBornRegion::kKindSpline, CGPSBornRegion::kKindCount}, kKindOf);
}

TEST(EffectKindTables, RegisteringAgainChangesNothingAndLogsNothing) {
    // Has to exist before the second registration, or the lines logged by that call would be
    // missed.
    LogCapture log;
    // Sizes are read from the tables, not written as numbers, so adding a kind does not break this
    // test.
    const size_t effects = CGEffect::Kinds().Entries().size();
    const size_t systems = CParticleSystem::Kinds().Entries().size();
    const size_t materials = CGERMaterial::Kinds().Entries().size();
    Effects_RegisterKinds();
    EXPECT_EQ(CGEffect::Kinds().Entries().size(), effects);
    EXPECT_EQ(CParticleSystem::Kinds().Entries().size(), systems);
    EXPECT_EQ(CGERMaterial::Kinds().Entries().size(), materials);
    // Only this phrase matters: other log lines do not fail the test, and the whole text is
    // printed on failure.
    EXPECT_EQ(log.Text().find("registered already"), std::string::npos) << log.Text();
}

}  // namespace
