#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CGRefArray.h"

namespace KV3 {
class CGExpSimpleGeometryR;
}  // namespace KV3

// Kind 3, "Effect Static": draws a list of static geometries in the
// effect's transform until the command "Kill" ends it.
//
// Own record after the base record: int32 version 2, int32 geometry count
// and the geometry records; from version 2 byte alive.
class CGStaticEffect : public KV3::CGEffect {
public:
    static constexpr int32_t kClassID = 0x1006;
    static constexpr int32_t kOwnVersion = 2;

    CGStaticEffect();
    ~CGStaticEffect() override;

    void Clear() override;
    bool Save(KV3::CGFile* file) override;
    bool Load(KV3::CGFile* file, KV3::CGERenderer* renderer, KV3::CGSndManager* soundManager,
              KV3::IGEffectGUIServices* gui, bool drawFiltered) override;
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;
    void CreateVBs() override;
    KV3::CGEffect* Clone() override;
    bool IsAlive() override { return m_blAlive != 0; }
    void Reset() override;
    bool Render() override;
    void ExecuteEvent(KV3::CGEffectEvent* event, const KV3::EffectEventContext* context) override;
    bool HitTest(float x, float y, float* z) override;
    bool GetBoundRect(KV3::CGRect* out, bool world) override;
    void CopyFrom(KV3::CGEffect* source) override;

    int32_t GetGeometryCount() const { return m_arrGeom.GetCount(); }
    // The geometry without a reference of its own, or null.
    KV3::CGExpSimpleGeometryR* PeekGeometry(int32_t index) const;
    // Appends the geometry with a reference of its own; false for null.
    bool AddGeometry(KV3::CGExpSimpleGeometryR* geometry);

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const KV3::CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, KV3::CEditParamValue& value) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const KV3::CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, KV3::CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

private:
    bool LoadGeometries(KV3::CGFile& file, KV3::CGERenderer* renderer, bool createNow);

    uint8_t m_blAlive = 1;
    KV3::CGRefArray<KV3::CGExpSimpleGeometryR> m_arrGeom{8};
};
