// The I-spy letter's answer to events inside the scene layer alone: events
// reach it through its production, and a draw whose container cannot be
// found or made stops after emptying the subset.
#include <gtest/gtest.h>

#include <memory>

#include "scene/CGSetHintRuleEvent.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

TEST(CGISpyLetterTest, ADrawWithoutContainerEmptiesTheSubsetAndMakesNothing) {
    struct Case {
        const char16_t* container;
        const char16_t* templateName;
    };
    // No container kind is registered in this program, so a missing
    // container cannot be made; missing names stop the draw before looking.
    const Case cases[] = {{u"list", u"line"}, {u"", u"line"}, {u"list", u""}};
    for (const Case& c : cases) {
        Rig rig;
        auto* letter = new CGISpyLetter();
        for (const char16_t* name : {u"cup_1", u"key_1"}) {
            letter->AddFullSetName(name);
            letter->AddName(name);
        }
        std::unique_ptr<CGProduction> production(new CGProduction());
        production->AddLeftLetter(letter);
        Held<CGISpyEvent> event(new CGISpyEvent());
        event->m_nSubSetElementsCount = 2;
        event->m_strISpyContainerID.Assign(c.container);
        event->m_strTemplateStringName.Assign(c.templateName);
        const int32_t before = rig.root->GetChildCount();

        EXPECT_TRUE(production->OnEvent(rig.vm.get(), event.get()));
        EXPECT_EQ(letter->GetNameCount(), 0);
        EXPECT_FALSE(letter->Matches(u"cup_1"));
        EXPECT_EQ(rig.root->GetChildCount(), before);
    }
}

}  // namespace
}  // namespace KV3
