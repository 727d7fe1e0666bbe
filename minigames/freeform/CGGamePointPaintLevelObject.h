#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "render/CGImgRect.h"

namespace KV3 {

class CGAlphaMaskBornRegion;
class CGERTexture;
class CGImg32;
class CGImg8;
class CParticleSystem;

// Factory id 10032 (class id 0x44F): the point-paint puzzle. The player
// paints over a hidden shape in one stroke: an 8-bit mask holds the shape
// (non-zero pixels), an 8-bit pen is the brush and an 8-bit canvas of the
// mask's size records the paint. While the button is held every mouse
// position stamps the pen; painted pixels inside the shape count as good,
// outside it as wrong. Too much wrong paint fails the stroke at once; the
// release fails it unless enough of the shape is covered, else completes
// the puzzle. A failed stroke plays its sound, restarts the fail effect on
// the painted pixels and clears the canvas.
//
// The game rectangle is relative to the position; its top-left corner is
// the mask's pixel (0, 0). Without a pen the brush is a 48 x 48 square.
// Completion sets AutoLogic alone.
//
// Own record after the common one: int32 version 2, name, position, game
// rect, solved byte, draw-mask byte, complete fraction, pen, mask, sound
// and fail-sound names, sound delay, four particle-system fields (present
// word, record: cursor, paint, pattern, fail), [2] wrong fraction; a
// stroke under way (unsolved, painting) is written as version 3, which
// adds the stroke as the state keeps it, and loads with it. State:
// int32 2, name, position, rect, solved, draw-mask, both fractions, the
// four names and the delay, then (from 2) the stroke under way: painting
// byte, good and wrong counts, sound timer and the canvas (width, height,
// pixel count and pixels); the second stream: int32 2 and the four
// systems. A loaded state goes on with its stroke (the counts kept within
// the canvas's pixels); a version 1 state starts with a clean canvas.
class CGGamePointPaintLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kKind = 10032;
    static constexpr int32_t kClassID = 0x44F;
    static constexpr int32_t kRecordVersion = 2;
    // The record of a stroke under way: version 2 and the stroke.
    static constexpr int32_t kUnderWayVersion = 3;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7C000007;
    // The flags a clean-up leaves.
    static constexpr uint32_t kCleanFlags = 0x40000006;
    static constexpr uint32_t kCleanAvailableFlags = 0x58000007;
    // The side of the square stamped without a pen.
    static constexpr int32_t kSquareSide = 48;
    // Where the cursor effect waits while nothing is painted.
    static constexpr float kAway = -10000.0f;

    CGGamePointPaintLevelObject();
    ~CGGamePointPaintLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    void Init() override;
    // Completes with the paint effect over the whole shape; the canvas and
    // the counts stay as they are.
    void Skip() override { CompleteGame(true); }
    bool CapturesMouse() override { return !m_blSolved; }
    KV3_LEVEL_OBJECT_DRAG
    KV3_DRAWN_GAME_SLOTS

    // Loads what is missing of the mask and pen (through the renderer's data
    // folder), makes the canvas for a mask and, to draw the mask, its picture
    // and texture. False (nothing done) without a renderer.
    bool LoadImages();
    // Drops the mask with everything made at its size (canvas, picture and
    // texture), then loads the images again.
    void ReloadMask();
    void ReloadPen();
    // Stamps the brush at a scene point, counts the stamp and fails the
    // stroke when the wrong paint passes its share.
    void PaintAt(float x, float y);
    // Counts the painted pixels of the rectangle inside the mask.
    void CountStroke(const CGImgRect& rect);
    // Completes when enough of the shape is painted; whether it did.
    bool CheckComplete();
    void FailStroke();
    void CompleteGame(bool restart);
    // A restored solved puzzle: the paint effect over the shape, no completion bits.
    void ShowSolved();
    // The paint system's alpha-mask region, or null.
    CGAlphaMaskBornRegion* PaintRegion() const;

    float m_fCompleteValue = 0.6f;
    float m_fWrongValue = 0.5f;
    bool m_blDrawMask = false;
    CGString m_strPenFilename;
    CGString m_strMaskFilename;
    CGString m_strSndFilename;
    float m_fSndDelay = 1.0f;
    CGString m_strOnFailSnd;
    CGCountedRef<CParticleSystem> m_pOnCursorPS;
    CGCountedRef<CParticleSystem> m_pPSPaint;
    CGCountedRef<CParticleSystem> m_pPSPattern;
    CGCountedRef<CParticleSystem> m_pOnFailPS;

    CGCountedRef<CGImg8> m_pMask;
    CGCountedRef<CGImg8> m_pPen;
    CGCountedRef<CGImg8> m_pCanvas;
    CGCountedRef<CGImg32> m_pMaskImage;
    CGCountedRef<CGERTexture> m_pMaskTexture;
    CGVector2 m_vMaskUV;
    int32_t m_nShapeCount = 0;
    int32_t m_nOutsideCount = 0;
    int32_t m_nGoodCount = 0;
    int32_t m_nWrongCount = 0;
    bool m_blPainting = false;
    float m_fSndTimer = 0.0f;
    CGVector2 m_vMouse;

protected:
    // "skip_btn" (exact) or no text skips.
    const SPuzzleCommands& Commands() const override;

private:
    void HideCursor();
    void EndStroke();
    void PlayNamed(const CGString& name);
    bool TransferHeadFields(CRecordTransfer& t);
    bool TransferNames(CRecordTransfer& t);
    bool TransferSystems(CRecordTransfer& t, CGGamePointPaintLevelObject& into, CGERenderer* renderer,
                         bool loadResources);
    void TakeSettings(CGGamePointPaintLevelObject& read);
    void TakeSystems(CGGamePointPaintLevelObject& read);
    void AfterRead(bool solved);

    struct SStroke {
        bool painting = false;
        int32_t good = 0;
        int32_t wrong = 0;
        float soundTimer = 0.0f;
        int32_t width = 0;
        int32_t height = 0;
        CGArray<uint8_t> canvas;
    };
    SStroke Stroke() const;
    static bool TransferStroke(CRecordTransfer& t, SStroke& stroke);
    void RestoreStroke(const SStroke& stroke);
};

}  // namespace KV3
