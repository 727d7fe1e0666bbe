#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TileGridPlacementSlots.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 17: a clock face whose hour and minute hands the player drags
// about the centre (the position) until the clock shows the true time, the
// minutes within a tolerance. The hands then snap to the true time, the
// clock locks and the game completes. Hands are geometries authored
// pointing to twelve; the hour hand turns 30 degrees an hour, the minute
// hand 6 degrees a minute (clockwise on screen).
//
// Own record after the common one: int32 version 2 (1 and 2 read); name,
// position, true hour and minute, current hour and minute; from 2 the
// minute tolerance; the hour and minute hands (present word and geometry
// record each); the active rect. The saved state holds version 1 and the
// fields (tolerance after the current minute, rect last) in the state
// file, version 1 and both hands in the resource stream.
class CGGameClockLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x442;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x400000C7;
    static constexpr float kHourAngle = 0.5235988f;
    static constexpr float kMinuteAngle = 0.10471976f;
    enum EDragMode : int32_t { kIdle = 1, kDragHour = 2, kDragMinute = 3, kSolved = 4 };

    CGGameClockLevelObject();
    ~CGGameClockLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    KV3_LEVEL_OBJECT_MOUSE
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override { return OnMouseLeave(x, y, keys); }
    bool CapturesMouse() override { return true; }
    void Skip() override;
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING
    KV3_LEVEL_OBJECT_SHAPE

    // Solved when the hour is the true hour and the minute lies within the
    // tolerance of the true minute (no wrap over the hour): the minute snaps,
    // the clock locks and completes. Otherwise the completion bits clear.
    void WinTest();
    void SetTolerance(int32_t minutes);
    int32_t GetTolerance() const { return m_nTrueMinEpsilon; }

    int32_t m_nTrueHour = 1;
    int32_t m_nTrueMin = 5;
    int32_t m_nTrueMinEpsilon = 2;
    int32_t m_nCurHour = 0;
    int32_t m_nCurMin = 0;
    int32_t m_nDragMode = kIdle;
    CGRect m_rcActiveRect;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomArrowHour;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomArrowMin;
    CGERenderer* m_pGeometryRenderer = nullptr;

private:
    bool TransferTimes(CRecordTransfer& t);
    bool TransferHands(CRecordTransfer& t, CGERenderer* renderer);
    bool PicksHand(CGExpSimpleGeometryR* hand, float angle, float x, float y) const;
    void DrawHand(CGERenderer* renderer, CGExpSimpleGeometryR* hand, float angle, const CGVector3& origin,
                  bool& result);
};

}  // namespace KV3
