#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TElementArray.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/tilegrids/CGRaysBall.h"

namespace KV3 {

class CGERTexture;
class CGEventArray;

// Factory id 10016: the rays and mirrors puzzle. Balls of a palette of
// types stand on a field; the player turns them by dragging around them,
// then clicks the main source. Rays leave along the aim directions of the
// source and grow a fixed distance every frame (at least what crosses the
// game rectangle within the longest delay); a ball a ray reaches reacts
// by its type (lights up and sends rays of its own, reflects, swallows,
// turns to stone or fails the game). The game succeeds when every ray has
// stopped with every target ball lit, and fails when a ray hits a stone,
// leaves the game rectangle, or every ray stops with a target unlit.
// Points and drawing are relative to the position.
//
// Own record after the common one: int32 version (3; 1 and 2 read), name,
// ray texture, position, game rect, game state, ray speed, the incorrect
// events (present word, event array), the palette (count, type records),
// the balls (count, ball records); from version 2 the marker settings and
// texture, from version 3 the three sound names. The saved state holds the
// same fields with the palette's count only (its entries' fields follow
// the sound names), and the palette's looks on the second stream; from
// state version 2 the ball whose click started the running rays, so that a
// game saved while rays run loads and runs them again from that ball. A
// level record written while rays run takes version 4, which ends with
// that ball too; other games write version 3 as before.
class CGGameRaysLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    using CBallType = CGRaysBallType;
    using CBall = CGRaysBall;

    static constexpr int32_t kKind = 10016;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 3;
    // The level record of a game whose rays run.
    static constexpr int32_t kPlayRecordVersion = 4;
    static constexpr int32_t kStateVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;
    // A run that holds this many rays ends as a failure (closed mirror
    // paths would grow the list for ever).
    static constexpr int32_t kMaxRays = 4096;
    // The most points a ray is tested at in one frame.
    static constexpr int32_t kMaxGrowthSteps = 256;

    enum EGame : int32_t { kArranging = 0, kRunning = 1, kOver = 2 };

    struct SRay {
        CGVector2 start;
        CGVector2 direction;
        float length = 0.0f;
        bool running = true;
        int32_t source = -1;
        CGVector2 Tip() const { return {start.x + length * direction.x, start.y + length * direction.y}; }
    };

    CGGameRaysLevelObject();
    ~CGGameRaysLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    void CleanUp() override;
    KV3_LEVEL_OBJECT_DRAG
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // Hit counts cleared, Stonable balls turned to stone given their type
    // back, modes off, the game waiting and no rays. Angles, positions,
    // hover states, the selection and the completion bits stay.
    void Init() override;
    // Completes and ends the game; the rays stay.
    void Skip() override;
    // Loads both textures again (none without a renderer).
    bool ReloadTextures();

    // The ray, aim-marker and ray-source-look directions (radians) of aim
    // flag `source` (0 .. 3) on a ball turned by `angle`.
    static float RayAngle(int32_t source, float angle);
    static float LookAngle(int32_t source, float angle);
    // The reflection of `direction` on a mirror turned by `angle`.
    static CGVector2 Reflect(const CGVector2& direction, float angle);

    // The first ball holding the local point, `skip` left out; -1 for none.
    int32_t BallAt(const CGVector2& point, int32_t skip = -1) const;
    // The palette entry of the ball, or null for an index outside it.
    CBallType* TypeOf(const CBall& ball) const;
    // The index of the palette's last Stone entry, -1 without one.
    int32_t StoneTypeIndex() const;
    // Whether every target ball is lit.
    bool AllTargetsLit() const;
    const std::vector<SRay>& Rays() const { return m_Rays; }
    int32_t GameState() const { return m_nGameState; }

    CGString m_strTexRayFilename;
    CGString m_strTexMarkerFilename;
    bool m_blMoveMode = false;
    int32_t m_nSelectedBallIndex = -1;
    CGRefArray<CBallType> m_arrBallPalette;
    float m_fRaySpeed = 1.0f;
    CGRefArray<CBall> m_arrBalls;
    CGCountedRef<CGEventArray> m_pOnIncorrectEvents;
    float m_fMarkerLength = 30.0f;
    float m_fMarkerBlendingTimeFactor = 1.0f;
    CGColor m_oMarkerColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fMarkerWidth = 10.0f;
    CGString m_strSndRay;
    CGString m_strSndRotate;
    CGString m_strSndEmmitter;

    int32_t m_nGameState = kArranging;
    CGVector2 m_vLastMouse;
    float m_fMarkerTime = 0.0f;
    float m_fMarkerPulse = 0.0f;
    CGCountedRef<CGERTexture> m_pTexRay;
    CGCountedRef<CGERTexture> m_pTexMarker;

protected:
    const SPuzzleCommands& Commands() const override;

private:
    IElementArray* FindElementArray(const char16_t* name);

    // What a level record or saved state brings, taken only when read whole.
    struct SLoaded {
        CGCountedRef<CGEventArray> events;
        CGRefArray<CBallType> palette;
        CGRefArray<CBall> balls;
        int32_t gameState = kArranging;
        bool loadResources = false;
    };

    // Play.
    void StartRays(int32_t ball);
    void SendRays(int32_t ball);
    // Appends a running ray; the run fails once the list holds kMaxRays.
    void AppendRay(const CGVector2& start, const CGVector2& direction, int32_t source);
    void StopRay(SRay& ray);
    // How far every running ray grows in an update of `seconds`: the ray
    // speed (a distance a frame), at least what carries a ray across the
    // game rect within the longest delay (foundation/WaitBounds.h).
    float Growth(float seconds) const;
    void Grow(SRay& ray, float growth);
    void React(size_t ray, int32_t ball);
    bool Inside(const CGVector2& point) const;
    void CheckEnd();
    // Ends the game (once) and runs the incorrect events.
    void Fail();
    void Select(int32_t ball);
    void ClearStates();
    void TurnSelected(const CGVector2& point);
    // Plays the named sound unless it is playing (nothing without a manager).
    void PlayUnlessPlaying(const CGString& name);

    // Drawing.
    void DrawMarkers(CGERenderer* renderer, float alpha);
    void DrawRays(CGERenderer* renderer, float alpha);
    void DrawBall(CGERenderer* renderer, const CBall& ball);

    // Records.
    bool TransferSettings(CRecordTransfer& t, CGEventArray* events, int32_t& gameState);
    bool TransferMarkers(CRecordTransfer& t);
    bool TransferSounds(CRecordTransfer& t);
    bool TransferBalls(CRecordTransfer& t, CGRefArray<CBall>& balls);
    void WriteHead(CRecordTransfer& t);
    void StartReading(SLoaded& loaded, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    bool ReadHead(CRecordTransfer& t, int32_t newest, SLoaded& loaded, int32_t& count, uint32_t entryBytes);
    void TakeLoaded(SLoaded& loaded);
    void RunAgain(int32_t source);
    void PassLooks(GeometryPass pass, CGERenderer* renderer, int32_t type);

    std::vector<SRay> m_Rays;
    // The ball whose click started the run (-1 none).
    int32_t m_nRunSource = -1;
    // Rays still growing, and whether a tip has left the game rectangle.
    int32_t m_nRunningRays = 0;
    bool m_blTipOutside = false;
    CGERenderer* m_pGeometryRenderer = nullptr;
    TElementArray<CBallType, &CBallType::Make> m_PaletteArray{u"m_arrBallPalette", m_arrBallPalette};
    TElementArray<CBall, &CBall::Make> m_BallArray{u"m_arrBalls", m_arrBalls};
};

}  // namespace KV3
