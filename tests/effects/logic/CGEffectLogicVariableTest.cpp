/*
 * Checks the two kinds of logic variable, a plain boolean and a timer that reads true only after
 * its delay has run out. SetValue, Toggle and Reset change the raw value and, for external
 * variables, report the change through a callback. A timer also draws a delay from the engine's
 * random generator and counts Tick time against it. Those draws share one global generator, so the
 * tests that predict them seed it just before the step they measure. The rest covers copies,
 * binary records and the property interface, which several tests use to set up fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "effects/logic/CGTimeredEffectLogicVariable.h"
#include "foundation/CGMemFile.h"
#include "platform/os/Random.h"
#include "tests/effects/logic/EffectLogicTestSupport.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

using logictest::Bytes;
using logictest::Draws;
using logictest::ExpectProperties;
using logictest::Fill;
using logictest::Get;
using logictest::Held;
using logictest::kReadWrite;
using logictest::Rewind;
using logictest::SetBool;
using logictest::SetFloat;
using logictest::SetInt;
using logictest::SetString;
using logictest::U;

using Variable = CGBasicEffectLogicVariable;

// Every change report a variable makes.
struct EffectLogicVariableChangeLog {
    std::vector<std::pair<std::u16string, int>> calls;
    static void Record(const char16_t* name, void* user, uint8_t value) {
        // A string cannot be built from a null pointer, so a null name is stored as readable text
        // instead.
        static_cast<EffectLogicVariableChangeLog*>(user)->calls.emplace_back(name ? name : u"(null)", value);
    }
};
using Calls = std::vector<std::pair<std::u16string, int>>;

// A new variable of the kind with the flags, count 1.
Variable* Make(int32_t kind, int32_t flags) {
    // CreateByKind returns null outside kinds 0 and 1 and the result is used at once, so pass only
    // those. SetFlags replaces the defaults: Make(1, 0) gives a timer that no longer asks for time
    // updates.
    Variable* variable = Variable::CreateByKind(kind);
    variable->SetFlags(flags);
    return variable;
}

// A new timer whose delay is exactly `delay` seconds, count 1.
CGTimeredEffectLogicVariable* FixedTimer(float delay) {
    auto* timer = new CGTimeredEffectLogicVariable();
    // Each delay setter draws the current delay again. After the first one the range may be upside
    // down, for example 2 to 1, but the second closes it, and min + (max - min) * u then gives
    // exactly 2 whatever u is.
    SetFloat(*timer, u"m_fDelayMin", delay);
    SetFloat(*timer, u"m_fDelayMax", delay);
    return timer;
}

TEST(CGEffectLogicVariableTest, FactoryNamesAndDefaults) {
    // -1 and 2 are the nearest values on either side of the valid kinds 0 and 1.
    EXPECT_EQ(Variable::CreateByKind(-1), nullptr);
    EXPECT_EQ(Variable::CreateByKind(2), nullptr);
    EXPECT_EQ(std::u16string(Variable::GetKindName(0)), u"GEffectLogicVariable");
    EXPECT_EQ(std::u16string(Variable::GetKindName(1)), u"GTimeredEffectLogicVariable");
    EXPECT_EQ(Variable::GetKindName(-1), nullptr);

    Held<Variable> plain(Variable::CreateByKind(0));
    EXPECT_EQ(std::u16string(plain->GetName().GetText()), u"var");
    EXPECT_EQ(plain->GetFlags(), 0);
    EXPECT_EQ(plain->GetClassID(), 0x1000);
    EXPECT_FALSE(plain->GetValue());
    Held<Variable> timer(Variable::CreateByKind(1));
    EXPECT_EQ(std::u16string(timer->GetName().GetText()), u"timevar");
    EXPECT_EQ(timer->GetFlags(), Variable::kFlagWantTU);
    EXPECT_EQ(timer->GetClassID(), 0x1001);
    auto* t = static_cast<CGTimeredEffectLogicVariable*>(timer.get());
    EXPECT_EQ(t->GetDelayMin(), 1.0f);
    EXPECT_EQ(t->GetDelayMax(), 1.0f);
    // Both limits default to 1 second, so the delay is fixed until one of them is changed.
    EXPECT_EQ(t->GetCurrentDelay(), 1.0f);
    EXPECT_EQ(t->GetElapsed(), 0.0f);
}

TEST(CGEffectLogicVariableTest, ExternalVariablesReportEachChangeOnce) {
    for (const int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Held<Variable> variable(Make(kind, Variable::kFlagExternal));
        variable->SetName(u"door");
        // With the default delay of 1 second the timer would still read false right after being
        // set, and the first report would carry 0. A zero delay makes it behave like the plain
        // kind, so the same expectations fit both.
        if (kind == 1) {
            SetFloat(*variable.get(), u"m_fDelayMin", 0.0f);
            SetFloat(*variable.get(), u"m_fDelayMax", 0.0f);
        }
        EffectLogicVariableChangeLog log;
        variable->SetValue(true, EffectLogicVariableChangeLog::Record, &log);
        variable->SetValue(true, EffectLogicVariableChangeLog::Record, &log);
        // Two calls but one report, because the second writes the value that is already there.
        EXPECT_EQ(log.calls, (Calls{{u"door", 1}}));
        variable->SetValue(false, EffectLogicVariableChangeLog::Record, &log);
        EXPECT_EQ(log.calls, (Calls{{u"door", 1}, {u"door", 0}}));
        EXPECT_TRUE(variable->Toggle(EffectLogicVariableChangeLog::Record, &log));
        EXPECT_EQ(log.calls.size(), 3u);
        // No callback: the change happens, nothing is reported.
        variable->SetValue(false, nullptr, &log);
        EXPECT_FALSE(variable->GetValue());
        EXPECT_EQ(log.calls.size(), 3u);
    }
}

// Without the external flag the callback is ignored, even though one is passed and the value
// really changes.
TEST(CGEffectLogicVariableTest, InternalVariablesReportNothing) {
    Held<Variable> variable(Make(0, 0));
    EffectLogicVariableChangeLog log;
    variable->SetValue(true, EffectLogicVariableChangeLog::Record, &log);
    EXPECT_TRUE(variable->GetValue());
    EXPECT_TRUE(log.calls.empty());
}

TEST(CGEffectLogicVariableTest, ConstantKeepsItsValueThroughSetAndReset) {
    for (const int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Held<Variable> variable(Make(kind, Variable::kFlagConstant | Variable::kFlagExternal));
        // The initial value is made to differ from the current false, so a Reset that ignored the
        // constant flag would show up.
        SetBool(*variable.get(), u"m_blInitValue", true);
        EffectLogicVariableChangeLog log;
        variable->SetValue(true, EffectLogicVariableChangeLog::Record, &log);
        variable->Reset(EffectLogicVariableChangeLog::Record, &log);
        // Read through the property because GetValue on a timer stays false during its delay and
        // would hide a raw value that had wrongly become true.
        EXPECT_FALSE(Get(*variable.get(), u"m_blValue").m_blValue);
        EXPECT_FALSE(variable->Toggle(EffectLogicVariableChangeLog::Record, &log));
        EXPECT_TRUE(log.calls.empty());
    }
}

TEST(CGEffectLogicVariableTest, ResetRestoresTheInitialValueAndReportsIt) {
    Held<Variable> variable(Make(0, Variable::kFlagExternal));
    // Changing the initial value leaves the current one at false, so the Reset below is a real
    // change and gets reported, under the default name "var".
    SetBool(*variable.get(), u"m_blInitValue", true);
    EffectLogicVariableChangeLog log;
    variable->Reset(EffectLogicVariableChangeLog::Record, &log);
    EXPECT_TRUE(variable->GetValue());
    EXPECT_EQ(log.calls, (Calls{{u"var", 1}}));
}

TEST(CGEffectLogicVariableTest, TimerDrawsItsDelayFromTheEngineGenerator) {
    Held<CGTimeredEffectLogicVariable> timer(new CGTimeredEffectLogicVariable());
    SetFloat(*timer.get(), u"m_fDelayMin", 1.0f);
    SetFloat(*timer.get(), u"m_fDelayMax", 3.0f);
    // Seeding must come after the two delay setters. They draw as well, and would otherwise use up
    // the numbers the test is about to predict.
    plat::Random::Seed(1234);
    const std::vector<int> draws = Draws(1234, 2);
    timer->SetValue(true, nullptr, nullptr);
    // The delay is min + (max - min) * u, here 1 + 2 * u; a fraction u of 0.25 would give 1.5
    // seconds.
    const float first = 1.0f + 2.0f * static_cast<float>(U(draws[0]));
    EXPECT_FLOAT_EQ(timer->GetCurrentDelay(), first);
    // Setting true again draws again and restarts the wait.
    timer->Tick(0.5f);
    timer->SetValue(true, nullptr, nullptr);
    EXPECT_FLOAT_EQ(timer->GetCurrentDelay(), 1.0f + 2.0f * static_cast<float>(U(draws[1])));
    EXPECT_EQ(timer->GetElapsed(), 0.0f);
    // Setting false draws nothing.
    const uint32_t state = plat::Random::State();
    timer->SetValue(false, nullptr, nullptr);
    EXPECT_EQ(plat::Random::State(), state);
}

// A timer has a raw value, set by SetValue, and an effective one, which GetValue returns once the
// elapsed time reaches the delay. Setting true again starts the wait over, even if it had already
// run out.
TEST(CGEffectLogicVariableTest, TimerReadsTrueOnceItsTicksReachTheDelay) {
    Held<CGTimeredEffectLogicVariable> timer(FixedTimer(2.0f));
    timer->Tick(5.0f);  // the raw value is false: no time counts
    EXPECT_EQ(timer->GetElapsed(), 0.0f);
    timer->SetValue(true, nullptr, nullptr);
    // The checks in the loop see 0, 0.5 and 1.0 seconds elapsed. After it 1.5 seconds have passed,
    // still short of 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(timer->GetValue()) << i;
        timer->Tick(0.5f);
    }
    EXPECT_FALSE(timer->GetValue());
    // This brings the time to exactly 2.0, so reaching the delay is enough and it need not be
    // exceeded. Steps of 0.5 add up without rounding error.
    timer->Tick(0.5f);
    EXPECT_TRUE(timer->GetValue());
    timer->SetValue(true, nullptr, nullptr);
    EXPECT_FALSE(timer->GetValue());
    timer->Tick(2.0f);
    EXPECT_TRUE(timer->GetValue());
}

TEST(CGEffectLogicVariableTest, TimerReportsItsEffectiveValue) {
    for (const float delay : {2.0f, 0.0f}) {
        Held<CGTimeredEffectLogicVariable> timer(FixedTimer(delay));
        timer->SetName(u"t");
        timer->SetFlags(Variable::kFlagExternal | Variable::kFlagWantTU);
        EffectLogicVariableChangeLog log;
        timer->SetValue(true, EffectLogicVariableChangeLog::Record, &log);
        // The raw change triggers the report, but the effective value is what it carries. With a 2
        // second delay, setting true reports 0, although the effective value was false before as
        // well; with no delay it reports 1.
        EXPECT_EQ(log.calls, (Calls{{u"t", delay == 0.0f ? 1 : 0}}));
        // The delay running out is not reported.
        timer->Tick(3.0f);
        EXPECT_EQ(log.calls.size(), 1u);
    }
}

// The first word of a line is fixed by the kind and the name stands in angle brackets. The plain
// variable kept its default name, so "var" appears twice.
TEST(CGEffectLogicVariableTest, DumpWritesOneLogLine) {
    LogCapture log;
    Held<Variable> plain(Make(0, 0));
    plain->SetValue(true, nullptr, nullptr);
    plain->DumpToLog(nullptr);
    Held<Variable> timer(Make(1, 0));
    timer->SetName(u"wait");
    timer->DumpToLog(nullptr);
    EXPECT_EQ(log.Text(), " [var <var> = TRUE]\r\n [timevar <wait> = FALSE]\r\n");
}

TEST(CGEffectLogicVariableTest, ClonesCopyTheirKindAndCrossKindCopiesTakeNameAndFlags) {
    Held<CGTimeredEffectLogicVariable> timer(FixedTimer(2.0f));
    timer->SetName(u"t");
    SetBool(*timer.get(), u"m_blInitValue", true);
    timer->SetValue(true, nullptr, nullptr);
    // Stopping at 0.75 of 2 seconds leaves the timer half way, so the clone must carry over the
    // running wait and not just the settings.
    timer->Tick(0.75f);
    Held<CGTimeredEffectLogicVariable> clone(timer->Clone());
    // The count belongs to the new object and starts at 1; it is not copied from the source.
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(std::u16string(clone->GetName().GetText()), u"t");
    EXPECT_EQ(clone->GetFlags(), timer->GetFlags());
    EXPECT_TRUE(clone->GetInitValue());
    EXPECT_TRUE(clone->GetRawValue());
    EXPECT_EQ(clone->GetElapsed(), 0.75f);
    EXPECT_EQ(clone->GetCurrentDelay(), 2.0f);
    EXPECT_EQ(clone->GetDelayMax(), 2.0f);

    Held<Variable> plain(Make(0, 0));
    // Between different kinds only the common part is taken. The timer's initial value is true,
    // yet the plain variable keeps false for both its values, while its flags now include the wish
    // for time updates.
    plain->CopyFrom(timer.get());
    EXPECT_EQ(std::u16string(plain->GetName().GetText()), u"t");
    EXPECT_EQ(plain->GetFlags(), timer->GetFlags());
    EXPECT_FALSE(plain->GetValue());
    EXPECT_FALSE(Get(*plain.get(), u"m_blInitValue").m_blValue);
}

// ---- Records ----

TEST(CGEffectLogicVariableRecordTest, BothKindsRoundTrip) {
    Held<Variable> plain(Make(0, Variable::kFlagExternal));
    plain->SetName(u"ab");
    SetBool(*plain.get(), u"m_blInitValue", true);
    Held<CGTimeredEffectLogicVariable> timer(FixedTimer(1.5f));
    timer->SetName(u"t");
    // Raising the maximum alone makes the delay a random one between 1.5 and 4 seconds, so the
    // reloaded delay is later compared with the timer's own and not with a constant.
    SetFloat(*timer.get(), u"m_fDelayMax", 4.0f);
    timer->SetValue(true, nullptr, nullptr);
    timer->Tick(0.25f);
    // kind, version, name, flags, version, then 2 words (plain) or 4 floats and 2 words (timer)
    const std::vector<std::pair<Variable*, uint32_t>> cases = {{plain.get(), 4 + 4 + 8 + 4 + 4 + 8},
                                                               {timer.get(), 4 + 4 + 6 + 4 + 4 + 24}};
    for (const auto& [variable, size] : cases) {
        SCOPED_TRACE(variable->GetKind());
        CGMemFile file(64, kReadWrite);
        ASSERT_TRUE(variable->Save(&file));
        EXPECT_EQ(file.GetSize(false), size);
        Rewind(file);
        Held<Variable> loaded(Variable::ReadFromFile(&file));
        ASSERT_NE(loaded.get(), nullptr);
        // The reader consumes exactly one record, which allows records to be stored one after
        // another.
        EXPECT_EQ(file.Tell(), size);
        EXPECT_EQ(loaded->GetKind(), variable->GetKind());
        EXPECT_EQ(std::u16string(loaded->GetName().GetText()), std::u16string(variable->GetName().GetText()));
        EXPECT_EQ(loaded->GetFlags(), variable->GetFlags());
        EXPECT_EQ(loaded->GetValue(), variable->GetValue());
        EXPECT_EQ(Get(*loaded.get(), u"m_blInitValue").m_blValue, Get(*variable, u"m_blInitValue").m_blValue);
    }
    // A second pass for the timer's own fields, which the shared loop cannot reach through the
    // base type.
    CGMemFile file(64, kReadWrite);
    ASSERT_TRUE(timer->Save(&file));
    Rewind(file);
    Held<Variable> loaded(Variable::ReadFromFile(&file));
    auto* t = static_cast<CGTimeredEffectLogicVariable*>(loaded.get());
    EXPECT_EQ(t->GetElapsed(), 0.25f);
    EXPECT_EQ(t->GetCurrentDelay(), timer->GetCurrentDelay());
    EXPECT_EQ(t->GetDelayMin(), 1.5f);
    EXPECT_EQ(t->GetDelayMax(), 4.0f);
    // The raw flag is checked separately, because 0.25 seconds is less than the delay and GetValue
    // is false both before and after loading.
    EXPECT_TRUE(t->GetRawValue());
}

TEST(CGEffectLogicVariableRecordTest, AnyNonZeroWordReadsTrue) {
    // The record is written by hand in three pieces, since the 2-byte name puts the words after it
    // at offset 14, where a plain struct would insert padding. The saved values 7 and -1 must both
    // load as true, so the reader tests for non-zero and does not compare with 1.
    const int32_t head[] = {0 /* plain */, 1 /* version */, 1 /* name length */};
    const char16_t name = u'v';
    const int32_t tail[] = {0 /* flags */, 1 /* version */, 7 /* initial value */, -1 /* value */};
    CGMemFile file(64, kReadWrite);
    file.Write(head, sizeof head);
    file.Write(&name, sizeof name);
    file.Write(tail, sizeof tail);
    Rewind(file);
    Held<Variable> loaded(Variable::ReadFromFile(&file));
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(std::u16string(loaded->GetName().GetText()), u"v");
    EXPECT_TRUE(loaded->GetValue());
    EXPECT_TRUE(Get(*loaded.get(), u"m_blInitValue").m_blValue);
}

