/*
 * Checks how a letter, a condition on a named logic variable, finds its variable and keeps hold of
 * it. Evaluate searches an optional local list first, then the variables of the given effect, then
 * those of its parents up to the root, and binds the first match with a counted reference. A
 * simple letter has one name, a set letter several, and both share a flag and a negation. The
 * later tests cover names, copies and the byte layout of saved letters. The helpers build letters
 * as unique_ptr, so deleting one also lets go of its variable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "foundation/CGMemFile.h"
#include "tests/effects/logic/EffectLogicTestSupport.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using effecttest::AddNew;
using effecttest::CTestContainer;
using effecttest::CTestEffect;
using effecttest::Root;
using logictest::AddVariable;
using logictest::Bytes;
using logictest::Fill;
using logictest::kReadWrite;
using logictest::Rewind;

// A null name leaves the letter nameless, which makes it match variables of every name.
std::unique_ptr<CGSimpleEffectLetter> Simple(const char16_t* name, bool negated = false) {
    auto letter = std::make_unique<CGSimpleEffectLetter>();
    if (name) letter->SetName(name);
    letter->SetNegated(negated);
    return letter;
}

std::unique_ptr<CGSetEffectLetter> Set(const char16_t* label, std::vector<const char16_t*> names) {
    auto letter = std::make_unique<CGSetEffectLetter>();
    letter->SetLabel(label);
    // AddName reports success for a name that is already there too, so the lists passed in may
    // hold duplicates.
    for (const char16_t* name : names) EXPECT_TRUE(letter->AddName(name));
    return letter;
}

std::u16string Text(const CGEffectLetter& letter) {
    CGString text;
    EXPECT_TRUE(letter.ToString(text));
    return text.GetText();
}

// A root with a child container and a grandchild leaf, each with its own
// variables.
class LetterChainTest : public testing::Test {
protected:
    // The initializers rely on the order in which the members are declared: parent needs root, and
    // child needs parent. Reordering the fields would use a pointer before it is set.
    LetterChainTest()
        : root(new CTestContainer(u"root")),
          parent(AddNew<CTestContainer>(root.get(), u"parent")),
          child(AddNew<CTestEffect>(parent, u"child")) {}

    Root<CTestContainer> root;
    CTestContainer* parent;
    CTestEffect* child;
    // Belongs to no effect in the tree, so it takes part in a search only when a test passes it to
    // Evaluate.
    CGEffectLogicVariableList locals{8};
};

TEST_F(LetterChainTest, LocalVariablesComeFirst) {
    CGBasicEffectLogicVariable* local = AddVariable(locals, u"a", true);
    // Equally named and also true, so only the search order can decide which of the two is bound.
    AddVariable(child->GetLogicVariables(), u"a", true);
    auto letter = Simple(u"a");
    ASSERT_TRUE(letter->Evaluate(child, &locals, true));
    EXPECT_EQ(letter->PeekBoundVariable(), local);
    // One reference from the list and one from the letter; Unbind returns the second.
    EXPECT_EQ(local->GetRefCount(), 2);
    letter->Unbind();
    EXPECT_FALSE(letter->IsBound());
    EXPECT_EQ(local->GetRefCount(), 1);
}

TEST_F(LetterChainTest, TheChainIsWalkedFromTheEffectUpToTheRoot) {
    CGBasicEffectLogicVariable* high = AddVariable(root->GetLogicVariables(), u"a", true);
    CGBasicEffectLogicVariable* middle = AddVariable(parent->GetLogicVariables(), u"a", false);
    // The child has variables but none named "a", so the search must go on past an effect that has
    // no match.
    AddVariable(child->GetLogicVariables(), u"b", true);
    auto letter = Simple(u"a");
    // Only a true variable will do: the parent's is false.
    ASSERT_TRUE(letter->Evaluate(child, &locals, true));
    EXPECT_EQ(letter->PeekBoundVariable(), high);
    // Any value will do: the nearer one wins.
    ASSERT_TRUE(letter->Evaluate(child, nullptr, false));
    EXPECT_EQ(letter->PeekBoundVariable(), middle);
    // Binding the parent's variable released the root's, which is back to the single reference of
    // its list.
    EXPECT_EQ(high->GetRefCount(), 1);
    // A negated letter wants a false variable.
    auto negated = Simple(u"a", true);
    // The same false variable that the plain letter passed over now fits, since negation turns
    // around the wanted value.
    ASSERT_TRUE(negated->Evaluate(child, nullptr, true));
    EXPECT_EQ(negated->PeekBoundVariable(), middle);
}

TEST_F(LetterChainTest, NamelessVariablesAndLettersMatchEveryName) {
    CGBasicEffectLogicVariable* nameless = AddVariable(child->GetLogicVariables(), u"", true);
    CGBasicEffectLogicVariable* named = AddVariable(child->GetLogicVariables(), u"x", true);
    auto letter = Simple(u"x");
    ASSERT_TRUE(letter->Evaluate(child, nullptr, true));
    // Both variables match "x" and both are true; the nameless one was added first and wins.
    EXPECT_EQ(letter->PeekBoundVariable(), nameless);

    // No longer true, so a search for a true variable skips it and comes to the named one.
    nameless->SetValue(false, nullptr, nullptr);
    auto anyName = Simple(nullptr);
    ASSERT_TRUE(anyName->Evaluate(child, nullptr, true));
    EXPECT_EQ(anyName->PeekBoundVariable(), named);
}

TEST_F(LetterChainTest, ALetterThatFindsNothingStaysAsItWas) {
    CGBasicEffectLogicVariable* held = AddVariable(locals, u"q", false);
    auto letter = Simple(u"q");
    // Bound by hand to a false variable, which the search for a true one below cannot accept. The
    // failure must leave this binding in place instead of clearing it.
    letter->Bind(held);
    EXPECT_FALSE(letter->Evaluate(child, &locals, true));
    EXPECT_EQ(letter->PeekBoundVariable(), held);
    // With neither an effect nor a list there is nothing to search, and the answer is false even
    // when any value would do.
    EXPECT_FALSE(Simple(u"q")->Evaluate(nullptr, nullptr, false));
}

TEST_F(LetterChainTest, SetLetterTriesItsNamesInOrder) {
    CGBasicEffectLogicVariable* b = AddVariable(child->GetLogicVariables(), u"b", true);
    CGBasicEffectLogicVariable* a = AddVariable(child->GetLogicVariables(), u"a", true);
    // Given as b, a but kept sorted, so "a" is tried first. It wins although the variable "b" was
    // added to the effect earlier: the order of names counts before the order of variables.
    auto letter = Set(u"either", {u"b", u"a"});
    ASSERT_TRUE(letter->Evaluate(child, nullptr, true));
    EXPECT_EQ(letter->PeekBoundVariable(), a);

    // Every name is tried in one effect before its parent.
    a->SetValue(false, nullptr, nullptr);
    AddVariable(parent->GetLogicVariables(), u"a", true);
    ASSERT_TRUE(letter->Evaluate(child, nullptr, true));
    // The child's "b" beats the parent's "a", though "a" is the earlier name.
    EXPECT_EQ(letter->PeekBoundVariable(), b);

    // The local list comes before the effects, whatever the names.
    CGBasicEffectLogicVariable* local = AddVariable(locals, u"b", true);
    ASSERT_TRUE(letter->Evaluate(child, &locals, true));
    EXPECT_EQ(letter->PeekBoundVariable(), local);
    EXPECT_FALSE(Set(u"none", {u"c"})->Evaluate(child, &locals, false));
}

TEST(CGEffectLetterTest, SetNamesAreSortedWithoutDuplicates) {
    auto letter = Set(u"L", {u"b", u"a", u"b", u"c"});
    // Four names go in and three remain, because the second "b" is dropped.
    ASSERT_EQ(letter->GetNameCount(), 3);
    EXPECT_EQ(std::u16string(letter->GetNameAt(0)), u"a");
    EXPECT_EQ(std::u16string(letter->GetNameAt(1)), u"b");
    EXPECT_EQ(std::u16string(letter->GetNameAt(2)), u"c");
    EXPECT_EQ(letter->GetNameAt(3), nullptr);
    // The helpers do not touch the flag, so this shows the defaults: on for a set letter, off for
    // a simple one.
    EXPECT_TRUE(letter->GetFlag());
    EXPECT_FALSE(Simple(u"x")->GetFlag());
}

TEST(CGEffectLetterTest, NamesTextsAndMatches) {
    auto simple = Simple(u"door", true);
    EXPECT_EQ(std::u16string(simple->GetName()), u"door");
    EXPECT_EQ(Text(*simple), u"not door");
    EXPECT_TRUE(simple->MatchesName(u"door"));
    // Names are compared with regard to case.
    EXPECT_FALSE(simple->MatchesName(u"Door"));
    // A null argument stands for a nameless variable and matches even a letter that has a name.
    EXPECT_TRUE(simple->MatchesName(nullptr));
    EXPECT_TRUE(Simple(nullptr)->MatchesName(u"anything"));

    auto set = Set(u"L", {u"b", u"a"});
    EXPECT_EQ(std::u16string(set->GetName()), u"L");
    EXPECT_EQ(Text(*set), u"<L> one of { a, b }");
    set->SetNegated(true);
    EXPECT_EQ(Text(*set), u"not <L> one of { a, b }");
    EXPECT_TRUE(set->MatchesName(u"b"));
    // The label is for display and is not one of the names that match.
    EXPECT_FALSE(set->MatchesName(u"L"));
    EXPECT_FALSE(set->MatchesName(u"c"));
}

TEST(CGEffectLetterTest, CopiesTakeFlagsAlwaysAndNamesFromTheirOwnKind) {
    auto set = Set(u"L", {u"x", u"y"});
    set->SetNegated(true);
    std::unique_ptr<CGEffectLetter> clone(set->Clone());
    ASSERT_EQ(clone->GetKind(), CGEffectLetter::kKindSet);
    EXPECT_EQ(Text(*clone), u"not <L> one of { x, y }");
    set->AddName(u"z");
    // The clone has its own list of names: the source now has three, the clone still two.
    EXPECT_EQ(static_cast<CGSetEffectLetter*>(clone.get())->GetNameCount(), 2);

    auto other = Set(u"M", {u"q"});
    other->CopyFrom(*set);
    // Copying between sets replaces label and names, so "q" is gone. This differs from the events,
    // whose address ids are appended.
    EXPECT_EQ(Text(*other), u"not <L> one of { x, y, z }");

    auto simple = Simple(u"s");
    simple->CopyFrom(*set);
    // Across kinds the negation and the flag are taken over, but the simple letter keeps its own
    // name "s".
    EXPECT_EQ(Text(*simple), u"not s");
    EXPECT_TRUE(simple->GetFlag());
}

TEST(CGEffectLetterTest, DeletingALetterReleasesItsVariable) {
    CGEffectLogicVariableList list{8};
    CGBasicEffectLogicVariable* variable = AddVariable(list, u"a", true);
    auto letter = Simple(u"a");
    // A null effect is fine as long as the local list has a match.
    ASSERT_TRUE(letter->Evaluate(nullptr, &list, true));
    EXPECT_EQ(variable->GetRefCount(), 2);
    letter.reset();
    EXPECT_EQ(variable->GetRefCount(), 1);
}

// ---- Records ----

std::unique_ptr<CGEffectLetter> RoundTrip(CGEffectLetter& letter, uint32_t expectedBytes) {
    CGMemFile file(64, kReadWrite);
    EXPECT_TRUE(letter.Save(&file));
    // Pins the exact size of the record, so a change in layout fails here even if saving and
    // loading still agree with each other.
    EXPECT_EQ(file.GetSize(false), expectedBytes);
    Rewind(file);
    std::unique_ptr<CGEffectLetter> loaded(CGEffectLetter::ReadFromFile(&file));
    EXPECT_EQ(file.Tell(), expectedBytes);
    return loaded;
}

TEST(CGEffectLetterRecordTest, BothKindsRoundTrip) {
    auto simple = Simple(u"ab", true);
    // Set against the default of its kind, as is the flag of the set letter below; otherwise a
    // reader that ignored the stored flag would pass.
    simple->SetFlag(true);
    // kind, version, flag, negated, version, name
    std::unique_ptr<CGEffectLetter> loaded = RoundTrip(*simple, 20 + 8);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), CGEffectLetter::kKindSimple);
    EXPECT_EQ(Text(*loaded), u"not ab");
    EXPECT_TRUE(loaded->GetFlag());

    auto set = Set(u"L", {u"b", u"a"});
    set->SetFlag(false);
    // ..., label, count, two names
    loaded = RoundTrip(*set, 20 + 6 + 4 + 6 + 6);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), CGEffectLetter::kKindSet);
    EXPECT_EQ(Text(*loaded), u"<L> one of { a, b }");
    EXPECT_FALSE(loaded->GetFlag());
}

TEST(CGEffectLetterRecordTest, NamesReadBackIntoTheirOrder) {
    // A set letter record written by hand with its names out of order and
    // one twice: label "", names "b", "a", "b".
    const int32_t head[] = {2 /* set */, 1, 1 /* flag */, 0 /* negated */, 1, 0 /* empty label */, 3};
    CGMemFile file(64, kReadWrite);
    file.Write(head, sizeof head);
    for (const char16_t unit : {u'b', u'a', u'b'}) {
        // The length counts 16-bit characters, not bytes, and no terminator is stored.
        const int32_t length = 1;
        file.Write(&length, sizeof length);
        file.Write(&unit, sizeof unit);
    }
    Rewind(file);
    std::unique_ptr<CGEffectLetter> loaded(CGEffectLetter::ReadFromFile(&file));
    ASSERT_NE(loaded, nullptr);
    // The stored count is 3, but loading sorts the names and drops the repeated "b".
    EXPECT_EQ(Text(*loaded), u"<> one of { a, b }");
}

