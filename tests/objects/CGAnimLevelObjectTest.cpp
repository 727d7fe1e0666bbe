// The animated object: frame markers reported through frame variables,
// what a hidden object and the time factor do, cycle counts and life,
// animation commands, records by version and cut, saved state, duplicates
// and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGStringArray.h"
#include "objects/CGAnimLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using movingtest::AnimCommand;
using movingtest::NewsFrame;
using objtest::Held;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

constexpr int32_t kPaused = CGSpriteAnimation::kFlagPaused;
constexpr int32_t kReversed = CGSpriteAnimation::kFlagPlayReversed;
constexpr int32_t kLooping = CGSpriteAnimation::kFlagPlayLooping;

// "lamp": three frames of 0.1 s, the second and the third marked "on".
Held<CGAnimLevelObject> Lamp(int32_t flags = kLooping) {
    // Builds a cycle of 0.3 s. With the default flags it wraps to frame 0 after the third frame;
    // with 0 it ends there and pauses.
    Held<CGSpriteAnimation> animation(new CGSpriteAnimation());
    spritetest::AddFrame(*animation, 0.1f);
    spritetest::AddFrame(*animation, 0.1f, u"on");
    spritetest::AddFrame(*animation, 0.1f, u"on");
    animation->SetFlags(flags);
    // This ID does double duty: the object reports it as its name, and it is the prefix of the
    // marker variables, as in "lamp.OnFrameMarker.on".
    animation->SetID(u"lamp");
    Held<CGAnimLevelObject> object(new CGAnimLevelObject());
    // The local holder lets go when the function returns, so the object has to keep the animation
    // alive by itself from here on.
    object->SetAnimation(animation.get());
    return object;
}

// This helper and FlagsOf go straight through PeekAnimation, which is null for an object without
// an animation, so they may be used only on objects that have one.
int32_t FrameOf(CGAnimLevelObject& object) { return object.PeekAnimation()->GetCurrentFrameIndex(); }
int32_t FlagsOf(CGAnimLevelObject& object) { return object.PeekAnimation()->GetFlags(); }

// Updates with frame ids counting on from `next`.
struct Clock {
    // The counter belongs to the clock and not to the object, so one clock can drive several
    // objects in turn without repeating an id.
    int32_t next = 1;
    void Step(CGLevelObject& object, float seconds, int times = 1) {
        for (int i = 0; i < times; ++i) object.Update(next++, seconds);
    }
};

TEST(CGAnimLevelObjectTest, ANewObjectWithoutAnimationHasNoNameDrawsNothingAndIgnoresCommands) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Animation));
    // A cast of null gives null, so the single ASSERT below covers both a failed creation and an
    // object of the wrong class.
    auto* object = dynamic_cast<CGAnimLevelObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), 0x402);
    EXPECT_EQ(object->m_nFlags, 0x20000002u);
    EXPECT_EQ(object->m_nAvailableFlags & 0x20000002u, 0x20000002u);
    EXPECT_EQ(object->GetName(), nullptr);
    // The name is that of the animation. With none set there is nowhere to keep it, so SetName has
    // no effect and the name stays null.
    object->SetName(u"anim_");
    EXPECT_EQ(object->GetName(), nullptr);
    // Without an animation the depth is a huge value instead of a real position, while HitTest and
    // GetRect simply answer false.
    EXPECT_FLOAT_EQ(object->GetZ(), 1e38f);
    EXPECT_FALSE(object->HitTest(0.0f, 0.0f, nullptr));
    CGRect rect;
    EXPECT_FALSE(object->GetRect(rect, false));
    Held<CGAnimationEvent> play = AnimCommand(CGAnimationEvent::kCmdPlay);
    object->ExecuteEvent(play.get());
    // The event stays unmarked, so its sender can tell that the command was not carried out.
    EXPECT_FALSE(play->IsProcessed());
    EXPECT_TRUE(object->IsAlive());
}

