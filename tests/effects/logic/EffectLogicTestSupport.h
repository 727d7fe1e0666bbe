#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/logic/CGEffectLetter.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CEditParams.h"
#include "foundation/CGMemFile.h"
#include "tests/effects/particles/ParticleSystemTestSupport.h"
#include "tests/support/RecordKit.h"
#include "tests/support/MemFileKit.h"

// Helpers of the effect-logic and dynamic-parameter tests.
namespace KV3::logictest {

using particletest::Draws;
using particletest::Held;
using particletest::kReadWrite;
using particletest::Rewind;
using particletest::U;

using testing_support::Bytes;

// A readable memory file holding the bytes, positioned at its start.
inline void Fill(CGMemFile& file, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Rewind(file);
}

// Appends a new plain variable to the list and returns it (held by the list).
inline CGBasicEffectLogicVariable* AddVariable(CGEffectLogicVariableList& list, const char16_t* name, bool value,
                                               int32_t flags = 0) {
    auto* variable = new CGEffectLogicVariable();
    variable->SetName(name);
    variable->SetFlags(flags);
    variable->SetValue(value, nullptr, nullptr);
    list.Add(variable);
    variable->Release();
    return variable;
}

// One row of a class's own property block.
struct PropertyRow {
    const char16_t* name;
    int32_t type;
    const char16_t* caption;
};

// The object lists exactly these properties, in this order, with these
// types and captions.
inline void ExpectProperties(CEditParams& object, const std::vector<PropertyRow>& rows) {
    ASSERT_EQ(object.GetPropertyCount(), static_cast<int32_t>(rows.size()));
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        const PropertyRow& row = rows[i];
        const char16_t* name = object.GetPropertyName(i);
        ASSERT_NE(name, nullptr) << "index " << i;
        EXPECT_EQ(std::u16string(name), std::u16string(row.name)) << "index " << i;
        EXPECT_EQ(object.GetPropertyType(row.name), row.type) << "index " << i;
        ASSERT_NE(object.GetPropertyCaption(row.name), nullptr) << "index " << i;
        EXPECT_EQ(std::u16string(object.GetPropertyCaption(row.name)), std::u16string(row.caption)) << "index " << i;
    }
}

// Property writes of the plain kinds.
inline bool SetInt(CEditParams& object, const char16_t* name, int32_t v) {
    CEditParamValue value;
    value.SetInt(v);
    return object.SetProperty(name, value);
}
inline bool SetFloat(CEditParams& object, const char16_t* name, float v) {
    CEditParamValue value;
    value.SetFloat(v);
    return object.SetProperty(name, value);
}
inline bool SetBool(CEditParams& object, const char16_t* name, bool v) {
    CEditParamValue value;
    value.SetBool(v);
    return object.SetProperty(name, value);
}
inline bool SetString(CEditParams& object, const char16_t* name, const char16_t* v) {
    CEditParamValue value;
    value.SetString(v);
    return object.SetProperty(name, value);
}
inline CEditParamValue Get(CEditParams& object, const char16_t* name) {
    CEditParamValue value;
    EXPECT_TRUE(object.GetProperty(name, value));
    return value;
}

// The record checks a logic object read through a kind-tagged reader owes:
// saving, reading with read(file) (a new object, count 1, or null) and
// saving again gives the same bytes; no proper prefix reads as an object.
template <class T, class Read>
void ExpectTaggedRecordKit(T& object, Read&& read) {
    auto write = [&](CGFile& f) { return object.Save(&f); };
    testing_support::ExpectRecordRoundTrip(write, [&](CGFile& in, CGFile& out) {
        Held<T> loaded(read(in));
        return loaded.get() && loaded->Save(&out);
    });
    testing_support::ExpectEveryTruncationFails(testing_support::RecordBytes(write), [&](CGFile& prefix) {
        Held<T> loaded(read(prefix));
        return loaded.get() != nullptr;
    });
}

}  // namespace KV3::logictest
