// The animation and effect controls: end-of-cycle posts, time factor,
// hiding, commands by address, completion events, records and properties.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/CGEffect.h"
#include "effects/CGEffectContainer.h"
#include "effects/CGParticleEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/WaitBounds.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIEffect3.h"
#include "scene/CGUIMessageArray.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/PlayingLogicEffect.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;

class GuiAnim : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        anim = guitest::Adopt(window.get(), new CGUIAnim3());
        Counted<CGSpriteAnimation> frames(
            spritetest::MakeAnimation({0.1f, 0.1f}, CGSpriteAnimation::kFlagPlayLooping));
        anim->SetAnimation(frames.get());
        auto* message = new CGUIMessage3CPI();
        message->m_Msg.m_nMsgID = GUIMsg_Command;
        message->m_Msg.m_strUserCmdID.Assign(u"cycled");
        anim->PeekEndCycleList()->Add(message);
        message->Release();
    }

    int Count(int32_t msgID) const {
        int count = 0;
        for (const guitest::SSeen& s : handler.seen) count += s.msgID == msgID;
        return count;
    }
    void Run(float seconds, int steps) {
        for (int i = 0; i < steps; ++i) anim->Update(seconds);
        gui->Update(0.0f);
        for (int i = 0; i < 8; ++i) window->Update(0.0f);
    }

    CGUIAnim3* anim = nullptr;
};

TEST_F(GuiAnim, EndOfCyclePostsTheListThenTheNoticeOncePerCycle) {
    anim->m_nGUIMsgEventsMask = CGUIAnim3::kEventEndOfCycle;
    Run(0.05f, 4);  // 0.2 s: one cycle
    ASSERT_EQ(Count(GUIMsg_Anim3DEndCycle), 1);
    ASSERT_EQ(Count(GUIMsg_Command), 1);
    size_t notice = 0, list = 0;
    for (size_t i = 0; i < handler.seen.size(); ++i) {
        if (handler.seen[i].msgID == GUIMsg_Anim3DEndCycle) notice = i;
        if (handler.seen[i].msgID == GUIMsg_Command) list = i;
    }
    EXPECT_LT(list, notice) << "the list goes out before the notice";
    EXPECT_EQ(handler.seen[notice].ctrlID, u"anim_");
    EXPECT_EQ(anim->PeekAnimation()->GetFlags() & CGSpriteAnimation::kFlagCycleEnded, 0);
    Run(0.05f, 4);
    EXPECT_EQ(Count(GUIMsg_Anim3DEndCycle), 2);
}

TEST_F(GuiAnim, WithoutTheEventBitNothingIsPostedAndTheFlagStays) {
    Run(0.05f, 5);
    EXPECT_EQ(Count(GUIMsg_Anim3DEndCycle), 0);
    EXPECT_EQ(Count(GUIMsg_Command), 0);
    EXPECT_NE(anim->PeekAnimation()->GetFlags() & CGSpriteAnimation::kFlagCycleEnded, 0);
}

