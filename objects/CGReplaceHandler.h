#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "foundation/CGRefArray.h"
#include "scene/CGSysHandler.h"

namespace KV3 {

class CGEvent;
class CGLevelObject;
class CGReplaceLevelObject;
class IGLVCAPI;

// The logic machine's one real handler: it animates a replacement. The fly
// object optionally shrinks away on the spot (state 2), flies to the target
// turning and scaling (3), and at the drop (4) the drop events run, the fly
// object gets its flags back and fades out, the target is hidden (a text
// line counts down first) and the new object shown in its place; a target
// still counting (a text line or silhouette counter above its last find)
// only counts down and stays, even when it is to be deleted. 1.5 s later
// the handler is done (5) and a cloned or deleted fly object leaves its
// parent. The settings come from a replace template and from the event;
// the machine fills the fields before the first EnterState. Every state
// ends: the waits for the fly object to hide or shrink and the flight each
// last at most the longest motion (foundation/WaitBounds.h).
class CGReplaceHandler : public CGSysHandler {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kWaitHidden = 1;
    static constexpr int32_t kShrink = 2;
    static constexpr int32_t kFly = 3;
    static constexpr int32_t kDropped = 4;
    static constexpr int32_t kDone = 5;
    static constexpr float kDropDelay = 1.5f;

    CGReplaceHandler() = default;
    ~CGReplaceHandler() override;

    void SetTemplate(CGReplaceLevelObject* replaceTemplate);
    // Remembers the object's flags, takes its click and drag bits away
    // (with notification) and its parent.
    void SetFlyObject(CGLevelObject* object);
    void SetTarget(CGLevelObject* object);
    void SetNewObject(CGLevelObject* object);
    CGLevelObject* GetFlyObjectRef() override;
    // Enters the state and does its work; `index` is the handler's place in
    // the machine's list, carried by every event it sends.
    void EnterState(int32_t state, int32_t index);
    int32_t GetState() const { return m_nState; }

    void CleanUp() override;
    bool Render(CGERenderer* renderer) override;
    int32_t Update(int32_t frameId, int32_t index, float seconds) override;
    bool IsFinished() override { return m_nState == kDone; }
    void Finish(int32_t index) override;

    CGVector3 m_vStartPos;
    float m_fFlyTime = 0.0f;
    float m_fAngle = 0.0f;
    float m_fTargetScale = 0.0f;
    bool m_blDelTarget = false;
    bool m_blDelFlyObject = false;
    bool m_blCloneFly = false;
    bool m_blRotateFly = false;
    bool m_blScaleFly = false;
    int32_t m_nFlyEventExec = 0;
    int32_t m_nDropEventExec = 0;
    CGRefArray<CGEvent> m_arrFlyEvents{8};
    CGRefArray<CGEvent> m_arrDropEvents{8};

private:
    void EnterShrink();
    void EnterFly(int32_t index);
    void EnterDrop(int32_t index);
    void EnterDone();
    void RestoreFlyObject();
    // False when the state change ends with the target (a line still counting).
    bool CountDownTarget();
    void ShowNewObject();
    void RevealNewObject();
    void MarkCounterpartMissing();
    void RemoveTarget();
    void SendPhase(const CGRefArray<CGEvent>& own, int32_t exec, const CGRefArray<CGEvent>* fromTemplate,
                   int32_t index);
    bool WaitedFor(bool done, float seconds);
    void FlightStep(float seconds, int32_t index);
    CGVector3 TargetPoint();

    CGCountedRef<CGLevelObject> m_pTarget;
    CGCountedRef<CGLevelObject> m_pFlyObject;
    CGCountedRef<CGLevelObject> m_pNewObject;
    CGCountedRef<IGLVCAPI> m_pFlyParent;
    CGCountedRef<CGReplaceLevelObject> m_pTemplate;
    int32_t m_nState = kIdle;
    uint32_t m_nSavedFlags = 0xFFFFFFFFu;
    float m_fDropDelay = 3.0f;
    // Time spent waiting for the fly object to hide or shrink away.
    float m_fWaitTime = 0.0f;
    bool m_blSpeedLogged = false;
};

}  // namespace KV3
