// The I-spy letter's draw against real containers, text lines and number
// objects inside a level: groups drawn in the generator's order, one
// counted line per group, the number object's true value, the HO test mode,
// the clearing of an earlier draw and the early stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/CGContainerLevelObject.h"
#include "objects/CGNumberLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "platform/os/Random.h"
#include "scene/CGLevel.h"
#include "scene/CGSetHintRuleEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

// A level whose root frame holds the container "list" and the number
// object "found" and whose templates frame holds the text line "line".
struct DrawRig {
    DrawRig() {
        level->SetRootFrame(root.get());
        level->SetTemplatesFrame(templates.get());
        EXPECT_TRUE(level->CreateLogicVM(&user));
        vm = level->PeekLogicVM();
        Held<CGTextStringLevelObject> line(new CGTextStringLevelObject());
        line->SetName(u"line");
        templates->AddChild(line.get());
        Held<CGNumberLevelObject> held(new CGNumberLevelObject());
        held->SetName(u"found");
        root->AddChild(held.get());
        number = held.get();
        Held<CGContainerLevelObject> list(new CGContainerLevelObject());
        list->SetName(u"list");
        root->AddChild(list.get());
    }
    ~DrawRig() { level->CleanUp(nullptr); }

    Held<CGISpyEvent> Event(int32_t count, const char16_t* templateName = u"line") {
        Held<CGISpyEvent> event(new CGISpyEvent());
        event->m_nSubSetElementsCount = count;
        event->m_strTemplateStringName.Assign(templateName);
        event->m_strISpyContainerID.Assign(u"list");
        event->m_strNumberObjectID.Assign(u"found");
        return event;
    }
    // "name:counter" of each child of the container ("name:-" for one that
    // is no text line), in order.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        CGCountedRef<CGLevelObject> list;
        list.Adopt(root->FindChildByName(u"list"));
        if (!list) return out;
        for (int32_t i = 0; i < list->GetChildCount(); ++i) {
            CGCountedRef<CGLevelObject> child;
            child.Adopt(list->GetChild(i));
            auto* line = dynamic_cast<CGTextStringLevelObject*>(child.Peek());
            const std::string counter = line ? std::to_string(line->m_nCounter) : "-";
            out.push_back(Text(child->GetName()) + ":" + counter);
        }
        return out;
    }

    Journal journal;
    RecordingUser user{journal};
    Held<CGLevel> level{new CGLevel()};
    Held<CGLevelFrame> root{new CGLevelFrame()};
    Held<CGLevelFrame> templates{new CGLevelFrame()};
    CGLogicVM* vm = nullptr;
    CGNumberLevelObject* number = nullptr;
};

std::vector<std::string> Subset(const CGISpyLetter& letter) {
    std::vector<std::string> out;
    for (const CGString& name : letter.GetNames()) out.push_back(Text(name.GetText()));
    return out;
}

// The order the draw must take the groups in: each pick is the generator's
// next value modulo the groups left.
std::vector<std::string> GeneratorOrder(uint32_t seed, std::vector<std::string> groups, int32_t count) {
    plat::Random::Seed(seed);
    std::vector<std::string> order;
    for (; count > 0 && !groups.empty(); --count) {
        const auto picked = groups.begin() + plat::Random::Next() % static_cast<int32_t>(groups.size());
        order.push_back(*picked);
        groups.erase(picked);
    }
    return order;
}

TEST(CGISpyLetterDrawTest, DrawsWholeGroupsInTheGeneratorsOrder) {
    struct Case {
        std::vector<const char16_t*> fullSet;
        int32_t count;
        bool testMode;
        std::vector<std::string> groups;  // "key_i:size", in group order
    };
    const Case cases[] = {
        {{u"cup_1", u"cup_2", u"key_1", u"ring"}, 5, false, {"cup_i:2", "key_i:1"}},
        {{u"cup_1", u"cup_2", u"key_1", u"ring"}, 1, false, {"cup_i:2", "key_i:1"}},
        {{u"cup_1", u"cup_2", u"key_1", u"ring"}, 0, true, {"cup_i:2", "key_i:1"}},
        {{u"a_b_1", u"a_b_2", u"a_c", u"d_1"}, 3, false, {"a_b_i:2", "a_i:1", "d_i:1"}},
        {{u"ring", u"lamp"}, 4, false, {}},
    };
    for (uint32_t seed : {1u, 7u, 12345u}) {
        for (const Case& c : cases) {
            DrawRig rig;
            if (c.testMode) rig.level->SetSysVariable(u"SysVar_HOTestMode", true, false);
            CGISpyLetter letter;
            for (const char16_t* name : c.fullSet) letter.AddFullSetName(name);
            const int32_t count = c.testMode ? static_cast<int32_t>(c.fullSet.size()) : c.count;
            const std::vector<std::string> expected = GeneratorOrder(seed, c.groups, count);

            plat::Random::Seed(seed);
            Held<CGISpyEvent> event = rig.Event(c.count);
            EXPECT_TRUE(letter.OnEvent(rig.vm, event.get()));

            EXPECT_EQ(rig.Lines(), expected) << seed << " " << c.count;
            int32_t total = 0;
            for (const std::string& line : expected) total += std::stoi(line.substr(line.find(':') + 1));
            EXPECT_EQ(rig.number->m_nTrueValue, total);
            EXPECT_EQ(letter.GetNameCount(), total);
            for (const CGString& name : letter.GetNames()) {
                const std::string text = Text(name.GetText());
                const std::string line = text.substr(0, text.rfind('_')) + "_i:";
                bool drawn = false;
                for (const std::string& e : expected) drawn = drawn || e.rfind(line, 0) == 0;
                EXPECT_TRUE(drawn) << text;
            }
        }
    }
}

