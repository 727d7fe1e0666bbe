#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Factory id 5: a group of scene objects placed in a space of its own
// (position, scale, rotation about z). It has no picture; drawing,
// updates, events, flag changes, resources and records pass to its
// children, which it holds counted in drawing order and which hold it back
// as their parent container.
//
// Own record after the common one: int32 version 3, position, from 2 scale
// and angle, name, from 3 the remove-if-dead switch (byte), int32 child
// count and each child's whole record. A child that cannot be read, and
// containers nested deeper than kMaxNesting, fail the read. The saved state
// holds int32 1, position, scale, angle, name, switch, child count and the
// children's states in the first stream, int32 1 and the children's second
// parts in the second.
class CGContainerLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x403;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr int32_t kMaxNesting = 100;

    CGContainerLevelObject();
    ~CGContainerLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strID.GetText(); }
    void SetName(const char16_t* name) override { m_strID.Assign(name); }
    // The base handling, then, unless that marked the event processed,
    // every child.
    void ExecuteEvent(CGEvent* event) override;
    bool IsContainer() override { return true; }
    // Controller links may drive the position only.
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    int32_t GetChildCount() override { return m_arrChildren.GetCount(); }
    CGLevelObject* GetChild(int32_t index) override { return m_arrChildren.GetAt(index); }
    // Gives the child this container's frame and this container as parent.
    bool AddChild(CGLevelObject* child) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGLevelObject* child) override;
    int32_t IndexOfChild(CGLevelObject* child) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    // "name" is this container; "name\rest" asks the children with "rest".
    CGLevelObject* FindByPath(const char16_t* path) override;
    bool GetPath(CGString& out, const char16_t* separator) override;
    // Depth order: nearest first, else back to front; depths closer than
    // 0.0001 compare equal.
    void SortChildren(bool nearestFirst) override;
    void CleanUp() override;
    bool SetFrame(CGLevelFrame* frame) override;
    void SetPosition(const CGVector3& position) override;
    void SetPositionRaw(const CGVector3& position) override { SetPosition(position); }
    CGVector3 GetPosition() override { return m_vPos; }
    CGVector3 GetPositionRaw() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    // A copy named "_clone" with duplicates of the children, unscaled and
    // unrotated.
    CGLevelObject* Duplicate() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void OnLanguageChanged() override;
    void Reset() override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    // With the remove-if-dead switch: alive while a child is.
    bool IsAlive() override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override;
    // Offset by the position's x and y only; the nearest child's depth.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override;

    // The nearest child under the point whose flags hold every bit of the
    // mask (the earlier on equal depth), with a reference; else null.
    CGLevelObject* HitTestChildren(float x, float y, uint32_t mask);
    CGLevelObject* FindChildByName(const char16_t* name);
    CGLevelObject* FindChildWithFlags(const char16_t* name, uint32_t mask) { return FindChild(name, mask, 0); }
    CGLevelObject* FindChild(const char16_t* name, uint32_t required, uint32_t excluded);
    // Scale and rotation grown by the fade and hover scales, then the
    // position.
    CGMatrix BuildRenderMatrix() const;
    // Name, position, duplicates of the children, the switch and the common
    // fields of the source; scale and angle stay.
    void CopyContainerFrom(CGContainerLevelObject* source);

    CGString m_strID;
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    bool m_blRemoveIfDeadChilds = false;

private:
    struct Rows;
    template <class Visit>
    void ForEachChild(Visit&& visit);
    bool ReadChildren(CRecordTransfer& t, CGFile* second, bool state, CGERenderer* renderer, CGSndManager* sound,
                      bool loadResources);

    CGRefArray<CGLevelObject> m_arrChildren{8};
};

}  // namespace KV3
