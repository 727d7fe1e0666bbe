#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/EditArraySlots.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/tiles/CGGearWheel.h"

namespace KV3 {

class CGBassSound;
class CGERTexture;
class CRecordTransfer;

// Factory id 27: the gear train. Wheels with tooth counts and one axis per
// wheel; fixed wheels sit on their axes, the others lie aside and the
// player carries them (click to pick up, click to drop) onto free axes,
// where they snap within the snap distance. The train is complete when the
// wheel on each axis meshes with the one on the previous axis (centre
// distance = module x (teeth1 + teeth2) / 2 within the meshing tolerance).
// Wheel 0 drives: it turns one radian a second, and the meshed chain turns
// with it at the gear ratio, alternating direction. Modes 2 to 4 are the
// editor's: turning wheels along the chain, moving default positions and
// turning default angles.
//
// Own record after the common one: int32 version 3 (1 to 3 read); name,
// position, game rect, module, the game rect again (this copy is kept), axis
// rect, axis texture name, snap distance, meshing tolerance, sound name; the
// wheel count (uint32) and per wheel a present word (0: no wheel and nothing
// more), a present word and the geometry, teeth, axis point, default position,
// default angle and the carry switch (4 bytes, the first holding it); from 2
// per wheel read its angle (bounded to 2^24 radians either way), chain switch
// (4 bytes), axis and position; from 3 the axes (uint32 count, 20 bytes each);
// from 2 the solved switch (int32); from 4 (written only while a wheel is
// carried, else version 3) the carried wheel and the last mouse point, so a
// level saved with a wheel in hand loads with it there. The saved state writes
// each wheel as a record of its own in both streams and, from version 2, the
// carried wheel and the last mouse point at the end of the first.
class CGGameGearWheelLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x452;
    static constexpr int32_t kRecordVersion = 3;
    static constexpr int32_t kCarryRecordVersion = 4;
    // Version 2 of the saved state adds the carried wheel and the mouse
    // point it follows.
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    static constexpr float kPi = 3.1415927410125732f;
    // Editing modes.
    static constexpr int32_t kPlaying = 1;
    static constexpr int32_t kSetAxisPos = 2;
    static constexpr int32_t kSetDefaultPos = 3;
    static constexpr int32_t kSetDefaultAngle = 4;

    CGGameGearWheelLevelObject();
    ~CGGameGearWheelLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    KV3_EDIT_ARRAY_SLOTS
    void OnPropertiesChanged() override { RecalcPositions(); }
    void CleanUp() override;
    KV3_LEVEL_OBJECT_DRAG
    bool CapturesMouse() override { return !m_blSolved; }
    void Reset() override { Init(); }
    void Skip() override;
    KV3_LEVEL_OBJECT_DRAWING
    void OnLoadResources() override;
    float GetZ() override { return m_rcGame.z + m_vPos.z; }
    KV3_LEVEL_OBJECT_RECORDS

    // ---- The train ----
    // One axis per wheel (fixed wheels on theirs), positions by mode, wheels
    // lying close to their axes mounted, and the chain checked.
    void Init();
    void ApplyMode();
    void SetMode(int32_t mode);
    void HookNearAxes();
    // Snaps the wheel onto the first free axis within the snap distance in
    // x and y; false when none is near.
    bool TryHookWheel(CGGearWheel& wheel);
    bool WheelsMesh(const CGGearWheel* a, const CGGearWheel* b) const;
    // Marks the meshing chain from the first axis and completes the game
    // when it runs through every axis.
    void CheckChain();
    // Every axis holding a wheel that meshes with the one before.
    bool BoardSolved() override;
    void RotateDriver(float seconds);
    void RotateWheel(int32_t index, float step);
    // Lays the wheels out as a meshing chain in list order.
    void RecalcPositions();
    // Whether a board point lies on the wheel's picture; depth gets the hit's.
    bool HitTestWheel(CGGearWheel& wheel, float x, float y, float* depth);
    // The nearest wheel under a board point and its index; null for none.
    CGGearWheel* FindWheelAt(float x, float y, int32_t& index);
    void HoldWheel(CGGearWheel* wheel);
    void ReleaseHeldWheel() { m_pHeldWheel.Release(); }

    // The wheel or axis of an index; null outside the lists.
    CGGearWheel* WheelAt(int32_t index) const;
    CGGearAxis* AxisAt(int32_t index);
    CGGearWheel* PeekHeldWheel() const { return m_pHeldWheel.Peek(); }
    bool LoadSounds() { return LoadSound(m_pSndEffect, m_strSndFilename); }
    bool LoadAxisTexture();
    CGERTexture* PeekAxisTexture() const { return m_pAxisTexture.Peek(); }

    float m_fModule = 0.0f;
    CGString m_strAxisTexFilename;
    CGRefArray<CGGearWheel> m_arrWheels;
    float m_fPosEpsilon = 10.0f;
    float m_fHookEpsilon = 2.0f;
    CGRect m_rcAxis;
    CGString m_strSndFilename;
    int32_t m_nHeldWheel = -1;
    CGArray<CGGearAxis> m_arrAxes;
    bool m_blSolved = false;
    CGVector3 m_vLastMouse;
    CGVector2 m_vAxisUV;
    int32_t m_nMode = kPlaying;

protected:
    float HitDepth() override { return m_vPos.z; }
    const SEditChoices* FindEnum(const char16_t* name) override;

private:
    bool IsWheelsArray(const char16_t* name) const;
    int32_t IndexOf(const CGGearWheel* wheel) const;
    void DrawAxis(CGERenderer* renderer, const CGGearAxis& axis, uint32_t color);
    void RenderPlay(CGERenderer* renderer);
    void RenderEditing(CGERenderer* renderer);
    bool TransferHead(CRecordTransfer& t);
    bool TransferWheels(CRecordTransfer& t, bool createNow);
    bool TransferAxes(CRecordTransfer& t);
    // The carried wheel's index (-1 for none, checked against the count of
    // wheels) and the mouse point it follows.
    bool TransferCarried(CRecordTransfer& t, int32_t& held, int32_t wheels);

    CGCountedRef<CGBassSound> m_pSndEffect;
    CGCountedRef<CGERTexture> m_pAxisTexture;
    CGCountedRef<CGGearWheel> m_pHeldWheel;
};

}  // namespace KV3
