#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TripletsPlaces.h"

namespace KV3 {

class CGERTexture;
class CRecordTransfer;

// Factory id 12: the token exchange of seven places in a row: three tokens
// of one kind on the left, an empty place in the middle, three of the
// other kind on the right. A clicked token jumps into the empty place when
// it lies at most two places away; the game completes each time the two
// groups have changed sides. The places are free rectangles relative to the
// position.
//
// Own record after the common one: int32 version 3 (1 to 3 read); name,
// position, token speed, the seven place rects, the texture name; from 2
// the texture layout (int32); then per place the token (int32) and its
// slide value (float). The saved state holds version 1 and the same fields.
class CGGameTripletsLevelObject : public CGMiniGameLevelObject, public STripletsPlaces {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x412;
    static constexpr int32_t kRecordVersion = 3;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x400000C7;
    static constexpr uint32_t kCleanAvailableFlags = 0x40000006;

    CGGameTripletsLevelObject();
    ~CGGameTripletsLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // Command events go to the base unchanged: this game has no skip.
    void ExecuteEvent(CGEvent* event) override { CGLevelObject::ExecuteEvent(event); }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool CapturesMouse() override { return true; }
    // Keeps the render context only.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    // Init: the starting layout; slides, hover and completion stay.
    void Reset() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override { LoadTexture(); }
    float GetZ() override { return m_vPos.z; }
    // HitTest: inside a place moved by the position, edges included; z
    // receives the place's z plus the position's. GetRect: the bounding box
    // of the places (z of place 0), moved.
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS

    // The move of a token: into an empty place at most two away.
    virtual void ClickPlace(int32_t place);
    // The first place under a point of the parent's space, -1 for none.
    int32_t PlaceAt(float x, float y) const;
    bool LoadTexture();

    CGRect m_rcTile[kPlaces] = {};
    CGString m_strTexFilename;
    SPlace m_arrPlaces[kPlaces];
    float m_fSpeed = 50.0f;
    int32_t m_nHoverPlace = -1;
    int32_t m_nTexType = kTexSquare;
    CGVector2 m_vTexExtent{1.0f, 1.0f};
    CGCountedRef<CGERTexture> m_pTexture;

protected:
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool loadResources);
};

}  // namespace KV3
