#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/TileGridPlacementSlots.h"

namespace KV3 {

class CGEvent;
class CGExpSimpleGeometryR;
class CRecordTransfer;

// One state of a lever: a normal and an over geometry placed by the
// state's own position, scale and angle inside the lever, and the events
// fired when the lever enters it.
//
// Record: int32 version 2; int32 geometry count (2: the writer stores 2
// and a reader refuses any other count); per geometry, normal then over, a
// present word and the geometry record; the event list (count, present
// word and record each); from 2 the position, scale and angle. The saved
// state splits it: version, events, position, scale and angle in the state
// file; version, the count and the geometries in the resource stream.
class CGLeverState : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
    KV3_ELEMENT_ARRAY_SLOTS(CEditParams)

public:
    static constexpr int32_t kClassID = 0x441;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kGeometryCount = 2;

    CGLeverState();
    ~CGLeverState() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;

    // Releases both geometries and the events.
    void Clear();
    bool Save(CGFile* file);
    bool Load(CGFile* file, CGERenderer* renderer);
    // The state-file and the resource-stream halves of the saved state.
    bool TransferStatePart(CRecordTransfer& t);
    bool TransferResourcePart(CRecordTransfer& t, CGERenderer* renderer);
    void OnRecreateResources(CGERenderer* renderer, int32_t type);
    void OnFreeResources(CGERenderer* renderer, int32_t type);
    void OnLoadResources(CGERenderer* renderer);

    // The geometry shown for the hover flag (0 normal, 1 over), or null.
    CGExpSimpleGeometryR* Geometry(bool over) const { return m_Geometries[over ? 1 : 0].Peek(); }
    // Scale and turn about z, then the move: the state inside the lever.
    CGMatrix LocalMatrix() const;
    // A copy sharing both geometries, with clones of the events.
    CGLeverState* Copy() const;

    CGCountedRef<CGExpSimpleGeometryR> m_Geometries[kGeometryCount];
    CGRefArray<CGEvent> m_arrEvents{8};
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;

private:
    bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer);
    bool TransferPlacement(CRecordTransfer& t);
    IElementArray* FindElementArray(const char16_t* name);

    CEventListArray m_EventArray{u"m_arrEvents", m_arrEvents};
};

// Factory id 15: a lever of several states. A left click steps it to the
// next state (after the last back to the first) and fires that state's
// events; entering the true state sets the completion bits, leaving it
// clears them. Command texts from the scene step, set or test it.
//
// Own record after the common one: int32 version 5 (1 to 5 read); name,
// position; from 2 scale and angle; the states (count, present word and
// state record each); the default events; from 3 the true state; from 4
// the current state; from 5 the always-send switch (int32). The saved
// state holds version 1, the fields and each state's state-file part, and
// in the resource stream version 1 and each state's geometries.
class CGLeverLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x440;
    static constexpr int32_t kRecordVersion = 5;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000206;
    static constexpr const char16_t* kHelpKey = u"CGLeverLevelObject::btnHelp";

    CGLeverLevelObject();
    ~CGLeverLevelObject() override;

    int32_t GetClassID() override { return kClassID; }

    // The state commands; every event then goes to the base.
    void ExecuteEvent(CGEvent* event) override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return true; }
    // Keeps GetPosition at the requested point.
    void SetPosition(const CGVector3& position) override;
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    // The position plus the shown geometry's origin carried through its own
    // matrix and the state's.
    CGVector3 GetPosition() override;
    CGVector3 GetPositionRaw() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    CGLevelObject* Duplicate() override;
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_BUFFERED
    KV3_LEVEL_OBJECT_SHAPE

    // Sends the events through the frame; false without frame or router.
    bool RunEvents(const CGRefArray<CGEvent>& events);
    // The state at an index (unsigned compare), or null.
    CGLeverState* StateAt(int32_t index) const;
    // One step forward, with the completion test and the events (a click).
    void Click();
    // The object matrix of position, scale and angle.
    CGMatrix ObjectMatrix() const;

    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    int32_t m_nCurrentState = 0;
    int32_t m_nTrueStateID = -1;
    bool m_blMouseOver = false;
    CGRefArray<CGLeverState> m_arrLeverStates{8};
    CGRefArray<CGEvent> m_arrDefaultEvents{8};
    bool m_blAlwaysSendDefaultEvents = true;
    CGERenderer* m_pGeometryRenderer = nullptr;

private:
    int32_t NextState() const;
    int32_t PreviousState() const;
    void CompletionTest();
    void FireStateEvents();
    bool TransferHead(CRecordTransfer& t, bool gated);
    bool TransferStates(CRecordTransfer& t, CGERenderer* renderer);
    IElementArray* FindElementArray(const char16_t* name);

    TKindElementArray<CGLeverState> m_StateArray{u"m_arrLeverStates", m_arrLeverStates, u"Lever State"};
    CEventListArray m_DefaultEventArray{u"m_arrDefaultEvents", m_arrDefaultEvents};
};

}  // namespace KV3
