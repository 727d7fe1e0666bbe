/*
 * Checks the map that swaps a data file's real extension for a disguised one. The map is shared by
 * the whole process, so the fixture fills it before each test and drops it afterwards, while the
 * last test runs without the fixture to see the behaviour when no map exists. Lookups work on a
 * bare extension, and the whole-name function builds on them by replacing the text after the last
 * dot.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/DataFileConstants.h"
#include "foundation/DataFiles.h"

using namespace KV3;

namespace {

class FileNameMap : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FileNameMap_Init()); }
    void TearDown() override { DataFiles_Shutdown(); }
};

// Turns null into a visible text, because building a std::u16string from a null pointer is
// undefined and a failed lookup would otherwise break the comparison.
std::u16string Text(const char16_t* text) { return text ? text : u"(null)"; }

}  // namespace

TEST_F(FileNameMap, HoldsFourteenDistinctPairsOfTheEnginesDataFiles) {
    std::set<std::u16string> real, disguised;
    for (const DisguisePair& pair : kDisguiseTable) {
        real.insert(pair.real);
        disguised.insert(pair.disguised);
        EXPECT_EQ(Text(FileNameMap_Lookup(pair.real)), pair.disguised);
        EXPECT_EQ(FileNameMap_Lookup(pair.disguised), nullptr) << "one way only";
    }
    // Sets drop duplicates, so a size of 14 on both sides shows that no extension is used twice.
    EXPECT_EQ(real.size(), 14u);
    EXPECT_EQ(disguised.size(), 14u);
    for (const char16_t* kind : {u"loc", u"xml", u"wnd", u"fx", u"sat", u"fa", u"vs", u"mdat",
                                 u"ogv", u"png", u"jpg"}) {
        EXPECT_EQ(real.count(kind), 1u) << std::string(kind, kind + std::u16string(kind).size());
    }
}

TEST_F(FileNameMap, DisguisedNamesReplaceTheTextAfterTheLastDot) {
    const struct {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"strings.loc", u"strings.hml"},
        {u"Common\\data\\ClickPenalty.fx", u"Common\\data\\ClickPenalty.hmf"},
        {u"menu.v2.wnd", u"menu.v2.hmw"},
        {u"music.block.xml", u"music.block.hmx"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(FileNameMap_GetDisguisedName(c.name)), c.expected);
}

TEST_F(FileNameMap, NamesWithoutAMappedExtensionComeBackAsTheSamePointer) {
    for (const char16_t* name : {u"readme.txt", u"noextension", u".\\folder", u"STRINGS.LOC",
                                 u"trailing.", u"psys.psf2"}) {
        // EXPECT_EQ compares the addresses of char16_t pointers, not their text, so this proves
        // that no copy is made. Among the names, "STRINGS.LOC" shows that case matters, and
        // ".\folder" has a last dot followed by "\folder", which is not a mapped extension.
        EXPECT_EQ(FileNameMap_GetDisguisedName(name), name) << Text(name).size();
    }
    EXPECT_EQ(FileNameMap_GetDisguisedName(nullptr), nullptr);
}

TEST_F(FileNameMap, TheSharedResultIsOverwrittenAndMayBePassedBack) {
    const char16_t* first = FileNameMap_GetDisguisedName(u"a.loc");
    // The copy has to be taken before the next call, which writes its result over the text that
    // first points to.
    const std::u16string kept = first;
    const char16_t* second = FileNameMap_GetDisguisedName(u"b.png");
    EXPECT_EQ(Text(second), u"b.hmp");
    EXPECT_EQ(kept, u"a.hml");

    // The disguised extension comes first and the real one second, so this maps "hmp" to "again".
    // The next call then reads its name from the same buffer it writes to, turning "b.hmp" into
    // "b.again".
    ASSERT_TRUE(FileNameMap_Add(u"again", u"hmp"));
    EXPECT_EQ(Text(FileNameMap_GetDisguisedName(second)), u"b.again");
}

TEST_F(FileNameMap, AddAndInitManageTheMap) {
    EXPECT_FALSE(FileNameMap_Add(nullptr, u"txt"));
    EXPECT_FALSE(FileNameMap_Add(u"hmz", nullptr));
    ASSERT_TRUE(FileNameMap_Add(u"hmz", u"txt"));
    EXPECT_EQ(Text(FileNameMap_GetDisguisedName(u"notes.txt")), u"notes.hmz");
    ASSERT_TRUE(FileNameMap_Init());
    EXPECT_EQ(FileNameMap_Lookup(u"txt"), nullptr) << "init empties the map first";
}

TEST(FileNameMapWithoutMap, LookupsReturnTheExtensionAndNamesStayTheSame) {
    DataFiles_Shutdown();
    const char16_t* extension = u"loc";
    // With no map the lookup hands back its argument, whereas a filled map answers null for an
    // extension it doesn't hold.
    EXPECT_EQ(FileNameMap_Lookup(extension), extension);
    EXPECT_EQ(Text(FileNameMap_GetDisguisedName(u"strings.loc")), u"strings.loc");
    // Add works without a prior init and leaves a map holding just this pair.
    ASSERT_TRUE(FileNameMap_Add(u"hml", u"loc"));
    EXPECT_EQ(Text(FileNameMap_GetDisguisedName(u"strings.loc")), u"strings.hml");
    DataFiles_Shutdown();
}