TEST(CGEffectLogicVariableRecordTest, TruncatedRecordsAndUnknownKindsGiveNoVariable) {
    LogCapture log;
    for (const int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Held<Variable> variable(Make(kind, 0));
        logictest::ExpectTaggedRecordKit(*variable.get(), [](CGFile& f) { return Variable::ReadFromFile(&f); });
    }
    EXPECT_NE(log.Text().find("CGBasicEffectLogicVariable::ReadFromFile: the GTimeredEffectLogicVariable record is "
                              "damaged"),
              std::string::npos);
    CGMemFile file(64, kReadWrite);
    // More words follow the unknown kind, so the position check below can show that the reader
    // stops after the first 4 bytes and leaves the rest unread.
    const int32_t words[] = {2, 1, 0, 0};
    file.Write(words, sizeof words);
    Rewind(file);
    EXPECT_EQ(Variable::ReadFromFile(&file), nullptr);
    EXPECT_EQ(file.Tell(), 4u);
    EXPECT_NE(log.Text().find("CGBasicEffectLogicVariable::ReadFromFile: unknown variable kind 2"), std::string::npos);
    // A null file is accepted and gives no variable.
    EXPECT_EQ(Variable::ReadFromFile(nullptr), nullptr);
}

// ---- Properties ----

TEST(CGEffectLogicVariablePropsTest, PlainVariableListsItsProperties) {
    Held<Variable> plain(Make(0, 0));
    // Each row holds a property's name, a type number and its caption. A group starts with a row
    // of its own name and ends with one that has two underscores in front.
    ExpectProperties(*plain.get(), {
                                       {u"Common properties", 1, u"Common properties"},
                                       {u"m_nCLSID", 10, u"ClassID"},
                                       {u"m_strName", 10, u"Name"},
                                       {u"m_nFlags", 13, u"Flags"},
                                       {u"__Common properties", 2, u"__Common properties"},
                                       {u"Logic properties", 1, u"Logic properties"},
                                       {u"m_blInitValue", 14, u"Init Value"},
                                       {u"m_blValue", 14, u"Value"},
                                       {u"__Logic properties", 2, u"__Logic properties"},
                                   });
    ExpectEditParamsConformance(*plain.get());
}

