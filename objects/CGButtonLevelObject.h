#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "objects/MachineSending.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGCmdEvent;
class CGExpSimpleGeometryR;

// Factory id 10: a push button of a scene. Four geometries give its look in
// the states normal, over, pressed and disabled; three event lists run
// through the logic machine when it is pressed (once per press), when the
// mouse comes over it (once per hover) and when the mouse leaves. The
// command string "enable" (or none) and "disable", case folded, switch the
// disabled state, in which the mouse operations do nothing; the button is
// still hit through any of its geometries.
//
// Own record after the common one: int32 version 6, name, position, int32
// geometry count 4 and per geometry a present flag and the geometry record,
// the click events (count, per slot a present flag and the event), from 2
// the over events, from 3 the leave events, from 4 the click-on-over byte,
// from 5 the disabled byte, from 6 the byte allowing the disabled state. A
// geometry count other than 4 fails the read. The saved state holds int32
// 1, name, position, the three lists (count and events), the three bytes in
// the first stream and int32 1, the geometries in the second.
class CGButtonLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x407;
    static constexpr int32_t kOwnVersion = 6;
    static constexpr int32_t kGeometryCount = 4;

    enum EState : int32_t { kNormal = 0, kOver = 1, kPressed = 2, kDisabled = 3 };

    CGButtonLevelObject();
    ~CGButtonLevelObject() override;

    int32_t GetState() const { return m_nState; }
    // The inventory bar enables and disables construct buttons this way; the
    // base's SetState (the controllers' pass) stays in view beside it.
    using CGLevelObject::SetState;
    void SetState(int32_t state) { m_nState = state; }
    // The geometry of a state 0 to 3 (counted); other indexes are refused.
    bool SetStateGeometry(int32_t index, CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* GetStateGeometry(int32_t index);
    CGRefArray<CGEvent>& ClickEvents() { return m_arrOnClickEvents; }
    CGRefArray<CGEvent>& OverEvents() { return m_arrOnOverEvents; }
    CGRefArray<CGEvent>& LeaveEvents() { return m_arrOnMouseLeaveEvents; }

    // Mouse operations (bit 0 of `keys` is the left button); a disabled
    // button refuses each and changes nothing.
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override;
    bool OnMouseLeave(float x, float y, uint32_t keys) override;
    bool CapturesMouse() override { return true; }

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    void ExecuteEvent(CGEvent* event) override;
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    // The position is that of the normal geometry's origin.
    void SetPosition(const CGVector3& position) override;
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override;
    CGVector3 GetPositionRaw() override { return m_vPos; }
    CGLevelObject* Duplicate() override;
    void CopyFrom(CGLevelObject* source) override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager*) override { m_pRenderer = renderer; }
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override { return m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    // False for a button without any geometry.
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    int32_t GetPropertyClassID(const char16_t* name) override;

    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    int32_t GetArrayElementKindCount(const char16_t* name) override;
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override;
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override;

    CGString m_strID{u"btn_"};
    CGVector3 m_vPos{100.0f, 100.0f, 100.0f};
    bool m_blEnableDisableState = true;
    bool m_blEnableClickOnMouseOver = false;

protected:
    explicit CGButtonLevelObject(int32_t clsid);
    // Sends the list through the machine of the button's frame; false
    // without one.
    bool SendList(CGRefArray<CGEvent>& list);

private:
    struct Rows;
    CGRefArray<CGEvent>* FindList(const char16_t* name);
    bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer);
    CGVector3 NormalOrigin();

    int32_t m_nState = kNormal;
    bool m_blOverFired = false;
    bool m_blClickFired = false;
    CGERenderer* m_pRenderer = nullptr;
    CGCountedRef<CGExpSimpleGeometryR> m_Geometry[kGeometryCount];
    CGRefArray<CGEvent> m_arrOnClickEvents{8};
    CGRefArray<CGEvent> m_arrOnOverEvents{8};
    CGRefArray<CGEvent> m_arrOnMouseLeaveEvents{8};
};

}  // namespace KV3
