#pragma once
#include <array>
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/GeometryPassSlots.h"
#include "minigames/common/TElementArray.h"
#include "minigames/common/TileGridPlacementSlots.h"
#include "minigames/tilegrids/TileGridLookSets.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

class CGSpriteAnimation;

// Factory id 10012: the liquid pouring puzzle. Bottles of given capacities
// hold coloured liquid; a click on a bottle holding liquid makes it the
// source, a click on another with room left the destination, and liquid
// flows at the pour speed (at least what fills the largest bottle within the
// longest motion) until the source is empty or the destination full. Solved
// when the first bottle holds the target volume while nothing pours, or on
// Skip, which fills it with the target as far as it holds it. Every
// point is relative to the position; there is no edit mode and no reset
// command.
//
// Own record after the common one: int32 version (1; any read), the name,
// the pour and refusal sound names, position, game rect, the solved byte,
// the pour speed, the target volume, the intake and outtake animations
// (present word, record), then the bottles (count, then each bottle's
// record). The state keeps the settings and the bottles' fields on the
// first stream, the animations and the bottles' geometries on the second.
// A bottle's role is stored but read back as none, except from version 2
// of the record or state, written while a source is chosen or a pour runs:
// it keeps a chosen source and the roles of a running pour. A game without
// a role writes version 1 as before.
class CGGamePourLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10012;
    static constexpr int32_t kClassID = 0;
    static constexpr int32_t kRecordVersion = 1;
    // The record and state of a game with a source chosen or a pour running.
    static constexpr int32_t kPlayRecordVersion = 2;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x7B0000C7;
    // Volumes closer than this are equal; pours smaller than it do not start.
    static constexpr float kEpsilon = 0.00001f;
    // The slowest pour a record takes, in volume a second.
    static constexpr float kMinPourSpeed = 0.001f;
    static constexpr const char16_t* kHelpText =
        u"Target Bottle is 1-st array element.\nshow_target_bottle\nhide_target_bottle";

    enum EDisplay : int32_t { kNormal = 0, kOver = 1, kPressed = 2 };
    enum ERole : int32_t { kNoRole = 0, kSource = 1, kDestination = 2 };
    enum EPour : int32_t { kIdle = 0, kDraining = 1, kFilling = 2 };
    enum EOwnAction : int32_t { kShowTarget = kFirstOwnAction, kHideTarget };

    class CBottle : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        static constexpr int32_t kGeometries = 3;
        // The smallest bottle record: its fixed fields and three present words.
        static constexpr uint32_t kRecordBytes = 81;

        ~CBottle() override;
        static CBottle* Make() { return new CBottle(); }
        // 0x300 for the three geometries.
        int32_t GetPropertyClassID(const char16_t* name) override;

        // The first geometry set answers for a point relative to the
        // puzzle's position; false without any. Visibility is not tested.
        bool HitTest(float x, float y);
        // The liquid up to its level, then the geometry of the display state.
        void Render(CGERenderer* renderer, float alpha);
        // Starts moving `change` (nothing while pouring or below kEpsilon).
        void StartPour(float change);
        void UpdatePour(float speed, float seconds);
        bool IsPouring() const { return m_nPourDir != kIdle; }
        float Room() const { return m_fMaxVolume - m_fCurVolume; }
        // The fields of the record without the geometries (the state's first
        // stream); after a read the role is none unless the record's version
        // keeps roles and the role is one play can leave.
        bool TransferFields(CRecordTransfer& t);
        // Whether the role is one play leaves: a chosen source while idle, or
        // the direction of the running pour.
        bool HoldsPlayedRole() const;
        // The bottle record (both directions): the fields, then the geometries.
        KV3_TILE_GRID_LOOK_SET(m_pGeom)

        bool m_blVisible = true;
        float m_fMaxVolume = 5.0f;
        float m_fCurVolume = 0.0f;
        CGRect m_rcFillRect{-64.0f, -64.0f, 64.0f, 64.0f, 0.0f};
        uint32_t m_nColor = 0xFFFFFFFF;
        CGVector2 m_vPos;
        CGVector2 m_vCheckAnimPos;
        std::array<CGCountedRef<CGExpSimpleGeometryR>, kGeometries> m_pGeom;
        float m_fTargetVolume = 0.0f;
        int32_t m_nPourDir = kIdle;
        int32_t m_nDisplay = kNormal;
        int32_t m_nRole = kNoRole;
    };

    CGGamePourLevelObject();
    ~CGGamePourLevelObject() override;

    // GetPropertyClassID: 0x102 for the two animations.
    KV3_LEVEL_OBJECT_KIND
    // Keeps only the sound context, then reloads both sounds.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    KV3_LEVEL_OBJECT_DRAG
    KV3_LEVEL_OBJECT_BUFFERED_DRAWING

    // Clears completion, roles, display states and running pours; volumes stay.
    void Init() override;
    // The first bottle takes the target volume (as far as it holds it), the
    // others the difference; the game is then solved.
    void Skip() override;
    // What Skip pours into `bottle`: the target volume within 0 .. its capacity.
    float SkippedVolume(const CBottle& bottle) const;
    bool IsAnyPouring() const;
    // The volume a second a pour moves: the pour speed, at least what fills
    // the largest bottle within the longest motion (foundation/WaitBounds.h).
    float PourRate() const;
    // Whether a bottle has a role: a source chosen or a pour running.
    bool HasAnyRole() const;
    void ReloadSounds();
    // Clears and drops the held animation, then holds `animation` (may be null).
    static void HoldAnimation(CGCountedRef<CGSpriteAnimation>& field, CGSpriteAnimation* animation);

    float m_fTargetFirstBottleVolume = 4.0f;
    float m_fPourSpeed = 2.0f;
    CGString m_strCantPourSndEffectFilename;
    CGString m_strSndPourFilename;
    CGCountedRef<CGSpriteAnimation> m_pAnimIntake;
    CGCountedRef<CGSpriteAnimation> m_pAnimOuttake;
    CGRefArray<CBottle> m_arrBottles;
    CGCountedRef<CGBassSound> m_pPourSound;
    CGCountedRef<CGBassSound> m_pCantPourSound;

protected:
    const SPuzzleCommands& Commands() const override;
    void RunAction(int32_t action) override;

private:
    IElementArray* FindElementArray(const char16_t* name);
    void CheckSolved();
    // No bottle pouring and the first one holding the target volume.
    bool BoardSolved() override;
    bool TransferSettings(CRecordTransfer& t, bool& solved);
    bool TransferAnimations(CRecordTransfer& t, CGCountedRef<CGSpriteAnimation>& intake,
                            CGCountedRef<CGSpriteAnimation>& outtake, CGERenderer* renderer, CGSndManager* sound,
                            bool createNow);
    void TakeLoaded(CGRefArray<CBottle>& bottles, CGCountedRef<CGSpriteAnimation>& intake,
                    CGCountedRef<CGSpriteAnimation>& outtake, bool solved);
    void PassAnimations(void (*pass)(CGSpriteAnimation&, CGERenderer*, int32_t), CGERenderer* renderer,
                        int32_t type);

    CGERenderer* m_pGeometryRenderer = nullptr;
    TElementArray<CBottle, &CBottle::Make> m_BottleArray{u"m_arrBottles", m_arrBottles};
};

}  // namespace KV3
