#pragma once
#include <cstdint>

#include "scene/CGLogicEvent.h"

namespace KV3 {

// Kind 12: a logic event that also plays the appear or disappear effect on
// the objects it reaches.
// Own record: the logic event's own part, then int32 version 1, one byte
// appear, int32 effect address, the effect's name.
class CGAppearLOEvent : public CGLogicEvent {
    KV3_PROPERTY_INTERFACE(CGLogicEvent)
public:
    static constexpr int32_t kClassID = 1072;
    static constexpr int32_t kAppearVersion = 1;
    static constexpr int32_t kEffectAddrDefault = 0;
    static constexpr int32_t kEffectAddrByObjectID = 1;

    CGAppearLOEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    bool m_blAppear = true;
    // Stored, not read when the event is carried out.
    int32_t m_nSysAppearEffectLOAddr = kEffectAddrDefault;
    CGString m_strAppearEffectLOID;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    bool TransferAppear(CRecordTransfer& t);
};

// Kind 13: replaces cursor names, click dialogs, their on-close variables,
// click sounds and the inventory category of the objects it reaches.
// Own record: int32 version 5, int32 operation, int32 field mask, mouse
// cursor, disabled mouse cursor, disabled-state dialog; from version 2 the
// enabled-state dialog, from 3 the two on-close variable names, from 4 the
// int32 inventory category, from 5 the enabled and disabled click sounds.
class CGChangePropertyEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1064;
    static constexpr int32_t kVersion = 5;

    static constexpr int32_t kOpSet = 0;
    static constexpr int32_t kOpSetIfEmpty = 1;

    static constexpr int32_t kFieldMouseCur = 1;
    static constexpr int32_t kFieldMouseCurDisable = 2;
    static constexpr int32_t kFieldDisableModalDialog = 4;
    static constexpr int32_t kFieldEnableModalDialog = 8;
    static constexpr int32_t kFieldEnableOnCloseVar = 16;
    static constexpr int32_t kFieldDisableOnCloseVar = 32;
    static constexpr int32_t kFieldInventoryCategory = 64;
    static constexpr int32_t kFieldDisableSound = 128;
    static constexpr int32_t kFieldEnableSound = 256;

    CGChangePropertyEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    const char16_t* GetEditorKind(const char16_t* name) override;

    int32_t m_nCmdID = kOpSetIfEmpty;
    int32_t m_nFieldMask = kFieldMouseCur;
    CGString m_strMouseCur;
    CGString m_strMouseCurDisable;
    CGString m_strEnableModalDialog;
    CGString m_strDisableModalDialog;
    CGString m_strEnableModalDlgOnCloseVarName;
    CGString m_strDisableModalDlgOnCloseVarName;
    CGString m_strDisableSound;
    CGString m_strEnableSound;
    int32_t m_nInventoryCategory = 0;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
    const SEditChoices* FindFlags(const char16_t* name) override;
};

}  // namespace KV3