TEST_F(GuiAnim, TimeFactorAndVisibilityDecideHowFarTheAnimationRuns) {
    struct Case {
        const char* name;
        float factor;
        bool visible;
        int32_t frame;
    };
    const Case cases[] = {
        {"plain", 1.0f, true, 0},
        {"twice as fast", 2.0f, true, 1},
        {"hidden", 2.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        anim->Rewind();
        anim->m_fTimeFactor = c.factor;
        anim->SetVisibleFlag(c.visible);
        anim->Update(0.06f);
        EXPECT_EQ(anim->PeekAnimation()->GetCurrentFrameIndex(), c.frame);
    }
    anim->SetTimeFactor(-1.0f);
    EXPECT_FLOAT_EQ(anim->GetTimeFactor(), 1.0f);
    CEditParamValue value;
    value.SetFloat(-1.0f);
    ASSERT_TRUE(anim->SetProperty(u"m_fTimeFactor", value));
    EXPECT_FLOAT_EQ(anim->m_fTimeFactor, -1.0f) << "the property keeps the value as given";
}

TEST_F(GuiAnim, CommandsActByAddressAndWithoutAnAnimation) {
    struct Case {
        int32_t cmd;
        bool paused;
    };
    const Case cases[] = {{GUISysCmd_AnimStop, true}, {GUISysCmd_AnimPlay, false}, {GUISysCmd_AnimStop, true},
                          {GUISysCmd_AnimResetAndPlay, false}};
    for (const Case& c : cases) {
        EXPECT_TRUE(anim->OnMessage(u"", GUIMsg_Command, c.cmd, nullptr, 0));
        EXPECT_EQ((anim->PeekAnimation()->GetFlags() & CGSpriteAnimation::kFlagPaused) != 0, c.paused);
    }
    EXPECT_FALSE(anim->OnMessage(u"other", GUIMsg_Command, GUISysCmd_AnimStop, nullptr, 0));
    EXPECT_FALSE(anim->OnMessage(u"other", GUIMsg_Command, GUISysCmd_Hide, nullptr, 0));
    EXPECT_TRUE(anim->IsVisible()) << "another ID's Hide does not reach the base";
    const int32_t before = anim->PeekAnimation()->GetFlags();
    EXPECT_TRUE(anim->OnMessage(u"anim_", GUIMsg_Command, GUISysCmd_AnimReverse, nullptr, 0));
    EXPECT_EQ(anim->PeekAnimation()->GetFlags(), before);
    Counted<CGUIAnim3> empty(new CGUIAnim3());
    for (int32_t cmd : {GUISysCmd_Reset, GUISysCmd_AnimStop, GUISysCmd_AnimPlay, GUISysCmd_AnimResetAndPlay}) {
        EXPECT_TRUE(empty->OnMessage(nullptr, GUIMsg_Command, cmd, nullptr, 0));
    }
}

TEST_F(GuiAnim, RecordRoundTripsThroughAScrambledFile) {
    anim->m_nGUIMsgEventsMask = CGUIAnim3::kEventEndOfCycle;
    anim->m_fTimeFactor = 2.5f;
    anim->m_dwColor = 0x80112233u;
    anim->m_blDrawFiltered = false;
    const std::vector<uint8_t> bytes = guitest::RecordOf(anim, true);
    ASSERT_FALSE(bytes.empty());
    Counted<CGUIControl3> read(guitest::ReadRecord(bytes));
    auto* copy = dynamic_cast<CGUIAnim3*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nGUIMsgEventsMask, 1);
    EXPECT_FLOAT_EQ(copy->m_fTimeFactor, 2.5f);
    EXPECT_EQ(copy->m_dwColor, 0x80112233u);
    EXPECT_FALSE(copy->m_blDrawFiltered);
    ASSERT_NE(copy->PeekAnimation(), nullptr);
    EXPECT_EQ(copy->PeekAnimation()->GetFrameCount(), 2);
    EXPECT_NE(copy->PeekAnimation()->GetFlags() & CGSpriteAnimation::kFlagPlayLooping, 0);
    EXPECT_EQ(copy->PeekEndCycleList()->GetCount(), 1);
    copy->Clear();
}

TEST(GuiAnimRecord, OlderVersionsKeepTheDefaultsOfTheFieldsTheyLack) {
    // Without an animation the control's own part is 34 bytes: version,
    // animation flag, colour, two bytes, then the event mask (2), the time
    // factor (3) and the list flag with an empty list's 8 bytes (4).
    Counted<CGUIAnim3> written(new CGUIAnim3());
    written->m_nGUIMsgEventsMask = 1;
    written->m_fTimeFactor = 3.0f;
    written->m_dwColor = 0x11223344u;
    const std::vector<uint8_t> full = guitest::RecordOf(written.get());
    const size_t versionAt = full.size() - 34;
    struct Case {
        int32_t version;
        size_t dropped;
        int32_t mask;
        float factor;
    };
    const Case cases[] = {{1, 20, 0, 1.0f}, {2, 16, 1, 1.0f}, {3, 12, 1, 3.0f}, {4, 0, 1, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> bytes(full.begin(), full.end() - static_cast<std::ptrdiff_t>(c.dropped));
        std::memcpy(&bytes[versionAt], &c.version, 4);
        Counted<CGUIControl3> read(guitest::ReadRecord(bytes));
        auto* anim = dynamic_cast<CGUIAnim3*>(read.get());
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->m_dwColor, 0x11223344u);
        EXPECT_EQ(anim->m_nGUIMsgEventsMask, c.mask);
        EXPECT_FLOAT_EQ(anim->m_fTimeFactor, c.factor);
        EXPECT_NE(anim->PeekEndCycleList(), nullptr);
    }
}

