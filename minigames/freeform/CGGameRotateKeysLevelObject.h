#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/CTurnedPiecesBatch.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Factory id 10031: the rotate-keys puzzle. Keyholes and loose keys are
// drawn with geometries. In the placing phase a click picks a key up (it
// follows the mouse) and a click on a hole, or the button let go over one,
// puts it down: its own hole takes it, any other hole sends it home. Once
// every hole holds its key the rotating phase begins: a click on a hole
// turns it by pi/4 and every hole it lists as dependent by pi/4 times that
// entry's ratio, animated over the rotate time (at most the longest delay).
// Solved when a turn ends with every hole filled and upright (cosine of its
// angle at least 0.9).
//
// The mouse is about the position plus the game rectangle's centre; drawing
// is about the position.
//
// Own record after the common one: int32 version (4 written), name,
// position, game rect, shuffle count, rotate time, holes and keys (count,
// then per element a present word and its record), from version 2 the four
// sound names, from 3 the phase, from 4 the start-from-rotate byte. A game
// under way (a key placed, a hole turned from its start angle, a turn
// running, or solved) is written as version 5, which adds the game as
// played: the turn timer and per hole its inserted byte and turn start
// angle. It loads as it was saved, the holes at the angles of their
// records; an older record loads reset (the holes emptied, or turned back
// to their start angles).
class CGGameRotateKeysLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10031;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 4;
    // The record of a game under way: version 4 and the game as played.
    static constexpr int32_t kUnderWayVersion = 5;
    // Version 2 of the saved state ends with the holes' inserted flags.
    static constexpr int32_t kStateVersion = 2;
    static constexpr int32_t kResourceVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr float kTurnStep = 0.7853982f;
    // Shuffle turns beyond this count as this many.
    static constexpr int32_t kMaxShuffle = 1000000;
    // Further turns tried after a shuffle that left the board upright.
    static constexpr int32_t kMaxExtraTurns = 64;

    enum EPhase : int32_t { kUnstarted = -1, kPlacing = 0, kRotating = 1, kTurning = 2, kSolved = 3 };
    enum EGeometry : int32_t { kNormal = 0, kOver = 1, kThird = 2 };

    // A hole that turns along with another, and the factor of its turn.
    class CHoleRatio : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static CHoleRatio* Make() { return new CHoleRatio(); }
        bool Transfer(CRecordTransfer& t);

        int32_t m_nDependentHole = -1;
        float m_fRatio = 1.0f;
    };

    // A loose key: its home, its looks (normal, over, carried) and where it
    // is drawn while carried.
    class CKeys : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        ~CKeys() override;
        int32_t GetPropertyClassID(const char16_t* name) override;
        static CKeys* Make() { return new CKeys(); }
        // The record: version 1, home, carry place, three geometry fields.
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);
        bool TransferState(CRecordTransfer& state, CRecordTransfer* resources, CGERenderer* renderer,
                           bool loadResources);

        CGVector2 m_vPos;
        CGVector2 m_vCarry;
        std::array<CGCountedRef<CGExpSimpleGeometryR>, 3> m_Geometry;
        bool m_blVisible = true;
    };

    // A keyhole: its centre, looks (normal, over, inserted key), the holes
    // that turn with it, its angle and the key that fits.
    class CKeyHole : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)
        KV3_ELEMENT_ARRAY_SLOTS(CGPuzzleGameElement)

    public:
        ~CKeyHole() override;
        int32_t GetPropertyClassID(const char16_t* name) override;
        static CKeyHole* Make() { return new CKeyHole(); }
        // The record: version 1, centre, angle, start angle, key index, the
        // ratios (count, present words, records), three geometry fields.
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);
        bool TransferState(CRecordTransfer& state, CRecordTransfer* resources, CGERenderer* renderer,
                           bool loadResources);
        // Shown and turn start angles := the angle.
        void Settle();

        CGVector2 m_vPos;
        std::array<CGCountedRef<CGExpSimpleGeometryR>, 3> m_Geometry;
        CGRefArray<CHoleRatio> m_arrDependentHoles;
        float m_fAngle = 0.0f;
        int32_t m_nKeyIndex = -1;
        float m_fShown = 0.0f;
        float m_fTurnStart = 0.0f;
        float m_fStartAngle = 0.0f;
        bool m_blInserted = false;

    private:
        IElementArray* FindElementArray(const char16_t* name);
        bool TransferRatios(CRecordTransfer& t);
        TElementArray<CHoleRatio, &CHoleRatio::Make> m_RatioArray{u"m_arrDependentHoles", m_arrDependentHoles};
    };

    CGGameRotateKeysLevelObject();
    ~CGGameRotateKeysLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    bool CapturesMouse() override { return false; }
    // A key is put down by a click on a hole, and also by letting go of the
    // button over a hole while carrying it: a key dragged onto its lock goes
    // in (another hole sends it home), as a click there would do.
    KV3_LEVEL_OBJECT_DRAG
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED_DRAWING

    void Init() override;
    void Skip() override;
    // Phase 0 empties the holes; phases 1 and 2 go back to the start angles
    // with every key in place.
    void ResetGame();
    // The keys and holes as the phase shows them, the angles kept: phase 0
    // empties the holes; phases 1 and 2 put every key in its hole.
    void SeatKeys();
    // The hole's key in it: the hole inserted, its key hidden.
    void PlaceKey(CKeyHole& hole);
    void SetEditingMode(bool on);

    // Turns a hole by `step` and its dependents by step x ratio, and starts
    // the animation (nothing for an index outside the holes).
    void TurnHole(int32_t index, float step);
    bool IsAligned(bool requireKeys) const;
    bool AllKeysPlaced() const;
    // Whether a key was placed, a hole turned from its start angle, a turn
    // runs or the puzzle is solved (outside editing).
    bool IsUnderWay() const;
    // The key or hole under a point of the puzzle's frame (the last hit), or -1.
    int32_t KeyAt(float x, float y) const;
    int32_t HoleAt(float x, float y) const;

    CGRefArray<CKeyHole> m_arrHoles;
    CGRefArray<CKeys> m_arrKeys;
    int32_t m_nShuffleCount = 7;
    float m_fRotateTime = 1.5f;
    bool m_blEditingMode = false;
    CGString m_strSndTakeKey;
    CGString m_strSndReturnKey;
    CGString m_strSndEnterKey;
    CGString m_strSndRotateKey;
    bool m_blStartFromRotate = false;
    int32_t m_nPhase = kUnstarted;
    int32_t m_nHoverKey = -1;
    int32_t m_nCarriedKey = -1;
    int32_t m_nHoverHole = -1;
    float m_fTurnTimer = 1.5f;

