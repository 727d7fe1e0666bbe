#pragma once
#include <cstdint>

#include "foundation/CGControlable.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGEvent;
class CGLevelFrame;
class CGLevelObject;
class CGString;
class CGStringArray;
struct CGMatrix;

// The scene-tree node that frames, namespaces and scene objects share, so
// the logic machine and the GUI walk them alike. Every operation answers
// here as a node without children, name or parent does (null, false, 0 or
// -1, doing nothing); each node kind overrides what it has. Operations that
// hand out a node give it with a reference the caller releases.
//
// The searches, hit tests and collections over children, and the logic
// variables and productions a node holds, join this interface with the
// frames that answer them.
class IGLVCAPI : public CGControlable {
public:
    virtual void SetName(const char16_t* name);
    // Applies one event to the node.
    virtual void ExecuteEvent(CGEvent* event);
    // Appends the names of the logic variables the node reports to; true
    // when the list is then not empty.
    virtual bool CollectEventNames(CGStringArray& names);
    virtual bool IsContainer();
    virtual IGLVCAPI* GetParent();

    virtual int32_t GetChildCount();
    virtual CGLevelObject* GetChild(int32_t index);
    virtual bool AddChild(CGLevelObject* child);
    virtual bool InsertChild(int32_t index, CGLevelObject* child);
    virtual bool RemoveChildAt(int32_t index);
    virtual bool RemoveChild(CGLevelObject* child);
    virtual bool SwapChildren(int32_t i, int32_t j);
    virtual int32_t IndexOfChild(CGLevelObject* child);

    virtual CGVector3 GetWorldPosition();
    // Fills `out` with the node's world matrix and returns it; null (and
    // `out` untouched) when the node has none.
    virtual CGMatrix* GetWorldMatrix(CGMatrix& out);
    virtual CGLevelFrame* FindFrameByPath(const char16_t* path);
    virtual CGLevelObject* FindByPath(const char16_t* path);
    // Appends the node's path, each name followed by the separator.
    virtual bool GetPath(CGString& out, const char16_t* separator);
    virtual void SortChildren(bool ascending);
    virtual float GetDepth();
    virtual float GetEffectiveAlpha();
    // Lets go of what the node holds (links, children, lists).
    virtual void CleanUp();
};

}  // namespace KV3
