#pragma once
#include <cstdint>

#include "minigames/common/CGPuzzleGameLevelObject.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// The frame of the polygon puzzles: a puzzle laid around the game
// rectangle's centre (the position plus that centre) and turned there by an
// angle in degrees. Hits and the rect cover the game rectangle laid around
// that centre; clicks are read in the turned frame; leaving the puzzle
// forgets the hovered item. Command texts: the skip texts exactly, "reset"
// (ResetGame) and "start" (Init) with the letters folded.
class CGTurnedPuzzleLevelObject : public CGPuzzleGameLevelObject {
public:
    bool CapturesMouse() override { return false; }
    KV3_LEVEL_OBJECT_SHAPE
    bool OnMouseLeave(float x, float y, uint32_t keys) override;
    float GetZ() override { return m_vPos.z; }

    // Puts the puzzle back to its saved start.
    virtual void ResetGame() = 0;
    void ResetPuzzle() override { ResetGame(); }

    // A scene point in the turned frame.
    CGVector2 TurnedPoint(float x, float y) const;

    float m_fAngle = 0.0f;
    int32_t m_nHover = -1;

protected:
    CGTurnedPuzzleLevelObject(int32_t clsid, const char16_t* name, uint32_t flags, uint32_t available);

    const SPuzzleCommands& Commands() const override;

    // Pushes the world matrix, moves it to the centre and turns it by the angle.
    void PushTurnedOrigin(CGERenderer* renderer);
    // A point of the plane turned by `angle` radians round the frame's centre.
    static CGVector2 Turned(const CGVector2& p, float angle);
    // Draws a geometry (if any) moved to `at` of the current frame with the alpha.
    static void DrawAt(CGExpSimpleGeometryR* geometry, CGERenderer* renderer, const CGVector2& at, float alpha);
};

}  // namespace KV3