// A marker is reported when its frame is entered, by setting the variable named after the
// animation and the marker. Two variables share that name here, one in the frame and one in an
// enabled namespace, and just the one found first is set.
TEST(CGAnimLevelObjectTest, MarkersSetTheirVariableOnEveryFrameThatCarriesThem) {
    NewsFrame news;
    CGBasicLogicVariable* own = news.Add(u"lamp.OnFrameMarker.on");
    CGBasicLogicVariable* inNamespace = news.AddInNamespace(u"lamp.OnFrameMarker.on");
    Held<CGAnimLevelObject> lamp = Lamp();
    lamp->SetFrame(news.frame.get());
    Clock clock;
    clock.Step(*lamp, 0.1f);
    EXPECT_EQ(FrameOf(*lamp), 1);
    EXPECT_TRUE(inNamespace->GetValue()) << "the enabled namespace's variable is found first";
    EXPECT_FALSE(own->GetValue());
    // Cleared by hand because a report can only set the variable; without this a second report
    // could not be seen.
    inNamespace->SetValue(false);
    // Half of the second frame's 0.1 s: the animation stays on frame 1, so nothing is reported.
    // The next half step completes the 0.1 s and enters frame 2, which reports again although its
    // marker id is the same.
    clock.Step(*lamp, 0.05f);
    EXPECT_FALSE(inNamespace->GetValue()) << "a marker is reported once per visit";
    clock.Step(*lamp, 0.05f);
    EXPECT_EQ(FrameOf(*lamp), 2);
    EXPECT_TRUE(inNamespace->GetValue()) << "the second frame with the same id sets it again";
    lamp->CleanUp();
}

TEST(CGAnimLevelObjectTest, AMarkerWithoutItsVariableIsDroppedAndTheNamesListEveryMarkedFrame) {
    NewsFrame news;
    // The animation's marker is "on" but the only variable offered is "off". The report must find
    // no match, cause no error and leave this one untouched.
    CGBasicLogicVariable* other = news.Add(u"lamp.OnFrameMarker.off");
    Held<CGAnimLevelObject> lamp = Lamp();
    lamp->SetFrame(news.frame.get());
    Clock clock;
    // One step of 0.2 s passes through the first marked frame and lands on the second.
    clock.Step(*lamp, 0.2f);
    EXPECT_FALSE(other->GetValue());
    CGStringArray names;
    ASSERT_TRUE(lamp->CollectEventNames(names));
    // One name common to level objects plus one for each marked frame. Equal names are not merged,
    // so two frames marked "on" give two entries.
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_EQ(Narrow(names.GetAt(0)->GetText()), "OnSetObjToCursor_lamp");
    EXPECT_EQ(Narrow(names.GetAt(1)->GetText()), "lamp.OnFrameMarker.on");
    EXPECT_EQ(Narrow(names.GetAt(2)->GetText()), "lamp.OnFrameMarker.on");
    names.DeleteAll();
    lamp->CleanUp();
}

