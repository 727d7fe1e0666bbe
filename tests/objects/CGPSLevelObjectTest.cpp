// The particle-system object: the OnDead news and what pausing and
// immortality do after a death, hidden objects, the moving emitter,
// animation commands, hit tests by the draw rect, records by version, cut
// and with unknown kinds, saved state, the objects made for the logic
// machine, duplicates and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CGStringArray.h"
#include "objects/CGPSLevelObject.h"
#include "platform/os/Random.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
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

// The fixture creates a renderer before each test, because systems, record readers and
// property-made systems all take one. Dying() builds on System(), and Step() drives the object's
// own update, so a system is advanced through the object that holds it and not directly.
class PSObjectTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // A general system of `count` still particles born in the 4 x 4 area
    // around its emitter, living 100 s.
    Held<CGeneralParticleSystem> System(int32_t count) {
        // The cast is unchecked: it relies on kind 0 being the general system. Tests that need
        // m_Params or single particles start from here; the other kinds are made through
        // CreateByKind directly.
        Held<CGeneralParticleSystem> system(
            static_cast<CGeneralParticleSystem*>(CParticleSystem::CreateByKind(0, renderer.get())));
        SGeneralParticleParams& p = system->m_Params;
        p.m_nParticlesCount = count;
        // Both bounds are 100 s while the tests step by at most 0.1 s, so no particle ends by age
        // in the middle of a test. A test that wants one to end has to set its life itself.
        p.m_fLifeTime = {100.0f, 100.0f};
        // With no waiting time the first update already bears particles, which the emitter test
        // relies on after a single step of 0.01 s.
        p.m_fBornWaiting = {0.0f, 0.0f};
        // With velocities, accelerations and the global force at zero, a particle stays exactly
        // where it was born. That allows its position to be compared for equality after further
        // steps.
        p.m_vInitVelocity = {};
        p.m_vInitVelocityDisp = {};
        p.m_vInitAccel = {};
        p.m_vInitAccelDisp = {};
        p.m_vGlobalForce = {};
        // The last number is the rect's depth, 0.25. The hit test adds it to the object's own
        // depth, and the birth tolerance of 2 used below is half the width of this area.
        p.m_rcBornArea = {-2.0f, -2.0f, 2.0f, 2.0f, 0.25f};
        return system;
    }

    // "smoke" around a system that dies on its next update: nothing is
    // born and nothing lives.
    Held<CGPSLevelObject> Dying() {
        Held<CGeneralParticleSystem> system = System(2);
        Held<CGPSLevelObject> object(CGPSLevelObject::CreateForSystem(system.get()));
        // Both switches are needed: without births nothing becomes alive, and the second one makes
        // that emptiness count as a death. They act on the very system the object holds, so
        // setting them after CreateForSystem still takes effect.
        system->SetParticleBornEnabled(false);
        system->SetDeadIfNoAliveParticles(true);
        object->SetName(u"smoke");
        return object;
    }

    // The result is null when the record cannot be read. Callers put it into a Held at once, which
    // then looks after the returned pointer.
    CGLevelObject* Read(CGFile& file) { return CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false); }

    // Counts up with each Step, so no two updates in a test carry the same frame number.
    int32_t next = 1;
    void Step(CGLevelObject& object, float seconds) { object.Update(next++, seconds); }
};

TEST_F(PSObjectTest, ANewObjectHasItsDefaultsAndWithoutSystemStaysAliveAndIgnoresCommands) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_ParticleSystem));
    // The class id alone chooses the concrete type, so the cast checks that the factory made a
    // particle-system object and not merely some level object.
    auto* object = dynamic_cast<CGPSLevelObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), 0x416);
    EXPECT_EQ(Narrow(object->GetName()), "ps_");
    EXPECT_EQ(object->m_nFlags, 0x20000002u);
    // The available mask has one bit more than the flags the object starts with: 0x4.
    EXPECT_EQ(object->m_nAvailableFlags, 0x20000006u);
    EXPECT_EQ(object->m_nInventoryCategory, 4);
    EXPECT_TRUE(object->m_blOnDeadSetPaused);
    EXPECT_TRUE(object->IsAlive());
    // Without a system there is no draw rect to take a depth from, and GetZ answers this huge
    // value instead. The hit test then fails as well, whatever the point.
    EXPECT_FLOAT_EQ(object->GetZ(), 1e38f);
    EXPECT_FALSE(object->HitTest(0.0f, 0.0f, nullptr));
    EXPECT_FALSE(object->Render(renderer.get()));
    Held<CGAnimationEvent> play = AnimCommand(CGAnimationEvent::kCmdPlay);
    object->ExecuteEvent(play.get());
    // A command that finds no system stays unprocessed, so whoever sent it can tell that nothing
    // was done.
    EXPECT_FALSE(play->IsProcessed());
    // A null system gives no object at all, unlike the class factory, which does make an object
    // without a system.
    EXPECT_EQ(CGPSLevelObject::CreateForSystem(nullptr), nullptr);
}

