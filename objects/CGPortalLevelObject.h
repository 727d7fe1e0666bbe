#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "objects/CGActiveRectLevelObject.h"

namespace KV3 {

class CGCmdEvent;
class CGEventArray;
class CGExpSimpleGeometryR;
class CGLevelFrame;

// Factory id 61: the way from one scene view to another. An active area
// (the active rect, or a geometry when it has one) names a target frame by
// its path below the level's root; a click sends "SetActiveFrame" with that
// path through the target frame's machine. While the mouse rests on it a
// highlight geometry is drawn in a tint, and after a delay a tooltip
// follows the mouse. A hidden portal locks its target's discovery, a shown
// one unlocks it. Optional event arrays run when the mouse first moves over
// it and when it leaves.
//
// Own record after the active rect's: int32 version 5, target path, from 2
// tooltip template and delay, from 3 the active and highlight geometries
// (present flag and record each) and the active-area switch (byte), from 4
// the tint, from 5 the move and leave arrays (present flag and array record
// each). The saved state skips the active rect's part: int32 1, path,
// template, delay, switch, tint and both arrays in the first stream, int32
// 1 and both geometries in the second.
class CGPortalLevelObject : public CGActiveRectLevelObject {
    KV3_PROPERTY_INTERFACE(CGActiveRectLevelObject)

public:
    static constexpr int32_t kOwnVersion = 5;
    static constexpr uint32_t kOutlineGeometryColor = 0xFF00FF00u;
    // Where the tooltip is built, out of sight.
    static constexpr float kTooltipAway = -10000.0f;

    CGPortalLevelObject();
    ~CGPortalLevelObject() override;

    // Stores the path, gives it to the command and drops the target found
    // before.
    void SetTargetFrameAddress(const char16_t* path);
    const CGString& GetTargetFrameAddress() const { return m_strTargetFrameAdress; }
    // Looks the target up through the level of the portal's frame.
    CGLevelFrame* FindTargetFrame();
    CGLevelFrame* PeekTargetFrame() const { return m_pTargetFrame.Peek(); }
    // Sets or clears the target's LockDiscover flag (looking the target up
    // first); nothing without a target.
    void SetTargetLocked(bool locked);
    CGCmdEvent* PeekCommand() const { return m_pCommand.Peek(); }
    // The tooltip object following the mouse (counted); null removes it.
    void SetTooltip(CGLevelObject* tooltip);
    CGLevelObject* PeekTooltip() const { return m_pTooltip.Peek(); }
    bool IsOver() const { return m_nOver != 0; }
    float GetCountdown() const { return m_fCountdown; }
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    void SetOverGeometry(CGExpSimpleGeometryR* geometry);
    CGEventArray* PeekMoveEvents() const { return m_pOnMouseMoveEvent.Peek(); }
    CGEventArray* PeekLeaveEvents() const { return m_pOnMouseLeaveEvent.Peek(); }
    // Creates (true) or drops (false) an event array; creating one that
    // exists is refused.
    bool EnableMoveEvents(bool enable);
    bool EnableLeaveEvents(bool enable);

    // Mouse operations; each answers true.
    bool OnMouseMove(float x, float y, uint32_t keys);
    bool OnMouseLeave(float x, float y, uint32_t keys);
    bool OnMouseLBtnDown(float x, float y, uint32_t keys);
    // Only a portal with a target takes the mouse.
    bool CapturesMouse() override { return static_cast<bool>(m_pTargetFrame); }

    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    CGLevelObject* Duplicate() override;
    void Reset() override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager*) override { m_pRenderer = renderer; }
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override;
    int32_t GetPropertyClassID(const char16_t* name) override;
    const char16_t* GetEditorKind(const char16_t* name) override;

    CGString m_strToolTipTemplate;
    float m_fToolTipDelay = 0.5f;
    bool m_blActiveAreaEnable = true;
    uint32_t m_dwOverGeomColor = 0xFFFFFFFFu;
    bool m_blShowOver = false;

private:
    // The tooltip from the frame's logic machine, hidden; none without one.
    void BuildTooltip();
    struct Rows;
    // The area B: the active geometry's bounds joined with the active rect
    // when the switch is on.
    CGRect Area();
    static bool TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& slot,
                                 CGERenderer* renderer);
    static bool TransferArray(CRecordTransfer& t, CGCountedRef<CGEventArray>& slot);
    void RunEvents(CGEventArray* events);

    int32_t m_nOver = 0;
    bool m_blArmed = false;
    float m_fCountdown = 0.5f;
    CGString m_strTargetFrameAdress;
    CGERenderer* m_pRenderer = nullptr;
    CGCountedRef<CGLevelFrame> m_pTargetFrame;
    CGCountedRef<CGLevelObject> m_pTooltip;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
    CGCountedRef<CGExpSimpleGeometryR> m_pOver;
    CGCountedRef<CGCmdEvent> m_pCommand;
    CGCountedRef<CGEventArray> m_pOnMouseMoveEvent;
    CGCountedRef<CGEventArray> m_pOnMouseLeaveEvent;
};

}  // namespace KV3
