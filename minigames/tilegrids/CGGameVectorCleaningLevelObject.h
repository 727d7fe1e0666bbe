#pragma once
#include <cstdint>

#include "effects/particles/CGPSEntryArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TileGridPlacementSlots.h"

namespace KV3 {

class CGERTexture;
class CGExpSimpleGeometryR;
class CParticleSystem;

// Factory id 10015: the picture cleaning puzzle. A picture geometry carries
// its dirt as vertex alpha; rubbing with the left button held lowers the
// alpha around the pen, now and then throws a particle effect at the pen
// and plays the rubbing sound. On release (or leave) the cleaned share is
// measured; once it reaches the completion value the picture turns clean
// and the puzzle completes (AutoLogic only). A cursor image of its own is
// drawn at the mouse while the pointer is over the object.
//
// Every point is relative to the position. Init does not clear the
// completion bits and Reset does nothing; only "skip_btn" (exact) and
// command 13 skip, solved or not. A level record (version 2) and a saved
// state (version 2) of a game under way or won keep how far it was
// cleaned: the cleaned share and the picture's vertex alphas.
//
// Own record after the common one: int32 version (2; any read, the tail below from 2), the name,
// position, game rect, the sound and particle delays, the sound name, the
// completion fraction, pen radius and alpha, the particle system (present
// word, record), the cursor hot point and file name, the picture (present
// word, record), from version 2 the int32 under-way flag (then the float
// share and the alpha list), and the int32 solved flag.
class CGGameVectorCleaningLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10015;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7C000007;
    static constexpr uint32_t kCleanFlags = 0x40000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x58000007;
    // The share of a particle system's count a rub below 1 still throws.
    static constexpr float kMinRubShare = 0.05f;

    CGGameVectorCleaningLevelObject();
    ~CGGameVectorCleaningLevelObject() override;

    // GetPropertyClassID: 0x300 for the picture, 1 for the particle system.
    KV3_LEVEL_OBJECT_KIND
    // Keeps both contexts.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void Reset() override {}
    KV3_LEVEL_OBJECT_DRAG
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // Timers, rub counter and cleaned share to 0, the picture fully dirty;
    // the completion bits stay.
    void Init() override;
    // The picture clean, the share 1, completed.
    void Skip() override;
    // One rub at a scene point; false when the share already reached the goal.
    bool Rub(float x, float y);
    // Measures the cleaned share and solves once it reaches the goal.
    void CheckSolved();
    void ReloadSound();
    // Loads the cursor image when it is missing and sizes its rectangle.
    void LoadCursor();
    // Drops the cursor image and loads it again.
    void ReloadCursor();

    float m_fCompleteValue = 0.8f;
    float m_fCurValue = 0.0f;
    CGVector3 m_vCursorHotPoint;
    CGString m_strCursorFilename;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeom;
    float m_fPSEffectDelay = 0.1f;
    float m_fSndEffectDelay = 0.5f;
    CGString m_strSndFilename;
    float m_fPenRadius = 32.0f;
    float m_fPenAlphaValue = 0.35f;
    CGCountedRef<CParticleSystem> m_pEffectPS;

    float m_fRubCounter = 0.0f;
    float m_fPSTimer = 0.0f;
    float m_fSndTimer = 0.0f;
    CGPSEntryArray m_arrEffects;
    CGVector2 m_vMouse;
    bool m_blCursorShown = false;
    CGCountedRef<CGERTexture> m_pCursor;
    CGRect m_rcCursor;
    CGVector2 m_vCursorUV{1.0f, 1.0f};
    CGCountedRef<CGBassSound> m_pRubSound;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    // Stores the mouse point and shows the cursor.
    void Track(float x, float y);
    // The picture clean (solved, as TrustedSolved trusts the flag over the
    // cleaned share read) or Init, after a load.
    void Settle(bool solved);
    // The cleaned share reaches the share that completes the picture.
    bool BoardSolved() override { return m_fCompleteValue <= m_fCurValue; }
    // Name to the pen alpha (the record's and the state's head).
    bool TransferSettings(CRecordTransfer& t);
    bool TransferCursor(CRecordTransfer& t);
    bool TransferLooks(CRecordTransfer& t, CGCountedRef<CParticleSystem>& effect,
                       CGCountedRef<CGExpSimpleGeometryR>& picture, CGERenderer* renderer, bool createNow);
    // How far a game under way or won was cleaned (the record's tail from
    // version 2).
    static bool TransferProgress(CRecordTransfer& t, bool& underway, float& share, CGArray<uint8_t>& alphas);
    // The picture as far as it was cleaned, when unsolved and the alphas fit its mesh.
    void RestoreProgress(float share, const CGArray<uint8_t>& alphas);
};

}  // namespace KV3
