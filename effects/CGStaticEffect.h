#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"

namespace KV3 {
class CGExpSimpleGeometryR;

// Kind 3, "Effect Static": draws a list of static geometries in the
// effect's transform until the command "Kill" ends it.
//
// Own record after the base record: int32 version 2, int32 geometry count
// and the geometry records; from version 2 byte alive.
class CGStaticEffect : public CGEffect {
    KV3_PROPERTY_INTERFACE(CGEffect)

public:
    static constexpr int32_t kClassID = 0x1006;
    static constexpr int32_t kOwnVersion = 2;

    CGStaticEffect();
    ~CGStaticEffect() override;

    void Clear() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
              IGEffectGUIServices* gui, bool drawFiltered) override;
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;
    void CreateVBs() override;
    CGEffect* Clone() override;
    bool IsAlive() override { return m_blAlive != 0; }
    void Reset() override;
    bool Render() override;
    void ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) override;
    bool HitTest(float x, float y, float* z) override;
    bool GetBoundRect(CGRect* out, bool world) override;
    void CopyFrom(CGEffect* source) override;

    int32_t GetGeometryCount() const { return m_arrGeom.GetCount(); }
    // The geometry without a reference of its own, or null.
    CGExpSimpleGeometryR* PeekGeometry(int32_t index) const;
    // Appends the geometry with a reference of its own; false for null.
    bool AddGeometry(CGExpSimpleGeometryR* geometry);

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

private:
    struct Rows;
    // The kind's own record after the base's; a reader appends the
    // geometries it can draw and skips records of other geometry kinds.
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow);

    uint8_t m_blAlive = 1;
    CGRefArray<CGExpSimpleGeometryR> m_arrGeom{8};
};

}  // namespace KV3
