#pragma once
#include <array>
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Factory id 10033 (class id 0x471): the line-sliding board. Cells of a
// rows x columns board are normal, blocked or destinations, and may hold an
// element; the cells holding one element form its line. A press on an
// element selects its line; dragging one end into a free neighbouring
// normal cell slides the whole line one cell along its own path, keeping
// its length. When some cell names a destination element, the board is
// solved once every such cell holds its element.
//
// The board is centred on the position plus the game rectangle's centre.
// The board list is filled by Init with copies of the stored cells, so play
// never changes the design (a level start resets every object; an
// object loaded and then updated without a reset runs Init at its first
// update).
//
// Own record after the common one: int32 version 1, name, game rect, then
// position, rows, columns, hovered element, both ends, the move sound name,
// cells and elements (count, then a present word and a record each), five
// geometries. Rows or columns above 256 are refused. A game under way
// (solved, or a line moved) writes version 2: the version-1 record followed
// by the board as played (a played byte, the board's cells, the solved
// byte), which loads as it stood, a solved board solved; a game at its
// start writes version 1.
class CGGameLinePuzzleLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10033;
    static constexpr int32_t kClassID = 0x471;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kPlayVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kMaxSide = 256;

    enum ECellType : int32_t { kNormal = 0, kBlock = 1, kDestination = 2 };
    // Free-direction bits of a line end.
    enum EDirection : uint32_t { kUp = 1, kRight = 2, kDown = 4, kLeft = 8 };

    // One cell: its kind, the element on it and the element meant for it.
    class CCell : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static CCell* Make() { return new CCell(); }
        int32_t GetEnumCount(const char16_t* name) override;
        int32_t GetEnumValueType(const char16_t* name) override;
        const char16_t* const* GetEnumNames(const char16_t* name) override;
        const int32_t* GetEnumValues(const char16_t* name) override;
        bool Transfer(CRecordTransfer& t);

        int32_t m_nCellType = kNormal;
        int32_t m_nElementType = -1;
        int32_t m_nDestElementType = -1;
    };

    // An element's looks: normal, over and selected.
    class CElementType : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static constexpr int32_t kStates = 3;
        ~CElementType() override;
        static CElementType* Make();
        int32_t GetPropertyClassID(const char16_t* name) override;
        // Draws the look of a state; false without a renderer or for a
        // state outside 0-2.
        bool Render(CGERenderer* renderer, int32_t state, float alpha);
        // The normal look's hit test; false without one.
        bool HitTest(float x, float y);
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);

        std::array<CGCountedRef<CGExpSimpleGeometryR>, kStates> m_Look;
    };

    CGGameLinePuzzleLevelObject();
    ~CGGameLinePuzzleLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // A new default cell or element at the index (0 to the count).
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float x, float y, uint32_t keys) override;
    KV3_DRAWN_LOOK_PASS_SLOTS(m_pGeometryRenderer)

    void Init() override;
    // Completes the board without moving lines.
    void Skip() override;

    // Cell looks by kind (0 normal, 1 block, 2 destination): a null
    // geometry is ignored. The getter answers, with its count raised, the
    // first set of the kind and those after it, or null.
    void SetCellGeometry(CGExpSimpleGeometryR* geometry, int32_t kind);
    CGExpSimpleGeometryR* GetCellGeometry(int32_t kind);
    // Arrow looks (0 normal, 1 over), kept and saved only; null allowed.
    void SetArrowGeometry(CGExpSimpleGeometryR* geometry, int32_t which);
    CGExpSimpleGeometryR* GetArrowGeometry(int32_t which);

    bool HasBoard() const;
    // The board cell under a point of the board's frame, or -1.
    int32_t CellIndexAt(float x, float y) const;
    // The cell whose element's look is under the point, or -1.
    int32_t ElementAt(float x, float y) const;
    CGVector2 CellCentre(int32_t index) const;
    CGVector2 ToLocal(float x, float y) const { return LocalPoint(x, y); }
    // The neighbour in a direction, or -1 across an edge or off the list.
    int32_t Neighbour(int32_t cell, uint32_t direction) const;
    void FindEnds();
    void Slide(int32_t end, int32_t target);
    bool CanSlide(int32_t end, uint32_t mask, int32_t target) const;
    // At least one cell names a destination element and each holds it.
    bool IsSolution() const;
    // A board made and showing the solution.
    bool BoardSolved() override { return !m_blNeedsInit && IsSolution(); }
    // Played and solved, or a line moved from the stored cells.
    bool PlayUnderWay() const;

    int32_t m_nRowsCnt = 5;
    int32_t m_nColsCnt = 5;
    CGString m_strSndMoveFilename;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, 3> m_CellLook;
    std::array<CGCountedRef<CGExpSimpleGeometryR>, 2> m_ArrowLook;
    CGRefArray<CCell> m_arrCellSamples;
    CGRefArray<CElementType> m_arrElementTypes;
    CGRefArray<CCell> m_Board;
    int32_t m_nHovered = -1;
    int32_t m_nSelected = -1;
    std::array<int32_t, 2> m_End{-1, -1};
    std::array<uint32_t, 2> m_EndMask{0, 0};
    bool m_blDragging = false;
    bool m_blNeedsInit = false;

protected:
    // "reset" with the letters folded, the skip texts exactly; an empty text does nothing.
    const SPuzzleCommands& Commands() const override;
    void RunAction(int32_t action) override;
    static constexpr int32_t kActionNone = kFirstOwnAction;

private:
    IElementArray* FindElementArray(const char16_t* name);
    int32_t ElementOf(int32_t cell) const;
    void ClearSelection();
    bool TrySlide(int32_t cell);
    void AfterSlide();
    bool TransferHeadFields(CRecordTransfer& t);
    bool TransferCells(CRecordTransfer& t, CGRefArray<CCell>& cells);
    // The board as played: whether there is one, its cells, the solved byte.
    bool TransferPlayed(CRecordTransfer& t, bool& played, CGRefArray<CCell>& board, bool& solved);
    // Takes the board as played (a failed read left nothing to take).
    void TakePlayed(bool played, CGRefArray<CCell>& board, bool solved);
    bool TransferLooks(CRecordTransfer& t, CGRefArray<CElementType>& elements,
                       std::array<CGCountedRef<CGExpSimpleGeometryR>, 5>& looks, CGERenderer* renderer,
                       bool loadResources);
    void ForEachLook(CGERenderer* renderer, int32_t type, int32_t pass);

    CGERenderer* m_pGeometryRenderer = nullptr;
    TElementArray<CCell, &CCell::Make> m_CellArray{u"m_arrCellSamples", m_arrCellSamples};
    TElementArray<CElementType, &CElementType::Make> m_ElementArray{u"m_arrElementTypes", m_arrElementTypes};
};

}  // namespace KV3
