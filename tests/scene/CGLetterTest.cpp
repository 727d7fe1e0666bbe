// Letters: kinds, sorted name sets, matching, readable forms, copies and
// clones, bindings and records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/KindTableKit.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Held;
using eventtest::Narrow;
using eventtest::RecordBuilder;
using LetterLetterPtr = std::unique_ptr<CGLetter>;

// A null name leaves m_strName as the constructor made it, which gives the nameless letter that
// the match cases need. The letter comes back as a base pointer, so a caller reaches names only
// through the CGLetter interface.
LetterLetterPtr LetterSimple(const char16_t* name) {
    auto letter = std::make_unique<CGSimpleLetter>();
    if (name) letter->m_strName.Assign(name);
    return letter;
}

// The names go in through AddName, in the order given, so sorting and dropping of duplicates are
// done by the letter itself and not by this helper.
LetterLetterPtr LetterSet(const char16_t* label, std::initializer_list<const char16_t*> names) {
    auto letter = std::make_unique<CGSetLetter>();
    letter->m_strLabel.Assign(label);
    for (const char16_t* name : names) letter->AddName(name);
    return letter;
}

// The two lists are independent: nothing here adds the subset to the full set, so a test can build
// a letter with a full set and no drawn name.
LetterLetterPtr ISpy(const char16_t* label, std::initializer_list<const char16_t*> subset,
               std::initializer_list<const char16_t*> full) {
    auto letter = std::make_unique<CGISpyLetter>();
    letter->m_strLabel.Assign(label);
    for (const char16_t* name : subset) letter->AddName(name);
    for (const char16_t* name : full) letter->AddFullSetName(name);
    return letter;
}

std::string Form(const CGLetter& letter) {
    // The output starts with text in it, so a ToString that appended or left it untouched would
    // fail the comparison.
    CGString out(u"stale");
    EXPECT_TRUE(letter.ToString(&out));
    return Narrow(out.GetText());
}

// Write puts the kind word first, so these bytes suit ReadFromFile. The member Read starts after
// that word, at the version.
std::vector<uint8_t> Bytes(CGLetter& letter) {
    return testing_support::RecordBytes([&](CGFile& file) { return letter.Write(&file); });
}

// Gives null when the record is refused. Otherwise the caller owns the new letter.
LetterLetterPtr FromBytes(const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return LetterLetterPtr(CGLetter::ReadFromFile(&file));
}

std::string Names(const CGLetter& letter) {
    std::string out;
    // Each name is closed with a semicolon, so an empty set gives an empty string and the borders
    // between names stay visible.
    for (int32_t i = 0; i < letter.GetNameCount(); ++i) out += Narrow(letter.GetNameAt(i)) + ";";
    return out;
}

Held<CGLevelObject> Object() {
    return Held<CGLevelObject>(CGLevelObject::Kinds().Create(EGLevObjCLSID_Base));
}

TEST(CGLetterTest, KindTableMakesTheThreeLetters) {
    // The numbers 0, 4 and -1 lie just outside the valid kinds 1 to 3. The lambda ties the table
    // to the objects: a letter made for a row must report that row's kind itself.
    ExpectKindTable(CGLetter::Kinds(),
                    {{1, u"CGSimpleLetter", 1}, {2, u"CGSetLetter", 2}, {3, u"CGISpyLetter", 3}}, {0, 4, -1},
                    [](CGLetter* letter) { return letter->GetKind(); });
    // Indexed by kind - 1: a new simple letter starts with m_blReserved false, the other two with
    // true.
    const bool reserved[] = {false, true, true};
    for (int32_t kind = 1; kind <= 3; ++kind) {
        LetterLetterPtr letter(CGLetter::CreateByKind(kind));
        EXPECT_EQ(letter->m_blReserved, reserved[kind - 1]) << kind;
        EXPECT_FALSE(letter->m_blNot);
        EXPECT_FALSE(letter->m_blHintMark);
    }
}

