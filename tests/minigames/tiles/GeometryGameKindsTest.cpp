// The factory's kinds of the pairs memory, similar-tiles, rings and gear
// games: class codes, default names, flag masks, the skip command.
#include <gtest/gtest.h>

#include <string>

#include "foundation/KindTable.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevelObject.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/Counted.h"

namespace KV3 {
namespace {

template <class T>
using Held = kv3test::Counted<T>;

// Two numbers identify a game. The kind, such as 22, makes it through the factory and comes back
// from GetCLSID; the class code, such as 0x447, comes back from GetClassID.
TEST(GeometryGameKinds, EachKindMakesItsGameWithItsDefaults) {
    struct Case {
        int32_t kind;
        int32_t classId;
        const char* name;
        uint32_t flags;
        uint32_t available;
    };
    // The available mask exceeds the starting flags by 0x600000C7 - 0x60000006 = 0xC1. Those are
    // the bits that the skip test below expects to be switched on.
    const Case cases[] = {
        {22, 0x447, "memorizer_", 0x60000006u, 0x600000C7u},
        {23, 0x449, "similarity_", 0x60000006u, 0x600000C7u},
        {25, 0x450, "rings_", 0x60000006u, 0x600000C7u},
        {27, 0x452, "gearwheel_", 0x60000006u, 0x600000C7u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Fatal, because the next line follows the pointer.
        ASSERT_NE(CGLevelObject::Kinds().Find(c.kind), nullptr);
        EXPECT_EQ(CGLevelObject::Kinds().Find(c.kind)->classId, c.classId);
        Held<CGLevelObject> object(CGLevelObject::CreateByClassID(c.kind));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), c.classId);
        EXPECT_EQ(object->GetCLSID(), c.kind);
        EXPECT_EQ(eventtest::Narrow(object->GetName()), c.name);
        EXPECT_EQ(object->m_nFlags, c.flags);
        EXPECT_EQ(object->m_nAvailableFlags, c.available);
        EXPECT_EQ(object->GetPosition(), CGVector3{});
    }
}

TEST(GeometryGameKinds, OnlyTheSkipCommandSkipsAndEveryCommandIsMarkedProcessed) {
    for (int32_t kind : {22, 23, 25, 27}) {
        SCOPED_TRACE(kind);
        struct Case {
            int32_t command;
            bool skips;
        };
        for (const Case& c : {Case{12, false}, Case{14, false}, Case{13, true}}) {
            // A new game for each command, since a skip leaves its bits set and would hide what
            // the next command does.
            Held<CGLevelObject> object(CGLevelObject::CreateByClassID(kind));
            Held<CGCmdEvent> event(new CGCmdEvent());
            event->m_nCmdID = c.command;
            object->ExecuteEvent(event.get());
            EXPECT_TRUE(event->IsProcessed());
            // A skip switches on the whole of 0xC1 and the other commands none of it. Being marked
            // as processed therefore does not tell whether a command had an effect.
            EXPECT_EQ(object->m_nFlags & 0xC1u, c.skips ? 0xC1u : 0u) << "command " << c.command;
        }
        Held<CGLevelObject> object(CGLevelObject::CreateByClassID(kind));
        Held<CGCmdStringEvent> text(new CGCmdStringEvent());
        text->m_strCmdID.Assign(u"left");
        object->ExecuteEvent(text.get());
        EXPECT_TRUE(text->IsProcessed());
        EXPECT_EQ(object->m_nFlags & 0xC1u, 0u) << "another command text does not skip";
        // Taking 0xC1 out of the mask leaves the completion nothing it may set, so the flags have
        // to come out as they were.
        object->m_nAvailableFlags = 0x60000006u;
        text->m_strCmdID.Assign(u"skip_btn");
        object->ExecuteEvent(text.get());
        EXPECT_EQ(object->m_nFlags, 0x60000006u) << "without the bits available the game completes silently";
        object->ExecuteEvent(nullptr);
    }
}

// One object goes through the whole sequence, so each refused call must leave it fit for the next.
// A failed Load that half cleared the game would show in the later calls or in the name at the
// end.
TEST(GeometryGameKinds, NullFilesEventsRenderersAndOutPointersAreRefusedQuietly) {
    // A new game is hit at (5, 5) only by the rings' default hit rect.
    struct Case {
        int32_t kind;
        bool hit;
    };
    for (const Case& c : {Case{22, false}, Case{23, false}, Case{25, true}, Case{27, false}}) {
        SCOPED_TRACE(c.kind);
        Held<CGLevelObject> made(CGLevelObject::CreateByClassID(c.kind));
        // A plain pointer into the object that made holds. It takes no reference and must not be
        // released.
        auto* game = dynamic_cast<CGMiniGameLevelObject*>(made.get());
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(game->Save(nullptr));
        EXPECT_FALSE(game->Load(nullptr, nullptr, nullptr, false));
        EXPECT_FALSE(game->SaveState(nullptr, nullptr));
        EXPECT_FALSE(game->LoadState(nullptr, nullptr, nullptr, nullptr, false));
        EXPECT_FALSE(game->Render(nullptr));
        // The calls from here to Update return nothing that is checked; they pass by coming back
        // without a crash.
        game->ExecuteEvent(nullptr);
        game->SetResourceContext(nullptr, nullptr);
        game->OnLoadResources();
        game->OnRecreateResources(nullptr, CGMiniGameLevelObject::kManagedResources);
        game->OnFreeResources(nullptr, CGMiniGameLevelObject::kManagedResources);
        game->Reset();
        game->Update(1, 0.5f);
        // The third argument is an out pointer. Null has to be accepted when there is a hit as
        // well, which the rings case tries.
        EXPECT_EQ(game->HitTest(5.0f, 5.0f, nullptr), c.hit);
        const char16_t* before = game->GetName();
        EXPECT_TRUE(before && before[0]) << "nothing of the above emptied the game";
    }
}

}  // namespace
}  // namespace KV3
