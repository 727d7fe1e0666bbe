#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/boards/CGButton.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 10026: the rotating ball columns. Coloured balls fill a grid
// whose columns (rows in the vertical orientation) are drawn as bent tracks
// (quadratic Bezier curves). Up and down turn the hovered column by one cell
// (cyclically, through the hidden cells past the last visible one), left
// and right slide the hovered ball into a gap of the neighbouring column,
// and two rotate buttons turn every column at once. Solved when every row
// holds one kind of ball across all columns (a gap counts as a kind). In
// the horizontal orientation turns glide (steps of 0.05 of the track
// parameter) and slides take five updates; the vertical one moves at once.
//
// Own record after the common one: int32 version 1, name, move sound,
// position, game rect, the vertical byte, rows, columns, tile size, bend,
// the decorations center, side 1, side 2 (present word, geometry record),
// the palette (count; per entry version 1, id, edit colour and three
// geometries), the cells (count, 36 bytes each) and the six buttons
// (present word, button record). No solved flag is stored.
class CGGameTwistrixLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10026;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x780000C7;
    static constexpr uint32_t kCleanFlags = 0x40000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x58000006;
    static constexpr uint32_t kWantUI = 0x40000000;
    static constexpr int32_t kMaxSide = 256;
    static constexpr float kScrollStep = 0.05f;
    static constexpr float kSlideFraction = 0.2f;
    static constexpr uint32_t kGapEditColor = 0x55333333u;
    enum EButton : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kRotateCW = 4, kRotateCCW = 5 };
    static constexpr int32_t kButtonCount = 6;
    enum EHover : int32_t { kNormal = 0, kOver = 1, kPress = 2 };

    // A palette entry: the kind's id, its colour in edit mode and its looks.
    class CGBallType : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        ~CGBallType() override;
        int32_t GetPropertyClassID(const char16_t* name) override;
        CEditParams* Clone() override { return nullptr; }
        static CGBallType* Make() { return new CGBallType(); }
        // The state parts: version 1, id and colour to `state`; version 1
        // and the three geometries to `resources`.
        bool SaveState(CGFile* state, CGFile* resources);
        bool LoadState(CGFile* state, CGFile* resources, CGERenderer* renderer, bool loadResources);
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);

        int32_t m_nID = 0;
        CGColor m_nEditColor{0.0f, 0.0f, 0.0f, 0.0f};
        std::array<CGCountedRef<CGExpSimpleGeometryR>, 3> m_Geometry;
    };

    struct CCell {
        int32_t m_nKind = 0;
        int32_t m_nBall = 0;
        int32_t m_nHover = kNormal;
        int32_t m_nSpare = 0;
        float m_fScroll = 0.0f;
        float m_fSlide = 0.0f;
        CGVector3 m_vPos;
    };

    CGGameTwistrixLevelObject();
    ~CGGameTwistrixLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // Puts a new empty palette entry before `index` (0 .. count).
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    // Keeps only the sound context, then fetches the move sound again.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    KV3_DRAWN_GAME_SLOTS

    void Init() override;
    // Completes while unsolved; the balls stay.
    void Skip() override;

    bool SetRows(int32_t rows);
    bool SetColumns(int32_t columns);
    void DefaultGrid();
    void ReloadSound();

    // The last visible position along a track, within the track's length.
    int32_t LastVisible() const;
    // The number of positions along a track.
    int32_t TrackLength() const { return m_blVerticalOrientation ? m_nCols : m_nRows; }
    // The point of a track at parameter t.
    CGVector2 TrackPoint(int32_t track, float t) const;
    // The track point of a cell (at its place, no offset).
    CGVector2 CellPoint(int32_t row, int32_t column) const;
    CCell* Cell(int32_t row, int32_t column);
    // Turns: a column up or down, a row left or right (balls only); the
    // horizontal orientation starts the glides of a turned column.
    void TurnColumn(int32_t column, bool up);
    void TurnRow(int32_t row, bool left);
    void RotateAll(bool clockwise);
    void PlaceArrowsForTrack(int32_t track);
    void PlaceArrowsForCell(int32_t row, int32_t column);
    bool IsSolvedArrangement() const;

    int32_t GetRows() const { return m_nRows; }
    int32_t GetColumns() const { return m_nCols; }

    CGCountedRef<CGExpSimpleGeometryR> m_pGeomSide1;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomSide2;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomCenter;
    int32_t m_nEditElementIndex = 0;
    bool m_blVerticalOrientation = false;
    float m_fBendValue = 25.0f;
    int32_t m_nLastVisibleTile = 2;
    CGVector2 m_vTileSize{50.0f, 50.0f};
    std::array<CGCountedRef<CGButton>, kButtonCount> m_Buttons;
    CGRefArray<CGBallType> m_arrBallType;
    CGString m_strSndMoveFilename;
    std::vector<CCell> m_arrCells;
    int32_t m_nSelRow = -1;
    int32_t m_nSelCol = -1;
    CGCountedRef<CGBassSound> m_pMoveSound;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    struct SSettings;
    IElementArray* FindElementArray(const char16_t* name);
    CGBallType* Entry(int32_t ball) const;
    // The first visible cell whose ball's normal look the point (local) hits; -1 for none.
    int32_t CellUnder(const CGVector2& point);
    void EditPaint(const CGVector2& point);
    void StartSlide(int32_t sign);
    // One update of a sliding cell; at the end it exchanges with the
    // neighbour it slides to.
    void AdvanceSlide(int32_t index);
    void AdvanceScroll(CCell& cell, int32_t row, int32_t column);
    void ReleaseButtons(const CGVector2& local, float x, float y, uint32_t keys);
    void RenderPlan(CGERenderer* renderer);
    void RenderArrows(CGERenderer* renderer, float alpha);
    template <class Pass>
    void ForEachResource(Pass&& pass);

    bool TransferSettings(CRecordTransfer& t);
    bool TransferDecorations(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);
    bool TransferCells(CRecordTransfer& t, std::vector<CCell>& cells);
    void AfterRead();

    int32_t m_nRows = 4;
    int32_t m_nCols = 4;
    TElementArray<CGBallType, &CGBallType::Make> m_PaletteArray{u"m_arrBallType", m_arrBallType};
};

}  // namespace KV3
