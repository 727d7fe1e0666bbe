// The scene objects with running actions keep the saved-game rule of the
// mini-games: saved before, during or after an action they load and finish
// it as the unsaved object does (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/CGEffect.h"
#include "effects/CGParticleEffect.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "objects/CGDialogPlayerLevelObject.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGOdometerLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "foundation/WaitBounds.h"
#include "objects/CGTextBoxLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"
#include "tests/objects/MovingTestSupport.h"
#include "tests/support/ExtremeWordKit.h"
#include "tests/support/LoadedPlayKit.h"
#include "tests/support/RendererTest.h"
#include "tests/support/SavedPlayKit.h"

namespace KV3 {
namespace {

using kv3test::LoadedPlay;
using kv3test::MiniGameDriver;
using kv3test::SavedPlay;
using movingtest::AnimCommand;

// The odometer spun twice: to 42 and on by 7; it must rest on 49.
SavedPlay OdometerSpins() {
    SavedPlay play;
    play.name = "odometer spins";
    play.skips = false;
    play.make = [] { return MiniGameDriver(EGLevObjCLSID_Odometer); };
    play.moves = {[](MiniGameDriver& odometer) { odometer.As<CGOdometerLevelObject>()->SetFinishNumber(42); },
                  [](MiniGameDriver& odometer) { odometer.As<CGOdometerLevelObject>()->AddToFinish(7); }};
    play.animation = CGOdometerLevelObject::kSpinSeconds;
    play.won = [](MiniGameDriver& odometer) {
        const CGOdometerLevelObject& o = *odometer.As<CGOdometerLevelObject>();
        return o.m_nFinishNumber == 49 && o.m_fCurNumber == 49.0f;
    };
    return play;
}

// The odometer spun to 42 through four updates of 0.25 s: its spin timer is
// exactly 0, the wheels still spin and the next update stops them on 42.
SavedPlay OdometerSpinAtItsEnd() {
    SavedPlay play = OdometerSpins();
    play.name = "odometer spin at its last update";
    play.moves = {[](MiniGameDriver& odometer) {
        odometer.As<CGOdometerLevelObject>()->SetFinishNumber(42);
        odometer.Step(0.25f, 4);
    }};
    play.won = [](MiniGameDriver& odometer) {
        const CGOdometerLevelObject& o = *odometer.As<CGOdometerLevelObject>();
        return o.m_nFinishNumber == 42 && o.m_fCurNumber == 42.0f;
    };
    return play;
}

// A count of things left shown at 42, one found and three more added: the
// wheels pass the target inside each spin (below it at once on the way
// down); it must rest on 44.
SavedPlay OdometerCountsDownAndUp() {
    SavedPlay play = OdometerSpins();
    play.name = "odometer counts down and up";
    auto odometer = [](MiniGameDriver& driver) { return driver.As<CGOdometerLevelObject>(); };
    play.moves = {[odometer](MiniGameDriver& d) { odometer(d)->SetNumbers(42, 42); },
                  [odometer](MiniGameDriver& d) { odometer(d)->AddToFinish(-1); },
                  [odometer](MiniGameDriver& d) { odometer(d)->AddToFinish(3); }};
    play.won = [odometer](MiniGameDriver& d) {
        return odometer(d)->m_nFinishNumber == 44 && odometer(d)->m_fCurNumber == 44.0f;
    };
    return play;
}

// A text message or balloon (`kind`) with a delay of 2 s, hidden until the
// move shows it; it must complete when the delay has run.
SavedPlay ShownBox(int32_t kind, const char* name) {
    SavedPlay play;
    play.name = name;
    play.skips = false;
    play.make = [kind] {
        MiniGameDriver box(kind);
        box.As<CGTextBoxLevelObject>()->SetDelayComplete(2.0f);
        box->m_nFlags &= ~static_cast<uint32_t>(EGLevObjFlags_Visible);
        return box;
    };
    play.moves = {[](MiniGameDriver& box) { box->SetFlags(EGLevObjFlags_Visible, 0); }};
    play.animation = 2.0f;
    return play;
}

// A dialog of three strings started; it must play them through to its end
// and finish once.
SavedPlay DialogPlays() {
    SavedPlay play;
    play.name = "dialog player";
    play.skips = false;
    play.make = [] {
        MiniGameDriver dialog(EGLevObjCLSID_DialogPlayer);
        auto* player = dialog.As<CGDialogPlayerLevelObject>();
        for (float delay : {2.0f, 0.5f, 1.0f}) {
            CGCountedRef<CGDlgString> line;
            line.Adopt(player->m_arrStrings.GetAt(player->AddNewArrayElement(u"m_arrStrings")));
            line->m_fShowDelay = delay;
            line->m_strMsg.Assign(u"line");
        }
        return dialog;
    };
    play.moves = {[](MiniGameDriver& dialog) { dialog.As<CGDialogPlayerLevelObject>()->Start(); }};
    // The prologue, the three strings and their margins.
    play.animation = 6.0f;
    play.won = [](MiniGameDriver& dialog) {
        return dialog.As<CGDialogPlayerLevelObject>()->m_nState == CGDialogPlayerLevelObject::kFinished &&
               dialog.Completed();
    };
    return play;
}

// The time left of a shown box's delay of 2 s, saved 0.5 s in, as a damaged
// file may hold it (the last float of its record of a delay under way, and
// of its state's first stream, the box having no icon): the box loaded
// completes after its time left bounded to the delay, and a record's
// negative time, which a box still counting cannot have, at its next update.
TEST(ObjectsSavedPlay, AShownBoxLoadsWithItsTimeLeftBoundedToItsDelay) {
    namespace kit = testing_support;
    struct SCase {
        float left;
        bool fromState;
        float completesAfter;  // seconds of updates of 0.25 s
    };
    const SCase cases[] = {
        {1.5f, false, 1.5f},  {-5.0f, false, 0.25f}, {1e38f, false, 2.0f},
        {3.0f, false, 2.0f},  {1e38f, true, 2.0f},   {3.0f, true, 2.0f},
    };
    auto patchLast = [](std::vector<uint8_t>& bytes, float value) {
        ASSERT_GE(bytes.size(), 4u);
        std::memcpy(bytes.data() + bytes.size() - 4, &value, 4);
    };
    for (int32_t kind : {EGLevObjCLSID_TextMessage, EGLevObjCLSID_BalonTextMessage}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", time left " << c.left << " in its "
                                            << (c.fromState ? "state" : "record"));
            MiniGameDriver box = ShownBox(kind, "").make();
            box->SetFlags(EGLevObjFlags_Visible, 0);
            box.Step(0.5f);
            MiniGameDriver loaded(static_cast<CGLevelObject*>(nullptr));
            if (c.fromState) {
                kit::StateBytes state = kit::StateRecordBytes(
                    [&](CGFile& first, CGFile& second) { return box->SaveState(&first, &second); });
                patchLast(state.first, c.left);
                loaded = kv3test::GameFromState(state, kind, nullptr);
            } else {
                std::vector<uint8_t> record = box.Record();
                patchLast(record, c.left);
                loaded = MiniGameDriver::FromRecord(record);
            }
            ASSERT_TRUE(loaded);
            float elapsed = 0.0f;
            while (!loaded.Completed() && elapsed < 10.0f) {
                loaded.Step(0.25f);
                elapsed += 0.25f;
            }
            EXPECT_EQ(elapsed, c.completesAfter);
        }
    }
}

