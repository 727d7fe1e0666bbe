#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGVector2.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/placement/CNullOutsideArray.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CRecordTransfer;


// Factory id 54: dependent rings. Pictures turning about the position lie
// on top of each other; dragging one turns it by half a turn per ring width
// dragged and turns the rings that depend on it by their factors; a click
// without dragging turns the ring under the mouse alone by the click angle.
// The game completes when every ring stands within the tolerance of 0 (or
// of the first ring's angle when the zero is not fixed); the rings then
// snap to 0. Angles stay in [0, 2π).
//
// Own record after the common one: int32 version (any value read); name,
// position, game rect, tolerance, click angle, the fixed-zero byte, the
// ring count and per ring its angle, the normal and over geometries (each
// a present word and a geometry record), the dependence count and per
// dependence the ring index and the factor; then the hit rect and the
// solved byte. A click angle that is not a finite value above 0 is not
// taken (the old one stays). The saved state holds the scalars and the
// ring count, then per ring (version word, angle, dependences) in the
// first stream, and per ring (version word, the two geometries) in the
// second.
class CGGameDependentRingsLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 54;
    static constexpr int32_t kClassID = 1129;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr double kTwoPi = 6.2831854820251465;
    static constexpr float kDefaultEpsilon = 0.15707964f;
    static constexpr float kDefaultClickAngle = 0.31415927f;

    // How much a ring follows the one it depends on.
    class CGDependentRingElementData : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)

    public:
        static constexpr int32_t kClassID = 1132;
        int32_t GetClassID() override { return kClassID; }

        int32_t m_nRingIndex = 0;
        float m_fRotationFactor = 1.0f;
    };
    static CGDependentRingElementData* MakeDependence() { return new CGDependentRingElementData(); }

    // One ring: its angle, its normal and hovered looks, and the rings that
    // follow it when it is dragged.
    class CGRingElement : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)
        KV3_ELEMENT_ARRAY_SLOTS(CEditParams)

    public:
        static constexpr int32_t kClassID = 1130;
        CGRingElement();
        ~CGRingElement() override;
        int32_t GetClassID() override { return kClassID; }
        int32_t GetPropertyClassID(const char16_t* name) override;
        IElementArray* FindElementArray(const char16_t* name);

        float m_fAngle = 0.0f;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeometryNorm;
        CGCountedRef<CGExpSimpleGeometryR> m_pGeometryOver;
        CGRefArray<CGDependentRingElementData> m_arrDependences{8};

    private:
        TElementArray<CGDependentRingElementData, &MakeDependence> m_Dependences{u"m_arrDependences",
                                                                                  m_arrDependences};
        CNullOutsideArray m_DependenceSlots{m_Dependences, false};
    };
    static CGRingElement* MakeRing() { return new CGRingElement(); }

    CGGameDependentRingsLevelObject();
    ~CGGameDependentRingsLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_DRAG
    bool CapturesMouse() override { return true; }
    void Reset() override { RandomStart(); }
    void Skip() override;
    bool Render(CGERenderer* renderer) override;
    KV3_LEVEL_OBJECT_BUFFERED
    // Hit test and rect over the hit rect.
    KV3_LEVEL_OBJECT_SHAPE

    // Every ring at a random whole number of click steps (one draw per
    // ring); a start that came out aligned turns ring 0 one click more.
    // Then Bounds.
    void RandomStart();
    // The game rect becomes the union of every ring geometry's bounds (left
    // as it is without any geometry).
    virtual void Bounds();
    // Sorts the rings by the names of their normal geometries.
    void SortByName();
    // Whether every ring stands at the base angle within the tolerance.
    bool IsAligned() const;
    // The angle reduced into [0, 2π).
    static float Wrap(double angle);
    // Takes a click angle that is finite and above 0; else logs and keeps
    // the old one.
    bool SetClickAngle(float angle);
    IElementArray* FindElementArray(const char16_t* name);

    CGRect m_rcCollizion{-32.0f, -32.0f, 32.0f, 32.0f, 0.0f};
    CGRefArray<CGRingElement> m_arrRings{8};
    float m_fRingAngleEpsilon = kDefaultEpsilon;
    float m_fClickAngle = kDefaultClickAngle;
    bool m_blFixedZeroAngle = true;
    int32_t m_nHovered = -1;
    bool m_blDragging = false;
    bool m_blDragged = false;
    bool m_blSolved = false;
    CGVector2 m_vPressPoint;
    CGVector2 m_vCurrentPoint;

private:
    void SolvedTest();
    bool BoardSolved() override { return IsAligned(); }
    void Snap();
    template <class, auto, auto, auto, auto>
    friend struct TRingMouse;
    void HoverRing(float x, float y);
    void DragRing(float x, float y);
    bool CanPressRing() const { return m_nHovered >= 0; }
    void ClickRing();
    void TestSolved() { SolvedTest(); }
    void TurnRing(int32_t index, double by);
    bool TransferScalars(CRecordTransfer& t, float& clickAngle);
    bool TransferRing(CRecordTransfer& t, CGRingElement& ring, bool loadResources);
    bool TransferStateRing(CRecordTransfer& t, CRecordTransfer* resources, CGRingElement& ring, bool loadResources);
    // Takes what a record brought: the click angle and the rings; no ring
    // stays hovered.
    void TakeRead(float clickAngle, const CGRefArray<CGRingElement>& rings);

    TElementArray<CGRingElement, &CGGameDependentRingsLevelObject::MakeRing> m_Rings{u"m_arrRings", m_arrRings};
    CNullOutsideArray m_RingsSlots{m_Rings, true};
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
