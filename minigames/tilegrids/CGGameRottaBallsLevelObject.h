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
#include "render/CGERGeometryBatch.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {


// Factory id 10003: the hexagonal ball rotation puzzle. A hexagon of
// coloured balls lies in offset rows; the middle row holds N balls (N odd,
// 5 to 255), so N = 5 gives rows of 3, 4, 5, 4 and 3. A press and release on
// a ball whose six neighbours are all on the board turns those six one step
// around it (the centre stays) and they glide to their new places. Solved
// when every ball on the board has its colour of the stored solved
// arrangement; the test runs as a rotation starts.
//
// The board is N x N places row by row, each on the hexagon or not. Drawing
// and the mouse are about the position plus the game rectangle's centre;
// hit tests and rects are the skeleton's (the rectangle moved by the position).
//
// Own record after the common one: int32 version (2 written; any read), the
// name, position, game rect, radius, margin, N, speed, the random-init byte,
// the shuffle count, from version 2 the rotation sound, the hole geometry
// (present word, record), the palette (count, then per entry four present
// words each followed by its geometry), the solved byte, and the places
// (count, then 21 bytes each: on-board byte, current, initial and solved
// ball, home x and y). N above 255 is refused.
class CGGameRottaBallsLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10003;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kMinBalls = 5;
    static constexpr int32_t kMaxBalls = 255;
    // sin 60 degrees: the rows' vertical pitch over the ball pitch.
    static constexpr float kRowFactor = 0.8660254f;

    // How a ball is shown: which geometry of its palette entry is drawn.
    enum EDisplay : int32_t { kNormal = 0, kOver = 1, kOverRotate = 2, kPress = 3 };

    // A palette entry: one geometry per display state (each may be empty).
    class CGBallStates : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static constexpr int32_t kStates = 4;
        ~CGBallStates() override;
        int32_t GetPropertyClassID(const char16_t* name) override;
        static CGBallStates* Make() { return new CGBallStates(); }

        std::array<CGCountedRef<CGExpSimpleGeometryR>, kStates> m_Geometry;
    };

    // One place of the board.
    struct CBallSlot {
        bool m_blOnBoard = false;
        int32_t m_nCurrent = -1;
        int32_t m_nInitial = -1;
        int32_t m_nSolved = -1;
        int32_t m_nDisplay = kNormal;
        CGVector2 m_vHome;
        CGVector2 m_vDrawn;
        CGVector2 m_vMoveStart;
        float m_fProgress = -1.0f;
        bool m_blMoving = false;
    };

    CGGameRottaBallsLevelObject();
    ~CGGameRottaBallsLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Keeps only the sound context, then reloads the rotation sound.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED_DRAWING

    void Init() override;
    // The solved arrangement at once (nothing without places).
    void Skip() override;
    // Every on-board place's initial (respectively solved) ball := its current one.
    void SaveInitial();
    void SaveSolved();

    // N as set by the editor: odd, at least 5, then Init; above 255 refused
    // with a log line (N kept).
    bool SetCenterRowCount(int32_t count);
    int32_t GetCenterRowCount() const { return m_nCenterRowBallsCount; }
    // Places each on-board place of the hexagon (nothing without places).
    void Layout();
    // Whether row `row` starts half a pitch to the right.
    bool IsShiftedRow(int32_t row) const;
    // The six neighbours of (row, column) in ring order (left, upper left,
    // upper right, right, lower right, lower left) as place indexes; -1 for
    // one off the board.
    std::array<int32_t, 6> Ring(int32_t row, int32_t column) const;
    // Whether all six neighbours are on the board.
    bool IsRotatable(int32_t row, int32_t column) const;
    // Turns the six neighbours' balls one step along the ring; false (and
    // nothing moved) unless the place is rotatable.
    bool Rotate(int32_t row, int32_t column);
    // The place whose ball lies under a scene point (the last in row order),
    // among the on-board places or all places; -1 for none.
    int32_t BallAt(float x, float y, bool onBoardOnly) const;
    // Whether every on-board place holds its solved ball (false without places).
    bool IsSolvedArrangement() const;
    bool BoardSolved() override { return IsSolvedArrangement(); }
    void ReloadSound();
    // The place index of (row, column), or -1 off the array.
    int32_t PlaceIndex(int32_t row, int32_t column) const;

    CGString m_strSndRotateFilename;
    float m_fBallRadius = 32.0f;
    float m_fBallsMargin = 8.0f;
    float m_fRotationSpeed = 1.75f;
    bool m_blRandomInitMode = false;
    int32_t m_nShuffleTimes = 25;
    CGCountedRef<CGExpSimpleGeometryR> m_pHoleGeometry;
    CGRefArray<CGBallStates> m_arrBallPalette;
    std::vector<CBallSlot> m_arrSlots;
    int32_t m_nSelRow = -1;
    int32_t m_nSelCol = -1;
    CGCountedRef<CGBassSound> m_pRotateSound;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    IElementArray* FindElementArray(const char16_t* name);
    void ResetDisplays();
    // Marks the ring of (row, column) Over when it is complete.
    bool MarkRing(int32_t row, int32_t column);
    void CheckSolved();
    // The row and column of a place index; false (and -1, -1) for none.
    bool PlaceCell(int32_t place, int32_t& row, int32_t& column) const;
    bool MarkPlaceRing(int32_t place);
    void SetSelection(int32_t place);
    void EditHover(float x, float y);
    void EditClick(float x, float y);
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);

    bool TransferSettings(CRecordTransfer& t, bool withSound);
    bool TransferPlaces(CRecordTransfer& t, std::vector<CBallSlot>& places);
    bool TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& hole,
                       CGRefArray<CGBallStates>& palette, CGERenderer* renderer, bool loadResources);
    // A record read whole taken over: the looks, and the play (the places and
    // the solved flag, edit mode off, nothing selected).
    void TakeLooks(CGCountedRef<CGExpSimpleGeometryR>& hole, CGRefArray<CGBallStates>& palette);
    void TakePlay(std::vector<CBallSlot>& places, bool solved);

    int32_t m_nCenterRowBallsCount = kMinBalls;
    CGERenderer* m_pGeometryRenderer = nullptr;
    // The holes, then the balls, of a frame: one draw per look.
    CGERGeometryBatch m_Batch;
    TElementArray<CGBallStates, &CGBallStates::Make> m_PaletteArray{u"m_arrBallPalette", m_arrBallPalette};
};

}  // namespace KV3