TEST(CGEffectLetterRecordTest, AnEmptyNameSortsFirstAndKeepsTheOthers) {
    // An empty name reads back without any text; it must still sort as the
    // empty text, not stand equal to every other name of the set.
    auto set = Set(u"L", {u"b", u"", u"a"});
    ASSERT_EQ(set->GetNameCount(), 3);
    // The empty name is just its length word, 4 bytes, so the total is 20 + 6 + 4 + 4 + 6 + 6 =
    // 46.
    std::unique_ptr<CGEffectLetter> loaded = RoundTrip(*set, 20 + 6 + 4 + 4 + 6 + 6);
    ASSERT_NE(loaded, nullptr);
    auto* names = static_cast<CGSetEffectLetter*>(loaded.get());
    ASSERT_EQ(names->GetNameCount(), 3);
    EXPECT_EQ(Text(*loaded), u"<L> one of { , a, b }");
    EXPECT_TRUE(names->MatchesName(u"a"));
    EXPECT_TRUE(names->MatchesName(u"b"));

    // The same through a copy of a letter read from a file.
    auto copy = Set(u"M", {});
    copy->CopyFrom(*loaded);
    EXPECT_EQ(copy->GetNameCount(), 3);
}

TEST(CGEffectLetterRecordTest, TruncatedRecordsAndUnknownKindsGiveNoLetter) {
    LogCapture log;
    auto simple = Simple(u"name");
    auto set = Set(u"L", {u"a", u"b"});
    // The casts give both entries one pointer type, which a braced list in a range-based for
    // needs.
    for (CGEffectLetter* letter :
         {static_cast<CGEffectLetter*>(simple.get()), static_cast<CGEffectLetter*>(set.get())}) {
        SCOPED_TRACE(letter->GetKind());
        auto write = [&](CGFile& f) { return letter->Save(&f); };
        testing_support::ExpectRecordRoundTrip(write, [](CGFile& in, CGFile& out) {
            std::unique_ptr<CGEffectLetter> read(CGEffectLetter::ReadFromFile(&in));
            return read && read->Save(&out);
        });
        testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [](CGFile& prefix) {
            return std::unique_ptr<CGEffectLetter>(CGEffectLetter::ReadFromFile(&prefix)) != nullptr;
        });
    }
    EXPECT_NE(log.Text().find("CGEffectLetter::ReadFromFile: the letter record of kind 2 is damaged"),
              std::string::npos);
    // Apart from the kind, 3, the words have the layout of a complete simple letter with an empty
    // name, so the failure comes from the kind and not from missing bytes.
    const int32_t words[] = {3, 1, 0, 0, 1, 0};
    CGMemFile file(64, kReadWrite);
    file.Write(words, sizeof words);
    Rewind(file);
    EXPECT_EQ(CGEffectLetter::ReadFromFile(&file), nullptr);
    EXPECT_NE(log.Text().find("CGEffectLetter::ReadFromFile: unknown letter kind 3"), std::string::npos);
    EXPECT_EQ(CGEffectLetter::CreateByKind(0), nullptr);
}

}  // namespace
}  // namespace KV3
