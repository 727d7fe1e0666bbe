#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGElementParams.h"
#include "minigames/placement/CGameParticleEffects.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// One piece of the logic puzzle: its picture, modelled at its true place in
// game coordinates, its offset from that place, the start offset a new game
// gives it, whether it counts as placed, whether it can be moved, and the
// slot it sits on (-1 none).
class CGLogicPuzzleElement : public CGElementParams {
    KV3_PROPERTY_INTERFACE(CGElementParams)

public:
    static constexpr int32_t kClassID = 1039;

    CGLogicPuzzleElement();
    ~CGLogicPuzzleElement() override;

    int32_t GetClassID() override { return kClassID; }
    // 0x300 (a geometry) for "m_pGeometry", 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;

    // Whether the game point lies on the picture moved by the offset.
    bool HitTest(const CGVector2& point);
    // The origin of the picture's local matrix plus the offset.
    CGVector3 Pivot() const;
    // Moves the offset so that the pivot lands on `at`.
    void SetPivot(const CGVector3& at) { m_vPos = at - (Pivot() - m_vPos); }
    // Clearing the drag flag also zeroes the start offset.
    void SetDrag(bool drag);

    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    CGVector3 m_vPos;
    CGVector3 m_vDefaultPos;
    bool m_blOnOwnPlace = false;
    bool m_blDrag = true;
    int32_t m_nPlace = -1;
};

// Factory id 33: the drag-and-place logic puzzle. Movable pieces start at
// their start offsets; a press picks a piece up, a second press puts it
// down on the first slot whose point lies strictly within the epsilon of
// the piece's anchor (swapping with the piece there, which is then carried
// from the same point), or back at its start offset when there is none. A
// piece put down at its true place counts as placed; the game completes
// when every movable piece is placed. While pieces remain the game lets the
// scene go on with its presses; once solved it takes them.
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, the colour of a placed and of a wrong piece, the
// epsilon, the anchor type, the effect template (present word and record), the
// sound file name, the piece count with per piece a present word and, when
// set, the geometry, start offset and drag word; then per stored piece its
// progress (offset, placed word, slot index); the slot count and the 16-byte
// slots; the open count (a reader counts it again from the pieces, so it
// always says how many movable pieces are off their own place). A piece stored
// without a drawable is not created and its progress entry is dropped. A game
// with a piece carried writes version 2, which ends with the carry (the
// carried piece's index and the mouse point it follows); any other game writes
// version 1 as before. Saved states end with the carry from state version 2.
class CGLogicPuzzleLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 33;
    static constexpr int32_t kClassID = 1040;
    static constexpr int32_t kRecordVersion = 1;
    // The level record of a game with a piece carried.
    static constexpr int32_t kCarryRecordVersion = 2;
    // Version 2 of the saved state ends with the carry.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;

    // Which point of a piece meets the slots.
    enum EAnchor : int32_t { kCenterTop, kLeftCenter, kCenter, kRightCenter, kCenterBottom };

    // A slot: a point of the game and the index of the piece on it (-1 free).
    struct SPlace {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        int32_t occupant = -1;
    };

    static CGLogicPuzzleElement* MakeElement() { return new CGLogicPuzzleElement(); }

    CGLogicPuzzleLevelObject();
    ~CGLogicPuzzleLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    // True once solved: while pieces remain the scene goes on with a press.
    bool CapturesMouse() override { return m_nOpenCount == 0; }
    void Reset() override { Init(); }
    void Skip() override;
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // A new game: one slot per movable piece with a picture, at its anchor
    // point; every movable piece to its start offset and not placed.
    void Init();
    // Every piece's start offset and offset to (0, 0, 0).
    void ZeroDefaultPositions();
    // The movable pieces with a picture (those that have a slot) that are
    // not on their own place.
    int32_t CountOpen() const;
    void ReloadSound() { LoadSound(m_pEffectSound, m_strSndFilename); }
    // The anchor offset of a piece (vertical for every type), and its anchor
    // point (offset plus the centre of its bounds plus the anchor offset).
    CGVector2 AnchorOffset(CGLogicPuzzleElement& piece) const;
    CGVector2 AnchorPoint(CGLogicPuzzleElement& piece) const;
    // The first slot strictly within the epsilon of the piece's anchor, or
    // -1; `target` receives the point its pivot goes to.
    int32_t FindPlace(CGLogicPuzzleElement& piece, CGVector3& target) const;
    IElementArray* FindElementArray(const char16_t* name) {
        return m_PuzzleArray.Names(name) ? &m_PuzzleArray : nullptr;
    }
    CGLogicPuzzleElement* Carried() const { return m_pCarried.Peek(); }
    int32_t CarriedIndex() const { return m_nCarried; }

    int32_t m_nAnchorType = kCenter;
    uint32_t m_dwWrongElementColor = 0xFFFFFFFFu;
    uint32_t m_dwOnOwnPlaceElementColor = 0xFFFFFFFFu;
    CGRefArray<CGLogicPuzzleElement> m_arrPuzzle;
    std::vector<SPlace> m_arrPlaces;
    float m_fPosEpsilon = 10.0f;
    CGString m_strSndFilename;
    bool m_blEditingMode = false;
    int32_t m_nOpenCount = 0;
    CGameParticleEffects m_Effects;
    CGCountedRef<CGBassSound> m_pEffectSound;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    void LetGo();
    bool PickUp(const CGVector2& point);
    void PutDown();
    void TakeFromSlot(CGLogicPuzzleElement& piece);
    // The carry of a record or state; a reader carries the piece read at
    // the index again when it is one that can be carried, off any slot as a
    // pick-up leaves it.
    bool TransferCarry(CRecordTransfer& t);
    bool TransferScalars(CRecordTransfer& t);
    bool ReadRecordPieces(CRecordTransfer& t, int32_t count, bool loadResources);
    bool TransferPlaces(CRecordTransfer& t);
    bool ReadStatePieces(CRecordTransfer& t, CRecordTransfer* resources, int32_t count, bool loadResources);

    TElementArray<CGLogicPuzzleElement, &CGLogicPuzzleLevelObject::MakeElement> m_PuzzleArray{u"m_arrPuzzle",
                                                                                              m_arrPuzzle};
    CGCountedRef<CGLogicPuzzleElement> m_pCarried;
    int32_t m_nCarried = -1;
    CGVector3 m_vLastMouse;
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
