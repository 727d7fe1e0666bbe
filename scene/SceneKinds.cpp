// The scene library's kinds: which number makes which event class.
#include "scene/SceneKinds.h"

#include "effects/EffectsKinds.h"
#include "foundation/KindTable.h"
#include "scene/CGAppearLOEvent.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/CGSoundEvent.h"

namespace KV3 {
namespace {

template <class Kind>
void AddEvent(int32_t kind) {
    CGEvent::Kinds().Add<Kind>(kind, CGEvent::GetKindName(kind));
}

void RegisterEvents() {
    AddEvent<CGCmdEvent>(EGLEID_CmdEvent);
    AddEvent<CGLogicEvent>(EGLEID_LogicEvent);
    AddEvent<CGSoundEvent>(EGLEID_SoundEvent);
    AddEvent<CGAnimationEvent>(EGLEID_AnimationEvent);
    AddEvent<CGCmdStringEvent>(EGLEID_CmdStringEvent);
    AddEvent<CGCreatePSLOEvent>(EGLEID_CreatePSLOEvent);
    AddEvent<CGCounterEvent>(EGLEID_CounterEvent);
    AddEvent<CGLogicVarEvent>(EGLEID_LogicVarEvent);
    AddEvent<CGMoveEvent>(EGLEID_MoveEvent);
    AddEvent<CGCloneTemplateLOEvent>(EGLEID_CloneTemplateLOEvent);
    AddEvent<CGAppearLOEvent>(EGLEID_AppearLOEvent);
    AddEvent<CGChangePropertyEvent>(EGLEID_ChangePropertyEvent);
    AddEvent<CGSetHintRuleEvent>(EGLEID_SetHintRuleEvent);
    AddEvent<CGRuleParamsEvent>(EGLEID_RuleParamsEvent);
    AddEvent<CGISpyEvent>(EGLEID_ISpyEvent);
    AddEvent<CGColorEvent>(EGLEID_ColorEvent);
    AddEvent<CGFrameParamsEvent>(EGLEID_FrameParamsEvent);
    AddEvent<CGPlayMovieEvent>(EGLEID_PlayMovieEvent);
    AddEvent<CGRelocateToObjectEvent>(EGLEID_RelocateToObjectEvent);
}

}  // namespace

void Scene_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Effects_RegisterKinds();
    RegisterEvents();
}

}  // namespace KV3
