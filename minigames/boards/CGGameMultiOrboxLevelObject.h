#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/boards/CBoardCellIndex.h"
#include "minigames/boards/CSteppedBoardBatch.h"
#include "minigames/boards/CTiltedBoard.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGSpriteAnimation;
struct CGMatrix;

// Factory id 10040 (class id 0x476): the sliding box board. Boxes stand on
// a tilted board; a click on a box not on its target shows arrows on its
// free sides, and a click on the board slides it towards the side the mouse
// points to, one cell at a time, until a box, a wall (an element without a
// look) or the edge stops it. Solved when every box with a look stands on
// its target. A cell takes the moving time, unless a slide across the board
// would then outlast the longest delay (or the time is no number): then the
// share of the longest delay that lets such a slide end within it; a box
// read mid-step with a longer step ends it within the longest delay
// (foundation/WaitBounds.h).
//
// Drawing and the mouse are about the position plus the game rectangle's
// centre; an angle of 0 draws the board flat at scale 1.
//
// Own record after the common one: int32 version 2, position, game rect,
// name, rows, columns (each at most 256), moving time, angle, elements (count, records), depth,
// the two arrows (present word, record) and from version 2 the move sound.
// The saved state from version 3 also keeps the board as played, so a game
// loads where it stood, a slide going on; so does the level record of a
// game under way (version 3: the version-2 record followed by the phase,
// the selected box and every box's step). A game at its start writes
// version 2. A step read is brought onto the board: its cells and place
// within the rows and columns, its time left no more than the box's step
// time.
class CGGameMultiOrboxLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10040;
    static constexpr int32_t kClassID = 0x476;
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kPlayVersion = 3;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;

    enum EState : int32_t { kIdle = 0, kSelected = 1, kMoving = 2, kStepEnded = 3, kCompleted = 4 };
    enum ESide : uint32_t { kRight = 1, kUp = 2, kLeft = 4, kDown = 8 };
    enum ELook : int32_t { kNorm = 0, kOver = 1, kPress = 2, kTrue = 3, kTrueAnimation = 5 };

    // A box's step as a saved state keeps it.
    struct SBoxStep {
        int32_t fromX, fromY, toX, toY;
        float x, y, timeLeft;
    };

    // A box look: four geometries and the two true-state animations.
    class CMultiOrboxStatic : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        ~CMultiOrboxStatic() override;
        static CMultiOrboxStatic* Make();
        int32_t GetPropertyClassID(const char16_t* name) override;
        // Queues look `look` in `batch` at `at` (z: the scale); for the true
        // animation, its layers.
        bool Render(CSteppedBoardBatch& batch, CGERenderer* renderer, int32_t look, float alpha, const CGVector3& at);
        void UpdateAnimation(float seconds);
        void RewindAnimations();
        bool HitTestTransformed(float x, float y, int32_t look, const CGMatrix& matrix);
        // The animation of number 5: the On one until it ends, then the In one.
        CGSpriteAnimation* TrueAnimation() const;
        void SetOnTrue(const CGCountedRef<CGSpriteAnimation>& animation);
        void SetInTrue(const CGCountedRef<CGSpriteAnimation>& animation);
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
        void ForEach(CGERenderer* renderer, int32_t type, int32_t pass);

        std::array<CGCountedRef<CGExpSimpleGeometryR>, 4> m_Look;
        CGCountedRef<CGSpriteAnimation> m_pOnTrue;
        CGCountedRef<CGSpriteAnimation> m_pInTrue;
    };

    // A box (with a look) or a wall (without one).
    class CMultiOrboxElement : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        ~CMultiOrboxElement() override;
        static CMultiOrboxElement* Make();
        int32_t GetPropertyClassID(const char16_t* name) override;
        void SetUseStatic(bool use);
        void SetStatic(CMultiOrboxStatic* look);
        void Update(float seconds);
        void StartMove(int32_t col, int32_t row, float duration);
        bool IsMoving() const { return m_fTimeLeft > 0.0f; }
        bool IsAtTrue() const;
        bool TransferPlace(CRecordTransfer& t);
        bool TransferLook(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);

        bool m_blUseStatic = false;
        CGCountedRef<CMultiOrboxStatic> m_pStatic;
        int32_t m_nInitX = -1;
        int32_t m_nInitY = -1;
        int32_t m_nTrueX = -1;
        int32_t m_nTrueY = -1;
        float m_fX = -1.0f;
        float m_fY = -1.0f;
        int32_t m_nFromX = 0;
        int32_t m_nFromY = 0;
        int32_t m_nToX = -1;
        int32_t m_nToY = -1;
        float m_fDuration = 1.0f;
        float m_fTimeLeft = 0.0f;
    };

    CGGameMultiOrboxLevelObject();
    ~CGGameMultiOrboxLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    bool CapturesMouse() override { return false; }
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_DRAWN_LOOK_PASS_SLOTS(m_pRenderer)

    void Init() override;
    void Skip() override;
    // Every element back at its initial cell, its look rewound.
    void ResetPositions();
    // The "reset" command: positions reset, a running step ended, and
    // unless completed the board idle with no selection.
    void ResetPuzzle() override;
    void UpdateLayout() { m_Board.Layout(m_rcGame); }
    // The seconds a box takes for a cell: the moving time (one of 0 or
    // below ends the step at once), unless a slide across the whole board
    // would then outlast the longest delay or the time is no number; then
    // the share of the longest delay a step of such a slide takes
    // (foundation/WaitBounds.h).
    float StepTime() const;
    // The game's own state; the base's SetState (the controllers' pass)
    // stays in view beside it.
    using CGPuzzleGameLevelObject::SetState;
    void SetState(int32_t state);
    // Takes up a saved play: each box's step, bounded to the board.
    void GoOnFrom(int32_t phase, int32_t selected, const std::vector<SBoxStep>& steps);
    // Not idle, or a box off its initial cell.
    bool PlayUnderWay() const;
    // The board point of a (fractional) cell, and its projection.
    CGVector2 BoardPoint(float col, float row) const;
    CGVector3 Project(float col, float row) const;
    CGVector2 Unproject(const CGVector2& point) const;
    int32_t HitTestElement(const CGVector2& point) const;
    // The element on a cell (positions truncated), -1 for none, -2 off the
    // board; the first in array order when several share the cell. Found
    // through the cell index, which follows every move the board makes.
    int32_t FindElementAt(int32_t col, int32_t row) const;
    bool AllAtTrue() const;

    CTiltedBoard m_Board;
    float m_fMovingTime = 1.0f;
    CGString m_strMovingSnd;
    CGCountedRef<CGExpSimpleGeometryR> m_pArrowNormal;
    CGCountedRef<CGExpSimpleGeometryR> m_pArrowOver;
    CGRefArray<CMultiOrboxElement> m_arrElements;
    int32_t m_nState = kIdle;
    int32_t m_nHover = -1;
    int32_t m_nSelected = -1;
    uint32_t m_nFree = 0;
    uint32_t m_nPointed = 0;