TEST_F(PSObjectTest, ADeathIsReportedOnceAndPausingAndImmortalityDecideWhatFollows) {
    struct SCase {
        bool pauseOnDeath;
        bool immortal;
    };
    // The four pairs cover both switches independently: pausing on death decides whether later
    // updates advance the system, and immortality decides only what IsAlive answers afterwards.
    for (const SCase c : {SCase{true, false}, SCase{false, false}, SCase{true, true}, SCase{false, true}}) {
        SCOPED_TRACE(std::string(c.pauseOnDeath ? "pause on death" : "no pause") + (c.immortal ? ", immortal" : ""));
        NewsFrame news;
        // The variable is found by the object's name plus ".OnDead", so this text has to match the
        // name that Dying() gives.
        CGBasicLogicVariable* dead = news.Add(u"smoke.OnDead");
        Held<CGPSLevelObject> smoke = Dying();
        smoke->SetFrame(news.frame.get());
        smoke->m_blOnDeadSetPaused = c.pauseOnDeath;
        smoke->m_blImmortal = c.immortal;
        // If the system were not running at this point, the stopped state checked after the step
        // would prove nothing about a death.
        ASSERT_TRUE(smoke->PeekSystem()->m_blRunning) << "made for a system, which is reset";
        Step(*smoke, 0.1f);
        EXPECT_FALSE(smoke->PeekSystem()->m_blRunning);
        EXPECT_TRUE(dead->GetValue());
        EXPECT_EQ(smoke->m_blPaused, c.pauseOnDeath);
        // The death ends the object too unless it is immortal. Pausing has no part in this: in the
        // first case the object is both paused and no longer alive.
        EXPECT_EQ(smoke->IsAlive(), c.immortal);
        // The variable is put back by hand, since a second report would otherwise be hidden behind
        // the value left by the first.
        dead->SetValue(false);
        Step(*smoke, 0.1f);
        EXPECT_FALSE(dead->GetValue()) << "reported once";
        // A later reset runs the system again; only an unpaused object
        // advances it to its next death.
        Held<CGAnimationEvent> reset = AnimCommand(CGAnimationEvent::kCmdReset);
        smoke->ExecuteEvent(reset.get());
        EXPECT_TRUE(smoke->PeekSystem()->m_blRunning);
        Step(*smoke, 0.1f);
        // The reset does not lift the pause. With pause on death the step leaves the running
        // system untouched and the variable stays false; without it the still empty system dies
        // again and sets the variable to true.
        EXPECT_EQ(dead->GetValue(), !c.pauseOnDeath);
        smoke->CleanUp();
    }
}

TEST_F(PSObjectTest, AHiddenObjectDoesNotAdvanceSoItsSystemDoesNotDie) {
    NewsFrame news;
    CGBasicLogicVariable* dead = news.Add(u"smoke.OnDead");
    Held<CGPSLevelObject> smoke = Dying();
    smoke->SetFrame(news.frame.get());
    // SetFlags takes the flags to set first and the flags to clear second, so this call hides the
    // object and the later one with the arguments swapped shows it.
    smoke->SetFlags(0, EGLevObjFlags_Visible);
    Step(*smoke, 0.1f);
    EXPECT_TRUE(smoke->PeekSystem()->m_blRunning);
    EXPECT_FALSE(dead->GetValue());
    smoke->SetFlags(EGLevObjFlags_Visible, 0);
    // Fade flags are cleared by hand so that the following step depends on plain visibility and
    // not on a fade under way.
    smoke->m_nFlags &= ~CGLevelObject::kFadeFlags;
    Step(*smoke, 0.1f);
    EXPECT_TRUE(dead->GetValue());
    smoke->CleanUp();
}

