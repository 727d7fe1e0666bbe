// The scene library's kinds: which number makes which event, logic
// variable, channel and letter class, and which factory id makes which scene object.
#include "scene/SceneKinds.h"

#include "effects/EffectsKinds.h"
#include "foundation/KindTable.h"
#include "scene/CGAppearLOEvent.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGReplaceLOEvent.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// The number serves both as the key in the table and to look up the name, so the two cannot
// disagree. The class is paired with the number only by the call itself; the compiler does not
// check that they belong together.
template <class Kind>
void AddEvent(int32_t kind) {
    CGEvent::Kinds().Add<Kind>(kind, CGEvent::GetKindName(kind));
}

// Each line ties one event class to its own constant. A new event kind needs a line here, or this
// function leaves its number without a constructor in the table.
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
    AddEvent<CGReplaceLOEvent>(EGLEID_ReplaceLOEvent);
    AddEvent<CGAddToInventoryEvent>(EGLEID_AddToInventoryEvent);
    AddEvent<CGAppearLOEvent>(EGLEID_AppearLOEvent);
    AddEvent<CGChangePropertyEvent>(EGLEID_ChangePropertyEvent);
    AddEvent<CGShowDialogEvent>(EGLEID_ShowDialogEvent);
    AddEvent<CGSetHintRuleEvent>(EGLEID_SetHintRuleEvent);
    AddEvent<CGAutoReplaceLOEvent>(EGLEID_AutoReplaceLOEvent);
    AddEvent<CGAutoAddToInventoryEvent>(EGLEID_AutoAddToInventoryEvent);
    AddEvent<CGRuleParamsEvent>(EGLEID_RuleParamsEvent);
    AddEvent<CGChanelDataEvent>(EGLEID_ChanelDataEvent);
    AddEvent<CGTargetListEvent>(EGLEID_TargetListEvent);
    AddEvent<CGISpyEvent>(EGLEID_ISpyEvent);
    AddEvent<CGColorEvent>(EGLEID_ColorEvent);
    AddEvent<CGSysCommandEvent>(EGLEID_SysCommandEvent);
    AddEvent<CGFrameParamsEvent>(EGLEID_FrameParamsEvent);
    AddEvent<CGPlayMovieEvent>(EGLEID_PlayMovieEvent);
    AddEvent<CGRelocateToObjectEvent>(EGLEID_RelocateToObjectEvent);
}

// The names are literals and drop the leading C of the class names, unlike those of the letters,
// so they cannot be derived from the class.
void RegisterVariables() {
    auto& kinds = CGBasicLogicVariable::Kinds();
    kinds.Add<CGLogicVariable>(CGBasicLogicVariable::kPlain, u"GLogicVariable");
    kinds.Add<CGTimeredLogicVariable>(CGBasicLogicVariable::kTimer, u"GTimeredLogicVariable");
    kinds.Add<CGRefCounterLogicVariable>(CGBasicLogicVariable::kCounter, u"GRefCounterLogicVariable");
}

// Each call states its constant twice, as the key and for the name lookup; both must be the same,
// or the channel class would be registered under another kind's name.
void RegisterChannels() {
    auto& kinds = CGChanelData::Kinds();
    kinds.Add<CGLVMEventChanelData>(CGChanelData::kLVMEvents, CGChanelData::GetKindName(CGChanelData::kLVMEvents));
    kinds.Add<CGGUIButtonChanelData>(CGChanelData::kGUIButton, CGChanelData::GetKindName(CGChanelData::kGUIButton));
    kinds.Add<CGCmdStringChanelData>(CGChanelData::kCmdString, CGChanelData::GetKindName(CGChanelData::kCmdString));
    kinds.Add<CGGUIMsgChanelData>(CGChanelData::kGUIMessage, CGChanelData::GetKindName(CGChanelData::kGUIMessage));
}

void RegisterLetters() {
    auto& kinds = CGLetter::Kinds();
    kinds.Add<CGSimpleLetter>(CGLetter::kSimple, u"CGSimpleLetter");
    kinds.Add<CGSetLetter>(CGLetter::kSet, u"CGSetLetter");
    kinds.Add<CGISpyLetter>(CGLetter::kISpy, u"CGISpyLetter");
}

// Adds just factory id 0, the plain CGLevelObject. The other ids get their constructors from the
// libraries that own those kinds, through the same table.
void RegisterLevelObjects() {
    const int32_t base = EGLevObjCLSID_Base;
    CGLevelObject::Kinds().Add<CGLevelObject>(base, CGLevelObject::GetClassDisplayName(base));
}

}  // namespace

void Scene_RegisterKinds() {
    // Keeps a repeated call from adding the same kinds again. It is a plain bool without locking,
    // so the first call must have finished before another thread makes one.
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call that comes back here during registration returns at
    // once instead of recursing.
    registered = true;
    // Brings in the effects library's kinds as well, so one call to this function covers both
    // libraries.
    Effects_RegisterKinds();
    RegisterEvents();
    RegisterVariables();
    RegisterChannels();
    RegisterLetters();
    RegisterLevelObjects();
}

}  // namespace KV3
