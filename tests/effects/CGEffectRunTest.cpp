// A hosted effect's run: whether an effect tree can say it is complete, and
// how a run completes once, by the signal, by the effect's end or, for an
// effect that cannot say it, by the longest effect time.
#include "effects/CGEffectRun.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/logic/CGEffectLogicPredicate.h"
#include "foundation/WaitBounds.h"
#include "tests/effects/EffectTestSupport.h"

namespace KV3::effectruntest {
namespace {

using effecttest::AddNew;
using effecttest::CTestContainer;
using effecttest::CTestEffect;
using effecttest::Held;
using effecttest::NewCommand;
using effecttest::Root;

// A predicate sending the event (taken over), added to the effect or the
// handler.
template <class Owner>
void AddPredicateSending(Owner& owner, CGEffectEvent* event) {
    auto* predicate = new CGEffectLogicPredicate();
    EXPECT_TRUE(predicate->AddEvent(event));
    event->Release();
    EXPECT_TRUE(owner.AddPredicate(predicate));
}

// Only a "Complete" command sent to the host, wherever in the tree an event
// list holds it, lets the effect say it is complete.
TEST(CGEffectRun, AnEffectCanSayItIsCompleteOnlyWithACompleteCommandForItsHost) {
    enum EPlace { kNowhere, kOwnPredicate, kHandlerEvents, kHandlerPredicate, kChildPredicate, kGrandchildHandler };
    struct Case {
        const char* what;
        EPlace place;
        int32_t command;
        int32_t handler;
        bool says;
    };
    constexpr int32_t kComplete = CGCmdEffectEvent::kCmdComplete;
    constexpr int32_t kToHost = CGEffectEvent::kHandlerToExternal;
    constexpr int32_t kToEffects = CGEffectEvent::kHandlerToObject;
    const Case cases[] = {
        {"no event", kNowhere, kComplete, kToHost, false},
        {"the root's predicate", kOwnPredicate, kComplete, kToHost, true},
        {"a handler's events", kHandlerEvents, kComplete, kToHost, true},
        {"a handler's predicate", kHandlerPredicate, kComplete, kToHost, true},
        {"a child's predicate", kChildPredicate, kComplete, kToHost, true},
        {"a grandchild's handler", kGrandchildHandler, kComplete, kToHost, true},
        {"Complete sent to the effects", kOwnPredicate, kComplete, kToEffects, false},
        {"another command for the host", kHandlerEvents, CGCmdEffectEvent::kCmdKill, kToHost, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root<CTestContainer> root(new CTestContainer(u"root"));
        auto* child = AddNew<CTestContainer>(root.get(), u"child");
        auto* grandchild = AddNew<CTestEffect>(child, u"grandchild");
        CGCmdEffectEvent* event = NewCommand(c.command, CGEffectEvent::kAddrToSelf, c.handler);
        switch (c.place) {
            case kNowhere: event->Release(); break;
            case kOwnPredicate: AddPredicateSending(*root, event); break;
            case kChildPredicate: AddPredicateSending(*child, event); break;
            case kHandlerEvents:
            case kHandlerPredicate:
            case kGrandchildHandler: {
                CGEffect* owner = c.place == kGrandchildHandler ? static_cast<CGEffect*>(grandchild) : root.get();
                Held<CGEffectEventHandler> handler(owner->GetOrAddEventHandler(u"OnReset"));
                if (c.place == kHandlerPredicate) {
                    AddPredicateSending(*handler, event);
                } else {
                    effecttest::AddEvent(handler.get(), event);
                }
                break;
            }
        }
        EXPECT_EQ(EffectTree_CanSayComplete(*root), c.says);
    }
}

// An effect whose life the test ends.
class CMortalEffect : public CTestEffect {
public:
    bool IsAlive() override { return alive; }
    bool alive = true;
};

// A run completes once: at the signal, when the effect is absent or has
// died, or, for an effect that cannot say it, after the longest effect
// time; an effect that can say it is waited for as long as it plays. A new
// run completes again.
TEST(CGEffectRun, ARunCompletesOnceAndTheLongestTimeEndsOnlyAnEffectThatCannotSayIt) {
    enum EStep { kPlay, kEnds, kSignal, kDie, kStart };
    struct Step {
        EStep step;
        float seconds = 0.0f;    // for kPlay
        bool completes = false;  // for kEnds and kSignal
    };
    const float longest = kWaitLongestEffect;
    auto play = [](float seconds) { return Step{kPlay, seconds}; };
    auto ends = [](bool completes) { return Step{kEnds, 0.0f, completes}; };
    auto signal = [](bool completes) { return Step{kSignal, 0.0f, completes}; };
    const Step die{kDie};
    const Step start{kStart};
    struct Case {
        const char* what;
        bool effect;
        bool canSay;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"no effect", false, false, {ends(true), ends(false), signal(false)}},
        {"a silent effect", true, false,
         {play(longest - 1.0f), ends(false), play(1.0f), ends(true), signal(false), play(longest), ends(false)}},
        {"a silent effect that dies", true, false, {play(3.0f), die, ends(true), ends(false)}},
        {"an effect that says it late", true, true,
         {play(longest + 10.0f), ends(false), signal(true), signal(false), die, ends(false)}},
        {"an effect that could say it but dies", true, true,
         {play(2.0f * longest), ends(false), die, ends(true), signal(false)}},
        {"a new run", true, true, {signal(true), start, signal(true), start, die, ends(true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Root<CMortalEffect> effect(new CMortalEffect());
        if (c.canSay) {
            AddPredicateSending(*effect, NewCommand(CGCmdEffectEvent::kCmdComplete, CGEffectEvent::kAddrToSelf,
                                                    CGEffectEvent::kHandlerToExternal));
        }
        CGEffectRun run;
        run.Start();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            switch (s.step) {
                case kPlay: run.Play(s.seconds); break;
                case kEnds: EXPECT_EQ(run.EndsUnsignalled(c.effect ? effect.get() : nullptr), s.completes); break;
                case kSignal: EXPECT_EQ(run.TakeSignal(), s.completes); break;
                case kDie: effect->alive = false; break;
                case kStart: run.Start(); break;
            }
        }
    }
}

}  // namespace
}  // namespace KV3::effectruntest
