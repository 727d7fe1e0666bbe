#pragma once
// An effect whose own logic reports to its host while it plays, for the
// tests of the hosts that read effects back with their records (the effect
// object, the GUI effect control). Its root holds the External variable
// named by the test (false at first), a timer "ends" of 1 s running from
// the start (it stands for the effect's animation) and the rule that, when
// the timer ends, takes it and sets the External variable; and a handler
// of "OnReset" that sets the plain variable "reset_seen". The root is a
// static effect, or with sparks a container holding a particle effect of 4
// still particles born at once and living 100 s (its first child).
#include <gtest/gtest.h>

#include <string>

#include "effects/CGEffect.h"
#include "effects/CGParticleEffect.h"
#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicPredicate.h"
#include "effects/logic/CGTimeredEffectLogicVariable.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "tests/support/Counted.h"

namespace KV3::effecttest {

inline constexpr const char16_t* kResetSeen = u"reset_seen";

inline void AddLogicVariable(CGEffect& effect, CGBasicEffectLogicVariable* variable, const char16_t* name,
                             int32_t flags) {
    variable->SetName(name);
    variable->SetFlags(variable->GetFlags() | flags);
    effect.GetLogicVariables().Add(variable);
    variable->Release();
}

inline CGSimpleEffectLetter* NamedLetter(const char16_t* name) {
    auto* letter = new CGSimpleEffectLetter();
    letter->SetName(name);
    return letter;
}

// The effect (count 1) described above; the renderer is the sparks'.
inline CGEffect* NewPlayingLogicEffect(const char16_t* reported, CGERenderer* renderer, bool withSparks) {
    CGEffect* effect = CGEffect::CreateByKind(withSparks ? CGEffect::kKindContainer : CGEffect::kKindStatic);
    AddLogicVariable(*effect, CGBasicEffectLogicVariable::CreateByKind(CGBasicEffectLogicVariable::kKindPlain),
                     reported, CGBasicEffectLogicVariable::kFlagExternal);
    auto* ends = new CGTimeredEffectLogicVariable();
    ends->SetInitValue(true);
    ends->SetValue(true, nullptr, nullptr);
    AddLogicVariable(*effect, ends, u"ends", 0);
    AddLogicVariable(*effect, CGBasicEffectLogicVariable::CreateByKind(CGBasicEffectLogicVariable::kKindPlain),
                     kResetSeen, 0);
    auto* rule = new CGEffectLogicPredicate();
    rule->AddCondition(NamedLetter(u"ends"));
    rule->AddAction(NamedLetter(reported));
    effect->AddPredicate(rule);
    kv3test::Counted<CGEffectEventHandler> onReset(effect->GetOrAddEventHandler(u"OnReset"));
    onReset->SetFieldMask(CGEffectEventHandler::kMaskSetVar);
    onReset->SetVarName(kResetSeen);
    if (!withSparks) return effect;
    kv3test::Counted<CGeneralParticleSystem> system(new CGeneralParticleSystem(renderer));
    SGeneralParticleParams& p = system->m_Params;
    p.m_nParticlesCount = 4;
    p.m_fLifeTime = {100.0f, 100.0f};
    p.m_fBornWaiting = {0.0f, 0.0f};
    p.m_nMaxLifeCycles = 1;
    p.m_nEnableSmallSizeDead = 0;
    kv3test::Counted<CGParticleEffect> sparks(
        static_cast<CGParticleEffect*>(CGEffect::CreateByKind(CGEffect::kKindParticle)));
    sparks->SetSystem(system.get());
    effect->AddChild(sparks.get());
    return effect;
}

// The value of the root's variable of that name; false without one.
inline bool LogicValue(CGEffect& effect, const char16_t* name) {
    kv3test::Counted<CGBasicEffectLogicVariable> variable(CGEffect::FindLogicVariable(&effect, name));
    return variable && variable->GetValue();
}

// Clears "reset_seen": the reset that started the effect (its host's
// first update) has run, and one from here on shows.
inline void ForgetStartReset(CGEffect& effect) {
    kv3test::Counted<CGBasicEffectLogicVariable> seen(CGEffect::FindLogicVariable(&effect, kResetSeen));
    ASSERT_NE(seen.get(), nullptr);
    seen->SetValue(false, nullptr, nullptr);
}

// What is seen of the sparks of an effect made with them: "gone" from the
// tree, "dead", or how many of their particles are alive.
inline std::string SparksSeen(CGEffect& effect) {
    kv3test::Counted<CGEffect> child(effect.GetChild(0));
    auto* sparks = dynamic_cast<CGParticleEffect*>(child.get());
    auto* system = sparks ? dynamic_cast<CGeneralParticleSystem*>(sparks->PeekSystem()) : nullptr;
    if (!system) return "gone";
    if (!sparks->IsAlive()) return "dead";
    int alive = 0;
    for (int32_t i = 0; i < system->GetParticleCount(); ++i) {
        alive += system->GetParticle(i).nState == SGeneralParticle::kAlive ? 1 : 0;
    }
    return std::to_string(alive) + " alive";
}

}  // namespace KV3::effecttest