// The time factor multiplies the elapsed time before the animation sees it: 0.1 s at factor 2 is
// 0.2 s, which reaches frame 2. A factor of 0 and a cleared Visible flag both hold the animation
// on frame 0.
TEST(CGAnimLevelObjectTest, OnlyAShownObjectAdvancesAtItsTimeFactor) {
    struct SCase {
        const char* what;
        bool visible;
        float factor;
        int32_t frame;
    };
    const SCase cases[] = {
        {"normal speed", true, 1.0f, 1},
        {"twice as fast", true, 2.0f, 2},
        {"frozen while shown", true, 0.0f, 0},
        {"hidden", false, 1.0f, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        NewsFrame news;
        CGBasicLogicVariable* marker = news.Add(u"lamp.OnFrameMarker.on");
        Held<CGAnimLevelObject> lamp = Lamp();
        lamp->SetFrame(news.frame.get());
        lamp->m_fTimeFactor = c.factor;
        // Clears the Visible bit and leaves the other flags alone: the first argument is the new
        // value, the second the bits it applies to.
        if (!c.visible) lamp->SetFlags(0, EGLevObjFlags_Visible);
        Clock clock;
        clock.Step(*lamp, 0.1f);
        EXPECT_EQ(FrameOf(*lamp), c.frame);
        // Frames 1 and 2 both carry the marker and frame 0 doesn't, so the variable is set exactly
        // when the animation has moved.
        EXPECT_EQ(marker->GetValue(), c.frame > 0);
        // The longest advance in the table is 0.2 s of a 0.3 s cycle, so no case completes one.
        EXPECT_EQ(lamp->m_nCycleCount, 0);
        lamp->CleanUp();
    }
}

// An object stays alive until its cycle count reaches m_nMaxLifeCycles. A looping animation adds
// one per wrap. One that doesn't loop has no further wraps, so every update from its end onwards
// counts instead.
TEST(CGAnimLevelObjectTest, LifeCyclesEndTheObjectAfterTheCountedCycleEnds) {
    Held<CGAnimLevelObject> looping = Lamp(kLooping);
    looping->m_nMaxLifeCycles = 1;
    Clock clock;
    // Two steps reach frame 2, still inside the first cycle. The third step wraps to frame 0,
    // brings the count to the limit of 1 and ends the object.
    clock.Step(*looping, 0.1f, 2);
    EXPECT_TRUE(looping->IsAlive());
    clock.Step(*looping, 0.1f);
    EXPECT_EQ(FrameOf(*looping), 0) << "wrapped";
    EXPECT_FALSE(looping->IsAlive()) << "removed right after the first wrap";

    Held<CGAnimLevelObject> once = Lamp(0);
    once->m_nMaxLifeCycles = 3;
    // The third step finishes the animation and counts as 1. With a limit of 3 the fourth update
    // leaves the object alive at 2, and the fifth brings it to 3 and ends it.
    clock.Step(*once, 0.1f, 3);
    EXPECT_EQ(FlagsOf(*once) & kPaused, kPaused) << "a finished animation pauses";
    EXPECT_EQ(once->m_nCycleCount, 1);
    clock.Step(*once, 0.1f);
    EXPECT_TRUE(once->IsAlive());
    clock.Step(*once, 0.1f);
    EXPECT_FALSE(once->IsAlive()) << "three updates after its end";

    // IsAlive compares the fields each time it is called and remembers no earlier answer, so
    // removing the limit makes the same object alive again.
    once->m_nMaxLifeCycles = 0;
    EXPECT_TRUE(once->IsAlive()) << "0 means never";
}

// Each row gives the pause and reverse flags before and after, whether the animation returns to
// frame 0, whether the object stays visible and whether the event is marked as processed. The two
// particle commands change nothing here and leave the event unmarked.
TEST(CGAnimLevelObjectTest, AnimationCommandsActAndMarkTheEventExceptTheParticleOnes) {
    struct SCase {
        int32_t command;
        int32_t flagsBefore;
        int32_t flagsAfter;
        bool rewound;
        bool visible;
        bool processed;
    };
    const SCase cases[] = {
        {CGAnimationEvent::kCmdPlay, kPaused, 0, false, true, true},
        {CGAnimationEvent::kCmdStop, 0, kPaused, true, true, true},
        {CGAnimationEvent::kCmdPause, 0, kPaused, false, true, true},
        {CGAnimationEvent::kCmdReverse, 0, kReversed, false, true, true},
        {CGAnimationEvent::kCmdForward, kReversed, 0, false, true, true},
        {CGAnimationEvent::kCmdReset, kPaused, kPaused, true, true, true},
        {CGAnimationEvent::kCmdDisableParticleBorn, kPaused, kPaused, false, true, false},
        {CGAnimationEvent::kCmdEnableParticleBorn, 0, 0, false, true, false},
        {CGAnimationEvent::kCmdResetAndPlay, kPaused, 0, true, true, true},
        {CGAnimationEvent::kCmdPlayAndSetVisible, kPaused, 0, false, true, true},
        {CGAnimationEvent::kCmdStopAndSetInvisible, 0, kPaused, true, false, true},
        {CGAnimationEvent::kCmdResetAndPlayAndVisible, kPaused, 0, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        Held<CGAnimLevelObject> lamp = Lamp(kLooping);
        Clock clock;
        // Moves to frame 1 first, so that a rewind to frame 0 can be told from a command that
        // leaves the frame alone. The cycle count of 2 set next serves the same purpose for
        // recounting.
        clock.Step(*lamp, 0.1f);
        lamp->m_nCycleCount = 2;
        lamp->PeekAnimation()->SetFlags(kLooping | c.flagsBefore);
        Held<CGAnimationEvent> event = AnimCommand(c.command);
        lamp->ExecuteEvent(event.get());
        // Looping is on throughout and is masked out, so the table needs to state just the two
        // flags that the commands change.
        EXPECT_EQ(FlagsOf(*lamp) & (kPaused | kReversed), c.flagsAfter);
        EXPECT_EQ(FrameOf(*lamp), c.rewound ? 0 : 1);
        EXPECT_EQ((lamp->m_nFlags & EGLevObjFlags_Visible) != 0, c.visible);
        EXPECT_EQ(event->IsProcessed(), c.processed);
        // The three reset commands start the cycle count afresh. The stop commands also go back to
        // frame 0 but keep the count, so rewinding and recounting must not be treated as one
        // action.
        const bool recounts = c.command == CGAnimationEvent::kCmdReset ||
                              c.command == CGAnimationEvent::kCmdResetAndPlay ||
                              c.command == CGAnimationEvent::kCmdResetAndPlayAndVisible;
        EXPECT_EQ(lamp->m_nCycleCount, recounts ? 0 : 2);
    }
}

// Unlike the reset command, which rewinds a paused animation too, the method Reset leaves a paused
// one on its frame unless a frame is forced. A forced frame counts only above 0: -1 and 0 give the
// ordinary rewind, 2 applies even while paused, and 99 is cut to the last frame, 2.
TEST(CGAnimLevelObjectTest, ResetKeepsAPausedFrameAndForcesOnlyFramesAboveZeroWithinTheAnimation) {
    struct SCase {
        int32_t flags;
        int32_t forced;
        int32_t frame;
    };
    const SCase cases[] = {
        {kLooping, -1, 0}, {kLooping | kPaused, -1, 1}, {kLooping, 0, 0},
        {kLooping, 2, 2},  {kLooping | kPaused, 2, 2},  {kLooping, 99, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags) + " forced " + std::to_string(c.forced));
        Held<CGAnimLevelObject> lamp = Lamp(kLooping);
        Clock clock;
        clock.Step(*lamp, 0.1f);
        lamp->PeekAnimation()->SetFlags(c.flags);
        lamp->m_nOnResetForcedAnimFrame = c.forced;
        lamp->Reset();
        EXPECT_EQ(FrameOf(*lamp), c.frame);
    }
}

class AnimObjectRecordTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // The lamp with a quad on every frame, placed and set away from the
    // defaults.
    Held<CGAnimLevelObject> Placed() {
        // The values are picked to differ from the defaults, so a field missed by saving or
        // copying is noticed. The current frame, 1, differs from the forced frame, 2, so the two
        // can't be mistaken for each other.
        Held<CGAnimLevelObject> lamp = Lamp(kLooping);
        Held<CGExpSimpleGeometryR> quad(spritetest::MakeGeometry(renderer.get(), u"quad", 0.0f, 0.0f, 10.0f, 10.0f));
        lamp->PeekAnimation()->InsertGeometry(quad.get());
        // Each of the three frames gets a layer showing the same 10 by 10 quad, so bounds and hits
        // don't depend on which frame is current.
        for (int32_t i = 0; i < 3; ++i) spritetest::AddLayer(*lamp->PeekAnimation()->PeekFrame(i), quad.get());
        lamp->m_vPos = {5.0f, 6.0f, 0.5f};
        lamp->m_vScale = {2.0f, 3.0f, 1.0f};
        lamp->m_fAngleZ = 0.25f;
        lamp->m_nMaxLifeCycles = 4;
        lamp->m_blDrawFiltered = false;
        lamp->m_fTimeFactor = 1.5f;
        lamp->m_nOnResetForcedAnimFrame = 2;
        lamp->m_blUseActiveArea = true;
        lamp->m_rcActiveArea = {1.0f, 2.0f, 3.0f, 4.0f, 0.0f};
        lamp->PeekAnimation()->SetCurrentFrameIndex(1);
        return lamp;
    }

    // Returns a plain pointer, or null when the record is rejected. The callers put it in a holder
    // at once.
    CGLevelObject* Read(CGFile& file) { return CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false); }
};

