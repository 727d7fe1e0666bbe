#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class IGScalarFunction;
class IGVectorFunction;

// Kind 4, "Path Effect Container": moves each of its effects along a path
// curve. The distance an effect has travelled is the integral of the
// velocity curve over its own motion time (elapsed time less its delay,
// times its time factor), times the velocity factor, from its start
// length on; with "correct velocity by path" the velocity is scaled so
// that the whole velocity curve covers the whole path.
//
// Own record after the base record: int32 version 1, int32 record count,
// per record int32 version 1, float start length, float elapsed time,
// float time factor, float delay, int32 effect present and the effect's
// full record; then int32 death method, byte alive, int32 path present and
// the path record, int32 velocity present and the velocity record, byte
// use direction, byte correct velocity by path, float velocity factor.
class CGPathEffectContainer : public CGEffect {
public:
    static constexpr int32_t kClassID = 0x1008;
    static constexpr int32_t kOwnVersion = 1;
    // The full turn used by the direction angle.
    static constexpr float kTwoPi = 6.2831855f;

    // One controlled effect and where it is on the path.
    class CGPathControlledEffectData : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kRecordVersion = 1;

        ~CGPathControlledEffectData() override;

        virtual void OnCreateResources(int32_t resourceType);
        virtual void OnReleaseResources(int32_t resourceType);
        virtual void CreateVBs();
        // Clears and releases the effect.
        void Clear();

        // The effect with its count raised, or null.
        CGEffect* GetEffect() const { return m_pEffect.Get(); }
        CGEffect* PeekEffect() const { return m_pEffect.Peek(); }
        void SetEffect(CGEffect* effect) { m_pEffect.Assign(effect); }

        float m_fDelay = 0.0f;
        float m_fTimeFactor = 1.0f;
        float m_fStartLength = 0.0f;
        float m_fElapsedTime = 0.0f;

        int32_t GetClassID() override { return 0; }

    private:
        static bool GetEffectRow(CGPathEffectContainer::CGPathControlledEffectData& record, CEditParamValue& value);

        CGCountedRef<CGEffect> m_pEffect;
    };
    using Record = CGPathControlledEffectData;

    // Death methods, as the effect container's.
    static constexpr int32_t kDeathIfAllChildsDead = 0;
    static constexpr int32_t kDeathByCommand = 1;

    CGPathEffectContainer();
    ~CGPathEffectContainer() override;

    void Clear() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
              bool drawFiltered) override;
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;
    void CreateVBs() override;
    CGEffect* Clone() override;
    bool IsAlive() override;
    void Reset() override;
    bool Render() override;
    void Update(float dt) override;
    void ResetLogic() override;
    void UpdateLogic(float dt) override;
    void UpdateFullID() override;
    void ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) override;

    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_arrEffects.GetCount(); }
    CGEffect* GetChild(int32_t index) override;
    bool AddChild(CGEffect* child) override;
    bool InsertChild(int32_t index, CGEffect* child) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGEffect* child) override;
    bool SwapChildren(int32_t i, int32_t j) override;
    int32_t IndexOfChild(CGEffect* child) override;
    CGEffect* FindChild(const char16_t* name) override;
    CGEffect* ChildAtPoint(float x, float y) override;
    CGEffect* FindByPath(const char16_t* path, const char16_t* childName) override;
    void SortChildren(bool ascending) override;
    bool HitTest(float x, float y, float* z) override;
    bool GetBoundRect(CGRect* out, bool world) override;
    void CopyFrom(CGEffect* source) override;

    // Places every effect at its start length (and, with use direction,
    // turns it against the path's direction there).
    void Init();
    // The angle of the path's direction at a length: arccos of its x, or a
    // full turn less that when its y is negative.
    float DirectionAngle(float length);

    // The record without a reference of its own, or null.
    Record* PeekRecord(int32_t index) const;
    bool GetAliveFlag() const { return m_blAlive != 0; }
    IGVectorFunction* PeekPath() const { return m_pPath.Peek(); }
    // Holds the curve (count raised); null drops the one held.
    void SetPath(IGVectorFunction* path);
    IGScalarFunction* PeekVelocity() const { return m_pVelocity.Peek(); }
    void SetVelocity(IGScalarFunction* velocity);

    int32_t m_nDeathMethod = kDeathIfAllChildsDead;
    uint8_t m_blUseDirection = 0;
    uint8_t m_blCorrectVelocityByPath = 0;
    float m_fVelocityFactor = 1.0f;

    int32_t GetClassID() override { return kClassID; }
    // The base block, then the path block; every accepted write runs Init.
    static const CPropertyRowTable& GetPropertyRows();
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;

private:
    // A new record holding the effect, its parent and context set.
    Record* MakeRecord(CGEffect* effect);
    void Adopt(CGEffect* effect);
    // Updates one record; an effect that dies in its update is announced
    // and its record removed, a living one moved along the path.
    void UpdateRecord(int32_t index, float dt);
    void MoveAlongPath(Record& record, CGEffect& effect, float dt);
    // The velocity scale that makes the whole velocity curve cover the path.
    float PathCorrection();
    // The kind's own record after the base's; a reader appends the
    // controlled effects, nested no deeper than the load bound.
    bool Transfer(CRecordTransfer& t, bool drawFiltered);
    bool TransferRecords(CRecordTransfer& t, bool drawFiltered);
    bool TransferRecord(CRecordTransfer& t, int32_t index, bool drawFiltered);
    bool TransferCurves(CRecordTransfer& t);

    uint8_t m_blAlive = 1;
    CGRefArray<Record> m_arrEffects{8};
    CGCountedRef<IGVectorFunction> m_pPath;
    CGCountedRef<IGScalarFunction> m_pVelocity;
};

}  // namespace KV3