TEST(CGLetterTest, SetsKeepTheirNamesSortedAndUnique) {
    // Four adds leave three names because the second pear is dropped. Z is 0x5A and a is 0x61, so
    // Zed sorts ahead of apple.
    auto set = LetterSet(u"fruit", {u"pear", u"apple", u"pear", u"Zed"});
    EXPECT_EQ(Names(*set), "Zed;apple;pear;");  // ordinal: upper case first
    // Valid indexes here are 0 to 2. One past the end and a negative index both give null, not an
    // empty string.
    EXPECT_EQ(set->GetNameAt(3), nullptr);
    EXPECT_EQ(set->GetNameAt(-1), nullptr);
    EXPECT_EQ(Narrow(set->GetName()), "fruit");
    auto simple = LetterSimple(u"door");
    // A simple letter answers the set queries as if it were a set of one, so callers can loop over
    // names without asking for the kind.
    EXPECT_EQ(simple->GetNameCount(), 1);
    EXPECT_EQ(Narrow(simple->GetNameAt(0)), "door");
    EXPECT_EQ(simple->GetNameAt(1), nullptr);
}

TEST(CGLetterTest, Matches) {
    struct Case {
        const char* what;
        LetterLetterPtr letter;
        const char16_t* name;
        bool matches;
    };
    // Comparison is exact, so door does not match Door. An I-spy letter matches against its drawn
    // subset alone: cup_1 in the full set is not enough. The empty set refuses even a null name,
    // since it has no member for the null to be compared with.
    Case cases[] = {
        {"simple, equal", LetterSimple(u"door"), u"door", true},
        {"simple, other", LetterSimple(u"door"), u"Door", false},
        {"simple without name", LetterSimple(nullptr), u"anything", true},
        {"simple, no name asked", LetterSimple(u"door"), nullptr, true},
        {"set, member", LetterSet(u"f", {u"apple", u"pear"}), u"pear", true},
        {"set, label is no member", LetterSet(u"f", {u"apple", u"pear"}), u"f", false},
        // A missing text compares equal to any other.
        {"set, no name asked", LetterSet(u"f", {u"apple"}), nullptr, true},
        {"empty set, no name asked", LetterSet(u"f", {}), nullptr, false},
        {"I-spy before any draw", ISpy(u"i", {}, {u"cup_1"}), u"cup_1", false},
        {"I-spy, drawn", ISpy(u"i", {u"cup_1"}, {u"cup_1", u"key_1"}), u"cup_1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.letter->Matches(c.name), c.matches) << c.what;
}

TEST(CGLetterTest, ReadableForms) {
    struct Case {
        LetterLetterPtr letter;
        bool negated;
        const char* form;
    };
    // The negation mark brings its own leading space, and an empty set leaves two spaces between
    // its braces. Both the subset and the full set print in sorted order, whatever order they were
    // added in.
    Case cases[] = {
        {LetterSimple(u"door"), false, "door"},
        {LetterSimple(u"door"), true, " NOT door"},
        {LetterSet(u"fruit", {u"pear", u"apple"}), false, "<fruit> one of { apple, pear }"},
        {LetterSet(u"fruit", {}), true, " NOT <fruit> one of {  }"},
        {ISpy(u"items", {u"key_1", u"cup_2"}, {u"ring", u"cup_2", u"key_1"}), false,
         "<items> one of { cup_2, key_1 }; full set is [ cup_2, key_1, ring ]"},
    };
    for (Case& c : cases) {
        c.letter->m_blNot = c.negated;
        EXPECT_EQ(Form(*c.letter), c.form);
    }
    EXPECT_FALSE(LetterSimple(u"door")->ToString(nullptr));
}

TEST(CGLetterTest, CopiesTakeMarksAlwaysAndNamesFromKnownKinds) {
    // The three marks set below are the opposite of what a new I-spy letter has, so a mark that
    // was not copied shows up.
    auto source = ISpy(u"items", {u"cup_1"}, {u"cup_1", u"key_1"});
    source->m_blNot = true;
    source->m_blHintMark = true;
    source->m_blReserved = false;

    auto set = LetterSet(u"old", {u"x"});
    // Label and names are replaced, not merged: x is gone afterwards. Only the drawn cup_1
    // arrives; key_1 is in the full set, which a set letter does not print.
    set->CopyFrom(source.get());
    EXPECT_EQ(Form(*set), " NOT <items> one of { cup_1 }");
    EXPECT_TRUE(set->m_blHintMark);
    EXPECT_FALSE(set->m_blReserved);

    auto simple = LetterSimple(u"door");
    simple->CopyFrom(source.get());  // a set letter has no simple name to give
    EXPECT_EQ(Form(*simple), " NOT door");

    auto ispy = ISpy(u"keep", {}, {u"ring"});
    // Label and subset are taken over while ring stays, because the source has no full set to
    // replace it with.
    ispy->CopyFrom(LetterSet(u"fruit", {u"apple"}).get());  // a set letter has no full set
    EXPECT_EQ(Form(*ispy), "<fruit> one of { apple }; full set is [ ring ]");
    ispy->CopyFrom(nullptr);
    EXPECT_EQ(Form(*ispy), "<fruit> one of { apple }; full set is [ ring ]");
}

TEST(CGLetterTest, BindingHoldsOneReferenceAndClonesAreUnbound) {
    auto object = Object();
    Held<CGBasicLogicVariable> variable(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
    // The count is measured before binding, so the checks below depend on differences and not on
    // how many references a new object starts with.
    const int32_t objectRefs = object->GetRefCount();
    {
        // The inner block ends the lives of the letter and its clone before the final counts are
        // read.
        auto letter = ISpy(u"items", {u"cup_1"}, {u"cup_1"});
        letter->m_blHintMark = true;
        letter->BindObject(object.get());
        EXPECT_TRUE(letter->IsBoundToObject());
        EXPECT_EQ(object->GetRefCount(), objectRefs + 1);

        LetterLetterPtr clone(letter->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetKind(), CGLetter::kISpy);
        EXPECT_FALSE(clone->IsBound());
        EXPECT_TRUE(clone->m_blHintMark);
        EXPECT_EQ(Form(*clone), Form(*letter));

        // A letter has one binding at a time. The clone is still alive when the object's count is
        // back at its start, which also proves that cloning took no reference.
        letter->BindVariable(variable.get());  // drops the object
        EXPECT_EQ(object->GetRefCount(), objectRefs);
        EXPECT_TRUE(letter->IsBound());
        EXPECT_FALSE(letter->IsBoundToObject());
        EXPECT_EQ(letter->GetBoundVariable(), variable.get());
        // One reference belongs to the test's Held and one to the letter.
        EXPECT_EQ(variable->GetRefCount(), 2);
        // Binding the object again makes the letter drop the variable, and leaves a live binding
        // for the destructor to release.
        letter->BindObject(object.get());
    }  // the letter's destructor drops its binding
    EXPECT_EQ(object->GetRefCount(), objectRefs);
    EXPECT_EQ(variable->GetRefCount(), 1);
}

TEST(CGLetterTest, RecordsRoundTripAndRefuseEveryCut) {
    LetterLetterPtr letters[] = {LetterSimple(u"door"), LetterSet(u"fruit", {u"pear", u"apple"}),
                           ISpy(u"items", {u"cup_1"}, {u"cup_1", u"cup_2", u"ring"})};
    for (LetterLetterPtr& letter : letters) {
        SCOPED_TRACE(letter->GetKind());
        // Both marks are set to values a new letter does not have, so losing either in the record
        // would be noticed.
        letter->m_blNot = true;
        letter->m_blHintMark = true;
        testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return letter->Write(&file); },
                                               [](CGFile& in, CGFile& out) {
                                                   LetterLetterPtr read(CGLetter::ReadFromFile(&in));
                                                   // The null check turns a refused record into a
                                                   // failed round trip instead of a crash.
                                                   return read && read->Write(&out);
                                               });
        // Every cut of the record must give null: a partly filled letter would count as a failure.
        testing_support::ExpectEveryTruncationFails(Bytes(*letter), [](CGFile& file) {
            return LetterLetterPtr(CGLetter::ReadFromFile(&file)) != nullptr;
        });
        auto read = FromBytes(Bytes(*letter));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Form(*read), Form(*letter));
        EXPECT_TRUE(read->m_blHintMark);
    }
}

