#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"

namespace KV3 {

class CGERGeometryRuns;
class CGERenderer;
class CGEventArray;
class CGFile;
class CGLevelFrame;
struct CGMatrix;
class CGSndManager;
class CGSpriteAnimation;
class CParticleSystem;
class CRecordTransfer;

// One fly of the fly fighters game. It hovers along a sine curve inside the
// game's wait box, counts down to its attack, then flies toward the front
// (depth 0) at its attack speed; it fades in when armed and fades out when
// swatted or when its attack ends. It draws its normal or attack animation,
// optionally a trail particle system and an outline of its click area.
//
// Its world position is m_vInitPos + m_vPos. Drawing and hit tests apply
// the owner's perspective matrix S (a scaling by (s, s, 1)) first, then the
// fly's own matrix F (scale, turn about z, move to the world position), so
// the perspective changes the fly's size and not its place.
//
// Record: int32 version (2; the start-attack events from 2 on), the fixed
// fields, the two animations and the trail system (present word, record
// each), then the events (present word, array).
class CGFlyFightersFly : public CGPuzzleGameElement {
    KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

public:
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    // The smallest fly record: its fixed fields and four present words.
    static constexpr uint32_t kRecordBytes = 144;
    // The largest hover phase either way, as a record brings it in and as
    // play keeps it (the hover stops there). The hover multiplies it by the
    // sine factors: a phase near the float range's end would make the hover
    // point, and the fly's place, no number.
    static constexpr float kMaxPhase = 16777216.0f;
    // The outline colours of the click area.
    static constexpr uint32_t kOutlineInner = 0xFF000000u;
    static constexpr uint32_t kOutlineOuter = 0xFFFFFFFFu;

    enum EFade : int32_t { kFadingOut = -1, kSteady = 0, kFadingIn = 1 };

    // A box given by its two corners.
    struct SBox {
        CGVector3 vMin;
        CGVector3 vMax;
    };

    CGFlyFightersFly();
    ~CGFlyFightersFly() override;

    // 0x102 for the animations, 1 for the trail system, 0 otherwise.
    int32_t GetPropertyClassID(const char16_t* name) override;
    // "m_pTrailPS" offers the particle-system kinds; making one needs the
    // fly's renderer.
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    // Releases the trail, clears and releases both animations, the renderer
    // and the start-attack events.
    void Clear();
    // A new fly (count 1) like this one, animations, trail and events
    // copied; the countdown is 0 and the outline is off.
    CGFlyFightersFly* Clone() override { return CloneAsOneOf(1); }
    // Clone as one of `flies` flies made together: its trail is a clone of
    // this fly's made as one of as many (CParticleSystem::CloneAsOneOf), so
    // the flies' trails together hold and pre-run no more than one system.
    CGFlyFightersFly* CloneAsOneOf(int32_t flies);
    void SetRenderer(CGERenderer* renderer);
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }

    // Draws with the perspective matrix and the owner's alpha; false
    // without a renderer. The animation's layers join `runs` (drawn by the
    // caller's Draw); the trail and the outline first draw what is queued.
    bool Render(CGERenderer* renderer, const CGMatrix& perspective, float alpha, CGERGeometryRuns& runs);
    // One step; true when an attack has just ended (a kick).
    bool Update(float seconds, const SBox& wait, const SBox& area, bool over, CGLevelFrame* frame);
    // Whether (x, y), in the owner's frame, lies in the click area carried
    // by the perspective and the fly's matrix (edges included).
    bool HitTest(float x, float y, const CGMatrix& perspective);
    void OnCreateResources(CGERenderer* renderer, int32_t type);
    void OnReleaseResources(CGERenderer* renderer, int32_t type);
    void CreateVBs(CGERenderer* renderer);

