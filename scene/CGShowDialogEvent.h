#pragma once
#include <cstdint>

#include "foundation/CGStringArray.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "scene/CGChanelData.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGSysCommand.h"

namespace KV3 {

// Kind 14: asks the logic machine to show a modal dialog balloon with a
// localised text.
// Own record: int32 version 2, int32 position source, vector position, text
// id, close variable name, template name; from version 2 one byte
// placed-by-appendix.
class CGShowDialogEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1065;
    static constexpr int32_t kVersion = 2;

    CGShowDialogEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    const char16_t* GetEditorKind(const char16_t* name) override;

    int32_t m_nPosSrc = EGPosSrc_LastMouseClick;
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};
    bool m_blPosByAppendix = true;
    CGString m_strLocID;
    CGString m_strOnCloseVarName;
    CGString m_strTemplateDlgName{u"blmsg_default"};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 19: carries a channel the level hands to its GUI.
// Own record: int32 version 1, channel id, int32 present flag, then the
// channel's record (kind first) when present.
class CGChanelDataEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1074;
    static constexpr int32_t kVersion = 1;

    CGChanelDataEvent();

    int32_t GetClassID() override { return kClassID; }
    // The id and a clone of the source's channel (none when it has none).
    void CopyFrom(CGEvent* source) override;

    // The channel is made by channel kind.
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    CGString m_strChanelID;
    CGCountedRef<CGChanelData> m_pChanelData;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    // Also the channel method "m_nMethod".
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 20: a command and a list of target names.
// Own record: int32 version 1, int32 command, int32 count, the names.
class CGTargetListEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1075;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kAddTargetList = 1;
    static constexpr int32_t kDelTargetList = 2;

    CGTargetListEvent();

    int32_t GetClassID() override { return kClassID; }
    // The command and a copy of every name.
    void CopyFrom(CGEvent* source) override;
    // Appends a copy of the name; false when it cannot be added.
    bool AddTarget(const char16_t* name);
    // The name at the index, or null.
    const char16_t* GetTarget(int32_t index) const;

    // The name list "m_arrTargets" (SetArrayElement does not take it).
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    int32_t m_nCmd = kAddTargetList;
    CGStringArray m_arrTargets{8};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 23: sets, extends or deletes one of the level's system commands, or
// fires a production as a subroutine.
// Own record: int32 version 2, int32 operation, int32 present flag, the
// command's record when present (read into the held command, made first
// when none is held); from version 2 the subroutine id, the call frame and
// the subroutine frame.
class CGSysCommandEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1082;
    static constexpr int32_t kVersion = 2;

    enum EOpCode : int32_t { kSetSysCommand = 1, kAddSysCommandEvents = 2, kDeleteSysCommand = 3, kExecSubRoutine = 4 };

    CGSysCommandEvent();
    ~CGSysCommandEvent() override { DropCommand(); }

    int32_t GetClassID() override { return kClassID; }
    // The operation, a copy of the source's command (none when it has none)
    // and the three texts.
    void CopyFrom(CGEvent* source) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    // Sets the operation: "Exec SubRoutine" drops the held command, any
    // other makes a new empty one when none is held.
    void SetOpCode(int32_t opCode);
    CGSysCommand* GetCommand() const { return m_pSysCmd.Peek(); }

    int32_t m_nOpCode = kSetSysCommand;
    CGCountedRef<CGSysCommand> m_pSysCmd;
    CGString m_strSubRoutineID;
    CGString m_strSubRoutineFrame;
    CGString m_strCallFrame;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    // Cleans the held command up, then releases it.
    void DropCommand();
    CGSysCommand& EnsureCommand();
};

}  // namespace KV3
