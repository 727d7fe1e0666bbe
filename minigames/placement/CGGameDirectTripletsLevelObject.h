#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TripletsPlaces.h"

namespace KV3 {

class CGERTexture;
class CRecordTransfer;

// Factory id 46: the directed token exchange on seven places in a row.
// Tokens of the first kind only move right, those of the second kind only
// left, one place into the empty one or two places over a token; the game
// completes (again after every click) while the second kind holds places
// 0 to 2 and the first kind places 4 to 6. Clicks are taken in every
// layout, so the game always keeps the mouse.
//
// The places are laid out over the game rect's width: with gap
// g = (W - 6 margin) / 7, place i is centred at ((margin + g) i + g / 2,
// H / 2) from the position, a tile-sized rect about it.
//
// Own record after the common one: int32 version 2 (any value read; from 2
// the sound names follow); name, position, game rect, tile width and
// height, margin, speed, the texture name, the texture layout, per place
// the state and the offset (int32, float), then the effect and
// wrong-action sound names. The saved state holds version 1 and every
// field; its second stream a version word.
class CGGameDirectTripletsLevelObject : public CGMiniGameLevelObject, public STripletsPlaces {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 46;
    static constexpr int32_t kClassID = 1043;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x400000C7;
    static constexpr uint32_t kCleanFlags = 0x40000006;

    CGGameDirectTripletsLevelObject();
    ~CGGameDirectTripletsLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // Command id 13, "skip_btn" and an empty text solve; "reset" resets.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return true; }
    // Keeps both contexts; the sounds are not reloaded here.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // The start layout 1, 1, 1, 0, 2, 2, 2; offsets, hover and flags stay.
    void Reset() override;
    // The goal layout, then completion.
    void Skip() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTexture(); }
    float GetZ() override { return m_vPos.z; }
    // Inside a place rect moved by the position; z receives the position's.
    bool HitTest(float x, float y, float* z) override;
    KV3_LEVEL_OBJECT_RECORDS

    // The move rule for a click on a place: a step before a jump, in the
    // token's direction, into the empty place; else the wrong-action sound.
    // The goal test follows every click.
    virtual void TryMove(int32_t place);
    // The first place whose rect holds a point of the parent's space, or -1.
    int32_t PlaceAt(float x, float y) const;
    // The rect of a place relative to the position.
    CGRect PlaceRect(int32_t place) const;
    bool LoadTexture();
    void ReloadSounds();

    float m_fTileWidth = 0.0f;
    float m_fTileHeight = 0.0f;
    float m_fTileMargin = 0.0f;
    CGString m_strTexFilename;
    int32_t m_nTexType = kTexSquare;
    float m_fSpeed = 50.0f;
    SPlace m_arrPlaces[kPlaces];
    int32_t m_nHoverPlace = -1;
    CGString m_strSndFilename;
    CGString m_strWrongActionSndFilename;
    CGCountedRef<CGERTexture> m_pTexture;
    CGVector2 m_vUVScale{0.0f, 0.0f};
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGCountedRef<CGBassSound> m_pWrongSound;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    // The fields after the version word; a reader takes the contexts (and,
    // when asked, the texture) after the texture layout.
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
};

}  // namespace KV3
