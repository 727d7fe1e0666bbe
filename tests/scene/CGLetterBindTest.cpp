// Letter binding through a frame chain and the level: nearest frame first,
// sorted names per frame, negation inside and outside the completion group,
// variables by value and level-global variables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/KindTable.h"
#include "foundation/StrFunctions.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelObject.h"
#include "scene/IGLetterScope.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/EventTestSupport.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Narrow;
using LetterPtr = std::unique_ptr<CGLetter>;

// Binds letters to objects and variables in a small chain of frames and checks which item each one
// picks. FakeFrame answers a letter's searches from plain lists, the parent link leads from the
// near frame to the root, and both share one list of level variables. The fixture fills these
// lists and owns the items, while the frames hand out counted references. One table covers the
// order of the search, the flag masks and negation; a second test follows the reference counts
// through binding, failure and release.
struct Named {
    const char16_t* name;
    CEditParams* item;  // an object or a variable
    uint32_t flags;     // an object's flags; a variable's value as 0 or 1
};

// A frame holding named objects and variables; the level's variables are
// shared by the whole chain. Names compare as the engine compares them (a
// null name equals any).
class FakeFrame final : public IGLetterScope {
public:
    // The level list is kept by reference, so it has to outlive the frame, and variables added to
    // it after construction are still found.
    FakeFrame(FakeFrame* parent, std::vector<Named>& level) : m_pParent(parent), m_Level(level) {}

    // An object fits when it has all bits of with and none of without. For 0x44, pear with flags
    // 0x4 is passed over and shelf with 0x44 is taken. Entries are tried in the order they were
    // added.
    CGLevelObject* FindLetterObject(const char16_t* name, uint32_t with, uint32_t without) override {
        for (const Named& entry : m_Objects) {
            if (Str_Compare(entry.name, name) != 0) continue;
            if ((entry.flags & with) != with || (entry.flags & without) != 0) continue;
            // The caller receives a reference of its own and has to give it back; the counts in
            // the last test depend on this.
            entry.item->AddRef();
            return static_cast<CGLevelObject*>(entry.item);
        }
        return nullptr;
    }
    // Looks in this frame only. Going on to the parent is the letter's job, which is what makes
    // the order of the search testable.
    CGBasicLogicVariable* FindLetterVariable(const char16_t* name, EGVarWant want) override {
        return Find(m_Variables, name, want);
    }
    // Null for the root, which ends the chain.
    IGLetterScope* GetLetterParent() override { return m_pParent; }
    CGBasicLogicVariable* FindLevelVariable(const char16_t* name, EGVarWant want) override {
        return Find(m_Level, name, want);
    }

    std::vector<Named> m_Objects;
    std::vector<Named> m_Variables;

private:
    // Shared by frame and level variables. A variable's value sits in flags, so a search for True
    // skips 0, a search for False skips 1, and any other wish accepts both.
    static CGBasicLogicVariable* Find(std::vector<Named>& list, const char16_t* name, EGVarWant want) {
        for (const Named& entry : list) {
            if (Str_Compare(entry.name, name) != 0) continue;
            if (want == EGVarWant::True && entry.flags == 0) continue;
            if (want == EGVarWant::False && entry.flags != 0) continue;
            entry.item->AddRef();
            // The cast relies on the variable lists holding nothing but variables; objects go into
            // m_Objects.
            return static_cast<CGBasicLogicVariable*>(entry.item);
        }
        return nullptr;
    }

    FakeFrame* m_pParent;
    std::vector<Named>& m_Level;
};

// Level: sys_flag (true). Root: object apple (Enable); variables lamp
// (true) and dark (false). Near, a child of root: objects pear (Enable),
// shelf (Enable, UILogicClick) and box (Enable).
class LetterBindTest : public testing::Test {
protected:
    void SetUp() override {
        m_Level.push_back(Variable(u"sys_flag", true));
        m_Root.m_Objects.push_back(Object(u"apple", 0x4));
        m_Root.m_Variables.push_back(Variable(u"lamp", true));
        m_Root.m_Variables.push_back(Variable(u"dark", false));
        m_Near.m_Objects.push_back(Object(u"pear", 0x4));
        // 0x44 is Enable (0x4) together with UILogicClick (0x40); shelf is the only object that
        // has both.
        m_Near.m_Objects.push_back(Object(u"shelf", 0x44));
        m_Near.m_Objects.push_back(Object(u"box", 0x4));
    }