TEST(CGEffectLogicVariablePropsTest, TimerListsItsProperties) {
    Held<Variable> timer(Make(1, 0));
    // The timer shares the common group with the plain kind but replaces the logic group with its
    // own, where the current value comes before the initial one, the reverse of the plain order.
    ExpectProperties(*timer.get(), {
                                       {u"Common properties", 1, u"Common properties"},
                                       {u"m_nCLSID", 10, u"ClassID"},
                                       {u"m_strName", 10, u"Name"},
                                       {u"m_nFlags", 13, u"Flags"},
                                       {u"__Common properties", 2, u"__Common properties"},
                                       {u"Timer properties", 1, u"Timer properties"},
                                       {u"m_blValue", 14, u"Value"},
                                       {u"m_blInitValue", 14, u"Init Value"},
                                       {u"m_fDelayMin", 4, u"Delay min (s)"},
                                       {u"m_fDelayMax", 4, u"Delay max (s)"},
                                       {u"__Timer properties", 2, u"__Timer properties"},
                                   });
    ExpectEditParamsConformance(*timer.get());
}

TEST(CGEffectLogicVariablePropsTest, CommonValuesAndFlagTable) {
    Held<Variable> timer(Make(1, 0));
    CEditParamValue value = Get(*timer.get(), u"m_nCLSID");
    EXPECT_EQ(value.m_nType, nEPT_String);
    EXPECT_EQ(std::u16string(value.m_strValue.GetText()), u"GTimeredEffectLogicVariable");
    // The class property shows the kind's name as a string and cannot be written, even with the
    // name of a valid kind.
    EXPECT_FALSE(SetString(*timer.get(), u"m_nCLSID", u"GEffectLogicVariable"));
    EXPECT_TRUE(SetString(*timer.get(), u"m_strName", u"n"));
    EXPECT_EQ(std::u16string(timer->GetName().GetText()), u"n");

    // A timer keeps wanting time updates whatever its flags are set to.
    EXPECT_TRUE(SetInt(*timer.get(), u"m_nFlags", Variable::kFlagExternal));
    value = Get(*timer.get(), u"m_nFlags");
    EXPECT_EQ(value.m_nType, nEPT_Int);
    // The property adds the time update flag back after a write that left it out. SetFlags does
    // not do this, so it can still switch a timer's updates off.
    EXPECT_EQ(value.m_nValue, Variable::kFlagExternal | Variable::kFlagWantTU);
    Held<Variable> plain(Make(0, Variable::kFlagWantTU));
    EXPECT_TRUE(SetInt(*plain.get(), u"m_nFlags", Variable::kFlagConstant));
    // For a plain variable the write replaces the whole flag word, and the earlier time update
    // flag is gone.
    EXPECT_EQ(plain->GetFlags(), Variable::kFlagConstant);

    CEditParamValue flagTagged;
    flagTagged.SetInt(Variable::kFlagExternal);
    // Flag values are passed as nEPT_Int, which is also what reading them gives. The same number
    // tagged nEPT_Flags is refused.
    flagTagged.m_nType = nEPT_Flags;
    EXPECT_FALSE(plain->SetProperty(u"m_nFlags", flagTagged));
    // The value's type has to match the property. An int is not converted to a string, a bool or a
    // float, not even when 1 could pass for true.
    EXPECT_FALSE(SetInt(*plain.get(), u"m_strName", 1));
    EXPECT_FALSE(SetInt(*plain.get(), u"m_blValue", 1));
    EXPECT_FALSE(SetInt(*timer.get(), u"m_fDelayMin", 1));

    ASSERT_EQ(plain->GetFlagCount(u"m_nFlags"), 3);
    const std::vector<std::u16string> names = {u"WantTU", u"Constant", u"External"};
    const std::vector<int32_t> values = {0x20000000, 0x1, 0x2};
    // Names and values are parallel arrays, so the entry at index i of one belongs to index i of
    // the other.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::u16string(plain->GetFlagNames(u"m_nFlags")[i]), names[i]);
        EXPECT_EQ(plain->GetFlagValues(u"m_nFlags")[i], values[i]);
    }
    EXPECT_EQ(plain->GetFlagCount(u"m_strName"), 0);
}