TEST_F(PSObjectTest, WithoutItsVariableTheDeathStillPauses) {
    Held<CGPSLevelObject> smoke = Dying();
    Step(*smoke, 0.1f);
    // No frame was set, so there is no variable to write the news to. The pause must not depend on
    // that write having succeeded.
    EXPECT_TRUE(smoke->m_blPaused);
    CGStringArray names;
    ASSERT_TRUE(smoke->CollectEventNames(names));
    ASSERT_EQ(names.GetCount(), 2);
    // The collected name is built from the object's current name, the same text under which the
    // other tests add their variable.
    EXPECT_EQ(Narrow(names.GetAt(1)->GetText()), "smoke.OnDead");
    names.DeleteAll();
}

TEST_F(PSObjectTest, AMovingEmitterMovesOnlyWhereNewParticlesAreBorn) {
    Held<CGeneralParticleSystem> system = System(2);
    Held<CGPSLevelObject> sparks(CGPSLevelObject::CreateForSystem(system.get()));
    sparks->m_blMoveEmitterPos = true;
    sparks->m_vPos = {100.0f, 50.0f, 0.0f};
    // A fixed seed makes the birth places repeatable. The checks do not lean on particular
    // numbers, because the born area never reaches further than 2 from its emitter.
    plat::Random::Seed(3);
    Step(*sparks, 0.01f);
    ASSERT_EQ(system->GetParticle(0).nState, SGeneralParticle::kAlive);
    // This must be a copy. A reference into the system would follow the particle, and the later
    // comparison would hold even if the particle had moved with the emitter.
    const CGVector3 first = system->GetParticle(0).vPos;
    EXPECT_NEAR(first.x, 100.0f, 2.0f);
    EXPECT_NEAR(first.y, 50.0f, 2.0f);
    // The object moves; the living particle stays, the one born anew
    // appears around the new place.
    sparks->m_vPos = {300.0f, 80.0f, 0.0f};
    // Ending the life of particle 1 by hand frees it for a new birth, while particle 0 keeps its
    // 100 s. The two steps leave room for the old particle to end and the new one to appear near
    // (300, 80).
    system->EditParticle(1).fLife = 0.0f;
    Step(*sparks, 0.01f);
    Step(*sparks, 0.01f);
    EXPECT_EQ(system->GetParticle(0).vPos, first);
    ASSERT_EQ(system->GetParticle(1).nState, SGeneralParticle::kAlive);
    EXPECT_NEAR(system->GetParticle(1).vPos.x, 300.0f, 2.0f);
    EXPECT_NEAR(system->GetParticle(1).vPos.y, 80.0f, 2.0f);

    sparks->m_blMoveEmitterPos = false;
    // The switch is a plain field, so the system learns of it only in the object's update. Without
    // this step its position would still be that of the moving emitter.
    Step(*sparks, 0.01f);
    EXPECT_EQ(system->m_vPos, CGVector3{}) << "a placed system emits at its own origin";
}

