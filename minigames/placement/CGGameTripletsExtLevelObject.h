#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/common/TileGridPlacementSlots.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;

// Factory id 44: a row of n tiles on n + 1 places. A click on a tile one or
// two places from the empty place moves it there with a 0.3 s slide (it may
// jump over one tile); a tile farther away plays the wrong-action sound.
// The game completes at the end of the slide that brings every tile to its
// true place. A start layout that is already solved completes only by skip.
//
// Places lie along the game rect: with gap g = (W - n margin) / (n + 1),
// place i is at ((margin + g) i + g / 2, H / 2) from the game rect's
// top-left corner; tiles are drawn and hit there.
//
// Own record after the common one: int32 version 1 (any value read); name,
// position, game rect, margin, the empty place, the open count, the effect and
// wrong-action sound names, the tile count and per tile the normal and the
// over geometry (present word and record each), then the current, start and
// true places. A reader counts the open tiles again from the places, whatever
// the stored count says. A record or state read inside the winning slide
// (nothing open, not completed, moved from the start) ends that slide at the
// next frame.
class CGGameTripletsExtLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 44;
    static constexpr int32_t kClassID = 1121;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr char16_t kHelpKey[] = u"CGGameTripletsExtLevelObject::str_object_help";

    // One tile: its look (and hit shape), its look while hovered, and its
    // true, start and current places.
    class CGTripletsElement : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        CGTripletsElement();
        ~CGTripletsElement() override;
        int32_t GetClassID() override { return 0; }
        // The geometry rows hold class 0x300.
        int32_t GetPropertyClassID(const char16_t* name) override;

        CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
        CGCountedRef<CGExpSimpleGeometryR> m_pOverGeometry;
        int32_t m_nTrueIndex = 0;
        int32_t m_nStartIndex = 0;
        int32_t m_nPlace = 0;
    };
    static CGTripletsElement* MakeElement() { return new CGTripletsElement(); }

    CGGameTripletsExtLevelObject();
    ~CGGameTripletsExtLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return m_nOpenCount != 0; }
    // Keeps the sound context; the sounds are not reloaded here.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Tiles to their start places; the empty place n(n + 1)/2 - sum of the
    // starts; the open count counted. Flags, slide and hover stay.
    void Reset() override;
    // Tiles to their true places, the sound, completion, open count 0.
    void Skip() override;
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // The point of a place relative to the game rect's top-left corner.
    CGVector3 PlacePoint(int32_t place) const;
    // The first tile in array order whose geometry is hit at a scene point,
    // or -1.
    int32_t TileAt(float x, float y);
    // The move of a clicked tile (its array index).
    void MoveTile(int32_t index);
    // Whether some tile stands off its start place.
    bool MovedFromStart() const;
    // The tiles whose place is not their true place.
    int32_t CountOpen() const;
    // After a read: a row read inside its winning slide ends it at the next
    // frame, completing the game.
    void EndWinningSlideAfterRead();
    void ReloadSounds();
    IElementArray* FindElementArray(const char16_t* name) { return m_TileArray.Names(name) ? &m_TileArray : nullptr; }

    float m_fTileMargin = 0.0f;
    int32_t m_nEmptyTileIndex = -1;
    CGRefArray<CGTripletsElement> m_arrTiles;
    int32_t m_nOpenCount = 0;
    CGCountedRef<CGTripletsElement> m_pHovered;
    CGString m_strSndFilename;
    CGString m_strWrongActionSndFilename;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGCountedRef<CGBassSound> m_pWrongSound;
    bool m_blSliding = false;
    int32_t m_nSlidingTile = -1;
    CGVector3 m_vSlideOffset;
    float m_fSlideTime = 0.0f;

private:
    bool TransferScalars(CRecordTransfer& t);
    bool TransferTiles(CRecordTransfer& t, CRecordTransfer* resources, int32_t count, bool level, bool loadResources);
    void DrawTile(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector3& at, float alpha);

    TElementArray<CGTripletsElement, &CGGameTripletsExtLevelObject::MakeElement> m_TileArray{u"m_arrTiles", m_arrTiles};
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
