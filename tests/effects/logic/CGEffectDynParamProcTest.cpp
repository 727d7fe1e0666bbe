/*
 * Checks the procs that turn elapsed time into fields of an EffectParamBlock, one by a formula
 * with coefficients A to D, the other by a scalar curve. Most update tests start from a block of
 * known marker values, run Update, which advances the proc's own clock, and then look at which
 * fields changed and to what. Further tests cover copying, clearing and the kind lookups. The
 * record tests save a proc to a memory file and read it back through the kind-tagged reader, also
 * with damaged input. The property tests go through the name-based interface that the formula
 * tests use to set up their procs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectDynParamProcScalarFunc.h"
#include "effects/logic/CGEffectDynParamProcTimeFunc.h"
#include "foundation/CGLinearScalarFinction.h"
#include "foundation/CGMemFile.h"
#include "tests/effects/logic/EffectLogicTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

using logictest::Bytes;
using logictest::ExpectProperties;
using logictest::Fill;
using logictest::Get;
using logictest::Held;
using logictest::kReadWrite;
using logictest::PropertyRow;
using logictest::Rewind;
using logictest::SetBool;
using logictest::SetFloat;
using logictest::SetInt;
using logictest::SetString;

constexpr double kPi = 3.14159265358979;

// A block whose fields all differ, to see which ones a proc writes.
EffectParamBlock MarkedBlock() {
    // Index i holds 100 + i, so index 7 starts at 107. The results expected in these tests stay
    // far below 100, which keeps a written field from being mistaken for an untouched one.
    EffectParamBlock block;
    for (int32_t i = 0; i < EffectParamBlock::kCount; ++i) block.values[i] = 100.0f + i;
    return block;
}

// The block indices whose values differ from MarkedBlock().
std::vector<int32_t> WrittenFields(const EffectParamBlock& block) {
    // The comparison is exact, since untouched fields keep the very same float. A proc that wrote
    // the marker value itself would go unnoticed.
    const EffectParamBlock marked = MarkedBlock();
    std::vector<int32_t> written;
    for (int32_t i = 0; i < EffectParamBlock::kCount; ++i) {
        if (block.values[i] != marked.values[i]) written.push_back(i);
    }
    return written;
}

// Gives the line k * t + b with a count of one that belongs to the caller, so each use wraps it in
// Held. With k = 2 and b = 3 it evaluates to 11 at t = 4.
CGLinearScalarFinction* NewLine(float k, float b) {
    auto* line = new CGLinearScalarFinction();
    line->SetK(k);
    line->SetB(b);
    return line;
}

// One row of the formula a + b * f(c * t + d). The func value picks f: 0 sine, 1 cosine, 2
// tangent, 3 square root, 4 square, while the unlisted 7 makes f the constant 1. With convertArg
// the argument is taken as degrees, with convertResult the result is. The label becomes part of
// the test's name, so it must be unique and made of characters GoogleTest accepts there.
struct TimeFuncCase {
    const char* label;
    int32_t func;
    float a, b, c, d;
    bool convertArg, convertResult;
    float t;
    double expected;
};

class TimeFuncFormulaTest : public testing::TestWithParam<TimeFuncCase> {};

// Sets the coefficients through the property interface, so a property name wired to the wrong
// coefficient shows up as a wrong angle.
TEST_P(TimeFuncFormulaTest, AngleFollowsTheFormulaAtTheProcClock) {
    const TimeFuncCase& c = GetParam();
    Held<CGEffectDynParamProcTimeFunc> proc(new CGEffectDynParamProcTimeFunc());
    ASSERT_TRUE(SetInt(*proc.get(), u"m_nFuncID", c.func));
    ASSERT_TRUE(SetFloat(*proc.get(), u"m_fA", c.a));
    ASSERT_TRUE(SetFloat(*proc.get(), u"m_fB", c.b));
    ASSERT_TRUE(SetFloat(*proc.get(), u"m_fC", c.c));
    ASSERT_TRUE(SetFloat(*proc.get(), u"m_fD", c.d));
    ASSERT_TRUE(SetBool(*proc.get(), u"m_blConvertArgToRradians", c.convertArg));
    ASSERT_TRUE(SetBool(*proc.get(), u"m_blConvertResultToRradians", c.convertResult));
    EffectParamBlock block = MarkedBlock();
    // Two steps: the clock adds up.
    proc->Update(c.t / 2, block);
    proc->Update(c.t / 2, block);
    // The expected values are computed in double while the proc stores floats, hence a tolerance.
    EXPECT_NEAR(block.values[EffectParamBlock::kAngleZ], c.expected, 1e-5);
    // A fresh proc is aimed at the angle, so the other fields must still hold their markers.
    EXPECT_EQ(WrittenFields(block), std::vector<int32_t>{EffectParamBlock::kAngleZ});
}

// Cosine works out as 1 + 2 * cos(2 * 0.25 + 0.5) = 1 + 2 * cos(1), and Square as 0.5 + 2 * (3 * 1
// - 1)^2 = 8.5. A negative number under the root counts as 0, which leaves only A = 1.
// BothInDegrees takes the sine of 30 degrees, 0.5, times 180, and turns the resulting 90 degrees
// into half of pi.
INSTANTIATE_TEST_SUITE_P(
    Functions, TimeFuncFormulaTest,
    testing::Values(TimeFuncCase{"SineOfOneSecond", 0, 0, 1, 1, 0, false, false, 1.0f, std::sin(1.0)},
                    TimeFuncCase{"Cosine", 1, 1, 2, 2, 0.5f, false, false, 0.25f, 1 + 2 * std::cos(1.0)},
                    TimeFuncCase{"Tangent", 2, 0, 1, 1, 0, false, false, 0.5f, std::tan(0.5)},
                    TimeFuncCase{"SquareRoot", 3, 1, 2, 4, 0, false, false, 1.0f, 5.0},
                    TimeFuncCase{"SquareRootOfNegativeIsZero", 3, 1, 2, -1, 0, false, false, 1.0f, 1.0},
                    TimeFuncCase{"Square", 4, 0.5f, 2, 3, -1, false, false, 1.0f, 8.5},
                    TimeFuncCase{"UnknownFunctionIsOne", 7, 2, 3, 1, 0, false, false, 1.0f, 5.0},
                    TimeFuncCase{"ArgumentInDegrees", 0, 0, 1, 90, 0, true, false, 1.0f, 1.0},
                    TimeFuncCase{"ResultInDegrees", 4, 0, 1, 1, 0, false, true, 3.0f, 9.0 * kPi / 180},
                    TimeFuncCase{"BothInDegrees", 0, 0, 180, 30, 0, true, true, 1.0f, 0.5 * kPi}),
    [](const testing::TestParamInfo<TimeFuncCase>& info) { return std::string(info.param.label); });

TEST(CGEffectDynParamProcTest, FreshTimeProcTurnsTheAngleBySineOfTime) {
    Held<CGEffectDynParamProc> proc(CGEffectDynParamProc::CreateByKind(0));
    ASSERT_NE(proc.get(), nullptr);
    EXPECT_EQ(proc->GetResultField(), nERF_AngleZ);
    EffectParamBlock block = MarkedBlock();
    // A step of zero still writes: sin(0) = 0 replaces the marker. The next step brings the clock
    // to 1, and sin(1) is about 0.8415.
    proc->Update(0.0f, block);
    EXPECT_EQ(block.values[EffectParamBlock::kAngleZ], 0.0f);
    proc->Update(1.0f, block);
    EXPECT_NEAR(block.values[EffectParamBlock::kAngleZ], 0.8415, 1e-4);
}

// A result field id with the block indices each kind of proc is expected to write for it. Ids and
// indices are different numberings: id 2 is the x position at index 0, id 9 the angle at index 6.
struct FieldCase {
    int32_t field;
    std::vector<int32_t> timeWrites;
    std::vector<int32_t> scalarWrites;
};

TEST(CGEffectDynParamProcTest, EachResultFieldWritesItsBlockFields) {
    // Ids 1 and 5 name whole vectors. The scalar proc puts its one value into all three
    // components, while the time proc writes nothing for them. Id 0 and the out-of-range ids 11
    // and -1 write nothing for either kind.
    const std::vector<FieldCase> cases = {
        {0, {}, {}},        {1, {}, {0, 1, 2}}, {2, {0}, {0}},       {3, {1}, {1}},
        {4, {2}, {2}},      {5, {}, {3, 4, 5}}, {6, {3}, {3}},       {7, {4}, {4}},
        {8, {5}, {5}},      {9, {6}, {6}},      {10, {7}, {7}},      {11, {}, {}},
        {-1, {}, {}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        Held<CGEffectDynParamProcTimeFunc> time(new CGEffectDynParamProcTimeFunc());
        SetInt(*time.get(), u"m_nFuncID", 7);  // y = A + B = 1
        time->SetResultField(c.field);
        EffectParamBlock timeBlock = MarkedBlock();
        time->Update(0.5f, timeBlock);
        EXPECT_EQ(WrittenFields(timeBlock), c.timeWrites);

        Held<CGEffectDynParamProcScalarFunc> scalar(new CGEffectDynParamProcScalarFunc());
        // With a slope of 0 the curve is 7 at any time, so the expected value does not depend on
        // the clock.
        Held<CGLinearScalarFinction> line(NewLine(0.0f, 7.0f));
        scalar->SetFunction(line.get());
        scalar->SetResultField(c.field);
        // A second marked block keeps the time proc's writes out of the scalar proc's list.
        EffectParamBlock scalarBlock = MarkedBlock();
        scalar->Update(0.5f, scalarBlock);
        EXPECT_EQ(WrittenFields(scalarBlock), c.scalarWrites);
        for (const int32_t index : c.scalarWrites) {
            // Only the angle is converted, from degrees to radians: 7 * 0.017453292 is about
            // 0.122. Positions, scales and alpha take the curve's value as it is.
            const float expected = c.field == nERF_AngleZ ? 7.0f * 0.017453292f : 7.0f;
            EXPECT_FLOAT_EQ(scalarBlock.values[index], expected);
        }
    }
}

// The two static writers split the ids between them: SetScalarField refuses a vector id and
// SetVectorField a single component. A refusal returns false and must leave the block untouched.
TEST(CGEffectDynParamProcTest, FieldWritersRefuseTheOtherIds) {
    EffectParamBlock block = MarkedBlock();
    EXPECT_FALSE(CGEffectDynParamProc::SetScalarField(block, nERF_PosVector, 1.0f));
    EXPECT_FALSE(CGEffectDynParamProc::SetScalarField(block, nERF_All, 1.0f));
    EXPECT_FALSE(CGEffectDynParamProc::SetVectorField(CGVector3{1, 2, 3}, nERF_PosX, block));
    EXPECT_TRUE(WrittenFields(block).empty());
    // The components land in x, y, z order, which the distinct values 1, 2 and 3 make visible.
    EXPECT_TRUE(CGEffectDynParamProc::SetVectorField(CGVector3{1, 2, 3}, nERF_ScaleVector, block));
    EXPECT_EQ(block.values[EffectParamBlock::kScaleX], 1.0f);
    EXPECT_EQ(block.values[EffectParamBlock::kScaleY], 2.0f);
    EXPECT_EQ(block.values[EffectParamBlock::kScaleZ], 3.0f);
}

TEST(CGEffectDynParamProcTest, ScalarProcGivesTheAngleInDegreesAndZeroWithoutCurve) {
    Held<CGEffectDynParamProcScalarFunc> proc(new CGEffectDynParamProcScalarFunc());
    EffectParamBlock block = MarkedBlock();
    proc->Update(1.0f, block);
    // Without a curve the proc writes 0 instead of skipping the field, which would have left the
    // marker there.
    EXPECT_EQ(block.values[EffectParamBlock::kAngleZ], 0.0f);

    // The clock already stands at 1 from the update without a curve, so the next step evaluates
    // the line at t = 2: 90 * 2 = 180 degrees, which is pi.
    Held<CGLinearScalarFinction> line(NewLine(90.0f, 0.0f));  // 180 at t = 2
    proc->SetFunction(line.get());
    proc->Update(1.0f, block);
    EXPECT_NEAR(block.values[EffectParamBlock::kAngleZ], kPi, 1e-5);
}

TEST(CGEffectDynParamProcTest, ResetRestartsTheClockAndClonesStartAtZero) {
    Held<CGEffectDynParamProcTimeFunc> proc(new CGEffectDynParamProcTimeFunc());
    SetInt(*proc.get(), u"m_nFuncID", 4);  // t squared
    proc->SetID(u"spin");
    proc->SetResultField(nERF_PosY);
    EffectParamBlock block = MarkedBlock();
    proc->Update(3.0f, block);
    EXPECT_FLOAT_EQ(block.values[EffectParamBlock::kPosY], 9.0f);

    // The clone takes over the function, id and result field but not the clock. Its step of 2
    // therefore gives 2^2 = 4; had the 3 seconds come along, it would be 25.
    Held<CGEffectDynParamProcTimeFunc> clone(proc->Clone());
    EXPECT_EQ(clone->GetElapsed(), 0.0f);
    EXPECT_EQ(std::u16string(clone->GetID()), u"spin");
    EXPECT_EQ(clone->GetResultField(), nERF_PosY);
    clone->Update(2.0f, block);
    EXPECT_FLOAT_EQ(block.values[EffectParamBlock::kPosY], 4.0f);

    // Reset sets only the clock back, so a step of 1 gives 1 through the same function and field;
    // without it the result would be (3 + 1)^2 = 16.
    proc->Reset();
    proc->Update(1.0f, block);
    EXPECT_FLOAT_EQ(block.values[EffectParamBlock::kPosY], 1.0f);
}

TEST(CGEffectDynParamProcTest, CopiesShareTheCurveAndCrossKindCopiesTakeOnlyTheCommonPart) {
    Held<CGEffectDynParamProcScalarFunc> scalar(new CGEffectDynParamProcScalarFunc());
    Held<CGLinearScalarFinction> line(NewLine(1.0f, 0.0f));
    scalar->SetFunction(line.get());
    scalar->SetID(u"s");
    scalar->SetResultField(nERF_ForcedAlpha);
    Held<CGEffectDynParamProcScalarFunc> clone(scalar->Clone());
    // The clone points to the same curve object, so a change made to that curve later reaches both
    // procs.
    EXPECT_EQ(clone->PeekFunction(), line.get());

    Held<CGEffectDynParamProcTimeFunc> time(new CGEffectDynParamProcTimeFunc());
    SetFloat(*time.get(), u"m_fA", 5.0f);
    // Between different kinds only the id and the result field are copied. The coefficient A = 5
    // has no counterpart in the scalar proc and keeps its value.
    time->CopyFrom(*scalar.get());
    EXPECT_EQ(std::u16string(time->GetID()), u"s");
    EXPECT_EQ(time->GetResultField(), nERF_ForcedAlpha);
    EXPECT_EQ(Get(*time.get(), u"m_fA").m_fValue, 5.0f);
}

TEST(CGEffectDynParamProcTest, ClearRestoresTheKindDefaults) {
    Held<CGEffectDynParamProcTimeFunc> time(new CGEffectDynParamProcTimeFunc());
    SetInt(*time.get(), u"m_nFuncID", 3);
    SetFloat(*time.get(), u"m_fB", 4.0f);
    SetBool(*time.get(), u"m_blConvertArgToRradians", true);
    time->SetResultField(nERF_PosX);
    time->SetID(u"x");
    // Puts the function, coefficients and flags back to those of a new proc: function 0, B = 1, no
    // conversion.
    time->Clear();
    EXPECT_EQ(Get(*time.get(), u"m_nFuncID").m_nValue, 0);
    EXPECT_EQ(Get(*time.get(), u"m_fB").m_fValue, 1.0f);
    EXPECT_FALSE(Get(*time.get(), u"m_blConvertArgToRradians").m_blValue);
    // The result field and the id stay.
    EXPECT_EQ(time->GetResultField(), nERF_PosX);
    EXPECT_EQ(std::u16string(time->GetID()), u"x");

    Held<CGEffectDynParamProcScalarFunc> scalar(new CGEffectDynParamProcScalarFunc());
    Held<CGLinearScalarFinction> line(NewLine(1.0f, 0.0f));
    scalar->SetFunction(line.get());
    scalar->Clear();
    EXPECT_EQ(scalar->PeekFunction(), nullptr);
    // Clear has to give up the proc's reference as well as forget the pointer; the one left
    // belongs to the Held above.
    EXPECT_EQ(line->GetRefCount(), 1);
}

TEST(CGEffectDynParamProcTest, KindNamesAndIndices) {
    // Kind -1 has a name although it lies below the first table row, whereas an id past the last
    // row gives null.
    EXPECT_EQ(std::u16string(CGEffectDynParamProc::GetKindName(-1)), u"Basic class");
    EXPECT_EQ(std::u16string(CGEffectDynParamProc::GetKindName(0)), u"Time Function");
    EXPECT_EQ(std::u16string(CGEffectDynParamProc::GetKindName(1)), u"Scalar Function");
    EXPECT_EQ(CGEffectDynParamProc::GetKindName(2), nullptr);
    EXPECT_EQ(CGEffectDynParamProc::KindFromIndex(0), 0);
    EXPECT_EQ(CGEffectDynParamProc::KindFromIndex(1), 1);
    // An index outside the table, on either side, maps to kind 3. CreateByKind makes nothing for
    // that kind, so a caller that passes the result on gets null.
    EXPECT_EQ(CGEffectDynParamProc::KindFromIndex(2), 3);
    EXPECT_EQ(CGEffectDynParamProc::KindFromIndex(-1), 3);
    EXPECT_EQ(CGEffectDynParamProc::CreateByKind(3), nullptr);
}

// ---- Records ----

// Saves the proc, checks the record's size and reads it back to its end.
CGEffectDynParamProc* RoundTrip(CGEffectDynParamProc& proc, uint32_t expectedBytes) {
    CGMemFile file(64, kReadWrite);
    EXPECT_TRUE(proc.Save(&file));
    EXPECT_EQ(file.GetSize(false), expectedBytes);
    // Saving leaves the position at the end of the record, so reading has to start over from the
    // front.
    Rewind(file);
    CGEffectDynParamProc* loaded = CGEffectDynParamProc::ReadFromFile(&file);
    // Bytes left over would mean that reader and writer disagree about the layout, which would
    // throw off whatever follows in a larger stream.
    EXPECT_EQ(file.Tell(), file.GetSize(false));
    return loaded;
}

TEST(CGEffectDynParamProcRecordTest, TimeFunctionRoundTrips) {
    Held<CGEffectDynParamProcTimeFunc> proc(new CGEffectDynParamProcTimeFunc());
    proc->SetID(u"ab");
    proc->SetResultField(nERF_ScaleZ);
    SetInt(*proc.get(), u"m_nFuncID", 1);
    // The four coefficients all differ and only one of the two flags is set, so fields swapped
    // between saving and loading would show.
    SetFloat(*proc.get(), u"m_fA", 0.25f);
    SetFloat(*proc.get(), u"m_fB", -2.0f);
    SetFloat(*proc.get(), u"m_fC", 3.5f);
    SetFloat(*proc.get(), u"m_fD", 0.75f);
    SetBool(*proc.get(), u"m_blConvertResultToRradians", true);
    // kind, version, field, id (4 + 2 x 2), version, function, A-D, two bytes
    Held<CGEffectDynParamProc> loaded(RoundTrip(*proc.get(), 4 + 4 + 4 + 8 + 4 + 4 + 16 + 2));
    ASSERT_NE(loaded.get(), nullptr);
    // The reader returns the base type and picks the class by the record's kind word, so the kind
    // is settled before the properties of that kind are compared.
    ASSERT_EQ(loaded->GetKind(), CGEffectDynParamProc::kKindTimeFunc);
    EXPECT_EQ(std::u16string(loaded->GetID()), u"ab");
    EXPECT_EQ(loaded->GetResultField(), nERF_ScaleZ);
    for (const char16_t* name : {u"m_nFuncID", u"m_fA", u"m_fB", u"m_fC", u"m_fD", u"m_blConvertArgToRradians",
                                 u"m_blConvertResultToRradians"}) {
        EXPECT_TRUE(testing_support::EditParamsPayloadEqual(Get(*loaded.get(), name), Get(*proc.get(), name)))
            << testing_support::EditParamsNarrow(name);
    }
}

TEST(CGEffectDynParamProcRecordTest, ScalarFunctionRoundTripsWithAndWithoutCurve) {
    Held<CGEffectDynParamProcScalarFunc> proc(new CGEffectDynParamProcScalarFunc());
    proc->SetResultField(nERF_PosVector);
    // Six words make 24 bytes: kind, version, field, the length of the empty id, the kind's own
    // version and one word about the curve. The last is there without a curve too.
    Held<CGEffectDynParamProc> empty(RoundTrip(*proc.get(), 4 + 4 + 4 + 4 + 4 + 4));
    ASSERT_NE(empty.get(), nullptr);
    ASSERT_EQ(empty->GetKind(), CGEffectDynParamProc::kKindScalarFunc);
    EXPECT_EQ(static_cast<CGEffectDynParamProcScalarFunc*>(empty.get())->PeekFunction(), nullptr);

    Held<CGLinearScalarFinction> line(NewLine(2.0f, 3.0f));
    proc->SetFunction(line.get());
    // The curve is written to a file of its own to measure it, so the size expected below follows
    // the curve's format and not a fixed number.
    CGMemFile curve(64, kReadWrite);
    ASSERT_TRUE(line->Write(&curve));
    // The same 24 bytes as without a curve, followed by the curve's record.
    Held<CGEffectDynParamProc> loaded(RoundTrip(*proc.get(), 24 + curve.GetSize(false)));
    ASSERT_NE(loaded.get(), nullptr);
    auto* scalar = static_cast<CGEffectDynParamProcScalarFunc*>(loaded.get());
    ASSERT_NE(scalar->PeekFunction(), nullptr);
    // The coefficients survived the trip: 2 * 4 + 3 = 11.
    EXPECT_FLOAT_EQ(scalar->PeekFunction()->Evaluate(4.0f), 11.0f);
    EXPECT_EQ(scalar->GetResultField(), nERF_PosVector);
}

TEST(CGEffectDynParamProcRecordTest, EveryTruncatedRecordGivesNoProc) {
    Held<CGEffectDynParamProcScalarFunc> scalar(new CGEffectDynParamProcScalarFunc());
    Held<CGLinearScalarFinction> line(NewLine(2.0f, 3.0f));
    // A curve and an id give the record a nested part and a part of variable length, besides its
    // fixed words.
    scalar->SetFunction(line.get());
    scalar->SetID(u"id");
    Held<CGEffectDynParamProcTimeFunc> time(new CGEffectDynParamProcTimeFunc());
    // The casts give both pointers the base type, which the braced list needs in order to have a
    // single element type.
    for (CGEffectDynParamProc* proc : {static_cast<CGEffectDynParamProc*>(scalar.get()),
                                       static_cast<CGEffectDynParamProc*>(time.get())}) {
        SCOPED_TRACE(proc->GetKind());
        logictest::ExpectTaggedRecordKit(*proc, [](CGFile& f) { return CGEffectDynParamProc::ReadFromFile(&f); });
    }
}

TEST(CGEffectDynParamProcRecordTest, FailuresAreLogged) {
    LogCapture log;
    CGMemFile file(64, kReadWrite);
    const int32_t words[] = {5, 1, 9, 0};  // an unknown kind
    file.Write(words, sizeof words);
    Rewind(file);
    EXPECT_EQ(CGEffectDynParamProc::ReadFromFile(&file), nullptr);
    // Only the kind word has been read. The length of an unknown record cannot be known, so the
    // reader stops there and does not skip it.
    EXPECT_EQ(file.Tell(), 4u);
    EXPECT_NE(log.Text().find("CGEffectDynParamProc::ReadFromFile: unknown proc kind 5"), std::string::npos);

    CGMemFile shortRecord(64, kReadWrite);
    const int32_t start[] = {0, 1};  // a time function that ends after its version
    shortRecord.Write(start, sizeof start);
    Rewind(shortRecord);
    EXPECT_EQ(CGEffectDynParamProc::ReadFromFile(&shortRecord), nullptr);
    // The log names the kind by its table name, so renaming a kind changes this text too.
    EXPECT_NE(log.Text().find("CGEffectDynParamProc::ReadFromFile: the Time Function proc record is damaged"),
              std::string::npos);

    // A closed file and a null one both give null, and a caller needs no check of its own before
    // reading.
    CGMemFile closed(64, kReadWrite);
    closed.Close();
    EXPECT_EQ(CGEffectDynParamProc::ReadFromFile(&closed), nullptr);
    EXPECT_EQ(CGEffectDynParamProc::ReadFromFile(nullptr), nullptr);
}

// ---- Properties ----

TEST(CGEffectDynParamProcPropsTest, TimeFunctionListsItsProperties) {
    Held<CGEffectDynParamProcTimeFunc> proc(new CGEffectDynParamProcTimeFunc());
    // Each row is name, type number and caption. Types 1 and 2 open and close a group; the closing
    // name is the opening one with two underscores in front, and a group's caption is its name.
    ExpectProperties(*proc.get(), {
                                      {u"Common properties", 1, u"Common properties"},
                                      {u"m_nClassID", 10, u"ClassID"},
                                      {u"m_strID", 10, u"ID"},
                                      {u"m_nResultFieldID", 12, u"Result Field ID"},
                                      {u"__Common properties", 2, u"__Common properties"},
                                      {u"TimeFunc properties", 1, u"TimeFunc properties"},
                                      {u"m_nFuncID", 12, u"Func ID"},
                                      {u"m_fA", 4, u"A"},
                                      {u"m_fB", 4, u"B"},
                                      {u"m_fC", 4, u"C"},
                                      {u"m_fD", 4, u"D"},
                                      {u"m_blConvertArgToRradians", 14, u"Convert Arg To Rradians"},
                                      {u"m_blConvertResultToRradians", 14, u"Convert Result To Rradians"},
                                      {u"__TimeFunc properties", 2, u"__TimeFunc properties"},
                                  });
    ExpectEditParamsConformance(*proc.get());
    // The class id is 0 for this kind, so the property m_nClassID identifies it by kind name
    // instead, as the value test below shows.
    EXPECT_EQ(proc->GetClassID(), 0);
}

TEST(CGEffectDynParamProcPropsTest, ScalarFunctionListsItsProperties) {
    Held<CGEffectDynParamProcScalarFunc> proc(new CGEffectDynParamProcScalarFunc());
    // The common group is the same as for the time proc; the kind's own group holds just the
    // curve, with object type 11.
    ExpectProperties(*proc.get(), {
                                      {u"Common properties", 1, u"Common properties"},
                                      {u"m_nClassID", 10, u"ClassID"},
                                      {u"m_strID", 10, u"ID"},
                                      {u"m_nResultFieldID", 12, u"Result Field ID"},
                                      {u"__Common properties", 2, u"__Common properties"},
                                      {u"ScalarFunc properties", 1, u"ScalarFunc properties"},
                                      {u"m_pFunc", 11, u"Function"},
                                      {u"__ScalarFunc properties", 2, u"__ScalarFunc properties"},
                                  });
    ExpectEditParamsConformance(*proc.get());
}

TEST(CGEffectDynParamProcPropsTest, ValuesAreExchangedWithTheirTags) {
    Held<CGEffectDynParamProcTimeFunc> proc(new CGEffectDynParamProcTimeFunc());
    CEditParamValue value = Get(*proc.get(), u"m_nClassID");
    EXPECT_EQ(value.m_nType, nEPT_String);
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"Time Function");
    value = Get(*proc.get(), u"m_nResultFieldID");
    EXPECT_EQ(value.m_nType, nEPT_Int);
    // 9 is the id of the angle, the field a new proc writes to.
    EXPECT_EQ(value.m_nValue, 9);

    // Refused although the tag is the right one: the kind of an existing proc cannot be changed
    // through its properties.
    EXPECT_FALSE(SetString(*proc.get(), u"m_nClassID", u"Scalar Function"));
    EXPECT_TRUE(SetString(*proc.get(), u"m_strID", u"id"));
    EXPECT_EQ(std::u16string(proc->GetID()), u"id");
    EXPECT_TRUE(SetInt(*proc.get(), u"m_nResultFieldID", 3));
    EXPECT_EQ(proc->GetResultField(), 3);
    // Wrong tags are refused and change nothing.
    EXPECT_FALSE(SetFloat(*proc.get(), u"m_nResultFieldID", 4.0f));
    EXPECT_FALSE(SetInt(*proc.get(), u"m_fA", 2));
    EXPECT_FALSE(SetInt(*proc.get(), u"m_blConvertArgToRradians", 1));
    // The tag is set by hand after the number. Although m_nFuncID offers an enumeration, its
    // values travel as plain ints, so the enum tag is refused and the function stays 0.
    CEditParamValue enumTagged;
    enumTagged.SetInt(5);
    enumTagged.m_nType = nEPT_Enum;
    EXPECT_FALSE(proc->SetProperty(u"m_nFuncID", enumTagged));
    EXPECT_EQ(proc->GetResultField(), 3);
    EXPECT_EQ(Get(*proc.get(), u"m_fA").m_fValue, 0.0f);
    EXPECT_EQ(Get(*proc.get(), u"m_nFuncID").m_nValue, 0);
}

TEST(CGEffectDynParamProcPropsTest, EnumerationsListFieldsAndFormulas) {
    Held<CGEffectDynParamProcTimeFunc> proc(new CGEffectDynParamProcTimeFunc());
    // Names are compared character by character, punctuation included. Their order carries
    // meaning, because the position of a name in the list is the id it stands for.
    const std::vector<std::u16string> fields = {u"All)",     u"[VECTOR] vPos",   u"vPos.x",   u"vPos.y",
                                                u"vPos.z",   u"[VECTOR] vScale", u"vScale.x", u"vScale.y",
                                                u"vScale.z", u"fAngleZ",         u"fForcedAlpha"};
    ASSERT_EQ(proc->GetEnumCount(u"m_nResultFieldID"), 11);
    EXPECT_EQ(proc->GetEnumValueType(u"m_nResultFieldID"), nEPT_Int);
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(std::u16string(proc->GetEnumNames(u"m_nResultFieldID")[i]), fields[i]);
        EXPECT_EQ(proc->GetEnumValues(u"m_nResultFieldID")[i], i);
    }
    // The list ends at 4, but a proc accepts other ids, as the formula cases with function 7 show.
    const std::vector<std::u16string> formulas = {u"A + B*Sin( C*t + D )", u"A + B*Cos( C*t + D )",
                                                  u"A + B*Tan*( C*t + D )", u"A + B*Sqrt( C*t + D )",
                                                  u"A + B*( C*t + D )^2"};
    ASSERT_EQ(proc->GetEnumCount(u"m_nFuncID"), 5);
    EXPECT_EQ(proc->GetEnumValueType(u"m_nFuncID"), nEPT_Int);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::u16string(proc->GetEnumNames(u"m_nFuncID")[i]), formulas[i]);
        EXPECT_EQ(proc->GetEnumValues(u"m_nFuncID")[i], i);
    }
    // A property without an enumeration reports a count of 0, not an error.
    EXPECT_EQ(proc->GetEnumCount(u"m_fA"), 0);
}

TEST(CGEffectDynParamProcPropsTest, CurvePropertyHoldsOnlyScalarCurves) {
    Held<CGEffectDynParamProcScalarFunc> proc(new CGEffectDynParamProcScalarFunc());
    EXPECT_EQ(std::u16string(proc->GetEditorKind(u"m_pFunc")), u"CEditParams_ScalarFunction");
    EXPECT_EQ(proc->GetObjectKindCount(u"m_pFunc"), 2);
    EXPECT_EQ(proc->GetObjectKindByIndex(u"m_pFunc", 0), 0);
    EXPECT_EQ(proc->GetObjectKindByIndex(u"m_pFunc", 1), 1);
    // An index past the last curve kind gives 3, as KindFromIndex does for procs.
    EXPECT_EQ(proc->GetObjectKindByIndex(u"m_pFunc", 2), 3);
    EXPECT_EQ(std::u16string(proc->GetObjectKindName(u"m_pFunc", 0)), u"spline");
    EXPECT_EQ(std::u16string(proc->GetObjectKindName(u"m_pFunc", 1)), u"linear");

    Held<CGLinearScalarFinction> line(NewLine(1.0f, 0.0f));
    CEditParamValue value;
    value.SetObjectRef(line.get());
    // The property takes the object itself, not a copy, so both the direct and the property getter
    // return the same pointer.
    ASSERT_TRUE(proc->SetProperty(u"m_pFunc", value));
    EXPECT_EQ(proc->PeekFunction(), line.get());
    EXPECT_EQ(Get(*proc.get(), u"m_pFunc").m_Object.Peek(), line.get());

    // Another editable object is no curve: refused, the curve stays.
    Held<CGEffectDynParamProcTimeFunc> other(new CGEffectDynParamProcTimeFunc());
    value.SetObjectRef(other.get());
    EXPECT_FALSE(proc->SetProperty(u"m_pFunc", value));
    EXPECT_EQ(proc->PeekFunction(), line.get());

    // A null reference is a legal value and removes the curve, unlike the object of a wrong type
    // above.
    value.SetObjectRef(nullptr);
    ASSERT_TRUE(proc->SetProperty(u"m_pFunc", value));
    EXPECT_EQ(proc->PeekFunction(), nullptr);
    // The proc and the value have both let go of the line by now, so only the test's own reference
    // is left.
    EXPECT_EQ(line->GetRefCount(), 1);

    // Creates a curve of kind 0, the spline, and installs it in the proc at once.
    ASSERT_TRUE(proc->CreatePropertyObject(u"m_pFunc", 0));
    ASSERT_NE(proc->PeekFunction(), nullptr);
    EXPECT_EQ(static_cast<CGBaseScalarFunction*>(proc->PeekFunction())->GetKind(), 0);
    // An unknown kind fails and leaves the spline made just before in place.
    EXPECT_FALSE(proc->CreatePropertyObject(u"m_pFunc", 3));
    EXPECT_NE(proc->PeekFunction(), nullptr);
}

}  // namespace
}  // namespace KV3
