// The replace handler: its states, the flight, the drop with its events,
// target and new object, the end, and Finish before a save.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "foundation/WaitBounds.h"
#include "objects/CGCounterLevelObject.h"
#include "objects/CGReplaceHandler.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// A piece of the scene placed at a point.
class ReplaceHandlerPiece final : public objtest::NamedObject {
public:
    ReplaceHandlerPiece(const char16_t* name, float x, float y, uint32_t flags) : NamedObject(name) {
        m_vPos = {x, y, 0.0f};
        m_nAvailableFlags = 0xFFFFFFFFu & ~EGLevObjFlags_Replaced;
        m_nFlags = flags;
    }
};

constexpr uint32_t kReplaceHandlerShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
// An event the machine does not act on: it reaches the user handler, whose
// journal then shows the order of the phases.
Held<CGCmdEvent> Marker(const char16_t* name) { return Command(9999, name); }

struct HandlerRig : Rig {
    HandlerRig() {
        fly = Add(new ReplaceHandlerPiece(u"fly", 0.0f, 0.0f, kReplaceHandlerShown | EGLevObjFlags_DragAndDrop));
        target = Add(new ReplaceHandlerPiece(u"target", 100.0f, 0.0f, kReplaceHandlerShown));
        fresh = Add(new ReplaceHandlerPiece(u"fresh", 100.0f, 0.0f, EGLevObjFlags_Enable));
        replaceTemplate->m_fFlyingSpeed = 100.0f;
        replaceTemplate->m_blFlySin = false;
        replaceTemplate->m_arrOnFlyEvents.Add(Marker(u"fly").get());
        replaceTemplate->m_arrOnDropEvents.Add(Marker(u"drop").get());
        Activate(zoom.get());
    }
    template <class T>
    T* Add(T* object) {
        Held<T> held(object);
        zoom->AddChild(object);
        return object;
    }
    // The handler set up as the machine does and started.
    CGReplaceHandler& Start() {
        handler->SetTemplate(replaceTemplate.get());
        handler->SetFlyObject(fly);
        handler->SetTarget(target);
        handler->SetNewObject(fresh);
        handler->m_vStartPos = fly->GetPosition();
        handler->m_fTargetScale = 0.5f;
        handler->EnterState(replaceTemplate->m_blScale ? CGReplaceHandler::kShrink : CGReplaceHandler::kFly, 0);
        return *handler;
    }
    // A fresh handler of the rig's template entered at the flight: with a
    // template that does not fly, it drops onto the target at once.
    Held<CGReplaceHandler> Drop(CGLevelObject* target, CGLevelObject* added, bool deleteTarget = false) {
        Held<CGReplaceHandler> dropped(new CGReplaceHandler());
        dropped->SetTemplate(replaceTemplate.get());
        dropped->SetTarget(target);
        dropped->SetNewObject(added);
        dropped->m_blDelTarget = deleteTarget;
        dropped->EnterState(CGReplaceHandler::kFly, 0);
        return dropped;
    }
    std::string Users() const {
        std::string out;
        for (const std::string& entry : journal) {
            if (entry.rfind("user:", 0) == 0) out += (out.empty() ? "" : " ") + entry.substr(5);
        }
        return out;
    }

    Held<CGReplaceLevelObject> replaceTemplate{new CGReplaceLevelObject()};
    Held<CGReplaceHandler> handler{new CGReplaceHandler()};
    ReplaceHandlerPiece* fly = nullptr;
    ReplaceHandlerPiece* target = nullptr;
    ReplaceHandlerPiece* fresh = nullptr;
};