TEST_F(GuiAnim, RecordsCutInsideOrAfterTheAnimationFail) {
    const std::vector<uint8_t> bytes = guitest::RecordOf(anim);
    const std::vector<uint8_t> plain = guitest::RecordOf(Counted<CGUIAnim3>(new CGUIAnim3()).get());
    ASSERT_GT(bytes.size(), plain.size());
    for (size_t cut = plain.size() - 30; cut < bytes.size(); cut += 3) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> shortBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        Counted<CGUIControl3> read(guitest::ReadRecord(shortBytes));
        EXPECT_EQ(read.get(), nullptr);
    }
}

TEST_F(GuiAnim, PropertiesConform) {
    testing_support::ExpectEditParamsConformance(*anim);
    EXPECT_EQ(anim->GetFlagCount(u"m_nGUIMsgEventsMask"), 1);
    EXPECT_EQ(anim->GetPropertyClassID(u"m_pAnim"), CGSpriteAnimation::kClassID);
    CEditParamValue value;
    value.SetBool(false);
    ASSERT_TRUE(anim->SetProperty(u"m_blPlayLooping", value));
    EXPECT_EQ(anim->PeekAnimation()->GetFlags() & CGSpriteAnimation::kFlagPlayLooping, 0);
}

class GuiEffect : public guitest::ButtonWindowTest {
protected:
    void SetUp() override {
        ButtonWindowTest::SetUp();
        control = guitest::Adopt(window.get(), new CGUIEffect3());
        control->SetEffect(Effect(true).get());
        auto* message = new CGUIMessage3CPI();
        message->m_Msg.m_nMsgID = GUIMsg_Command;
        message->m_Msg.m_strUserCmdID.Assign(u"done");
        control->PeekCompleteList()->Add(message);
        message->Release();
    }

    // An empty container effect: one that lives on (immortal), or one
    // that has ended.
    static Counted<CGEffect> Effect(bool lives) {
        Counted<CGEffect> effect(CGEffect::CreateByKind(CGEffect::kKindContainer));
        if (lives) effect->SetFlags(effect->GetFlags() | CGEffect::kFlagImmortal);
        return effect;
    }
    // The control as its window record reads back (count 1), or null.
    CGUIControl3* ReadBack() {
        const std::vector<uint8_t> bytes = guitest::RecordOf(control);
        KV3::CGMemFile file(256, testing_support::kRecordKitAccess);
        testing_support::RecordKitFill(file, bytes, bytes.size());
        return CGUIControl3::ReadChild(&file, nullptr, renderer.get(), nullptr);
    }
    // The "done" commands seen once the manager has run an update of
    // `seconds` (posted in it) and one of none (delivered).
    int DoneAfter(float seconds) {
        gui->Update(seconds);
        return UserCommandsAfterUpdate(u"done");
    }

    CGUIEffect3* control = nullptr;
};

// What waits for the completion list always gets it: a visible effect that
// never says it is complete posts it when it has ended, or once it has
// played the longest effect time; a visible control without an effect at
// once. A run posts once; a reset starts another; a paused effect does not
// play and a hidden control does not count.
TEST_F(GuiEffect, EveryVisibleEffectCompletesOncePerRun) {
    enum EPlay { kSilent, kEnded, kNoEffect, kPaused, kHidden };
    struct Case {
        const char* what;
        EPlay play;
        float postsAfter;  // seconds of updates of 1 s; 0: never in the time looked at
    };
    const Case cases[] = {
        {"an effect that plays on silently", kSilent, kWaitLongestEffect},
        {"an effect that has ended", kEnded, 1.0f},
        {"no effect", kNoEffect, 1.0f},
        {"a paused effect", kPaused, 0.0f},
        {"a hidden control", kHidden, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler.seen.clear();
        control->SetVisibleFlag(c.play != kHidden);
        control->SetEffect(c.play == kNoEffect ? nullptr : Effect(c.play != kEnded).get());
        if (c.play == kPaused) control->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_AnimStop, nullptr, 0);
        float postedAt = 0.0f;
        for (float at = 1.0f; at <= 2.0f * kWaitLongestEffect && postedAt == 0.0f; at += 1.0f) {
            if (DoneAfter(1.0f) > 0) postedAt = at;
        }
        EXPECT_EQ(postedAt, c.postsAfter);
        if (postedAt == 0.0f) continue;
        for (int32_t i = 0; i < 2 * static_cast<int32_t>(kWaitLongestEffect); ++i) gui->Update(1.0f);
        EXPECT_EQ(DoneAfter(0.0f), 1) << "a run posts once";
        control->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_AnimResetAndPlay, nullptr, 0);
        for (int32_t i = 0; i < static_cast<int32_t>(kWaitLongestEffect); ++i) gui->Update(1.0f);
        EXPECT_EQ(DoneAfter(0.0f), 2) << "a reset starts another run";
    }
    control->SetVisibleFlag(true);
}