protected:
    // The skip texts exactly, "reset" with the letters folded.
    const SPuzzleCommands& Commands() const override;

private:
    // Every look the game owns taken through the ELookPass.
    void ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass);
    IElementArray* FindElementArray(const char16_t* name);
    CMultiOrboxElement* Selected() const;
    void RenderArrows(CGERenderer* renderer, const CMultiOrboxElement& e, const CGVector3& at, float alpha);
    bool TransferSettings(CRecordTransfer& t);
    // The board as played: the phase, the selected box and a step for each
    // box (as many as `steps` holds); written from the board.
    bool TransferPlayed(CRecordTransfer& t, int32_t& phase, int32_t& selected, std::vector<SBoxStep>& steps);
    // Ends a record or state read: a failed read frees the boxes read and
    // cleans up; one that held puts them and the arrows in and starts anew.
    bool TakeRead(bool read, CGRefArray<CMultiOrboxElement>& boxes, CGCountedRef<CGExpSimpleGeometryR>& normal,
                  CGCountedRef<CGExpSimpleGeometryR>& over, CGERenderer* renderer, CGSndManager* sound);
    void IndexCells() const;

    TElementArray<CMultiOrboxElement, &CMultiOrboxElement::Make> m_ElementArray{u"m_arrElements", m_arrElements};
    // Rebuilt on the first lookup after an element moved or the list changed.
    mutable CBoardCellIndex m_Cells;
    // The pieces and arrows of a frame, drawn a few batches at a time.
    CSteppedBoardBatch m_Batch;
};

}  // namespace KV3
