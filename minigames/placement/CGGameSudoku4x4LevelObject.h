#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/placement/CGameParticleEffects.h"

namespace KV3 {

class CGERTexture;
class CRecordTransfer;

// Factory id 28: a four-by-four sudoku of four 2x2 blocks, each drawn in a
// block rect the designer places (0 upper left, 1 upper right, 2 lower
// left, 3 lower right). A click on a free cell opens a dialog of the four
// digits at the cell's centre; a click on a digit writes it, marks every
// digit clashing with it in its row, column and block (itself included)
// and closes the dialog. The game completes when every row, column and
// block sums to 10; skip shows the stored solution.
//
// The stored puzzle (row by row): 11 to 14 a given digit (digit + 10), 1
// to 4 the solution digit of a free cell, 0 a free cell without one; 10 is
// a free cell that cannot be chosen. The board: 0 empty, 1 to 4 a digit,
// 11 to 14 a digit marked as clashing.
//
// Own record after the common one: int32 version 4 (any value read, later
// fields by their gates); name, position, the dialog texture name, the
// dialog rect and its four digit rects, the tile texture name, the
// generate flag (4 bytes, the first holding it), the fixed, wrong and
// normal colours, the click and wrong sound names, the four block rects,
// the 16 stored cells; from 2 the digit texture name, the particle effect
// (present word and record) and the truth sound name; from 3 the board,
// selecting and completed (int32 each) and the selected cell; from 4 the
// wrong-colour switch (one byte). A selected cell outside 0 .. 15 clears
// selecting; a selection read back (record or saved state) opens the
// dialog on its cell again.
class CGGameSudoku4x4LevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 28;
    static constexpr int32_t kClassID = 1108;
    static constexpr int32_t kRecordVersion = 4;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7B0000C7;
    static constexpr int32_t kCells = 16;
    static constexpr float kDialogSeconds = 0.25f;
    static constexpr int32_t kShuffleSteps = 10;

    // The digit dialog: drawn at its position (a cell centre) in board
    // coordinates; its background and digit rects are relative to it. It
    // grows while opening and shrinks while closing, 0.25 s each.
    struct CGSelectDialog {
        enum EMode : int32_t { kStill = 0, kOpening = 1, kClosing = 2 };

        void Open();
        void Close();
        void Update(float seconds);
        // The first digit rect holding a point relative to the dialog's
        // position becomes the highlight; none leaves it.
        void HoverAt(const CGVector2& point);
        // The first digit rect holding the point: the highlight becomes its
        // digit (1 to 4) and the answer is true.
        bool ChooseAt(const CGVector2& point);
        int32_t DigitAt(const CGVector2& point) const;
        // The scale of the dialog's rects: growing, shrinking or whole.
        float Scale() const;

        CGVector3 m_vPos;
        CGRect m_rcDialog;
        CGRect m_arrDialogRects[4] = {};
        int32_t m_nHighlight = -1;
        float m_fTimer = 0.0f;
        int32_t m_nMode = kStill;
        bool m_blVisible = false;
    };

    CGGameSudoku4x4LevelObject();
    ~CGGameSudoku4x4LevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    KV3_LEVEL_OBJECT_MOUSE
    bool OnMouseRBtnDown(float, float, uint32_t) override { return true; }
    bool CapturesMouse() override { return !m_blCompleted; }
    // Keeps both contexts; textures and sounds are not reloaded here.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Shuffles the stored puzzle when asked (10 seeded steps), then shows
    // its given digits; selecting ends and a shown dialog closes. The
    // completed state stays.
    void Reset() override;
    // The dialog closes, the board shows the stored solution, completion.
    void Skip() override;
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING
    // HitTest: inside the world rect of GetRect; z receives the position's.
    // GetRect: the blocks' bounding box grown by half the dialog's size each way.
    KV3_LEVEL_OBJECT_SHAPE

    // The cell under a scene point, or -1 (a point on a block's centre line
    // matches no quarter of it).
    int32_t CellAt(float x, float y) const;
    // The rect of a cell in board coordinates; false for another index.
    bool GetCellRect(int32_t cell, CGRect& out) const;
    // Unmarks the board, then marks every clash of digit d written at cell
    // t (t too when there is one); whether there was one.
    bool CheckCell(int32_t cell, int32_t digit);
    // Every row, column and block sums to 10 (marked cells count + 10).
    bool IsSolved() const;
    bool BoardSolved() override { return IsSolved(); }
    bool LoadTextures();
    bool LoadSounds();

    CGRect m_arrRects[4] = {};
    CGSelectDialog m_Dialog;
    bool m_blGenerateGame = true;
    int32_t m_arrGameFields[kCells] = {};
    CGString m_strTilesTexFilename;
    CGString m_strDialogTexFilename;
    CGString m_strDialogTilesTexFilename;
    uint32_t m_dwFixedTileColor = 0xFFFFFFFFu;
    uint32_t m_dwWrongTileColor = 0xFFFFFFFFu;
    uint32_t m_dwNormalTileColor = 0xFFFFFFFFu;
    CGString m_strOnClickSndFilename;
    CGString m_strWrongTileSndFilename;
    CGString m_strTruthTileSndFilename;
    CGameParticleEffects m_Effects;
    bool m_blEnableWrongColor = true;
    int32_t m_arrBoard[kCells] = {};
    bool m_blSelecting = false;
    bool m_blCompleted = false;
    int32_t m_nHoverCell = -1;
    int32_t m_nSelectedCell = -1;
    CGCountedRef<CGERTexture> m_pTilesTexture;
    CGCountedRef<CGERTexture> m_pDialogTexture;
    CGCountedRef<CGERTexture> m_pDialogTilesTexture;
    CGCountedRef<CGBassSound> m_pClickSound;
    CGCountedRef<CGBassSound> m_pWrongSound;
    CGCountedRef<CGBassSound> m_pTruthSound;
    CGVector2 m_vTileUVScale{0.0f, 0.0f};
    bool m_blDrawBoundRects = false;

private:
    // A digit chosen in the open dialog for the selected cell.
    void Place(int32_t digit);
    void RenderDialog(CGERenderer* renderer, float alpha);
    // The fields both records start with, up to the stored cells.
    bool TransferHead(CRecordTransfer& t);
    // The play state: board, selecting, completed, selected cell.
    bool TransferPlay(CRecordTransfer& t);
    // The dialog opens on the selected cell.
    void OpenDialog();
    // Selecting ends for a selected cell off the board; a selection read
    // back opens its dialog again, where a digit click finds it.
    void CheckSelected();
};

}  // namespace KV3