TEST(CGEffectLogicVariablePropsTest, ValueSettersTouchNothingElseAndDelaySettersRedraw) {
    Held<CGTimeredEffectLogicVariable> timer(FixedTimer(2.0f));
    timer->SetFlags(Variable::kFlagExternal | Variable::kFlagWantTU);
    // Taken after the setup, because the delay setters in FixedTimer draw numbers themselves.
    const uint32_t state = plat::Random::State();
    // Writing the property sets the raw value without starting a wait. SetValue(true) would have
    // drawn a new delay and moved the generator on.
    EXPECT_TRUE(SetBool(*timer.get(), u"m_blValue", true));
    EXPECT_EQ(plat::Random::State(), state);
    EXPECT_TRUE(timer->GetRawValue());
    EXPECT_EQ(timer->GetElapsed(), 0.0f);

    plat::Random::Seed(77);
    const std::vector<int> draws = Draws(77, 1);
    EXPECT_TRUE(SetFloat(*timer.get(), u"m_fDelayMax", 6.0f));
    // Changing the maximum from 2 to 6 draws at once from the new range, 2 + 4 * u, without
    // waiting for the next SetValue; a u of 0.5 would give 4 seconds.
    EXPECT_FLOAT_EQ(timer->GetCurrentDelay(), 2.0f + 4.0f * static_cast<float>(U(draws[0])));
}

}  // namespace
}  // namespace KV3
