// The effect object: hosting the effect (completion and changed External
// variables reported through frame variables), the pause flag, animation
// commands, bounds, records by cut and with unknown kinds, duplicates and
// properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/CGEffect.h"
#include "effects/CGStaticEffect.h"
#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "foundation/CGStringArray.h"
#include "foundation/WaitBounds.h"
#include "objects/CGEffectLevelObject.h"
#include "scene/CGEventArray.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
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

// Exercises a level object that hosts an effect, with a real renderer from the base fixture. Most
// tests build "glow", hang it in a frame whose variables are named object name, dot, event name,
// and then drive either the hosted effect or the object's updates. A signal travels from the
// effect through its external handler to the object, which sets the frame variable the test reads.
// Tests that gave the object an effect end with CleanUp, before the holders let go of the object
// and the frame.
class EffectObjectTest : public kv3test::RendererTest {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so no test goes on when Create
    // gives null.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // A static effect drawing a quad (0, 0)-(10, 10) at `depth`, with the
    // External variable "lit" and the plain variable "quiet", both starting
    // false.
    Held<CGStaticEffect> Effect(float depth = 0.0f) {
        // The cast is unchecked: it relies on kKindStatic making a CGStaticEffect. Change both
        // together.
        Held<CGStaticEffect> effect(static_cast<CGStaticEffect*>(CGEffect::CreateByKind(CGEffect::kKindStatic)));
        Held<CGExpSimpleGeometryR> quad(spritetest::MakeGeometry(renderer.get(), u"quad", 0.0f, 0.0f, 10.0f, 10.0f, depth));
        effect->AddGeometry(quad.get());
        effect->SetName(u"fx");
        for (const char16_t* name : {u"lit", u"quiet"}) {
            Held<CGBasicEffectLogicVariable> variable(
                CGBasicEffectLogicVariable::CreateByKind(CGBasicEffectLogicVariable::kKindPlain));
            variable->SetName(name);
            // The first letter alone tells the two names apart, so a further name starting with
            // "l" would become External as well.
            if (name[0] == u'l') variable->SetFlags(CGBasicEffectLogicVariable::kFlagExternal);
            effect->GetLogicVariables().Add(variable.get());
        }
        return effect;
    }

    // "glow" holding the effect, with the renderer given.
    Held<CGEffectLevelObject> Glow(float depth = 0.0f) {
        Held<CGEffectLevelObject> glow(new CGEffectLevelObject());
        glow->SetName(u"glow");
        // The temporary holder from Effect() is gone at the end of this statement, so from here on
        // the effect lives by the object's own hold on it.
        glow->SetEffect(Effect(depth).get());
        glow->SetResourceContext(renderer.get(), nullptr);
        return glow;
    }

    // The caller owns the result: each use wraps it in Held, also where a null is expected. The
    // renderer is passed in so that the round trip can check that the loaded effect got it.
    CGLevelObject* Read(CGFile& file) { return CGLevelObject::CreateFromFile(&file, renderer.get(), nullptr, false); }

    // Changes the effect's variable as its own logic does.
    static void Change(CGEffect& effect, const char16_t* name, bool value) {
        Held<CGBasicEffectLogicVariable> variable(CGEffect::FindLogicVariable(&effect, name));
        // ASSERT leaves this helper but not the calling test, so a misspelt name shows up as a
        // failure here followed by those of the caller.
        ASSERT_NE(variable, nullptr);
        ExtVarChangedCallback callback = nullptr;
        void* user = nullptr;
        // The callback and its user pointer are asked of the effect and both go to SetValue, so
        // the change takes the effect's own route to the host. That route is what the External
        // variable test relies on.
        effect.ResolveChangeCallback(&callback, &user);
        variable->SetValue(value, callback, user);
    }

    // The frame number given to Update. It rises with each Step, so no two updates made through
    // Step in a test share a number, and gtest's new fixture for each test starts it at 1 again.
    int32_t next = 1;
    void Step(CGLevelObject& object, float seconds) { object.Update(next++, seconds); }

