// Searches by name inside a query pass, served by the frame's and the
// namespaces' name indexes, answer what the list walk outside a pass
// answers, through additions, removals, moves and renames between passes,
// with equal names taken in list order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGNameIndex.h"
#include "scene/CGNamespace.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;
using objtest::NamedObject;

constexpr uint32_t kEnable = EGLevObjFlags_Enable;
constexpr uint32_t kVisible = EGLevObjFlags_Visible;

// The name and flags are all the searches look at, so nothing else is set up. The caller owns the
// returned reference.
Held<NamedObject> Object(const char16_t* name, uint32_t flags) {
    Held<NamedObject> object(new NamedObject(name));
    object->m_nFlags = flags;
    return object;
}

Held<CGBasicLogicVariable> Variable(const char16_t* name, bool value) {
    // CreateByKind hands over a new reference, which Held takes and keeps until the caller drops
    // it.
    Held<CGBasicLogicVariable> variable(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
    variable->m_strName.Assign(name);
    variable->SetValue(value);
    return variable;
}

// Own objects cup (Enable), lamp (Visible), cup (Enable, Visible), a
// nameless one; namespace "room" with key (Enable) and cup (Visible);
// variables lit (false), open (true), lit (true).
class NameSearchTest : public testing::Test {
protected:
    // The adding order is part of the test: equal names are answered in list order, and the labels
    // count positions in these lists.
    void SetUp() override {
        for (Held<NamedObject>& object : m_Own) m_Frame.AddChild(object.get());
        m_Room->m_strID.Assign(u"room");
        m_Frame.AddNamespace(m_Room.get());
        for (Held<NamedObject>& object : m_InRoom) m_Room->AddChild(object.get());
        for (Held<CGBasicLogicVariable>& variable : m_Variables) m_Frame.AddVariable(variable.get());
    }
    // Both are cleaned up while all the fixture's members still exist; afterwards the members go
    // in reverse order, the room before the frame.
    void TearDown() override {
        m_Frame.CleanUp();
        m_Room->CleanUp();
    }

    // Every search inside a pass answers as the walk outside one; the
    // search results, inside the pass, in one line for the expectations.
    std::string Searches() {
        // The last three are the odd ones: an empty name, which does not find the nameless object,
        // a null name, which accepts any object or variable, and a name nobody has.
        const char16_t* names[] = {u"cup", u"lamp", u"key", u"lit", u"open", u"", nullptr, u"none"};
        // Each pair is the flags an object must have and the flags it must not have; {kEnable,
        // kVisible} accepts only an enabled, hidden object.
        const uint32_t masks[][2] = {{0, 0}, {kEnable, 0}, {kVisible, 0}, {kEnable, kVisible}};
        const EGVarWant wants[] = {EGVarWant::Any, EGVarWant::True, EGVarWant::False};
        // Plain pointers are enough, as they are only compared and the lists keep the items alive
        // during the search.
        std::vector<CGLevelObject*> walked;
        std::vector<CGBasicLogicVariable*> walkedVariables;
        for (const char16_t* name : names) {
            for (const auto& mask : masks) walked.push_back(Held<CGLevelObject>(m_Frame.FindChild(name, mask[0], mask[1])).get());
            for (const EGVarWant want : wants) {
                walkedVariables.push_back(Held<CGBasicLogicVariable>(m_Frame.FindLetterVariable(name, want)).get());
            }
        }
        // From here to the end of the function the searches run inside a pass. The walked answers
        // must be gathered before it starts, or the index would be compared with itself.
        const CGNameQueryPass pass;
        std::string line;
        // These counters rely on both loops running in the same order: 8 names with 4 masks give
        // 32 object answers, and with 3 wants 24 variable answers.
        size_t at = 0;
        size_t variableAt = 0;
        for (const char16_t* name : names) {
            for (const auto& mask : masks) {
                CGLevelObject* found = Held<CGLevelObject>(m_Frame.FindChild(name, mask[0], mask[1])).get();
                EXPECT_EQ(found, walked[at++]) << Label(found);
                line += Label(found) + " ";
            }
            for (const EGVarWant want : wants) {
                CGBasicLogicVariable* found = Held<CGBasicLogicVariable>(m_Frame.FindLetterVariable(name, want)).get();
                EXPECT_EQ(found, walkedVariables[variableAt++]);
                line += Label(found) + " ";
            }
            line += "| ";
        }
        return line;
    }

    // "own2", "room1", "var0" or "-".
    std::string Label(CEditParams* item) {
        // Labels are positions at the time of the call, so the same object changes from "own1" to
        // "own0" after a swap. Own objects, the room's objects and variables are tried in turn.
        for (int32_t i = 0; i < m_Frame.GetChildCount(); ++i) {
            if (Held<CGLevelObject>(m_Frame.GetChild(i)).get() == item) return "own" + std::to_string(i);
        }
        for (int32_t i = 0; i < m_Room->GetChildCount(); ++i) {
            if (Held<CGLevelObject>(m_Room->GetChild(i)).get() == item) return "room" + std::to_string(i);
        }
        for (int32_t i = 0; i < m_Frame.GetVariableCount(); ++i) {
            if (Held<CGBasicLogicVariable>(m_Frame.GetVariable(i)).get() == item) return "var" + std::to_string(i);
        }
        // A null item matches no list entry and gives "-"; "?" marks an answer that is in none of
        // the lists.
        return item ? "?" : "-";
    }

    CGLevelFrame m_Frame;
    Held<CGNamespace> m_Room{new CGNamespace()};
    // The two cups differ in flags, so a mask can skip the first one and reach the second.
    Held<NamedObject> m_Own[4] = {Object(u"cup", kEnable), Object(u"lamp", kVisible),
                                  Object(u"cup", kEnable | kVisible), Object(u"", kEnable | kVisible)};
    Held<NamedObject> m_InRoom[2] = {Object(u"key", kEnable), Object(u"cup", kVisible)};
    // The two "lit" variables hold opposite values, which makes the answer depend on the wanted
    // value and not only on the order.
    Held<CGBasicLogicVariable> m_Variables[3] = {Variable(u"lit", false), Variable(u"open", true),
                                                 Variable(u"lit", true)};
};

TEST_F(NameSearchTest, IndexedSearchesFollowEveryChangeOfTheLists) {
    struct Step {
        const char* what;
        std::function<void()> change;
        // Per name (cup lamp key lit open "" null none): objects with masks
        // 0, Enable, Visible, Enable and not Visible; variables any, true,
        // false.
        const char* expected;
    };
    // In the first row "cup" gives own0 for no mask and for Enable, own2 for Visible because own0
    // is hidden, and own0 again for enabled but not visible. "key" is only in the room, so room0
    // answers. "lit" gives var0 for any, var2 for true and var0 for false.
    const Step steps[] = {
        {"as built", [] {},
         "own0 own0 own2 own0 - - - | own1 - own1 - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own0 own1 own0 var0 var1 var0 | - - - - - - - | "},
        {"the first cup renamed", [this] { m_Own[0]->SetName(u"bowl"); },
         "own2 own2 own2 - - - - | own1 - own1 - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own0 own1 own0 var0 var1 var0 | - - - - - - - | "},
        {"lamp renamed cup, in front of the other", [this] { m_Own[1]->m_strName.Assign(u"cup"); },
         "own1 own2 own1 - - - - | - - - - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own0 own1 own0 var0 var1 var0 | - - - - - - - | "},
        {"the first two swapped", [this] { m_Frame.SwapChildren(0, 1); },
         "own0 own2 own0 - - - - | - - - - - - - | room0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own1 own0 own1 var0 var1 var0 | - - - - - - - | "},
        {"a key inserted first", [this] { m_Frame.InsertChild(0, Object(u"key", 0).get()); },
         "own1 own3 own1 - - - - | - - - - - - - | own0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own2 own1 own2 var0 var1 var0 | - - - - - - - | "},
        {"the front cup removed", [this] { m_Frame.RemoveChildAt(1); },
         "own2 own2 own2 - - - - | - - - - - - - | own0 room0 - room0 - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own1 own2 own1 var0 var1 var0 | - - - - - - - | "},
        {"the room disabled", [this] { m_Room->SetEnabled(false); },
         "own2 own2 own2 - - - - | - - - - - - - | own0 - - - - - - | - - - - var0 var2 var0 | "
         "- - - - var1 var1 - | - - - - - - - | own0 own1 own2 own1 var0 var1 var0 | - - - - - - - | "},
        {"a nameless variable added, the first lit renamed",
         [this] {
             // A nameless variable answers to every name, but only after the earlier ones have
             // failed: "cup" now finds var3, while "lit" wanted true still finds var2. Wanted
             // true, "cup" finds nothing, because var3 is false.
             m_Frame.AddVariable(Variable(u"", false).get());
             m_Variables[0]->m_strName.Assign(u"dark");
         },
         "own2 own2 own2 - var3 - var3 | - - - - var3 - var3 | own0 - - - var3 - var3 | - - - - var2 var2 var3 | "
         "- - - - var1 var1 var3 | - - - - var3 - var3 | own0 own1 own2 own1 var0 var1 var0 | - - - - var3 - var3 | "},
    };
    // The steps build on each other and are not reset. Every call of Searches opens a new pass, so
    // an index left over from the step before would show up as a wrong answer.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Searches(), step.expected);
    }
}

}  // namespace
}  // namespace KV3
