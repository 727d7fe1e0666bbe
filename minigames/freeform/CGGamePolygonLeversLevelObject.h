#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/freeform/CGIndexListElement.h"
#include "minigames/freeform/CGTurnedPuzzleLevelObject.h"

namespace KV3 {

class CGERTexture;
class CGExpSimpleGeometryR;

// Factory id 10038: the polygon-levers puzzle. Levers stand at the corners
// of a regular polygon, each on the inner or the outer circle; a textured
// band joins every lever to the next. A click slides a lever to the other
// circle together with every lever it lists, over the moving time (at most
// the longest delay, foundation/WaitBounds.h). Solved
// when every lever rests on the inner circle.
//
// The polygon's centre is the position plus the game rectangle's centre;
// the whole polygon is turned by the angle (degrees). Only AutoLogic is
// available, so completion sets AutoLogic alone.
//
// Own record after the common one: int32 version (2), position, game rect,
// name, angle, side count, levers (count, then per lever a present word and
// its record), radii, moving time, band texture name, colour and width,
// three geometry fields and the moving sound name. More levers than sides
// are refused. A game under way (a lever moved from its initial state) is
// written as version 3, which ends with the levers as played (the state's
// tail), and loads as it was; an older record starts a new game.
class CGGamePolygonLeversLevelObject : public CGTurnedPuzzleLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10038;
    static constexpr int32_t kClassID = 0x474;
    static constexpr int32_t kRecordVersion = 2;
    // The record of a game under way: version 2 and the levers as played.
    static constexpr int32_t kUnderWayVersion = 3;
    // Version 3 of the state adds the levers as played.
    static constexpr int32_t kStateVersion = 3;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    // The most sides (and levers) a polygon has: a side count read makes a
    // lever for each side, which every update and save then goes through.
    static constexpr int32_t kMaxSides = 256;

    enum EGameState : int32_t { kUnstarted = -1, kWaiting = 0, kMoving = 1, kDone = 2 };
    enum EGeometry : int32_t { kLeverNormal = 0, kLeverOver = 1, kTrueState = 2 };

    // One lever: its places, state and the levers that move with it.
    class CPolygonLeversElement : public CGIndexListElement {
        KV3_PROPERTY_INTERFACE(CGIndexListElement)

    public:
        enum EState : int32_t { kIn = 1, kMovingOut = 2, kOut = 3, kMovingIn = 4 };

        CPolygonLeversElement() : CGIndexListElement(u"m_arrDependents", m_arrDependents, true) {}

        void SetState(int32_t state, float time);
        void RestoreInitState() { SetState(m_nInitState, 0.0f); }
        void SaveInitState() { m_nInitState = m_nState; }
        bool IsMoving() const { return m_nState == kMovingOut || m_nState == kMovingIn; }
        CGVector2 GetPos() const;
        void Toggle(float time);
        void Update(float seconds);
        // The record: version 1, initial state, dependent count and indexes.
        bool Transfer(CRecordTransfer& t);

        std::vector<int32_t> m_arrDependents;
        CGVector2 m_vInner;
        CGVector2 m_vOuter;
        CGVector2 m_vCurrent;
        int32_t m_nState = kOut;
        float m_fMovingTime = 0.0f;
        float m_fRemaining = 0.0f;
        int32_t m_nInitState = kIn;
    };

    // A lever as played, in a saved state.
    struct SLeverPlay {
        int32_t state = 0;
        float movingTime = 0.0f;
        float remaining = 0.0f;
    };

    CGGamePolygonLeversLevelObject();
    ~CGGamePolygonLeversLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override;
    KV3_LEVEL_OBJECT_RECORDS

    void Init() override;
    void Skip() override;
    void ResetGame() override;
    void SaveInitState();
    void SetGameState(int32_t state);
    void Layout();
    void ResizeElements();
    bool ReloadEdgeTexture();
    // The first lever hit at a point of the turned polygon frame, or -1
    // (always -1 outside the waiting state).
    int32_t LeverAt(float x, float y) const;
    // Side count as the editor sets it (0 .. kMaxSides, else refused with a log line).
    bool SetSideCount(int32_t count);
    void SetEditMode(bool on);
    // Whether a lever moves or left its initial state, or the game is done.
    bool IsUnderWay() const;
    std::vector<SLeverPlay> Played() const;
    static bool TransferPlay(CRecordTransfer& t, int32_t& gameState, std::vector<SLeverPlay>& play);
    void RestorePlay(int32_t gameState, const std::vector<SLeverPlay>& play);

    CGRefArray<CPolygonLeversElement> m_arrElements;
    float m_fInnerRadius = 100.0f;
    float m_fOuterRadius = 150.0f;
    int32_t m_nSideCount = 5;
    float m_fMovingTime = 1.0f;
    CGString m_strTexEdgeFilename;
    CGColor m_clrEdge{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fEdgeWidth = 10.0f;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeom[3];
    CGString m_strSndMovingID;
    int32_t m_nGameState = kUnstarted;
    CGCountedRef<CGERTexture> m_pEdgeTexture;

private:
    bool TransferSettings(CRecordTransfer& t, CGRefArray<CPolygonLeversElement>& levers);
    bool TransferLooks(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>* geometry, CGERenderer* renderer,
                       bool loadResources);
    void TakeRead(CGGamePolygonLeversLevelObject& read);
    void DrawSides(CGERenderer* renderer, float alpha);

    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
