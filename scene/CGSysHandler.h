#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
class CGEvent;
class CGLevelObject;

// A running logic handler: an animated action the logic machine keeps in its
// list, updates every frame, draws over the GUI and deletes once it reports
// itself finished. Objects made by events addressed to the handler travel
// with it. The base does nothing over time and is finished at once; the
// replace handler of the scene objects is the real kind.
class CGSysHandler : public CRefCounter {
public:
    CGSysHandler() = default;
    ~CGSysHandler() override;

    // Releases every attached object.
    virtual void CleanUp();
    // Appends the object with a reference; false for null.
    virtual bool AddObject(CGLevelObject* object);
    virtual void ClearObjects();
    virtual bool Render(CGERenderer*) { return false; }
    // `index` is the handler's place in the machine's list this frame.
    virtual int32_t Update(int32_t /*frameId*/, int32_t /*index*/, float /*seconds*/) { return 0; }
    virtual bool IsFinished() { return true; }
    // Hands the event to every attached object in order; nothing for null.
    virtual void ExecuteEvent(CGEvent* event);
    // Jumps to the end at once.
    virtual void Finish(int32_t /*index*/) {}
    // The object the handler carries through the air, with a reference, or
    // null; the machine looks at it when it searches shown objects.
    virtual CGLevelObject* GetFlyObjectRef() { return nullptr; }

    int32_t GetObjectCount() const { return m_arrObjects.GetCount(); }
    // The attached object at the index without a reference, or null.
    CGLevelObject* PeekObject(int32_t index) const;

protected:
    CGRefArray<CGLevelObject> m_arrObjects{8};
};

}  // namespace KV3