TEST_F(AnimObjectRecordTest, RecordRoundTripsRestoresTheFrameAndRejectsEveryCut) {
    Held<CGAnimLevelObject> lamp = Placed();
    // The first callback writes the record. The second reads it and writes the result out again,
    // so the two sets of bytes can be compared.
    ExpectRecordRoundTrip([&](CGFile& f) { return lamp->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(Read(in));
                              auto* back = dynamic_cast<CGAnimLevelObject*>(read.get());
                              // Returning false reports the failed read without touching the null
                              // pointer.
                              if (!back) return false;
                              EXPECT_EQ(Narrow(back->GetName()), "lamp");
                              EXPECT_EQ(back->m_nStoredFrame, 1);
                              EXPECT_EQ(FrameOf(*back), 1);
                              EXPECT_FLOAT_EQ(back->m_fTimeFactor, 1.5f);
                              EXPECT_EQ(back->m_rcActiveArea, lamp->m_rcActiveArea);
                              // The result is kept in a local because the object has to be saved
                              // while it is still filled, and cleaned up before the callback
                              // returns.
                              const bool saved = back->Save(&out);
                              back->CleanUp();
                              return saved;
                          });
    ExpectEveryTruncationFails(SaveBytes(*lamp), [&](CGFile& file) {
        Held<CGLevelObject> read(Read(file));
        // An object that is read after all is cleaned up before its holder lets go of it; the
        // returned flag then tells the check that this cut was accepted.
        if (read) read->CleanUp();
        return read != nullptr;
    });
}