// The delay of a box as a record holds it (written as the member stands)
// or as the property sets it: the box shown completes within the longest
// delay whatever the delay says, at its next update for one below 0, and
// the delay it saves again reads the same.
TEST(ObjectsSavedPlay, ABoxDelayBeyondTheLongestDelayStillCompletes) {
    struct SCase {
        float delay;
        float completesAfter;  // seconds of updates of 0.5 s
    };
    const SCase cases[] = {
        {2.0f, 2.0f}, {3e38f, kWaitLongestDelay}, {1000.0f, kWaitLongestDelay}, {-5.0f, 0.5f}, {0.0f, 0.5f},
    };
    for (int32_t kind : {EGLevObjCLSID_TextMessage, EGLevObjCLSID_BalonTextMessage}) {
        for (const SCase& c : cases) {
            for (const bool byProperty : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", delay " << c.delay
                                                << (byProperty ? " set" : " read"));
                MiniGameDriver box(kind);
                box->m_nFlags &= ~static_cast<uint32_t>(EGLevObjFlags_Visible);
                if (byProperty) {
                    box.As<CGTextBoxLevelObject>()->SetDelayComplete(c.delay);
                } else {
                    box.As<CGTextBoxLevelObject>()->m_fDelayComplete = c.delay;
                    box = MiniGameDriver::FromRecord(box.Record());
                    ASSERT_TRUE(box);
                }
                const float taken = box.As<CGTextBoxLevelObject>()->m_fDelayComplete;
                MiniGameDriver again = MiniGameDriver::FromRecord(box.Record());
                ASSERT_TRUE(again);
                EXPECT_EQ(again.As<CGTextBoxLevelObject>()->m_fDelayComplete, taken) << "saved and read again";
                box->SetFlags(EGLevObjFlags_Visible, 0);
                float elapsed = 0.0f;
                while (!box.Completed() && elapsed < 2.0f * kWaitLongestDelay) {
                    box.Step(0.5f);
                    elapsed += 0.5f;
                }
                EXPECT_EQ(elapsed, c.completesAfter);
            }
        }
    }
}

