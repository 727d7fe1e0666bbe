#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "objects/MachineSending.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGEventArray;
class IGScalarFunction;
class IGVectorFunction;

// Factory id 37: moves other scene objects along a curve. Each controlled
// object runs its own clock (shifted by a delay, scaled by a time factor);
// the distance it covers is the integral of the velocity profile up to its
// clock, times the velocity factor (and, with the correction on, scaled so
// the whole profile spans the path), added to its start length. Every
// update places each object at the path's point for its distance and, with
// m_blUseDirection, turns it along the path; markers of the path that an
// object passes run the matching event handlers once per object, in the
// marker list's order. The controlled objects are the path's children: it
// draws them under its own translation, passes events, flags and resource
// calls to them and stores them in its record.
//
// Own record after the common one: int32 version 1 (not looked at when
// read), position, name, direction byte, correction byte, float velocity
// factor, the profile and the path (present flag and record each), int32
// count and the controlled-object records (int32 version, start length,
// time, time factor, delay, present flag and the object's whole record),
// int32 count and the handler records (int32 version, marker id, object id,
// present flag and the event array's record). A function of an unknown
// kind, a child or an event array that cannot be read, a count beyond the
// bytes left and paths nested deeper than kMaxNesting fail the read.
class CGPathLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x406;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr int32_t kMaxNesting = 100;
    // Objects the path updates: those asking for time and those fading.
    static constexpr uint32_t kTimedFlags = 0x3B000000u;

    // One controlled object and its clock.
    class CGPathControlledObjectData : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 0x404;

        CGPathControlledObjectData() = default;
        // Cleans up the object held.
        ~CGPathControlledObjectData() override;
        int32_t GetClassID() override { return kClassID; }

        float m_fDelay = 0.0f;
        float m_fTimeFactor = 1.0f;
        float m_fStartLength = 0.0f;
        float m_fTime = 0.0f;
        float m_fCurLength = 0.0f;
        CGCountedRef<CGLevelObject> m_pLO;
        int32_t m_nLastMarker = -1;

    private:
        struct Rows;
    };

    // The events run when a marker (empty: any) is passed by an object of a
    // name (empty: any).
    class CGPathEventHandler : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 0x405;

        CGPathEventHandler();
        ~CGPathEventHandler() override;
        int32_t GetClassID() override { return kClassID; }

        CGString m_strMarkerID;
        CGString m_strObjectID;
        CGCountedRef<CGEventArray> m_pEventArray;

    private:
        struct Rows;
    };

    CGPathLevelObject();
    ~CGPathLevelObject() override;

    IGVectorFunction* PeekPath() const { return m_pPath.Peek(); }
    IGScalarFunction* PeekVelocity() const { return m_pVelocity.Peek(); }
    // Hold the function (null empties the field).
    void SetPath(IGVectorFunction* path);
    void SetVelocity(IGScalarFunction* velocity);
    CGPathControlledObjectData* PeekRecord(int32_t index) const {
        return m_arrObjects.CGArray<CGPathControlledObjectData*>::GetAt(index);
    }
    CGRefArray<CGPathEventHandler>& Handlers() { return m_arrHandlers; }
    // Every record's clock back to 0 and every object to its start length.
    void Init();
    // Runs the handlers of the markers each object has passed, through the
    // logic machine of the path's frame; without one the markers still
    // count as passed and their events are dropped.
    void ProcessMarkers();
    // The same with the sending given (an empty sender drops the events):
    // for each object, the markers from the one after its last passed, in
    // list order, up to the first it has not reached.
    void ProcessMarkersThrough(const MachineEventSender& send);
    // Runs, through `send`, the events of every handler that answers the
    // marker and the object's name; nothing for an empty marker id.
    void RunMarkerHandlers(const char16_t* markerID, const char16_t* objectName, const MachineEventSender& send);
    // Places the object at the length: turned along the path when asked,
    // moved to the path's point at its own depth.
    void PlaceObject(CGLevelObject& object, float length);

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void ExecuteEvent(CGEvent* event) override;
    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_arrObjects.GetCount(); }
    CGLevelObject* GetChild(int32_t index) override;
    bool AddChild(CGLevelObject* child) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGLevelObject* child) override;
    int32_t IndexOfChild(CGLevelObject* child) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    CGLevelObject* FindByPath(const char16_t* path) override;
    bool GetPath(CGString& out, const char16_t* separator) override;
    // The searches of the container over the controlled objects: the
    // nearest object under the point whose flags hold the mask (the earlier
    // on equal depth), and the first object of the name whose flags hold
    // `required` and none of `excluded`; each with a reference, else null.
    CGLevelObject* HitTestChildren(float x, float y, uint32_t mask);
    CGLevelObject* FindChildByName(const char16_t* name) { return FindChild(name, 0, 0); }
    CGLevelObject* FindChildWithFlags(const char16_t* name, uint32_t mask) { return FindChild(name, mask, 0); }
    CGLevelObject* FindChild(const char16_t* name, uint32_t required, uint32_t excluded);
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    CGVector3 GetPositionRaw() override { return m_vPos; }
    CGLevelObject* Duplicate() override;
    void CopyFrom(CGLevelObject* source) override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void OnLanguageChanged() override;
    void Reset() override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override { return m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    void OnPropertiesChanged() override { Init(); }

    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    CGString m_strName{u"path_"};
    CGVector3 m_vPos;
    bool m_blUseDirection = true;
    bool m_blCorrectVelocityByPath = false;
    float m_fVelocityFactor = 1.0f;

private:
    struct Rows;
    template <class Visit>
    void ForEachObject(Visit&& visit);
    void AdvanceRecord(CGPathControlledObjectData& record, int32_t frameId, float seconds);
    bool TransferShape(CRecordTransfer& t);
    bool TransferFunctions(CRecordTransfer& t);
    bool TransferHandlers(CRecordTransfer& t);
    bool TransferRecordFields(CRecordTransfer& t, CGPathControlledObjectData& record, bool& present);
    bool ReadObjects(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    bool ReadStateObjects(CRecordTransfer& t, CGFile* second, int32_t count, CGERenderer* renderer,
                          CGSndManager* sound, bool loadResources);
    // Appends a record for the object (may be null), linking the object to
    // this path and its frame.
    CGPathControlledObjectData* AppendRecord(CGLevelObject* object);
    void DropRecordsFrom(int32_t first);

    CGCountedRef<IGVectorFunction> m_pPath;
    CGCountedRef<IGScalarFunction> m_pVelocity;
    CGRefArray<CGPathControlledObjectData> m_arrObjects{8};
    CGRefArray<CGPathEventHandler> m_arrHandlers{8};
};

}  // namespace KV3