    // The fly record; false for a closed file.
    bool Save(CGFile* file);
    // A new fly (count 1) read from a whole fly record, its animations drawn
    // filtered and an empty start-attack list when the record has none;
    // null when the record is cut or holds a part that does not read.
    static CGFlyFightersFly* Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    // The fixed fields and the events to the state stream, the animations
    // and the trail to the resource stream, each when open; true when
    // either was written.
    bool SaveState(CGFile* state, CGFile* second);
    // A new fly (count 1) like `previous` (null: a default fly) with the
    // state read from each open stream; null when an open stream's part is
    // cut or does not read.
    static CGFlyFightersFly* ReadState(CGFile* state, CGFile* second, CGFlyFightersFly* previous,
                                       CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    // An event list: a present word, then the array record. A reader
    // replaces the list only when the array reads whole.
    static bool TransferEvents(CRecordTransfer& t, CGCountedRef<CGEventArray>& list);
    // A particle system: a present word, then its record (reset when read).
    // A record whose read ran into the end of the file and that writes
    // back longer than the bytes it took was cut, and fails the transfer.
    static bool TransferParticles(CRecordTransfer& t, CGCountedRef<CParticleSystem>& field, CGERenderer* renderer,
                                  bool loadResources);

    // The world position: m_vInitPos + m_vPos.
    CGVector3 WorldPos() const;
    // S x F: the perspective first, then scale, turn and move.
    CGMatrix DrawMatrix(const CGMatrix& perspective) const;
    // The point of the hover curve for a phase in the wait box.
    CGVector3 HoverPos(const SBox& wait, float phase) const;
    // Made visible and active at alpha 0, fading in.
    void FadeIn();
    // Made visible, fading out from alpha 1.
    void FadeOut();
    // Holds the events to run when an attack starts (null allowed).
    void SetStartAttackEvents(CGEventArray* events);
    // Fields 2 to 21 of the record (the state's first stream, too): the
    // fly's place, flight, fade and countdown, as a saved game keeps them.
    // A reader brings the play it reads within what play reaches: the
    // hover phase within kMaxPhase either way, the alpha within 0 .. 1, an
    // unknown fade steady; it refuses speeds and sine factors beyond the
    // reach of a record and fade speeds below 0 (a fade that never ends).
    bool TransferFields(CRecordTransfer& t);

    CGVector3 m_vInitPos;
    CGVector3 m_vInitScale{1.0f, 1.0f, 1.0f};
    float m_fInitAngleZ = 0.0f;
    CGRect m_rcCollis{-32.0f, -32.0f, 32.0f, 32.0f, 0.0f};
    CGVector3 m_vPos;
    CGCountedRef<CGSpriteAnimation> m_pAnimNorm;
    CGCountedRef<CGSpriteAnimation> m_pAnimAttack;
    bool m_blTrailPS_MoveEmitterPos = true;
    CGCountedRef<CParticleSystem> m_pTrailPS;
    bool m_blStateAttack = false;
    float m_fAttackSpeed = 100.0f;
    float m_fWaitingSpeed = 20.0f;
    CGVector3 m_vWaitingSinFactors{1.0f, 2.0f, 3.0f};
    float m_fAlphaSpeedIn = 1.0f;
    float m_fAlphaSpeedOut = 1.0f;
    bool m_blVisible = true;
    bool m_blActive = true;
    bool m_blDrawCollisRect = false;
    CGCountedRef<CGEventArray> m_pOnStartAttackEvents;

    // Always (0, 0, 0): the point an attack flies to.
    CGVector3 m_vAttackTarget;
    float m_fPhase = -1.0f;
    // The owner keeps it equal to m_fWaitingSpeed when it arms the fly.
    float m_fWaitingSpeedCopy = 20.0f;
    float m_fAttackCountdown = 0.0f;
    int32_t m_nFade = kSteady;
    float m_fAlpha = 1.0f;

private:
    void Fade(float seconds);
    void MoveTrail(float seconds);
    bool Attack(float seconds, bool over);
    void Hover(float seconds, const SBox& wait, bool over, CGLevelFrame* frame);
    void RunStartAttackEvents(CGLevelFrame* frame);
    static void QueueLook(CGERenderer* renderer, CGSpriteAnimation& look, const CGMatrix& place,
                          CGERGeometryRuns& runs);
    // The two animations and the trail (fields 22 to 24).
    bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);

    CGCountedRef<CGERenderer> m_pRenderer;
};

}  // namespace KV3