// A version 4 record has no stored frame or time factor, so these stay at frame 0 and 1.0. Version
// 5 adds them, and version 6 adds the active area. A stored frame outside the three frames is
// brought into range: 99 becomes 2 and -5 becomes 0.
TEST_F(AnimObjectRecordTest, OlderVersionsKeepDefaultsAndStoredFramesStayWithinTheAnimation) {
    Held<CGAnimLevelObject> lamp = Lamp(kLooping);
    struct SCase {
        int32_t version;
        int32_t stored;
        int32_t frame;
        float factor;
    };
    const SCase cases[] = {{4, 0, 0, 1.0f}, {5, 1, 1, 0.5f}, {5, 99, 2, 0.5f}, {6, -5, 0, 0.5f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " stored " + std::to_string(c.stored));
        RecordBuilder b;
        b.Int(EGLevObjCLSID_Animation);
        objtest::WriteCommonFields(b, 38);
        b.Int(c.version).Vec({1.0f, 2.0f, 3.0f}).Vec({2.0f, 2.0f, 1.0f}).Float(0.5f).Int(7).Byte(false);
        // The later fields are appended in the order the versions brought them in, and all of them
        // stand before the animation. A reader that skipped or added one would start reading the
        // animation at the wrong byte.
        if (c.version >= 5) b.Int(c.stored).Float(0.5f).Int(-1);
        if (c.version >= 6) b.Byte(true).Float(1.0f).Float(2.0f).Float(3.0f).Float(4.0f).Float(0.0f);
        b.Int(1);
        // This animation is still on frame 0, so a restored frame of 1 or 2 must come from the
        // object's own stored frame and not from the animation's data.
        ASSERT_TRUE(CGSpriteAnimation::Save(&b.File(), lamp->PeekAnimation()));
        const std::vector<uint8_t> bytes = b.Bytes();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        Held<CGLevelObject> read(Read(file));
        auto* back = dynamic_cast<CGAnimLevelObject*>(read.get());
        ASSERT_NE(back, nullptr);
        // The reader has to stop exactly at the end, which shows that it took the right set of
        // fields for each version.
        EXPECT_EQ(file.Tell(), bytes.size());
        EXPECT_EQ(back->m_nMaxLifeCycles, 7);
        EXPECT_FLOAT_EQ(back->m_fTimeFactor, c.factor);
        EXPECT_EQ(FrameOf(*back), c.frame);
        EXPECT_EQ(back->m_blUseActiveArea, c.version >= 6);
        back->CleanUp();
    }
}