TEST(CGReplaceHandlerTest, AFlightShrinksFliesDropsAndEnds) {
    HandlerRig rig;
    rig.handler->m_blScaleFly = true;
    CGReplaceHandler& handler = rig.Start();
    EXPECT_EQ(handler.GetState(), CGReplaceHandler::kShrink);
    EXPECT_EQ(rig.fly->m_nFlags & (EGLevObjFlags_DragAndDrop | EGLevObjFlags_Visible), 0u);
    EXPECT_NE(rig.fly->m_nFlags & EGLevObjFlags_Replaced, 0u) << "drawn by the handler while it shrinks";

    // The shrink ends when the scale fade-out is over.
    rig.fly->m_nFlags &= ~EGLevObjFlags_ScaleFadeOut;
    EXPECT_EQ(handler.Update(1, 0, 0.0f), CGReplaceHandler::kFly);
    EXPECT_EQ(rig.Users(), "fly");

    // 100 units at 100 per second: half way after 0.5 s, then the update
    // that reaches the end drops without moving the object onto the target.
    handler.Update(2, 0, 0.5f);
    EXPECT_FLOAT_EQ(rig.fly->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(rig.fly->m_vScale.x, 0.75f);
    EXPECT_EQ(handler.Update(3, 0, 0.6f), CGReplaceHandler::kDropped);
    EXPECT_FLOAT_EQ(rig.fly->GetPosition().x, 50.0f);
    EXPECT_EQ(rig.Users(), "fly drop");
    EXPECT_EQ(rig.target->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_NE(rig.fresh->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_NE(rig.fly->m_nFlags & EGLevObjFlags_DragAndDrop, 0u) << "the drag bit comes back at the drop";

    EXPECT_EQ(handler.Update(4, 0, 1.4f), CGReplaceHandler::kDropped);
    EXPECT_FALSE(handler.IsFinished());
    EXPECT_EQ(handler.Update(5, 0, 0.2f), CGReplaceHandler::kDone);
    EXPECT_TRUE(handler.IsFinished());
    EXPECT_EQ(rig.fly->m_nFlags & EGLevObjFlags_Replaced, 0u);
}

TEST(CGReplaceHandlerTest, TemplatesWithoutFlightOrSpeedDropEarly) {
    struct Case {
        const char* what;
        bool scale;
        bool fly;
        float speed;
        float seconds;
        int32_t stateAfterStart;
        int32_t stateAfterUpdate;
    };
    const Case cases[] = {
        {"no flight, no shrink: drops inside the set-up", false, false, 100.0f, 0.01f, CGReplaceHandler::kDropped,
         CGReplaceHandler::kDropped},
        {"zero speed drops on the first update", false, true, 0.0f, 0.01f, CGReplaceHandler::kFly,
         CGReplaceHandler::kDropped},
        {"NaN speed drops on the first update", false, true, std::nanf(""), 0.01f, CGReplaceHandler::kFly,
         CGReplaceHandler::kDropped},
        {"zero length drops on the first update", false, true, 100.0f, 0.01f, CGReplaceHandler::kFly,
         CGReplaceHandler::kDropped},
        {"zero length drops on a first update of no time", false, true, 100.0f, 0.0f, CGReplaceHandler::kFly,
         CGReplaceHandler::kDropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandlerRig rig;
        rig.replaceTemplate->m_blScale = c.scale;
        rig.replaceTemplate->m_blFly = c.fly;
        rig.replaceTemplate->m_fFlyingSpeed = c.speed;
        if (std::string(c.what).find("zero length") == 0) rig.target->m_vPos = rig.fly->m_vPos;
        const CGVector3 from = rig.fly->GetPosition();
        CGReplaceHandler& handler = rig.Start();
        EXPECT_EQ(handler.GetState(), c.stateAfterStart);
        EXPECT_EQ(handler.Update(1, 0, c.seconds), c.stateAfterUpdate);
        EXPECT_EQ(rig.Users(), c.fly ? "fly drop" : "drop") << "no flight events without a flight";
        EXPECT_EQ(rig.fly->GetPosition(), from) << "the flown object stays where it was";
    }
}

// A piece whose fades never end: its update leaves its flags alone.
class StuckHandlerPiece final : public objtest::NamedObject {
public:
    StuckHandlerPiece() : NamedObject(u"stuck") {
        m_nAvailableFlags = 0xFFFFFFFFu & ~EGLevObjFlags_Replaced;
        m_nFlags = kReplaceHandlerShown;
    }
    bool Update(int32_t, float) override { return false; }
};

// Every wait of a flight ends: a fly object that never ends its shrink or
// stays shown is waited for the longest motion, a flight too slow to
// arrive lands within it, and without a fly object (a clone that could
// not be made) there is nothing to wait for.
TEST(CGReplaceHandlerTest, EveryWaitOfAFlightEnds) {
    enum EFly { kNone, kStuck, kStill };
    struct Case {
        const char* what;
        int32_t state;
        EFly fly;
        float speed;
        float atLeast;  // seconds of updates of 0.5 s before the state is left
        float within;
        int32_t next;
    };
    const Case cases[] = {
        {"a shrink that never ends", CGReplaceHandler::kShrink, kStuck, 100.0f, kWaitLongestMotion - 0.5f,
         kWaitLongestMotion, CGReplaceHandler::kFly},
        {"a fly object that stays shown", CGReplaceHandler::kWaitHidden, kStuck, 100.0f, kWaitLongestMotion - 0.5f,
         kWaitLongestMotion, CGReplaceHandler::kFly},
        {"a shrink at a scale speed of 0", CGReplaceHandler::kShrink, kStill, 100.0f, 0.5f, 3.5f,
         CGReplaceHandler::kFly},
        {"a shrink without a fly object", CGReplaceHandler::kShrink, kNone, 100.0f, 0.5f, 0.5f,
         CGReplaceHandler::kFly},
        {"a wait without a fly object", CGReplaceHandler::kWaitHidden, kNone, 100.0f, 0.5f, 0.5f,
         CGReplaceHandler::kFly},
        {"a flight too slow to arrive", CGReplaceHandler::kFly, kStill, 1e-30f, kWaitLongestMotion - 0.5f,
         kWaitLongestMotion + 0.5f, CGReplaceHandler::kDropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandlerRig rig;
        rig.replaceTemplate->m_blScale = false;
        rig.replaceTemplate->m_fFlyingSpeed = c.speed;
        Held<StuckHandlerPiece> stuck(new StuckHandlerPiece());
        rig.zoom->AddChild(stuck.get());
        rig.fly->m_fFadeScaleSpeedOut = 0.0f;
        CGLevelObject* flies = c.fly == kStuck ? static_cast<CGLevelObject*>(stuck.get()) : rig.fly;
        CGReplaceHandler& handler = *rig.handler;
        handler.SetTemplate(rig.replaceTemplate.get());
        handler.SetFlyObject(c.fly == kNone ? nullptr : flies);
        handler.SetTarget(rig.target);
        handler.SetNewObject(rig.fresh);
        handler.m_vStartPos = rig.fly->GetPosition();
        handler.EnterState(c.state, 0);
        ASSERT_EQ(handler.GetState(), c.state);
        float elapsed = 0.0f;
        for (int32_t id = 1; handler.GetState() == c.state && elapsed < 3.0f * kWaitLongestMotion; ++id) {
            handler.Update(id, 0, 0.5f);
            elapsed += 0.5f;
        }
        EXPECT_EQ(handler.GetState(), c.next);
        EXPECT_GE(elapsed, c.atLeast);
        EXPECT_LE(elapsed, c.within);
    }
}

// A counting target that the replacement deletes (the default) stays in its
// frame until its last find.
TEST(CGReplaceHandlerTest, ATextLineTargetCountsDownThenGreysAndShowsTheNewObject) {
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted at the end" : "kept");
        HandlerRig rig;
        rig.replaceTemplate->m_blScale = false;
        rig.replaceTemplate->m_blFly = false;
        // Held here too: a deleted target leaves its frame.
        Held<CGTextStringLevelObject> line(new CGTextStringLevelObject());
        rig.zoom->AddChild(line.get());
        line->m_nFlags = kReplaceHandlerShown;
        line->m_nCounter = 2;
        struct Step {
            int32_t counter;
            bool grey;
            bool freshShown;
        };
        const Step steps[] = {{1, false, false}, {0, true, true}};
        for (const Step& step : steps) {
            rig.Drop(line.get(), rig.fresh, deleted);
            EXPECT_EQ((rig.fresh->m_nFlags & EGLevObjFlags_Visible) != 0, step.freshShown);
            const bool kept = rig.zoom->IndexOfChild(line.get()) >= 0;
            EXPECT_EQ(kept, !(deleted && step.counter == 0)) << step.counter;
            if (!kept) continue;  // cleaned up
            EXPECT_EQ(line->m_nCounter, step.counter);
            EXPECT_EQ((line->m_nUserExecFlags & CGTextStringLevelObject::kGreyUserFlag) != 0, step.grey);
            EXPECT_NE(line->m_nFlags & EGLevObjFlags_Visible, 0u) << "the line stays visible";
        }
    }
}

TEST(CGReplaceHandlerTest, ASilhouetteCounterTargetCountsDownThenHidesAndShowsTheNewObject) {
    HandlerRig rig;
    rig.replaceTemplate->m_blScale = false;
    rig.replaceTemplate->m_blFly = false;
    struct Step {
        int32_t value;
        bool targetShown;
        bool freshShown;
    };
    const Step steps[] = {{2, true, false}, {1, true, false}, {0, false, true}};
    for (bool deleted : {false, true}) {
        // Held here too: a deleted target leaves its frame.
        Held<CGCounterLevelObject> counter(new CGCounterLevelObject());
        rig.zoom->AddChild(counter.get());
        counter->m_nAvailableFlags |= kReplaceHandlerShown;
        counter->m_nFlags |= kReplaceHandlerShown;
        counter->SetInventoryCategory(CGLogicVM::kSilhouetteItems);
        counter->SetValue(3);
        rig.fresh->SetFlags(0, EGLevObjFlags_Visible);
        for (const Step& step : steps) {
            rig.Drop(counter.get(), rig.fresh, deleted);
            EXPECT_EQ(counter->GetValue(), step.value);
            EXPECT_EQ(rig.zoom->IndexOfChild(counter.get()) >= 0, !(deleted && step.value == 0)) << step.value;
            EXPECT_EQ((counter->m_nFlags & EGLevObjFlags_Visible) != 0, step.targetShown) << step.value;
            EXPECT_EQ((rig.fresh->m_nFlags & EGLevObjFlags_Visible) != 0, step.freshShown) << step.value;
        }
    }
    // A counter of another category is hidden at the first drop.
    auto* counter = rig.Add(new CGCounterLevelObject());
    counter->m_nAvailableFlags |= kReplaceHandlerShown;
    counter->SetFlags(EGLevObjFlags_Visible, 0);
    counter->SetInventoryCategory(0);
    counter->SetValue(3);
    rig.Drop(counter, nullptr);
    EXPECT_EQ(counter->GetValue(), 3);
    EXPECT_EQ(counter->m_nFlags & EGLevObjFlags_Visible, 0u);
}

TEST(CGReplaceHandlerTest, ACounterAsNewObjectCountsOneMoreShownOrNot) {
    for (bool shownBefore : {false, true}) {
        HandlerRig rig;
        rig.replaceTemplate->m_blScale = false;
        rig.replaceTemplate->m_blFly = false;
        auto* counter = rig.Add(new CGCounterLevelObject());
        counter->m_nAvailableFlags |= kReplaceHandlerShown;
        if (shownBefore) counter->m_nFlags |= EGLevObjFlags_Visible;
        counter->SetValue(4);
        Held<CGReplaceHandler> handler(new CGReplaceHandler());
        handler->SetTemplate(rig.replaceTemplate.get());
        handler->SetTarget(rig.target);
        handler->SetNewObject(counter);
        handler->EnterState(CGReplaceHandler::kFly, 0);
        EXPECT_EQ(counter->GetValue(), 5) << shownBefore;
        EXPECT_NE(counter->m_nFlags & EGLevObjFlags_Visible, 0u);
    }
}

// Counts stored at the ends of the int32 range wrap instead of overflowing:
// a stack counter and a text line counting down, a new counter counting up.
TEST(CGReplaceHandlerTest, CountsAtTheInt32EndsWrap) {
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    HandlerRig rig;
    rig.replaceTemplate->m_blScale = false;
    rig.replaceTemplate->m_blFly = false;
    auto* stack = rig.Add(new CGCounterLevelObject());
    stack->SetInventoryCategory(CGLogicVM::kSilhouetteItems);
    stack->SetValue(kLow);
    auto* line = rig.Add(new CGTextStringLevelObject());
    line->m_nCounter = kLow;
    auto* fresh = rig.Add(new CGCounterLevelObject());
    fresh->SetValue(kHigh);
    const std::pair<CGLevelObject*, CGLevelObject*> replacements[] = {
        {stack, nullptr}, {line, nullptr}, {rig.target, fresh}};
    for (const auto& [target, added] : replacements) {
        Held<CGReplaceHandler> handler(new CGReplaceHandler());
        handler->SetTemplate(rig.replaceTemplate.get());
        handler->SetTarget(target);
        handler->SetNewObject(added);
        handler->EnterState(CGReplaceHandler::kFly, 0);
    }
    EXPECT_EQ(stack->GetValue(), kHigh);
    EXPECT_EQ(line->m_nCounter, kHigh);
    EXPECT_EQ(fresh->GetValue(), kLow);
}

// At the end a silhouette counter whose family shows no object in the
// active frame (and has none in flight) is marked as missing its
// counterpart.
TEST(CGReplaceHandlerTest, TheEndMarksASilhouetteCounterWithoutShownFamily) {
    for (bool familyShown : {false, true}) {
        HandlerRig rig;
        auto* counter = new CGCounterLevelObject();
        {
            Held<CGCounterLevelObject> held(counter);
            rig.root->AddChild(counter);
        }
        counter->SetName(u"key_inv");
        counter->SetInventoryCategory(CGLogicVM::kSilhouetteItems);
        rig.Add(new ReplaceHandlerPiece(u"hall_key_2", 0.0f, 0.0f,
                                        familyShown ? kReplaceHandlerShown : EGLevObjFlags_Enable));
        Held<CGReplaceHandler> handler(new CGReplaceHandler());
        handler->SetTemplate(rig.replaceTemplate.get());
        handler->SetTarget(counter);
        handler->EnterState(CGReplaceHandler::kDone, 0);
        EXPECT_EQ((counter->m_nUserExecFlags & CGLogicVM::kCounterpartMissing) != 0, !familyShown);
    }
}

TEST(CGReplaceHandlerTest, FinishLeavesTheSceneAsAfterTheFlightAndRemovesAClone) {
    HandlerRig rig;
    rig.replaceTemplate->m_blScale = false;
    auto* clone = rig.Add(new ReplaceHandlerPiece(u"fly_clone", 0.0f, 0.0f, kReplaceHandlerShown));
    rig.fly = clone;
    CGReplaceHandler& handler = rig.Start();
    handler.m_blCloneFly = true;
    handler.Update(1, 0, 0.1f);
    handler.Finish(0);
    EXPECT_TRUE(handler.IsFinished());
    EXPECT_EQ(rig.Users(), "fly drop");
    EXPECT_EQ(rig.target->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_NE(rig.fresh->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_EQ(rig.zoom->IndexOfChild(clone), -1) << "the cloned fly object leaves its frame";
    CGCountedRef<CGLevelObject> flying;
    flying.Adopt(handler.GetFlyObjectRef());
    EXPECT_EQ(flying.Peek(), clone);
}

}  // namespace
}  // namespace KV3