TEST(CGISpyLetterDrawTest, ANewDrawReplacesTheLinesOfTheLast) {
    DrawRig rig;
    CGISpyLetter letter;
    for (const char16_t* name : {u"cup_1", u"cup_2", u"key_1", u"ring"}) letter.AddFullSetName(name);
    Held<CGISpyEvent> event = rig.Event(2);
    plat::Random::Seed(3);
    letter.OnEvent(rig.vm, event.get());
    EXPECT_EQ(Subset(letter), (std::vector<std::string>{"cup_1", "cup_2", "key_1"}));
    // The next draw removes the container's children named by the subset,
    // and only those.
    CGCountedRef<CGLevelObject> list;
    list.Adopt(rig.root->FindChildByName(u"list"));
    for (const char16_t* name : {u"cup_2", u"ring"}) {
        Held<objtest::NamedObject> piece(new objtest::NamedObject(name));
        list->AddChild(piece.get());
    }
    event->m_nSubSetElementsCount = 1;
    letter.OnEvent(rig.vm, event.get());
    std::vector<std::string> names;
    for (const std::string& line : rig.Lines()) names.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(std::count(names.begin(), names.end(), "cup_2"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ring"), 1);
    EXPECT_EQ(names.size(), 4u);  // the first draw's two lines, ring, one new line

    // Without its template the draw stops after clearing: no new line, an
    // empty subset, the number object left as it was.
    rig.number->m_nTrueValue = 42;
    Held<CGISpyEvent> broken = rig.Event(2, u"missing");
    EXPECT_TRUE(letter.OnEvent(rig.vm, broken.get()));
    EXPECT_EQ(rig.Lines().size(), 4u);
    EXPECT_EQ(letter.GetNameCount(), 0);
    EXPECT_EQ(rig.number->m_nTrueValue, 42);
}

TEST(CGISpyLetterDrawTest, OnlyIspyEventsDraw) {
    DrawRig rig;
    CGISpyLetter letter;
    letter.AddFullSetName(u"cup_1");
    Held<CGISpyEvent> event = rig.Event(1);
    EXPECT_FALSE(letter.OnEvent(nullptr, event.get()));
    EXPECT_FALSE(letter.OnEvent(rig.vm, nullptr));
    Held<CGCmdEvent> other = Command(1, u"other");
    EXPECT_TRUE(letter.OnEvent(rig.vm, other.get()));
    EXPECT_EQ(letter.GetNameCount(), 0);
    EXPECT_TRUE(rig.Lines().empty());
    EXPECT_EQ(rig.number->m_nTrueValue, -1);
}

// A missing container is made in the root frame under its default name; a
// root object of that name that is no container stops the draw.
TEST(CGISpyLetterDrawTest, MakesAMissingContainerAndRefusesAnObjectOfAnotherClass) {
    DrawRig rig;
    CGISpyLetter letter;
    letter.AddFullSetName(u"cup_1");
    Held<CGISpyEvent> event = rig.Event(1);
    event->m_strISpyContainerID.Assign(u"fresh");
    const int32_t before = rig.root->GetChildCount();
    EXPECT_TRUE(letter.OnEvent(rig.vm, event.get()));
    ASSERT_EQ(rig.root->GetChildCount(), before + 1);
    CGCountedRef<CGLevelObject> made;
    made.Adopt(rig.root->GetChild(before));
    EXPECT_EQ(made->GetCLSID(), EGLevObjCLSID_Container);
    EXPECT_EQ(made->GetChildCount(), 1);
    EXPECT_EQ(rig.number->m_nTrueValue, 1);

    rig.number->m_nTrueValue = 42;
    event->m_strISpyContainerID.Assign(u"found");
    EXPECT_TRUE(letter.OnEvent(rig.vm, event.get()));
    EXPECT_EQ(letter.GetNameCount(), 0);
    EXPECT_EQ(rig.number->m_nTrueValue, 42);
}

}  // namespace
}  // namespace KV3