// Every scene object with a running action.
std::vector<SavedPlay> EveryRunningAction() {
    return {OdometerSpins(), OdometerSpinAtItsEnd(), OdometerCountsDownAndUp(), DialogPlays(),
            ShownBox(EGLevObjCLSID_TextMessage, "text message shown"),
            ShownBox(EGLevObjCLSID_BalonTextMessage, "balloon shown")};
}

TEST(ObjectsSavedPlay, EveryRunningActionSavedAnywhereFinishes) {
    for (const SavedPlay& play : EveryRunningAction()) kv3test::ExpectSavedPlayWins(play);
}

// The record of an action under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again.
TEST(ObjectsSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryRunningAction()) kv3test::ExpectExtremeWordsCarried(play);
}

// The objects read with their level or a saved game: sparkles and smoke
// placed in a scene play from its start and again after a continue; a fire
// paused until a rule lights it (Play, or ResetAndPlay) lights, and so does
// one a rule paused before the save and plays again; a one-shot
// that finished before the save, its run saved with its system, stays
// finished when played again.
class ObjectsLoadedPlay : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // A general system of 4 still particles born at once, living 100 s.
    CGeneralParticleSystem* System() {
        auto* system = static_cast<CGeneralParticleSystem*>(
            CParticleSystem::CreateByKind(CGeneralParticleSystem::kClassID - 1, renderer.get()));
        SGeneralParticleParams& p = system->m_Params;
        p.m_nParticlesCount = 4;
        p.m_fLifeTime = {100.0f, 100.0f};
        p.m_fBornWaiting = {0.0f, 0.0f};
        p.m_rcBornArea = {-2.0f, -2.0f, 2.0f, 2.0f, 0.25f};
        return system;
    }

    // A particle-system object holding the system as its record holds it.
    CGLevelObject* Particles(bool paused, CGeneralParticleSystem* system) {
        auto* object = new CGPSLevelObject();
        object->SetName(u"smoke");
        object->m_blPaused = paused;
        object->SetSystem(system);
        object->SetResourceContext(renderer.get(), nullptr);
        system->Release();
        return object;
    }

    // An effect object holding a particle effect of the system.
    CGLevelObject* Sparkle(bool paused) {
        Held<CGParticleEffect> effect(static_cast<CGParticleEffect*>(CGEffect::CreateByKind(CGEffect::kKindParticle)));
        Held<CGeneralParticleSystem> system(System());
        effect->SetSystem(system.get());
        if (paused) effect->Pause();
        auto* object = new CGEffectLevelObject();
        object->SetName(u"sparkle");
        object->SetEffect(effect.get());
        object->SetResourceContext(renderer.get(), nullptr);
        return object;
    }

    static void Command(CGLevelObject& object, int32_t command) {
        object.ExecuteEvent(AnimCommand(command).get());
    }

    static std::string ParticlesLook(CGLevelObject& object) {
        auto& smoke = dynamic_cast<CGPSLevelObject&>(object);
        return std::string(smoke.m_blPaused ? "paused" : "playing") + ", system " +
               (smoke.PeekSystem()->m_blRunning ? "running" : "ended");
    }

    static std::string SparkleLook(CGLevelObject& object) {
        CGEffect* effect = dynamic_cast<CGEffectLevelObject&>(object).PeekEffect();
        if (!effect) return "no effect";
        return std::string(effect->HasFlag(CGEffect::kFlagPaused) ? "paused" : "playing") + ", effect " +
               (effect->IsAlive() ? "alive" : "ended");
    }

    std::vector<LoadedPlay> Designed() {
        using Then = std::function<void(CGLevelObject&)>;
        auto line = [this](int32_t kind, const char* name, std::function<CGLevelObject*()> make, Then then,
                           std::function<std::string(CGLevelObject&)> look) {
            LoadedPlay play;
            play.kind = kind;
            play.name = name;
            play.make = std::move(make);
            play.then = std::move(then);
            play.look = std::move(look);
            play.renderer = renderer.get();
            return play;
        };
        auto command = [](int32_t id) { return [id](CGLevelObject& o) { Command(o, id); }; };
        auto pausedAtSave = [](LoadedPlay play) {
            play.atSave = [](CGLevelObject& o) { Command(o, CGAnimationEvent::kCmdPause); };
            return play;
        };
        const int32_t ps = EGLevObjCLSID_ParticleSystem;
        const int32_t fx = EGLevObjCLSID_Effect;
        return {
            line(ps, "smoke placed in a scene", [this] { return Particles(false, System()); }, nullptr, ParticlesLook),
            line(ps, "fire paused until Play lights it", [this] { return Particles(true, System()); },
                 command(CGAnimationEvent::kCmdPlay), ParticlesLook),
            line(ps, "fire paused until ResetAndPlay lights it", [this] { return Particles(true, System()); },
                 command(CGAnimationEvent::kCmdResetAndPlay), ParticlesLook),
            line(ps, "finished one-shot played again",
                 [this] {
                     CGeneralParticleSystem* system = System();
                     system->SetParticleBornEnabled(false);
                     system->SetDeadIfNoAliveParticles(true);
                     system->m_blSaveDynamicParams = true;
                     auto* object = static_cast<CGPSLevelObject*>(Particles(false, system));
                     object->m_blImmortal = true;
                     return object;
                 },
                 command(CGAnimationEvent::kCmdPlay), ParticlesLook),
            pausedAtSave(line(ps, "smoke paused by a rule and played again", [this] { return Particles(false, System()); },
                              command(CGAnimationEvent::kCmdPlay), ParticlesLook)),
            line(fx, "sparkle placed in a scene", [this] { return Sparkle(false); }, nullptr, SparkleLook),
            line(fx, "sparkle paused until Play lights it", [this] { return Sparkle(true); },
                 command(CGAnimationEvent::kCmdPlay), SparkleLook),
            line(fx, "sparkle paused until ResetAndPlay lights it", [this] { return Sparkle(true); },
                 command(CGAnimationEvent::kCmdResetAndPlay), SparkleLook),
            pausedAtSave(line(fx, "sparkle paused by a rule and played again", [this] { return Sparkle(false); },
                              command(CGAnimationEvent::kCmdPlay), SparkleLook)),
        };
    }
};

// Every kind the program registers: the scene's and the objects library's.
TEST_F(ObjectsLoadedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn(Designed(), [](int32_t) { return true; });
}

}  // namespace
}  // namespace KV3