TEST_F(PSObjectTest, AnimationCommandsStartStopAndSwitchBirths) {
    // Each case names a command and the state expected after it. The state before is the same for
    // all: paused, system not running, births on, visible.
    struct SCase {
        int32_t command;
        bool pausedAfter;
        bool reset;
        bool born;
        bool visible;
        bool processed;
    };
    // Play only lifts the pause, while stop pauses and also resets. The combined commands add up
    // their parts: stop and set invisible leaves a reset, paused and hidden object. Reverse,
    // forward and the unknown 99 change nothing and stay unprocessed.
    const SCase cases[] = {
        {CGAnimationEvent::kCmdPlay, false, false, true, true, true},
        {CGAnimationEvent::kCmdStop, true, true, true, true, true},
        {CGAnimationEvent::kCmdPause, true, false, true, true, true},
        {CGAnimationEvent::kCmdReverse, true, false, true, true, false},
        {CGAnimationEvent::kCmdForward, true, false, true, true, false},
        {CGAnimationEvent::kCmdReset, true, true, true, true, true},
        {CGAnimationEvent::kCmdDisableParticleBorn, true, false, false, true, true},
        {CGAnimationEvent::kCmdEnableParticleBorn, true, false, true, true, true},
        {CGAnimationEvent::kCmdResetAndPlay, false, true, true, true, true},
        {CGAnimationEvent::kCmdPlayAndSetVisible, false, false, true, true, true},
        {CGAnimationEvent::kCmdStopAndSetInvisible, true, true, true, false, true},
        {CGAnimationEvent::kCmdResetAndPlayAndVisible, false, true, true, true, true},
        {99, true, false, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        Held<CGPSLevelObject> smoke = Dying();
        // Dying() switched births off. They are switched on again so that the disabling command
        // has something to change.
        smoke->PeekSystem()->SetParticleBornEnabled(true);
        // A reset has no flag of its own to look at. With the system stopped beforehand, running
        // again after the command is the sign that a reset took place.
        smoke->PeekSystem()->m_blRunning = false;
        smoke->m_blPaused = true;
        Held<CGAnimationEvent> event = AnimCommand(c.command);
        smoke->ExecuteEvent(event.get());
        EXPECT_EQ(smoke->m_blPaused, c.pausedAfter);
        EXPECT_EQ(smoke->PeekSystem()->m_blRunning, c.reset);
        EXPECT_EQ(smoke->PeekSystem()->IsParticleBornEnabled(), c.born);
        EXPECT_EQ((smoke->m_nFlags & EGLevObjFlags_Visible) != 0, c.visible);
        EXPECT_EQ(event->IsProcessed(), c.processed);
    }
}

// The draw rect (depth 0.25) moved by the position keeps its depth: a hit
// answers the position's depth plus the rect's, the depth the logic machine
// orders objects under the pointer by, as GetZ does.
TEST_F(PSObjectTest, HitTestsAndBoundsUseTheDrawRectMovedByThePositionOnly) {
    Held<CGeneralParticleSystem> system = System(1);
    Held<CGPSLevelObject> smoke(CGPSLevelObject::CreateForSystem(system.get()));
    smoke->m_vPos = {10.0f, 20.0f, 1.0f};
    // The scale and angle are set to values that would change the answers if they were used: a
    // scale of 5 would widen the rect from 8..12 to 0..20 in x, and x = 13 would then be a hit.
    smoke->m_vScale = {5.0f, 5.0f, 1.0f};
    smoke->m_fAngleZ = 1.0f;
    float z = 0.0f;
    // The moved rect spans 8..12 by 18..22, so this point is its far corner: the edges belong to
    // the rect. The depth answered is 1 + 0.25 = 1.25.
    EXPECT_TRUE(smoke->HitTest(12.0f, 22.0f, &z));
    EXPECT_FLOAT_EQ(z, 1.25f);
    EXPECT_FLOAT_EQ(smoke->GetZ(), z);
    EXPECT_FALSE(smoke->HitTest(13.0f, 20.0f, nullptr)) << "the scale is not taken into account";
    CGRect rect;
    for (bool world : {false, true}) {
        ASSERT_TRUE(smoke->GetRect(rect, world));
        // The rect is the same with and without the world argument. Its depth stays 0.25 here: the
        // position's depth of 1 is added by the hit test and GetZ, not by GetRect.
        EXPECT_EQ(rect, (CGRect{8.0f, 18.0f, 12.0f, 22.0f, 0.25f})) << world;
    }
    // The clip rect is changed after the object was made, and the object still answers with it,
    // because it reads the parameters of the system it shares. It is moved by (10, 20) and keeps
    // its depth of 0.5.
    system->m_Params.m_rcClipRect = {0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    ASSERT_TRUE(smoke->GetClipRect(rect));
    EXPECT_EQ(rect, (CGRect{10.0f, 20.0f, 11.0f, 21.0f, 0.5f}));
}

TEST_F(PSObjectTest, DrawingRestoresTheWorldStackAndNeedsASystem) {
    Held<CGeneralParticleSystem> system = System(1);
    Held<CGPSLevelObject> smoke(CGPSLevelObject::CreateForSystem(system.get()));
    // One step first, so that a particle has been born and there is something to draw.
    Step(*smoke, 0.01f);
    for (bool moving : {false, true}) {
        smoke->m_blMoveEmitterPos = moving;
        // Set anew in each pass, so that the drawing with a moving emitter starts from the same
        // nonzero value as the one without.
        smoke->m_fVibroTime = 1.0f;
        ASSERT_TRUE(renderer->BeginScene());
        smoke->Render(renderer.get());
        EXPECT_TRUE(renderer->EndScene());
        // Depth 0 means that each matrix pushed while drawing was taken off again. One left behind
        // would displace whatever is drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    }
}

TEST_F(PSObjectTest, RecordRoundTripsAndRejectsEveryCut) {
    Held<CGPSLevelObject> smoke = Dying();
    // The scale, angle, immortality and pause on death differ from the defaults that an older
    // record leaves in place, so a field skipped by the writer or reader cannot pass unnoticed.
    smoke->m_vPos = {1.0f, 2.0f, 3.0f};
    smoke->m_vScale = {2.0f, 2.0f, 1.0f};
    smoke->m_fAngleZ = 0.5f;
    smoke->m_blPaused = true;
    smoke->m_blMoveEmitterPos = true;
    smoke->m_blImmortal = true;
    smoke->m_blOnDeadSetPaused = false;
    // The first function writes the record; the second reads it and writes what it read, giving a
    // second set of bytes to hold against the first. Answering false reports a record that did not
    // load or came back without its system.
    ExpectRecordRoundTrip([&](CGFile& f) { return smoke->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(Read(in));
                              auto* back = dynamic_cast<CGPSLevelObject*>(read.get());
                              if (!back || !back->PeekSystem()) return false;
                              EXPECT_EQ(Narrow(back->GetName()), "smoke");
                              EXPECT_FALSE(back->m_blOnDeadSetPaused);
                              return back->Save(&out);
                          });
    // The particle reader keeps the fields a short file lacks, so the cuts
    // that must fail are those up to the system's kind word.
    Held<CGPSLevelObject> bare(new CGPSLevelObject());
    // Both objects need the same name, because the name is part of the record and its length would
    // shift the place of the cut.
    bare->SetName(u"smoke");
    std::vector<uint8_t> bytes = SaveBytes(*smoke);
    ASSERT_GT(bytes.size(), SaveBytes(*bare).size() + 4);
    // A record without a system still holds the word saying that there is none. The same size plus
    // 4 bytes in the full record therefore ends just after the kind word. The assertion before it
    // ensures that resizing shortens the bytes and does not pad them.
    bytes.resize(SaveBytes(*bare).size() + 4);
    ExpectEveryTruncationFails(bytes, [&](CGFile& file) { return Held<CGLevelObject>(Read(file)) != nullptr; });
}

// A scene object whose system of any kind holds more particles than a
// system plays loads, as a level's reader reads it, plays the bound, and
// saves what it read again.
TEST_F(PSObjectTest, ASystemOfMoreParticlesThanPlayedLoadsAndPlaysTheBound) {
    constexpr int32_t kBound = CParticleSystem::kMaxParticles;
    // The counts lie at the bound, one beyond it, well beyond it and at 1048576, so both the edge
    // and a very large value are met.
    for (const int32_t count : {kBound, kBound + 1, 20000, 1 << 20}) {
        for (int32_t kind = 0; kind < CParticleSystem::kKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << count);
            Held<CParticleSystem> system(CParticleSystem::CreateByKind(kind, renderer.get()));
            system->SetParticleCount(count);
            Held<CGPSLevelObject> snow(CGPSLevelObject::CreateForSystem(system.get()));
            snow->SetName(u"snow");
            ExpectRecordRoundTrip([&](CGFile& f) { return snow->Save(&f); },
                                  [&](CGFile& in, CGFile& out) {
                                      Held<CGLevelObject> read(Read(in));
                                      auto* back = dynamic_cast<CGPSLevelObject*>(read.get());
                                      if (!back || !back->PeekSystem()) return false;
                                      back->PeekSystem()->Reset();
                                      // The bound applies to what is played after the reset. The
                                      // count that was read has to survive beside it, or the save
                                      // that follows would write the bound in place of the
                                      // original number.
                                      EXPECT_EQ(back->PeekSystem()->GetParticleCount(), kBound);
                                      return back->Save(&out);
                                  });
        }
    }
}

TEST_F(PSObjectTest, AVersionTwoRecordKeepsTheLaterDefaultsAndAnUnknownSystemKindFails) {
    struct SCase {
        int32_t kind;
        bool loads;
    };
    // Kind -1 stands for a record that says it has no system, which is valid. Kind 7 is outside
    // the known kinds and makes the whole object fail, not just its system.
    for (const SCase c : {SCase{-1, true}, SCase{7, false}}) {
        SCOPED_TRACE("system kind " + std::to_string(c.kind));
        RecordBuilder b;
        b.Int(EGLevObjCLSID_ParticleSystem);
        objtest::WriteCommonFields(b, 38);
        // The own part starts with its version, 2, followed by the two switches checked below as
        // paused and moving emitter, then the position and the name. Nothing is written for scale,
        // angle, immortality or pause on death.
        b.Int(2).Int(1).Int(1).Vec({4.0f, 5.0f, 6.0f}).Str(u"dust");
        b.Int(c.kind >= 0 ? 1 : 0);
        if (c.kind >= 0) b.Int(c.kind).Int(4);  // an unknown kind, then what would follow
        const std::vector<uint8_t> bytes = b.Bytes();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        // The capture has to exist before the read, since the message is logged while the record
        // is being read.
        LogCapture log;
        Held<CGLevelObject> read(Read(file));
        auto* back = dynamic_cast<CGPSLevelObject*>(read.get());
        ASSERT_EQ(back != nullptr, c.loads);
        if (!back) {
            // The name comes before the system in the record, so it is already known when the
            // system fails and can be given in the message.
            EXPECT_NE(log.Text().find("particle system of \"dust\" cannot be read"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(back->m_blPaused);
        EXPECT_TRUE(back->m_blMoveEmitterPos);
        // From here on the fields absent from version 2 are checked: unit scale, no rotation,
        // mortal, pausing on death.
        EXPECT_EQ(back->m_vScale, (CGVector3{1.0f, 1.0f, 1.0f}));
        EXPECT_FLOAT_EQ(back->m_fAngleZ, 0.0f);
        EXPECT_FALSE(back->m_blImmortal);
        EXPECT_TRUE(back->m_blOnDeadSetPaused);
        EXPECT_EQ(back->m_vPos, (CGVector3{4.0f, 5.0f, 6.0f}));
    }
}

TEST_F(PSObjectTest, StateKeepsTheFieldsAndTheSystemOrReadsNothingMoreWithoutOne) {
    for (bool withSystem : {true, false}) {
        SCOPED_TRACE(withSystem ? "with a system" : "without a system");
        Held<CGPSLevelObject> smoke = withSystem ? Dying() : Held<CGPSLevelObject>(new CGPSLevelObject());
        smoke->m_vPos = {7.0f, 8.0f, 9.0f};
        smoke->m_blImmortal = true;
        CGMemFile state(256, eventtest::kReadWrite);
        CGMemFile second(256, eventtest::kReadWrite);
        ASSERT_TRUE(smoke->SaveState(&state, &second));
        // The positions after writing are the sizes of the two parts. Reading must end at exactly
        // the same positions, because a reader that stopped early or ran on would misplace
        // whatever follows in the same file.
        const uint32_t stateSize = state.Tell();
        const uint32_t secondSize = second.Tell();
        // Both files are rewound, as writing left them at their ends and the reader starts at the
        // current position.
        state.Seek(0, FILE_BEGIN);
        second.Seek(0, FILE_BEGIN);
        Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, renderer.get(), nullptr, false));
        auto* back = dynamic_cast<CGPSLevelObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_vPos, smoke->m_vPos);
        EXPECT_TRUE(back->m_blImmortal);
        EXPECT_EQ(back->PeekSystem() != nullptr, withSystem);
        EXPECT_EQ(state.Tell(), stateSize);
        EXPECT_EQ(second.Tell(), secondSize);
    }
}

TEST_F(PSObjectTest, EmitterFilesNamedByDataStayInTheirFolder) {
    LogCapture log;
    // The three names leave the folder in different ways: through the parent, from the root and by
    // a drive letter. Each gives no object.
    for (const char16_t* name : {u"..\\secret.ps", u"/abs/fire.ps", u"C:\\fire.ps"}) {
        EXPECT_EQ(CGPSLevelObject::CreateFromEmitterFile(name, renderer.get()), nullptr);
    }
    EXPECT_NE(log.Text().find("refused file name"), std::string::npos);
    // A plain name passes the check and fails only because there is no such file. The different
    // message tells this apart from a refusal.
    EXPECT_EQ(CGPSLevelObject::CreateFromEmitterFile(u"missing_emitter.ps", renderer.get()), nullptr);
    EXPECT_NE(log.Text().find("can't load emitter \"missing_emitter.ps\""), std::string::npos);
}

TEST_F(PSObjectTest, ADuplicateCopiesTheSystemAndTheSwitches) {
    Held<CGPSLevelObject> smoke = Dying();
    // The context is given before duplicating, so that the copy can take it over; the last check
    // needs it there.
    smoke->SetResourceContext(renderer.get(), nullptr);
    smoke->m_vPos = {1.0f, 2.0f, 3.0f};
    smoke->m_blPaused = true;
    smoke->m_blImmortal = true;
    smoke->m_blOnDeadSetPaused = false;
    Held<CGLevelObject> made(smoke->Duplicate());
    auto* copy = dynamic_cast<CGPSLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "smoke_clone");
    ASSERT_NE(copy->PeekSystem(), nullptr);
    EXPECT_NE(copy->PeekSystem(), smoke->PeekSystem());
    // Births are off in the source because of Dying(), so finding them off here shows that the
    // state of the system was copied and not just its kind.
    EXPECT_FALSE(copy->PeekSystem()->IsParticleBornEnabled());
    EXPECT_EQ(copy->m_vPos, smoke->m_vPos);
    EXPECT_TRUE(copy->m_blPaused);
    EXPECT_TRUE(copy->m_blImmortal);
    EXPECT_FALSE(copy->m_blOnDeadSetPaused);
    // This comes last because it puts a new system in place of the copied one that the checks
    // above look at.
    EXPECT_TRUE(copy->CreatePropertyObject(u"m_pPS", 1)) << "the copy shares the render context";
}

TEST_F(PSObjectTest, PropertiesMakeSystemsOfTheFourKindsOnlyWithARenderContext) {
    Held<CGPSLevelObject> smoke(new CGPSLevelObject());
    ASSERT_EQ(smoke->GetPropertyCount(), 54);
    EXPECT_EQ(Narrow(smoke->GetPropertyName(42)), "PS Level Object");
    EXPECT_EQ(smoke->GetObjectKindCount(u"m_pPS"), 4);
    EXPECT_EQ(smoke->GetObjectKindByIndex(u"m_pPS", 7), CParticleSystem::kNoKind);
    EXPECT_EQ(Narrow(smoke->GetObjectKindName(u"m_pPS", 2)), "Extended particle system");
    // A system cannot be made before the object has a render context. The same call succeeds
    // further down once the context is set.
    EXPECT_FALSE(smoke->CreatePropertyObject(u"m_pPS", 0));
    smoke->SetResourceContext(renderer.get(), nullptr);
    ASSERT_TRUE(smoke->CreatePropertyObject(u"m_pPS", 3));
    EXPECT_EQ(smoke->PeekSystem()->GetKind(), 3);
    EXPECT_FALSE(smoke->CreatePropertyObject(u"m_pPS", 9));
    // A failed creation does not keep the old system: asking for the unknown kind 9 leaves the
    // object with none, which is why a new one is set next.
    EXPECT_EQ(smoke->PeekSystem(), nullptr);

    // The temporary Held ends with this statement, so the object has to hold its own reference to
    // the system for the command below to find it.
    smoke->SetSystem(System(1).get());
    CEditParamValue value;
    smoke->m_blPaused = true;
    value.SetBool(true);
    // This property is a command and not a stored value: setting it to true runs reset and play,
    // which lifts the pause set just before.
    ASSERT_TRUE(smoke->SetProperty(u"cmd_reset_and_play", value));
    EXPECT_FALSE(smoke->m_blPaused);
    EXPECT_TRUE(smoke->GetParamAddress(u"m_vPos") == &smoke->m_vPos);
    // An address is given out for the position but not for the scale, so callers must be ready for
    // null even with a property that exists.
    EXPECT_EQ(smoke->GetParamAddress(u"m_vScale"), nullptr);
    value.SetObjectRef(System(1).get());
    EXPECT_FALSE(smoke->SetProperty(u"m_pPS", value)) << "the system is read only here";

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*smoke, options);
}

}  // namespace
}  // namespace KV3
