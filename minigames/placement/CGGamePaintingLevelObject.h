#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGRect.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/placement/CGElementParams.h"
#include "minigames/placement/CPaintingRegionRuns.h"

namespace KV3 {

class CGERTexture;
class CGExpSimpleGeometryR;
class CParticleSystem;
class CRecordTransfer;

// A region of the painting: its shape, the paint index that belongs there
// (-1: none), the paint last applied and its colour, and the half-second
// fade of the colour drawn from the previous colour to the current one.
class CGPaintingElement : public CGElementParams {
    KV3_PROPERTY_INTERFACE(CGElementParams)

public:
    static constexpr float kFadeSeconds = 0.5f;

    CGPaintingElement();
    ~CGPaintingElement() override;
    int32_t GetClassID() override { return 0; }
    // 0x300 (a geometry) for "m_pGeometry", 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;

    // Starts the fade from the current colour towards `color`.
    void FadeTo(uint32_t color);
    // Runs the fade down by `seconds`; the drawn colour mixes previous and
    // current component by component with t = 2 x time left.
    void StepFade(float seconds);

    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
    int32_t m_nPaintIndex = -1;
    int32_t m_nCurrentPaint = -1;
    uint32_t m_dwCurrentColor = 0xFFFFFFFFu;
    uint32_t m_dwPreviousColor = 0xFFFFFFFFu;
    uint32_t m_dwDisplayedColor = 0xFFFFFFFFu;
    float m_fFadeTime = -1.0f;
};

// A paint of the palette: its swatch pictures (normal, hovered, pressed),
// the cursor shown while it is selected (a picture file, else a geometry)
// with its hot point, its number and its colour.
class CGPaintData : public CGElementParams {
    KV3_PROPERTY_INTERFACE(CGElementParams)

public:
    static constexpr uint32_t kHovered = 1;
    static constexpr uint32_t kPressed = 2;

    CGPaintData();
    ~CGPaintData() override;
    int32_t GetClassID() override { return 0; }
    // 0x300 (a geometry) for the four geometries, 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;
    // The swatch drawn for the state bits: pressed, else hovered, else
    // normal; null when that picture is missing.
    CGExpSimpleGeometryR* Swatch() const;

    uint32_t m_nState = 0;
    CGCountedRef<CGExpSimpleGeometryR> m_pPaintNormalGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pPaintOverGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pPaintSelectGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pCursorGeometry;
    CGString m_strCursorFilename;
    CGCountedRef<CGERTexture> m_pCursorTexture;
    CGVector3 m_vCursorHotPoint;
    CGRect m_rcCursor;
    CGVector2 m_vCursorUV;
    int32_t m_nPaintIndex = -1;
    uint32_t m_dwColor = 0xFFFFFFFFu;
};

// Factory id 45: the painting puzzle. A click on a paint selects it, a click
// on a region paints it: the region fades in half a second to the paint's
// colour, the sound plays and a burst tinted with that colour starts at the
// click. The game counts the regions that carry a paint other than their
// own and completes the moment a paint action brings the count to 0.
// Regions without an own paint (index -1) take paint but never count.
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, the default colour, the wrong count, the effect
// template (present word and record), the sound file name, the region count
// (uint32) and per region version, present word and geometry, own paint,
// current paint and current colour; the paint count (uint32) and per paint
// version (2), normal, over and select present words and geometries, the
// cursor file name, the colour, the hot point, the paint index and [2] the
// cursor geometry's present word and geometry. A game whose selected paint
// is not the first (the one a load selects) writes version 2, which ends
// with the selected paint's slot; any other game writes version 1 as
// before, and a version-1 record selects the first paint.
class CGGamePaintingLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 45;
    static constexpr int32_t kClassID = 1098;
    static constexpr int32_t kRecordVersion = 1;
    // The level record of a game whose selection a load would lose.
    static constexpr int32_t kPlayRecordVersion = 2;
    static constexpr int32_t kPaintVersion = 2;
    // Version 2 of the state adds the selected paint's slot.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7C000007;