TEST_F(AnimObjectRecordTest, ADamagedAnimationFailsTheRecord) {
    Held<CGAnimLevelObject> lamp = Placed();
    std::vector<uint8_t> bytes = SaveBytes(*lamp);
    // Cut inside the animation: the object's own fields all come through.
    bytes.resize(bytes.size() - 6);
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    // A record with a broken animation gives no object at all, instead of one that merely lacks
    // its animation.
    EXPECT_EQ(Held<CGLevelObject>(Read(file)).get(), nullptr);
}

TEST_F(AnimObjectRecordTest, StateKeepsTheFieldsTheFrameAndTheAnimation) {
    Held<CGAnimLevelObject> lamp = Placed();
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(lamp->SaveState(&state, &second));
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    // Both streams are needed to bring the animation back. The renderer is passed along too, as
    // the animation holds geometry.
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
    auto* back = dynamic_cast<CGAnimLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "lamp");
    EXPECT_EQ(FrameOf(*back), 1);
    EXPECT_EQ(back->m_vScale, lamp->m_vScale);
    EXPECT_EQ(back->m_nOnResetForcedAnimFrame, 2);
    EXPECT_EQ(back->PeekAnimation()->GetFrameCount(), 3);
    back->CleanUp();

    // One stream only: no animation state can follow.
    CGMemFile alone(256, eventtest::kReadWrite);
    // The object's own state is still written and read with a single stream; the result is a valid
    // object whose animation is null.
    ASSERT_TRUE(lamp->SaveState(&alone, nullptr));
    alone.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> bare(CGLevelObject::CreateFromStateFile(&alone, nullptr, renderer.get(), nullptr, false));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(dynamic_cast<CGAnimLevelObject*>(bare.get())->PeekAnimation(), nullptr);
    lamp->CleanUp();
}

// The copy gets an animation of its own, so playing or renaming one object doesn't affect the
// other. That matters for the name, which lives in the animation: the copy becomes "lamp_clone"
// while the source stays "lamp".
TEST_F(AnimObjectRecordTest, ADuplicateHasARewoundCloneAndTheAreaButNotTheFilterOrTheStoredFrame) {
    Held<CGAnimLevelObject> lamp = Placed();
    Held<CGLevelObject> made(lamp->Duplicate());
    auto* copy = dynamic_cast<CGAnimLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->PeekAnimation(), lamp->PeekAnimation());
    // The clone starts at frame 0 although the source is on frame 1, and the source isn't moved by
    // being copied.
    EXPECT_EQ(FrameOf(*copy), 0);
    EXPECT_EQ(FrameOf(*lamp), 1);
    EXPECT_EQ(Narrow(copy->GetName()), "lamp_clone");
    EXPECT_EQ(Narrow(lamp->GetName()), "lamp");
    EXPECT_EQ(copy->m_vPos, lamp->m_vPos);
    EXPECT_EQ(copy->m_nMaxLifeCycles, 4);
    EXPECT_FLOAT_EQ(copy->m_fTimeFactor, 1.5f);
    EXPECT_TRUE(copy->m_blUseActiveArea);
    EXPECT_EQ(copy->m_rcActiveArea, lamp->m_rcActiveArea);
    // Placed set this to false, so true here is the default and not a copied value. The same goes
    // for the stored frame, which is back at -1.
    EXPECT_TRUE(copy->m_blDrawFiltered);
    EXPECT_EQ(copy->m_nStoredFrame, -1);
    copy->CleanUp();
    lamp->CleanUp();
}

