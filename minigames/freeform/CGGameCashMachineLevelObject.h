#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/freeform/CGGameCashMachineElement.h"
#include "minigames/freeform/CGGameCashMachineReceiverElement.h"

namespace KV3 {

// Factory id 10027: the cash machine. Stacks of money pieces, one stack per
// palette entry, and a row of receivers. The player clicks a piece to pick
// it up (it follows the mouse) and clicks a receiver to drop it in; the
// receiver adds the piece's value, its label shows the amounts and its
// counter object is told the change. A click on no receiver puts the piece
// back; pieces in a receiver stay there until "reset". Solved (again after
// every further solved drop) while every receiver holds exactly its
// destination amount. The deal makes the pieces: the palette's elements
// counts when all are set, else a random split of "Elements Count" pieces
// with each receiver's destination the sum of pieces drawn for it.
//
// The mouse is taken as it comes (the position is not subtracted);
// drawing is about the position, trembling while the object vibrates.
//
// Record after the common one: int32 version 3 (1 to 4 read), name,
// position, game rect, elements count, the palette and the receivers
// (count, records), from 2 the sorting mode, from 3 the dealt pieces
// (count, records) and the deal counts (count, then a present word and the
// count each). A game under way (a receiver holding an amount, a piece in
// a receiver) is written as version 4, which ends with the game as played
// (receivers' amounts and slots, the pieces' receivers) and loads as it
// was, each receiver's slot and row counted again from the notes it holds;
// an older record keeps the deal and empties the receivers. State:
// the same head with the list counts in the first stream, int32 3 in the
// second, then each palette entry's, receiver's and dealt piece's state on
// both streams; from state version 4 the first stream ends with the game
// as played, which a loaded state keeps.
class CGGameCashMachineLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    using Element = CGGameCashMachineElement;
    using Receiver = CGGameCashMachineReceiverElement;

    static constexpr int32_t kKind = 10027;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 3;
    // The record of a game under way: version 3 and the game as played.
    static constexpr int32_t kUnderWayVersion = 4;
    static constexpr int32_t kStateVersion = 4;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr int32_t kDefaultElementsCount = 12;
    // The most pieces a deal makes (and a random deal's elements count).
    static constexpr int32_t kMaxPieces = IElementArray::kMaxElements;
    enum ESorting : int32_t { kSortRandom = 0, kSortByThree = 1 };
    enum EAction : int32_t { kActionResetPlay = kFirstOwnAction };

    CGGameCashMachineLevelObject();
    ~CGGameCashMachineLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    bool CapturesMouse() override { return false; }
    // Keeps both contexts and takes the palette's sounds.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Every label joins the frame first; when one refuses, false and the
    // puzzle keeps its frame. Leaving a frame (null) always goes through.
    bool SetFrame(CGLevelFrame* frame) override;
    void OnLanguageChanged() override { RefreshLabels(); }
    // OnMouseLeave lets the cursor switch again and shows "default"; a
    // carried piece stays carried.
    KV3_LEVEL_OBJECT_MOUSE
    bool OnMouseLBtnUp(float, float, uint32_t) override { return true; }
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_BUFFERED

    void Init() override { Deal(); }
    void Skip() override { SkipGame(); }

    // The new game: pieces cloned from the palette, receivers emptied (and,
    // in a random deal, given new destinations), the stacks laid out.
    void Deal();
    // Every piece back on its stack, every receiver empty (its counter set
    // to 0); the hovered and carried indexes stay.
    void ResetPlay();
    // Removes the pieces, fills every receiver to its destination and
    // completes; labels and counters are not refreshed.
    void SkipGame();
    // Stacks the pieces on their palette entries (the carried one too with
    // `returnCarried`), places new pieces in receivers with `placeNew`, then
    // orders the pieces by depth, deepest first.
    void Layout(bool returnCarried, bool placeNew);
    // The hit piece (receiver) with the smallest y below 10000, later ones
    // winning ties; -1 for none. The point is taken as it comes.
    int32_t PieceAt(float x, float y);
    int32_t ReceiverAt(float x, float y);
    bool IsSolved() const;
    // Whether a receiver holds an amount or a piece lies in a receiver.
    bool IsUnderWay() const;
    void LoadPaletteSounds();
    // Every receiver's label looks its font up again and shows its text.
    virtual void RefreshLabels();

    const CGRefArray<Element>& Pieces() const { return m_arrDealt; }
    const CGArray<int32_t>& DealCounts() const { return m_arrDealCounts; }
    int32_t NoteCount() const { return m_nNoteCount; }
    int32_t HoveredPiece() const { return m_nHoveredPiece; }
    int32_t HoveredReceiver() const { return m_nHoveredReceiver; }
    int32_t CarriedPiece() const { return m_nCarriedPiece; }

    int32_t m_nElementsCount = kDefaultElementsCount;
    CGRefArray<Element> m_arrElementsPalette;
    CGRefArray<Receiver> m_arrReceiverElements;
    int32_t m_nSortingMode = kSortRandom;

protected:
    const SPuzzleCommands& Commands() const override;
    void RunAction(int32_t action) override;
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    struct SRead;

    IElementArray* FindElementArray(const char16_t* name);
    // Drops a piece into receiver `index`.
    void Drop(Element& piece, int32_t index);
    void PlaceInReceiver(Element& piece);
    void SortByDepth();
    void CountNotes();
    // Tells the receiver's counter object (opcode 0 add, 1 set) the value
    // through the frame's logic machine; nothing without them.
    void SendCounter(const Receiver& receiver, int32_t opCode, int32_t value);
    // Sets the frame's cursor with the renderer's cursor switch on; `hold`
    // switches it off afterwards so the cursor stays until changed here.
    void ShowCursor(const char16_t* name, bool hold);
    // The random deal's destinations: k pieces drawn for each receiver.
    void DrawDestinations();
    Element* PieceOrNull(int32_t index) const;
    bool TransferSettings(CRecordTransfer& t);
    bool ReadRecord(CRecordTransfer& t, SRead& in, CGERenderer* renderer, bool createNow);
    bool ReadState(CRecordTransfer& t, CRecordTransfer* second, SRead& in, CGERenderer* renderer, bool createNow);
    void TakeOver(SRead& in);
    static bool TransferPlay(CRecordTransfer& t, CGRefArray<Receiver>& receivers, CGRefArray<Element>& dealt);
    void RestorePlay();
    // A receiver's slot and row as the notes dealt into it (its index) put
    // them.
    void CountSlots(Receiver& receiver, int32_t index) const;

    CGCountedRef<CGERenderer> m_pHeldRenderer;
    CGRefArray<Element> m_arrDealt;
    CGArray<int32_t> m_arrDealCounts{8};
    int32_t m_nNoteCount = 0;
    int32_t m_nHoveredPiece = -1;
    int32_t m_nHoveredReceiver = -1;
    int32_t m_nCarriedPiece = -1;
    TElementArray<Element, &Element::Make> m_PaletteArray{u"m_arrElementsPalette", m_arrElementsPalette};
    TElementArray<Receiver, &Receiver::Make> m_ReceiverArray{u"m_arrReceiverElements", m_arrReceiverElements};
};

}  // namespace KV3