    // The effect's completion signal, addressed to its host.
    static Held<CGCmdEffectEvent> CompleteForHost() {
        return Held<CGCmdEffectEvent>(effecttest::NewCommand(CGCmdEffectEvent::kCmdComplete,
                                                             CGEffectEvent::kAddrToSelf,
                                                             CGEffectEvent::kHandlerToExternal));
    }
};

// Makes the object through the class id, with no effect and no frame, and pins what such a bare
// object answers.
TEST_F(EffectObjectTest, ANewObjectHasItsDefaultsAndWithoutEffectDrawsNothingAndIgnoresCommands) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Effect));
    auto* object = dynamic_cast<CGEffectLevelObject*>(made.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), 0x416);
    EXPECT_EQ(Narrow(object->GetName()), "effect_");
    EXPECT_EQ(object->m_nFlags, 0x20000002u);
    // The two masks differ in 0x4: that flag is available but not set on a new object.
    EXPECT_EQ(object->m_nAvailableFlags, 0x20000006u);
    EXPECT_TRUE(object->IsAlive());
    EXPECT_FALSE(object->Render(renderer.get()));
    EXPECT_FALSE(object->HitTest(0.0f, 0.0f, nullptr));
    object->m_vPos.z = 3.0f;
    EXPECT_FLOAT_EQ(object->GetZ(), 3.0f);
    Held<CGAnimationEvent> play = AnimCommand(CGAnimationEvent::kCmdPlay);
    object->ExecuteEvent(play.get());
    // With an effect the same command is marked processed, as the table of animation commands
    // shows. Without one it has to stay open.
    EXPECT_FALSE(play->IsProcessed());
    CGStringArray names;
    object->CollectEventNames(names);
    // "OnComplete" is missing too, although an object without an effect does complete when
    // updated. The name appears in the list once an effect is hosted.
    EXPECT_EQ(names.GetCount(), 1) << "the base's name only";
    names.DeleteAll();
}

