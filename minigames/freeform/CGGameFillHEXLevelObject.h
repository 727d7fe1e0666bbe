#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/freeform/TBoardLookRecords.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Factory id 10028: the sliding hex painter. A hexagon of hexagonal cells;
// a painted head starts on the start cell, and a click on one of its six
// neighbours slides it that way, painting every free cell it passes until
// the next is not free. Solved when no free cell is left; a head that can
// no longer move with free cells left starts the board over. Arrows on the
// head's free neighbours bob along their axis.
//
// The grid is N columns (odd, at most 255) by (N + 1) / 2 rows, every other
// position a cell: the neighbours of d are d -/+ 2, d - N -/+ 1 and
// d + N -/+ 1, each only when it lies in the array and in the row it must
// lie in. Cell values: 0 none, 1 and 2 free, 3 blocked, 4 painted.
//
// Own record after the common one: int32 version 1, name, position, game
// rect, margin, N, head, start, arrow amplitude, time factor and shift, the
// move sound, six geometries (present word, record), then the layout block:
// the solved byte, the count, and per entry a present word followed by the
// value when non-zero. A game under way (a slide made) is written as
// version 2, which ends with the board as played (the state's tail), and
// loads as it was. The state holds int32 2, the fields up to the sound,
// the solved byte, the layout block and the board as played; the
// geometries go to the second stream after its own int32 2. A version 1
// record of an unsolved puzzle starts over from its start cell; one of a
// solved puzzle shows every free cell painted and stays solved.
class CGGameFillHEXLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10028;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    // The record of a game under way: version 1 and the board as played.
    static constexpr int32_t kUnderWayVersion = 2;
    // Version 2 of the state adds the board as played.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kMaxColumns = 255;
    static constexpr int32_t kNoCell = -100;

    enum ECell : int32_t { kEmpty = 0, kFree = 1, kFreeToo = 2, kBlocked = 3, kPainted = 4 };
    // The geometries in the order of the records and resource passes.
    enum EGeometry : int32_t { kNormal, kOver, kBlock, kArrow, kCursor, kPaintedLook, kGeometries };
    // The six directions: up-left, up-right, left, right, down-left, down-right.
    static constexpr int32_t kDirections = 6;

    CGGameFillHEXLevelObject();
    ~CGGameFillHEXLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Command strings (exact): skip and reset names act while unsolved,
    // "hide_marker", "show_marker" and "undo" always; command 13 skips
    // while unsolved; both kinds marked processed.
    void ExecuteEvent(CGEvent* event) override;
    // Keeps the sound context only and reloads the move sound.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    KV3_BOARD_LOOK_GAME_SLOTS

    // Clears completion and the solved flag, builds the default layout when
    // its size is not N x R, copies it to play, head := start; the undo list
    // is emptied and the saved head forgotten.
    void Init() override;
    // With a layout: completes, paints every free play cell, no head.
    void Skip() override;
    // Frees the cells of the last slide and puts the head back (once).
    void Undo();
    // The init action: both edit modes left, then Init.
    void InitGame();
    void SetEditMode(bool on);
    void SetFirstPosMode(bool on);
    // The row count as the editor sets it: N := 2 v - 1 when it differs
    // (start and head dropped), then Init; an N outside 1 .. 255 is refused.
    bool SetRowCount(int32_t rows);
    int32_t GetColumnCount() const { return m_nColumns; }
    // The neighbour of `cell` in direction `dir` inside the play array and
    // in its row; -1 when there is none.
    int32_t Neighbour(int32_t cell, int32_t dir) const;
    // Whether `cell` is one of the head's neighbours.
    bool IsHeadNeighbour(int32_t cell) const;
    CGVector2 CellCentre(int32_t cell) const;
    // The first free or blocked cell of the array shown whose normal shape
    // holds the scene point; -1 for none.
    int32_t HitCell(float x, float y) const;
    // Whether the play array holds no free cell (and the layout exists);
    // completes when so.
    bool TestSolution();
    // No free cell left on the board as played.
    bool BoardSolved() override;
    // A play click on `cell` (an index of the play array): the undo list
    // restarted, the move sound, the slide toward that neighbour of the
    // head, then the stuck test (the board starts over when the head is
    // boxed in with free cells left).
    void SlideTo(int32_t cell);
    void ReloadSound();

    float m_fBallsMargin = 40.0f;
    float m_fArrowAmplitude = 5.0f;
    float m_fArrowTimeFactor = 2.0f;
    float m_fArrowShift = 0.0f;
    bool m_blEditModeFirstPos = false;
    bool m_blMarkerHidden = false;
    CGString m_strSndMoveFilename;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_Geometry;
    std::vector<int32_t> m_arrLayout;
    std::vector<int32_t> m_arrPlay;
    std::vector<int32_t> m_arrUndo;
    int32_t m_nHead = kNoCell;
    int32_t m_nStart = kNoCell;
    int32_t m_nHover = -1;
    int32_t m_nSavedHead = kNoCell;
    float m_fArrowClock = 0.0f;
    float m_fArrowOffset = 0.0f;

private:
    struct Rows;
    KV3_GEOMETRY_SET_WALK(m_Geometry)
    const std::vector<int32_t>& Shown() const { return m_blEditMode ? m_arrLayout : m_arrPlay; }
    bool InPlay(int32_t cell) const { return cell >= 0 && static_cast<size_t>(cell) < m_arrPlay.size(); }
    bool IsFreeCell(int32_t cell) const;
    void BuildLayout();
    void EditClick(int32_t cell);
    void KeepSolved();
    void PlayMoveSound();
    bool TransferSettings(CRecordTransfer& t);
    bool TransferLayout(CRecordTransfer& t, bool& solved, std::vector<int32_t>& layout);
    // The board as played, kept in saved states.
    struct Play {
        std::vector<int32_t> play;
        int32_t head = kNoCell;
        std::vector<int32_t> undo;
        int32_t savedHead = kNoCell;
    };
    static bool TransferPlay(CRecordTransfer& t, Play& played);
    Play CurrentPlay() const;
    void RestorePlay(Play played);
    // Whether the board differs from a new game's (a slide made).
    bool IsUnderWay() const;
    // The level record and saved state.
    using Records = TBoardLookRecords<CGGameFillHEXLevelObject, &CGGameFillHEXLevelObject::m_arrLayout,
                                      &CGGameFillHEXLevelObject::TransferLayout, false>;
    friend Records;

    int32_t m_nColumns = 5;
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
