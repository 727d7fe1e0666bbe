#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "objects/MachineSending.h"
#include "scene/CGLevelObject.h"
#include "scene/IGAppearTemplate.h"

namespace KV3 {

class CGEvent;

// Factory id 39: what happens when another object is made to appear or to
// disappear, kept by a level as the template "appear_default". It draws
// nothing and takes no input: it holds two event lists, run for the object
// of an appear event through the logic machine. Events of the lists that
// address the placeholder "var_appear_obj" (or no object) by variable reach
// the appearing object under its name, on a fresh copy each run.
//
// Own record after the common one: int32 version 1 (not looked at when
// read), name, then each list as an int32 count followed by a present flag
// and an event record per slot. A count beyond the bytes left or an event
// record that cannot be read fails the load. The saved state holds int32 1,
// the name and both lists in the first stream and int32 1 in the second.
class CGAppearEffectLevelObject : public CGLevelObject, public IGAppearTemplate {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x45C;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr const char16_t* kPlaceholder = u"var_appear_obj";

    CGAppearEffectLevelObject();
    ~CGAppearEffectLevelObject() override;

    CGRefArray<CGEvent>& AppearEvents() { return m_arrOnAppearEvents; }
    CGRefArray<CGEvent>& DisappearEvents() { return m_arrOnDisappearEvents; }

    // Runs the appear list (or the disappear list) for the appearing object
    // through the logic machine of this object's frame; false when the
    // object lies in no frame or the frame has no machine.
    bool RunEvents(CGLevelObject* appearing, bool appear) override;
    // The same run with the sending given: without an appearing object each
    // event goes with no frame; with one, with the appearing object's frame,
    // placeholder events as copies aimed at the object's name.
    void RunEventsThrough(const MachineEventSender& send, CGLevelObject* appearing, bool appear);

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void CleanUp() override;
    // A copy named "<name>_clone" with clones of the events of both lists.
    CGLevelObject* Duplicate() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // The two lists through the array operations.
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

    CGString m_strName{u"appear_"};

private:
    struct Rows;
    CGRefArray<CGEvent>* FindList(const char16_t* name);
    bool TransferLists(CRecordTransfer& t);
    bool TransferList(CRecordTransfer& t, CGRefArray<CGEvent>& list);

    CGRefArray<CGEvent> m_arrOnAppearEvents{8};
    CGRefArray<CGEvent> m_arrOnDisappearEvents{8};
};

}  // namespace KV3