protected:
    // The skip texts exactly, "reset" with the letters folded.
    const SPuzzleCommands& Commands() const override;
    void ResetPuzzle() override { ResetGame(); }

private:
    // The game as played, kept in the record of a game under way.
    struct SHolePlay {
        bool inserted = false;
        float turnStart = 0.0f;
    };
    struct SPlay {
        float turnTimer = 0.0f;
        std::vector<SHolePlay> holes;
    };

    IElementArray* FindElementArray(const char16_t* name);
    void Play(const CGString& name);
    // The seconds a turn lasts: the rotate time, at most the longest delay
    // (foundation/WaitBounds.h).
    float TurnTime() const;
    // The shown angles of a turn under way at the turn timer.
    void ShowTurn();
    SPlay Played() const;
    static bool TransferPlay(CRecordTransfer& t, SPlay& play);
    bool RestorePlay(const SPlay& play);
    void Shuffle();
    bool TransferSettings(CRecordTransfer& t, bool state);
    // The settings, holes, keys and phase of a game read whole replace this one's.
    void TakeSettings(const CGGameRotateKeysLevelObject& read);
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);
    void RenderHole(CKeyHole& hole, int32_t index, float alpha);
    void RenderKey(CKeys& key, int32_t index, float alpha);
    // The carried key put down at a point of the puzzle's frame: into its
    // own hole there, home from any other; over no hole it stays carried.
    void DropCarriedKey(const CGVector2& p);

    CGERenderer* m_pGeometryRenderer = nullptr;
    // The holes and keys of a frame, drawn a few batches at a time.
    CTurnedPiecesBatch m_Batch;
    TElementArray<CKeyHole, &CKeyHole::Make> m_HoleArray{u"m_arrHoles", m_arrHoles};
    TElementArray<CKeys, &CKeys::Make> m_KeyArray{u"m_arrKeys", m_arrKeys};
};

}  // namespace KV3
