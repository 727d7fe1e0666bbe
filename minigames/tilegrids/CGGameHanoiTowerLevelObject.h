#pragma once
#include <array>
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {


// Factory id 10013: the towers-of-rings puzzle. Three towers (start, middle,
// target), each an upright rectangle holding a stack of rings; the player
// drags the top ring of a tower onto another, which takes it when empty or
// when its top ring is at least as wide. Solved when every ring stands on
// the target tower and none is in the hand.
//
// The mouse is about the position alone; drawing is about the position
// plus the game rectangle's centre (and trembles while vibrating).
//
// Own record after the common one: int32 version (1; any read), the name,
// position, game rect, the solved byte, the move and can't-move sound
// names, the three tower rectangles, the dragged-ring word (then, when
// non-zero, the source tower and the ring's record), then per tower the
// ring count and the rings bottom first. A ring's record: int32 version,
// centre, size, the over byte, and its normal and over geometries (present
// word, record).
class CGGameHanoiTowerLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10013;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    enum ETower : int32_t { kNoTower = -1, kStart = 0, kMiddle = 1, kTarget = 2, kTowers = 3 };

    class CRing : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        // The smallest ring record: version, centre, size, the over byte
        // and two present words.
        static constexpr uint32_t kRecordBytes = 29;

        ~CRing() override;
        static CRing* Make() { return new CRing(); }
        // 0x300 for the two geometries.
        int32_t GetPropertyClassID(const char16_t* name) override;

        // Whether a point of the puzzle's frame lies on the ring, edges included.
        bool HitTest(const CGVector2& point) const;
        void Render(CGERenderer* renderer, float alpha);
        // The ring's record (both directions).
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
        // The state's two parts: the centre, size and over byte; the geometries.
        bool TransferState(CRecordTransfer* t, CRecordTransfer* resources, CGERenderer* renderer, bool createNow);
        void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);
        // The normal geometry; its bounds give the ring's size.
        bool SetNormal(CGExpSimpleGeometryR* geometry);

        bool m_blDrawRect = false;
        CGVector2 m_vPos;
        CGVector2 m_vRingSize{16.0f, 16.0f};
        bool m_blOverState = false;
        CGCountedRef<CGExpSimpleGeometryR> m_pNorm;
        CGCountedRef<CGExpSimpleGeometryR> m_pOver;
    };

    CGGameHanoiTowerLevelObject();
    ~CGGameHanoiTowerLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    // Keeps only the sound context.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_GEOMETRY_BUFFERED

    // Every ring, the carried one too, on the start tower widest first; unsolved.
    void Init() override;
    // Every ring on the target tower widest first; solved.
    void Skip() override;
    void ReloadSounds();
    // Sets each ring's centre so the stack stands on the rectangle's bottom edge.
    void Stack(int32_t tower);
    // Whether the tower takes the held ring.
    bool Takes(int32_t tower, const CRing& ring) const;
    CGRect& TowerRect(int32_t tower) { return *m_pTowerRects[tower]; }
    static void SortWidestFirst(CGRefArray<CRing>& rings);

    CGString m_strMoveSndFilename;
    CGString m_strCantMoveSndEffectFilename;
    bool m_blDrawTowersRects = false;
    CGRect m_rcTowerStart{-192.0f, -128.0f, -64.0f, 128.0f, 0.0f};
    CGRect m_rcTowerMiddle{-64.0f, -128.0f, 64.0f, 128.0f, 0.0f};
    CGRect m_rcTowerTarget{64.0f, -128.0f, 192.0f, 128.0f, 0.0f};
    std::array<CGRefArray<CRing>, kTowers> m_arrTowers;
    CGCountedRef<CRing> m_pDraggedRing;
    int32_t m_nSourceTower = kNoTower;
    CGCountedRef<CGBassSound> m_pMoveSound;
    CGCountedRef<CGBassSound> m_pCantMoveSound;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    IElementArray* FindElementArray(const char16_t* name);
    // The point relative to the position alone.
    CGVector2 MousePoint(float x, float y) const { return {x - m_vPos.x, y - m_vPos.y}; }
    // The held ring back on its source tower.
    void ReturnRing();
    void CheckSolved();
    // Every ring on the target tower, none in the hand.
    bool BoardSolved() override;
    // Moves every ring of the other two towers and the hand onto `tower`, sorted.
    void Gather(int32_t tower, int32_t firstOther, int32_t secondOther);
    void ForEachGeometry(GeometryPass pass, CGERenderer* renderer, int32_t type);
    bool TransferSettings(CRecordTransfer& t, bool& solved);
    // The hand and the towers as read, taken over only once the whole record read.
    struct SRead {
        CGCountedRef<CRing> dragged;
        int32_t source = kNoTower;
        std::array<CGRefArray<CRing>, kTowers> towers;
    };
    // ReadIntactOrCleanUp; a record read whole is taken over with its
    // solved flag and the sounds are fetched again.
    bool TakeRead(bool read, bool solved, SRead& in);
    // What both records hold after the settings: the held word, then the
    // source tower, then each tower's count and rings. `readRing` reads what
    // the record keeps of a ring (the held one and each one on a tower),
    // which takes at least `ringBytes`.
    template <class ReadRing>
    static bool ReadHandAndTowers(CRecordTransfer& t, SRead& in, uint32_t ringBytes, ReadRing&& readRing);

    std::array<CGRect*, kTowers> m_pTowerRects{&m_rcTowerStart, &m_rcTowerMiddle, &m_rcTowerTarget};
    CGERenderer* m_pGeometryRenderer = nullptr;
    TElementArray<CRing, &CRing::Make> m_StartArray{u"m_arrTowerStart", m_arrTowers[kStart]};
    TElementArray<CRing, &CRing::Make> m_MiddleArray{u"m_arrTowerMiddle", m_arrTowers[kMiddle]};
    TElementArray<CRing, &CRing::Make> m_TargetArray{u"m_arrTowerTarget", m_arrTowers[kTarget]};
};

}  // namespace KV3
