// Copies and clones of events: the common part, each kind's own fields, and
// the logic-event copy the logic machine sends ahead of appear events.
#include <gtest/gtest.h>

#include "scene/CGAppearLOEvent.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGLogicEvent.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::ChangeEveryProperty;
using eventtest::EventBytes;
using eventtest::Held;
using eventtest::Make;
using eventtest::MakeAs;
using eventtest::Narrow;

// Builds events with changed fields and checks what Clone, CopyFrom and CreateLogicEventCopy carry
// across. Changed supplies an event with altered properties, two object ids and a handler index,
// and its record bytes serve as the measure of equality. Cloning keeps the kind and all recorded
// fields, while copying between kinds is limited to what the two share. Object ids are appended by
// a copy and not replaced, which shapes several of the expected counts.
Held<CGEvent> Changed(int32_t kind) {
    auto event = Make(kind);
    ChangeEveryProperty(*event, 2);
    event->AddObjectId(u"key");
    event->AddObjectId(u"lamp");
    event->m_nHandlerIndex = 4;
    return event;
}

// A clone writes the same record as its source, so every field of the kind
// went across.
TEST(CGEventCopyTest, CloneOfEveryKindCopiesEveryFieldAndIsUnprocessed) {
    for (int32_t kind : eventtest::BuiltKinds()) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto source = Changed(kind);
        // Marks the source as processed first, so that the check on the clone shows the flag was
        // left behind and not merely unset on both.
        source->SetProcessed(true);
        Held<CGEvent> clone(source->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), source.get());
        EXPECT_EQ(clone->GetKind(), kind);
        EXPECT_FALSE(clone->IsProcessed());
        EXPECT_EQ(clone->m_nHandlerIndex, 4);
        // Comparing records covers the fields of each kind without naming them, so the same loop
        // serves for all kinds.
        EXPECT_EQ(EventBytes(*clone), EventBytes(*source));
    }
}

// Copies a command event into a movie event and back. Each must keep its own fields while the name
// and the object ids go across.
TEST(CGEventCopyTest, CopyAcrossKindsTakesTheCommonPartOnly) {
    auto command = MakeAs<CGCmdEvent>(EGLEID_CmdEvent);
    command->m_strEventName.Assign(u"go");
    command->m_nCmdID = EGCEC_DoHint;
    command->m_strArg1.Assign(u"arg");
    command->AddObjectId(u"key");
    auto movie = MakeAs<CGPlayMovieEvent>(EGLEID_PlayMovieEvent);
    movie->m_blFadeOut = false;
    movie->CopyFrom(command.get());
    EXPECT_EQ(Narrow(movie->m_strEventName.GetText()), "go");
    EXPECT_EQ(movie->m_nFrameAddr, EGFrameAddr_System);
    ASSERT_EQ(movie->m_arrStrLOIDS.GetCount(), 1);
    EXPECT_EQ(Narrow(movie->GetObjectId(0)), "key");
    // The movie's options stay as they were set, since a command event has nothing to replace them
    // with.
    EXPECT_EQ(movie->GetOptionFlags(), 27);
    EXPECT_EQ(movie->GetKind(), EGLEID_PlayMovieEvent);

    command->CopyFrom(movie.get());
    EXPECT_EQ(command->m_nCmdID, EGCEC_DoHint);
    EXPECT_EQ(Narrow(command->m_strArg1.GetText()), "arg");
    // The command held "key" and received the movie's "key" as well, so the list now has two equal
    // entries: duplicates are not filtered out.
    EXPECT_EQ(command->m_arrStrLOIDS.GetCount(), 2) << "copies append to the id list";

    // A null source leaves the event untouched, unlike the event array's CopyFrom, which empties
    // its target.
    command->CopyFrom(nullptr);
    EXPECT_EQ(Narrow(command->m_strEventName.GetText()), "go");
}

TEST(CGEventCopyTest, LogicCopyTakesTheMasksOfLogicAndAppearEventsOnly) {
    auto appear = MakeAs<CGAppearLOEvent>(EGLEID_AppearLOEvent);
    // The four masks use different bits, 1, 2, 4 and 8, so two masks exchanged during the copy
    // would show up.
    appear->m_nOn = 1;
    appear->m_nOff = 2;
    appear->m_nAvailableOn = 4;
    appear->m_nAvailableOff = 8;
    appear->m_strLOID.Assign(u"vase");
    Held<CGEvent> copy(CGEvent::CreateLogicEventCopy(appear.get()));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetKind(), EGLEID_LogicEvent);
    auto& logic = static_cast<CGLogicEvent&>(*copy);
    EXPECT_EQ(logic.m_nOn, 1);
    EXPECT_EQ(logic.m_nOff, 2);
    EXPECT_EQ(logic.m_nAvailableOn, 4);
    EXPECT_EQ(logic.m_nAvailableOff, 8);
    EXPECT_EQ(Narrow(logic.m_strLOID.GetText()), "vase");
    EXPECT_EQ(Narrow(logic.m_strEventName.GetText()), "appear_");

    auto counter = MakeAs<CGCounterEvent>(EGLEID_CounterEvent);
    counter->m_nValue = 9;
    Held<CGEvent> fromCounter(CGEvent::CreateLogicEventCopy(counter.get()));
    auto& none = static_cast<CGLogicEvent&>(*fromCounter);
    // The OR of the four masks is 0 only if each of them is 0, so one check covers them all. The
    // counter's value 9 must not leak into any of them.
    EXPECT_EQ(none.m_nOn | none.m_nOff | none.m_nAvailableOn | none.m_nAvailableOff, 0);

    EXPECT_EQ(CGEvent::CreateLogicEventCopy(nullptr), nullptr);

    // An appear event takes the masks of a logic event but keeps its own part.
    auto target = MakeAs<CGAppearLOEvent>(EGLEID_AppearLOEvent);
    target->m_blAppear = false;
    target->CopyFrom(&logic);
    EXPECT_EQ(target->m_nAvailableOff, 8);
    EXPECT_FALSE(target->m_blAppear);
}

TEST(CGEventCopyTest, ColourCloneHoldsElementsOfItsOwn) {
    auto colours = MakeAs<CGColorEvent>(EGLEID_ColorEvent);
    // The call returns the index of the new element, which is 0 in an empty array. A failed call
    // would stop the test before the access below.
    ASSERT_EQ(colours->AddNewArrayElement(u"m_arrColors"), 0);
    colours->m_arrColors.GetItems()[0]->m_dwColor = 0x11223344u;
    Held<CGEvent> clone(colours->Clone());
    auto& copied = static_cast<CGColorEvent&>(*clone);
    ASSERT_EQ(copied.m_arrColors.GetCount(), 1);
    EXPECT_NE(copied.m_arrColors.GetItems()[0], colours->m_arrColors.GetItems()[0]);
    EXPECT_EQ(copied.m_arrColors.GetItems()[0]->m_dwColor, 0x11223344u);
    // The clone's array is the only holder of the copied element, so it goes away with the clone.
    EXPECT_EQ(copied.m_arrColors.GetItems()[0]->GetRefCount(), 1);
}

TEST(CGEventCopyTest, CopyOfItselfChangesNothing) {
    // Changed gives the event two object ids. Copies append to that list, so a self-copy without a
    // guard would write four ids and alter the record.
    auto event = Changed(EGLEID_ChangePropertyEvent);
    const std::vector<uint8_t> before = EventBytes(*event);
    event->CopyFrom(event.get());
    EXPECT_EQ(EventBytes(*event), before);
}

}  // namespace
}  // namespace KV3