    Named Object(const char16_t* name, uint32_t flags) {
        // m_Held keeps the owning reference and the entry just a plain pointer. The pointer stays
        // valid when the vector grows, because it points to the object and not into the vector.
        m_Held.emplace_back(CGLevelObject::Kinds().Create(EGLevObjCLSID_Base));
        return {name, m_Held.back().get(), flags};
    }
    Named Variable(const char16_t* name, bool value) {
        m_Held.emplace_back(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
        return {name, m_Held.back().get(), value ? 1u : 0u};
    }

    // "object <name>", "variable <name>" or "unbound".
    std::string Bound(const CGLetter& letter) const {
        const CEditParams* item = letter.GetBoundObject();
        if (!item) item = letter.GetBoundVariable();
        if (!item) return "unbound";
        // Finds the name by comparing pointers, so the right item has to be bound and not merely
        // one with the same name. A list that gets items in SetUp has to be named here too.
        for (const std::vector<Named>* list : {&m_Root.m_Objects, &m_Near.m_Objects, &m_Root.m_Variables, &m_Level}) {
            for (const Named& entry : *list) {
                if (entry.item == item)
                    return (letter.IsBoundToObject() ? "object " : "variable ") + Narrow(entry.name);
            }
        }
        return "bound to something unknown";
    }

    // Declared before the frames, which keep a reference to it and are therefore destroyed first.
    std::vector<Named> m_Level;
    FakeFrame m_Root{nullptr, m_Level};
    FakeFrame m_Near{&m_Root, m_Level};
    std::vector<Held<CEditParams>> m_Held;
};

LetterPtr Simple(const char16_t* name, bool negated = false) {
    auto letter = std::make_unique<CGSimpleLetter>();
    // A null name leaves m_strName unassigned, which is how the case without a name is made.
    if (name) letter->m_strName.Assign(name);
    letter->m_blNot = negated;
    return letter;
}

LetterPtr Set(std::initializer_list<const char16_t*> names) {
    auto letter = std::make_unique<CGSetLetter>();
    letter->m_strLabel.Assign(u"set");
    // The order in which names are added does not decide the search: pear and box are tried as
    // box, then pear.
    for (const char16_t* name : names) letter->AddName(name);
    return letter;
}

TEST_F(LetterBindTest, BindsTheFirstNameThatResolvesInTheNearestFrame) {
    struct Case {
        const char* what;
        LetterPtr letter;
        uint32_t mask;
        bool byValue;
        const char* bound;
    };
    // Masks and values interact with negation. With 0x44, a negated letter refuses shelf, which
    // has the click bit, but takes box, which has only Enable. With mask 0 it takes shelf. For
    // variables, negation counts only when binding by value: dark is false, so the negated letter
    // binds it and the plain one does not.
    Case cases[] = {
        {"found in the parent", Simple(u"apple"), 0x4, false, "object apple"},
        {"a nearer name beats an earlier one", Set({u"apple", u"pear"}), 0x4, false, "object pear"},
        {"sorted order within a frame", Set({u"pear", u"box"}), 0x4, false, "object box"},
        {"the click mask wants UILogicClick", Simple(u"pear"), 0x44, false, "unbound"},
        {"plain, click mask", Simple(u"shelf"), 0x44, false, "object shelf"},
        {"negated, click mask, clicked object", Simple(u"shelf", true), 0x44, false, "unbound"},
        {"negated, click mask, Enable object", Simple(u"box", true), 0x44, false, "object box"},
        {"negated, mask 0", Simple(u"shelf", true), 0, false, "object shelf"},
        {"false variable by value", Simple(u"dark"), 0, true, "unbound"},
        {"false variable by value, negated", Simple(u"dark", true), 0, true, "variable dark"},
        {"false variable, any value", Simple(u"dark"), 0, false, "variable dark"},
        {"false variable, any value, negated", Simple(u"dark", true), 0, false, "variable dark"},
        {"true variable by value, negated", Simple(u"lamp", true), 0, true, "unbound"},
        {"a level-global variable", Simple(u"sys_flag"), 0, true, "variable sys_flag"},
        {"a set reaches the level too", Set({u"nothing", u"sys_flag"}), 0, false, "variable sys_flag"},
        {"no name: the first suitable object", Simple(nullptr), 0x44, false, "object shelf"},
        {"an I-spy letter never drawn", std::make_unique<CGISpyLetter>(), 0, false, "unbound"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool expected = std::string(c.bound) != "unbound";
        // The search starts at the near frame and tries all names of a set there before it moves
        // to the root. That is why pear wins over apple, although apple sorts first.
        EXPECT_EQ(c.letter->Bind(&m_Near, c.mask, c.byValue), expected);
        EXPECT_EQ(Bound(*c.letter), c.bound);
    }
}

TEST_F(LetterBindTest, AFailedBindLeavesTheLetterAsItWasAndReferencesComeBack) {
    auto letter = Simple(u"box");
    ASSERT_TRUE(letter->Bind(&m_Near, 0x4, false));
    CGLevelObject* box = letter->GetBoundObject();
    EXPECT_EQ(box->GetRefCount(), 2);  // the fixture's and the letter's

    // The earlier binding to box has to survive this failure, so a letter may let go of its old
    // item only once a new one is found.
    EXPECT_FALSE(letter->Bind(&m_Near, 0x80, false));  // box is not draggable
    EXPECT_EQ(Bound(*letter), "object box");
    EXPECT_FALSE(letter->Bind(nullptr, 0, false));
    EXPECT_EQ(Bound(*letter), "object box");

    letter->Unbind();
    // Back to the fixture's reference alone; a higher count would mean that the search or the
    // letter kept one.
    EXPECT_EQ(box->GetRefCount(), 1);
    // The letter is a temporary that dies at the end of this statement, so its destructor has to
    // release the variable without a call to Unbind.
    ASSERT_TRUE(Simple(u"lamp")->Bind(&m_Near, 0, true));  // bound and dropped with the letter
    // Covers dark as well as lamp, so a reference taken while passing over another variable would
    // also show.
    for (const Named& entry : m_Root.m_Variables) EXPECT_EQ(entry.item->GetRefCount(), 1);
}

}  // namespace
}  // namespace KV3
