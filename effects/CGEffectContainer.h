#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGSoundPalette;

// Kind 0, "Effect Container": holds child effects of any kind, updates and
// draws them inside its own transform, removes children that die (firing
// "OnEffectDead"), dies by its death method and plays the sound events it
// receives from its own sound palette.
//
// Own record after the base record: int32 version 3, int32 child count and
// the children's full records (kind first); from version 2 int32 death
// method and byte alive; from version 3 int32 palette present and the
// palette record.
class CGEffectContainer : public CGEffect {
    KV3_PROPERTY_INTERFACE(CGEffect)

public:
    static constexpr int32_t kClassID = 0x1003;
    static constexpr int32_t kOwnVersion = 3;

    // Death methods.
    static constexpr int32_t kDeathIfAllChildsDead = 0;
    static constexpr int32_t kDeathByCommand = 1;
    // The death-method enumeration of the property interface (the path
    // container shows the same).
    static constexpr const char16_t* kDeathMethodNames[] = {u"IfAllChildsDead", u"ByCommand"};
    static constexpr int32_t kDeathMethodValues[] = {kDeathIfAllChildsDead, kDeathByCommand};

    CGEffectContainer();
    ~CGEffectContainer() override;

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
    void Play() override;
    void Pause() override;
    bool Render() override;
    void Update(float dt) override;
    void ResetLogic() override;
    void UpdateLogic(float dt) override;
    void UpdateFullID() override;
    void ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) override;

    bool IsContainer() override { return true; }
    int32_t GetChildCount() override { return m_arrChildren.GetCount(); }
    CGEffect* GetChild(int32_t index) override { return m_arrChildren.GetAt(index); }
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

    int32_t GetDeathMethod() const { return m_nDeathMethod; }
    void SetDeathMethod(int32_t method) { m_nDeathMethod = method; }
    bool GetAliveFlag() const { return m_blAlive != 0; }
    CGSoundPalette* PeekSoundPalette() const { return m_pArrSndPalette.Peek(); }
    // Holds the palette (count raised); null drops the one held.
    void SetSoundPalette(CGSoundPalette* palette);

    int32_t GetClassID() override { return kClassID; }
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

private:
    struct Rows;
    // Gives the child this container as parent and its context.
    void Adopt(CGEffect* child);
    // The container's own record after the base's; a reader appends the
    // children and loads the palette into the one the container holds.
    bool Transfer(CRecordTransfer& t, bool drawFiltered);
    bool TransferChildren(CRecordTransfer& t, bool drawFiltered);
    bool TransferPalette(CRecordTransfer& t);
    // Updates one child; a child that dies in its update is announced and removed.
    void UpdateChild(int32_t index, float dt);
    void ExecuteSound(CGEffectEvent* event);

    int32_t m_nDeathMethod = kDeathIfAllChildsDead;
    uint8_t m_blAlive = 1;
    CGRefArray<CGEffect> m_arrChildren{8};
    CGCountedRef<CGSoundPalette> m_pArrSndPalette;
};

}  // namespace KV3
