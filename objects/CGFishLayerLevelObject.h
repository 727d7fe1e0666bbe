#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "objects/CGContainerLevelObject.h"

namespace KV3 {

// Factory id 30: a swarm. Its children are the fish; the layer sends a
// varying number of them across its water rectangle, each from the left or
// the right edge toward the other side at its own speed and acceleration,
// mirrored to face its way. The target count swells and ebbs with a slow
// sine of the phase; the mouse speeds up a fish it moves over, a press turns
// a fish around, and the command strings "feed" (or an empty one) and
// "go_away" add fish or scare the swarm away. Fish positions are drawn from
// the engine's generator.
//
// Own record after the container's (the fish are its children): int32
// version 1 (not tested on reading), the water rect, the min and max fish
// counts, then eight floats: min and max speed, min and max acceleration,
// the speed at which a fish's animation runs at its normal rate, the phase
// rate, the top-up period and the fish scale. The saved state holds int32 1
// and the same fields in the first stream, int32 1 in the second. Nothing of
// the swimming swarm is saved: it is rebuilt (Init) after a read.
class CGFishLayerLevelObject : public CGContainerLevelObject {
    KV3_PROPERTY_INTERFACE(CGContainerLevelObject)

public:
    static constexpr int32_t kClassID = 0x455;
    static constexpr int32_t kOwnVersion = 1;
    // The line "go_away" scares fish away from.
    static constexpr float kGoAwayLineX = 400.0f;

    // One fish in the water or waiting: its object (a child) and its run.
    struct CFish {
        // Puts the fish at a random side of the layer's water, heading in,
        // with a random height, depth, speed and acceleration.
        void Start(const CGFishLayerLevelObject& layer);
        // Moves the fish; true when it has left its bounds.
        bool Step(const CGFishLayerLevelObject& layer, int32_t frameId, float seconds);

        CGCountedRef<CGLevelObject> fish;
        CGVector3 direction;
        float speed = 0.0f;
        float accel = 0.0f;
        float minX = 0.0f;
        float maxX = 0.0f;
        float minY = 0.0f;
        float maxY = 0.0f;
    };

    CGFishLayerLevelObject();
    ~CGFishLayerLevelObject() override;

    int32_t GetClassID() override { return kClassID; }

    // Rebuilds the swarm: phase and timer 0, a new target count, every
    // child idle, then the target count launched.
    void Init();
    // Launches up to n idle fish (picked at random), then sorts the water
    // back to front.
    void LaunchFish(int32_t n);
    // Every swimming fish heading toward the line x = 400 (or on it) turns
    // back; every swimming fish gets 7 times the max speed and 12 times the
    // max acceleration added.
    void GoAway();
    // The swimming fish whose world rect holds the point (edges included),
    // the nearest winning, the earlier on equal depth; null when none.
    CFish* FishAt(float x, float y);

    std::vector<CFish>& GetSwimming() { return m_arrSwimming; }
    const std::vector<CFish>& GetIdle() const { return m_arrIdle; }
    int32_t GetTargetCount() const { return m_nTargetCount; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float phase) { m_fPhase = phase; }

    // A command string "feed" or an empty one doubles the swarm (within the
    // idle fish), "go_away" scares it; every command string is processed
    // here. Other events reach the object alone, never its fish.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    // The fish under the point swims faster; false when there is none.
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    // The fish under the point turns around (direction and mirror).
    bool OnMouseLBtnDown(float x, float y, uint32_t keys) override;
    // Whether the last press turned a fish; the mark is cleared.
    bool CapturesMouse() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    // A fish layer cannot be duplicated.
    CGLevelObject* Duplicate() override { return nullptr; }
    // The swimming fish back to front, whatever their flags, in the
    // layer's own drawing space.
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    float GetZ() override { return m_rcGame.z + m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    void OnLoadResources() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    CGRect m_rcGame;
    int32_t m_nMinFishCount = 3;
    int32_t m_nMaxFishCount = 4;
    float m_fFishMinSpeed = 15.0f;
    float m_fFishMaxSpeed = 80.0f;
    float m_fFishMinAccel = 0.0f;
    float m_fFishMaxAccel = 5.0f;
    float m_fFishSpeedOne = 140.0f;
    float m_fTimeFactor = 0.25f;
    float m_fUpdatePriod = 2.0f;
    float m_fScaleFactor = 1.0f;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t);
    bool LoadOwn(CGFile& file);
    bool LoadOwnState(CGFile& state, CGFile* second);
    void DrawTargetCount();
    void SortSwimming();

    std::vector<CFish> m_arrSwimming;
    std::vector<CFish> m_arrIdle;
    int32_t m_nTargetCount = 0;
    float m_fTimeSinceCheck = 0.0f;
    float m_fPhase = 0.0f;
    bool m_blClicked = false;
};

}  // namespace KV3
