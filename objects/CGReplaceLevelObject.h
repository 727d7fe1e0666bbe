#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// The base of the template objects that configure the logic machine's
// handlers (factory id 35 makes none): a name and an enable switch that
// nothing reads at run time. Its own name getter answers null.
//
// Own record after the common one: int32 version 1, the name, the switch as
// an int32.
class CGSysHandlerLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 1112;
    static constexpr int32_t kOwnVersion = 1;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return nullptr; }
    void SetName(const char16_t*) override {}
    bool IsSysHandler() override { return true; }
    // The base copy and the switch.
    void CopyFrom(CGLevelObject* source) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;

    CGString m_strName{u"sys_"};
    bool m_blEnable = true;

protected:
    explicit CGSysHandlerLevelObject(int32_t clsid) : CGLevelObject(clsid) {}
};

// Factory id 36: the template of flights, kept invisible and untouchable in
// the level's "Templates" frame. The replace handler reads its speeds and
// switches while a flight runs, applies its four masks to the fly object at
// the drop, and the logic machine runs its start, flight and drop events.
//
// Own record after the sys-handler part: int32 version 3, the start, flight
// and drop event lists (each an int32 count, then per element an int32
// present word and, when set, the event's record), the ease byte, the
// flying and turning speeds, the four masks; from 2 the shrink byte, from 3
// the flight byte. Its saved state is the common one.
class CGReplaceLevelObject : public CGSysHandlerLevelObject {
    KV3_PROPERTY_INTERFACE(CGSysHandlerLevelObject)

public:
    static constexpr int32_t kClassID = 1113;
    static constexpr int32_t kOwnVersion = 3;

    CGReplaceLevelObject();
    ~CGReplaceLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void CleanUp() override;
    // The sys-handler copy, clones of the source's events appended to the
    // three lists, then the switches, speeds and masks; not the name.
    void CopyFrom(CGLevelObject* source) override;
    // A new template named "replace_" filled by CopyFrom.
    CGLevelObject* Duplicate() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;

    // The three event lists; their elements are made by event kind.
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

    CGRefArray<CGEvent> m_arrOnStartEvents{8};
    CGRefArray<CGEvent> m_arrOnFlyEvents{8};
    CGRefArray<CGEvent> m_arrOnDropEvents{8};
    bool m_blFlySin = true;
    float m_fFlyingSpeed = 0.5f;
    float m_fAngleSpeed = 6.28f;
    int32_t m_nFlyLOFlagsOn = 0;
    int32_t m_nFlyLOFlagsOff = 0;
    int32_t m_nFlyLOAvailableFlagsOn = 0;
    int32_t m_nFlyLOAvailableFlagsOff = 0;
    bool m_blScale = true;
    bool m_blFly = true;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    CGRefArray<CGEvent>* FindEvents(const char16_t* name);
};

}  // namespace KV3
