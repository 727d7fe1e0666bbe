#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/EditArraySlots.h"
#include "gamegui/ControlEnumSlots.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGLevel;
class CGSpriteAnimation;
class CGStringArray;
class CGUIMessageArray;

// State of one location after reading the level.
enum EGMapLocFlags : int32_t {
    EGMapLocFlags_Discovered = 1,
    EGMapLocFlags_Target = 2,
    EGMapLocFlags_Disabled = 4,
    EGMapLocFlags_NotOnMap = 8,
};

// Kind 32: the clickable map of the map screens. Each location is a
// geometry whose name is the path of a scene frame written with the
// screen's separator (the names are compared as text, never opened). After
// UpdateFromLevel the map knows per location whether its frame is
// discovered, disabled, off the map or holds a target, and which location
// holds the active frame; it draws a marker per state, the current-place
// animation and the hovered location tinted by the mouse state, and a click
// on a discovered, enabled location posts a Command whose user command is
// the location's name.
//
// Record after the common one: int32 version 4; the four colours, the
// active area, the LBtnDown byte, the command list, the location count and
// geometries, the target and undiscovered markers and the animation
// (present flag each); from 2 the disable marker; from 3 the LocPrefix
// string; from 4 the target-offset byte. The active-rect flag is not kept.
class CGUIInteractiveMap3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x723;
    static constexpr int32_t kOwnVersion = 4;
    // A location's geometry record takes at least this much.
    static constexpr uint32_t kMinLocationBytes = 8;

    CGUIInteractiveMap3();
    ~CGUIInteractiveMap3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIInteractiveMap3)
    KV3_EDIT_ARRAY_SLOTS
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;

    // Collects the level's pending paths with the separator and reads the
    // level through ApplyLevel; false without a level (the current
    // location then becomes -1 and nothing else changes).
    virtual bool UpdateFromLevel(CGLevel* level, char16_t separator, bool withTargets, bool allDiscovered);
    // The location flags and the current location from the level's frames,
    // with the pending paths given (used up as they are matched).
    void ApplyLevel(CGLevel* level, char16_t separator, bool withTargets, bool allDiscovered,
                    CGStringArray& pending);
    int32_t GetCurrentLocation() const { return m_nCurrentLocation; }
    // The first location (index order) under the point that is on the map;
    // -1 when none.
    int32_t HitLocation(float x, float y);
    // Posts the Command for the hovered location (none when it cannot be
    // travelled to), then the command list.
    void SendLocationCommand(uint32_t flags);

    void AddLocation(CGExpSimpleGeometryR* geometry);
    int32_t GetLocationCount() const { return m_arrGeom.GetCount(); }
    CGExpSimpleGeometryR* PeekLocation(int32_t index) const;
    int32_t GetLocationFlags(int32_t index) const;
    int32_t GetHovered() const { return m_nHovered; }
    bool IsPressed() const { return m_blPressed; }
    CGExpSimpleGeometryR* PeekTarget() const { return m_pGeomTarget.Peek(); }
    void SetMarkers(CGExpSimpleGeometryR* target, CGExpSimpleGeometryR* unknown, CGExpSimpleGeometryR* disable);
    void SetCurPlaceAnimation(CGSpriteAnimation* animation);

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_FRAME_SLOTS
    KV3_CONTROL_CLICK_SLOTS
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    CGRect m_rcActiveArea{-256.0f, -256.0f, 256.0f, 256.0f, 192.0f};
    bool m_blDrawActiveRect = false;
    bool m_blCommandToOnLBtnDown = false;
    bool m_blUseCurPlaceTargetOffset = true;
    uint32_t m_dwColorN = 0x40FFFFFFu;
    uint32_t m_dwColorMO = 0x80FFFFFFu;
    uint32_t m_dwColorMC = 0xFFFFFFFFu;
    uint32_t m_dwColorDis = 0x20808080u;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    CGString m_strLocPrefix;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    bool TransferLocations(CRecordTransfer& t, CGERenderer* renderer);
    bool TransferAnimation(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    int32_t FrameFlagsOf(CGLevel* level, std::u16string_view name, char16_t separator, bool withTargets);
    static int32_t UsePendingPaths(std::u16string_view name, char16_t separator, int32_t flags,
                                   CGStringArray& pending);
    // The location under the point when it can be hovered, else -1.
    int32_t HoverableAt(float x, float y);
    bool IsHoverable(int32_t index) const;
    // State Normal and no hovered location, when the control wants mouse
    // input and is not disabled.
    void ResetMouse();
    bool RemoveAllLocations();
    void RenderMarker(CGERenderer* renderer, CGExpSimpleGeometryR* marker, float x, float y, float alpha);
    void RenderCurrent(CGERenderer* renderer, float alpha);

    bool m_blPressed = false;
    int32_t m_nHovered = -1;
    CGRefArray<CGExpSimpleGeometryR> m_arrGeom{8};
    std::vector<int32_t> m_LocationFlags;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomTarget;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomUnknown;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomDisable;
    CGCountedRef<CGSpriteAnimation> m_pAnimCurPlace;
    int32_t m_nCurrentLocation = -1;
    // The frame path FrameFlagsOf builds, kept so updates reuse its room.
    std::u16string m_strFramePath;
    // The active frame's path ApplyLevel builds, kept so updates reuse its
    // room.
    CGString m_strActivePath;
    // The locations' indexes in the order ApplyLevel visits them, kept so
    // updates reuse its room.
    std::vector<int32_t> m_LocationOrder;
};

}  // namespace KV3