TEST_F(AnimObjectRecordTest, BoundsUseTheActiveAreaWhenAskedAndHitsTheFrame) {
    Held<CGAnimLevelObject> lamp = Placed();
    // Placed turns the lamp by 0.25. Without that turn the bounds are plain scale and offset: left
    // is 1 * 2 + 5 = 7 and bottom is 4 * 3 + 6 = 18.
    lamp->m_fAngleZ = 0.0f;
    CGRect rect;
    ASSERT_TRUE(lamp->GetRect(rect, false));
    // The z stays 0 although the position has a z of 0.5. The active rect object differs here, as
    // it adds the position's z to the rect's.
    EXPECT_EQ(rect, (CGRect{7.0f, 12.0f, 11.0f, 18.0f, 0.0f})) << "the active area scaled and moved";
    lamp->m_blUseActiveArea = false;
    ASSERT_TRUE(lamp->GetRect(rect, false));
    // Now the 10 by 10 quad decides: 10 * 2 + 5 = 25 and 10 * 3 + 6 = 36. The point (20, 30) lies
    // inside that, and x = 30 is past the right side.
    EXPECT_FLOAT_EQ(rect.right, 25.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 36.0f);
    EXPECT_TRUE(lamp->HitTest(20.0f, 30.0f, nullptr));
    EXPECT_FALSE(lamp->HitTest(30.0f, 30.0f, nullptr));
    EXPECT_FLOAT_EQ(lamp->GetZ(), 0.5f);

    ASSERT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    EXPECT_TRUE(lamp->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    lamp->CleanUp();
}

TEST_F(AnimObjectRecordTest, PropertiesShowTheAnimationFlagsAndTheAngleInDegrees) {
    Held<CGAnimLevelObject> lamp = Placed();
    // 42 common properties and 14 own ones at indexes 42 to 55, the first and last of which are
    // the group's opening and closing entries.
    ASSERT_EQ(lamp->GetPropertyCount(), 56);
    EXPECT_EQ(Narrow(lamp->GetPropertyName(42)), "Anim Level Object");
    EXPECT_EQ(Narrow(lamp->GetPropertyName(55)), "__Anim Level Object");
    EXPECT_EQ(lamp->GetFlagCount(u"m_nAnimFlags"), 3);
    EXPECT_EQ(lamp->GetFlagValues(u"m_nAnimFlags")[0], 4);

    CEditParamValue value;
    ASSERT_TRUE(lamp->GetProperty(u"m_nAnimFlags", value));
    EXPECT_EQ(value.m_nValue, kLooping);
    value.SetInt(kLooping | kPaused);
    // The flags are not a field of the object: reading and setting this property goes through to
    // the animation, which is why FlagsOf sees the change.
    ASSERT_TRUE(lamp->SetProperty(u"m_nAnimFlags", value));
    EXPECT_EQ(FlagsOf(*lamp), kLooping | kPaused);

    value.SetFloat(90.0f);
    // The property takes degrees and the field holds radians, so 90 is stored as pi / 2. Code that
    // sets the field directly must use radians.
    ASSERT_TRUE(lamp->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(lamp->m_fAngleZ, 1.5707963f, 1e-6f);

    lamp->m_nOnResetForcedAnimFrame = 50;
    value.SetBool(true);
    // This property works as a button: setting it to true resets the object. The animation was
    // paused above, yet the forced frame still applies, with 50 cut to the last frame, 2.
    ASSERT_TRUE(lamp->SetProperty(u"btnReset", value));
    EXPECT_EQ(FrameOf(*lamp), 2) << "the forced frame stays within the animation";

    // With no animation there are no flags to read or change, so both calls are refused instead of
    // reaching through a null pointer.
    Held<CGAnimLevelObject> empty(new CGAnimLevelObject());
    EXPECT_FALSE(empty->GetProperty(u"m_nAnimFlags", value));
    value.SetInt(kPaused);
    EXPECT_FALSE(empty->SetProperty(u"m_nAnimFlags", value));
    value.SetFloat(1.0f);
    EXPECT_FALSE(empty->SetProperty(u"m_nMaxLifeCycles", value)) << "a value of another type";

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*lamp, options);
    lamp->CleanUp();
}

}  // namespace
}  // namespace KV3
