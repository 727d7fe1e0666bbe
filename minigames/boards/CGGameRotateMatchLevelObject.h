#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/boards/CSteppedBoardBatch.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGSpriteAnimation;

// Factory id 10023: the turn-and-drop tile matrix. An n x n matrix holds
// empty cells, blocked cells, fixed tiles and loose tiles. A click on the
// left half turns the whole matrix a quarter turn counter-clockwise, on the
// right half clockwise; after the animated turn the loose tiles fall into
// empty cells with growing speed, and every 4-connected group of at least
// four loose tiles becomes fixed. Solved when no loose tile is left. A turn
// lasts the turn time, at most the longest delay, and a fall at most the
// longest motion (foundation/WaitBounds.h), whatever time and acceleration
// the game holds.
//
// Drawing and the mouse are about the position; hit tests and rects are the
// game rectangle moved by the position. A matrix whose cell count is not
// n x n does not turn.
//
// Own record after the common one: int32 version 1, name, both sound names,
// position, game rect, n, tile size, minimum group size, hover side, fall
// speed, angle, state, drop acceleration, turn time, elapsed turn time, both
// gear factors and positions, seven geometries and two animations (present
// word, record), the cells (count, 12 bytes each). n above 256, tile sizes
// and a drop acceleration beyond the reach of a record and an elapsed turn
// time below 0 are refused.
class CGGameRotateMatchLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10023;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x780000C7;
    static constexpr int32_t kMaxSize = 256;
    // pi / 2 in single precision.
    static constexpr float kQuarterTurn = 1.5707963705062866f;

    enum EKind : uint8_t { kEmpty = 0, kBlocked = 1, kFixed = 2, kLoose = 3 };
    enum EState : int32_t { kIdle = 0, kSolved = 1, kTurnLeft = 2, kTurnRight = 3, kFalling = 4, kSettled = 5 };
    enum EGeometry : int32_t {
        kGeomStatic,
        kGeomMovable,
        kGeomBase,
        kGeomGear1,
        kGeomGear2,
        kGeomArrowLeft,
        kGeomArrowRight,
        kGeometries
    };

    // One cell, as stored in memory and in the records (12 bytes).
    struct SCell {
        uint8_t kind = kEmpty;
        uint8_t initial = kEmpty;
        uint8_t solved = kEmpty;
        uint8_t visit = 0;
        float dx = 0.0f;
        float dy = 0.0f;
    };

    CGGameRotateMatchLevelObject();
    ~CGGameRotateMatchLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps only the sound context.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    KV3_DRAWN_LOOK_PASS_SLOTS(m_pGeometryRenderer)

    void Init() override;
    void Skip() override;
    void SaveInitState();
    void SaveTrueState();
    // n as set by the editor: the matrix rebuilt as n x n empty cells; below
    // 0 or above 256 refused with a log line.
    bool SetMatrixSize(int32_t n);
    // Takes the drop acceleration within the reach a record carries
    // (foundation/RecordIO.h), a value beyond it as the reach's end, so a
    // fall's speed stays a number and the record reads back; false (and a
    // log line) for one that is no number, which keeps the held one.
    bool SetDropAccel(float accel);
    int32_t MatrixSize() const { return m_nMatrixSize; }
    void ReloadSounds();

    // The cell's index, or -1 off the matrix.
    int32_t Cell(int32_t row, int32_t col) const;
    CGVector2 CellCentre(int32_t row, int32_t col) const;
    // (column, row) under a scene point, each truncated toward zero.
    std::array<int32_t, 2> PointToCell(float x, float y) const;
    // Starts a turn towards a side (-1 left, 1 right) when idle; false when
    // no turn starts.
    bool StartTurn(int32_t side);
    // Turns the cells a quarter counter-clockwise or clockwise; false (and
    // a log line) unless the matrix holds n x n cells.
    bool TurnCells(bool clockwise);
    // Moves loose tiles over empty cells down, row by row, until none moves
    // (at most n passes); each moved tile keeps its drawing place.
    void Settle();
    // The 4-connected cells of the start cell's kind, as (column, row); the
    // visit marks are clear before and after.
    const std::vector<std::pair<int32_t, int32_t>>& FindGroup(int32_t row, int32_t col);
    // Fixes every loose group of at least the minimum size.
    void FixGroups();
    bool HasLooseTile() const;
    // No tile left loose.
    bool BoardSolved() override { return !HasLooseTile(); }

    float m_fTileW = 70.0f;
    float m_fTileH = 70.0f;
    float m_fRotateTime = 0.8f;
    float m_fDropAccel = 3000.0f;
    CGString m_strSndRotateMtrxFilename;
    CGString m_strSndFixTileFilename;
    float m_fRotateFactorGear[2] = {1.0f, 1.0f};
    CGVector2 m_vPosGear[2] = {{-220.0f, 170.0f}, {220.0f, 170.0f}};
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_Geometry;
    std::array<CGCountedRef<CGSpriteAnimation>, 2> m_Cursor;
    std::vector<SCell> m_Cells;
    int32_t m_nState = kIdle;
    int32_t m_nHover = 0;
    float m_fElapsed = 0.0f;
    float m_fAngle = 0.0f;
    float m_fFallSpeed = 0.0f;
    // How long the fall under way has lasted (not kept in records: a fall
    // read from one has as long again).
    float m_fFallTime = 0.0f;
    int32_t m_nMinGroup = 4;
    CGCountedRef<CGBassSound> m_pRotateSound;
    CGCountedRef<CGBassSound> m_pFixSound;

protected:
    // The skip and reset texts with the letters folded (an empty text skips);
    // a reset leaves a solved board as it is.
    const SPuzzleCommands& Commands() const override;
    void ResetPuzzle() override;

private:
    void EndTurn();
    void Fall(float seconds);
    void CheckSolution();
    // After a read: a solved state the completion bits do not back settles
    // again (the next update checks the board), and the solved flag follows.
    void TakeReadState();
    void ClearVisits();
    void PushRuns(int32_t row, int32_t left, int32_t right, uint8_t kind);
    const std::vector<std::pair<int32_t, int32_t>>& SearchGroup(int32_t row, int32_t col);
    void Rebuild();
    float TurnDelta() const;
    void RenderCells(CGERenderer* renderer, float alpha);
    bool TransferSettings(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, std::vector<SCell>& cells);
    bool TransferLooks(CRecordTransfer& t, std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries>& geometry,
                       std::array<CGCountedRef<CGSpriteAnimation>, 2>& cursor, CGERenderer* renderer,
                       CGSndManager* sound, bool loadResources);
    void ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass);

    int32_t m_nMatrixSize = 6;
    CGERenderer* m_pGeometryRenderer = nullptr;
    std::vector<std::pair<int32_t, int32_t>> m_Stack;
    std::vector<std::pair<int32_t, int32_t>> m_Group;
    // The tiles of a frame, drawn a few batches at a time.
    CSteppedBoardBatch m_Batch;
};

}  // namespace KV3
