#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGVector2.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/tilegrids/CGFlyFightersFly.h"
#include "render/CGERGeometryRuns.h"

namespace KV3 {

class CGEventArray;
class CParticleSystem;

// Factory id 10020: the fly fighters action game. Clones of one model fly
// hover in a box in front of the player along sine curves; a fly further
// away is drawn smaller (scale m_fNearZ / depth, 1 at depth 0). Each fly
// counts down to its attack and then flies to the front. A click swats
// every active fly under it; the click that leaves no active fly wins (the
// completion sets AutoLogic alone). The first fly that reaches the front
// (a kick) runs the kick events and ends the game without completion.
//
// The over flag (m_blSolved) is set by a win, by Skip and by the first
// kick, and cleared by Init; records and states carry it as held, so a game
// lost to a kick (over, not complete) loads lost and a skip completes it.
// Every point is relative to the position. The flies are made by Init;
// records (from version 3) and states (from version 2) keep them as they
// fly, so a restored game goes on. A game read
// without flies (older data, a game not yet started) and then updated
// without a Reset runs Init at its first update unless it is over. The sound is fetched but never played; the
// emitter rectangle and the far depth are kept and unused.
//
// Own record after the common one: int32 version (3; the appear system
// from 2 on, the flies from 3 on), the name, the sound name, position, game rect, the over
// byte, near and far depth, the area and wait boxes, the emitter rect, the
// fly count, the attack speed, the attack-wait and hover-speed ranges, the
// model fly, the click and kick events and the appear system (present word
// and record each), then the flies (count, each fly's fields). The state
// keeps the settings, the model fly's presence and the events on the first
// stream, the appear system on the second, then the model fly's own state
// on both, then (from state version 2) the flies on the first.
class CGGameFlyFightersLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    using CGFly = CGFlyFightersFly;
    using SBox = CGFlyFightersFly::SBox;

    static constexpr int32_t kKind = 10020;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 3;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x40000006;
    static constexpr uint32_t kAvailableFlags = 0x58000007;

    CGGameFlyFightersLevelObject();
    ~CGGameFlyFightersLevelObject() override;

    // GetPropertyClassID: 1 for the appear system, 0 for every other property.
    KV3_LEVEL_OBJECT_KIND
    // Keeps both contexts and hands the renderer to the model fly.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // A new game: completion and the over flag cleared; in edit mode only
    // the model fly is armed, otherwise the flies are made anew.
    void Init() override;
    // Unless over: every fly released, completed, over.
    void Skip() override;
    bool IsOver() const { return m_blSolved; }
    // The perspective matrix of a fly: scaling by (s, s, 1), s =
    // m_fNearZ / depth (1 at depth 0).
    CGMatrix Perspective(const CGFly& fly) const;
    // Stops and drops the held sound, then fetches the named one.
    void ReloadSound();
    // Drops the held appear system and holds `system` (may be null).
    void HoldAppearSystem(CParticleSystem* system);

    CGString m_strSndMoveFilename;
    CGRect m_rcFlyEmitter{-32.0f, -32.0f, 32.0f, 32.0f, 50.0f};
    CGCountedRef<CGFly> m_pFlyTemplate;
    float m_fNearZ = 200.0f;
    float m_fFarZ = 1000.0f;
    SBox m_boxArea{{-128.0f, -128.0f, -128.0f}, {128.0f, 128.0f, 128.0f}};
    SBox m_boxWaitArea{{-64.0f, -64.0f, -64.0f}, {64.0f, 64.0f, 64.0f}};
    CGCountedRef<CGEventArray> m_pOnFlyClickEvents;
    CGCountedRef<CGEventArray> m_pOnFlyKickEvents;
    int32_t m_nInitFlyCount = 4;
    CGVector2 m_vAttackWaitingMinMax{120.0f, 240.0f};
    CGVector2 m_vWaitingSpeedMinMax{0.39269909f, 0.78539819f};
    float m_fAttackSpeed = 450.0f;
    CGCountedRef<CParticleSystem> m_pAppearFlyPS;

    CGRefArray<CGFly> m_arrFlies;
    CGPSEntryArray m_arrEffects;
    CGCountedRef<CGBassSound> m_pMoveSound;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    enum EDraw : int32_t { kEditDraws, kPlayDraws, kRearmDraws };
    // Makes the fly visible, active, fading in, with its speeds and
    // countdown drawn in the order of `draws`.
    void Arm(CGFly& fly, EDraw draws);
    void MakeFlies();
    void ReleaseFlies();
    void RunEvents(CGEventArray* events);
    // The click point: the frame's mouse when it can be had, else (x, y).
    CGVector2 ClickPoint(float x, float y);
    // Swats every visible active fly under the point, then the win test:
    // no fly left to swat, that is none both active and shown (a hidden fly
    // cannot be swatted, whatever its active byte says).
    void SwatAt(const CGVector2& local);
    // Fields 2 to 15 of the record (the state's head, too).
    bool TransferSettings(CRecordTransfer& t);
    bool TransferEvents(CRecordTransfer& t, CGCountedRef<CGEventArray>& click, CGCountedRef<CGEventArray>& kick);
    // The flies as they fly (at most 1,024), the tail of records and states.
    static bool TransferFlies(CRecordTransfer& t, CGRefArray<CGFly>& flies, CGFly* model);
    void TakeFlies(CGRefArray<CGFly>& flies, CGERenderer* renderer);
    // No fly shown and active.
    bool NoFlyActive() const;
    void PassResources(void (*fly)(CGFly&, CGERenderer*, int32_t), void (*effects)(CGPSEntryArray&, int32_t),
                       void (*system)(CParticleSystem&, int32_t), CGERenderer* renderer, int32_t type);

    // Set by Load and LoadState, cleared by Init: the next update starts a
    // game first (unless over).
    bool m_blInitPending = false;
    // The flies' drawing, kept between frames for its storage.
    CGERGeometryRuns m_flyRuns;
};

}  // namespace KV3
