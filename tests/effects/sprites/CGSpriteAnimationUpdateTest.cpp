/*
 * Pins down the time stepping of sprite animations: how Update spends its time on frame delays,
 * wraps or ends a cycle, raises frame markers and bounds its work. Most tests build frames from a
 * list of delays, call Update with chosen times, and compare frame index, remaining frame time and
 * the whole flag word. Marker tests pass a callback that logs the id of the frame just reached,
 * which also serves as a count of frames stepped. The last test drives animations through an entry
 * list that counts cycles by the ended flag, so it depends on when that flag is set and cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/sprites/CGAnimEntryArray.h"
#include "tests/effects/sprites/SpriteTestSupport.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

using namespace spritetest;

// Tests mostly compare the complete flag word against these, so a flag that is set by mistake
// fails them as well as one that is missing.
constexpr int32_t kLoop = CGSpriteAnimation::kFlagPlayLooping;
constexpr int32_t kReversed = CGSpriteAnimation::kFlagPlayReversed;
constexpr int32_t kPaused = CGSpriteAnimation::kFlagPaused;
constexpr int32_t kEnded = CGSpriteAnimation::kFlagCycleEnded;

TEST(SpriteAnimationUpdate, StartsAsDocumented) {
    CGSpriteAnimation animation;
    EXPECT_TRUE(animation.IsReady());
    EXPECT_EQ(animation.GetFlags(), kLoop);
    EXPECT_EQ(animation.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(animation.GetAlpha(), 1.0f);
    EXPECT_FALSE(animation.Update(1.0f, nullptr, nullptr)) << "no frames: nothing to step";
    EXPECT_EQ(animation.GetCurrentFrameIndex(), 0);
}

TEST(SpriteAnimationUpdate, LoopingStepsCarryTheRemainderAndWrapWithTheEndedFlag) {
    Held animation(MakeAnimation({0.1f, 0.1f, 0.1f}, kLoop));
    // 0.25 uses up frames 0 and 1 (0.1 each) and leaves 0.05 on frame 2, while the cycle time
    // keeps the full 0.25.
    animation->Update(0.25f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 2);
    EXPECT_NEAR(animation->GetFrameTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(animation->GetCycleTime(), 0.25f, 1e-6f);
    EXPECT_EQ(animation->GetFlags() & kEnded, 0);

    // 0.05 + 0.1 = 0.15 passes frame 2 and carries 0.05 onto frame 0. That carried time shows in
    // the frame time but not in the cycle time.
    animation->Update(0.1f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(animation->GetFlags(), kLoop | kEnded);
    EXPECT_EQ(animation->GetCycleTime(), 0.0f) << "the cycle time restarts at the wrap";
    EXPECT_NEAR(animation->GetFrameTime(), 0.05f, 1e-6f);

    animation->Update(0.02f, nullptr, nullptr);
    EXPECT_EQ(animation->GetFlags(), kLoop | kEnded) << "the flag stays until the next frame step";
    // The frame time was 0.07 after the short step, so 0.12 now exceeds the delay of frame 0.
    animation->Update(0.05f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(animation->GetFlags(), kLoop) << "the step to frame 1 clears it";
}

TEST(SpriteAnimationUpdate, SeveralCyclesInOneUpdateKeepTheFlagCollected) {
    Held animation(MakeAnimation({0.1f, 0.1f}, kLoop));
    // A cycle lasts 0.2, so 0.45 is two full cycles and 0.05 on frame 0. The step onto frame 1
    // between the wraps must not lose the flag.
    animation->Update(0.45f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_NEAR(animation->GetFrameTime(), 0.05f, 1e-5f);
    EXPECT_EQ(animation->GetFlags(), kLoop | kEnded);
}

TEST(SpriteAnimationUpdate, EndsOfPlay) {
    struct Case {
        const char* name;
        int32_t flags;
        int32_t start;
        float dt;
        int32_t frame;
        int32_t flagsAfter;
    };
    // With three frames of 0.1, a single run given 0.35 stops on its last frame, paused and ended.
    // The fourth case goes 0, 2, 1 and keeps the ended flag: a step clears a flag left by an
    // earlier update, not one raised by a wrap in the same update. The last case steps from 2 to 1
    // without a wrap, so no flag appears.
    const Case cases[] = {
        {"forward, once", 0, 0, 0.35f, 2, kPaused | kEnded},
        {"reversed, once", kReversed, 2, 0.35f, 0, kReversed | kPaused | kEnded},
        {"reversed, looping", kReversed | kLoop, 0, 0.1f, 2, kReversed | kLoop | kEnded},
        {"reversed, looping, on past the wrap", kReversed | kLoop, 0, 0.25f, 1, kReversed | kLoop | kEnded},
        {"reversed, looping, inside the cycle", kReversed | kLoop, 2, 0.15f, 1, kReversed | kLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held animation(MakeAnimation({0.1f, 0.1f, 0.1f}, c.flags));
        // The start frame is set explicitly because the reversed cases begin at different ends of
        // the list.
        animation->SetCurrentFrameIndex(c.start);
        animation->Update(c.dt, nullptr, nullptr);
        EXPECT_EQ(animation->GetCurrentFrameIndex(), c.frame);
        EXPECT_EQ(animation->GetFlags(), c.flagsAfter);
        // Rewind picks its frame by direction: index 2 when reversed, 0 otherwise. It also lifts
        // the pause that the single runs ended with.
        animation->Rewind();
        EXPECT_EQ(animation->GetCurrentFrameIndex(), (c.flags & kReversed) ? 2 : 0)
            << "rewind starts at the end play goes from";
        EXPECT_EQ(animation->GetFlags() & (kPaused | kEnded), 0);
    }
}

TEST(SpriteAnimationUpdate, AnEndedAnimationWaitsForRewind) {
    Held animation(MakeAnimation({0.1f, 0.1f, 0.1f}, 0));
    animation->Update(0.35f, nullptr, nullptr);
    ASSERT_EQ(animation->GetFlags(), kPaused | kEnded);
    const float frameTime = animation->GetFrameTime();
    // 5.0 would cover many cycles if the pause did not hold it back.
    EXPECT_FALSE(animation->Update(5.0f, nullptr, nullptr));
    EXPECT_EQ(animation->GetFrameTime(), frameTime) << "a paused animation does not even count time";
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 2);

    animation->Rewind();
    EXPECT_EQ(animation->GetFlags(), 0);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(animation->GetFrameTime(), 0.0f);
    // Counting from a zeroed frame time, 0.15 passes frame 0 and stays 0.05 into frame 1.
    animation->Update(0.15f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1);
}

// Context handed to Update as the callback's data. The animation is borrowed, take decides whether
// the callback consumes each marker, and seen records the ids in the order they were raised.
struct MarkerHost {
    CGSpriteAnimation* animation = nullptr;
    bool take = false;
    std::vector<std::string> seen;
};

void OnMarker(void* data) {
    auto* host = static_cast<MarkerHost*>(data);
    // This relies on the current index already naming the marked frame when the callback runs,
    // even for a frame that is passed without delay.
    const char16_t* id = host->animation->GetFrameMarkerID(host->animation->GetCurrentFrameIndex());
    // Each UTF-16 unit is cut down to one char, which is enough for the plain ASCII ids used here;
    // a frame without an id is logged as "?".
    host->seen.push_back(id ? std::string(id, id + std::char_traits<char16_t>::length(id)) : "?");
    if (host->take) host->animation->TakeFrameMarker(nullptr);
}

TEST(SpriteAnimationUpdate, ZeroDelayFramesArePassedAndStillFireTheirMarkers) {
    Held animation(new CGSpriteAnimation());
    AddFrame(*animation.get(), 0.1f);
    AddFrame(*animation.get(), 0.0f, u"a");
    AddFrame(*animation.get(), 0.0f, u"b");
    AddFrame(*animation.get(), 1.0f, u"c");
    MarkerHost host{animation.get(), true, {}};
    // 0.1 just uses up frame 0, the two frames without delay are passed in the same call, and play
    // rests on frame 3. The result is true even though the callback took every marker.
    EXPECT_TRUE(animation->Update(0.1f, OnMarker, &host));
    EXPECT_EQ(host.seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 3);
    EXPECT_FALSE(animation->Update(0.1f, OnMarker, &host)) << "a taken marker stays quiet on its frame";
}

TEST(SpriteAnimationUpdate, AnUntakenMarkerCallsAgainUntilTakenAndAgainOnTheNextVisit) {
    Held animation(new CGSpriteAnimation());
    CGSpriteAnimFrame* marked = AddFrame(*animation.get(), 0.5f, u"hit");
    marked->m_vPos = CGVector3{10.0f, 20.0f, 1.0f};
    marked->m_vMarkerPos = CGVector3{1.0f, 2.0f, 3.0f};
    AddFrame(*animation.get(), 0.5f);
    MarkerHost host{animation.get(), false, {}};

    // Three steps of 0.1 stay within the 0.5 of frame 0, so the repeated calls come from the
    // marker still being untaken, not from new visits.
    EXPECT_TRUE(animation->Update(0.1f, OnMarker, &host));
    EXPECT_TRUE(animation->Update(0.1f, OnMarker, &host));
    EXPECT_TRUE(animation->Update(0.1f, nullptr, nullptr)) << "without a callback the result still tells";
    EXPECT_EQ(host.seen.size(), 2u);

    CGVector3 position;
    // Taking the marker silences it for this visit and gives its position: 10 + 1, 20 + 2 and 1 +
    // 3.
    const char16_t* id = animation->TakeFrameMarker(&position);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(std::u16string(id), u"hit");
    EXPECT_EQ(position, (CGVector3{11.0f, 22.0f, 4.0f})) << "frame position plus marker offset";
    EXPECT_FALSE(animation->Update(0.1f, OnMarker, &host));
    EXPECT_EQ(host.seen.size(), 2u);

    // The frame time is 0.4, so 0.6 more makes 1.0, exactly the two delays of 0.5. Frame 1 has no
    // marker, so only the return to frame 0 adds a call.
    animation->Update(0.6f, OnMarker, &host);  // leaves frame 0, frame 1, back on frame 0
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(host.seen.size(), 3u) << "a new visit fires again";
    EXPECT_EQ(animation->GetFrameMarkerID(1), nullptr);
    // An index beyond the two frames gives null, just like a frame without a marker.
    EXPECT_EQ(animation->GetFrameMarkerID(7), nullptr);
}

TEST(SpriteAnimationUpdate, ALoopingCycleThatTakesNoTimeStepsOneCyclePerUpdate) {
    LogCapture log;
    struct Case {
        const char* name;
        std::initializer_list<float> delays;
    };
    // None of these cycles uses up time. The sums are 0, -1 and -0.5, so a negative cycle would
    // even add to the time left. In the last case, taking 1e-30 from 1.0f leaves 1.0f unchanged in
    // float arithmetic.
    const Case cases[] = {
        {"all zero", {0.0f, 0.0f, 0.0f}},
        {"negative", {-1.0f, 0.0f, 0.0f}},
        {"net growth", {-1.0f, 0.5f, 0.0f}},
        {"too small to count", {1e-30f, 1e-30f, 1e-30f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held animation(new CGSpriteAnimation());
        // Every frame carries a marker that is never taken, so the number of logged ids counts the
        // frames visited.
        for (const float delay : c.delays) AddFrame(*animation.get(), delay, u"m");
        MarkerHost host{animation.get(), false, {}};
        animation->Update(1.0f, OnMarker, &host);
        // Three frames make the cycle; a fourth call is allowed for the frame reached again after
        // the wrap.
        EXPECT_LE(host.seen.size(), 4u) << "one cycle, not an endless loop";
        EXPECT_GE(host.seen.size(), 3u) << "every frame of the cycle is visited";
        EXPECT_EQ(animation->GetFlags() & kEnded, kEnded);
        const size_t first = host.seen.size();
        animation->Update(1.0f, OnMarker, &host);
        EXPECT_GT(host.seen.size(), first) << "the next update goes on";
    }
    // Four animations with two updates each give four messages, so the second update of an
    // animation stays silent.
    EXPECT_EQ(CountOf(log.Text(), "take no time"), 4) << "logged once per animation";
}

// An update of many cycles steps frame by frame up to the step bound, then
// passes whole cycles by arithmetic: the frame reached, its remaining time
// and the ended flag are those of stepping every frame, and the markers of
// the frames stepped are raised, at most about the bound's worth.
TEST(SpriteAnimationUpdate, ManyCyclesInOneUpdateArePassedByArithmetic) {
    LogCapture log;
    constexpr float kUnit = 1.0f / (1 << 20);  // dyadic times keep every sum exact
    struct Case {
        const char* name;
        int32_t flags;
        int32_t start;
        float dt;  // in units: 40000 cycles of 7 units, then the remainder
        int32_t frame;
    };
    // The delays 1, 2 and 4 make a cycle of 7 units, and 40000 cycles take 280000. Forward, the
    // remaining 1.5 passes frame 0 and stops 0.5 into frame 1. Reversed from frame 2, the
    // remaining 4.5 passes its 4 units and also stops 0.5 into frame 1.
    const Case cases[] = {
        {"forward", kLoop, 0, 280001.5f, 1},
        {"reversed", kLoop | kReversed, 2, 280004.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held animation(new CGSpriteAnimation());
        for (const float units : {1.0f, 2.0f, 4.0f}) AddFrame(*animation.get(), units * kUnit, u"m");
        animation->SetFlags(c.flags);
        animation->SetCurrentFrameIndex(c.start);
        MarkerHost host{animation.get(), false, {}};
        animation->Update(c.dt * kUnit, OnMarker, &host);
        EXPECT_EQ(animation->GetCurrentFrameIndex(), c.frame);
        EXPECT_EQ(animation->GetFrameTime(), 0.5f * kUnit);
        // The last wrap set the cycle time to zero, and what was left of this update after it is
        // not added.
        EXPECT_EQ(animation->GetCycleTime(), 0.0f);
        EXPECT_EQ(animation->GetFlags(), c.flags | kEnded);
        // Stepping all 40000 cycles would log 120000 markers; the log may exceed the bound by no
        // more than 7.
        EXPECT_GE(host.seen.size(), static_cast<size_t>(CGSpriteAnimation::kMaxStepsPerUpdate));
        EXPECT_LE(host.seen.size(), static_cast<size_t>(CGSpriteAnimation::kMaxStepsPerUpdate) + 7);
    }
    EXPECT_EQ(CountOf(log.Text(), "whole cycles are skipped"), 2) << "logged once per animation";
}

// Found by fuzzing: a frame delay of 1e-7, written and read by the engine,
// made one update of a tenth of a second step a million times.
TEST(SpriteAnimationUpdate, ATinyFrameDelayCostsNoMoreThanTheStepBound) {
    // The animation goes through Save and Load so that the tiny delay is tested as it arrives from
    // a file.
    Held written(new CGSpriteAnimation());
    AddFrame(*written.get(), 1e-7f, u"tick");
    CGMemFile file(256, kReadWrite);
    ASSERT_TRUE(CGSpriteAnimation::Save(&file, written.get()));
    file.Seek(0, FILE_BEGIN);
    Held animation(new CGSpriteAnimation());
    ASSERT_TRUE(CGSpriteAnimation::Load(&file, animation.get(), nullptr, nullptr, false));
    ASSERT_EQ(animation->GetFrameCount(), 1);

    LogCapture log;
    MarkerHost host{animation.get(), false, {}};
    // Each update spans about a million cycles (0.1 / 1e-7). Repeating it shows that the bound
    // applies to every update, while the message is logged for the first one only.
    for (int update = 0; update < 3; ++update) {
        host.seen.clear();
        EXPECT_TRUE(animation->Update(0.1f, OnMarker, &host));
        EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
        EXPECT_LT(animation->GetFrameTime(), 1e-7f);
        EXPECT_EQ(animation->GetFlags(), kLoop | kEnded);
        EXPECT_LE(host.seen.size(), static_cast<size_t>(CGSpriteAnimation::kMaxStepsPerUpdate) + 2);
    }
    EXPECT_EQ(CountOf(log.Text(), "whole cycles are skipped"), 1);
}

TEST(SpriteAnimationUpdate, AZeroDelayFrameInsideATimedCycleDoesNotStopStepping) {
    Held animation(MakeAnimation({0.1f, 0.1f, 0.0f}, kLoop));
    // Frame 2 has no delay, so it is passed although no time remains, and play wraps to frame 0.
    animation->Update(0.2f, nullptr, nullptr);  // onto frame 2 with no time left
    ASSERT_EQ(animation->GetCurrentFrameIndex(), 0);
    // From the start of frame 0, one cycle takes 0.2; the remaining 0.15 passes frame 0 again and
    // leaves 0.05 on frame 1.
    animation->Update(0.35f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1);
    EXPECT_NEAR(animation->GetFrameTime(), 0.05f, 1e-5f);
}

TEST(SpriteAnimationUpdate, CloneKeepsThePlaceOfPlay) {
    Held animation(MakeAnimation({0.1f, 0.2f, 0.3f}, kLoop | kReversed));
    animation->SetID(u"source");
    animation->SetAlpha(0.5f);
    animation->SetColor(0xFF112233u);
    // Leaves a frame time above zero, so a clone that started play afresh would be noticed.
    animation->Update(0.15f, nullptr, nullptr);
    Held copy(animation->Clone());
    EXPECT_EQ(copy->GetCurrentFrameIndex(), animation->GetCurrentFrameIndex());
    EXPECT_EQ(copy->GetFrameTime(), animation->GetFrameTime());
    EXPECT_EQ(copy->GetCycleTime(), animation->GetCycleTime());
    EXPECT_EQ(copy->GetFlags(), animation->GetFlags());
    EXPECT_EQ(copy->GetAlpha(), 0.5f);
    EXPECT_EQ(copy->GetColor(), 0xFF112233u);
    EXPECT_EQ(std::u16string(copy->GetID()), u"") << "the id is not copied";
    ASSERT_EQ(copy->GetFrameCount(), 3);
    EXPECT_NE(copy->PeekFrame(1), animation->PeekFrame(1)) << "frames are copies";
    EXPECT_EQ(copy->PeekFrame(1)->m_fDelay, 0.2f);
}

TEST(SpriteAnimationUpdate, ClearResetsEverythingButTheID) {
    Held animation(MakeAnimation({0.1f, 0.1f}, kReversed));
    animation->SetID(u"kept");
    animation->SetAlpha(0.2f);
    animation->Update(0.05f, nullptr, nullptr);
    // The flags return to the looping default, not to zero, and the reversed flag is lost. Unlike
    // a newly built animation, a cleared one is not ready.
    animation->Clear();
    EXPECT_EQ(animation->GetFrameCount(), 0);
    EXPECT_EQ(animation->GetFlags(), kLoop);
    EXPECT_EQ(animation->GetAlpha(), 1.0f);
    EXPECT_EQ(animation->GetFrameTime(), 0.0f);
    EXPECT_FALSE(animation->IsReady());
    EXPECT_EQ(std::u16string(animation->GetID()), u"kept");
}

TEST(AnimEntryArray, EntriesRunTheirCyclesAndGo) {
    CGAnimEntryArray list;
    Held twice(MakeAnimation({0.1f, 0.1f}, kLoop));
    Held never(MakeAnimation({0.1f}, kLoop));
    Held once(MakeAnimation({0.1f, 0.1f}, kLoop));
    EXPECT_FALSE(list.Add(nullptr, CGVector3{}, 1));
    ASSERT_TRUE(list.Add(twice.get(), CGVector3{1.0f, 2.0f, 3.0f}, 2));
    ASSERT_TRUE(list.Add(never.get(), CGVector3{}, 0));
    ASSERT_TRUE(list.Add(once.get(), CGVector3{}, 1));
    // One reference belongs to the Held and one to the entry; the count drops back to 1 when the
    // entry goes.
    EXPECT_EQ(twice->GetRefCount(), 2) << "the entry holds its animation";

    // 0.15 brings the two longer animations to frame 1 without a wrap, so neither uses up a cycle
    // yet.
    list.Update(0.15f);
    ASSERT_EQ(list.GetCount(), 2) << "an entry of no cycles goes at the next update";
    EXPECT_EQ(list.GetAt(0)->m_pAnimation, twice.get());
    EXPECT_EQ(never->GetRefCount(), 1);

    // 0.05 + 0.1 passes frame 1 in both. The entry with one cycle is finished and removed in this
    // same update, the other goes from 2 to 1.
    list.Update(0.1f);  // both wrap
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->m_nCyclesLeft, 1);
    // The frame time only reaches 0.06, so no step clears the ended flag and it uses up the last
    // cycle without a second wrap.
    list.Update(0.01f);  // still on frame 0: the flag counts again
    EXPECT_EQ(list.GetCount(), 0) << "every update after which the flag is set counts";
    EXPECT_EQ(twice->GetRefCount(), 1);
}

}  // namespace
}  // namespace KV3
