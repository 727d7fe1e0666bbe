#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"

namespace KV3 {

class CGERTexture;
class CRecordTransfer;

// Factory id 18: two rings of N balls crossing at two shared places (the
// same indices k1 and k2 in both rings). Command texts turn a ring one
// ball step either way; the game is solved when ring 1 holds only balls of
// the first colour. Turns are shown sliding, half a second a step.
//
// N must be above 2 and k1, k2 below N: other settings leave no unsolved
// board or reach outside the rings, so they are refused when set and when
// read.
//
// Own record after the common one: int32 version 4 (1 to 4 read); name,
// position; from 2 scale and angle; texture name, ball rect, ring-1
// centre, N, radius, k1, k2; from 4 the ball count n and n values of each
// ring; from 3 the turn shown, the count of first-colour balls, the
// ring-2 centre and the turn angle left. The saved state holds version 1
// and every field without gates.
class CGGameEightLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x411;
    static constexpr int32_t kRecordVersion = 4;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x20000006;
    static constexpr uint32_t kAvailableFlags = 0x200000C7;
    // Rings larger than this are refused (they would not fit a scene).
    static constexpr uint32_t kMaxBalls = 512;
    enum ETurn : int32_t { kNoTurn = 0, kRing1Left = 1, kRing1Right = 2, kRing2Left = 3, kRing2Right = 4 };

    CGGameEightLevelObject();
    ~CGGameEightLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // The ring commands, then the frame's skip; every command event is
    // marked processed.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    // Init: the solved board scrambled by 4N random turns until unsolved.
    void Reset() override;
    void Skip() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTexture(); }
    float GetZ() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS

    // Whether N, k1 and k2 make two rings the game can play.
    static bool IsPlayable(uint32_t balls, uint32_t k1, uint32_t k2);
    bool IsPlayable() const { return IsPlayable(m_nBallsCount, m_nIntersectID1, m_nIntersectID2); }
    // Turns a ring (a command's turn kind) with the shown animation; false
    // when a turn of another kind is being shown.
    bool Turn(int32_t kind);
    // The angle of one ball step: 2 pi / N.
    float Step() const;
    // Where ball i of a ring sits, in the game's own space.
    CGVector3 BallPosition(int32_t ring, int32_t i) const;
    bool LoadTexture();
    // Settings writes: a refused value leaves the settings and the board.
    void SetBallsCount(int32_t balls);
    void SetIntersect1(int32_t index);
    void SetIntersect2(int32_t index);
    int32_t GetBallsCount() const { return static_cast<int32_t>(m_nBallsCount); }
    int32_t GetIntersect1() const { return static_cast<int32_t>(m_nIntersectID1); }
    int32_t GetIntersect2() const { return static_cast<int32_t>(m_nIntersectID2); }

    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    CGString m_strTexFilename;
    CGRect m_rcBall;
    CGVector3 m_vCircle1Pos;
    float m_fCircleRad = 0.0f;
    uint32_t m_nBallsCount = 10;
    uint32_t m_nIntersectID1 = 1;
    uint32_t m_nIntersectID2 = 5;
    CGCountedRef<CGERTexture> m_pTexture;
    CGVector2 m_vTexExtent{1.0f, 1.0f};
    CGVector3 m_vCircle2Pos;
    int32_t m_nFirstColorCount = 0;
    int32_t m_nTurn = kNoTurn;
    float m_fTurnAngleLeft = 0.0f;
    CGArray<int32_t> m_arrRing1{8};
    CGArray<int32_t> m_arrRing2{8};

private:
    void TurnArrays(int32_t kind);
    void CopyShared(bool fromRing1);
    // A playable game's rings laid out solved: ring 1 all of the first
    // colour, ring 2 of the second but at the two shared places.
    bool LaySolvedRings();
    void CountFirstColor();
    void CenterRing2();
    void CompleteWhenSolved();
    bool TransferSettings(CRecordTransfer& t, bool gated);
    bool TransferBoard(CRecordTransfer& t);
    bool TransferMotion(CRecordTransfer& t);
    bool CheckRead(bool read);
    void DrawRing(CGERenderer* renderer, int32_t ring, uint32_t color);
};

}  // namespace KV3
