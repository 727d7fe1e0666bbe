#pragma once
#include <cstdint>

#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "foundation/WaitBounds.h"
#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/BoardsFreeformSlots.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

class CGERTexture;
class CGEventArray;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;

// Factory id 10035 (class id 0x472): the glow-worm feeding sequence.
// Glowing creatures hover, wobbling, at their places; each belongs to a
// numbered group (-1: none). The creatures of the current group light up
// (all at once, or one after another in the step-by-step example), then the
// player clicks them: a tongue shoots from a fixed point to the creature and
// back and eats it. A creature of another group (or, step by step, one out
// of order) is a wrong eat: every creature flies home and out again and the
// example repeats. When the current group is eaten the next one follows;
// eating the last group completes the puzzle. Play begins only at the
// "start" command. The example, the eating and the shuffle last their
// delays, at most the longest delay, and the step-by-step example as a
// whole at most that; a flight lasts the fly time, at most the longest
// motion (foundation/WaitBounds.h).
//
// Drawing and the mouse are about the position plus the game rectangle's
// centre. The step-by-step example takes a group's creatures as standing
// together in the array; Load logs one line when a group does not.
//
// Own record after the common one: int32 version 3, position, game rect,
// name, the creatures (count, then a present word and a creature record
// each), example delay, element radius, three event arrays (present word,
// array), tongue file name, colour, width, centre, eating time, tongue
// geometry (present word, record); from version 2 the shuffle delay and the
// two flags (a byte each), from version 3 the glowing sound's name. A
// sequence under way (started, not idle or editing) is written as version
// 4, which adds the sequence as played and loads as it was; a record of an
// older version loads idle at group 0. The state is written as version 4,
// which adds the sequence as played; a state of an older version loads idle
// at group 0.
class CGGameGlowWormLevelObject : public CGPuzzleGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kKind = 10035;
    static constexpr int32_t kClassID = 0x472;
    static constexpr int32_t kVersion = 3;
    // The record of a sequence under way: version 3 and the sequence as played.
    static constexpr int32_t kUnderWayVersion = 4;
    static constexpr int32_t kStateVersion = 4;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x60000007;

    // The play states.
    enum EState : int32_t {
        kIdle = -1,          // waiting for "start"
        kFlyOut = 0,         // creatures fly to their places
        kExample = 1,        // the current group lit at once
        kStepExample = 2,    // the current group lit one after another
        kPlay = 3,           // clicks eat
        kEating = 4,         // the tongue is out
        kFlyHome = 5,        // creatures fly home (entered by no operation)
        kShuffle = 6,        // creatures turn about the origin (entered by no operation)
        kJudging = 7,        // the eaten creature is judged
        kCompleted = 8,
        kEditing = 9,        // clicks place creatures
        kRecall = 10,        // creatures fly home, then out again
    };

    // One creature.
    class CGlowWormElement : public CGPuzzleGameElement {
        KV3_PROPERTY_INTERFACE(CGPuzzleGameElement)

    public:
        enum EState : int32_t { kFlyingOut = 0, kAtPlace = 1, kFlyingHome = 2, kAtHome = 3, kDying = 4, kEaten = 5 };
        // The wobble clock stops here (2^24 seconds, past which a float
        // step no longer moves it), in play and when read alike, so a clock
        // saved at its end reads back the same.
        static constexpr float kMaxLife = 16777216.0f;

        // At home, with its wobble phase drawn from the engine generator.
        CGlowWormElement();
        static CGlowWormElement* Make() { return new CGlowWormElement(); }
        int32_t GetPropertyClassID(const char16_t* name) override;

        // Enters a state; `dying` is the time a dying creature has left.
        void SetState(int32_t state, float dying = 0.0f);
        bool IsFlying() const { return m_nState == kFlyingOut || m_nState == kFlyingHome; }
        // The seconds a flight lasts: the fly time, at most the longest
        // motion (foundation/WaitBounds.h).
        float FlyTime() const;
        bool IsAlive() const { return m_nState != kEaten; }
        // Advances the wobble, a flight or the dying, and both animations.
        void Update(float seconds);
        // The over animation when lit, else the normal one, at the wobbling
        // position; nothing once eaten.
        void Render(CGERenderer* renderer, bool lit, float alpha);
        // The same animation at the renderer's current world matrix; nothing
        // once eaten.
        void RenderHere(CGERenderer* renderer, bool lit, float alpha);
        // A white square outline of the side about the wobbling position.
        void DrawMarker(CGERenderer* renderer, float size);
        // The wobbling position's offset from the position.
        CGVector2 Wobble() const;

        // Record: int32 1, two animations (present word, record), group,
        // place, home, fly time, dying time.
        bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
        // State parts: int32 1 and the record's fields but the animations;
        // int32 1 and the animations.
        bool TransferFields(CRecordTransfer& t);
        bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
        // The creature as played: state, flight, position and timers; a
        // reader refuses a state outside 0 .. 5 and bounds the rest.
        bool TransferPlay(CRecordTransfer& t);
        // Brings the play read within what play reaches: a flight's ends
        // and a resting place from the creature's place and home, the
        // flight's timer within its fly time, the clocks within range.
        void BoundPlay();
        // Pass 0 makes vertex buffers, 1 recreates resources, 2 frees them.
        void ForEach(CGERenderer* renderer, int32_t type, int32_t pass);

        CGCountedRef<CGSpriteAnimation> m_pAnimNorm;
        CGCountedRef<CGSpriteAnimation> m_pAnimOver;
        int32_t m_nGroup = 0;
        CGVector2 m_v2PlacePos;
        CGVector2 m_v2InitialPos;
        float m_fFlyDelay = 1.0f;
        // Kept in the records; the board gives the dying time it uses.
        float m_fDeadDelay = 0.2f;

        CGVector2 m_vFlyFrom;
        CGVector2 m_vFlyTo;
        CGVector2 m_vPosition;
        float m_fLife = 0.0f;
        float m_fTimer = 0.0f;
        float m_fPhase = 0.0f;
        int32_t m_nState = kAtHome;

    private:
        void DrawLook(CGERenderer* renderer, bool lit, float alpha);
        // Pushes the world matrix moved to the wobbling position.
        void PushAtWobble(CGERenderer* renderer);
        // The record's fields after the animations: group, place, home, fly
        // time, dying time.
        bool TransferPlacement(CRecordTransfer& t);
    };
    using Creature = CGlowWormElement;

    CGGameGlowWormLevelObject();
    ~CGGameGlowWormLevelObject() override;

    KV3_LEVEL_OBJECT_KIND
    bool CapturesMouse() override { return false; }
    // GetRect: the game rectangle moved by the origin, and by the parent's
    // world position when `world` is set.
    KV3_LEVEL_OBJECT_SHAPE
    KV3_LEVEL_OBJECT_DRAG
    KV3_DRAWN_GAME_SLOTS

    // Group 0, every creature at its place, idle; the completion bits stay.
    void Init() override;
    // Every creature eaten but those of group -1 (at their places); completed.
    void Skip() override;
    // The game's own state; the base's SetState (the controllers' pass)
    // stays in view beside it.
    using CGPuzzleGameLevelObject::SetState;
    void SetState(int32_t state);
    // The first living creature nearer than the element radius to a point
    // of the puzzle's frame, in play and edit mode only; else -1.
    int32_t HitTestElement(const CGVector2& point) const;
    // Reloads the tongue texture; false without a renderer.
    bool LoadTongueTexture();
    // Whether a creature draws its over animation: its group in the
    // example, the creatures up to the step in the step-by-step example,
    // the hovered one otherwise.
    bool IsLit(int32_t index) const;
    void RunDeadEvents();
    void RunChangeGroupEvents();
    void RunStartEatingEvents();
    Creature* At(int32_t index) const;

    CGRefArray<Creature> m_arrElements;
    float m_fExampleDelay = 5.0f;
    float m_fElementRadius = 15.0f;
    CGCountedRef<CGEventArray> m_pOnGlowWormDead;
    CGCountedRef<CGEventArray> m_pOnChangeGroup;
    CGCountedRef<CGEventArray> m_pOnStartEating;
    CGString m_strTexTongueFilename;
    CGColor m_clrTongue{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fTongueWidth = 10.0f;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeomTongue;
    CGVector2 m_v2TongueCenter;
    float m_fEatingTime = 0.2f;
    float m_fDelayBeforeEating = 0.1f;
    float m_fShuffleDelay = 1.0f;
    bool m_blUseStepExample = true;
    CGString m_strGlowingSnd;
    bool m_blRecallGlowworms = true;

    int32_t m_nState = kIdle;
    int32_t m_nGroup = 0;
    int32_t m_nHover = -1;
    int32_t m_nEaten = -1;
    float m_fTimer = 0.0f;
    // The step-by-step example: the current group's creature count, its
    // first index, the last index lit, the index the next eat must take.
    int32_t m_nStepCount = 0;
    int32_t m_nStepFirst = -1;
    int32_t m_nStep = -1;
    int32_t m_nExpected = -1;
    CGCountedRef<CGERTexture> m_pTexTongue;

protected:
    // Skip: "skip_btn", "btn_skip" (exact) and an empty text; "reset"
    // recalls; "start" runs Init and the example (A-Z folded).
    const SPuzzleCommands& Commands() const override;
    void RunAction(int32_t action) override;
    static constexpr int32_t kActionRecall = kFirstOwnAction;
    static constexpr int32_t kActionStart = kFirstOwnAction + 1;

private:
    IElementArray* FindElementArray(const char16_t* name);
    // Whether a creature flies out again after a recall.
    bool ComesBack(const Creature& creature) const;
    bool AnyFlying() const;
    // The example state this puzzle uses.
    int32_t ExampleState() const { return m_blUseStepExample ? kStepExample : kExample; }
    // The seconds each creature of the step-by-step example stays lit: the
    // example delay, at most what lets the whole example end within the
    // longest delay (foundation/WaitBounds.h).
    float StepDelay() const;
    void UpdateStepExample(float seconds);
    void Judge();
    void RenderTongue(CGERenderer* renderer, float alpha);
    // Logs one line when a group's creatures do not stand together while the
    // step-by-step example is on.
    void CheckGroupOrder();

    // Example delay to eating time (the fields after the creatures).
    bool TransferSettings(CRecordTransfer& t);
    // Shuffle delay, the two flags (from version 2), the glowing sound (from 3).
    bool TransferTail(CRecordTransfer& t);
    // The creature list: with `records` each present word is followed by
    // the creature's record, else the words stand alone.
    bool TransferCreatures(CRecordTransfer& t, CGRefArray<Creature>& creatures, bool records, CGERenderer* renderer,
                           CGSndManager* sound, bool loadResources);
    // The sequence as played (the state's tail from version 4); a reader
    // refuses a play state outside -1 .. 10 and bounds the rest.
    bool TransferPlay(CRecordTransfer& t, CGRefArray<Creature>& creatures);
    // Brings the play read within what play carries on, for `count`
    // creatures: the indexes within the array, a timer within its state's.
    void BoundPlay(int32_t count);
    // Whether the sequence has started (neither idle nor editing).
    bool IsUnderWay() const;
    // Takes the sequence as played from a puzzle read with it. A completed
    // sequence the completion bits do not back is judged anew: completed
    // when no creature of the group or a later one is left, else played on.
    void TakePlay(const CGGameGlowWormLevelObject& from);
    // Whether a creature of the current group or a later one is not eaten.
    bool AnyLeftToEat() const;
    // Takes the fields a record or a state read into `from`.
    void TakeSettings(CGGameGlowWormLevelObject& from);

    TElementArray<Creature, &Creature::Make> m_ElementArray{u"m_arrElements", m_arrElements};
};

}  // namespace KV3
