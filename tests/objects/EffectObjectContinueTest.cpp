// An effect object read back with its level, as a continue reads a saved
// game written with the engine's level writer: its effect plays on as it
// was saved. What its logic did stays done, so the frame's
// "OnExtVarChanged" variables keep what they heard and no "OnReset" runs;
// only its particles, which no record holds, start anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/CGEffect.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGActiveRectLevelObject.h"
#include "scene/LevelObjectFlags.h"
#include "tests/effects/PlayingLogicEffect.h"
#include "tests/scene/LevelFixture.h"

namespace KV3 {
namespace {

using effecttest::LogicValue;
using leveltest::Held;
using leveltest::LevelRef;
using leveltest::TestLevel;

constexpr const char16_t* kHall = u"Root\\Hall\\";
constexpr float kFrame = 1.0f / 60.0f;

void Play(CGLevel& level, float seconds) {
    for (float played = 0.0f; played < seconds - kFrame / 2; played += kFrame) level.OnTimeUpdate(kFrame);
}

std::u16string NewsOf(const char16_t* object, const char16_t* variable) {
    return std::u16string(object) + u".OnExtVarChanged." + variable;
}

// An effect object in Hall playing the effect whose logic reports
// `variable` once its timer of 1 s ends, and the frame variable that hears
// it.
void AddEffectObject(TestLevel& t, const char16_t* name, const char16_t* variable, CGERenderer* renderer,
                     bool sparks) {
    Held<CGEffectLevelObject> object(new CGEffectLevelObject());
    object->SetName(name);
    Held<CGEffect> effect(effecttest::NewPlayingLogicEffect(variable, renderer, sparks));
    object->SetEffect(effect.get());
    t.hall->AddChild(object.get());
    vmtest::AddVariable(*t.hall, NewsOf(name, variable).c_str(), false);
}

CGEffect* EffectOf(CGLevel& level, const char16_t* name) {
    Held<CGLevelFrame> hall(level.FindFrame(kHall));
    Held<CGLevelObject> object(hall ? hall->FindChildByName(name) : nullptr);
    auto* host = dynamic_cast<CGEffectLevelObject*>(object.get());
    return host ? host->PeekEffect() : nullptr;
}

// The effect's "door" and the frame's variable that hears it, whether
// "OnReset" ran, and the sparks when the effect has them.
std::string Seen(CGLevel& level, bool sparks) {
    CGEffect* effect = EffectOf(level, u"fx");
    if (!effect) return "no effect";
    Held<CGLevelFrame> hall(level.FindFrame(kHall));
    std::string seen = std::string("door ") + (LogicValue(*effect, u"door") ? "1" : "0") + " / " +
                       (vmtest::VariableValue(*hall.get(), NewsOf(u"fx", u"door").c_str()) ? "1" : "0");
    if (LogicValue(*effect, effecttest::kResetSeen)) seen += ", reset";
    if (sparks) seen += ", sparks " + effecttest::SparksSeen(*effect);
    return seen;
}

// "fx" opened its door while it played: the effect's variable and the
// frame's are 1. Saved and read back, the first update keeps both 1, runs
// no "OnReset" and, where the effect holds sparks beside its logic, plays
// them: the read level sees what the level never saved sees.
TEST(EffectObjectContinueTest, AReadEffectKeepsWhatItsLogicDidAndPlaysItsParticles) {
    for (const bool sparks : {false, true}) {
        SCOPED_TRACE(sparks ? "with sparks" : "logic alone");
        leveltest::BareRenderer renderer;
        TestLevel t;
        AddEffectObject(t, u"fx", u"door", renderer.get(), sparks);
        Play(*t.level.get(), 1.5f);
        CGEffect* effect = EffectOf(*t.level.get(), u"fx");
        ASSERT_NE(effect, nullptr);
        effecttest::ForgetStartReset(*effect);
        const std::vector<uint8_t> saved = leveltest::LevelBytes(*t.level.get());

        const std::string expected = std::string("door 1 / 1") + (sparks ? ", sparks 4 alive" : "");
        Play(*t.level.get(), kFrame);
        EXPECT_EQ(Seen(*t.level.get(), sparks), expected) << "never saved";
        LevelRef read = leveltest::LoadLevel(saved);
        ASSERT_TRUE(read);
        Play(*read.get(), kFrame);
        EXPECT_EQ(Seen(*read.get(), sparks), expected) << "read back";
    }
}

// The design beside it: a glow on a door whose logic sets "open" when its
// animation ends, and a scene rule on "glow.OnExtVarChanged.open" that
// shows the passage. Continued after the glow ended, the passage stays
// shown and the rule hears nothing again; continued before, the glow plays
// on from where it was saved and opens the passage at its end, as in the
// session never saved.
TEST(EffectObjectContinueTest, TheGlowsRuleShowsThePassageOnceAcrossAContinue) {
    struct Case {
        const char* what;
        float savedAt;
        int firedAfter;
    };
    for (const Case& c : {Case{"saved after the glow ended", 1.5f, 0}, Case{"saved before it ended", 0.5f, 1}}) {
        SCOPED_TRACE(c.what);
        leveltest::BareRenderer renderer;
        TestLevel t;
        AddEffectObject(t, u"glow", u"open", renderer.get(), false);
        // The way through the door: an area shown (clickable) by the rule.
        Held<CGActiveRectLevelObject> passage(new CGActiveRectLevelObject());
        passage->SetName(u"passage");
        passage->m_nAvailableFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
        passage->m_nFlags = 0;
        t.hall->AddChild(passage.get());
        vmtest::AddProduction(*t.hall, u"show_passage", {NewsOf(u"glow", u"open").c_str()}, {u"passage"});
        Play(*t.level.get(), c.savedAt);
        const std::vector<uint8_t> saved = leveltest::LevelBytes(*t.level.get());

        // The passage is shown once the glow has ended (at the latest 0.5 s
        // after the save), and still after as long again as a whole glow.
        auto watch = [&c](CGLevel& level, const vmtest::Journal& journal) {
            const size_t before = journal.size();
            Held<CGLevelFrame> hall(level.FindFrame(kHall));
            Held<CGLevelObject> passage(hall->FindChildByName(u"passage"));
            ASSERT_NE(passage.get(), nullptr);
            for (const float seconds : {0.6f, 0.65f}) {
                Play(level, seconds);
                EXPECT_TRUE(passage->m_nFlags & EGLevObjFlags_Visible) << "the passage is shown";
            }
            const auto fired = std::count(journal.begin() + static_cast<std::ptrdiff_t>(before), journal.end(),
                                          std::string("fired:show_passage"));
            EXPECT_EQ(fired, c.firedAfter) << "the rule heard the glow";
        };
        {
            SCOPED_TRACE("never saved");
            watch(*t.level.get(), t.journal);
        }
        SCOPED_TRACE("continued");
        vmtest::Journal journal;
        vmtest::RecordingUser user(journal);
        LevelRef read = leveltest::LoadLevel(saved, &user);
        ASSERT_TRUE(read);
        watch(*read.get(), journal);
    }
}

}  // namespace
}  // namespace KV3
