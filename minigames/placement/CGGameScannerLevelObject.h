#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "objects/CGContainerLevelObject.h"

namespace KV3 {

class CGBassSound;
class CGEventArray;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;
class CParticleSystem;
class CRecordTransfer;

// Factory id 47: the scanner search game, a container whose children are
// hidden targets. While it runs, a shade plane covers the active rect but
// for a window at the mouse; hidden targets near the window's centre fade
// in, the scanner animations beep faster near a hidden target, and a click
// finds every shown hidden target under it (sound, burst, found animation,
// found events). When every shown target is found the game waits for the
// delay (at most the longest delay), hides the targets, flies a burst from
// each to the completion point over the flight time (at most the longest
// motion; foundation/WaitBounds.h), bursts there, sets the logic variable
// "<name>.OnEventTargetPointPS" and, once every burst has died (at the
// latest 10 s later), completes.
//
// States: 0 idle, 1 scanning, 2 delay before the flight, 4 flight,
// 5 finishing. A target is found when bit 31 of its user flags is set.
//
// Own record after the container's: int32 version (6 written; any value
// read, each gated field read from its version on): active rect, scan and
// beep radii, delay, flight time, state (0, 1, 2, 4 or 5; another refuses
// the record), shade colour, shade byte, completion point, sound name, the
// scanner, beep and found animations, the window geometry, the found,
// complete and activate bursts; from 2 the found events; from 3 the window
// size; from 4 the complete and end events, the beep burst and the
// distance animation; from 5 the distance divider; from 6 the target-point
// burst. Each object is a present word and its record; one that does not
// read fails the whole record.
class CGGameScannerLevelObject : public CGContainerLevelObject {
    KV3_PROPERTY_INTERFACE(CGContainerLevelObject)

public:
    static constexpr int32_t kKind = 47;
    static constexpr int32_t kClassID = 1124;
    static constexpr int32_t kRecordVersion = 6;
    static constexpr uint32_t kFlags = 0x60008006;
    static constexpr uint32_t kAvailableFlags = 0x600080C7;
    static constexpr uint32_t kHintInside = 0x8000;
    static constexpr uint32_t kFoundMark = 0x80000000u;
    static constexpr float kFarAway = 1e38f;
    // The longest the game waits in state 5 for its bursts to die.
    static constexpr float kMaxFinishSeconds = 10.0f;
    // The depth the shade plane is drawn at.
    static constexpr float kShadeDepth = 100.0f;

    enum EState : int32_t { kIdle = 0, kScanning = 1, kDelay = 2, kFlight = 4, kFinishing = 5 };

    CGGameScannerLevelObject();
    ~CGGameScannerLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    void ExecuteEvent(CGEvent* event) override;
    bool CollectEventNames(CGStringArray& names) override;
    CGVector3 GetWorldPosition() override;
    CGMatrix* GetWorldMatrix(CGMatrix& out) override;
    bool HasHintTarget() override;
    CGVector3 GetHintPos() override;
    KV3_LEVEL_OBJECT_MOUSE
    bool OnMouseMoveUnderGUI(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDownUnderGUI(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnUp(float, float, uint32_t) override { return false; }
    bool CapturesMouse() override { return true; }
    CGLevelObject* Duplicate() override;
    void Reset() override;
    void Pause() override;
    void Resume() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override;
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_RECORDS

    // In state 1 only: every child found, then the completion check.
    void Skip();
    // The game's matrix: the container's scale and turn (grown by `grow`)
    // about the active rect's centre at the position.
    CGMatrix GameMatrix(float grow) const;
    static bool IsFound(CGLevelObject& target) { return (target.m_nUserExecFlags & kFoundMark) != 0; }
    // The distance from the scanner point to the nearest shown hidden target.
    float NearestHidden();
    void UpdateBeepRate();
    int32_t GetState() const { return m_nState; }
    float GetBeepRate() const { return m_fBeepRate; }
    CGPSEntryArray& Bursts() { return m_Bursts; }

    CGRect m_rcActiveRect{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    float m_fScanRadius = 64.0f;
    float m_fMinBeepRadius = 128.0f;
    float m_fDistanceDivider = 10.0f;
    CGCountedRef<CGSpriteAnimation> m_pAnimScanner;
    CGCountedRef<CGSpriteAnimation> m_pAnimScannerBeep;
    CGCountedRef<CGSpriteAnimation> m_pAnimScannerDistance;
    CGCountedRef<CGSpriteAnimation> m_pAnimScannerFound;
    CGCountedRef<CGExpSimpleGeometryR> m_pScannerRectGeom;
    CGCountedRef<CParticleSystem> m_pScannerBeepPS;
    CGCountedRef<CParticleSystem> m_pFoundPS;
    CGCountedRef<CParticleSystem> m_pCompletePS;
    CGCountedRef<CParticleSystem> m_pPreCompleteActivatePS;
    CGCountedRef<CParticleSystem> m_pTargetPointPS;
    CGVector2 m_vScannerRectSize{250.0f, 250.0f};
    bool m_blShadePlaneEnable = false;
    uint32_t m_vShadePlaneColor = 0xFF000000u;
    CGCountedRef<CGBassSound> m_pEffectSound;
    CGString m_strSndFilename;
    bool m_blFoundAnimation = false;
    float m_fBeepRate = 1.0f;
    float m_fNearest = kFarAway;
    CGVector2 m_vScannerPoint;
    CGVector2 m_vCompletePos;
    bool m_blShowCompletePos = false;
    int32_t m_nState = kIdle;
    float m_fStateTimer = -1.0f;
    float m_fPreCompleteDelay = 1.5f;
    float m_fCompleteFlyingTime = 3.5f;
    CGCountedRef<CGEventArray> m_pOnFoundEvents;
    CGCountedRef<CGEventArray> m_pOnCompleteEvents;
    CGCountedRef<CGEventArray> m_pOnEndEvents;
    bool m_blCursorInside = true;

private:
    template <class OnAnimation, class OnGeometry, class OnParticles>
    void ForEachPiece(OnAnimation&& animation, OnGeometry&& geometry, OnParticles&& particles);
    bool IsActive() const { return m_nState == kScanning || m_nState == kDelay; }
    void TakePoint(float x, float y);
    void Find();
    void CompletionCheck();
    void RunEvents(CGEventArray* events);
    void StartFlight();
    // The seconds the bursts fly: the flight time, at most the longest
    // motion.
    float FlightTime() const;
    void Fly(float seconds);
    void EndFlight();
    void Finish(float seconds);
    void AfterRead();
    // The end of a read: a record not read whole is logged, cleans the
    // object up and answers false; a whole one runs AfterRead.
    bool FinishRead(bool read);
    void DrawShade(CGERenderer* renderer, const CGMatrix& cursor);
    void DrawTargets(CGERenderer* renderer);
    void DrawScanner(CGERenderer* renderer, const CGMatrix& cursor);
    // The fields the level record and the saved state open with: version,
    // active rect, radii, timings, state (an unknown one fails the read),
    // shade plane, completion point and sound name.
    bool TransferStateFields(CRecordTransfer& t);
    bool TransferResources(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool createNow);
    template <class Visit>
    void ForEachChildObject(Visit&& visit);

    CGPSEntryArray m_Bursts;
    CGERenderer* m_pLoadRenderer = nullptr;
};

}  // namespace KV3