TEST(CGLetterTest, OlderVersionsLeaveTheLaterFlagsClear) {
    struct Case {
        int32_t version;
        bool negated;
        bool hint;
    };
    // Version 1 carries neither mark, version 2 adds negation and version 3 the hint mark. The
    // higher number 9 is read with the version 3 layout.
    const Case cases[] = {{1, false, false}, {2, true, false}, {3, true, true}, {9, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A set letter whose record lists pear, apple and pear; each flag
        // word present in the version is 1.
        RecordBuilder record;
        record.Int(CGLetter::kSet).Int(c.version).Int(1);
        // The optional words sit between flag words that every version has, so a reader that
        // misjudged the version would start the label at the wrong place.
        if (c.version >= 2) record.Int(1);
        if (c.version >= 3) record.Int(1);
        record.Int(1).Str(u"fruit").Int(3).Str(u"pear").Str(u"apple").Str(u"pear");
        auto letter = FromBytes(record.Bytes());
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->m_blNot, c.negated);
        EXPECT_EQ(letter->m_blHintMark, c.hint);
        // The record lists three names but the letter holds two: reading removes duplicates and
        // sorts, just as AddName does.
        EXPECT_EQ(letter->GetNameCount(), 2);
        // Clearing the negation lets one expected form serve all four versions.
        letter->m_blNot = false;
        EXPECT_EQ(Form(*letter), "<fruit> one of { apple, pear }");
    }
}

