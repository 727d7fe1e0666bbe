#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 10022: the sliding-bar ball board. A board of rows x columns
// cells holds balls and target marks; straight bars lie along a row or a
// column. A release over one of a bar's two end cells slides the bar one
// cell towards that end: a ball just in front of the leading end is pushed
// one cell further and the balls inside the bar travel with it, at the
// bar's speed in cells a second (bounded by foundation/WaitBounds.h: a cell
// within the longest motion). Solved when every target holds a ball.
//
// The board is centred on the position (drawing and mouse about it); hit
// tests and rects are the game rectangle moved by the position. A board
// with rows or columns below 1 is empty: nothing is drawn, hit or moved.
//
// Own record after the common one: int32 version 1, name, position, game
// rect, rows, columns, speed, move sound, ball and target geometry (present
// word, record), cells (count, {ball, target} byte pairs), begin cells
// (the same), controls (count, records). Rows or columns above 256 are
// refused.
class CGGameExorbisLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10022;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kMaxSide = 256;

    // The two ends of a bar.
    enum EEnd : int32_t { kEnd1 = 0, kEnd2 = 1 };
    // What an end shows, in the order the drawing tests them (the last is
    // the normal look).
    enum ELook : int32_t { kDisable = 0, kPress = 1, kOver = 2, kNorm = 3, kLooks = 4 };

    // A bar: its orientation, start cell (end 1: lowest row and column),
    // length, display marks and looks of both ends.
    class CGControl : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static constexpr int32_t kGeometries = 10;
        ~CGControl() override;
        int32_t GetPropertyClassID(const char16_t* name) override;
        static CGControl* Make();

        // Cell of an end: (row, column).
        std::array<int32_t, 2> EndCell(int32_t end) const;
        // The geometry drawn for an end in its current marks (null for none).
        CGExpSimpleGeometryR* EndLook(int32_t end) const;
        // The ten geometries in record order (norm, press, over, disable of
        // end 1 and of end 2, plane 1, plane 2).
        std::array<CGCountedRef<CGExpSimpleGeometryR>*, kGeometries> RecordGeometries();
        void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);
        bool TransferPlace(CRecordTransfer& t);
        bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);

        bool m_blLocation = false;  // true: along a row
        int32_t m_nInitCol = -1;
        int32_t m_nInitRow = -1;
        int32_t m_nCol = -1;
        int32_t m_nRow = -1;
        int32_t m_nCount = 6;
        // Over, press and disable marks per end.
        std::array<bool, 2> m_Over{};
        std::array<bool, 2> m_Press{};
        std::array<bool, 2> m_Disable{};
        // Looks per end, indexed by ELook.
        std::array<std::array<CGCountedRef<CGExpSimpleGeometryR>, kLooks>, 2> m_Look;
        std::array<CGVector2, 2> m_vPlanePos{};
        std::array<CGCountedRef<CGExpSimpleGeometryR>, 2> m_Plane;
    };

    // One cell: a ball, a target mark, and whether its ball moves with the
    // current slide.
    struct SCell {
        uint8_t ball = 0;
        uint8_t target = 0;
        uint8_t moving = 0;
    };

    CGGameExorbisLevelObject();
    ~CGGameExorbisLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override;
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED_DRAWING

    void Init() override;
    // Bars back to their initial starts, a ball on every target, completed.
    void Skip() override;
    // The begin matrix := the board.
    void SaveBeginMatrix();
    // Sizes set by the editor: stored, then the board emptied and refilled
    // with rows x columns empty cells; above 256 refused with a log line.
    bool SetRows(int32_t rows);
    bool SetCols(int32_t cols);
    int32_t Rows() const { return m_nRows; }
    int32_t Cols() const { return m_nCols; }
    void ReloadSound();

    // Whether the board has cells to play on (rows, columns and a cell size
    // above 0).
    bool HasBoard() const;
    // The cell's index, or -1 off the board.
    int32_t Cell(int32_t row, int32_t col) const;
    // The centre of a cell about the position.
    CGVector2 CellCentre(int32_t row, int32_t col) const;
    // The (row, column) under a scene point, each truncated toward zero.
    std::array<int32_t, 2> PointToCell(float x, float y) const;
    // The (control, end) whose end cell lies under a scene point, or -1.
    std::array<int32_t, 2> ControlEndAt(float x, float y) const;
    bool IsMoveAllowed(int32_t control, int32_t end) const;
    // Slides the bar towards the end when allowed; false otherwise.
    bool Move(int32_t control, int32_t end);
    // Every target holds a ball.
    bool IsSolution() const;
    void UpdateControlStates();

    float m_fSpeedMove = 0.7f;
    CGString m_strMoveSndFilename;
    CGRefArray<CGControl> m_arrControls;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomBall;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomTarget;
    bool m_blSetBallMode = false;
    bool m_blSetTargetMode = false;
    std::vector<SCell> m_Board;
    std::vector<SCell> m_Begin;
    CGCountedRef<CGBassSound> m_pMoveSound;
    int32_t m_nHover = -1;
    int32_t m_nActive = -1;
    bool m_blMoving = false;
    CGVector2 m_vAnimStart;
    CGVector3 m_vDisplacement;
    float m_fRemaining = 0.0f;

protected:
    // The skip texts exactly, "reset" with the letters folded.
    const SPuzzleCommands& Commands() const override;

private:
    IElementArray* FindElementArray(const char16_t* name);
    void CheckSolution();
    void Resize();
    void FinishMove();
    // After a load: a solved board not yet completed finishes its move.
    void EndLoadedMove();
    // A record read whole replaces the looks, boards and bars; one that did
    // not read cleans the game up and answers false.
    bool TakeRead(bool read, CGCountedRef<CGExpSimpleGeometryR>& ball, CGCountedRef<CGExpSimpleGeometryR>& target,
                  std::vector<SCell>& board, std::vector<SCell>& begin, CGRefArray<CGControl>& controls);
    bool IsEndOfOther(int32_t control, int32_t row, int32_t col) const;
    void RenderControl(CGERenderer* renderer, const CGControl& control, float alpha) const;
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);
    bool TransferSettings(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, std::vector<SCell>& cells);

    int32_t m_nRows = 5;
    int32_t m_nCols = 5;
    CGERenderer* m_pGeometryRenderer = nullptr;
    TElementArray<CGControl, &CGControl::Make> m_ControlArray{u"m_arrControls", m_arrControls};
};

}  // namespace KV3
