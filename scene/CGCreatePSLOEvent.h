#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "scene/CGEvent.h"

namespace KV3 {

// Where a created object (or a dialog) is placed; the depth always comes
// from the event's position.
enum EGPosSrc : int32_t {
    EGPosSrc_Coords = 1,
    EGPosSrc_LastMousePos = 2,
    EGPosSrc_LastMouseClick = 3,
    EGPosSrc_ObjectCenter = 4,
    EGPosSrc_Default = 5,
};

// The position-source enumeration "m_nPosSrc" the placing events share;
// null for other names.
const SEditChoices* EventPosSrc_FindEnum(const char16_t* name);

// Kind 5: creates a particle-system object from an emitter file and places
// it.
// Own record: int32 version 2, created name, emitter file name, int32
// position source, vector position, int32 paused; from version 2 the int32
// re-sort flag.
class CGCreatePSLOEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1060;
    static constexpr int32_t kVersion = 2;

    CGCreatePSLOEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    CGString m_strCreatedLOID{u"new PS"};
    CGString m_strEmitterFilename;
    int32_t m_nPosSrc = EGPosSrc_LastMouseClick;
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};
    bool m_blPaused = false;
    bool m_blSortFrameObjByZ = false;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 9: clones a template object and places the clone.
// Own record: int32 version 2, created name, template name, int32 position
// source, vector position; from version 2 one byte re-sort flag.
class CGCloneTemplateLOEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1067;
    static constexpr int32_t kVersion = 2;

    CGCloneTemplateLOEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    // Only the template name has an editor kind; the common ones have none
    // here.
    const char16_t* GetEditorKind(const char16_t* name) override;

    CGString m_strCreatedLOID{u"Cloned Object"};
    CGString m_strTemplateID;
    int32_t m_nPosSrc = EGPosSrc_LastMouseClick;
    bool m_blSortFrameObjByZ = false;
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 8: sets or adds position, scale, angle and vibration time of the
// objects it reaches.
// Own record: int32 version 3, int32 operation, int32 field mask, vector
// position, vector scale, float angle (radians); from version 2 the float
// vibration time, from 3 one byte re-sort flag.
class CGMoveEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1063;
    static constexpr int32_t kVersion = 3;

    static constexpr int32_t kOpSet = 0;
    static constexpr int32_t kOpAdd = 1;
    static constexpr int32_t kFieldPos = 1;
    static constexpr int32_t kFieldScale = 2;
    static constexpr int32_t kFieldAngleZ = 4;
    static constexpr int32_t kFieldVibroTime = 8;

    CGMoveEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    int32_t m_nCmdID = kOpSet;
    int32_t m_nFieldMask = kFieldPos;
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    float m_fVibroTime = 0.0f;
    bool m_blSortByZ = false;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
    const SEditChoices* FindFlags(const char16_t* name) override;
};

// Kind 26: moves the objects it reaches onto another object or a GUI
// control.
// Own record: int32 version 2, path, one byte GUI flag, vector offset; from
// version 2 the target's name.
class CGRelocateToObjectEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1079;
    static constexpr int32_t kVersion = 2;

    CGRelocateToObjectEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    const char16_t* GetEditorKind(const char16_t* name) override;

    CGString m_strPath;
    CGString m_strTargetLOID;
    bool m_blGUICtrl = false;
    CGVector3 m_vDeltaPos{0.0f, 0.0f, 0.0f};

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

}  // namespace KV3