// The completion list is posted once per run. An effect that can say it
// is complete (a finale whose handler says it at 40 s) is waited for past
// the longest effect time and posts at its signal; one that cannot posts
// at that time. A signal after the post, here at 40 s or 45 s, does not
// post again.
TEST_F(GuiEffect, ARunPostsOnceAndAnEffectThatCanSayItIsWaitedFor) {
    for (const bool canSay : {true, false}) {
        SCOPED_TRACE(canSay ? "can say it" : "cannot say it");
        handler.seen.clear();
        Counted<CGEffect> effect = Effect(true);
        Counted<CGCmdEffectEvent> done(effecttest::NewCommand(
            CGCmdEffectEvent::kCmdComplete, CGEffectEvent::kAddrToSelf, CGEffectEvent::kHandlerToExternal));
        if (canSay) {
            Counted<CGEffectEventHandler> finale(effect->GetOrAddEventHandler(u"finale"));
            finale->SetFieldMask(CGEffectEventHandler::kMaskSendEvents);
            finale->PeekEvents()->Add(done.get());
        }
        control->SetEffect(effect.get());
        std::vector<float> posts;
        int seen = 0;
        for (float at = 1.0f; at <= 2.0f * kWaitLongestEffect; at += 1.0f) {
            if (at == 40.0f || at == 45.0f) {
                if (canSay) {
                    effect->FireEvent(u"finale", nullptr);
                } else {
                    effect->HandleEvent(done.get(), nullptr);
                }
            }
            const int now = DoneAfter(1.0f);
            if (now > seen) posts.push_back(at);
            seen = now;
        }
        EXPECT_EQ(posts, std::vector<float>{canSay ? 40.0f : kWaitLongestEffect});
    }
}

TEST_F(GuiEffect, OnlyACompleteCommandEventPostsTheList) {
    struct Case {
        int32_t cmd;
        bool processed;
    };
    const Case cases[] = {{CGCmdEffectEvent::kCmdPlay, false},
                          {CGCmdEffectEvent::kCmdNone, false},
                          {CGCmdEffectEvent::kCmdComplete, true}};
    int expected = 0;
    for (const Case& c : cases) {
        Counted<CGCmdEffectEvent> event(new CGCmdEffectEvent());
        event->SetCmdID(c.cmd);
        EXPECT_EQ(control->PeekEffect()->PeekExternalHandler(), control);
        control->OnEffectEvent(control->PeekEffect(), event.get());
        EXPECT_EQ(event->IsProcessed(), c.processed);
        expected += c.processed;
        EXPECT_EQ(UserCommandsAfterUpdate(u"done"), expected);
    }
}

TEST_F(GuiEffect, CommandsPauseAndResetTheEffect) {
    CGEffect* effect = control->PeekEffect();
    EXPECT_TRUE(control->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_AnimStop, nullptr, 0));
    EXPECT_TRUE(effect->HasFlag(CGEffect::kFlagPaused));
    EXPECT_TRUE(control->OnMessage(u"effect_", GUIMsg_Command, GUISysCmd_AnimResetAndPlay, nullptr, 0));
    EXPECT_FALSE(effect->HasFlag(CGEffect::kFlagPaused));
    EXPECT_FALSE(control->OnMessage(u"x", GUIMsg_Command, GUISysCmd_AnimStop, nullptr, 0));
    EXPECT_FALSE(effect->HasFlag(CGEffect::kFlagPaused));
    Counted<CGUIEffect3> empty(new CGUIEffect3());
    for (int32_t cmd : {GUISysCmd_Reset, GUISysCmd_AnimStop, GUISysCmd_AnimPlay, GUISysCmd_AnimResetAndPlay}) {
        EXPECT_TRUE(empty->OnMessage(nullptr, GUIMsg_Command, cmd, nullptr, 0));
    }
}

