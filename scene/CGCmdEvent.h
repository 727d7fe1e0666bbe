#pragma once
#include <cstdint>

#include "scene/CGEvent.h"

namespace KV3 {

// Engine commands named by a command event (the property lists them without
// SetMouseCursor, which is still carried out when an event holds it).
enum EGCEC : int32_t {
    EGCEC_None = 0,
    EGCEC_SetActiveFrame = 1,
    EGCEC_SetMouseCursor = 2,
    EGCEC_DeleteObject = 3,
    EGCEC_LevelComplete = 4,
    EGCEC_DropDraggedObjectToInventory = 5,
    EGCEC_AddTarget = 6,
    EGCEC_DelTarget = 7,
    EGCEC_DisableUILogic = 9,
    EGCEC_EnableUILogic = 10,
    EGCEC_SendMouseLBtnDown = 11,
    EGCEC_CloseFrame = 12,
    EGCEC_DoSkip = 13,
    EGCEC_DoHint = 14,
    EGCEC_LockFrame = 15,
    EGCEC_UnlockFrame = 16,
    EGCEC_CloseAllModalDialogs = 17,
    EGCEC_SetTextHint = 18,
    EGCEC_UpdateInventory = 19,
    EGCEC_SetCursorObjectFromInventory = 20,
    EGCEC_SetCursorObjectFromActiveFrm = 21,
    EGCEC_AutoHintDisable = 22,
    EGCEC_AutoHintEnable = 23,
    EGCEC_ArrangeInventoryObjects = 24,
    EGCEC_DoHelp = 25,
    EGCEC_DoBack = 26,
    EGCEC_ForceFirstAutoHintMode = 27,
    EGCEC_DelTextHint = 28,
    EGCEC_DisableSysCmdExec = 29,
    EGCEC_EnableSysCmdExec = 30,
    EGCEC_MoveToTopTextHints = 32,
    EGCEC_LockDiskoverFrame = 33,
    EGCEC_UnlockDiskoverFrame = 34,
    EGCEC_NextState = 35,
    EGCEC_EnableNamespace = 36,
    EGCEC_DisableNamespace = 38,
    EGCEC_InvertConstructFrame = 39,
    EGCEC_SetActiveTab = 40,
};

// Kind 0: an engine command with two text arguments and a number, carried
// out by the logic machine, by frames or by the objects that know it.
// Own record: int32 version 3, int32 command; from version 2 the two
// arguments; from version 3 the float argument.
class CGCmdEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1055;
    static constexpr int32_t kVersion = 3;

    CGCmdEvent();
    // The same event set to make a frame active.
    static CGCmdEvent* InitAsSetActiveFrame();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    int32_t m_nCmdID = EGCEC_None;
    CGString m_strArg1;
    CGString m_strArg2;
    float m_fFloatArg = 0.0f;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 4: a free command text and a second text, read by the objects and
// the application that know it.
// Own record: int32 version 2, the command; from version 2 the second text.
class CGCmdStringEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1059;
    static constexpr int32_t kVersion = 2;

    CGCmdStringEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    CGString m_strCmdID;
    CGString m_strSecondCmdID;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Kind 25: asks the application to play a cut-scene movie.
// Own record: int32 version 3, the file name, int32 option bits. Older
// records hold bytes instead: version 1 the skip option, version 2 the skip,
// fade-in and fade-out options; options a record lacks stay on.
class CGPlayMovieEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1078;
    static constexpr int32_t kVersion = 3;

    // Option bits as GetOptionFlags packs them.
    static constexpr int32_t kSkipable = 1;
    static constexpr int32_t kFadeIn = 2;
    static constexpr int32_t kFadeOut = 4;
    static constexpr int32_t kStopFX = 8;
    static constexpr int32_t kStopMusic = 16;

    CGPlayMovieEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    int32_t GetOptionFlags() const;

    CGString m_strMovieFileName;
    bool m_blSkipable = true;
    bool m_blFadeIn = true;
    bool m_blFadeOut = true;
    bool m_blStopFX = true;
    bool m_blStopMusic = true;

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    bool TransferOptionBits(CRecordTransfer& t);
    void SetOptionFlags(int32_t bits);
};

}  // namespace KV3
