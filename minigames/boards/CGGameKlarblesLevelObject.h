#pragma once
#include <array>
#include <cstdint>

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

class CGEventArray;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;
struct CGMatrix;

// Factory id 10037 (class id 0x473): the marble jump board. Marbles lie on a
// tilted board; a click on a marble and then on the empty cell two cells
// away across a marble jumps it there, and the jumped marble plays its
// delete animation and is taken off after the delete delay (at most the
// longest delay, foundation/WaitBounds.h). Legal jumps run the right-step
// events, other second clicks the wrong-step events. Solved when one marble
// or none is left; a board where two or more are left and none can jump
// starts over from its initial layout.
//
// Drawing and the mouse are about the position plus the game rectangle's
// centre. Rows, columns or cell sizes below 1 give no board. Landing cells
// lie on the board.
//
// Own record after the common one: int32 version 2, position, game rect,
// name, rows, columns (each at most 256), delete delay, angle, two event arrays (present word,
// array), static types and initial elements (count, records), and from
// version 2 the depth. The saved state from version 3 also keeps the board
// as played, so a game loads where it stood; so does the level record of a
// game under way (version 3: the version-2 record followed by the phase,
// the marble being taken off, its timer and the marbles). A game at its
// start writes version 2.
class CGGameKlarblesLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10037;
    static constexpr int32_t kClassID = 0x473;
    static constexpr int32_t kVersion = 2;
    // From version 3 the saved state (and the level record of a game under
    // way) ends with the board as played: the phase, the marble being taken
    // off with its time left, and the marbles on the board.
    static constexpr int32_t kPlayVersion = 3;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;

    enum EState : int32_t { kIdle = 0, kSelected = 1, kRemoving = 2, kWrongStep = 3, kCompleted = 4 };
    // Look numbers of a static type.
    enum ELook : int32_t { kNorm = 0, kOver = 1, kMouse = 2, kTarget = 3, kDelete = 5 };

    // One marble of the initial layout.
    class CKlarblesLogic : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static CKlarblesLogic* Make() { return new CKlarblesLogic(); }
        CKlarblesLogic* CloneLogic() const;
        bool Transfer(CRecordTransfer& t);

        int32_t m_nStaticType = -1;
        int32_t m_nX = -1;
        int32_t m_nY = -1;
    };

    // A marble look: four geometries and a delete animation.
    class CKlarblesStatic : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        ~CKlarblesStatic() override;
        static CKlarblesStatic* Make();
        int32_t GetPropertyClassID(const char16_t* name) override;
        // Queues look `look` in `batch` at `at` (z: the scale); for the delete
        // animation, its layers.
        bool Render(CSteppedBoardBatch& batch, CGERenderer* renderer, int32_t look, float alpha, const CGVector3& at);
        void UpdateAnimation(float seconds);
        bool RewindAnimation();
        bool HitTestTransformed(float x, float y, int32_t look, const CGMatrix& matrix);
        // Takes an animation: held, and set to play once.
        void SetAnimation(const CGCountedRef<CGSpriteAnimation>& animation);
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
        void ForEach(CGERenderer* renderer, int32_t type, int32_t pass);

        std::array<CGCountedRef<CGExpSimpleGeometryR>, 4> m_Look;
        CGCountedRef<CGSpriteAnimation> m_pAnimation;
    };

    CGGameKlarblesLevelObject();
    ~CGGameKlarblesLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    bool CapturesMouse() override { return false; }
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float, float, uint32_t) override { return false; }
    KV3_DRAWN_LOOK_PASS_SLOTS(m_pRenderer)

    void Init() override;
    // No marble left, completed.
    void Skip() override;
    void UpdateLayout();
    // The game's own state; the base's SetState (the controllers' pass)
    // stays in view beside it.
    using CGPuzzleGameLevelObject::SetState;
    void SetState(int32_t state);
    void GoOnFrom(int32_t phase, int32_t removing, float timer, const CGRefArray<CKlarblesLogic>& board);
    int32_t HitTestElement(const CGVector2& point, int32_t look) const;
    // The marble on a cell, -1 for none; the first in array order when
    // several share the cell. Cells of the board are found through the cell
    // index, which follows every change the board makes.
    int32_t FindElementIndex(int32_t col, int32_t row) const;
    bool HasLegalJump() const;
    // Not idle, or a marble moved or taken off.
    bool PlayUnderWay() const;
    // The cell under a point of the object's frame.
    void CellAt(const CGVector2& point, int32_t& col, int32_t& row) const;
    CKlarblesStatic* StaticOf(int32_t element) const;

    CTiltedBoard m_Board;
    float m_fDeleteDelay = 1.0f;
    CGCountedRef<CGEventArray> m_pOnRightStep;
    CGCountedRef<CGEventArray> m_pOnWrongStep;
    CGRefArray<CKlarblesLogic> m_arrInit;
    CGRefArray<CKlarblesStatic> m_arrStaticTypes;
    CGRefArray<CKlarblesLogic> m_arrElements;
    int32_t m_nMarbles = 1000;
    int32_t m_nState = kIdle;
    int32_t m_nHover = -1;
    int32_t m_nSelected = -1;
    int32_t m_nRemoving = -1;
    int32_t m_nTargetCol = -1;
    int32_t m_nTargetRow = -1;
    float m_fRemoveTimer = 0.0f;
    CGVector2 m_vMouse;

protected:
    // The skip texts exactly, "reset" with the letters folded.
    const SPuzzleCommands& Commands() const override;

private:
    // Every look the game owns taken through the ELookPass.
    void ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass);
    IElementArray* FindElementArray(const char16_t* name);
    bool JumpTarget(int32_t col, int32_t row, int32_t& over) const;
    bool TransferSettings(CRecordTransfer& t);
    void IndexCells() const;
    bool TransferStatics(CRecordTransfer& t, CGRefArray<CKlarblesStatic>& statics, CGERenderer* renderer,
                         CGSndManager* sound, bool loadResources);
    bool TransferLogic(CRecordTransfer& t, CGRefArray<CKlarblesLogic>& elements);
    // The board as played: phase, marble being taken off, its timer, marbles.
    bool TransferPlayed(CRecordTransfer& t, int32_t& phase, int32_t& removing, float& timer,
                        CGRefArray<CKlarblesLogic>& board);
    // A board as played that a record or state read holds.
    struct SPlayed {
        bool present = false;
        int32_t phase = kIdle;
        int32_t removing = -1;
        float timer = 0.0f;
        CGRefArray<CKlarblesLogic> board;
    };
    // Reads the board as played when the read's version holds it (from
    // kPlayVersion); true when there is none.
    bool ReadPlayed(CRecordTransfer& t, SPlayed& played);
    // Takes up a board as played that was read, and lets the read go.
    void TakePlayed(SPlayed& played);

    bool m_blInInit = false;
    bool m_blLoggedNoBoard = false;
    TElementArray<CKlarblesLogic, &CKlarblesLogic::Make> m_InitArray{u"m_arrInit", m_arrInit};
    TElementArray<CKlarblesStatic, &CKlarblesStatic::Make> m_StaticArray{u"m_arrStaticTypes", m_arrStaticTypes};
    // Rebuilt on the first lookup after a marble moved or the list changed.
    mutable CBoardCellIndex m_Cells;
    // The pieces of a frame, drawn a few batches at a time.
    CSteppedBoardBatch m_Batch;
};

}  // namespace KV3
