// The scene library's kinds: which number makes which event class.
#include "scene/SceneKinds.h"

#include "effects/EffectsKinds.h"
#include "foundation/KindTable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLogicEvent.h"

namespace KV3 {
namespace {

template <class Kind>
void AddEvent(int32_t kind) {
    CGEvent::Kinds().Add<Kind>(kind, CGEvent::GetKindName(kind));
}

void RegisterEvents() {
    AddEvent<CGCmdEvent>(EGLEID_CmdEvent);
    AddEvent<CGLogicEvent>(EGLEID_LogicEvent);
    AddEvent<CGCmdStringEvent>(EGLEID_CmdStringEvent);
    AddEvent<CGCounterEvent>(EGLEID_CounterEvent);
    AddEvent<CGLogicVarEvent>(EGLEID_LogicVarEvent);
    AddEvent<CGFrameParamsEvent>(EGLEID_FrameParamsEvent);
    AddEvent<CGPlayMovieEvent>(EGLEID_PlayMovieEvent);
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
