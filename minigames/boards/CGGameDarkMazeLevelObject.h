#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/boards/CGButton.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "render/CGERRectBatch.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERTexture;
class CGSpriteAnimation;
class CParticleSystem;

// Factory id 10036: the dark maze. A chip stands in a cell of a grid whose
// cells carry walls on their four sides; a shade texture centred on the chip
// hides the rest. Arrow buttons around the chip show the open sides; a click
// sends the chip one cell that way and it runs on along a corridor until a
// junction, a dead end or the cell where the click started it, a cell a
// second at its speed, a straight run across the grid within the longest
// motion at the slowest (foundation/WaitBounds.h). Solved when a step ends
// on the finish cell. In editing mode the plan is drawn and a click on a
// neighbour of the chip's cell carves (with Ctrl: walls) the side between
// them and moves the chip there.
//
// A cell byte holds wall bits: 1 right, 2 top, 4 left, 8 bottom. Every cell
// lookup is bounded: a cell outside the grid or the stored cells counts as
// walled on every side. The grid is centred on the position; GetRect and
// hit tests are the grid.
//
// Own record after the common one: int32 version (4 written), name,
// position, shade texture, walk sound, tile width and height, rows,
// columns, chip row and column, start and finish cells, the solved byte,
// the run and stand animations (present word, record), the last direction,
// the chip speed, the four arrows (present word, button record), the four
// enable bytes, from version 2 the arrows' distance, the cell count and the
// cells, from version 3 the particle system (present word, kind, record),
// from version 4 the shade width and height. A chip walking (a level saved
// during a step) is written as version 5, the version-4 record followed by
// the walk (TransferWalk); any other chip keeps version 4. The saved state
// (version 2) ends with the same walk. A record or state read with the
// chip standing unsolved on the finish ends that step at the next frame,
// which completes the game.
class CGGameDarkMazeLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10036;
    static constexpr int32_t kClassID = 0x45F;
    static constexpr int32_t kRecordVersion = 4;
    static constexpr int32_t kWalkRecordVersion = 5;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x20000006;
    static constexpr uint32_t kAvailableFlags = 0x3B0000C7;
    static constexpr uint32_t kCleanFlags = 0x60000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x7B000006;
    static constexpr int32_t kMaxSide = 256;
    // The slowest chip, in cells a second: a step takes 1 / speed seconds,
    // which leaves the float range for a speed near the smallest floats.
    static constexpr float kMinChipSpeed = 0.001f;
    static constexpr int32_t kManagedEvent = 16;
    // Wall bits of a cell.
    static constexpr uint8_t kWallRight = 1;
    static constexpr uint8_t kWallTop = 2;
    static constexpr uint8_t kWallLeft = 4;
    static constexpr uint8_t kWallBottom = 8;
    static constexpr uint8_t kClosed = 15;
    // Directions; the arrows are kept in the order left, right, up, down.
    enum EDirection : int32_t { kNone = 0, kLeft = 1, kUp = 2, kRight = 3, kDown = 4 };
    enum EArrow : int32_t { kArrowLeft = 0, kArrowRight = 1, kArrowUp = 2, kArrowDown = 3 };
    static constexpr int32_t kArrowCount = 4;
    // The plan's colours.
    static constexpr uint32_t kWallColor = 0x7FFF0000u;
    static constexpr uint32_t kChipColor = 0x7F0000FFu;
    static constexpr uint32_t kGridColor = 0x7F00FF00u;

    CGGameDarkMazeLevelObject();
    ~CGGameDarkMazeLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool CapturesMouse() override { return m_blEditingMode || !m_blSolved; }
    // The chip standing on the finish cell.
    bool BoardSolved() override { return !m_blMoving && m_nChipRow == m_nFinishRow && m_nChipCol == m_nFinishCol; }
    KV3_LEVEL_OBJECT_SHAPE
    KV3_DRAWN_GAME_SLOTS

    // The chip at the start, standing, unsolved; flags and sound untouched.
    void Init() override;
    // The chip on the finish, completed (also when solved already).
    void Skip() override;
    // The chip at the start and every cell closed.
    void NewMaze();

    bool SetRows(int32_t rows);
    bool SetColumns(int32_t columns);
    // Refused (false, logged) below kMinChipSpeed or when not finite.
    bool SetChipSpeed(float speed);
    static bool ChipSpeedFits(float speed) { return std::isfinite(speed) && speed >= kMinChipSpeed; }
    // The shade rectangle and the arrows' places.
    void Layout();
    void ReloadShade();

    // The cell byte of (row, column); closed outside the grid or the cells.
    uint8_t CellWalls(int32_t row, int32_t column) const;
    // Whether the side of direction `direction` is open from (row, column)
    // and leads to a cell of the grid (an open outer wall leads nowhere).
    bool IsWayOpen(int32_t row, int32_t column, int32_t direction) const;
    // The enable bytes from the chip's cell.
    void UpdateArrows();
    // The one way on other than back, or kNone.
    int32_t CorridorDirection() const;
    void StartStep(int32_t direction);
    // The cells a second the chip walks: its speed, at least what takes it
    // across the whole grid within the longest motion
    // (foundation/WaitBounds.h).
    float ChipRate() const;
    // The grid's top-left corner.
    CGVector3 GridCorner() const;
    // A design point in the chip's frame with the chip standing.
    CGVector2 ChipPoint(float x, float y) const;

    // The editing plan in the grid's frame: the walls and the chip, then the
    // grid lines over them in one draw.
    void RenderPlan(CGERenderer* renderer);
    // The plan's walls and chip, which the grid lines cover.
    void RenderPlanCells(CGERenderer* renderer);

    int32_t GetRows() const { return m_nRows; }
    int32_t GetColumns() const { return m_nCols; }
    float GetChipSpeed() const { return m_fChipSpeed; }

    bool m_blEditingMode = false;
    float m_fTileWidth = 32.0f;
    float m_fTileHeight = 32.0f;
    CGCountedRef<CGSpriteAnimation> m_pChipRunAnim;
    CGCountedRef<CGSpriteAnimation> m_pChipStandAnim;
    int32_t m_nStartRow = 0;
    int32_t m_nStartCol = 0;
    int32_t m_nFinishRow = 0;
    int32_t m_nFinishCol = 0;
    CGString m_strShadeTexFilename;
    float m_fShadeWidth = 512.0f;
    float m_fShadeHeight = 512.0f;
    CGString m_strWalkSndFilename;
    std::array<CGCountedRef<CGButton>, kArrowCount> m_Arrows;
    float m_fButtonsDeltaPos = 0.0f;
    CGCountedRef<CParticleSystem> m_pOnChipPS;

    std::vector<uint8_t> m_arrCells;
    int32_t m_nChipRow = 0;
    int32_t m_nChipCol = 0;
    int32_t m_nLastDirection = kLeft;
    bool m_blMoving = false;
    CGVector2 m_vStepOffset;
    float m_fStepTime = 0.0f;
    std::array<bool, kArrowCount> m_Enabled{};
    CGCountedRef<CGERTexture> m_pShade;
    CGRect m_rcShade;
    // The cell where the player's click started the present run.
    int32_t m_nRunStartRow = -1;
    int32_t m_nRunStartCol = -1;
    // The next step's end resumes a walk a saved state cut.
    bool m_blResumeWalk = false;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    struct SSettings;
    bool CheckSide(int32_t value, const char16_t* what);
    void MakeGrid(int32_t rows, int32_t columns, uint8_t walls);
    // The chip standing unsolved on the start cell, no step under way.
    void StandAtStart();
    void EndStep();
    void StopWalkSound();
    void EditClick(float x, float y, uint32_t keys);
    // Queues a wall of the editing plan.
    void AddWall(float left, float top, float right, float bottom);
    void RenderChip(CGERenderer* renderer, float alpha);
    CGVector2 ChipDrawn() const;
    SSettings TakeSettings() const;
    void PutSettings(const SSettings& settings);
    bool TransferSettings(CRecordTransfer& t);
    // The last direction and the chip speed (one of 0 or below, or not
    // finite, reads as 1 with a log line).
    bool TransferSpeed(CRecordTransfer& t);
    bool TransferEnables(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, std::vector<uint8_t>& cells);
    // The saved state's play part: settings, speed, enables, the arrows'
    // offset, the cells and the shade size.
    bool TransferPlayState(CRecordTransfer& t, std::vector<uint8_t>& cells);
    bool TransferResources(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources,
                           bool withParticles);
    // Ends a record or state read: a failed read puts the kept settings back
    // and cleans up; one that held takes the cells read, no step under way.
    bool TakeRead(bool read, const SSettings& kept, std::vector<uint8_t>& cells);
    void AfterRead(CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    // The walk under way: the moving word, then for a moving chip the cell
    // its run started from, the step's offset and its time left (finite).
    bool TransferWalk(CRecordTransfer& t);
    // A chip read standing unsolved on the finish: its step ends at the
    // next frame, on the finish.
    void FinishStepOnTheFinish();

    int32_t m_nRows = 8;
    int32_t m_nCols = 8;
    float m_fChipSpeed = 1.0f;
    // The walls of the editing plan, drawn as one batch.
    CGERRectBatch m_Walls;
    // The plan's grid lines, two vertices each, kept from frame to frame.
    std::vector<CVertexCT1> m_GridLines;
};

}  // namespace KV3
