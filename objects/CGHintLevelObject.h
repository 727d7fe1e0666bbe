#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/MachineSending.h"
#include "scene/IGHintTemplate.h"

namespace KV3 {

class CGEvent;

// Factory id 31: the template of a hint marker. A container whose children
// make up the marker's look, with the range of object counts it serves, the
// mode it serves (automatic or asked for) and two event lists: the common
// list runs once per hint, the per-object list for each marked object.
// Events of the per-object list addressed by variable to "var_hint_obj" (or
// to no object) are executed by the marked object itself. A marker lives
// while one of its children lives.
//
// Own record after the container's: int32 version 3, min count, max count,
// from 3 the automatic switch (byte), the per-object list, from 2 the common
// list; a list is an int32 count, then per slot an int32 present flag and,
// when it is nonzero, the event record. A count beyond the bytes left or an
// event that cannot be read fails the load. The saved state holds int32 1,
// both counts, the switch and both lists in the first stream, int32 1 in
// the second.
class CGHintLevelObject : public CGContainerLevelObject, public IGHintTemplate {
    KV3_PROPERTY_INTERFACE(CGContainerLevelObject)

public:
    static constexpr int32_t kClassID = 0x456;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr const char16_t* kPlaceholder = u"var_hint_obj";
    static constexpr const char16_t* kHelpText =
        u"Use variable (var_hint_obj) as reference to the highlighted object.";

    CGHintLevelObject();
    ~CGHintLevelObject() override;

    bool IsAutoHintTemplate() const override { return m_blAutoHintObject; }
    int32_t GetMinLettersCount() const override { return m_nMinLettersCount; }
    int32_t GetMaxLettersCount() const override { return m_nMaxLettersCount; }
    bool RunOnActivateEventsCommon() override;
    bool RunOnActivateEvents(CGLevelObject* target) override;
    // The per-object run with the sending given: placeholder events go to
    // the target's ExecuteEvent, every other one to the sender with this
    // object's frame.
    void RunEventsThrough(const MachineEventSender& send, CGRefArray<CGEvent>& list, CGLevelObject* target);

    CGRefArray<CGEvent>& OnActivateEvents() { return m_arrOnActivateEvents; }
    CGRefArray<CGEvent>& OnActivateEventsCommon() { return m_arrOnActivateEventsCommon; }

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    // A copy named "<name>_clone": duplicated children, the range and mode,
    // clones of the events of both lists.
    CGLevelObject* Duplicate() override;
    // Alive while a child is, whatever the remove-if-dead switch says.
    bool IsAlive() override;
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

    bool m_blAutoHintObject = false;
    int32_t m_nMinLettersCount = 0;
    int32_t m_nMaxLettersCount = 10000;

private:
    struct Rows;
    // The own parts after the container's; on failure Load and LoadState
    // let go of the children the container part read.
    bool LoadOwn(CGFile& file);
    bool LoadOwnState(CGFile& state, CGFile* second);
    CGRefArray<CGEvent>* FindList(const char16_t* name);
    bool TransferList(CRecordTransfer& t, CGRefArray<CGEvent>& list);

    CGRefArray<CGEvent> m_arrOnActivateEvents{8};
    CGRefArray<CGEvent> m_arrOnActivateEventsCommon{8};
};

}  // namespace KV3
