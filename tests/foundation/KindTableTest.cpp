/*
 * Checks the table that ties a kind id to a name, a class id and a way to construct the class,
 * first with a small family made for the test and then with the tables of the scalar and vector
 * functions. The expected rows give kind id, name and class id in that order, and the list after
 * them holds ids that no row uses.
 */
#include "foundation/KindTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/KindTableKit.h"

namespace {

using KV3::TKindTable;

// A small family: the base remembers the argument every constructor takes.
struct Shape {
    explicit Shape(int size) : size(size) {}
    // Virtual because a Square is deleted through a Shape pointer below.
    virtual ~Shape() = default;
    virtual int32_t GetClassID() { return 0; }
    int size;
};
struct Square : Shape {
    // Differs from the kind id 1 it is registered under, so a table that mixed up the two ids
    // would show.
    static constexpr int32_t kClassID = 0x40;
    using Shape::Shape;
    int32_t GetClassID() override { return kClassID; }
};
// Declares no class id of its own: the table takes the kind id.
struct Dot : Shape {
    using Shape::Shape;
    int32_t GetClassID() override { return 7; }
};

TEST(TKindTable, StartsEmptyAndCreatesOnlyRegisteredKinds) {
    TKindTable<Shape, int> table(u"Shape");
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(table.Create(1, 5), nullptr);
    ASSERT_TRUE(table.Add<Square>(1, u"square"));
    ASSERT_TRUE(table.Add<Dot>(7, u"dot"));
    ExpectKindTable(table, {{1, u"square", 0x40}, {7, u"dot", 7}}, {0, 2, -1}, kClassIdOf, 5);
    // Create passes 9 on to the constructor and returns a plain pointer that the test has to
    // delete.
    Shape* square = table.Create(1, 9);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->size, 9);
    delete square;
    EXPECT_EQ(table.GetName(2), nullptr);
}

TEST(TKindTable, RefusesADuplicateIdWithALogLine) {
    // Must be in place before the second Add, whose refusal shows as a false result and a log
    // line.
    LogCapture log;
    TKindTable<Shape, int> table(u"Shape");
    ASSERT_TRUE(table.Add<Square>(1, u"square"));
    EXPECT_FALSE(table.Add<Dot>(1, u"dot"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("Shape: kind 1 is registered already"));
    // The first registration stands.
    ExpectKindTable(table, {{1, u"square", 0x40}}, {}, kClassIdOf, 0);
}

TEST(CurveKinds, TablesHoldEveryFunctionAndPathKind) {
    using KV3::CGBaseScalarFunction;
    using KV3::CGBaseVectorFunction;
    ExpectKindTable(CGBaseScalarFunction::Kinds(),
                    {{CGBaseScalarFunction::kKindSpline, u"spline", 0x604},
                     {CGBaseScalarFunction::kKindLinear, u"linear", 0x605}},
                    {-1, 2}, kClassIdOf);
    // Both families have a kind named "spline", each with its own class id: 0x604 for the scalar
    // one, 0x603 here.
    ExpectKindTable(CGBaseVectorFunction::Kinds(),
                    {{CGBaseVectorFunction::kKindCircle, u"circle", 0x600},
                     {CGBaseVectorFunction::kKindSpline, u"spline", 0x603}},
                    {-1, 2, CGBaseVectorFunction::kKindNone}, kClassIdOf);
}

}  // namespace