// Sends one event per row through the effect's HandleEvent and checks two results separately:
// whether the frame variable was set, and whether the event was marked processed.
TEST_F(EffectObjectTest, OnlyTheCompletionSignalSetsOnCompleteAndIsMarkedProcessed) {
    struct SCase {
        const char* what;
        int32_t kind;
        int32_t command;
        bool withVariable;
        // The expected value of the variable, looked at in rows with withVariable true.
        bool set;
        // Does not depend on the variable: the second row has none to set and still expects the
        // signal to be processed.
        bool processed;
    };
    const SCase cases[] = {
        {"completion", CGEffectEvent::kKindCmd, CGCmdEffectEvent::kCmdComplete, true, true, true},
        {"completion without its variable", CGEffectEvent::kKindCmd, CGCmdEffectEvent::kCmdComplete, false, false,
         true},
        {"another command", CGEffectEvent::kKindCmd, CGCmdEffectEvent::kCmdPlay, true, false, false},
        {"another kind", CGEffectEvent::kKindClone, 0, true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        NewsFrame news;
        CGBasicLogicVariable* complete = c.withVariable ? news.Add(u"glow.OnComplete") : nullptr;
        Held<CGEffectLevelObject> glow = Glow();
        glow->SetFrame(news.frame.get());
        // The event below can reach the object through this link alone, so a missing link shows
        // here first and not as a puzzling false further down.
        EXPECT_EQ(glow->PeekEffect()->PeekExternalHandler(), glow.get());
        Held<CGEffectEvent> event(CGEffectEvent::CreateByKind(c.kind));
        // For the clone row the cast gives null and the command stays unused, which is why that
        // row can carry a plain 0.
        if (auto* command = dynamic_cast<CGCmdEffectEvent*>(event.get())) command->SetCmdID(c.command);
        event->SetEventHandler(CGEffectEvent::kHandlerToExternal);
        // Going through the effect and not straight to OnEffectEvent tests the routing by
        // kHandlerToExternal as well.
        glow->PeekEffect()->HandleEvent(event.get(), nullptr);
        if (complete) {
            EXPECT_EQ(complete->GetValue(), c.set);
        }
        EXPECT_EQ(event->IsProcessed(), c.processed);
        // Cleaned up while the frame is still alive, since the object was given that frame in
        // SetFrame.
        glow->CleanUp();
    }
}

// What waits for "OnComplete" always gets it: an effect that never says it
// is complete is taken as complete when it dies, or once it has played the
// longest effect time; an object shown without an effect at once. A run
// completes once; a reset starts another; a paused effect does not play.
TEST_F(EffectObjectTest, EveryShownEffectCompletes) {
    enum EPlay { kSilent, kDies, kNoEffect, kSaysComplete, kPaused, kHidden };
    struct SCase {
        const char* what;
        EPlay play;
        float completesAfter;  // seconds of updates of 1 s; 0: never in the time looked at
    };
    const SCase cases[] = {
        {"an effect that plays on silently", kSilent, kWaitLongestEffect},
        {"an effect that dies silently", kDies, 3.0f},
        {"no effect", kNoEffect, 1.0f},
        {"an effect that says it", kSaysComplete, 2.0f},
        {"a paused effect", kPaused, 0.0f},
        {"a hidden object", kHidden, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        NewsFrame news;
        CGBasicLogicVariable* complete = news.Add(u"glow.OnComplete");
        Held<CGEffectLevelObject> glow = Glow();
        if (c.play == kNoEffect) glow->SetEffect(nullptr);
        glow->SetFrame(news.frame.get());
        if (c.play == kPaused) glow->ExecuteEvent(AnimCommand(CGAnimationEvent::kCmdStop).get());
        // The first argument holds the new bits and the second the mask, so 0 with the visible
        // mask hides the object.
        if (c.play == kHidden) glow->SetFlags(0, EGLevObjFlags_Visible);
        float completedAt = 0.0f;
        // Steps of 1.0 are exact in float, so the comparisons with 2.0f and 3.0f below hold. The
        // loop ends at the first completion or after twice the longest effect time.
        for (float at = 1.0f; at <= 2.0f * kWaitLongestEffect && completedAt == 0.0f; at += 1.0f) {
            // The kill comes before the third update, so that same update has to notice the dead
            // effect, which makes the expected time 3.0.
            if (at == 3.0f && c.play == kDies) {
                Held<CGEffectEvent> kill(CGEffectEvent::CreateByKind(CGEffectEvent::kKindCmd));
                static_cast<CGCmdEffectEvent*>(kill.get())->SetCmdID(CGCmdEffectEvent::kCmdKill);
                glow->PeekEffect()->ExecuteEvent(kill.get(), nullptr);
            }
            if (at == 2.0f && c.play == kSaysComplete) {
                Held<CGEffectEvent> done(CGEffectEvent::CreateByKind(CGEffectEvent::kKindCmd));
                static_cast<CGCmdEffectEvent*>(done.get())->SetCmdID(CGCmdEffectEvent::kCmdComplete);
                // Handed straight to the object, past the effect's routing, so the effect itself
                // gets no handler that could announce its completion.
                glow->OnEffectEvent(glow->PeekEffect(), done.get());
            }
            Step(*glow, 1.0f);
            // Read after the step, so the time noted is the one at the end of the update. In the
            // row that says it, the signal before update 2 counts as 2.0.
            if (complete->GetValue()) completedAt = at;
        }
        EXPECT_EQ(completedAt, c.completesAfter);
        // The paused and the hidden row have no completion to repeat, and the row without an
        // effect has nothing a reset could start again.
        if (completedAt == 0.0f || c.play == kNoEffect) {
            glow->CleanUp();
            continue;
        }
        // The variable is cleared by hand, so that a second completion would show as true again.
        complete->SetValue(false);
        // Twice the longest effect time is enough for the time limit to run out once more if the
        // finished run were not remembered.
        for (int32_t i = 0; i < 2 * static_cast<int32_t>(kWaitLongestEffect); ++i) Step(*glow, 1.0f);
        EXPECT_FALSE(complete->GetValue()) << "a run completes once";
        glow->ExecuteEvent(AnimCommand(CGAnimationEvent::kCmdResetAndPlay).get());
        // Exactly the longest effect time after the reset, so even the silent effect has to
        // complete within it, counted from the reset.
        for (int32_t i = 0; i < static_cast<int32_t>(kWaitLongestEffect); ++i) Step(*glow, 1.0f);
        EXPECT_TRUE(complete->GetValue()) << "a reset starts another run";
        glow->CleanUp();
    }
}

// "OnComplete" comes once per run. An effect that can say it is complete
// (a finale whose handler says it at 40 s) is waited for past the longest
// effect time and completes at its signal; one that cannot is taken as
// complete at that time. A signal after the completion, here at 40 s or
// 45 s, does not complete the run again.
TEST_F(EffectObjectTest, ARunCompletesOnceAndAnEffectThatCanSayItIsWaitedFor) {
    for (const bool canSay : {true, false}) {
        SCOPED_TRACE(canSay ? "can say it" : "cannot say it");
        NewsFrame news;
        CGBasicLogicVariable* complete = news.Add(u"glow.OnComplete");
        Held<CGEffectLevelObject> glow = Glow();
        glow->SetFrame(news.frame.get());
        // The same event object serves both signals, at 40 s and at 45 s.
        Held<CGCmdEffectEvent> done = CompleteForHost();
        if (canSay) {
            Held<CGEffectEventHandler> finale(glow->PeekEffect()->GetOrAddEventHandler(u"finale"));
            finale->SetFieldMask(CGEffectEventHandler::kMaskSendEvents);
            // This entry is what makes the effect one that can say it is complete. Without it the
            // time limit would apply, as in the other half of the test.
            finale->PeekEvents()->Add(done.get());
        }
        // With the handler, firing "finale" sends the event; without it there is nothing to fire,
        // so the event is given to the effect directly.
        auto signal = [&] {
            if (canSay) {
                glow->PeekEffect()->FireEvent(u"finale", nullptr);
            } else {
                glow->PeekEffect()->HandleEvent(done.get(), nullptr);
            }
        };
        std::vector<float> completions;
        // The times depend on kWaitLongestEffect: it has to be below 40 for the first case to show
        // any waiting, and twice its value at least 45 for both signals to fall inside the loop.
        for (float at = 1.0f; at <= 2.0f * kWaitLongestEffect; at += 1.0f) {
            if (at == 40.0f || at == 45.0f) signal();
            Step(*glow, 1.0f);
            if (!complete->GetValue()) continue;
            completions.push_back(at);
            // Cleared after each completion, so a repeated one would add a second entry to the
            // list instead of hiding behind the first.
            complete->SetValue(false);
        }
        // Compares the whole list, so a completion too many fails just as a missing or late one
        // does.
        EXPECT_EQ(completions, std::vector<float>{canSay ? 40.0f : kWaitLongestEffect});
        glow->CleanUp();
    }
}

// The completion reaches the variable of the object's name at the time.
TEST_F(EffectObjectTest, ARenamedObjectCompletesUnderItsNewName) {
    NewsFrame news;
    CGBasicLogicVariable* before = news.Add(u"glow.OnComplete");
    CGBasicLogicVariable* after = news.Add(u"halo.OnComplete");
    Held<CGEffectLevelObject> glow = Glow();
    glow->SetFrame(news.frame.get());
    // Renamed after the frame is set, so a variable looked up and kept at SetFrame would be the
    // wrong one.
    glow->SetName(u"halo");
    glow->PeekEffect()->HandleEvent(CompleteForHost().get(), nullptr);
    EXPECT_FALSE(before->GetValue());
    EXPECT_TRUE(after->GetValue());
    glow->CleanUp();
}

// The frame variable's name is built from three parts: the object, "OnExtVarChanged" and the
// effect's variable.
TEST_F(EffectObjectTest, ExternalVariablesReportTheirNewValueAndTheNamesListThem) {
    NewsFrame news;
    CGBasicLogicVariable* lit = news.Add(u"glow.OnExtVarChanged.lit");
    CGBasicLogicVariable* quiet = news.Add(u"glow.OnExtVarChanged.quiet");
    Held<CGEffectLevelObject> glow = Glow();
    glow->SetFrame(news.frame.get());
    Change(*glow->PeekEffect(), u"lit", true);
    EXPECT_TRUE(lit->GetValue());
    Change(*glow->PeekEffect(), u"lit", false);
    EXPECT_FALSE(lit->GetValue()) << "the new value, not just true";
    lit->SetValue(true);
    Change(*glow->PeekEffect(), u"quiet", true);
    // A frame variable for "quiet" does exist, so false here means that nothing was reported, not
    // that there was nowhere to report it.
    EXPECT_FALSE(quiet->GetValue()) << "only External variables report";

    CGStringArray names;
    ASSERT_TRUE(glow->CollectEventNames(names));
    // Index 0 is the base's name. The two that follow come from the effect, and "quiet" is left
    // out because it is not External.
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_EQ(Narrow(names.GetAt(1)->GetText()), "glow.OnComplete");
    EXPECT_EQ(Narrow(names.GetAt(2)->GetText()), "glow.OnExtVarChanged.lit");
    names.DeleteAll();
    glow->CleanUp();
}

TEST_F(EffectObjectTest, APausedEffectIsDrawnFrozenUntilPlayLetsItRunOn) {
    Held<CGEffectLevelObject> glow = Glow();
    CGEffect& effect = *glow->PeekEffect();
    // The fade serves as the effect's clock: at 0 and fading in, any tick raises it, so an
    // unchanged fade means the effect did not run.
    effect.SetFade(0.0f);
    effect.SetFadeState(CGEffect::kFadeIn);
    effect.Pause();
    Step(*glow, 0.1f);
    EXPECT_FLOAT_EQ(effect.GetFade(), 0.0f);
    ASSERT_TRUE(renderer->BeginScene());
    EXPECT_TRUE(glow->Render(renderer.get())) << "still drawn";
    EXPECT_TRUE(renderer->EndScene());
    // Whatever Render pushed on the world stack has to be popped again, or later objects would be
    // drawn displaced.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    Held<CGAnimationEvent> play = AnimCommand(CGAnimationEvent::kCmdPlay);
    glow->ExecuteEvent(play.get());
    EXPECT_TRUE(play->IsProcessed());
    Step(*glow, 0.1f);
    EXPECT_GT(effect.GetFade(), 0.0f);
    glow->SetFlags(0, EGLevObjFlags_Visible);
    // Clears what the object's own fade may have left in the flags, so the update below meets an
    // object that is hidden and not still fading.
    glow->m_nFlags &= ~CGLevelObject::kFadeFlags;
    const float fade = effect.GetFade();
    Step(*glow, 0.1f);
    EXPECT_FLOAT_EQ(effect.GetFade(), fade) << "a hidden object does not tick";
    glow->CleanUp();
}

// Each row starts from a paused effect with "quiet" changed to true, so running on, resetting and
// leaving alone can be told apart.
TEST_F(EffectObjectTest, AnimationCommandsResetPauseAndShow) {
    struct SCase {
        int32_t command;
        // True for commands that pause and also for those that do nothing, such as kCmdReverse,
        // because the effect starts paused. The processed column separates the two.
        bool pausedAfter;
        bool reset;
        bool visible;
        bool processed;
    };
    const SCase cases[] = {
        {CGAnimationEvent::kCmdPlay, false, false, true, true},
        {CGAnimationEvent::kCmdStop, true, true, true, true},
        {CGAnimationEvent::kCmdPause, true, false, true, true},
        {CGAnimationEvent::kCmdReverse, true, false, true, false},
        {CGAnimationEvent::kCmdForward, true, false, true, false},
        {CGAnimationEvent::kCmdReset, true, true, true, true},
        {CGAnimationEvent::kCmdDisableParticleBorn, true, false, true, false},
        {CGAnimationEvent::kCmdEnableParticleBorn, true, false, true, false},
        {CGAnimationEvent::kCmdResetAndPlay, false, true, true, true},
        {CGAnimationEvent::kCmdPlayAndSetVisible, false, false, true, true},
        {CGAnimationEvent::kCmdStopAndSetInvisible, true, true, false, true},
        {CGAnimationEvent::kCmdResetAndPlayAndVisible, false, true, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        Held<CGEffectLevelObject> glow = Glow();
        CGEffect& effect = *glow->PeekEffect();
        effect.Pause();
        // Reset puts the logic back: the variable returns to its start.
        Change(effect, u"quiet", true);
        Held<CGAnimationEvent> event = AnimCommand(c.command);
        glow->ExecuteEvent(event.get());
        EXPECT_EQ(effect.HasFlag(CGEffect::kFlagPaused), c.pausedAfter);
        Held<CGBasicEffectLogicVariable> quiet(CGEffect::FindLogicVariable(&effect, u"quiet"));
        // A reset takes "quiet" back to false, its start; without one the true set above remains.
        EXPECT_EQ(quiet->GetValue(), !c.reset);
        EXPECT_EQ((glow->m_nFlags & EGLevObjFlags_Visible) != 0, c.visible);
        EXPECT_EQ(event->IsProcessed(), c.processed);
        glow->CleanUp();
    }
}

// The effect's bounds (a quad at depth 0.5) moved by the position in x and
// y keep their depth; a hit answers the position's depth.
TEST_F(EffectObjectTest, BoundsAreTheEffectsMovedByThePosition) {
    // The quad (0, 0)-(10, 10) moved by (100, 50) covers 100 to 110 in x and 50 to 60 in y. The
    // two depths differ, 0.5 for the quad and 2 for the position, to show which one each call
    // answers.
    Held<CGEffectLevelObject> glow = Glow(0.5f);
    glow->m_vPos = {100.0f, 50.0f, 2.0f};
    glow->m_vScale = {3.0f, 3.0f, 1.0f};
    float z = 0.0f;
    EXPECT_TRUE(glow->HitTest(105.0f, 55.0f, &z));
    EXPECT_FLOAT_EQ(z, 2.0f);
    // Scaled by 3 the quad would reach x = 130 and take this point; unscaled it ends at 110.
    EXPECT_FALSE(glow->HitTest(120.0f, 55.0f, nullptr)) << "the scale is not taken into account";
    CGRect rect;
    for (bool world : {false, true}) {
        ASSERT_TRUE(glow->GetRect(rect, world));
        EXPECT_EQ(rect, (CGRect{100.0f, 50.0f, 110.0f, 60.0f, 0.5f})) << world;
    }
    glow->CleanUp();
}

TEST_F(EffectObjectTest, RecordRoundTripsAndAnUnknownEffectKindFailsTheLoad) {
    Held<CGEffectLevelObject> glow = Glow();
    glow->m_vPos = {1.0f, 2.0f, 3.0f};
    glow->m_vScale = {2.0f, 2.0f, 1.0f};
    glow->m_fAngleZ = 0.5f;
    ExpectRecordRoundTrip([&](CGFile& f) { return glow->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> read(Read(in));
                              auto* back = dynamic_cast<CGEffectLevelObject*>(read.get());
                              // Returning false fails the round trip instead of reaching through a
                              // null pointer.
                              if (!back || !back->PeekEffect()) return false;
                              EXPECT_EQ(back->PeekEffect()->PeekExternalHandler(), back) << "hosted after loading";
                              EXPECT_EQ(back->PeekEffect()->PeekRenderer(), renderer.get());
                              const bool saved = back->Save(&out);
                              back->CleanUp();
                              return saved;
                          });
    // The lambda answers whether an object came back, which must not happen for any shortened
    // record.
    ExpectEveryTruncationFails(SaveBytes(*glow), [&](CGFile& file) {
        Held<CGLevelObject> read(Read(file));
        if (read) read->CleanUp();
        return read != nullptr;
    });

    RecordBuilder b;
    b.Int(EGLevObjCLSID_Effect);
    objtest::WriteCommonFields(b, 38);
    // A record written by hand up to the effect's kind: 42 is one that cannot be made. The name
    // "odd" is there to be found in the log message.
    b.Int(1).Str(u"odd").Vec({}).Vec({1.0f, 1.0f, 1.0f}).Float(0.0f).Int(1).Int(42);
    const std::vector<uint8_t> bytes = b.Bytes();
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    LogCapture log;
    EXPECT_EQ(Held<CGLevelObject>(Read(file)).get(), nullptr);
    EXPECT_NE(log.Text().find("the effect of \"odd\" cannot be read"), std::string::npos);
    glow->CleanUp();
}

TEST_F(EffectObjectTest, ADuplicateHostsItsOwnCloneAtTheOrigin) {
    Held<CGEffectLevelObject> glow = Glow();
    glow->m_vPos = {5.0f, 6.0f, 7.0f};
    glow->m_vScale = {2.0f, 2.0f, 2.0f};
    glow->m_fAngleZ = 1.0f;
    glow->m_fMaxAlphaValue = 0.5f;
    Held<CGLevelObject> made(glow->Duplicate());
    auto* copy = dynamic_cast<CGEffectLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "glow_clone");
    ASSERT_NE(copy->PeekEffect(), nullptr);
    EXPECT_NE(copy->PeekEffect(), glow->PeekEffect());
    EXPECT_EQ(copy->PeekEffect()->PeekExternalHandler(), copy);
    // Making the clone must not take the original's effect away from its host.
    EXPECT_EQ(glow->PeekEffect()->PeekExternalHandler(), glow.get());
    EXPECT_EQ(copy->m_vPos, CGVector3{});
    EXPECT_EQ(copy->m_vScale, (CGVector3{1.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(copy->m_fAngleZ, 0.0f);
    // The alpha limit is copied, while position, scale and angle go back to their defaults.
    EXPECT_FLOAT_EQ(copy->m_fMaxAlphaValue, 0.5f);
    copy->CleanUp();
    glow->CleanUp();
}

TEST_F(EffectObjectTest, NoStateOfItsOwnIsSaved) {
    Held<CGEffectLevelObject> glow = Glow();
    // A plain object given the same class id and flags, so any byte that still differs would be
    // state added by the effect object.
    Held<CGLevelObject> base(new CGLevelObject());
    base->m_nCLSID = EGLevObjCLSID_Effect;
    base->m_nFlags = glow->m_nFlags;
    base->m_nAvailableFlags = glow->m_nAvailableFlags;
    CGMemFile mine(256, eventtest::kReadWrite);
    CGMemFile plain(256, eventtest::kReadWrite);
    ASSERT_TRUE(glow->SaveState(&mine, nullptr));
    ASSERT_TRUE(base->SaveState(&plain, nullptr));
    EXPECT_EQ(testing_support::RecordKitBytes(mine), testing_support::RecordKitBytes(plain));
    glow->CleanUp();
}

TEST_F(EffectObjectTest, PropertiesTakeEffectsAndMakeTheSixKinds) {
    Held<CGEffectLevelObject> glow(new CGEffectLevelObject());
    ASSERT_EQ(glow->GetPropertyCount(), 48);
    EXPECT_EQ(Narrow(glow->GetPropertyName(46)), "m_pEffect");
    EXPECT_EQ(glow->GetObjectKindCount(u"m_pEffect"), 6);
    // Six kinds and a valid index 6: indices start at 1. The answer 7 shows that an index is not
    // the kind's number.
    EXPECT_EQ(glow->GetObjectKindByIndex(u"m_pEffect", 6), 7);
    EXPECT_EQ(Narrow(glow->GetObjectKindName(u"m_pEffect", 4)), "Path Effect Container");
    ASSERT_TRUE(glow->CreatePropertyObject(u"m_pEffect", CGEffect::kKindContainer));
    EXPECT_EQ(glow->PeekEffect()->GetKind(), CGEffect::kKindContainer);
    EXPECT_EQ(glow->PeekEffect()->PeekExternalHandler(), glow.get());
    EXPECT_FALSE(glow->CreatePropertyObject(u"m_pEffect", 9));
    // A failed creation leaves no effect at all: the container made above is gone, not kept.
    EXPECT_EQ(glow->PeekEffect(), nullptr);

    Held<CGStaticEffect> effect = Effect();
    CEditParamValue value;
    value.SetObjectRef(effect.get());
    ASSERT_TRUE(glow->SetProperty(u"m_pEffect", value));
    // The property takes the very object it is given, not a clone of it.
    EXPECT_EQ(glow->PeekEffect(), effect.get());
    EXPECT_EQ(effect->PeekExternalHandler(), glow.get());
    // The array's holder ends with this statement, so the next line relies on the reference kept
    // in the value.
    value.SetObjectRef(Held<CGEventArray>(new CGEventArray()).get());
    EXPECT_FALSE(glow->SetProperty(u"m_pEffect", value)) << "not an effect";

    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*glow, options);
    glow->CleanUp();
}

}  // namespace
}  // namespace KV3
