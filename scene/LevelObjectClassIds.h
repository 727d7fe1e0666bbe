#pragma once
#include <cstdint>

namespace KV3 {

// Factory class ids of scene objects: the number stored first in every
// scene-object record and answered by GetCLSID. The kinds of the mini-game
// and video libraries have ids here too; their libraries register the
// constructors.
enum EGLevObjCLSID : int32_t {
    EGLevObjCLSID_Base = 0,
    EGLevObjCLSID_Static = 1,
    EGLevObjCLSID_Animation = 2,
    EGLevObjCLSID_ParticleSystem = 3,
    EGLevObjCLSID_Sound = 4,
    EGLevObjCLSID_Container = 5,
    EGLevObjCLSID_ActiveRect = 6,
    EGLevObjCLSID_TextMessage = 7,
    EGLevObjCLSID_TextString = 8,
    EGLevObjCLSID_Button = 10,
    EGLevObjCLSID_Number = 13,
    EGLevObjCLSID_SkipButton = 16,
    EGLevObjCLSID_CleaningDeprecated = 26,
    EGLevObjCLSID_BalonTextMessage = 29,
    EGLevObjCLSID_FishLayer = 30,
    EGLevObjCLSID_Hint = 31,
    EGLevObjCLSID_Counter = 32,
    EGLevObjCLSID_Unnamed = 35,
    EGLevObjCLSID_Replace = 36,
    EGLevObjCLSID_Path = 37,
    EGLevObjCLSID_EditString = 38,
    EGLevObjCLSID_AppearEffect = 39,
    EGLevObjCLSID_ActiveMesh = 42,
    EGLevObjCLSID_SendMsgToBlackBar = 50,
    EGLevObjCLSID_SequenceTrigger = 51,
    EGLevObjCLSID_Effect = 53,
    EGLevObjCLSID_Video = 56,
    EGLevObjCLSID_SndPalette = 58,
    EGLevObjCLSID_DialogPlayer = 59,
    EGLevObjCLSID_Silhouette = 60,
    EGLevObjCLSID_Portal = 61,
    EGLevObjCLSID_Odometer = 62,
    EGLevObjCLSID_Video2 = 63,
    EGLevObjCLSID_ConstructButton = 64,
    EGLevObjCLSID_TabContainer = 65,
    EGLevObjCLSID_ColorMuddle = 10024,
};

// One factory id: its display name (null for an id without one), the
// engine-wide class id its kind reports, and whether the id names a kind at
// all (whose library registers its constructor in CGLevelObject::Kinds).
struct SLevObjClassInfo {
    int32_t id;
    const char16_t* displayName;
    int32_t classId;
    bool hasKind;
};

// Every factory id, ascending: 0 to 65, then 10000 to 10041.
extern const SLevObjClassInfo kLevObjClassInfos[];
extern const int32_t kLevObjClassInfoCount;

// The entry of a factory id; null outside the table.
const SLevObjClassInfo* LevObjClass_Find(int32_t id);

}  // namespace KV3
