#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "objects/CGContainerLevelObject.h"

namespace KV3 {

// Factory id 65: a container that shows one of its children at a time.
// Three child names choose it: the active tab (shown when resources are
// loaded and when the command "SetActiveTab" names a tab), the normal tab
// (shown when the mouse leaves) and the mouse-over tab (shown while the
// mouse moves over it). Only the shown child is drawn and updated; hit
// tests, rectangles and depth still take every child into account. Command
// events stop here; other events reach the object alone, never its
// children.
//
// Own record after the container's: int32 version 2, the active tab, from 2
// the normal and the mouse-over tabs. After a read the normal tab is shown,
// or the active one when there is no normal tab. The saved state holds
// int32 1 and the three names in the first stream, int32 1 in the second.
class CGTabContainerLevelObject : public CGContainerLevelObject {
    KV3_PROPERTY_INTERFACE(CGContainerLevelObject)

public:
    static constexpr int32_t kOwnVersion = 2;

    CGTabContainerLevelObject();
    ~CGTabContainerLevelObject() override;

    // The first child of that name becomes the shown child; an unknown name
    // (or null) leaves the shown child as it is.
    void ShowChildByName(const char16_t* name);
    CGLevelObject* PeekShownChild() const { return m_pShownChild.Peek(); }

    // Mouse operations: moving over shows the mouse-over tab, leaving the
    // normal tab; both answer true.
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLeave(float x, float y, uint32_t keys) override;

    void ExecuteEvent(CGEvent* event) override;
    // A copy named "<name>_clone" with the active and mouse-over tabs; its
    // normal tab stays empty and it shows nothing until its resources load.
    CGLevelObject* Duplicate() override;
    void CopyTabContainerFrom(CGTabContainerLevelObject* source);
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    void OnLoadResources() override;
    void CleanUp() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGString m_strActiveTab;
    CGString m_strNormalTab;
    CGString m_strOnMouseMoveTab;

private:
    struct Rows;
    // The own parts after the container's; on failure Load and LoadState
    // let go of the children the container part read.
    bool LoadOwn(CGFile& file);
    bool LoadOwnState(CGFile& state, CGFile* second);
    CGCountedRef<CGLevelObject> m_pShownChild;
};

}  // namespace KV3
