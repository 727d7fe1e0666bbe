// The objects library's kinds: which factory id makes which scene object.
#include "objects/ObjectsKinds.h"

#include "foundation/KindTable.h"
#include "objects/CGActiveMeshLevelObject.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGBalonMsgLevelObject.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGSendMsgToBlackBarLevelObject.h"
#include "objects/CGStaticLevelObject.h"
// Moving pictures.
#include "objects/CGAnimLevelObject.h"
#include "objects/CGAppearEffectLevelObject.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "objects/CGPathLevelObject.h"
#include "objects/CGSilhouetteLevelObject.h"
// Hints and the ways between scenes.
#include "objects/CGButtonLevelObject.h"
#include "objects/CGConstructButtonLevelObject.h"
#include "objects/CGHintLevelObject.h"
#include "objects/CGPortalLevelObject.h"
#include "objects/CGSkipButtonLevelObject.h"
#include "objects/CGTabContainerLevelObject.h"
#include "scene/CGLogicVM.h"
#include "objects/CGTextStringLevelObject.h"
#include "objects/CGTxtMsgLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/SceneKinds.h"
// Numbers, counters and scripted objects.
#include "objects/CGCounterLevelObject.h"
#include "objects/CGEditStringLevelObject.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/CGOdometerLevelObject.h"
#include "objects/CGSequenceTriggerLevelObject.h"
#include "objects/CGDialogPlayerLevelObject.h"
#include "objects/CGSndPaletteLevelObject.h"
#include "objects/CGSndLevelObject.h"
#include "objects/CGReplaceHandlerMaker.h"
// The fish layer.
#include "objects/CGFishLayerLevelObject.h"

namespace KV3 {
namespace {

// The logic machine's maker of particle-system objects for CreatePSLO
// events.
CGLevelObject* MakeParticleObject(CGERenderer* renderer, const char16_t* emitterFile) {
    return CGPSLevelObject::CreateFromEmitterFile(emitterFile, renderer);
}

template <class Kind>
void AddObject(int32_t clsid) {
    CGLevelObject::Kinds().Add<Kind>(clsid, CGLevelObject::GetClassDisplayName(clsid));
}

}  // namespace

void Objects_RegisterKinds() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Scene_RegisterKinds();
    AddObject<CGStaticLevelObject>(EGLevObjCLSID_Static);
    AddObject<CGContainerLevelObject>(EGLevObjCLSID_Container);
    AddObject<CGActiveRectLevelObject>(EGLevObjCLSID_ActiveRect);
    AddObject<CGActiveMeshLevelObject>(EGLevObjCLSID_ActiveMesh);
    // Moving pictures.
    AddObject<CGAnimLevelObject>(EGLevObjCLSID_Animation);
    AddObject<CGPSLevelObject>(EGLevObjCLSID_ParticleSystem);
    AddObject<CGEffectLevelObject>(EGLevObjCLSID_Effect);
    AddObject<CGSilhouetteLevelObject>(EGLevObjCLSID_Silhouette);
    AddObject<CGAppearEffectLevelObject>(EGLevObjCLSID_AppearEffect);
    AddObject<CGPathLevelObject>(EGLevObjCLSID_Path);
    // Hints and the ways between scenes.
    AddObject<CGHintLevelObject>(EGLevObjCLSID_Hint);
    AddObject<CGTabContainerLevelObject>(EGLevObjCLSID_TabContainer);
    AddObject<CGSkipButtonLevelObject>(EGLevObjCLSID_SkipButton);
    AddObject<CGButtonLevelObject>(EGLevObjCLSID_Button);
    AddObject<CGConstructButtonLevelObject>(EGLevObjCLSID_ConstructButton);
    AddObject<CGPortalLevelObject>(EGLevObjCLSID_Portal);
    CGLogicVM::SetParticleObjectFactory(&MakeParticleObject);
    // Texts, balloons and the flight and message templates.
    AddObject<CGTxtMsgLevelObject>(EGLevObjCLSID_TextMessage);
    AddObject<CGTextStringLevelObject>(EGLevObjCLSID_TextString);
    AddObject<CGBalonMsgLevelObject>(EGLevObjCLSID_BalonTextMessage);
    AddObject<CGReplaceLevelObject>(EGLevObjCLSID_Replace);
    AddObject<CGSendMsgToBlackBarLevelObject>(EGLevObjCLSID_SendMsgToBlackBar);
    // Numbers, counters and scripted objects.
    AddObject<CGNumberLevelObject>(EGLevObjCLSID_Number);
    AddObject<CGSequenceTriggerLevelObject>(EGLevObjCLSID_SequenceTrigger);
    AddObject<CGEditStringLevelObject>(EGLevObjCLSID_EditString);
    // The dialog player and the sound objects.
    AddObject<CGDialogPlayerLevelObject>(EGLevObjCLSID_DialogPlayer);
    AddObject<CGSndPaletteLevelObject>(EGLevObjCLSID_SndPalette);
    AddObject<CGSndLevelObject>(EGLevObjCLSID_Sound);
    // Flight handlers for the logic machine's replace and inventory events.
    CGLogicVM::SetFlightMaker(&CGReplaceHandlerMaker::Instance());
    // Counters and odometers.
    AddObject<CGCounterLevelObject>(EGLevObjCLSID_Counter);
    AddObject<CGOdometerLevelObject>(EGLevObjCLSID_Odometer);
    // The fish layer.
    AddObject<CGFishLayerLevelObject>(EGLevObjCLSID_FishLayer);
}

}  // namespace KV3
