#pragma once
#include <cstdint>

namespace KV3 {

class CGEvent;
class CGLevelFrame;
class CGLevelObject;
class CGLogicVM;
class CGProduction;

// The application's side of a level: the logic machine makes every call on
// it and reads no result. The application object and its screens implement
// it; the level hands it to its logic machine, which keeps it without a
// reference, so the handler must outlive the level's logic.
//
// Operations in their fixed order.
class IUserHandler {
public:
    // An event addressed to the user handler, an event left unprocessed by
    // the routing, the level-complete command or a hint message. The handler
    // marks the event processed when it acted on it; the logic machine looks
    // at that mark only where its routing says so.
    virtual void HandleEvent(CGEvent* event) = 0;
    // A hint was placed on a target inside `object`; `automatic` is 1 for
    // the automatic hint, 0 for one the player asked for.
    virtual void OnHintInsideObject(CGLevelObject* object, int32_t automatic) = 0;
    // A left button press went through the click logic: the result bits,
    // the design position and the GUI manager's mouse key word.
    virtual void OnMouseClickProcessed(uint32_t result, float x, float y, uint32_t keyState) = 0;
    // The player asked for a hint and one of this kind was shown.
    virtual void OnHint(int32_t kind) = 0;
    // A production fired.
    virtual void OnExecPredicate(CGProduction* production) = 0;
    // The active or the modal frame changed; the frame may be null.
    virtual void OnActiveFrameChanged(CGLevelFrame* frame) = 0;
    // The UI-logic, automatic-hint or system-command switch changed.
    virtual void OnLogicStateChanged(CGLogicVM* machine) = 0;

protected:
    ~IUserHandler() = default;
};

}  // namespace KV3
