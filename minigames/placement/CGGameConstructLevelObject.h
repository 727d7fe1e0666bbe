#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/placement/CGElementParams.h"
#include "minigames/placement/CGameParticleEffects.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 40: the construct puzzle. Loose parts lie at their sources; a
// press on a part's collision picture picks it up (the drag cursor shows),
// the mouse carries its cursor picture, and a second press builds it in
// when the carried picture's bounds overlap the bounds of its slot picture
// (edges included), else the part goes back to its source without a sound.
// The game completes when every part is built. It always takes the mouse.
//
// Own record after the common one: int32 version (1 to 3); name, position,
// game rect, the sound file name, [2] the drag cursor name, [3] the show-
// slot byte, the epsilon (kept, not used in play), the open count, the
// effect template (present word and record), the part count and per part
// int32 version, six present words each followed by its geometry when set,
// and the state. A game with a part carried writes version 4, which ends
// with the carry (the carried part's index, the mouse point it follows,
// the part's offset and flag bits); any other game writes version 3 as
// before. Saved states end with the carry from state version 2.
class CGGameConstructLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 40;
    static constexpr int32_t kClassID = 1118;
    static constexpr int32_t kRecordVersion = 3;
    // The level record of a game with a part carried.
    static constexpr int32_t kCarryRecordVersion = 4;
    // Version 2 of the saved state ends with the carry.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;

    // One part: six pictures in game coordinates (source, collision at the
    // source, hover, carried, slot, destination), its state (0 at the
    // source, 1 built), its flag bits and the offset of the carried picture.
    class CGConstructElement : public CGElementParams {
        KV3_PROPERTY_INTERFACE(CGElementParams)

    public:
        static constexpr int32_t kClassID = 1117;
        static constexpr int32_t kPictures = 6;
        enum EPicture : int32_t { kSource, kCollision, kOver, kCursor, kSlot, kDest };
        enum EBits : int32_t { kHovered = 1, kCarried = 2, kOverlaps = 4 };

        CGConstructElement();
        ~CGConstructElement() override;
        int32_t GetClassID() override { return kClassID; }
        // 0x300 (a geometry) for each picture, 0 otherwise.
        int32_t GetPropertyClassID(const char16_t* name) override;

        CGExpSimpleGeometryR* Picture(int32_t which) const { return m_arrPictures[which].Peek(); }
        // The picture shown while carried: cursor, else destination, else
        // source.
        CGExpSimpleGeometryR* CarriedPicture() const;
        // The origin of the collision picture, else of the source picture.
        CGVector3 SourceOrigin() const;
        CGVector3 DestOrigin() const;
        // The offset plus the origin of the cursor picture, else of the
        // destination picture.
        CGVector3 Pivot() const;
        void SetPivot(const CGVector3& at) { m_vPos = at - (Pivot() - m_vPos); }

        CGCountedRef<CGExpSimpleGeometryR> m_arrPictures[kPictures];
        int32_t m_nState = 0;
        int32_t m_nFlags = 0;
        CGVector3 m_vPos;
    };
    static CGConstructElement* MakeElement() { return new CGConstructElement(); }

    CGGameConstructLevelObject();
    ~CGGameConstructLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLeave(float, float, uint32_t) override { return true; }
    bool CapturesMouse() override { return true; }
    // The drag cursor by name while it is wanted, else the common cursor.
    bool UpdateMouseCursor(float x, float y, uint32_t flags) override;
    void Reset() override { Init(); }
    void Skip() override;
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // Every part back to its source; the open count becomes the part count.
    void Init();
    void ReloadSound() { LoadSound(m_pEffectSound, m_strSndFilename); }
    // The part at the source whose collision picture is hit at the scene
    // point with the smallest depth (ties to the earlier part), or null.
    CGConstructElement* ElementAt(float x, float y);
    IElementArray* FindElementArray(const char16_t* name) {
        return m_PuzzleArray.Names(name) ? &m_PuzzleArray : nullptr;
    }
    CGConstructElement* Carried() const { return m_pCarried.Peek(); }
    CGConstructElement* Hovered() const { return m_pHovered.Peek(); }
    bool WantsDragCursor() const { return m_blDragCursor; }

    bool m_blShowSlot = false;
    CGRefArray<CGConstructElement> m_arrPuzzle;
    int32_t m_nOpenCount = 0;
    float m_fPlaceEpsilon = 10.0f;
    CGString m_strSndFilename;
    CGString m_strDragTileCursor;
    CGameParticleEffects m_Effects;
    CGCountedRef<CGBassSound> m_pEffectSound;

private:
    void PickUp(CGConstructElement* part);
    void DropCarried();
    void SetHovered(CGConstructElement* part);
    void Build(CGConstructElement& part);
    void MoveCarried(const CGVector3& delta);
    // Whether the slot hint is drawn: not in the players' advanced mode.
    bool ShowsSlotHint();
    bool TransferScalars(CRecordTransfer& t, bool state);
    bool TransferParts(CRecordTransfer& t, CRecordTransfer* resources, int32_t count, bool loadResources);
    // The carry of a record or state; a reader carries the part read at the
    // index again when it lies at its source.
    bool TransferCarry(CRecordTransfer& t);

    TElementArray<CGConstructElement, &CGGameConstructLevelObject::MakeElement> m_PuzzleArray{u"m_arrPuzzle",
                                                                                            m_arrPuzzle};
    CGCountedRef<CGConstructElement> m_pCarried;
    CGCountedRef<CGConstructElement> m_pHovered;
    CGVector3 m_vLastMouse;
    bool m_blDragCursor = false;
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