TEST(CGLetterTest, BadRecordsGiveNoLetterAndLeaveALetterAsItWas) {
    RecordBuilder unknown;
    // The words after kind 7 follow the version 3 layout, so the unknown kind is the reason for
    // the refusal.
    unknown.Int(7).Int(3).Int(0).Int(0).Int(0).Int(1).Str(u"x");
    EXPECT_EQ(FromBytes(unknown.Bytes()), nullptr);

    RecordBuilder huge;  // a name count far beyond the bytes left
    // 0x7FFFFFFF is the largest 32-bit signed count, and no name follows it.
    huge.Int(CGLetter::kSet).Int(3).Int(1).Int(0).Int(0).Int(1).Str(u"f").Int(0x7FFFFFFF);
    EXPECT_EQ(FromBytes(huge.Bytes()), nullptr);

    auto letter = LetterSet(u"keep", {u"a"});
    CGMemFile file(256, eventtest::kReadWrite);
    // The words are little-endian. There is no kind word, because Read works on a letter whose
    // kind is already settled. One flag word can still be read before the data runs out, so the
    // unchanged form below shows that a failed Read does not leave its label or names half
    // replaced.
    const std::vector<uint8_t> cut = {3, 0, 0, 0, 1, 0, 0, 0};  // version 3, then the record ends
    testing_support::RecordKitFill(file, cut, cut.size());
    EXPECT_FALSE(letter->Read(&file));
    EXPECT_EQ(Form(*letter), "<keep> one of { a }");
    EXPECT_FALSE(letter->Read(nullptr));
    EXPECT_EQ(CGLetter::ReadFromFile(nullptr), nullptr);
}

}  // namespace
}  // namespace KV3