    static CGPaintingElement* MakeElement() { return new CGPaintingElement(); }
    static CGPaintData* MakePaint() { return new CGPaintData(); }

    CGGamePaintingLevelObject();
    ~CGGamePaintingLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    // The own position alone: no parent position is added.
    CGVector3 GetWorldPosition() override { return m_vPos; }
    // Keeps both contexts; the sound is fetched after the record is read.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    bool CapturesMouse() override { return m_nWrongElementsCount != 0; }
    void Reset() override;
    void Skip() override;
    void OnPropertiesChanged() override { LoadCursorTextures(); }
    float HitDepth() override { return m_vPos.z; }
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    void ReloadSound() { LoadSound(m_pEffectSound, m_strSndFilename); }
    // Each paint's cursor picture again through the kept renderer.
    void LoadCursorTextures();
    // The last region, respectively paint, whose picture is hit at the game
    // point; -1 for none.
    int32_t ElementAt(const CGVector2& point);
    int32_t PaintAt(const CGVector2& point);
    // Paints a region with the selected paint, as a click on it does.
    void PaintElement(int32_t index, const CGVector2& point);
    void SelectPaint(int32_t slot);
    // Whether the selected paint is other than the one a load selects (the
    // first, or none without paints): the play an earlier record loses.
    bool PlayUnderWay() const;
    IElementArray* FindElementArray(const char16_t* name);
    int32_t SelectedSlot() const { return m_nSelectedSlot; }
    int32_t SelectedPaint() const { return m_nSelectedPaint; }
    uint32_t SelectedColor() const { return m_dwSelectedColor; }
    CGPaintData* Hovered() const { return m_pHovered.Peek(); }
    int32_t RunningBursts() const { return m_Bursts.GetCount(); }

    CGRefArray<CGPaintingElement> m_arrElements;
    CGRefArray<CGPaintData> m_arrPaints;
    uint32_t m_dwDefaultColor = 0xFFFFFFFFu;
    int32_t m_nWrongElementsCount = 0;
    CGCountedRef<CParticleSystem> m_pPSEffect;
    CGString m_strSndFilename;
    CGCountedRef<CGBassSound> m_pEffectSound;

private:
    void LoadCursorTexture(CGPaintData& paint);
    // After a record: a wrong count of 0 the completion bits do not back
    // counted again from the regions, the contexts, the sound and the cursor
    // pictures, then the paint at `selected` selected when there is one,
    // else the first when `selectFirst`.
    void AfterRead(CGERenderer* renderer, CGSndManager* sound, bool selectFirst, int32_t selected);
    bool TransferScalars(CRecordTransfer& t);
    bool TransferElement(CRecordTransfer& t, CGPaintingElement& element, bool loadResources);
    bool TransferElementState(CRecordTransfer& t, CRecordTransfer* resources, CGPaintingElement& element,
                              bool loadResources);
    bool TransferPaint(CRecordTransfer& t, CGPaintData& paint, bool loadResources);
    bool TransferPaintState(CRecordTransfer& t, CRecordTransfer* resources, CGPaintData& paint, bool loadResources);

    TElementArray<CGPaintingElement, &CGGamePaintingLevelObject::MakeElement> m_ElementArray{u"m_arrElements",
                                                                                           m_arrElements};
    TElementArray<CGPaintData, &CGGamePaintingLevelObject::MakePaint> m_PaintArray{u"m_arrPaints", m_arrPaints};
    CGPSEntryArray m_Bursts;
    bool m_blCursorInside = false;
    int32_t m_nSelectedPaint = -1;
    uint32_t m_dwSelectedColor = 0xFFFFFFFFu;
    int32_t m_nSelectedSlot = -1;
    CGCountedRef<CGPaintData> m_pHovered;
    CGVector2 m_vCursor;
    CGERenderer* m_pGeometryRenderer = nullptr;
    CPaintingRegionRuns m_Runs;
};

}  // namespace KV3