TEST_F(GuiEffect, RecordRoundTripsAndUnknownKindsFail) {
    const std::vector<uint8_t> bytes = guitest::RecordOf(control, true);
    ASSERT_FALSE(bytes.empty());
    {
        Counted<CGUIControl3> read(guitest::ReadRecord(bytes));
        auto* copy = dynamic_cast<CGUIEffect3*>(read.get());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->PeekEffect(), nullptr);
        EXPECT_EQ(copy->PeekEffect()->PeekExternalHandler(), copy);
        EXPECT_EQ(copy->PeekCompleteList()->GetCount(), 1);
        copy->Clear();
    }
    // The effect's kind word follows the common record, the version and the
    // present flag (an empty control ends with the present flag and the
    // list's version and count): an unknown kind there fails the whole control.
    std::vector<uint8_t> plain = guitest::RecordOf(control);
    const size_t kindAt = guitest::RecordOf(Counted<CGUIEffect3>(new CGUIEffect3()).get()).size() - 8;
    plain[kindAt] = 9;
    LogCapture log;
    Counted<CGUIControl3> read(guitest::ReadRecord(plain));
    EXPECT_EQ(read.get(), nullptr);
    EXPECT_NE(log.Text().find("unknown effect kind"), std::string::npos);
}

// A sparkle in a window file: the effect read with the control holds no
// particles until it is reset, so its first update plays it from its start
// instead of finding it dead and posting the list at once. A paused one
// plays when a command lets it.
TEST_F(GuiEffect, AnEffectReadWithItsWindowPlaysFromItsStart) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused until AnimPlay" : "playing");
        Counted<CGParticleEffect> sparkle(static_cast<CGParticleEffect*>(CGEffect::CreateByKind(CGEffect::kKindParticle)));
        Counted<CGeneralParticleSystem> system(static_cast<CGeneralParticleSystem*>(
            CParticleSystem::CreateByKind(CGeneralParticleSystem::kClassID - 1, renderer.get())));
        system->m_Params.m_nParticlesCount = 4;
        system->m_Params.m_fLifeTime = {100.0f, 100.0f};
        system->m_Params.m_fBornWaiting = {0.0f, 0.0f};
        sparkle->SetSystem(system.get());
        if (paused) sparkle->Pause();
        control->SetEffect(sparkle.get());
        Counted<CGUIControl3> read(ReadBack());
        auto* copy = dynamic_cast<CGUIEffect3*>(read.get());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->PeekEffect(), nullptr);
        copy->Update(1.0f);
        if (paused) {
            EXPECT_TRUE(copy->PeekEffect()->IsAlive()) << "a paused effect waits";
            copy->OnMessage(nullptr, GUIMsg_Command, GUISysCmd_AnimPlay, nullptr, 0);
        }
        for (int second = 0; second < 3; ++second) {
            copy->Update(1.0f);
            EXPECT_TRUE(copy->PeekEffect()->IsAlive()) << "after " << second + 1 << " s of play";
        }
        copy->Clear();
    }
}

// An effect read with its window plays on as the window was written: what
// its logic did stays done ("lit", set when its timer ended, stays set),
// no "OnReset" runs, and its sparks, which the record does not hold, play
// from their start: as the control never written plays on.
TEST_F(GuiEffect, AnEffectReadWithItsWindowKeepsWhatItsLogicDidAndPlaysItsParticles) {
    Counted<CGEffect> effect(effecttest::NewPlayingLogicEffect(u"lit", renderer.get(), true));
    control->SetEffect(effect.get());
    control->Update(1.5f);
    ASSERT_TRUE(effecttest::LogicValue(*effect, u"lit"));
    effecttest::ForgetStartReset(*effect);
    Counted<CGUIControl3> read(ReadBack());
    auto* copy = dynamic_cast<CGUIEffect3*>(read.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->PeekEffect(), nullptr);
    for (CGUIEffect3* played : {control, copy}) {
        SCOPED_TRACE(played == copy ? "read back" : "never written");
        played->Update(1.0f / 60.0f);
        CGEffect& seen = *played->PeekEffect();
        EXPECT_TRUE(effecttest::LogicValue(seen, u"lit"));
        EXPECT_FALSE(effecttest::LogicValue(seen, effecttest::kResetSeen)) << "\"OnReset\" ran";
        EXPECT_EQ(effecttest::SparksSeen(seen), "4 alive");
    }
    copy->Clear();
}

TEST_F(GuiEffect, PropertiesConform) {
    testing_support::ExpectEditParamsConformance(*control);
    EXPECT_EQ(control->GetObjectKindCount(u"m_pEffect"), 6);
    ASSERT_TRUE(control->CreatePropertyObject(u"m_pEffect", CGEffect::kKindStatic));
    EXPECT_EQ(control->PeekEffect()->PeekExternalHandler(), control);
}

}  // namespace
}  // namespace KV3
