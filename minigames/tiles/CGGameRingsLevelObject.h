#pragma once
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 25: the rings game. Each ring is a geometry turning about the
// game's position; a click turns the ring under the mouse by one step, a
// drag turns it continuously. Solved when every ring stands within the
// tolerance of 0 (or of the first ring's angle); the rings then snap to 0.
// The solution is tested only on a release and when the mouse leaves.
//
// Own record after the common one: int32 version 3 (1 to 3 read); name,
// position, game rect, tolerance, click angle, the fixed-zero switch (one
// byte), the ring count and per ring a present word and geometry for the
// normal and the hover picture; from 3 the hit rect; from 2 each ring's
// angle and the solved switch (int32). A ring with neither picture is
// dropped on reading, its angle read and passed over. The saved state is
// the base one, the class id and the same fields, so a game saved and
// loaded keeps its rings and their angles.
class CGGameRingsLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x450;
    static constexpr int32_t kRecordVersion = 3;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr float kTwoPi = 6.2831854820251465f;
    static constexpr float kPi = 3.1415927410125732f;
    static constexpr float kDefaultEpsilon = 0.15707964f;
    static constexpr float kDefaultClickAngle = 0.31415927f;

    // One ring: its pictures and its turn about z, kept in [0, 2 pi].
    struct CRingEntry {
        CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
        CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
        float m_fRingAngle = 0.0f;
    };

    CGGameRingsLevelObject();
    ~CGGameRingsLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_DRAG
    bool CapturesMouse() override { return true; }
    void Reset() override { Init(); }
    void Skip() override { Solve(); }
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_RESOURCES
    void OnLoadResources() override;
    float GetZ() override { return m_rcGame.z + m_vPos.z; }
    // Inside the hit rect moved by the position, edges included.
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS
    // The game rect: the union of the rings' picture bounds.
    virtual void UpdateGameRect();

    // Each ring at a random multiple of the click angle.
    void Init();
    // Every ring to 0 and the game completed (once).
    void Solve();
    void CheckSolved();
    // Every ring turned to the reference angle.
    bool BoardSolved() override;
    // The rings in ascending order of their normal pictures' names.
    void SortByName();
    // Stores a click angle above 0; others are refused with a log line.
    bool SetClickAngle(float angle);
    float GetClickAngle() const { return m_fClickAngle; }
    // The angle brought back into [0, 2 pi] (one wrap).
    static float WrapAngle(float angle);

    CGRect m_rcCollizion{-32.0f, -32.0f, 32.0f, 32.0f, 0.0f};
    std::vector<CRingEntry> m_arrRings;
    float m_fRingAngleEpsilon = kDefaultEpsilon;
    bool m_blFixedZeroAngle = true;
    int32_t m_nSelRing = -1;
    bool m_blPressed = false;
    bool m_blDragged = false;
    bool m_blSolved = false;
    CGVector2 m_vLastMouse;
    CGVector2 m_vCurMouse;

private:
    template <class, auto, auto, auto, auto>
    friend struct TRingMouse;
    void HoverRing(float x, float y);
    void DragRing(float x, float y);
    bool IsRing(int32_t index) const;
    bool CanPressRing() const { return IsRing(m_nSelRing); }
    void ClickRing();
    void TestSolved() { CheckSolved(); }
    CGMatrix RingMatrix(const CRingEntry& ring) const;
    bool TransferRings(CRecordTransfer& t, bool createNow, std::vector<bool>& kept);
    // The fields after the base record, in the level record and the state.
    bool WriteOwn(CGFile& file);
    bool ReadOwn(CGFile& file, CGERenderer* renderer, bool loadResources);

    float m_fClickAngle = kDefaultClickAngle;
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
